#ifndef MUTTERWINDOWCAST_H
#define MUTTERWINDOWCAST_H

#include <QDBusConnection>
#include <QObject>
#include <QString>

// mutter's screen cast of the window that has the focus, the one window it
// records unasked for by id, with the pointer as metadata: its stream (a
// PipeWire node) tells the window's size and the pointer's place in it,
// which plain mutter tells no one else. The cast ends with the object, or
// with the window.
class MutterWindowCast : public QObject
{
    Q_OBJECT

public:
    explicit MutterWindowCast(const QDBusConnection &bus);
    ~MutterWindowCast() override;

    // Empty once mutter records the focused window, else why it does not.
    QString start();
    // The stream's PipeWire node, 0 until mutter has announced it.
    unsigned node() const { return streamNode; }

private slots:
    void streamAdded(uint node) { streamNode = node; }

private:
    QDBusConnection connection;
    QString sessionPath;
    unsigned streamNode = 0;
};

#endif
