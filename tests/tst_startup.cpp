#include "Desktops.h"
#include "GoneDisplay.h"
#include "Picture.h"
#include "PointerLines.h"
#include "Program.h"
#include "VirtualDisplay.h"
#include "Wait.h"

#include <QtTest>

#include <X11/keysym.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// How the installed program starts where a launcher, a cron job or an ssh
// session starts it: with standard descriptors closed on the desktop that
// GLTRIANGLE_DESKTOP names, or with no window system that it can open.
class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void closedDescriptors_data();
    void closedDescriptors();
    void heldMessages();
    void noWindowSystem_data();
    void noWindowSystem();

private:
    std::string path(const char *name) const { return dir.filePath(name).toStdString(); }
    // Escape, and the program's end with status 0; what went wrong, empty
    // when nothing did.
    QString endWithEscape();

    std::unique_ptr<Desktop> desktop;
    QTemporaryDir dir;
    std::unique_ptr<Program> program;
};

using Environment = QList<QPair<QByteArray, QByteArray>>;
Q_DECLARE_METATYPE(Environment)

static const int timeoutMs = 20000;

static std::string fileText(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream all;
    all << file.rdbuf();
    return all.str();
}

// What the program's descriptor fd is opened on, and whether for reading
// ('r') or for writing ('w'), as "/dev/null w"; empty when it is closed.
static std::string descriptor(pid_t pid, int fd)
{
    const std::string proc = "/proc/" + std::to_string(pid);
    char target[256];
    const ssize_t size
        = readlink((proc + "/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    if (size < 0)
        return std::string();
    std::ifstream info(proc + "/fdinfo/" + std::to_string(fd));
    std::string line;
    int accessMode = -1;
    while (std::getline(info, line)) {
        if (line.rfind("flags:", 0) == 0)
            accessMode = std::stoi(line.substr(6), nullptr, 8) & 3;
    }
    return std::string(target, size_t(size)) + (accessMode == 0 ? " r" : " w");
}

void tst_Startup::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("GLTRIANGLE"), "GLTRIANGLE names no program");
    desktop = makeDesktop(qEnvironmentVariable("GLTRIANGLE_DESKTOP").toStdString());
    QVERIFY2(desktop && desktop->isRunning(), "no desktop");
    QVERIFY(dir.isValid());
}

void tst_Startup::cleanup()
{
    program.reset();
}

QString tst_Startup::endWithEscape()
{
    if (!desktop->waitForFocus(program->pid(), timeoutMs))
        return "the window took no focus";
    desktop->input().pressKey(XK_Escape);
    desktop->input().releaseKey(XK_Escape);
    if (!waitUntil([&] { return program->hasExited(); }, timeoutMs))
        return "still running after Escape";
    if (!WIFEXITED(program->status()) || WEXITSTATUS(program->status()) != 0)
        return QString("wait status %1").arg(program->status());
    return QString();
}

void tst_Startup::closedDescriptors_data()
{
    QTest::addColumn<QList<int>>("closed");
    QTest::addColumn<Environment>("environment");

    // Each writes to standard error as the program starts.
    const Environment loggingRules{{"QT_LOGGING_RULES", "qt.qpa.*=true"}};
    const Environment staleSession{
        {"SESSION_MANAGER", "local/gone:@/tmp/.ICE-unix/1,unix/gone:/tmp/.ICE-unix/1"}};
    QTest::newRow("0 and 2 closed, logging rules set") << QList<int>{0, 2} << loggingRules;
    QTest::newRow("0 and 2 closed, stale session manager") << QList<int>{0, 2} << staleSession;
    QTest::newRow("0 closed") << QList<int>{0} << loggingRules;
    QTest::newRow("1 closed") << QList<int>{1} << loggingRules;
    QTest::newRow("2 closed") << QList<int>{2} << loggingRules;
}

// The window comes up and stays, each closed descriptor is /dev/null, the
// moves print, and Escape ends the program with status 0.
void tst_Startup::closedDescriptors()
{
    QFETCH(QList<int>, closed);
    QFETCH(Environment, environment);

    // The screen's far corner, where no window of the program reaches.
    desktop->input().movePointer(desktop->screen().width - 1, desktop->screen().height - 1);
    program = std::make_unique<Program>();
    for (const auto &[name, value] : environment)
        program->setEnvironment(name.toStdString(), value.toStdString());
    program->setOutput(Program::Output::File, path("stdout.txt"));
    program->setErrorFile(path("stderr.txt"));
    for (int fd : closed)
        program->closeDescriptor(fd);
    QVERIFY(program->start(desktop->client(*program, {qgetenv("GLTRIANGLE").toStdString()})));
    Rect window;
    QVERIFY2(waitForTriangle(*desktop, program->pid(), window, timeoutMs),
             program->hasExited()
                 ? qPrintable(QString("ended at start, wait status %1").arg(program->status()))
                 : "no triangle");

    for (int fd : closed) {
        const std::string expected = fd == 0 ? "/dev/null r" : "/dev/null w";
        QCOMPARE(descriptor(program->pid(), fd), expected);
    }
    // Each move taken before the next, so that each prints.
    const int moves = 20;
    for (int i = 0; i < moves; ++i) {
        desktop->input().movePointer(window.x + 10 + i, window.y + 10 + i);
        QVERIFY(desktop->waitForInput(program->pid(), timeoutMs));
    }
    QVERIFY2(!program->hasExited(), "the program ended before Escape");
    const QString ended = endWithEscape();
    QVERIFY2(ended.isEmpty(), qPrintable(ended));

    if (!closed.contains(1)) {
        std::vector<std::string> lines;
        QVERIFY2(readPointerLines(path("stdout.txt"), lines), joinLines(lines).c_str());
        QCOMPARE(int(lines.size()), moves);
    }
}

// The toolkit's messages while the application object is made are held,
// and once it stands they all go out, in their order, before any that come
// later. With the toolkit's plugin loader telling each step: its look into
// the platform plugins' folder and the X11 plugin's loading (both held)
// come before its look for the X11 plugin's OpenGL integrations (once the
// window is made).
void tst_Startup::heldMessages()
{
    program = std::make_unique<Program>();
    program->setEnvironment("QT_DEBUG_PLUGINS", "1");
    program->setOutput(Program::Output::Null);
    program->setErrorFile(path("stderr.txt"));
    QVERIFY(program->start(desktop->client(*program, {qgetenv("GLTRIANGLE").toStdString()})));
    Rect window;
    QVERIFY2(waitForTriangle(*desktop, program->pid(), window, timeoutMs), "no triangle");
    const QString ended = endWithEscape();
    QVERIFY2(ended.isEmpty(), qPrintable(ended));

    std::istringstream error(fileText(path("stderr.txt")));
    int number = 0, platforms = -1, loaded = -1, integrations = -1;
    for (std::string line; std::getline(error, line); ++number) {
        if (platforms < 0 && line.find("checking directory path") != std::string::npos
            && line.find("/platforms\"") != std::string::npos)
            platforms = number;
        if (loaded < 0 && line.find("loaded library") != std::string::npos
            && line.find("platforms/libqxcb.so") != std::string::npos)
            loaded = number;
        if (integrations < 0 && line.find("xcbglintegrations") != std::string::npos)
            integrations = number;
    }
    QVERIFY2(platforms >= 0 && platforms < loaded && loaded < integrations,
             qPrintable(QString("lines %1 (the platforms' folder), %2 (the X11 plugin loaded), "
                                "%3 (the OpenGL integrations) of %4")
                            .arg(platforms)
                            .arg(loaded)
                            .arg(integrations)
                            .arg(number)));
}

void tst_Startup::noWindowSystem_data()
{
    QTest::addColumn<Environment>("environment");
    QTest::addColumn<bool>("serverGone");
    QTest::addColumn<bool>("pluginUnloadable");
    // What the platform plugin's own line says, all the toolkit says when
    // the display is the cause; empty where its whole message must stand.
    QTest::addColumn<QString>("reason");

    QTest::newRow("no display") << Environment{} << false << false
                                << "could not connect to display";
    QTest::newRow("DISPLAY naming a server that has gone")
        << Environment{{"QT_QPA_PLATFORM", "xcb"}} << true << false
        << "could not connect to display :";
    QTest::newRow("Wayland display naming nothing")
        << Environment{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-none"}} << false
        << false << "Failed to create wl_display";
    QTest::newRow("unknown platform")
        << Environment{{"QT_QPA_PLATFORM", "nonsense"}} << false << false << QString();
    QTest::newRow("platform plugin that cannot load")
        << Environment{{"QT_QPA_PLATFORM", "xcb"}} << false << true << QString();
}

// The toolkit's library behind its X11 plugin, copied into folder, where the
// copy names a library that no system has: first on the library path, it
// keeps the plugin from loading, as a library missing from an install does.
static bool makeUnloadablePlugin(const QString &folder)
{
    const QString name = QStringLiteral("libQt%1XcbQpa.so.%1").arg(QT_VERSION_MAJOR);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QString libraries = QLibraryInfo::path(QLibraryInfo::LibrariesPath);
#else
    const QString libraries = QLibraryInfo::location(QLibraryInfo::LibrariesPath);
#endif
    QFile original(libraries + QLatin1Char('/') + name);
    if (!original.open(QIODevice::ReadOnly))
        return false;
    QByteArray library = original.readAll();
    const QByteArray needed("libxcb-icccm.so.4");
    if (!library.contains(needed))
        return false;
    library.replace(needed, QByteArray("libxcb-icccX.so.4"));
    QFile copy(folder + QLatin1Char('/') + name);
    return copy.open(QIODevice::WriteOnly) && copy.write(library) == library.size();
}

// Status 1, not a signal, so no core, and nothing on standard output.
// Standard error ends with the program's line on choosing a display. Before
// it: where the display is the cause, only the platform plugin's own line
// that says so; otherwise the toolkit's whole message, whose advice to
// reinstall is right there.
void tst_Startup::noWindowSystem()
{
    QFETCH(Environment, environment);
    QFETCH(bool, serverGone);
    QFETCH(bool, pluginUnloadable);
    QFETCH(QString, reason);

    program = std::make_unique<Program>();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        program->unsetEnvironment(name);
    // A runtime folder of its own, where no compositor has a socket.
    program->setEnvironment("XDG_RUNTIME_DIR", dir.path().toStdString());
    for (const auto &[name, value] : environment)
        program->setEnvironment(name.toStdString(), value.toStdString());
    // A display that was there, or that is: with a plugin that cannot load,
    // the display is not the cause.
    std::unique_ptr<GoneDisplay> gone;
    if (serverGone) {
        gone = std::make_unique<GoneDisplay>();
        QVERIFY2(!gone->name().empty(), "no display number free from :0 to :63");
        program->setEnvironment("DISPLAY", gone->name());
    }
    std::unique_ptr<VirtualDisplay> display;
    if (pluginUnloadable) {
        display = std::make_unique<VirtualDisplay>(VirtualDisplay::Manager::None);
        QVERIFY2(!display->name().empty(), "no virtual display");
        program->setEnvironment("DISPLAY", display->name());
        const QString libraries = dir.filePath("libraries");
        QVERIFY(QDir().mkpath(libraries));
        QVERIFY2(makeUnloadablePlugin(libraries), "no toolkit library to copy");
        program->setEnvironment("LD_LIBRARY_PATH", libraries.toStdString());
    }
    program->setOutput(Program::Output::File, path("stdout.txt"));
    program->setErrorFile(path("stderr.txt"));
    QVERIFY(program->start({qgetenv("GLTRIANGLE").toStdString()}));
    QVERIFY(waitUntil([&] { return program->hasExited(); }, timeoutMs));

    const QString error = QString::fromStdString(fileText(path("stderr.txt")));
    QVERIFY2(WIFEXITED(program->status()) && WEXITSTATUS(program->status()) == 1,
             qPrintable(QString("wait status %1; stderr:\n%2").arg(program->status()).arg(error)));
    QVERIFY2(error.endsWith('\n'), qPrintable(error));
    const QStringList lines = error.chopped(1).split('\n');
    const QString own = "gltriangle: no display could be opened; choose one with DISPLAY (X11), "
                        "WAYLAND_DISPLAY (Wayland) or QT_QPA_PLATFORM (the toolkit's platform)";
    QVERIFY2(lines.size() >= 2 && lines.last() == own, qPrintable(error));
    if (!reason.isEmpty()) {
        QVERIFY2(lines.size() == 2 && lines.first().contains(reason), qPrintable(error));
    } else {
        QVERIFY2(error.contains("Could not load the Qt platform plugin")
                     || error.contains("Could not find the Qt platform plugin"),
                 qPrintable(error));
        QVERIFY2(error.contains("Reinstalling the application may fix this problem"),
                 qPrintable(error));
    }
    QCOMPARE(fileText(path("stdout.txt")), std::string());
}

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
