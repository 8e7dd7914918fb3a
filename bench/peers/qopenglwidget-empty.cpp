// The toolkit's floor with OpenGL: the widget gltriangle is built on, drawing
// nothing, with the pointer lines and the Escape of the other peers.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLWidget>

#include <cstdio>

class EmptyGLWidget : public QOpenGLWidget
{
public:
    EmptyGLWidget() { setMouseTracking(true); }

protected:
    void mouseMoveEvent(QMouseEvent *event) override
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        const QPoint pos = event->position().toPoint();
#else
        const QPoint pos = event->pos();
#endif
        std::printf("%d, %d\n", pos.x(), pos.y());
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            close();
        else
            event->ignore();
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    EmptyGLWidget window;
    window.resize(800, 600);
    window.show();
    return app.exec();
}
