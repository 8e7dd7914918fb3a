#include "GLWidget.h"

#include <QApplication>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

// The pointer lines are best effort: a reader that has gone away or a missing
// standard output must neither end the program nor let the display connection
// take over descriptor 1.
static void protectStandardOutput()
{
#ifdef Q_OS_UNIX
    signal(SIGPIPE, SIG_IGN);
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        const int fd = open("/dev/null", O_WRONLY);
        if (fd >= 0 && fd != STDOUT_FILENO) {
            dup2(fd, STDOUT_FILENO);
            close(fd);
        }
    }
#endif
}

int main(int argc, char *argv[])
{
    protectStandardOutput();
    QApplication app(argc, argv);
    GLWidget window;
    window.resize(800, 600);
    window.show();
    return app.exec();
}
