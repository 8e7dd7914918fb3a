#include "OpenGLSupport.h"

#include <QCoreApplication>

#include <cstdio>

void chooseOpenGL()
{
    // The system's OpenGL is the only one there is.
}

void reportMissingOpenGL(const QString &missing)
{
    fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
            qPrintable(missing));
}
