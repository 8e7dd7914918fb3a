// Measures gltriangle against its peers on a virtual X display, run by run
// and program by program in turn, and writes the medians and their ratios to
// the first program, the floor. Every program runs with a private session
// bus, as on a desktop, and again without one unless --bus-only is given.
// The programs named after --wayland are measured the same way on a headless
// sway, with a session bus, in a table of their own whose ratios are to the
// first of them.
//
// gltriangle-bench [--runs N] [--bus-only] --out DIR NAME=PROGRAM...
//                  [--wayland NAME=PROGRAM...]
// A PROGRAM may start with VARIABLE=VALUE words for its environment.

#include "Program.h"
#include "VirtualDisplay.h"
#include "Wait.h"
#include "XDriver.h"
#ifdef GLTRIANGLE_BENCH_WAYLAND
#include "SwayDisplay.h"
#endif

#include <X11/keysym.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Peer
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string path;
};

// NAME=[VARIABLE=VALUE ...] PROGRAM
Peer parsePeer(const std::string &argument)
{
    const size_t equals = argument.find('=');
    Peer peer{argument.substr(0, equals), {}, std::string()};
    std::istringstream words(argument.substr(equals + 1));
    for (std::string word; words >> word;) {
        const size_t assign = word.find('=');
        if (assign != std::string::npos && word.find('/') > assign)
            peer.environment.emplace_back(word.substr(0, assign), word.substr(assign + 1));
        else
            peer.path = word;
    }
    return peer;
}

// A desktop has a session bus; a bare virtual display has none.
struct Setup
{
    const char *title;
    bool bus;
};
const Setup setups[]
    = {{"With a session bus, as on a desktop", true}, {"Without a session bus", false}};

// The figures, in the order of the table.
enum Figure { StartUp, Exit, Memory, PointerCost, LinesPerMove, Resize, Idle, FigureCount };

const char *const figureNames[FigureCount]
    = {"start-up (ms)",       "exit (ms)",   "memory (MiB)",          "pointer cost (µs per line)",
       "lines per move sent", "resize (ms)", "idle CPU over 5 s (ms)"};

const int moves = 20000, resizes = 200, idleSeconds = 5;
const double tickMs = 1000.0 / double(sysconf(_SC_CLK_TCK));

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Waits until the program has used no CPU time for a while.
void waitForQuiet(const Program &program)
{
    long before = program.cpuTicks();
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const long now = program.cpuTicks();
        if (now == before)
            return;
        before = now;
    }
}

size_t countLines(const std::string &path)
{
    std::ifstream file(path);
    return size_t(
        std::count(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>(), '\n'));
}

// The triangle's middle and a point that is red only once the window is 600
// high again, in the window's own coordinates.
const int middleX = 100, middleY = 600 - 1 - 100, lastFrameX = 480;

// What the benchmark needs of a display: programs started on it, their
// windows' pixels, and the user's pointer, keys and resizing.
class Desktop
{
public:
    virtual ~Desktop() = default;
    virtual std::string name() const = 0;
    // False with a message when something of an earlier program is left.
    virtual bool isClear() = 0;
    virtual bool start(Program &program, const Peer &peer) = 0;
    // Whether the program's window shows the triangle at window's x, y with the
    // window 600 high.
    virtual bool showsRed(const Program &program, int x, int y) = 0;
    // When the screen first showed what showsRed last found, if it knows
    // better than the time of the call.
    virtual std::optional<Clock::time_point> shownSince() const { return std::nullopt; }
    virtual bool findWindow(const Program &program) = 0;
    // The pointer to window's x, y, as a user moves it; sync when the display
    // has a way to wait until the program was sent it.
    virtual void movePointer(int x, int y) = 0;
    // False when the program's window did not take the size.
    virtual bool resize(const Program &program, int width, int height) = 0;
    virtual void pressEscape() = 0;
    // As the window manager's close button does.
    virtual void close(const Program &program) = 0;
    // After the program has ended.
    virtual bool waitUntilGone(const Program &program) = 0;
};

// A virtual X display without a window manager; the window is at its top-left.
class XDesktop : public Desktop
{
public:
    XDesktop(XDriver &driver, const std::string &display)
        : x(driver)
        , display(display)
    { }
    std::string name() const override { return display; }
    bool isClear() override { return x.pixel(middleX, middleY) != 0xff0000; }
    bool start(Program &program, const Peer &peer) override
    {
        x.focusFollowsPointer();
        program.setEnvironment("DISPLAY", display);
        for (const auto &variable : peer.environment)
            program.setEnvironment(variable.first, variable.second);
        return program.start({peer.path});
    }
    bool showsRed(const Program &, int px, int py) override { return x.pixel(px, py) == 0xff0000; }
    // Not every peer names its pid on its window; it is the one at the top-left.
    bool findWindow(const Program &) override
    {
        window = x.windowAt(middleX, middleY);
        return window != 0;
    }
    void movePointer(int px, int py) override
    {
        x.movePointer(px, py);
        x.sync();
    }
    bool resize(const Program &, int width, int height) override
    {
        x.resizeWindow(window, width, height);
        return true;
    }
    void pressEscape() override
    {
        x.pressKey(XK_Escape);
        x.releaseKey(XK_Escape);
    }
    void close(const Program &) override { x.closeWindow(window); }
    bool waitUntilGone(const Program &) override
    {
        return waitUntil([&] { return isClear(); }, 5000);
    }

private:
    XDriver &x;
    std::string display;
    XDriver::Window window = 0;
};

#ifdef GLTRIANGLE_BENCH_WAYLAND
// A headless sway; clients run natively on Wayland (Qt's platform "wayland"),
// where the compositor places the window, and input comes through wayvnc's
// virtual pointer and keyboard.
class WaylandDesktop : public Desktop
{
public:
    explicit WaylandDesktop(SwayDisplay &sway)
        : sway(sway)
    { }
    std::string name() const override { return "headless sway"; }
    bool isClear() override { return true; }
    bool start(Program &program, const Peer &peer) override
    {
        frame = {};
        wanted = {};
        shownAt.reset();
        const std::vector<std::string> argv = sway.client(program, "wayland", {peer.path});
        program.setEnvironment("XDG_SESSION_TYPE", "wayland");
        for (const auto &variable : peer.environment)
            program.setEnvironment(variable.first, variable.second);
        return program.start(argv);
    }
    // A capture takes tens of milliseconds, the compositor's tree a fraction of
    // one: the time taken is when the compositor first shows the window at
    // 600 high, which it does with the window's first frame of that size; the
    // triangle in it is then checked.
    bool showsRed(const Program &program, int px, int py) override
    {
        frame = sway.window(program.pid());
        if (frame.width <= 0 || frame.height != 600) {
            // A frame the program had under way for an earlier size, committed
            // after the last, takes the compositor back to that size.
            if (frame.width > 0 && wanted.width && millisecondsSince(wantedAt) > 250) {
                sway.resize(program.pid(), wanted.width, wanted.height);
                wantedAt = Clock::now();
            }
            return false;
        }
        if (!shownAt)
            shownAt = Clock::now();
        const std::vector<uint32_t> pixel = sway.capture({frame.x + px, frame.y + py, 1, 1});
        if (pixel.size() == 1 && pixel[0] == 0xff0000)
            return true;
        // Not this frame; a later one.
        shownAt.reset();
        return false;
    }
    std::optional<Clock::time_point> shownSince() const override { return shownAt; }
    bool findWindow(const Program &program) override
    {
        frame = sway.window(program.pid());
        return frame.width > 0;
    }
    // VNC has no round trip to wait for; a short pause instead lets wayvnc
    // keep up, as a real pointer's events come spaced out.
    void movePointer(int px, int py) override
    {
        sway.input().movePointer(frame.x + px, frame.y + py);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // Each size waits until the compositor has applied it, that is until the
    // program has taken it and committed a frame of that size: sent in a
    // burst, sway ends at a size sent before the last. Now and then a size is
    // not applied, or undone; it is sent again after 250 ms, which the figure
    // keeps.
    bool resize(const Program &program, int width, int height) override
    {
        shownAt.reset();
        wanted = {0, 0, width, height};
        const Clock::time_point sent = Clock::now();
        for (int tries = 1; tries <= 8; ++tries) {
            sway.resize(program.pid(), width, height);
            wantedAt = Clock::now();
            do {
                frame = sway.window(program.pid());
                if (frame.width == width && frame.height == height)
                    return true;
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            } while (millisecondsSince(sent) < 250 * tries);
        }
        return false;
    }
    void pressEscape() override
    {
        sway.input().pressKey(XK_Escape);
        sway.input().releaseKey(XK_Escape);
    }
    void close(const Program &program) override { sway.close(program.pid()); }
    bool waitUntilGone(const Program &program) override
    {
        return waitUntil([&] { return sway.window(program.pid()).width <= 0; }, 5000);
    }

private:
    SwayDisplay &sway;
    Rect frame = {};
    std::optional<Clock::time_point> shownAt;
    Rect wanted = {};
    Clock::time_point wantedAt;
};
#endif

// One run of one program; false with a message when it misbehaved.
bool measure(Desktop &desktop, const std::string &busAddress, const Peer &peer,
             const std::string &output, double (&figures)[FigureCount])
{
    if (!desktop.isClear()) {
        std::fprintf(stderr, "%s: the screen is not clear\n", peer.name.c_str());
        return false;
    }

    Program program;
    if (busAddress.empty())
        program.unsetEnvironment("DBUS_SESSION_BUS_ADDRESS");
    else
        program.setEnvironment("DBUS_SESSION_BUS_ADDRESS", busAddress);
    program.setOutput(Program::Output::File, output);
    const Clock::time_point started = Clock::now();
    if (!desktop.start(program, peer))
        return false;
    while (!desktop.showsRed(program, middleX, middleY)) {
        if (program.hasExited() || millisecondsSince(started) > 20000) {
            std::fprintf(stderr, "%s: no triangle on %s\n", peer.name.c_str(),
                         desktop.name().c_str());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    figures[StartUp] = std::chrono::duration<double, std::milli>(
                           desktop.shownSince().value_or(Clock::now()) - started)
                           .count();
    figures[Memory] = double(program.residentKiB()) / 1024;
    if (!desktop.findWindow(program)) {
        std::fprintf(stderr, "%s: no window found\n", peer.name.c_str());
        return false;
    }

    waitForQuiet(program);
    const long idleFrom = program.cpuTicks();
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    figures[Idle] = double(program.cpuTicks() - idleFrom) * tickMs;

    const long pointerFrom = program.cpuTicks();
    for (int i = 0; i < moves; ++i)
        desktop.movePointer(10 + i % 700, 10 + i * 7 % 500);
    waitForQuiet(program);
    const double pointerMs = double(program.cpuTicks() - pointerFrom) * tickMs;

    // Sizes alternate between 500 and 550 high, the last is 600.
    const Clock::time_point resizing = Clock::now();
    bool followed = true;
    for (int i = 0; i < resizes && followed; ++i)
        followed = desktop.resize(program, 800, i == resizes - 1 ? 600 : 500 + 50 * (i % 2));
    while (followed && !desktop.showsRed(program, lastFrameX, middleY)) {
        if (millisecondsSince(resizing) > 20000) {
            std::fprintf(stderr, "%s: the last size was never drawn\n", peer.name.c_str());
            followed = false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // A window that does not follow gets no figure.
    figures[Resize] = followed ? std::chrono::duration<double, std::milli>(
                                     desktop.shownSince().value_or(Clock::now()) - resizing)
                                     .count()
                               : std::nan("");
    waitForQuiet(program);

    desktop.movePointer(400, 300);
    const Clock::time_point escaped = Clock::now();
    desktop.pressEscape();
    bool closed = false;
    while (!program.hasExited()) {
        // No figure then; the window manager's close instead.
        if (!closed && millisecondsSince(escaped) > 10000) {
            std::fprintf(stderr, "%s: Escape did not end it; closing its window\n",
                         peer.name.c_str());
            desktop.close(program);
            closed = true;
        } else if (millisecondsSince(escaped) > 20000) {
            std::fprintf(stderr, "%s: closing did not end it either\n", peer.name.c_str());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    figures[Exit] = closed ? std::nan("") : millisecondsSince(escaped);

    // Counted once the program has ended, so that its last buffer is in.
    const size_t lines = countLines(output);
    figures[LinesPerMove] = double(lines) / moves;
    figures[PointerCost] = lines ? pointerMs * 1000 / double(lines) : 0;
    // Let the screen clear before the next program.
    desktop.waitUntilGone(program);
    return true;
}

// How a display starts a program on it: sets program up and returns the
// command line that starts argv there.
using Launch = std::function<std::vector<std::string>(Program &, const std::vector<std::string> &)>;

// Starts a private session bus for the programs on a display, with the
// accessibility bus that a desktop runs already up; returns its address, or
// an empty one when it could not be started.
std::string startSessionBus(Program &bus, const Launch &launch)
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return std::string();
    bus.passDescriptor(ready[1]);
    bus.unsetEnvironment("DBUS_SESSION_BUS_ADDRESS");
    bus.setErrorFile("/dev/null");
    bus.start(launch(bus,
                     {"/usr/bin/dbus-daemon", "--session", "--nofork",
                      "--print-address=" + std::to_string(ready[1])}));
    close(ready[1]);
    const std::string address = readLine(ready[0], 20000);
    close(ready[0]);
    if (address.empty())
        return address;

    Program activate;
    activate.setEnvironment("DBUS_SESSION_BUS_ADDRESS", address);
    activate.setErrorFile("/dev/null");
    activate.start(launch(activate,
                          {"/usr/bin/dbus-send", "--session", "--print-reply",
                           "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"}));
    if (!waitUntil([&] { return activate.hasExited(); }, 20000) || !WIFEXITED(activate.status())
        || WEXITSTATUS(activate.status()) != 0)
        std::fprintf(stderr, "the accessibility bus did not start; measuring without it\n");
    return address;
}

// NaN when there is no value.
double median(std::vector<double> values)
{
    values.erase(
        std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }),
        values.end());
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string commandOutput(const std::string &command)
{
    std::string text;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The version of the first of the packages named that is installed (Debian 13
// renamed some libraries, the "t64" ones), of one architecture when several
// are.
std::string packageVersion(const std::string &packages)
{
    std::istringstream names(packages);
    for (std::string name; names >> name;) {
        const std::string version = commandOutput("dpkg-query -W -f='${Version}\\n' " + name
                                                  + " 2>/dev/null | head -n 1");
        if (!version.empty())
            return version;
    }
    return std::string();
}

using Medians = std::map<std::string, std::vector<double>>;

Medians mediansOf(const std::vector<Peer> &peers,
                  std::map<std::string, std::vector<std::vector<double>>> &samples)
{
    Medians medians;
    for (const Peer &peer : peers) {
        for (int f = 0; f < FigureCount; ++f) {
            std::vector<double> values;
            for (const auto &sample : samples[peer.name])
                values.push_back(sample[size_t(f)]);
            medians[peer.name].push_back(median(values));
        }
    }
    return medians;
}

void writeTable(std::ostream &md, const std::vector<Peer> &peers, const Medians &medians)
{
    const std::vector<double> &base = medians.at(peers.front().name);
    md << "| figure |";
    for (const Peer &peer : peers)
        md << ' ' << peer.name << " |";
    md << "\n|---|";
    for (size_t i = 0; i < peers.size(); ++i)
        md << "---|";
    md << '\n';
    for (int f = 0; f < FigureCount; ++f) {
        md << "| " << figureNames[f] << " |";
        for (const Peer &peer : peers) {
            char cell[64];
            const double value = medians.at(peer.name)[size_t(f)];
            if (std::isnan(value))
                std::snprintf(cell, sizeof cell, " — |");
            else if (std::isnan(base[size_t(f)]))
                std::snprintf(cell, sizeof cell, " %.2f |", value);
            else if (f == Idle || base[size_t(f)] == 0)
                std::snprintf(cell, sizeof cell, " %.0f |", value);
            else
                std::snprintf(cell, sizeof cell, " %.2f (%.2fx) |", value, value / base[size_t(f)]);
            md << cell;
        }
        md << '\n';
    }
}

// The chart: each program's ratios to the floor, figure by figure.
int plotRatios(const std::string &out, const std::vector<Peer> &peers, const Medians &medians)
{
    const std::vector<double> &base = medians.at(peers.front().name);
    std::ofstream data(out + "/ratios.dat");
    data << "figure";
    for (const Peer &peer : peers)
        data << ' ' << peer.name;
    data << '\n';
    const int charted[] = {StartUp, Exit, Memory, PointerCost, Resize};
    const char *const labels[] = {"start-up", "exit", "memory", "pointer", "resize"};
    for (size_t i = 0; i < sizeof charted / sizeof charted[0]; ++i) {
        data << labels[i];
        for (const Peer &peer : peers)
            data << ' ' << medians.at(peer.name)[size_t(charted[i])] / base[size_t(charted[i])];
        data << '\n';
    }
    data.close();
    std::ofstream plot(out + "/ratios.gnuplot");
    plot << "set terminal pngcairo size 900,500\nset output '" << out << "/ratios.png'\n"
         << "set title 'Ratio to " << peers.front().name
         << ", with a session bus (lower is better)'\nset style data histogram\n"
         << "set style histogram clustered gap 1\nset style fill solid border -1\n"
         << "set key autotitle columnhead outside right\nset yrange [0:*]\nset grid ytics\n"
         << "plot for [i=2:" << peers.size() + 1 << "] '" << out
         << "/ratios.dat' using i:xtic(1)\n";
    plot.close();
    const int plotted = std::system(("gnuplot '" + out + "/ratios.gnuplot'").c_str());
    std::remove((out + "/ratios.gnuplot").c_str());
    std::remove((out + "/ratios.dat").c_str());
    return plotted;
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 9;
    bool busOnly = false;
    std::string out = ".";
    std::vector<Peer> peers, waylandPeers;
    bool wayland = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--bus-only"))
            busOnly = true;
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (!std::strcmp(argv[i], "--wayland"))
            wayland = true;
        else if (std::strchr(argv[i], '='))
            (wayland ? waylandPeers : peers).push_back(parsePeer(argv[i]));
    }
    if (peers.size() < 2 || runs < 1 || (wayland && waylandPeers.size() < 2)) {
        std::fprintf(stderr,
                     "usage: gltriangle-bench [--runs N] [--bus-only] --out DIR "
                     "FLOOR=PROGRAM NAME=PROGRAM... [--wayland BASE=PROGRAM "
                     "NAME=PROGRAM...]\n");
        return 2;
    }
#ifndef GLTRIANGLE_BENCH_WAYLAND
    if (wayland) {
        std::fprintf(stderr, "built without sway: no Wayland figures\n");
        return 2;
    }
#endif

    VirtualDisplay screen(VirtualDisplay::Manager::None, "1280x1024x24");
    XDriver x(screen.name());
    if (screen.name().empty() || !x.isOpen()) {
        std::fprintf(stderr, "no virtual display\n");
        return 1;
    }
    // One bus for the whole benchmark, as a desktop session keeps one.
    Program bus;
    const std::string busAddress
        = startSessionBus(bus, [&](Program &program, const std::vector<std::string> &command) {
              program.setEnvironment("DISPLAY", screen.name());
              return command;
          });
    if (busAddress.empty()) {
        std::fprintf(stderr, "no session bus\n");
        return 1;
    }
    const std::string loadAtStart = commandOutput("cut -d' ' -f1 /proc/loadavg");
    const size_t setupCount = busOnly ? 1 : 2;
    const std::string output = out + "/bench-output.txt";
    std::map<std::string, std::vector<std::vector<double>>> samples[2];
    XDesktop desktop(x, screen.name());
    for (int run = 0; run < runs; ++run) {
        // Alternate the order too, so that no program always follows the same one.
        std::vector<Peer> order = peers;
        std::rotate(order.begin(), order.begin() + run % order.size(), order.end());
        for (size_t s = 0; s < setupCount; ++s) {
            const size_t setup = (size_t(run) + s) % setupCount;
            for (const Peer &peer : order) {
                double figures[FigureCount] = {};
                if (!measure(desktop, setups[setup].bus ? busAddress : std::string(), peer, output,
                             figures))
                    return 1;
                samples[setup][peer.name].emplace_back(figures, figures + FigureCount);
                std::fprintf(stderr,
                             "run %d/%d %-3s %-15s start %.1f ms, exit %.1f ms, %.1f MiB, "
                             "%.1f µs/line\n",
                             run + 1, runs, setups[setup].bus ? "bus" : "-", peer.name.c_str(),
                             figures[StartUp], figures[Exit], figures[Memory],
                             figures[PointerCost]);
            }
        }
    }
    bus.kill();

    Medians waylandMedians;
#ifdef GLTRIANGLE_BENCH_WAYLAND
    if (wayland) {
        SwayDisplay sway("#0000ff");
        if (!sway.isRunning()) {
            std::fprintf(stderr, "no headless sway\n");
            return 1;
        }
        // The bus runs as the compositor's clients do.
        Program waylandBus;
        const std::string waylandBusAddress = startSessionBus(
            waylandBus, [&](Program &program, const std::vector<std::string> &command) {
                return sway.client(program, "wayland", command);
            });
        if (waylandBusAddress.empty()) {
            std::fprintf(stderr, "no session bus on sway\n");
            return 1;
        }
        WaylandDesktop waylandDesktop(sway);
        std::map<std::string, std::vector<std::vector<double>>> waylandSamples;
        for (int run = 0; run < runs; ++run) {
            std::vector<Peer> order = waylandPeers;
            std::rotate(order.begin(), order.begin() + run % order.size(), order.end());
            for (const Peer &peer : order) {
                double figures[FigureCount] = {};
                // A peer that fails on Wayland gets no figures for the run; the
                // others go on.
                if (!measure(waylandDesktop, waylandBusAddress, peer, output, figures))
                    std::fill(figures, figures + FigureCount, std::nan(""));
                waylandSamples[peer.name].emplace_back(figures, figures + FigureCount);
                std::fprintf(stderr,
                             "run %d/%d wayland %-15s start %.1f ms, exit %.1f ms, %.1f MiB, "
                             "%.1f µs/line, %.2f lines/move, resize %.1f ms\n",
                             run + 1, runs, peer.name.c_str(), figures[StartUp], figures[Exit],
                             figures[Memory], figures[PointerCost], figures[LinesPerMove],
                             figures[Resize]);
            }
        }
        waylandBus.kill();
        waylandMedians = mediansOf(waylandPeers, waylandSamples);
    }
#endif
    std::remove(output.c_str());

    Medians medians[2];
    for (size_t setup = 0; setup < setupCount; ++setup)
        medians[setup] = mediansOf(peers, samples[setup]);

    std::ofstream md(out + "/results.md");
    for (size_t setup = 0; setup < setupCount; ++setup) {
        md << (setup ? "\n" : "") << "### " << setups[setup].title << "\n\n";
        writeTable(md, peers, medians[setup]);
    }
    if (wayland) {
        md << "\n### On Wayland (headless sway), with a session bus\n\n";
        writeTable(md, waylandPeers, waylandMedians);
        md << "\nRaw GLX has no Wayland form: on Wayland the ratios are to "
           << waylandPeers.front().name << ", measured in the same run.\n";
    }
    md << "\nMedians of " << runs << " runs; in brackets, the ratio to " << peers.front().name
       << (wayland ? " (on Wayland, to " + waylandPeers.front().name + ")" : std::string())
       << " in the same run. " << moves << " pointer moves, " << resizes << " resizes.\n\n"
       << "- date: " << commandOutput("date -u +%Y-%m-%d") << '\n'
       << "- machine: " << commandOutput("grep -m1 'model name' /proc/cpuinfo | cut -d: -f2")
       << ", " << sysconf(_SC_NPROCESSORS_ONLN) << " cores, " << commandOutput("uname -sr") << '\n'
       << "- toolkit: Qt " << packageVersion("libqt6core6 libqt6core6t64") << ", Qt 5 "
       << packageVersion("libqt5core5a libqt5core5t64") << ", GLFW " << packageVersion("libglfw3")
       << ", SDL " << packageVersion("libsdl2-2.0-0") << ", freeglut "
       << packageVersion("libglut3.12") << '\n'
       << "- driver: Mesa " << packageVersion("libgl1-mesa-dri") << " (llvmpipe), Xvfb "
       << packageVersion("xvfb") << '\n'
       << "- load: the machine is shared; 1-minute load average " << loadAtStart
       << " at the start, " << commandOutput("cut -d' ' -f1 /proc/loadavg")
       << " at the end, so only ratios within this run compare\n"
       << "- session bus: dbus-daemon " << packageVersion("dbus-daemon") << ", at-spi2-core "
       << packageVersion("at-spi2-core") << '\n';
    if (wayland)
        md << "- Wayland: sway " << packageVersion("sway") << " (headless, pixman), wayvnc "
           << packageVersion("wayvnc") << ", Qt Wayland "
           << packageVersion("libqt6waylandclient6 qt6-wayland") << " and "
           << packageVersion("qtwayland5")
           << (packageVersion("libglfw3").rfind("3.3", 0) == 0
                   ? ", GLFW's Wayland build of the same release (libglfw3-wayland)\n"
                   : ", GLFW on Wayland by the session type\n");
    // The tables from a newer Debian release (scripts/fresh-machine.sh --bench).
    std::ifstream newer(out + "/trixie.md");
    if (newer)
        md << "\n## On Debian 13 (trixie), in a fresh root on this machine\n\n" << newer.rdbuf();
    // The kept log of changes tried, each with its own before and after.
    std::ifstream tried(out + "/tried.md");
    if (tried)
        md << '\n' << tried.rdbuf();
    md.close();

    const int plotted = plotRatios(out, peers, medians[0]);
    std::printf("%s\n", commandOutput("cat '" + out + "/results.md'").c_str());
    return plotted == 0 ? 0 : 1;
}
