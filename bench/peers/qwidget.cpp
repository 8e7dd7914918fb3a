// The toolkit's floor without OpenGL: a plain widget, filled with the
// triangle's red, so that its frames are seen the way gltriangle's are.
#include "qtfloor.h"

#include <QWidget>

class RedWidget : public QWidget
{
public:
    RedWidget() { setPalette(QPalette(Qt::red)); }
};

int main(int argc, char *argv[])
{
    return runFloor<RedWidget>(argc, argv);
}
