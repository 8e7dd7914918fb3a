// The toolkit's floor without OpenGL: a plain widget.
#include "qtfloor.h"

#include <QWidget>

int main(int argc, char *argv[])
{
    return runFloor<QWidget>(argc, argv);
}
