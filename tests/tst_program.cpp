#include "GoneDisplay.h"
#include "Program.h"
#include "Wait.h"
#include "XDriver.h"
#include "XLocks.h"

#include <QScopeGuard>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

// The testing library's Program, whose processes must end with the test: a
// server in a process group of its own ends whole, its helpers with it,
// whether the test ends it or it ends first and leaves them behind, as a
// sway that ends leaves its background and the helper that waits for its
// Xwayland. A wait for one runs the events that come meanwhile.
class tst_Program : public QObject
{
    Q_OBJECT

private slots:
    void ownGroupEndsWhole_data();
    void ownGroupEndsWhole();
    void killedServersLeaveNoLocks();
    void goneDisplayStaysGone();
    void waitRunsEvents();
};

// Whether pid has ended: gone, or a zombie that its new parent has yet to
// reap.
static bool hasEnded(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const size_t name = line.rfind(')');
    return name != std::string::npos && line.compare(name, 3, ") Z") == 0;
}

void tst_Program::ownGroupEndsWhole_data()
{
    QTest::addColumn<bool>("serverEndsFirst");
    QTest::newRow("ended by the test") << false;
    QTest::newRow("the server ended first") << true;
}

void tst_Program::ownGroupEndsWhole()
{
    QFETCH(bool, serverEndsFirst);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string helperFile = dir.filePath("helper").toStdString();
    Program server;
    server.setOwnGroup();
    // A helper in the server's group that would wait for good.
    const std::string script = "sleep 600 & echo $! > '" + helperFile + "'; "
        + (serverEndsFirst ? "exit 0" : "wait");
    QVERIFY(server.start({"/bin/sh", "-c", script}));
    pid_t helper = 0;
    QVERIFY(waitUntil(
        [&] {
            std::ifstream file(helperFile);
            return bool(file >> helper);
        },
        5000));
    // The helper ends with this case whatever it finds.
    const auto endHelper = qScopeGuard([&] {
        if (!hasEnded(helper))
            ::kill(helper, SIGKILL);
    });
    if (serverEndsFirst)
        QVERIFY(waitUntil([&] { return server.hasExited(); }, 5000));
    else
        server.kill();
    QVERIFY2(waitUntil([&] { return hasEnded(helper); }, 5000),
             qPrintable(QString("the server's helper %1 still runs").arg(helper)));
}

// An X lock file as a server writes it, naming pid.
static bool writeLock(const std::string &path, pid_t pid)
{
    char line[16];
    std::snprintf(line, sizeof line, "%10ld\n", long(pid));
    std::ofstream file(path);
    file << line;
    return bool(file);
}

// A killed server's lock files go with it, so that no later server finds
// their numbers taken; a live process's stay.
void tst_Program::killedServersLeaveNoLocks()
{
    // Two numbers that no server here holds, from those that servers try
    // last.
    int number = 63;
    while (number > 40
           && (access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0
               || access(("/tmp/.X" + std::to_string(number - 1) + "-lock").c_str(), F_OK) == 0))
        --number;
    QVERIFY2(number > 40, "no two free display numbers from :40 to :63");
    const std::string endedLock = "/tmp/.X" + std::to_string(number) + "-lock";
    const std::string liveLock = "/tmp/.X" + std::to_string(number - 1) + "-lock";
    const auto removeLocks = qScopeGuard([&] {
        unlink(endedLock.c_str());
        unlink(liveLock.c_str());
    });
    Program server;
    QVERIFY(server.start({"/bin/true"}));
    QVERIFY(waitUntil([&] { return server.hasExited(); }, 5000));
    QVERIFY(writeLock(endedLock, server.pid()));
    QVERIFY(writeLock(liveLock, getpid()));

    removeXLocksOf(server.pid());
    removeXLocksOf(getpid());
    QVERIFY2(access(endedLock.c_str(), F_OK) != 0,
             qPrintable(QString::fromStdString(endedLock + " is still there")));
    QVERIFY2(access(liveLock.c_str(), F_OK) == 0,
             qPrintable(QString::fromStdString(liveLock + ", this process's, was removed")));
}

// A display named after a gone server is one that nothing answers for as
// long as the test needs it: no server may take its number meanwhile, as
// one started then would, given the number outright or finding it free.
void tst_Program::goneDisplayStaysGone()
{
    const GoneDisplay gone;
    QVERIFY2(!gone.name().empty(), "no display number free from :0 to :63");
    QVERIFY2(!XDriver(gone.name()).isOpen(), gone.name().c_str());

    Program server;
    server.setErrorFile("/dev/null");
    QVERIFY(server.start({"/usr/bin/Xvfb", gone.name(), "-nolisten", "tcp"}));
    QVERIFY2(waitUntil([&] { return server.hasExited(); }, 20000),
             qPrintable(QString("Xvfb still serves %1").arg(gone.name().c_str())));
    QVERIFY2(!XDriver(gone.name()).isOpen(), gone.name().c_str());
}

// As a desktop's D-Bus replies and signals come: heard only where the wait
// runs them.
void tst_Program::waitRunsEvents()
{
    bool delivered = false;
    QTimer::singleShot(10, this, [&] { delivered = true; });
    QVERIFY2(waitUntil([&] { return delivered; }, 2000), "the timer's event did not run in 2 s");
}

QTEST_GUILESS_MAIN(tst_Program)
#include "tst_program.moc"
