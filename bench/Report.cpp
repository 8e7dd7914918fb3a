#include "Report.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace {

std::string firstWord(const std::string &path)
{
    std::ifstream file(path);
    std::string word;
    file >> word;
    return word;
}

std::string processorName()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 1);
    }
    return std::string();
}

std::string today()
{
    char date[16];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&now));
    return date;
}

std::string kernel()
{
    utsname name = {};
    uname(&name);
    return std::string(name.sysname) + ' ' + name.release;
}

// The version of the first of the packages named that is installed (Debian 13
// renamed some libraries, the "t64" ones), of one architecture when several
// are. The names are the report's own.
std::string packageVersion(const std::string &packages)
{
    std::string version;
    if (FILE *pipe = popen(
            ("for p in " + packages + "; do dpkg-query -W -f='${Version}\\n' $p 2>/dev/null; done")
                .c_str(),
            "r")) {
        // A name that dpkg knows without the package installed has an empty
        // version.
        char line[256];
        while (version.empty() && std::fgets(line, sizeof line, pipe)) {
            version = line;
            while (!version.empty() && version.back() == '\n')
                version.pop_back();
        }
        pclose(pipe);
    }
    return version;
}

// A median with its spread: "97.65 (90.12–110.40)", with its ratio to base
// after the spread where base is a number; whole numbers alone for the idle
// figure, whose runs are all 0 or near it.
std::string cell(const Spread &value, double base, bool whole)
{
    char text[96];
    if (std::isnan(value.median))
        return " — |";
    if (whole)
        std::snprintf(text, sizeof text, " %.0f (%.0f–%.0f) |", value.median, value.min, value.max);
    else if (std::isnan(base) || base == 0)
        std::snprintf(text, sizeof text, " %.2f (%.2f–%.2f) |", value.median, value.min, value.max);
    else
        std::snprintf(text, sizeof text, " %.2f (%.2f–%.2f; %.2fx) |", value.median, value.min,
                      value.max, value.median / base);
    return text;
}

// A ratio, or a difference, with its spread: "1.30x (1.21x–1.42x)".
std::string pairedCell(const Spread &value, const char *format)
{
    if (std::isnan(value.median))
        return " — |";
    const std::string three = std::string(" ") + format + " (" + format + "–" + format + ") |";
    char text[96];
    std::snprintf(text, sizeof text, three.c_str(), value.median, value.min, value.max);
    return text;
}

// Run by run, the program's figure over the other's, or less it: the runs
// take turns, so run i of each was measured at the same time.
Spread paired(const std::vector<Figures> &program, const std::vector<Figures> &other, Figure figure,
              bool difference)
{
    std::vector<double> values;
    for (size_t i = 0; i < program.size() && i < other.size(); ++i) {
        const double a = program[i][figure], b = other[i][figure];
        values.push_back(difference ? a - b : b == 0 ? std::nan("") : a / b);
    }
    return spread(values);
}

} // namespace

Report::Report(const std::vector<Split> &chosen, bool cold)
    : splits(chosen)
    , loadAtStart(firstWord("/proc/loadavg"))
    , coldStarts(cold)
{ }

void Report::addTable(const Samples &samples, const std::string &note)
{
    const std::vector<Peer> peers = measuredWhole(samples.peers);
    const Figures base = medians(samples.byPeer.at(peers.front().name));
    bases.push_back(peers.front().name);
    failedRuns += samples.failedRuns;
    tables << (tables.tellp() > 0 ? "\n" : "") << "### " << samples.title << "\n\n| figure |";
    for (const Peer &peer : peers)
        tables << ' ' << peer.name << " |";
    tables << "\n|---|";
    for (size_t i = 0; i < peers.size(); ++i)
        tables << "---|";
    tables << '\n';
    for (size_t f = 0; f < FigureCount; ++f) {
        tables << "| " << figureNames[f] << " |";
        for (const Peer &peer : peers)
            tables << cell(spread(valuesOf(samples.byPeer.at(peer.name), Figure(f))), base[f],
                           f == Idle);
        tables << '\n';
    }
    writeSplits(samples);
    writeVariants(samples);
    if (!note.empty())
        tables << '\n' << note << '\n';
}

// For each program with its floor in the table: the floor's ratio to the
// table's first program is the toolkit's part, the program's ratio to its
// floor the program's own; both run by run.
void Report::writeSplits(const Samples &samples)
{
    const std::string &first = samples.peers.front().name;
    std::vector<Split> present;
    for (const Split &split : splits) {
        if (samples.byPeer.count(split.first) && samples.byPeer.count(split.second))
            present.push_back(split);
    }
    if (present.empty())
        return;
    tables << "\nThe program's part and its toolkit's: ";
    for (size_t i = 0; i < present.size(); ++i)
        tables << (i ? ", " : "") << present[i].first << " over " << present[i].second;
    tables << ", and the floor over " << first
           << "; the median of the runs' ratios, each run's programs measured in turn, with "
              "their least and greatest.\n\n| figure |";
    for (const Split &split : present)
        tables << ' ' << split.first << " / " << split.second << " | " << split.second << " / "
               << first << " |";
    tables << "\n|---|";
    for (size_t i = 0; i < present.size(); ++i)
        tables << "---|---|";
    tables << '\n';
    const std::vector<Figures> &base = samples.byPeer.at(first);
    const Figure shown[] = {StartUp, Exit, Memory, PointerCost, Resize};
    for (const Figure f : shown) {
        tables << "| " << figureNames[f] << " |";
        for (const Split &split : present) {
            const std::vector<Figures> &program = samples.byPeer.at(split.first);
            const std::vector<Figures> &floor = samples.byPeer.at(split.second);
            tables << pairedCell(paired(program, floor, f, false), "%.2fx")
                   << pairedCell(paired(floor, base, f, false), "%.2fx");
        }
        tables << '\n';
    }
}

// The variants measured for their start alone, each beside the program it
// is a variant of, the longest name in the table that begins its name
// followed by '-', and beside that program's floor (a floor's variant has
// the floor itself): the start-up, what it saves on the program's, run by
// run, and its ratio to the floor.
void Report::writeVariants(const Samples &samples)
{
    struct Variant
    {
        std::string name, program, floor;
    };
    std::vector<Variant> variants;
    for (const Peer &peer : samples.peers) {
        if (!peer.startOnly)
            continue;
        std::string program;
        for (const Peer &other : samples.peers) {
            if (!other.startOnly && peer.name.rfind(other.name + '-', 0) == 0
                && other.name.size() > program.size())
                program = other.name;
        }
        std::string floor = program;
        // The first floor named for the program.
        for (const Split &split : splits) {
            if (split.first == program && samples.byPeer.count(split.second)) {
                floor = split.second;
                break;
            }
        }
        if (!program.empty())
            variants.push_back({peer.name, program, floor});
    }
    if (variants.empty())
        return;
    tables << "\nStart-up of the variants, each with one thing taken out: the median with its "
              "least and greatest; then, run by run, the time it saves against the program it "
              "is a variant of, and its ratio to that program's floor.\n\n"
              "| program | start-up (ms) | saved (ms) | over the floor |\n"
              "|---|---|---|---|\n";
    std::string shownProgram;
    for (const Variant &variant : variants) {
        const std::vector<Figures> &program = samples.byPeer.at(variant.program);
        const std::vector<Figures> &floor = samples.byPeer.at(variant.floor);
        if (variant.program != shownProgram) {
            tables << "| " << variant.program << " |"
                   << cell(spread(valuesOf(program, StartUp)), NAN, false) << " — |"
                   << (variant.floor == variant.program
                           ? std::string(" — |")
                           : pairedCell(paired(program, floor, StartUp, false), "%.2fx"))
                   << '\n';
            shownProgram = variant.program;
        }
        const std::vector<Figures> &runs = samples.byPeer.at(variant.name);
        tables << "| " << variant.name << " |" << cell(spread(valuesOf(runs, StartUp)), NAN, false)
               << pairedCell(paired(program, runs, StartUp, true), "%.2f")
               << pairedCell(paired(runs, floor, StartUp, false), "%.2fx") << '\n';
    }
}

bool Report::write(const std::string &dir, int runs) const
{
    std::ofstream md(dir + "/results.md");
    md << tables.str() << "\nMedians of " << runs
       << " runs; in brackets, the least and the greatest of them, and the median's ratio to "
       << bases.front();
    for (size_t i = 1; i < bases.size(); ++i) {
        if (bases[i] != bases.front())
            md << " (on Wayland, to " << bases[i] << ')';
    }
    md << " in the same run. " << pointerMoves << " pointer moves, " << resizes << " resizes.";
    if (failedRuns)
        md << ' ' << failedRuns << " runs got no figures (a dash where no run got one).";
    md << "\n\n"
       << "- date: " << today() << '\n'
       << "- machine: " << processorName() << ", " << sysconf(_SC_NPROCESSORS_ONLN) << " cores, "
       << kernel() << '\n'
       << "- toolkit: Qt " << packageVersion("libqt6core6 libqt6core6t64") << ", Qt 5 "
       << packageVersion("libqt5core5a libqt5core5t64") << ", GLFW " << packageVersion("libglfw3")
       << ", SDL " << packageVersion("libsdl2-2.0-0") << ", freeglut "
       << packageVersion("libglut3.12") << '\n'
       << "- driver: Mesa " << packageVersion("libgl1-mesa-dri") << " (llvmpipe), Xvfb "
       << packageVersion("xvfb") << '\n'
       << "- load: the machine is shared; 1-minute load average " << loadAtStart
       << " at the start, " << firstWord("/proc/loadavg")
       << " at the end, so only ratios within this run compare\n"
       << "- session bus: dbus-daemon " << packageVersion("dbus-daemon") << ", at-spi2-core "
       << packageVersion("at-spi2-core") << '\n'
       << (coldStarts ? "- shader caches: off, so every start compiles its shaders as the first "
                        "after an install does\n"
                      : "- shader caches: on, each program started once unmeasured before the "
                        "runs, as a user's every start but the first finds them\n");
    if (bases.size() > 1 && bases.back() != bases.front())
        md << "- Wayland: sway " << packageVersion("sway") << " (headless, pixman), wayvnc "
           << packageVersion("wayvnc") << ", Qt Wayland "
           << packageVersion("libqt6waylandclient6 qt6-wayland") << " and "
           << packageVersion("qtwayland5")
           << (packageVersion("libglfw3").rfind("3.3", 0) == 0
                   ? ", GLFW's Wayland build of the same release (libglfw3-wayland)\n"
                   : ", GLFW on Wayland by the session type\n");
    // The tables from a newer Debian release (scripts/fresh-machine.sh --bench).
    std::ifstream newer(dir + "/trixie.md");
    if (newer)
        md << "\n## On Debian 13 (trixie), in a fresh root on this machine\n\n" << newer.rdbuf();
    // The kept log of changes tried, each with its own before and after.
    std::ifstream tried(dir + "/tried.md");
    if (tried)
        md << '\n' << tried.rdbuf();
    return bool(md);
}
