#include "OpenGLSupport.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

// The toolkit's own line on Windows: an OpenGL 1.x cannot carry it.
static const int neededMajorVersion = 2;

static QString needed()
{
    return QStringLiteral("needs OpenGL %1.0 or later with framebuffer objects")
        .arg(neededMajorVersion);
}

static QString versionOf(const QSurfaceFormat &format)
{
    return QStringLiteral("OpenGL %1.%2").arg(format.majorVersion()).arg(format.minorVersion());
}

// Says so when format's version is below what the widget needs.
static QString tooOld(const QSurfaceFormat &format)
{
    if (format.majorVersion() >= neededMajorVersion)
        return QString();
    return versionOf(format) + QStringLiteral(" is too old; ") + needed();
}

QString missingOpenGL(QOpenGLContext &context)
{
    const QSurfaceFormat format = context.format();
    if (const QString old = tooOld(format); !old.isEmpty())
        return old;
    if (!context.functions()->hasOpenGLFeature(QOpenGLFunctions::Framebuffers))
        return versionOf(format) + QStringLiteral(" has no framebuffer objects; ") + needed();
    return QString();
}

QString missingOpenGL()
{
    QOpenGLContext context;
    if (!context.create())
        return QStringLiteral("no OpenGL context could be made; ") + needed();
    if (const QString old = tooOld(context.format()); !old.isEmpty())
        return old;
    // Framebuffer objects are core from OpenGL 3.0 and OpenGL ES 2.0, as the
    // usual drivers offer; only below, the list of features is read, from the
    // current context, which costs a surface and making it current.
    if (context.format().majorVersion() >= 3 || context.isOpenGLES())
        return QString();
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return QStringLiteral("no OpenGL context could be made current; ") + needed();
    const QString missing = missingOpenGL(context);
    context.doneCurrent();
    return missing;
}
