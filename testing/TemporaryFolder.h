#ifndef TEMPORARYFOLDER_H
#define TEMPORARYFOLDER_H

#include <QtGlobal>

#include <string>

// A new, empty folder of this process's own, for a desktop's sockets and
// logs or a Wine prefix, removed with everything in it when the object goes.
class TemporaryFolder
{
public:
    // prefix names the folder, such as "/tmp/gltriangle-sway": a unique
    // ending is added to it.
    explicit TemporaryFolder(const std::string &prefix);
    ~TemporaryFolder();
    Q_DISABLE_COPY(TemporaryFolder)

    // Empty when it could not be made.
    const std::string &path() const { return folder; }
    // Whether name is there yet, such as a socket that a server makes once
    // it is ready.
    bool has(const std::string &name) const;

private:
    std::string folder;
};

#endif
