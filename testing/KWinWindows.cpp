#include "KWinWindows.h"

#include <QDBusMessage>
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>

namespace {
const QString kwin = QStringLiteral("org.kde.KWin");

// Every window; KWin 6 calls them windows, KWin 5 clients.
const char windowList[] = R"(
function windows() {
    return workspace.windowList ? workspace.windowList() : workspace.clientList();
}
)";

// Tells this process of every window now and of each change, by pid.
const char reporter[] = R"(
function report(c) {
    const g = c.bufferGeometry, f = c.frameGeometry;
    callDBus("%1", "/windows", "invalid.gltriangle.Windows", "report",
             JSON.stringify({pid: c.pid, x: g.x, y: g.y, right: g.x + g.width, bottom: g.y + g.height,
                             frameX: f.x, frameY: f.y, caption: c.caption, shown: true}));
}
function watch(c) {
    report(c);
    c.bufferGeometryChanged.connect(function() { report(c); });
    // A move changes the frame's place; the surface follows it unannounced.
    c.frameGeometryChanged.connect(function() { report(c); });
    c.captionChanged.connect(function() { report(c); });
}
windows().forEach(watch);
(workspace.windowAdded || workspace.clientAdded).connect(watch);
(workspace.windowRemoved || workspace.clientRemoved).connect(function(c) {
    callDBus("%1", "/windows", "invalid.gltriangle.Windows", "report",
             JSON.stringify({pid: c.pid, shown: false}));
});
)";
}

KWinWindows::KWinWindows(const QDBusConnection &bus, const std::string &folder)
    : connection(bus)
    , dir(folder)
{ }

bool KWinWindows::start()
{
    return connection.registerObject("/windows", this, QDBusConnection::ExportScriptableSlots)
        && run(QString::fromLatin1(windowList)
               + QString::fromLatin1(reporter).arg(connection.baseService()));
}

// Each script from a file of its own, under a name of its own.
bool KWinWindows::run(const QString &script)
{
    const std::string path = dir + "/script" + std::to_string(++scripts) + ".js";
    std::ofstream(path) << script.toStdString();
    const QString name = QString("gltriangle%1").arg(scripts);
    QDBusMessage load = QDBusMessage::createMethodCall(kwin, "/Scripting", "org.kde.kwin.Scripting",
                                                       "loadScript");
    load.setArguments({QString::fromStdString(path), name});
    const QDBusMessage loaded = connection.call(load, QDBus::Block, 20000);
    if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().isEmpty()) {
        qWarning("KWin's loadScript: %s", qPrintable(loaded.errorMessage()));
        return false;
    }
    // start() runs the scripts loaded since the last.
    const QDBusMessage start
        = QDBusMessage::createMethodCall(kwin, "/Scripting", "org.kde.kwin.Scripting", "start");
    return loaded.arguments().constFirst().toInt() >= 0
        && connection.call(start, QDBus::Block, 20000).type() == QDBusMessage::ReplyMessage;
}

void KWinWindows::report(const QString &json)
{
    const QJsonObject info = QJsonDocument::fromJson(json.toUtf8()).object();
    const long pid = info.value("pid").toInt();
    if (!info.value("shown").toBool()) {
        windows.erase(pid);
        return;
    }
    const auto at = [&](const char *name) { return info.value(name).toDouble(); };
    windows[pid] = {QRectF(QPointF(at("x"), at("y")), QPointF(at("right"), at("bottom"))),
                    {at("frameX"), at("frameY")},
                    info.value("caption").toString().toStdString()};
}

QRectF KWinWindows::window(long pid)
{
    const auto found = windows.find(pid);
    return found == windows.end() ? QRectF() : found->second.inside;
}

QPointF KWinWindows::frame(long pid)
{
    const auto found = windows.find(pid);
    return found == windows.end() ? QPointF() : found->second.frame;
}

std::string KWinWindows::caption(long pid)
{
    const auto found = windows.find(pid);
    return found == windows.end() ? std::string() : found->second.caption;
}

void KWinWindows::act(long pid, const QString &body)
{
    run(QString::fromLatin1(windowList)
        + QString("windows().forEach(function(c) { if (c.pid == %1) { %2 } });")
              .arg(pid)
              .arg(body));
}
