// The toolkit's floor: a widget of the toolkit's that draws nothing of its
// own, with the pointer lines and the Escape of the other peers.
#ifndef QTFLOOR_H
#define QTFLOOR_H

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdio>

template <class Widget> class Floor : public Widget
{
public:
    Floor() { this->setMouseTracking(true); }

protected:
    void mouseMoveEvent(QMouseEvent *event) override
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        const QPoint pos = event->position().toPoint();
#else
        const QPoint pos = event->pos();
#endif
        std::printf("%d, %d\n", pos.x(), pos.y());
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            this->close();
        else
            event->ignore();
    }
};

// The floor on Widget, 800x600, until it closes.
template <class Widget> int runFloor(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Floor<Widget> window;
    window.resize(800, 600);
    window.show();
    return app.exec();
}

#endif
