#include "MutterRemoteDesktop.h"

#include "MutterCalls.h"

#include <linux/input-event-codes.h>

namespace {
const QString remoteDesktop = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString remoteSession = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
const QString screenCast = QStringLiteral("org.gnome.Mutter.ScreenCast");
const QString castSession = QStringLiteral("org.gnome.Mutter.ScreenCast.Session");
const QString castStream = QStringLiteral("org.gnome.Mutter.ScreenCast.Stream");
}

MutterRemoteDesktop::MutterRemoteDesktop(const QDBusConnection &bus)
    : connection(bus)
{ }

QDBusMessage MutterRemoteDesktop::ask(const QString &path, const QString &interface,
                                      const QString &method, const QVariantList &arguments) const
{
    return askMutter(connection, path, interface, method, arguments);
}

QDBusMessage MutterRemoteDesktop::call(const QString &path, const QString &interface,
                                       const QString &method, const QVariantList &arguments)
{
    const QDBusMessage reply = ask(path, interface, method, arguments);
    if (reply.type() == QDBusMessage::ErrorMessage)
        qWarning("mutter's %s: %s", qPrintable(method), qPrintable(reply.errorMessage()));
    return reply;
}

bool MutterRemoteDesktop::start(const QString &connector)
{
    sessionPath
        = objectPath(call("/org/gnome/Mutter/RemoteDesktop", remoteDesktop, "CreateSession"));
    if (sessionPath.isEmpty())
        return false;
    const QDBusMessage id = call(sessionPath, "org.freedesktop.DBus.Properties", "Get",
                                 {remoteSession, QStringLiteral("SessionId")});
    if (id.arguments().isEmpty())
        return false;
    const QVariantMap tied{
        {"remote-desktop-session-id", id.arguments().constFirst().value<QDBusVariant>().variant()}};
    const QString cast
        = objectPath(call("/org/gnome/Mutter/ScreenCast", screenCast, "CreateSession", {tied}));
    if (cast.isEmpty())
        return false;
    // Cursor mode 0: the pointer is not in the pictures.
    const QVariantMap hidden{{"cursor-mode", QVariant::fromValue(0u)}};
    streamPath = objectPath(call(cast, castSession, "RecordMonitor", {connector, hidden}));
    if (streamPath.isEmpty())
        return false;
    connection.connect(screenCast, streamPath, castStream, "PipeWireStreamAdded", this,
                       SLOT(streamAdded(uint)));
    return call(sessionPath, remoteSession, "Start").type() == QDBusMessage::ReplyMessage;
}

void MutterRemoteDesktop::movePointer(int x, int y)
{
    lastX = x;
    lastY = y;
    call(sessionPath, remoteSession, "NotifyPointerMotionAbsolute",
         {streamPath, double(x), double(y)});
}

void MutterRemoteDesktop::sendButton(unsigned button, bool pressed)
{
    static const int codes[] = {BTN_LEFT, BTN_MIDDLE, BTN_RIGHT, 0, 0, 0, 0, BTN_SIDE, BTN_EXTRA};
    if (button < 1 || button > 9 || !codes[button - 1])
        return;
    call(sessionPath, remoteSession, "NotifyPointerButton", {codes[button - 1], pressed});
}

void MutterRemoteDesktop::sendKey(unsigned long keysym, bool pressed)
{
    call(sessionPath, remoteSession, "NotifyKeyboardKeysym", {uint(keysym), pressed});
}

// A touch's place is in the stream's pixels, as the pointer's is; its slot
// is the finger.
void MutterRemoteDesktop::touchDown(unsigned finger, int x, int y)
{
    call(sessionPath, remoteSession, "NotifyTouchDown", {streamPath, finger, double(x), double(y)});
}

void MutterRemoteDesktop::touchMove(unsigned finger, int x, int y)
{
    call(sessionPath, remoteSession, "NotifyTouchMotion",
         {streamPath, finger, double(x), double(y)});
}

void MutterRemoteDesktop::touchUp(unsigned finger)
{
    call(sessionPath, remoteSession, "NotifyTouchUp", {finger});
}
