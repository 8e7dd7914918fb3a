// The window on Qt 5's former OpenGL widget, for comparison only.
#include "scene.h"

#include <QApplication>
#include <QGLWidget>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdio>

class OldGLWidget : public QGLWidget
{
public:
    // Without tracking, Qt delivers moves only while a button is held.
    OldGLWidget() { setMouseTracking(true); }

protected:
    // QGLWidget makes its context current before these three handlers and swaps the buffers after
    // paintGL.
    void initializeGL() override { sceneInit(); }
    void resizeGL(int w, int h) override { sceneResize(w, h); }
    void paintGL() override { sceneDraw(); }
    // QWidget's own handler ignores the press; this empty one leaves it accepted.
    void mousePressEvent(QMouseEvent *) override { }
    void mouseMoveEvent(QMouseEvent *event) override { printf("%d, %d\n", event->x(), event->y()); }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Closing the only window ends app.exec by Qt's default.
        if (event->key() == Qt::Key_Escape)
            close();
        else
            event->ignore();
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    OldGLWidget window;
    window.resize(800, 600);
    window.show();
    return app.exec();
}
