/*
 * Flushes each line at once, since a caller may end by _exit, which flushes nothing.
 */
#include "process.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

void printProgramLine(const QString &message)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(message));
    std::fflush(stderr);
}
