#ifndef CLOSEAFTERFRAMEANSWER_H
#define CLOSEAFTERFRAMEANSWER_H

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QOpenGLWidget;
class QWindow;

// Qt 6.4's wayland platform takes the compositor's answer to each frame on a
// thread of its own, and a window closed and destroyed while that thread is
// still in the answer's handler crashes there as the program ends (seen on
// one busy core: SIGSEGV in QWaylandWindow::handleFrameCallback, after
// "QMutex: destroying locked mutex"). So each close waits for the window's
// next turn to draw, which the toolkit gives once the answer to the last
// frame is in; that turn and any later one draw nothing, and the window
// closes unless a frame came meanwhile. The turn alone does not prove the
// answer handled: a frame swapped while the thread is still in the last
// answer's handler loses the toolkit's track of its own answer, and the turn
// comes at once. So the last frame must also be as old as the toolkit lets
// an answer be before it takes the window for hidden. The toolkit's frame
// lock, which the handler holds, is taken once more before the window goes.
// A compositor that never answers gets the close half a second later.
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
    QElapsedTimer sinceFrame;
    bool waiting = false;
    bool drewSinceAsked = false;
    bool closing = false;
};

#endif
