#include "OpenGLSupport.h"

#include <QCoreApplication>

#include <cstdio>

void reportMissingOpenGL(const QString &missing)
{
    fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
            qPrintable(missing));
}
