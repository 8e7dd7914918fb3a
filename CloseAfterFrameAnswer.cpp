#include "CloseAfterFrameAnswer.h"

#include <QEvent>
#include <QOpenGLWidget>
#include <QWindow>

// The toolkit's own wait for a frame's answer.
static const qint64 answerMs = 100;

CloseAfterFrameAnswer::CloseAfterFrameAnswer(QOpenGLWidget &window)
    : QObject(&window)
    , window(window)
    , shown(window.windowHandle())
{
    unanswered.setSingleShot(true);
    unanswered.setInterval(500);
    connect(&unanswered, &QTimer::timeout, this, &CloseAfterFrameAnswer::close);
    connect(&window, &QOpenGLWidget::frameSwapped, this, [this] {
        drewSinceAsked = true;
        sinceFrame.start();
    });
    window.installEventFilter(this);
    shown->installEventFilter(this);
}

bool CloseAfterFrameAnswer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == shown && event->type() == QEvent::UpdateRequest && waiting) {
        // The turn is taken, not drawn: a frame now would be one more
        // answer to wait for.
        if (!closing)
            QMetaObject::invokeMethod(this, &CloseAfterFrameAnswer::closeIfSettled,
                                      Qt::QueuedConnection);
        return true;
    }
    if (watched != &window || event->type() != QEvent::Close || closing)
        return false;
    if (!waiting) {
        waiting = true;
        drewSinceAsked = false;
        shown->requestUpdate();
        unanswered.start();
    }
    event->ignore();
    return true;
}

void CloseAfterFrameAnswer::closeIfSettled()
{
    if (closing)
        return;
    if (drewSinceAsked) {
        drewSinceAsked = false;
        shown->requestUpdate();
        return;
    }
    if (sinceFrame.isValid() && sinceFrame.elapsed() < answerMs) {
        QTimer::singleShot(static_cast<int>(answerMs - sinceFrame.elapsed()), this,
                           &CloseAfterFrameAnswer::closeIfSettled);
        return;
    }
    close();
}

void CloseAfterFrameAnswer::close()
{
    if (closing)
        return;
    closing = true;
    unanswered.stop();
    // Asking for a turn takes the frame lock.
    shown->requestUpdate();
    window.close();
}
