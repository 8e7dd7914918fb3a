#ifndef KWINWINDOWS_H
#define KWINWINDOWS_H

#include "Rect.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <map>
#include <string>

// KWin's windows as its scripting sees them: a script loaded over D-Bus
// tells this object of every window's surface and caption as they change,
// heard while a wait runs the events (waitUntil), and one-off scripts act on a window as the user's
// own window commands do. Places and sizes are KWin's own, in window pixels, fractional at a
// fractional scale.
class KWinWindows : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "invalid.gltriangle.Windows")

public:
    KWinWindows(const QDBusConnection &bus, const std::string &dir);

    // Loads the script that tells of the windows; false when KWin refuses.
    bool start();
    // pid's window's surface, which is its inside on Wayland (KWin draws the
    // title bars); empty while it shows none.
    QRectF window(long pid);
    // The top-left corner of its frame.
    QPointF frame(long pid);
    std::string caption(long pid);
    // Runs body with c bound to pid's window, such as "c.closeWindow();".
    void act(long pid, const QString &body);

public slots:
    Q_SCRIPTABLE void report(const QString &json);

private:
    bool run(const QString &script);

    struct Window
    {
        QRectF inside;
        QPointF frame;
        std::string caption;
    };

    QDBusConnection connection;
    std::string dir;
    int scripts = 0;
    std::map<long, Window> windows;
};

#endif
