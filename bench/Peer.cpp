/*
 * Parses a command-line peer into its name, environment and program path, and filters out the
 * peers measured for their start alone.
 */
#include "Peer.h"

#include <sstream>

Peer parsePeer(const std::string &argument)
{
    const size_t equals = argument.find('=');
    Peer peer;
    peer.name = argument.substr(0, equals);
    std::istringstream words(argument.substr(equals + 1));
    for (std::string word; words >> word;) {
        const size_t assign = word.find('=');
        // A variable's '=' comes before any '/': A=/x is one, /x/a=b is the path. Without a '/',
        // npos exceeds assign.
        if (assign != std::string::npos && word.find('/') > assign)
            peer.environment.emplace_back(word.substr(0, assign), word.substr(assign + 1));
        else
            peer.path = word;
    }
    return peer;
}

std::vector<Peer> measuredWhole(const std::vector<Peer> &peers)
{
    std::vector<Peer> whole;
    for (const Peer &peer : peers) {
        if (!peer.startOnly)
            whole.push_back(peer);
    }
    return whole;
}
