#include "SessionBus.h"

#include <QDBusConnectionInterface>

SessionBus::SessionBus(const std::string &dir)
{
    daemon.setErrorFile(dir + "/dbus.log");
    busAddress = daemon.startAnnouncing({"/usr/bin/dbus-daemon", "--session", "--nofork",
                                         "--address=unix:path=" + dir + "/bus",
                                         "--print-address={fd}"},
                                        20000);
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
