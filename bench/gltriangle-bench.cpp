// Measures gltriangle against its peers on a virtual display, run by run and
// program by program in turn, and writes the medians and their ratios to the
// first program, the floor. Every program runs with a private session bus, as
// on a desktop, and again without one unless --bus-only is given.
//
// gltriangle-bench [--runs N] [--bus-only] --out DIR NAME=PROGRAM...

#include "Program.h"
#include "VirtualDisplay.h"
#include "XDriver.h"

#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Peer
{
    std::string name, path;
};

// A desktop has a session bus; a bare virtual display has none.
struct Setup
{
    const char *title;
    bool bus;
};
const Setup setups[] = {{"With a session bus, as on a desktop", true},
                        {"Without a session bus", false}};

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

// One run of one program; false with a message when it misbehaved.
bool measure(XDriver &x, const std::string &display, const std::string &busAddress,
             const Peer &peer, const std::string &output, double (&figures)[FigureCount])
{
    // The triangle's middle and a point that is red only once the window is
    // 600 high again, in the window at the screen's top-left.
    const int middleX = 100, middleY = 600 - 1 - 100, lastFrameX = 480;
    if (x.pixel(middleX, middleY) == 0xff0000) {
        std::fprintf(stderr, "%s: the screen is not clear\n", peer.name.c_str());
        return false;
    }

    x.focusFollowsPointer();
    Program program;
    program.setEnvironment("DISPLAY", display);
    if (busAddress.empty())
        program.unsetEnvironment("DBUS_SESSION_BUS_ADDRESS");
    else
        program.setEnvironment("DBUS_SESSION_BUS_ADDRESS", busAddress);
    program.setOutput(Program::Output::File, output);
    const Clock::time_point started = Clock::now();
    if (!program.start({peer.path}))
        return false;
    while (x.pixel(middleX, middleY) != 0xff0000) {
        if (program.hasExited() || millisecondsSince(started) > 20000) {
            std::fprintf(stderr, "%s: no triangle at the screen's top-left\n", peer.name.c_str());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    figures[StartUp] = millisecondsSince(started);
    figures[Memory] = double(program.residentKiB()) / 1024;
    // Not every peer names its pid on its window; it is the one at the top-left.
    const XDriver::Window window = x.windowAt(middleX, middleY);
    if (!window) {
        std::fprintf(stderr, "%s: no window at the top-left\n", peer.name.c_str());
        return false;
    }

    waitForQuiet(program);
    const long idleFrom = program.cpuTicks();
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    figures[Idle] = double(program.cpuTicks() - idleFrom) * tickMs;

    const long pointerFrom = program.cpuTicks();
    for (int i = 0; i < moves; ++i) {
        x.movePointer(10 + i % 700, 10 + i * 7 % 500);
        x.sync();
    }
    waitForQuiet(program);
    const double pointerMs = double(program.cpuTicks() - pointerFrom) * tickMs;

    // Sizes alternate between 500 and 550 high, the last is 600.
    const Clock::time_point resizing = Clock::now();
    for (int i = 0; i < resizes; ++i)
        x.resizeWindow(window, 800, i == resizes - 1 ? 600 : 500 + 50 * (i % 2));
    while (x.pixel(lastFrameX, middleY) != 0xff0000) {
        if (millisecondsSince(resizing) > 60000) {
            std::fprintf(stderr, "%s: the last size was never drawn\n", peer.name.c_str());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    figures[Resize] = millisecondsSince(resizing);
    waitForQuiet(program);

    x.movePointer(400, 300);
    x.sync();
    const Clock::time_point escaped = Clock::now();
    x.pressKey(XK_Escape);
    x.releaseKey(XK_Escape);
    while (!program.hasExited()) {
        if (millisecondsSince(escaped) > 20000) {
            std::fprintf(stderr, "%s: Escape did not end it\n", peer.name.c_str());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    figures[Exit] = millisecondsSince(escaped);

    // Counted once the program has ended, so that its last buffer is in.
    const size_t lines = countLines(output);
    figures[LinesPerMove] = double(lines) / moves;
    figures[PointerCost] = lines ? pointerMs * 1000 / double(lines) : 0;
    // Let the screen clear before the next program.
    waitUntil([&] { return x.pixel(middleX, middleY) != 0xff0000; }, 5000);
    return true;
}

// Starts a private session bus for the programs on display, with the
// accessibility bus that a desktop runs already up; returns its address, or
// an empty one when it could not be started.
std::string startSessionBus(Program &bus, const std::string &display)
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return std::string();
    bus.passDescriptor(ready[1]);
    bus.setEnvironment("DISPLAY", display);
    bus.unsetEnvironment("DBUS_SESSION_BUS_ADDRESS");
    bus.setErrorFile("/dev/null");
    bus.start({"/usr/bin/dbus-daemon", "--session", "--nofork",
               "--print-address=" + std::to_string(ready[1])});
    close(ready[1]);
    std::string address;
    pollfd wait = {ready[0], POLLIN, 0};
    char c;
    while (poll(&wait, 1, 20000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
        address += c;
    close(ready[0]);
    if (address.empty())
        return address;

    Program activate;
    activate.setEnvironment("DBUS_SESSION_BUS_ADDRESS", address);
    activate.setErrorFile("/dev/null");
    activate.start({"/usr/bin/dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"});
    if (!waitUntil([&] { return activate.hasExited(); }, 20000)
        || !WIFEXITED(activate.status()) || WEXITSTATUS(activate.status()) != 0)
        std::fprintf(stderr, "the accessibility bus did not start; measuring without it\n");
    return address;
}

double median(std::vector<double> values)
{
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

std::string packageVersion(const char *package)
{
    return commandOutput(std::string("dpkg-query -W -f='${Version}' ") + package + " 2>/dev/null");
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
            if (f == Idle || base[size_t(f)] == 0)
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
    std::vector<Peer> peers;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--bus-only"))
            busOnly = true;
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (const char *equals = std::strchr(argv[i], '='))
            peers.push_back({std::string(argv[i], size_t(equals - argv[i])), equals + 1});
    }
    if (peers.size() < 2 || runs < 1) {
        std::fprintf(stderr, "usage: gltriangle-bench [--runs N] [--bus-only] --out DIR "
                             "FLOOR=PROGRAM NAME=PROGRAM...\n");
        return 2;
    }

    VirtualDisplay screen(VirtualDisplay::Manager::None, "1280x1024x24");
    XDriver x(screen.name());
    if (screen.name().empty() || !x.isOpen()) {
        std::fprintf(stderr, "no virtual display\n");
        return 1;
    }
    // One bus for the whole benchmark, as a desktop session keeps one.
    Program bus;
    const std::string busAddress = startSessionBus(bus, screen.name());
    if (busAddress.empty()) {
        std::fprintf(stderr, "no session bus\n");
        return 1;
    }
    const std::string loadAtStart = commandOutput("cut -d' ' -f1 /proc/loadavg");
    const size_t setupCount = busOnly ? 1 : 2;
    const std::string output = out + "/bench-output.txt";
    std::map<std::string, std::vector<std::vector<double>>> samples[2];
    for (int run = 0; run < runs; ++run) {
        // Alternate the order too, so that no program always follows the same one.
        std::vector<Peer> order = peers;
        std::rotate(order.begin(), order.begin() + run % order.size(), order.end());
        for (size_t s = 0; s < setupCount; ++s) {
            const size_t setup = (size_t(run) + s) % setupCount;
            for (const Peer &peer : order) {
                double figures[FigureCount] = {};
                if (!measure(x, screen.name(), setups[setup].bus ? busAddress : std::string(),
                             peer, output, figures))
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
    std::remove(output.c_str());
    bus.kill();

    Medians medians[2];
    for (size_t setup = 0; setup < setupCount; ++setup)
        medians[setup] = mediansOf(peers, samples[setup]);

    std::ofstream md(out + "/results.md");
    for (size_t setup = 0; setup < setupCount; ++setup) {
        md << (setup ? "\n" : "") << "### " << setups[setup].title << "\n\n";
        writeTable(md, peers, medians[setup]);
    }
    md << "\nMedians of " << runs << " runs; in brackets, the ratio to " << peers.front().name
       << " in the same run. " << moves << " pointer moves, " << resizes << " resizes.\n\n"
       << "- date: " << commandOutput("date -u +%Y-%m-%d") << '\n'
       << "- machine: " << commandOutput("grep -m1 'model name' /proc/cpuinfo | cut -d: -f2")
       << ", " << sysconf(_SC_NPROCESSORS_ONLN) << " cores, " << commandOutput("uname -sr") << '\n'
       << "- toolkit: Qt " << packageVersion("libqt6core6") << ", Qt 5 "
       << packageVersion("libqt5core5a") << ", GLFW " << packageVersion("libglfw3") << ", SDL "
       << packageVersion("libsdl2-2.0-0") << ", freeglut " << packageVersion("libglut3.12") << '\n'
       << "- driver: Mesa " << packageVersion("libgl1-mesa-dri") << " (llvmpipe), Xvfb "
       << packageVersion("xvfb") << '\n'
       << "- load: the machine is shared; 1-minute load average " << loadAtStart
       << " at the start, " << commandOutput("cut -d' ' -f1 /proc/loadavg")
       << " at the end, so only ratios within this run compare\n"
       << "- session bus: dbus-daemon " << packageVersion("dbus-daemon") << ", at-spi2-core "
       << packageVersion("at-spi2-core") << '\n';
    // The kept log of changes tried, each with its own before and after.
    std::ifstream tried(out + "/tried.md");
    if (tried)
        md << '\n' << tried.rdbuf();
    md.close();

    const int plotted = plotRatios(out, peers, medians[0]);
    std::printf("%s\n", commandOutput("cat '" + out + "/results.md'").c_str());
    return plotted == 0 ? 0 : 1;
}
