#ifndef WINEPREFIX_H
#define WINEPREFIX_H

#include "Program.h"
#include "TemporaryFolder.h"

#include <QtGlobal>

#include <memory>
#include <string>

// A Wine prefix of its own in the build folder, for running a Windows program
// on one X display. Its wineserver, started here, stays up while the object
// lives, so that each start costs a process and not a new Wine session; the
// server, with every process still running in the prefix, ends with the
// object.
class WinePrefix
{
public:
    // Wine's desktop takes the display it starts on for good.
    explicit WinePrefix(const std::string &display);
    ~WinePrefix();
    Q_DISABLE_COPY(WinePrefix)

    // The prefix's folder, or empty when it could not be set up.
    const std::string &path() const { return dir; }
    // Sets program up to start a Windows program through Wine in this prefix.
    void prepare(Program &program) const;
    // Runs one of Wine's own programs, such as wineboot, in this prefix on
    // display, and waits for it; true when it ends with status 0.
    bool run(const std::vector<std::string> &argv, const std::string &display) const;

private:
    // One try at a prefix: true when its server runs and wineboot is done.
    bool setUp(const std::string &display);

    std::unique_ptr<Program> server;
    // The prefix and Wine's temporary files.
    std::unique_ptr<TemporaryFolder> folder;
    std::string dir;
};

#endif
