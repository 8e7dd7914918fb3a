#include "Measure.h"

#include "Desktop.h"
#include "DesktopBus.h"
#include "Program.h"
#include "Wait.h"

#include <X11/keysym.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>

const char *const figureNames[FigureCount]
    = {"start-up (ms)",       "exit (ms)",   "memory (MiB)",          "pointer cost (µs per line)",
       "lines per move sent", "resize (ms)", "idle CPU over 5 s (ms)"};

namespace {

using Clock = std::chrono::steady_clock;

const int width = 800, height = 600;
// The triangle's middle, a point of it that is red only at 600 high, and a
// point that the window covers only at 600 high; in the window's coordinates.
const int middleX = 100, middleY = height - 1 - 100, lastFrameX = 480, bottomY = height - 25;
const double tickMs = 1000.0 / double(sysconf(_SC_CLK_TCK));
// Between a program's end and the next one's start: a variant measured for its
// start alone follows another's end at once, a program measured whole follows
// the pointer and the resizes of the one before.
const int settleMs = 300;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double millisecondsSince(Clock::time_point from)
{
    return millisecondsBetween(from, Clock::now());
}

size_t countLines(const std::string &path)
{
    std::ifstream file(path);
    return size_t(
        std::count(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>(), '\n'));
}

void quiet(const Program &program)
{
    waitUntilQuiet(program, 300, 30000);
}

// Waits until the program's window, 800 by 600, passes shows(), and returns
// when the desktop first listed it at that size in the looks that led there:
// the start of the last look on X, and on sway, which lists a window at a
// size only with a frame of that size, before the captures that take it tens
// of milliseconds. A window at another size is sent the size again after
// 250 ms, since a frame that the program had under way for an earlier size
// takes the compositor back to that size.
std::optional<Clock::time_point> waitUntilShown(Desktop &desktop, Program &program,
                                                const std::function<bool(const Rect &)> &shows)
{
    const Clock::time_point begun = Clock::now();
    Clock::time_point sent = begun;
    std::optional<Clock::time_point> since;
    while (millisecondsSince(begun) < 20000 && !program.hasExited()) {
        const Clock::time_point look = Clock::now();
        const Rect window = desktop.window(program.pid());
        if (window.width == width && window.height == height) {
            if (!since)
                since = look;
            if (shows(window))
                return since;
        } else if (!window.isEmpty() && millisecondsSince(sent) > 250) {
            desktop.resize(program.pid(), width, height);
            sent = Clock::now();
        }
        // Not this frame; a later one.
        since.reset();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return std::nullopt;
}

// Where the size comes with the program's next frame, a size sent before it
// can be lost, so each waits until the desktop shows it; one not shown is
// sent again after 250 ms, which the figure keeps.
bool waitForSize(Desktop &desktop, const Program &program, int h)
{
    const Clock::time_point sent = Clock::now();
    for (int tries = 1; tries <= 8; ++tries) {
        if (tries > 1)
            desktop.resize(program.pid(), width, h);
        do {
            const Rect window = desktop.window(program.pid());
            if (window.width == width && window.height == h)
                return true;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        } while (millisecondsSince(sent) < 250 * tries);
    }
    return false;
}

bool isRed(Desktop &desktop, const Rect &window, int x, int y)
{
    const std::vector<uint32_t> pixel = desktop.capture({window.x + x, window.y + y, 1, 1});
    return pixel.size() == 1 && pixel[0] == 0xff0000;
}

// Its red, or for a program that draws nothing of its own, its first frame:
// the time from started, or none.
std::optional<double> startUp(Desktop &desktop, Program &program, const Peer &peer,
                              Clock::time_point started)
{
    const std::optional<Clock::time_point> shown
        = waitUntilShown(desktop, program, [&](const Rect &window) {
              return peer.showsRed ? isRed(desktop, window, middleX, middleY)
                                   : desktop.showsFrameAt(program.pid(), width / 2, height / 2);
          });
    if (!shown)
        return std::nullopt;
    return millisecondsBetween(started, *shown);
}

double idleCpu(Program &program)
{
    quiet(program);
    const long idleFrom = program.cpuTicks();
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    return double(program.cpuTicks() - idleFrom) * tickMs;
}

// The CPU time that the pointer moves cost the program.
double pointerCpu(Desktop &desktop, Program &program)
{
    const Rect window = desktop.window(program.pid());
    const long pointerFrom = program.cpuTicks();
    for (int i = 0; i < pointerMoves; ++i) {
        desktop.input().movePointer(window.x + 10 + i % 700, window.y + 10 + i * 7 % 500);
        desktop.input().sync();
    }
    quiet(program);
    return double(program.cpuTicks() - pointerFrom) * tickMs;
}

// The resizes, until the last size is drawn; none when the window does not
// follow.
std::optional<double> resizing(Desktop &desktop, Program &program, const Peer &peer)
{
    const long pid = program.pid();
    // Sizes alternate between 500 and 550 high, the last is 600.
    const Clock::time_point begun = Clock::now();
    bool followed = true;
    for (int i = 0; i < resizes && followed; ++i) {
        const int h = i == resizes - 1 ? height : 500 + 50 * (i % 2);
        desktop.resize(pid, width, h);
        if (!desktop.has(Desktop::Capability::ResizesAtOnce))
            followed = waitForSize(desktop, program, h);
    }
    // Drawn where only a window 600 high reaches: on X the window keeps the
    // pixels of earlier frames where it stays, and shows the background where
    // it has grown until the program draws there.
    const std::optional<Clock::time_point> resized = followed
        ? waitUntilShown(desktop, program,
                         [&](const Rect &at) {
                             return desktop.showsFrameAt(pid, width / 2, bottomY)
                                 && (!peer.showsRed || isRed(desktop, at, lastFrameX, middleY))
                                 && (!peer.fillsRed || isRed(desktop, at, width / 2, bottomY));
                         })
        : std::nullopt;
    quiet(program);
    if (!resized)
        return std::nullopt;
    return millisecondsBetween(begun, *resized);
}

// Escape, until the process ends: the time it took, or none where the
// window manager's close had to end it; false when that did not either.
bool exitOnEscape(Desktop &desktop, Program &program, const Peer &peer, Figures &figures)
{
    const long pid = program.pid();
    const Rect window = desktop.window(pid);
    desktop.input().movePointer(window.x + width / 2, window.y + height / 2);
    desktop.input().sync();
    desktop.waitForFocus(pid, 5000);
    const Clock::time_point escaped = Clock::now();
    desktop.input().pressKey(XK_Escape);
    desktop.input().releaseKey(XK_Escape);
    bool closed = false;
    while (!program.hasExited()) {
        if (!closed && millisecondsSince(escaped) > 10000) {
            std::fprintf(stderr, "%s: Escape did not end it; closing its window\n",
                         peer.name.c_str());
            desktop.close(pid);
            closed = true;
        } else if (millisecondsSince(escaped) > 20000) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (!closed)
        figures[Exit] = millisecondsSince(escaped);
    return true;
}

// One run of one program into figures; false with a message when it
// misbehaved, the figures it did not get left NaN. A variant, and every
// program where only starts are measured, skips the idle time, the pointer
// and the resizes.
bool measureRun(Desktop &desktop, const std::string &busAddress, const Peer &peer, bool startsOnly,
                const std::string &output, Figures &figures)
{
    const bool whole = !peer.startOnly && !startsOnly;
    figures.fill(std::nan(""));
    Program program;
    const auto gone
        = [&] { return waitUntil([&] { return desktop.window(program.pid()).isEmpty(); }, 5000); };
    const auto fail = [&](const char *what) {
        std::fprintf(stderr, "%s on %s: %s\n", peer.name.c_str(), desktop.name().c_str(), what);
        program.kill();
        gone();
        return false;
    };

    if (busAddress.empty())
        program.unsetEnvironment("DBUS_SESSION_BUS_ADDRESS");
    else
        program.setEnvironment("DBUS_SESSION_BUS_ADDRESS", busAddress);
    program.setOutput(Program::Output::File, output);
    const std::vector<std::string> argv = desktop.client(program, {peer.path});
    for (const auto &variable : peer.environment)
        program.setEnvironment(variable.first, variable.second);
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const Clock::time_point started = Clock::now();
    if (!program.start(argv))
        return fail("did not start");

    const std::optional<double> start = startUp(desktop, program, peer, started);
    if (!start)
        return fail("no first frame");
    figures[StartUp] = *start;
    figures[Memory] = double(program.residentKiB()) / 1024;

    double pointerMs = 0;
    if (whole) {
        figures[Idle] = idleCpu(program);
        pointerMs = pointerCpu(desktop, program);
        if (const std::optional<double> resized = resizing(desktop, program, peer))
            figures[Resize] = *resized;
        else
            std::fprintf(stderr, "%s: the last size was never drawn\n", peer.name.c_str());
    } else {
        quiet(program);
    }
    if (!exitOnEscape(desktop, program, peer, figures))
        return fail("closing did not end it either");

    if (whole) {
        // Counted once the program has ended, so that its last buffer is in.
        const size_t lines = countLines(output);
        figures[LinesPerMove] = double(lines) / pointerMoves;
        figures[PointerCost] = lines ? pointerMs * 1000 / double(lines) : 0;
    }
    // Let the screen clear before the next program.
    gone();
    return true;
}

} // namespace

std::vector<Samples> measure(Desktop &desktop, const std::vector<Peer> &peers,
                             const std::vector<Setup> &setups, int runs, bool startsOnly,
                             const std::string &outputPath)
{
    // One bus for the whole benchmark, as a desktop session keeps one.
    std::unique_ptr<DesktopBus> bus;
    if (std::any_of(setups.begin(), setups.end(), [](const Setup &setup) { return setup.bus; })) {
        bus = std::make_unique<DesktopBus>(desktop);
        if (bus->address().empty()) {
            std::fprintf(stderr, "no session bus on %s\n", desktop.name().c_str());
            return {};
        }
    }
    std::vector<Samples> samples;
    for (const Setup &setup : setups)
        samples.push_back({setup.title, peers, {}, 0});

    // Each program starts once unmeasured, so that no run pays for filling
    // the shader caches and the page cache: a user's every start but the
    // first finds them filled.
    for (const Peer &peer : peers) {
        Figures unmeasured;
        measureRun(desktop, bus ? bus->address() : std::string(), peer, true, outputPath,
                   unmeasured);
    }

    for (int run = 0; run < runs; ++run) {
        std::vector<Peer> order = peers;
        std::rotate(order.begin(), order.begin() + run % order.size(), order.end());
        for (size_t s = 0; s < setups.size(); ++s) {
            const size_t setup = (size_t(run) + s) % setups.size();
            for (const Peer &peer : order) {
                Figures figures;
                if (!measureRun(desktop, setups[setup].bus ? bus->address() : std::string(), peer,
                                startsOnly, outputPath, figures))
                    ++samples[setup].failedRuns;
                samples[setup].byPeer[peer.name].push_back(figures);
                std::fprintf(stderr,
                             "run %d/%d %s%s %-17s start %.1f ms, exit %.1f ms, %.1f MiB, "
                             "%.1f µs/line, %.2f lines/move, resize %.1f ms\n",
                             run + 1, runs, desktop.name().c_str(),
                             setups[setup].bus ? ", bus" : "", peer.name.c_str(), figures[StartUp],
                             figures[Exit], figures[Memory], figures[PointerCost],
                             figures[LinesPerMove], figures[Resize]);
            }
        }
    }
    std::remove(outputPath.c_str());
    return samples;
}

Spread spread(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(),
                                [](double value) { return std::isnan(value); }),
                 values.end());
    const double none = std::nan("");
    if (values.empty())
        return {none, none, none};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

std::vector<double> valuesOf(const std::vector<Figures> &runs, Figure figure)
{
    std::vector<double> values;
    for (const Figures &run : runs)
        values.push_back(run[figure]);
    return values;
}

Figures medians(const std::vector<Figures> &runs)
{
    Figures result;
    for (size_t f = 0; f < FigureCount; ++f)
        result[f] = spread(valuesOf(runs, Figure(f))).median;
    return result;
}
