// The toolkit's floor with OpenGL: the widget gltriangle is built on, drawing
// nothing; built with RED_FLOOR, clearing to the triangle's red instead, so
// that its frames are seen the way gltriangle's are.
#include "qtfloor.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#ifdef RED_FLOOR
class RedOpenGLWidget : public QOpenGLWidget
{
protected:
    void paintGL() override
    {
        QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
        gl->glClearColor(1, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }
};
using FloorWidget = RedOpenGLWidget;
#else
using FloorWidget = QOpenGLWidget;
#endif

int main(int argc, char *argv[])
{
    return runFloor<FloorWidget>(argc, argv);
}
