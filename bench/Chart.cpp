/*
 * Divides each program's median figures by those of the first program in the list, writes the
 * ratios to a temporary table and has gnuplot draw it.
 */
#include "Chart.h"

#include "Program.h"
#include "Wait.h"

#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <fstream>

bool plotRatios(const Samples &samples, const std::string &dir)
{
    const std::vector<Peer> peers = measuredWhole(samples.peers);
    // The divisor for every column; peers must not be empty, as front() needs an element.
    const Figures base = medians(samples.byPeer.at(peers.front().name));
    const std::string data = dir + "/ratios.dat";
    std::ofstream table(data);
    table << "figure";
    for (const Peer &peer : peers)
        table << ' ' << peer.name;
    table << '\n';
    const Figure charted[] = {StartUp, Exit, Memory, PointerCost, Resize};
    const char *const labels[] = {"start-up", "exit", "memory", "pointer", "resize"};
    for (size_t i = 0; i < sizeof charted / sizeof charted[0]; ++i) {
        table << labels[i];
        // A median of 120 over a base of 80 gives 1.5; a figure with no value in any run has a NaN
        // median, and so a NaN ratio.
        for (const Peer &peer : peers)
            table << ' ' << medians(samples.byPeer.at(peer.name))[charted[i]] / base[charted[i]];
        table << '\n';
    }
    // Flushes the rows to the file before gnuplot opens it.
    table.close();

    // The paths go to gnuplot as arguments, never through a shell.
    Program gnuplot;
    std::string title = samples.title;
    title[0] = char(std::tolower(static_cast<unsigned char>(title[0])));
    gnuplot.start({"/usr/bin/gnuplot", "-c", RATIOS_GNUPLOT, data, dir + "/ratios.png",
                   "Ratio to " + peers.front().name + ", " + title + " (lower is better)"});
    // The status is read only after the exit; running past 60 seconds counts as failure.
    const bool plotted = waitUntil([&] { return gnuplot.hasExited(); }, 60000)
        && WIFEXITED(gnuplot.status()) && WEXITSTATUS(gnuplot.status()) == 0;
    std::remove(data.c_str());
    return plotted;
}
