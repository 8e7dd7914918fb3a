#include "SessionBus.h"

#include <QDBusConnectionInterface>

#include <fcntl.h>
#include <unistd.h>

SessionBus::SessionBus(const std::string &dir)
{
    int announce[2];
    if (pipe2(announce, O_CLOEXEC) != 0)
        return;
    daemon.passDescriptor(announce[1]);
    daemon.setErrorFile(dir + "/dbus.log");
    const bool started = daemon.start({"/usr/bin/dbus-daemon", "--session", "--nofork",
                                       "--address=unix:path=" + dir + "/bus",
                                       "--print-address=" + std::to_string(announce[1])});
    close(announce[1]);
    if (started)
        busAddress = readLine(announce[0], 20000);
    close(announce[0]);
    if (busAddress.empty())
        return;
    connectionName = QString::fromStdString("gltriangle-" + dir);
    QDBusConnection::connectToBus(QString::fromStdString(busAddress), connectionName);
}

SessionBus::~SessionBus()
{
    if (!connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName);
    daemon.kill();
}

bool SessionBus::hasOwner(const QString &name) const
{
    const QDBusConnectionInterface *bus = connection().interface();
    return bus && bus->isServiceRegistered(name).value();
}
