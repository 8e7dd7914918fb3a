#include "OpenGLSupport.h"

#include <QCoreApplication>

#include <cstdio>

#include <windows.h>

void reportMissingOpenGL(const QString &missing)
{
    const QString name = QCoreApplication::applicationName();
    fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(missing));
    fflush(stderr);
    // A sentence for the box, which carries the program's name as its title.
    QString text = missing;
    text[0] = text[0].toUpper();
    text += QLatin1Char('.');
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(text.utf16()),
                reinterpret_cast<const wchar_t *>(name.utf16()), MB_OK | MB_ICONERROR);
}
