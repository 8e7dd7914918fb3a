#ifndef GONEDISPLAY_H
#define GONEDISPLAY_H

#include <QtGlobal>

#include <string>

// An X display whose server has gone: its socket file is left, and nothing
// answers on it. While the object lives no server takes the number, as an X
// server given -displayfd reads no lock files and would take the first
// number free, a killed server's among them: this holds the number's
// abstract socket, which every server binds, and never listens on it.
class GoneDisplay
{
public:
    GoneDisplay();
    ~GoneDisplay();
    Q_DISABLE_COPY(GoneDisplay)

    // ":N", or empty when no number was free.
    const std::string &name() const { return display; }

private:
    bool hold(int number);

    int heldName = -1;
    std::string socketFile;
    std::string display;
};

#endif
