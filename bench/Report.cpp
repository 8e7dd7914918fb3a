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
        char line[256];
        if (std::fgets(line, sizeof line, pipe))
            version = line;
        pclose(pipe);
    }
    while (!version.empty() && version.back() == '\n')
        version.pop_back();
    return version;
}

std::string cell(double value, double base, bool whole)
{
    char text[64];
    if (std::isnan(value))
        return " — |";
    if (std::isnan(base))
        std::snprintf(text, sizeof text, " %.2f |", value);
    else if (whole || base == 0)
        std::snprintf(text, sizeof text, " %.0f |", value);
    else
        std::snprintf(text, sizeof text, " %.2f (%.2fx) |", value, value / base);
    return text;
}

std::string ratio(double value, double base)
{
    char text[32];
    if (std::isnan(value) || std::isnan(base) || base == 0)
        return "—";
    std::snprintf(text, sizeof text, "%.2fx", value / base);
    return text;
}

} // namespace

Report::Report(const std::vector<Split> &chosen)
    : splits(chosen)
    , loadAtStart(firstWord("/proc/loadavg"))
{ }

void Report::addTable(const Samples &samples, const std::string &note)
{
    const std::vector<Peer> &peers = samples.peers;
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
    std::vector<Figures> columns;
    for (const Peer &peer : peers)
        columns.push_back(medians(samples.byPeer.at(peer.name)));
    for (size_t f = 0; f < FigureCount; ++f) {
        tables << "| " << figureNames[f] << " |";
        for (const Figures &column : columns)
            tables << cell(column[f], base[f], f == Idle);
        tables << '\n';
    }
    writeSplits(samples);
    if (!note.empty())
        tables << '\n' << note << '\n';
}

// For each program with its floor in the table: the floor's ratio to the
// table's first program is the toolkit's part, the program's ratio to its
// floor the program's own; their product is the program's ratio in the table.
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
    const Figures base = medians(samples.byPeer.at(first));
    tables << "\nThe program's part and its toolkit's: ";
    for (size_t i = 0; i < present.size(); ++i)
        tables << (i ? ", " : "") << present[i].first << " over " << present[i].second;
    tables << ", and the floor over " << first << ".\n\n| figure |";
    for (const Split &split : present)
        tables << ' ' << split.first << " / " << split.second << " | " << split.second << " / "
               << first << " |";
    tables << "\n|---|";
    for (size_t i = 0; i < present.size(); ++i)
        tables << "---|---|";
    tables << '\n';
    const Figure shown[] = {StartUp, Exit, Memory, PointerCost, Resize};
    for (const Figure f : shown) {
        tables << "| " << figureNames[f] << " |";
        for (const Split &split : present) {
            const Figures program = medians(samples.byPeer.at(split.first));
            const Figures floor = medians(samples.byPeer.at(split.second));
            tables << ' ' << ratio(program[f], floor[f]) << " | " << ratio(floor[f], base[f])
                   << " |";
        }
        tables << '\n';
    }
}

bool Report::write(const std::string &dir, int runs) const
{
    std::ofstream md(dir + "/results.md");
    md << tables.str() << "\nMedians of " << runs << " runs; in brackets, the ratio to "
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
       << packageVersion("at-spi2-core") << '\n';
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
