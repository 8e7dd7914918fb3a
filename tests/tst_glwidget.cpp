#include "GLWidget.h"

#include <QOpenGLContext>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Takes over descriptor 1 itself, where the view writes its lines, and gives
// back what was written.
class StdoutCapture
{
public:
    StdoutCapture()
        : file(tmpfile())
    {
        // Text already in stdio's buffer must go to the real output first, or it would turn up in
        // the capture.
        fflush(stdout);
        saved = dup(STDOUT_FILENO);
        dup2(fileno(file), STDOUT_FILENO);
    }
    ~StdoutCapture() { take(); }

    // Ends the capture and gives descriptor 1 back. A second call returns nothing, so the
    // destructor can call it too, which restores the output when a failed check leaves a test
    // early.
    QByteArray take()
    {
        if (saved < 0)
            return QByteArray();
        // Before the descriptor is swapped back: lines still in the buffer would otherwise go to
        // the real output and be missing from the result.
        fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        saved = -1;
        QByteArray written;
        // The descriptor made by dup2 shares its file offset with this stream, so after the writes
        // it stands at the end and reading would find nothing.
        rewind(file);
        char buffer[4096];
        size_t n;
        // Reads in blocks until none is left: 10,000 bytes come as 4096, 4096 and 1808.
        while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
            written.append(buffer, int(n));
        fclose(file);
        return written;
    }

private:
    FILE *file;
    // The real output's descriptor while capturing, -1 once it has been given back.
    int saved = -1;
};

class tst_GLWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pixels_data();
    void pixels();
    void pointerLines_data();
    void pointerLines();
    void pressWritesNothing_data();
    void pressWritesNothing();
    void keys_data();
    void keys();
    void metaObject();
    void contextKind();
    void openGLFallsShort();

private:
    GLWidget *view = nullptr;
};

void tst_GLWidget::initTestCase()
{
    // Escape closes the last window; the test goes on with the next one.
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_GLWidget::init()
{
    // That case shows views of its own, on an OpenGL that may give none a
    // frame.
    if (qstrcmp(QTest::currentTestFunction(), "openGLFallsShort") == 0)
        return;
    view = new GLWidget;
    view->resize(800, 600);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
}

void tst_GLWidget::cleanup()
{
    // The tests count on a closed view being only hidden: keys() asks it for its visibility after
    // Escape, and it is deleted here.
    delete view;
    view = nullptr;
}

// Points in drawing coordinates (y counted from the bottom), a few pixels
// inside or outside the triangle's edges and the view's edges.
void tst_GLWidget::pixels_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("red");

    // The same points at three sizes show that the triangle keeps its place and size in pixels,
    // counted from the bottom-left. Were it stretched with the view, 305, 305 at 1000x800 would
    // match about 244, 229 at 800x600, which is inside, and come out red.
    const struct
    {
        const char *name;
        QSize size;
        QPoint point;
        bool red;
    } cases[] = {
        {"start, middle", {800, 600}, {100, 100}, true},
        {"start, first vertex", {800, 600}, {6, 4}, true},
        {"start, second vertex", {800, 600}, {100, 480}, true},
        {"start, third vertex", {800, 600}, {480, 100}, true},
        {"start, inside far edge", {800, 600}, {295, 295}, true},
        {"start, outside far edge", {800, 600}, {305, 305}, false},
        {"start, left of second vertex", {800, 600}, {90, 480}, false},
        {"start, below third vertex", {800, 600}, {480, 90}, false},
        {"start, top-left corner", {800, 600}, {4, 595}, false},
        {"start, top-right corner", {800, 600}, {795, 595}, false},
        {"start, bottom-right corner", {800, 600}, {795, 4}, false},
        {"small, middle", {300, 200}, {100, 100}, true},
        {"small, first vertex", {300, 200}, {6, 4}, true},
        {"small, cut at the top", {300, 200}, {150, 196}, true},
        {"small, cut at the right", {300, 200}, {296, 100}, true},
        {"small, left edge", {300, 200}, {4, 100}, false},
        {"small, bottom edge", {300, 200}, {296, 4}, false},
        {"large, middle", {1000, 800}, {100, 100}, true},
        {"large, second vertex", {1000, 800}, {100, 480}, true},
        {"large, third vertex", {1000, 800}, {480, 100}, true},
        {"large, outside far edge", {1000, 800}, {305, 305}, false},
        {"large, above the start size", {1000, 800}, {600, 700}, false},
        {"large, top-left corner", {1000, 800}, {4, 795}, false},
        {"large, top-right corner", {1000, 800}, {995, 795}, false},
        {"large, bottom-right corner", {1000, 800}, {995, 4}, false},
    };
    for (const auto &c : cases)
        QTest::newRow(c.name) << c.size << c.point << c.red;
}

void tst_GLWidget::pixels()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, point);
    QFETCH(bool, red);

    view->resize(size);
    // A window's resize may take effect later, so this runs the event loop until the size is
    // there.
    QTRY_COMPARE(view->size(), size);
    const QImage image = view->grabFramebuffer();
    // Holds at a device pixel ratio of 1, which the next line needs as well, since it uses the
    // point as a pixel index.
    QCOMPARE(image.size(), size);
    // Image rows count from the top: y 480 in a height of 600 is row 119. The mask drops alpha, so
    // only the colour is compared.
    const QRgb rgb = image.pixel(point.x(), size.height() - 1 - point.y()) & 0xffffff;
    QCOMPARE(QString::number(rgb, 16), QString::number(red ? 0xff0000 : 0, 16));
}

// One pointer move: the place within the view and the buttons held during it.
struct Move
{
    QPoint pos;
    Qt::MouseButtons buttons;
};
Q_DECLARE_METATYPE(QList<Move>)

static QMouseEvent mouseEvent(QEvent::Type type, QPoint pos, Qt::MouseButton button,
                              Qt::MouseButtons buttons)
{
    return QMouseEvent(type, pos, pos, button, buttons, Qt::NoModifier);
}

void tst_GLWidget::pointerLines_data()
{
    QTest::addColumn<QList<Move>>("moves");
    QTest::addColumn<QByteArray>("lines");

    // A widget without mouse tracking gets moves only while a button is held, so this row also
    // shows that the view tracks.
    QTest::newRow("no button") << QList<Move>{{{12, 34}, Qt::NoButton}} << QByteArray("12, 34\n");
    QTest::newRow("left held") << QList<Move>{{{40, 50}, Qt::LeftButton}} << QByteArray("40, 50\n");
    QTest::newRow("right held") << QList<Move>{{{799, 0}, Qt::RightButton}}
                                << QByteArray("799, 0\n");
    // With a button held the pointer can leave the view, and its place is then written as it is,
    // negative or beyond the size, not cut to the edge.
    QTest::newRow("left of and above")
        << QList<Move>{{{-5, -7}, Qt::LeftButton}} << QByteArray("-5, -7\n");
    QTest::newRow("beyond the size")
        << QList<Move>{{{812, 613}, Qt::LeftButton}} << QByteArray("812, 613\n");
    // The repeated place has to give a second line: the view may not drop a move that changes
    // nothing.
    QTest::newRow("one line each") << QList<Move>{{{1, 2}, Qt::NoButton},
                                                  {{1, 2}, Qt::NoButton},
                                                  {{300, 400}, Qt::MiddleButton}}
                                   << QByteArray("1, 2\n1, 2\n300, 400\n");
}

void tst_GLWidget::pointerLines()
{
    QFETCH(QList<Move>, moves);
    QFETCH(QByteArray, lines);

    StdoutCapture capture;
    bool allAccepted = true;
    for (const Move &move : moves) {
        QMouseEvent event = mouseEvent(QEvent::MouseMove, move.pos, Qt::NoButton, move.buttons);
        // Delivered at once, past the event queue, so no moves merge and the number of lines is
        // exact.
        QApplication::sendEvent(view, &event);
        allAccepted = allAccepted && event.isAccepted();
    }
    // The capture ends before any check, here and in the tests below, because Qt Test reports
    // failures on standard output by default and they would land in the captured file.
    QCOMPARE(capture.take(), lines);
    QVERIFY(allAccepted);
}

void tst_GLWidget::pressWritesNothing_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void tst_GLWidget::pressWritesNothing()
{
    QFETCH(int, button);

    StdoutCapture capture;
    // A press names its button twice: as the one that changed and among those now held.
    const auto pressed = Qt::MouseButton(button);
    QMouseEvent event = mouseEvent(QEvent::MouseButtonPress, {200, 200}, pressed, pressed);
    QApplication::sendEvent(view, &event);
    QCOMPARE(capture.take(), QByteArray());
    QVERIFY(event.isAccepted());
    QVERIFY(view->isVisible());
}

void tst_GLWidget::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("closes");

    QTest::newRow("Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Shift+Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << true;
    QTest::newRow("Ctrl+Escape") << int(Qt::Key_Escape)
                                 << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    QTest::newRow("A") << int(Qt::Key_A) << Qt::KeyboardModifiers() << false;
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false;
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << false;
    QTest::newRow("Shift") << int(Qt::Key_Shift) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                           << false;
    // Closing on Alt+F4 is the window manager's work, so the key itself must leave the view open.
    QTest::newRow("Alt+F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers(Qt::AltModifier) << false;
}

void tst_GLWidget::keys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, closes);

    StdoutCapture capture;
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(view, &event);
    QCOMPARE(capture.take(), QByteArray());
    // No wait is needed, as the view handles the key within sendEvent.
    QCOMPARE(view->isVisible(), !closes);
    // Escape is taken; any other key goes on to whoever handles it next.
    QCOMPARE(event.isAccepted(), closes);
}

// The class as the toolkit knows it: its own name, on the toolkit's OpenGL
// widget of current releases.
void tst_GLWidget::metaObject()
{
    const QMetaObject &meta = GLWidget::staticMetaObject;
    QCOMPARE(meta.className(), "GLWidget");
    // A failed check returns from the test, so the null pointer is not followed below.
    QVERIFY(meta.superClass());
    QCOMPARE(meta.superClass()->className(), "QOpenGLWidget");
}

// The view's context is OpenGL ES where GLTRIANGLE_OPENGLES asks for it, or
// where the toolkit was built for ES alone.
static bool wantsOpenGLES()
{
    // Being set is enough, even to an empty value. main asks the same way, so what is expected
    // here matches the format requested there.
    return qEnvironmentVariableIsSet("GLTRIANGLE_OPENGLES")
        || QOpenGLContext::openGLModuleType() == QOpenGLContext::LibGLES;
}

// The pixels above are checked on the kind of context the entry is for.
void tst_GLWidget::contextKind()
{
    QVERIFY(view->context());
    QCOMPARE(view->context()->isOpenGLES(), wantsOpenGLES());
}

// Mesa reads the OpenGL version it is told (MESA_GL_VERSION_OVERRIDE) as the
// display is first opened; the entries tst_glwidget.oldopengl and
// tst_glwidget.oldopengl-egl tell it 1.5 for this case alone. Told a version
// below 2.0, a view says so as show() makes it, before any frame, once, with
// the sentence the user reads: through GLX its context is made and falls
// short; through EGL, Mesa makes none at all, and the toolkit's first frame
// would crash, so the view is hidden again at once, as the program ends. On a
// sufficient OpenGL it draws without a word.
void tst_GLWidget::openGLFallsShort()
{
    const QByteArray told = qgetenv("MESA_GL_VERSION_OVERRIDE");
    GLWidget fresh;
    QSignalSpy fallsShort(&fresh, &GLWidget::openGLFallsShort);
    fresh.resize(300, 200);
    if (told.isEmpty() || told.toDouble() >= 2.0) {
        QSignalSpy swapped(&fresh, &QOpenGLWidget::frameSwapped);
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        QTRY_VERIFY(swapped.count() > 0);
        QCOMPARE(fallsShort.count(), 0);
        return;
    }
    const QString needed = "; needs OpenGL 2.0 or later with framebuffer objects";
    const QString expected = qgetenv("QT_XCB_GL_INTEGRATION") == "xcb_egl"
        ? "no OpenGL context could be made" + needed
        : "OpenGL " + QString::fromLatin1(told) + " is too old" + needed;
    fresh.show();
    fresh.hide();
    QCOMPARE(fallsShort.count(), 1);
    QCOMPARE(fallsShort.first().first().toString(), expected);
    // Shown again, as after a minimize, it does not tell twice.
    fresh.show();
    fresh.hide();
    QCOMPARE(fallsShort.count(), 1);
}

int main(int argc, char *argv[])
{
    // As a toolkit built for ES does, before the application object.
    if (qEnvironmentVariableIsSet("GLTRIANGLE_OPENGLES")) {
        // Starts from the current default so that only the renderable type changes.
        QSurfaceFormat format = QSurfaceFormat::defaultFormat();
        format.setRenderableType(QSurfaceFormat::OpenGLES);
        QSurfaceFormat::setDefaultFormat(format);
    }
    // Written out instead of using QTEST_MAIN, which leaves no room for the format before the
    // application or the leak check after the tests.
    QApplication app(argc, argv);
    tst_GLWidget test;
    const int result = QTest::qExec(&test, argc, argv);
#if defined(__SANITIZE_ADDRESS__)
    // Look for leaks now, while the toolkit's plugins and the OpenGL driver
    // are still loaded: once they are unloaded, their frames lose the names
    // that the suppressions go by.
    __lsan_do_leak_check();
#endif
    // With leaks found, the check by default ends the process with a failing status of its own, so
    // the tests' result is returned only when there are none.
    return result;
}

#include "tst_glwidget.moc"
