#ifndef MEASURE_H
#define MEASURE_H

#include "Peer.h"

#include <array>
#include <map>
#include <string>
#include <vector>

class Desktop;

// The figures of one run, in the order of the tables.
enum Figure { StartUp, Exit, Memory, PointerCost, LinesPerMove, Resize, Idle, FigureCount };
extern const char *const figureNames[FigureCount];
using Figures = std::array<double, FigureCount>;

// What each run does to a program.
const int pointerMoves = 20000, resizes = 200, idleSeconds = 5;

// A way the programs run on a desktop: with a session bus or without one.
struct Setup
{
    std::string title;
    bool bus;
};

// The runs of one setup: each peer's figures, one set a run, NaN where the
// run got no figure.
struct Samples
{
    std::string title;
    std::vector<Peer> peers;
    std::map<std::string, std::vector<Figures>> byPeer;
    int failedRuns = 0;
};

// Runs every peer once a run in each setup on desktop, the order turned from
// run to run so that no program always follows the same one; one Samples a
// setup, none when the session bus could not be started. With startsOnly,
// only start-up, memory and exit are measured. The programs write their
// pointer lines to outputPath.
std::vector<Samples> measure(Desktop &desktop, const std::vector<Peer> &peers,
                             const std::vector<Setup> &setups, int runs, bool startsOnly,
                             const std::string &outputPath);

// The median of values with their least and greatest, the NaNs left out;
// all NaN where none is left.
struct Spread
{
    double median, min, max;
};
Spread spread(std::vector<double> values);

// One figure of each run, in the order of the runs.
std::vector<double> valuesOf(const std::vector<Figures> &runs, Figure figure);

// Each figure's median over the runs; NaN where no run has one.
Figures medians(const std::vector<Figures> &runs);

#endif
