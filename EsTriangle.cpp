#include "EsTriangle.h"

static const char vertexShader[] = R"(
attribute vec2 position;
uniform mat4 projection;
void main()
{
    gl_Position = projection * vec4(position, 0.0, 1.0);
}
)";

static const char fragmentShader[] = R"(
precision mediump float;
void main()
{
    gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);
}
)";

// In drawing coordinates, in the order the desktop path gives them.
static const GLfloat corners[] = {0, 0, 100, 500, 500, 100};

void EsTriangle::initialize()
{
    initializeOpenGLFunctions();
    program.addShaderFromSourceCode(QOpenGLShader::Vertex, vertexShader);
    program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragmentShader);
    program.bindAttributeLocation("position", 0);
    program.link();
    vertices.create();
    vertices.bind();
    vertices.allocate(corners, sizeof corners);
    vertices.release();
    // Opaque: the view's texture keeps the alpha channel that ES cannot
    // leave out.
    glClearColor(0, 0, 0, 1);
}

void EsTriangle::paint(const QSize &buffer, const QSizeF &drawing)
{
    // What gluOrtho2D makes: one unit is one window pixel, origin at the
    // bottom-left.
    glViewport(0, 0, buffer.width(), buffer.height());
    QMatrix4x4 projection;
    projection.ortho(0, float(drawing.width()), 0, float(drawing.height()), -1, 1);

    glClear(GL_COLOR_BUFFER_BIT);
    program.bind();
    program.setUniformValue("projection", projection);
    vertices.bind();
    program.enableAttributeArray(0);
    program.setAttributeBuffer(0, GL_FLOAT, 0, 2);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    program.disableAttributeArray(0);
    vertices.release();
    program.release();
}
