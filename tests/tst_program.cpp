#include "Program.h"
#include "Wait.h"

#include <QScopeGuard>
#include <QtTest>

#include <csignal>
#include <fstream>
#include <string>

// The testing library's Program, whose processes must end with the test: a
// server in a process group of its own ends whole, its helpers with it,
// whether the test ends it or it ends first and leaves them behind, as a
// sway that ends leaves its background and the helper that waits for its
// Xwayland.
class tst_Program : public QObject
{
    Q_OBJECT

private slots:
    void ownGroupEndsWhole_data();
    void ownGroupEndsWhole();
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

QTEST_GUILESS_MAIN(tst_Program)
#include "tst_program.moc"
