#include "OpenGLSupport.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

// The toolkit's own line on Windows: an OpenGL 1.x cannot carry it.
static const int neededMajorVersion = 2;

QString missingOpenGL(QOpenGLWidget &window)
{
    const QString needed = QStringLiteral("needs OpenGL %1.0 or later with framebuffer objects")
                               .arg(neededMajorVersion);
    if (!window.isValid())
        return QStringLiteral("no OpenGL context could be made; ") + needed;
    QOpenGLContext *context = window.context();
    const QSurfaceFormat format = context->format();
    const QString version
        = QStringLiteral("OpenGL %1.%2").arg(format.majorVersion()).arg(format.minorVersion());
    if (format.majorVersion() < neededMajorVersion)
        return version + QStringLiteral(" is too old; ") + needed;
    // The feature list is asked of the current context; the widget has just
    // made it current to set itself up, so this costs no switch.
    window.makeCurrent();
    if (!context->functions()->hasOpenGLFeature(QOpenGLFunctions::Framebuffers))
        return version + QStringLiteral(" has no framebuffer objects; ") + needed;
    return QString();
}

bool openGLSuffices(QOpenGLWidget &window)
{
    const QString missing = missingOpenGL(window);
    if (missing.isEmpty())
        return true;
    window.hide();
    reportMissingOpenGL(missing);
    return false;
}
