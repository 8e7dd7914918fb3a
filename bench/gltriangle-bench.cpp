// Measures gltriangle against its peers and its toolkit's floor on a virtual
// X display, run by run and program by program in turn, and writes the
// medians and their ratios to the first program, the floor of all, to
// results.md, with ratios.png of the first table. Every program runs with a
// private session bus, as on a desktop, and again without one unless
// --bus-only is given. The programs named after --wayland are measured the
// same way on a headless sway, with a session bus, in a table of their own
// whose ratios are to the first of them. --starts-only measures start-up,
// memory and exit alone, for a quick comparison of starts. --cold turns the
// toolkit's and the driver's shader caches off, so that every start is like
// the first after an install or a driver update.
//
// gltriangle-bench [--runs N] [--bus-only] [--starts-only] [--cold] [--split PROGRAM/FLOOR]...
//                  --out DIR PEER... [--wayland PEER...]
// PEER is NAME=PROGRAM, or --blank NAME=PROGRAM for one that draws nothing of
// its own, or --filled NAME=PROGRAM for one that is red all over, or
// --start-only NAME=PROGRAM for a variant of another program,
// whose name begins its name, measured for its start alone; a PROGRAM may
// start with VARIABLE=VALUE words for its environment.
// After --wayland, a NAME alone is the program of that name on X11.
// --split names a program and its toolkit's floor, both among the peers: each
// table then shows how the program's figures divide between the two.

#include "Chart.h"
#include "Desktops.h"
#include "Measure.h"
#include "Peer.h"
#include "Report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

int main(int argc, char *argv[])
{
    int runs = 9;
    bool busOnly = false, startsOnly = false, cold = false;
    std::string out = ".";
    std::vector<Peer> peers, waylandPeers;
    std::vector<Report::Split> splits;
    bool wayland = false, blank = false, filled = false, startOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--bus-only")) {
            busOnly = true;
        } else if (!std::strcmp(argv[i], "--starts-only")) {
            startsOnly = true;
        } else if (!std::strcmp(argv[i], "--cold")) {
            cold = true;
        } else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            out = argv[++i];
        } else if (!std::strcmp(argv[i], "--split") && i + 1 < argc) {
            const std::string pair = argv[++i];
            const size_t slash = pair.find('/');
            splits.emplace_back(pair.substr(0, slash), pair.substr(slash + 1));
        } else if (!std::strcmp(argv[i], "--wayland")) {
            wayland = true;
        } else if (!std::strcmp(argv[i], "--blank")) {
            blank = true;
        } else if (!std::strcmp(argv[i], "--filled")) {
            filled = true;
        } else if (!std::strcmp(argv[i], "--start-only")) {
            startOnly = true;
        } else if (std::strchr(argv[i], '=')) {
            Peer peer = parsePeer(argv[i]);
            peer.showsRed = !blank;
            peer.fillsRed = filled;
            peer.startOnly = startOnly;
            (wayland ? waylandPeers : peers).push_back(peer);
            blank = filled = startOnly = false;
        } else if (wayland) {
            const auto same = std::find_if(peers.begin(), peers.end(),
                                           [&](const Peer &peer) { return peer.name == argv[i]; });
            if (same != peers.end())
                waylandPeers.push_back(*same);
        }
    }
    if (peers.size() < 2 || runs < 1 || (wayland && waylandPeers.size() < 2)) {
        std::fprintf(stderr,
                     "usage: gltriangle-bench [--runs N] [--bus-only] [--starts-only] [--cold] "
                     "[--split PROGRAM/FLOOR]... "
                     "--out DIR BASE=PROGRAM [--blank|--filled|--start-only] NAME=PROGRAM... "
                     "[--wayland BASE=PROGRAM [--blank|--filled|--start-only] "
                     "NAME=PROGRAM|NAME...]\n");
        return 2;
    }

    if (cold) {
        for (std::vector<Peer> *list : {&peers, &waylandPeers}) {
            for (Peer &peer : *list) {
                peer.environment.emplace_back("MESA_SHADER_CACHE_DISABLE", "true");
                peer.environment.emplace_back("QT_DISABLE_SHADER_DISK_CACHE", "1");
            }
        }
    }

    Report report(splits, cold);
    std::vector<Setup> setups = {{"With a session bus, as on a desktop", true}};
    if (!busOnly)
        setups.push_back({"Without a session bus", false});
    const std::string output = out + "/bench-output.txt";
    std::vector<Samples> onX;
    {
        // No window manager: the window is the program's own, at the
        // top-left; the screen blue where no window is, so that a frame
        // of black shows.
        const std::unique_ptr<Desktop> desktop = makeXDesktop("x11-no-wm", 0x0000ff);
        if (!desktop->isRunning()) {
            std::fprintf(stderr, "no virtual display\n");
            return 1;
        }
        onX = measure(*desktop, peers, setups, runs, startsOnly, output);
    }
    if (onX.empty())
        return 1;
    for (const Samples &samples : onX)
        report.addTable(samples);

    if (wayland) {
        const std::unique_ptr<Desktop> desktop = makeDesktop("wayland");
        if (!desktop->isRunning()) {
            std::fprintf(stderr, "no headless sway\n");
            return 1;
        }
        const std::vector<Samples> onWayland = measure(
            *desktop, waylandPeers, {{"On Wayland (headless sway), with a session bus", true}},
            runs, startsOnly, output);
        if (onWayland.empty())
            return 1;
        report.addTable(onWayland.front(),
                        "Raw GLX has no Wayland form: on Wayland the ratios are to "
                            + waylandPeers.front().name + ", measured in the same run.");
    }

    if (!report.write(out, runs) || !plotRatios(onX.front(), out))
        return 1;
    std::cout << std::ifstream(out + "/results.md").rdbuf();
    return 0;
}
