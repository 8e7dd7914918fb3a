#include "MutterWindowCast.h"

#include <QDBusMessage>
#include <QDBusObjectPath>

namespace {
const QString screenCast = QStringLiteral("org.gnome.Mutter.ScreenCast");
const QString castSession = QStringLiteral("org.gnome.Mutter.ScreenCast.Session");

QDBusMessage ask(const QDBusConnection &connection, const QString &path, const QString &interface,
                 const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(screenCast, path, interface, method);
    message.setArguments(arguments);
    return connection.call(message, QDBus::Block, 20000);
}

// The object path that reply gives, or its error as "!error".
QString pathOrError(const QDBusMessage &reply)
{
    if (reply.type() == QDBusMessage::ErrorMessage)
        return '!' + reply.errorMessage();
    if (reply.arguments().isEmpty())
        return QStringLiteral("!no reply");
    return reply.arguments().constFirst().value<QDBusObjectPath>().path();
}
}

MutterWindowCast::MutterWindowCast(const QDBusConnection &bus)
    : connection(bus)
{ }

MutterWindowCast::~MutterWindowCast()
{
    if (!sessionPath.isEmpty())
        ask(connection, sessionPath, castSession, "Stop");
}

QString MutterWindowCast::start()
{
    const QString session = pathOrError(ask(connection, "/org/gnome/Mutter/ScreenCast", screenCast,
                                            "CreateSession", {QVariantMap()}));
    if (session.startsWith('!'))
        return "no screen cast session (" + session.mid(1) + ')';
    sessionPath = session;
    // Cursor mode 2: the pointer as metadata, its place in the window.
    const QVariantMap asMetadata{{"cursor-mode", QVariant::fromValue(2u)}};
    const QString stream
        = pathOrError(ask(connection, sessionPath, castSession, "RecordWindow", {asMetadata}));
    if (stream.startsWith('!'))
        return "none (" + stream.mid(1) + ')';
    connection.connect(screenCast, stream, "org.gnome.Mutter.ScreenCast.Stream",
                       "PipeWireStreamAdded", this, SLOT(streamAdded(uint)));
    const QDBusMessage started = ask(connection, sessionPath, castSession, "Start");
    if (started.type() == QDBusMessage::ErrorMessage)
        return "not started (" + started.errorMessage() + ')';
    return QString();
}
