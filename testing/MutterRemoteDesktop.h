#ifndef MUTTERREMOTEDESKTOP_H
#define MUTTERREMOTEDESKTOP_H

#include "Input.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

// mutter's remote desktop, as a screen sharing program drives it: a session
// tied to a screen cast of one monitor, whose pointer and keyboard take the
// input and whose stream (a PipeWire node) carries the screen's pixels,
// without the pointer. The session lasts while the connection does.
class MutterRemoteDesktop : public QObject, public Input
{
    Q_OBJECT

public:
    explicit MutterRemoteDesktop(const QDBusConnection &bus);

    // Starts the session on the monitor connector; false when mutter refuses.
    bool start(const QString &connector);
    // The stream's PipeWire node, 0 until mutter has announced it.
    unsigned node() const { return streamNode; }

    // In the monitor's pixels.
    void movePointer(int x, int y) override;
    // Also 8 and 9, back and forward.
    void pressButton(unsigned button) override { sendButton(button, true); }
    void releaseButton(unsigned button) override { sendButton(button, false); }
    void pressKey(unsigned long keysym) override { sendKey(keysym, true); }
    void releaseKey(unsigned long keysym) override { sendKey(keysym, false); }
    // On the monitor's touch screen, in its pixels.
    void touchDown(unsigned finger, int x, int y) override;
    void touchMove(unsigned finger, int x, int y) override;
    void touchUp(unsigned finger) override;
    // Where the last move put the pointer.
    int pointerX() const { return lastX; }
    int pointerY() const { return lastY; }

private slots:
    void streamAdded(uint node) { streamNode = node; }

private:
    // Its reply; call also warns of an error.
    QDBusMessage ask(const QString &path, const QString &interface, const QString &method,
                     const QVariantList &arguments = {}) const;
    QDBusMessage call(const QString &path, const QString &interface, const QString &method,
                      const QVariantList &arguments = {});
    void sendButton(unsigned button, bool pressed);
    void sendKey(unsigned long keysym, bool pressed);

    QDBusConnection connection;
    QString sessionPath;
    QString streamPath;
    unsigned streamNode = 0;
    int lastX = 0, lastY = 0;
};

#endif
