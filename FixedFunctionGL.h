#ifndef FIXEDFUNCTIONGL_H
#define FIXEDFUNCTIONGL_H

#include <QtGlobal>

// Where the view's fixed-function calls go. On Windows the toolkit may load
// another OpenGL than the system's (the software one beside the program), so
// they go through the functions of the view's own context. Elsewhere the
// toolkit and the program share libGL, and a toolkit built for OpenGL ES has
// no desktop functions to offer.
#ifdef Q_OS_WIN
#include <QOpenGLFunctions_1_1>
using FixedFunctionGL = QOpenGLFunctions_1_1;
#else
#include <GL/gl.h>
class FixedFunctionGL
{
protected:
    bool initializeOpenGLFunctions() { return true; }
};
#endif

#endif
