#ifndef SESSIONBUS_H
#define SESSIONBUS_H

#include "Program.h"

#include <QDBusConnection>

#include <string>

// A private D-Bus session bus, its socket in a folder of the desktop's own,
// and this process's connection to it. Both end with the object.
class SessionBus
{
public:
    explicit SessionBus(const std::string &dir);
    ~SessionBus();
    Q_DISABLE_COPY(SessionBus)

    bool isRunning() const { return !busAddress.empty() && connection().isConnected(); }
    // What DBUS_SESSION_BUS_ADDRESS says to the desktop's processes.
    const std::string &address() const { return busAddress; }
    QDBusConnection connection() const { return QDBusConnection(connectionName); }
    // Whether a process has taken the well-known name.
    bool hasOwner(const QString &name) const;

private:
    Program daemon;
    std::string busAddress;
    QString connectionName;
};

#endif
