#ifndef NATIVELAUNCHER_H
#define NATIVELAUNCHER_H

#include "Launcher.h"

// The program as it is, a native build.
class NativeLauncher : public Launcher
{
public:
    explicit NativeLauncher(const Facts &facts)
        : Launcher(facts)
    { }

    std::string name() const override { return "native"; }
    std::vector<std::string> prepare(Program &program, const Desktop &desktop,
                                     const std::vector<std::string> &argv) const override;
};

#endif
