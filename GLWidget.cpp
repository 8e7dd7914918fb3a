#include "GLWidget.h"

#include "EsTriangle.h"
#include "OpenGLSupport.h"
#include "variants.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>

#include <cstdio>

// Whether the view's context will be OpenGL ES: asked for, or the only kind
// the toolkit was built for.
[[maybe_unused]] static bool asksForOpenGLES(const QSurfaceFormat &format)
{
    if (format.renderableType() == QSurfaceFormat::DefaultRenderableType)
        return QOpenGLContext::openGLModuleType() == QOpenGLContext::LibGLES;
    return format.renderableType() == QSurfaceFormat::OpenGLES;
}

GLWidget::GLWidget(QWidget *parent)
    : QOpenGLWidget(parent)
{
    // Pointer positions are echoed even while no button is held.
    setMouseTracking(true);
#ifndef GLTRIANGLE_WITHOUT_STACK_ON_TOP // a variant's switch (variants.h)
    // The toolkit shows the drawing through the window's own pixels, which
    // needs an alpha channel that a window at colour depth 16 lacks; drawn on
    // top of them instead, it shows at every depth. Without alpha of its own
    // the drawing is opaque there, so its black, cleared with alpha 0, hides
    // the window's background and shows no desktop through on Wayland.
    setAttribute(Qt::WA_AlwaysStackOnTop);
    // ES renders into no GL_RGB8 texture, as the toolkit makes it; there the
    // texture keeps its alpha, and the drawing clears it opaque.
    setTextureFormat(asksForOpenGLES(format()) ? GL_RGBA : GL_RGB8);
#endif
}

GLWidget::~GLWidget()
{
    // The ES drawing's shaders and buffer belong to the view's context.
    if (esTriangle) {
        makeCurrent();
        esTriangle.reset();
        doneCurrent();
    }
}

void GLWidget::initializeGL()
{
#ifndef GLTRIANGLE_WITHOUT_OPENGL_CHECK // a variant's switch (variants.h)
    const QString missing = ::missingOpenGL(*context());
    if (!missing.isEmpty()) {
        fallsShort = true;
        emit openGLFallsShort(missing);
        return;
    }
#endif
    // ES has none of the fixed-function calls below.
    if (context()->isOpenGLES()) {
        esTriangle = std::make_unique<EsTriangle>();
        esTriangle->initialize();
        return;
    }
    initializeOpenGLFunctions();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glEnable(GL_POLYGON_SMOOTH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 0);
}

// The buffer the view draws into, in device pixels: the toolkit makes it the
// view's size times the scale, rounded.
QSize GLWidget::bufferSize() const
{
    return size() * devicePixelRatioF();
}

void GLWidget::paintGL()
{
    // One unit is one window pixel, origin at the bottom-left corner, over
    // the whole buffer. The viewport that the toolkit sets before each paint
    // is the size times the scale cut down to whole pixels, which at a
    // fractional scale leaves the buffer's top row and right column bare.
    // The scale may change without a resize, so this is done each paint.
    if (fallsShort)
        return;
    const QSize buffer = bufferSize();
    const QSizeF drawing = QSizeF(buffer) / devicePixelRatioF();
    if (esTriangle) {
        esTriangle->paint(buffer, drawing);
        return;
    }
    glViewport(0, 0, buffer.width(), buffer.height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // What gluOrtho2D sets, without the system's GLU.
    glOrtho(0, drawing.width(), 0, drawing.height(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 0, 0);
    glBegin(GL_POLYGON);
    glVertex2f(0, 0);
    glVertex2f(100, 500);
    glVertex2f(500, 100);
    glEnd();
}

void GLWidget::showEvent(QShowEvent *event)
{
    // The toolkit has made the view's context by now, or failed to: one made
    // is checked in initializeGL, and a view without one is no witness of
    // why, so a context made for the purpose is asked.
    QOpenGLWidget::showEvent(event);
#ifndef GLTRIANGLE_WITHOUT_OPENGL_CHECK // a variant's switch (variants.h)
    if (fallsShort || isValid())
        return;
    const QString missing = ::missingOpenGL();
    if (!missing.isEmpty()) {
        fallsShort = true;
        emit openGLFallsShort(missing);
    }
#endif
}

void GLWidget::resizeEvent(QResizeEvent *event)
{
    QOpenGLWidget::resizeEvent(event);
    // The toolkit draws the new size at once. But on Wayland, a window whose
    // compositor is slow to answer counts as hidden for a while, and when it
    // shows again the toolkit puts up a drawing of an earlier size, for good.
    // Asked for again, the new drawing goes up whole once the window shows.
    update();
}

void GLWidget::mousePressEvent(QMouseEvent *)
{
    // Swallowed: a press neither prints nor reaches the base class.
}

void GLWidget::mouseMoveEvent(QMouseEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QPoint pos = event->position().toPoint();
#else
    const QPoint pos = event->pos();
#endif
    printf("%d, %d\n", pos.x(), pos.y());
#ifndef GLTRIANGLE_BUFFERED_LINES // a variant's switch (variants.h)
    // Each line leaves at once, in one write, for a reader that follows them
    // through a pipe or a file: the C library holds output back wherever it
    // is not a terminal, and Windows' has no line buffering at all. (The
    // benchmark builds a variant without it, to measure what this costs.)
    fflush(stdout);
#endif
}

void GLWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        event->ignore();
}
