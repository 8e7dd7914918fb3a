// The toolkit's floor with OpenGL: the widget gltriangle is built on, drawing
// nothing.
#include "qtfloor.h"

#include <QOpenGLWidget>

int main(int argc, char *argv[])
{
    return runFloor<QOpenGLWidget>(argc, argv);
}
