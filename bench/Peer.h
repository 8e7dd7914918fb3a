#ifndef PEER_H
#define PEER_H

#include <string>
#include <utility>
#include <vector>

// A program the benchmark measures, with the environment it runs in.
struct Peer
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string path;
    // Its frames show the triangle's red, where its start-up ends and its
    // resizes are seen; false for a toolkit's floor that draws nothing of
    // its own, whose first frame at the size counts instead.
    bool showsRed = true;
    // Its frames are red all over, as a floor's that clears to it: then a
    // frame at the last size of the resizes shows by its red where only a
    // frame of that size reaches, since the triangle's point is red in any
    // frame high enough to hold it.
    bool fillsRed = false;
    // Measured for its start and exit alone: a variant of a program in the
    // table, with one thing taken out.
    bool startOnly = false;
};

// The peer in NAME=[VARIABLE=VALUE ...] PROGRAM.
Peer parsePeer(const std::string &argument);

// The peers measured whole, in their order: the tables' columns.
std::vector<Peer> measuredWhole(const std::vector<Peer> &peers);

#endif
