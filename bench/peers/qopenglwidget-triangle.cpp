// The toolkit's floor with the drawing: the widget gltriangle is built on,
// drawing the same triangle with the same calls and nothing more, so that
// what gltriangle costs beyond it is its own care alone.
#include "qtfloor.h"
#include "scene.h"

#include <QOpenGLWidget>

class TriangleWidget : public QOpenGLWidget
{
protected:
    void initializeGL() override { sceneInit(); }
    void resizeGL(int w, int h) override { sceneResize(w, h); }
    void paintGL() override { sceneDraw(); }
};

int main(int argc, char *argv[])
{
    return runFloor<TriangleWidget>(argc, argv);
}
