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
    // The triangle, or nothing of its own (a toolkit's floor): then its
    // start-up and resizes are timed by its first frame at the size.
    bool drawsTriangle = true;
};

// The peer in NAME=[VARIABLE=VALUE ...] PROGRAM.
Peer parsePeer(const std::string &argument, bool drawsTriangle);

#endif
