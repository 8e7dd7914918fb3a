#ifndef MUTTERCALLS_H
#define MUTTERCALLS_H

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QString>
#include <QVariantList>

// A call to one of mutter's D-Bus services, waited for; its reply.
inline QDBusMessage askMutter(const QDBusConnection &connection, const QString &path,
                              const QString &interface, const QString &method,
                              const QVariantList &arguments = {})
{
    // Both services are mutter's own: the screen cast's, the remote desktop's.
    static const QString screenCast = QStringLiteral("org.gnome.Mutter.ScreenCast");
    const QString service = interface.startsWith(screenCast)
        ? screenCast
        : QStringLiteral("org.gnome.Mutter.RemoteDesktop");
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return connection.call(message, QDBus::Block, 20000);
}

// The object path that a reply gives; empty for an error.
inline QString objectPath(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QString();
    return reply.arguments().constFirst().value<QDBusObjectPath>().path();
}

#endif
