#ifndef STARTSIZEKEEPER_H
#define STARTSIZEKEEPER_H

#include <QObject>
#include <QSize>

class QWindow;

// Qt 6.4's wayland platform makes the first frames without room for the
// title bar it draws itself, then takes the title bar off the size the
// compositor confirms: mutter's answer to 800x600 leaves an inside of
// 794x567. The keeper asks for the window's size again as that size comes,
// before the view or any frame has it, and the size holds. It watches until
// the first resize to another size than asked; any size but the shrunk one
// is the user's. Elsewhere the window keeps the size asked for, and the
// keeper does nothing.
class StartSizeKeeper : public QObject
{
public:
    explicit StartSizeKeeper(QWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const QSize asked;
};

#endif
