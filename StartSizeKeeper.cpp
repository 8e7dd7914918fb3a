#include "StartSizeKeeper.h"

#include <QEvent>
#include <QWindow>

StartSizeKeeper::StartSizeKeeper(QWindow *window)
    : QObject(window)
    , asked(window->size())
{
    window->installEventFilter(this);
}

bool StartSizeKeeper::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = static_cast<QWindow *>(watched);
    if (event->type() != QEvent::Resize || window->size() == asked)
        return false;
    window->removeEventFilter(this);
    deleteLater();
    const QMargins margins = window->frameMargins();
    const QSize shrunk
        = asked - QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    if (margins.isNull() || window->size() != shrunk)
        return false;
    // The view never hears of the shrunk size, so no frame is drawn at it.
    window->resize(asked);
    return true;
}
