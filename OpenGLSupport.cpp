#include "OpenGLSupport.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

// The toolkit's own line on Windows: an OpenGL 1.x cannot carry it.
static const int neededMajorVersion = 2;

QString missingOpenGL()
{
    const QString needed = QStringLiteral("needs OpenGL %1.0 or later with framebuffer objects")
                               .arg(neededMajorVersion);
    QOpenGLContext context;
    if (!context.create())
        return QStringLiteral("no OpenGL context could be made; ") + needed;
    const QSurfaceFormat format = context.format();
    const QString version
        = QStringLiteral("OpenGL %1.%2").arg(format.majorVersion()).arg(format.minorVersion());
    if (format.majorVersion() < neededMajorVersion)
        return version + QStringLiteral(" is too old; ") + needed;
    // Framebuffer objects are core from OpenGL 3.0 and OpenGL ES 2.0, as the
    // usual drivers offer; only below, the list of features is read, from the
    // current context, which costs a surface and making it current.
    if (format.majorVersion() >= 3 || context.isOpenGLES())
        return QString();
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    if (!context.makeCurrent(&surface))
        return QStringLiteral("no OpenGL context could be made current; ") + needed;
    const bool framebuffers = context.functions()->hasOpenGLFeature(QOpenGLFunctions::Framebuffers);
    context.doneCurrent();
    if (!framebuffers)
        return version + QStringLiteral(" has no framebuffer objects; ") + needed;
    return QString();
}

bool openGLSuffices()
{
#ifdef GLTRIANGLE_WITHOUT_OPENGL_CHECK
    return true; // the benchmark's variant that measures the check
#endif
    const QString missing = missingOpenGL();
    if (missing.isEmpty())
        return true;
    reportMissingOpenGL(missing);
    return false;
}
