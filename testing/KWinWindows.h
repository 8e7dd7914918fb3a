#ifndef KWINWINDOWS_H
#define KWINWINDOWS_H

#include "Rect.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointF>
#include <QString>

#include <map>
#include <string>

// KWin's windows as its scripting sees them: a script loaded over D-Bus
// tells this object of every window's surface and caption as they change,
// and one-off scripts act on a window as the user's own window commands do.
// KWin's places and sizes are in window pixels, fractional at a fractional
// scale; this object gives them in screen pixels.
class KWinWindows : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "invalid.gltriangle.Windows")

public:
    KWinWindows(const QDBusConnection &bus, const std::string &dir, double scale);

    // Loads the script that tells of the windows; false when KWin refuses.
    bool start();
    // pid's window's surface, which is its inside on Wayland (KWin draws the
    // title bars); empty while it shows none.
    Rect window(long pid);
    // The top-left corner of its frame, as x and y.
    Rect frame(long pid);
    // The top-left corner of its surface in KWin's own window pixels, which
    // may be fractional, where pointer positions are told from.
    QPointF origin(long pid);
    std::string caption(long pid);
    // Runs body with c bound to pid's window, such as "c.closeWindow();".
    void act(long pid, const QString &body);

public slots:
    Q_SCRIPTABLE void report(const QString &json);

private:
    bool run(const QString &script);

    struct Window
    {
        Rect inside;
        QPointF origin;
        // Its place only.
        Rect frame;
        std::string caption;
    };

    QDBusConnection connection;
    std::string dir;
    const double scale;
    int scripts = 0;
    std::map<long, Window> windows;
};

#endif
