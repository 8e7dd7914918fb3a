#ifndef CLOSEAFTERFRAMEANSWER_H
#define CLOSEAFTERFRAMEANSWER_H

#include <QObject>
#include <QTimer>

class QOpenGLWidget;
class QWindow;

// Qt 6.4's wayland platform takes the compositor's answer to each frame on a
// thread of its own, and a window closed and destroyed while that thread is
// still in the answer's handler crashes there as the program ends (seen on
// one busy core: SIGSEGV in QWaylandWindow::handleFrameCallback, after
// "QMutex: destroying locked mutex"). So each close waits for the window's
// next turn to draw, which the toolkit gives only once the answer to the last
// frame is in; that turn and any later one draw nothing, and the window
// closes unless a frame came meanwhile. The toolkit's frame lock, which the
// handler holds, is taken once more before the window goes. A compositor that
// never answers gets the close half a second later.
class CloseAfterFrameAnswer : public QObject
{
public:
    explicit CloseAfterFrameAnswer(QOpenGLWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeIfSettled();
    void close();

    QOpenGLWidget &window;
    QWindow *const shown;
    QTimer unanswered;
    bool waiting = false;
    bool drewSinceAsked = false;
    bool closing = false;
};

#endif
