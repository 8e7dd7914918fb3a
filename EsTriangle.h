#ifndef ESTRIANGLE_H
#define ESTRIANGLE_H

#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

// The view's drawing on an OpenGL ES context, which has no fixed-function
// pipeline: the same red triangle in the same pixel projection, through a
// pair of shaders and a vertex buffer. Its calls need the context current.
class EsTriangle : protected QOpenGLFunctions
{
public:
    void initialize();
    // Into a buffer of buffer's device pixels that show drawing's window pixels.
    void paint(const QSize &buffer, const QSizeF &drawing);

private:
    QOpenGLShaderProgram program;
    QOpenGLBuffer vertices;
};

#endif
