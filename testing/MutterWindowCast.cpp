#include "MutterWindowCast.h"

#include "MutterCalls.h"

namespace {
const QString screenCast = QStringLiteral("org.gnome.Mutter.ScreenCast");
const QString castSession = QStringLiteral("org.gnome.Mutter.ScreenCast.Session");
}

MutterWindowCast::MutterWindowCast(const QDBusConnection &bus)
    : connection(bus)
{ }

MutterWindowCast::~MutterWindowCast()
{
    if (!sessionPath.isEmpty())
        askMutter(connection, sessionPath, castSession, "Stop");
}

QString MutterWindowCast::start()
{
    const QDBusMessage session = askMutter(connection, "/org/gnome/Mutter/ScreenCast", screenCast,
                                           "CreateSession", {QVariantMap()});
    sessionPath = objectPath(session);
    if (sessionPath.isEmpty())
        return "no screen cast session (" + session.errorMessage() + ')';
    // Cursor mode 2: the pointer as metadata, its place in the window.
    const QVariantMap asMetadata{{"cursor-mode", QVariant::fromValue(2u)}};
    const QDBusMessage stream
        = askMutter(connection, sessionPath, castSession, "RecordWindow", {asMetadata});
    const QString streamPath = objectPath(stream);
    if (streamPath.isEmpty())
        return "none (" + stream.errorMessage() + ')';
    connection.connect(screenCast, streamPath, "org.gnome.Mutter.ScreenCast.Stream",
                       "PipeWireStreamAdded", this, SLOT(streamAdded(uint)));
    const QDBusMessage started = askMutter(connection, sessionPath, castSession, "Start");
    if (started.type() == QDBusMessage::ErrorMessage)
        return "not started (" + started.errorMessage() + ')';
    return QString();
}
