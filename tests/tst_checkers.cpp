#include "Picture.h"
#include "PointerLines.h"
#include "WindowFinder.h"

#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(Shown)

// The checkers behind the end-to-end verdicts, each shown rejecting what it
// must: a pointer line of the wrong form, a picture with a wrong strip or a
// moved triangle, a window that is not the one being looked for.
class tst_Checkers : public QObject
{
    Q_OBJECT

private slots:
    void pointerLine_data();
    void pointerLine();
    void splitLines_data();
    void splitLines();
    void picture_data();
    void picture();
    void windowFinder();
};

void tst_Checkers::pointerLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a place") << QByteArray("12, 34") << true;
    QTest::newRow("left of and above the window") << QByteArray("-3, -40") << true;
    QTest::newRow("the corner") << QByteArray("0, 0") << true;
    QTest::newRow("two lines run together") << QByteArray("12, 3456, 78") << false;
    QTest::newRow("a letter in the number") << QByteArray("1a, 34") << false;
    QTest::newRow("a fraction") << QByteArray("12.5, 34") << false;
    QTest::newRow("a plus sign") << QByteArray("+12, 34") << false;
    QTest::newRow("two minus signs") << QByteArray("--12, 34") << false;
    QTest::newRow("no space") << QByteArray("12,34") << false;
    QTest::newRow("two spaces") << QByteArray("12,  34") << false;
    QTest::newRow("a space after") << QByteArray("12, 34 ") << false;
    QTest::newRow("a carriage return after") << QByteArray("12, 34\r") << false;
    QTest::newRow("one number") << QByteArray("12, ") << false;
    QTest::newRow("three numbers") << QByteArray("12, 34, 56") << false;
    QTest::newRow("empty") << QByteArray("") << false;
}

void tst_Checkers::pointerLine()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, accepted);
    QCOMPARE(isPointerLine(line.toStdString()), accepted);
}

void tst_Checkers::splitLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<bool>("wellFormed");
    QTest::addColumn<int>("count");
    QTest::newRow("two lines") << QByteArray("1, 2\n3, 4\n") << QByteArray("\n") << true << 2;
    QTest::newRow("nothing") << QByteArray("") << QByteArray("\n") << true << 0;
    QTest::newRow("a terminal's") << QByteArray("1, 2\r\n3, 4\r\n") << QByteArray("\r\n") << true
                                  << 2;
    QTest::newRow("the last unterminated")
        << QByteArray("1, 2\n3, 4") << QByteArray("\n") << false << 0;
    QTest::newRow("an empty line")
        << QByteArray("1, 2\n\n3, 4\n") << QByteArray("\n") << false << 3;
    QTest::newRow("a line end lost") << QByteArray("1, 23, 4\n") << QByteArray("\n") << false << 1;
    QTest::newRow("Unix ends for a terminal's")
        << QByteArray("1, 2\n3, 4\n") << QByteArray("\r\n") << false << 0;
}

void tst_Checkers::splitLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, lineEnd);
    QFETCH(bool, wellFormed);
    QFETCH(int, count);
    std::vector<std::string> lines;
    QCOMPARE(splitPointerLines(text.toStdString(), lines, lineEnd.toStdString()), wellFormed);
    QCOMPARE(int(lines.size()), count);
}

// The window's picture as the program draws it, width by height, row by row
// from the top: red where a pixel's middle is inside the triangle moved by
// dx, dy (in pixels, right and up), black elsewhere; flipped, with the
// origin at the top-left instead.
static std::vector<uint32_t> drawn(int width, int height, int dx = 0, int dy = 0,
                                   bool flipped = false)
{
    const auto side = [](double ax, double ay, double bx, double by, double x, double y) {
        return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    };
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const double x = column + 0.5 - dx;
            const double y = (flipped ? row + 0.5 : height - row - 0.5) - dy;
            const bool inside = side(0, 0, 100, 500, x, y) < 0 && side(100, 500, 500, 100, x, y) < 0
                && side(500, 100, 0, 0, x, y) < 0;
            pixels[size_t(row) * size_t(width) + size_t(column)] = inside ? 0xff0000 : 0x000000;
        }
    }
    return pixels;
}

void tst_Checkers::picture_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("flipped");
    // A strip of the desktop's grey, one pixel wide, where the window's
    // buffer was left bare: -1 none, else 0 top, 1 right, 2 bottom, 3 left.
    QTest::addColumn<int>("bareEdge");
    QTest::addColumn<Shown>("shown");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("as drawn") << 0 << 0 << false << -1 << Shown::AsDrawn << true;
    QTest::newRow("top row bare") << 0 << 0 << false << 0 << Shown::AsDrawn << false;
    QTest::newRow("right column bare") << 0 << 0 << false << 1 << Shown::AsDrawn << false;
    QTest::newRow("bottom row bare") << 0 << 0 << false << 2 << Shown::AsDrawn << false;
    QTest::newRow("left column bare") << 0 << 0 << false << 3 << Shown::AsDrawn << false;
    QTest::newRow("1 px right") << 1 << 0 << false << -1 << Shown::AsDrawn << false;
    QTest::newRow("1 px left") << -1 << 0 << false << -1 << Shown::AsDrawn << false;
    QTest::newRow("1 px up") << 0 << 1 << false << -1 << Shown::AsDrawn << false;
    QTest::newRow("1 px down") << 0 << -1 << false << -1 << Shown::AsDrawn << false;
    QTest::newRow("3 px right") << 3 << 0 << false << -1 << Shown::AsDrawn << false;
    QTest::newRow("3 px down") << 0 << -3 << false << -1 << Shown::AsDrawn << false;
    QTest::newRow("origin at the top-left") << 0 << 0 << true << -1 << Shown::AsDrawn << false;
    QTest::newRow("rough edges, 1 px right") << 1 << 0 << false << -1 << Shown::RoughEdges << true;
    QTest::newRow("rough edges, 1 px down") << 0 << -1 << false << -1 << Shown::RoughEdges << true;
    QTest::newRow("rough edges, 2 px right") << 2 << 0 << false << -1 << Shown::RoughEdges << false;
    QTest::newRow("rough edges, 2 px up") << 0 << 2 << false << -1 << Shown::RoughEdges << false;
    QTest::newRow("rough edges, top row bare") << 0 << 0 << false << 0 << Shown::RoughEdges << false;
}

void tst_Checkers::picture()
{
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(bool, flipped);
    QFETCH(int, bareEdge);
    QFETCH(Shown, shown);
    QFETCH(bool, accepted);
    const int width = 800, height = 600;
    std::vector<uint32_t> pixels = drawn(width, height, dx, dy, flipped);
    for (int i = 0; i < (bareEdge % 2 == 0 ? width : height); ++i) {
        const int column = bareEdge == 1 ? width - 1 : bareEdge == 3 ? 0 : i;
        const int row = bareEdge == 0 ? 0 : bareEdge == 2 ? height - 1 : i;
        if (bareEdge >= 0)
            pixels[size_t(row) * width + size_t(column)] = 0x303030;
    }
    const std::string mismatch = pictureMismatch(pixels, width, height, 1, shown);
    QVERIFY2(mismatch.empty() == accepted, mismatch.empty() ? "accepted" : mismatch.c_str());
}

// A screen of the desktop's grey, width by height, with the window's picture
// at x, y when it has one.
static std::vector<uint32_t> screenWith(int width, int height, const Rect &window)
{
    std::vector<uint32_t> screen(size_t(width) * size_t(height), 0x303030);
    const std::vector<uint32_t> picture = drawn(window.width, window.height);
    for (int row = 0; row < window.height; ++row) {
        for (int column = 0; column < window.width; ++column)
            screen[size_t(window.y + row) * width + size_t(window.x + column)]
                = picture[size_t(row) * window.width + size_t(column)];
    }
    return screen;
}

void tst_Checkers::windowFinder()
{
    const int width = 1200, height = 900;
    const Rect window = {37, 23, 640, 480};
    const std::vector<uint32_t> shown = screenWith(width, height, window);
    const std::vector<uint32_t> empty(size_t(width) * size_t(height), 0x303030);
    const auto same = [](const Rect &a, const Rect &b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    const auto text = [](const Rect &r) {
        return QString("%1x%2 at %3, %4").arg(r.width).arg(r.height).arg(r.x).arg(r.y);
    };

    // The screen clears between one program and the next: a window is one
    // in a frame after that, found whole.
    WindowFinder finder;
    QVERIFY2(!finder.clears(0, shown, width, height), "a screen with the window taken for clear");
    QVERIFY2(finder.clears(1, empty, width, height), "an empty screen taken for one with a window");
    QVERIFY2(finder.find(1, empty, width, height).isEmpty(), "a window on an empty screen");
    const Rect found = finder.find(2, shown, width, height);
    QVERIFY2(same(found, window), qPrintable("found " + text(found)));

    // Black alone, as a dark title bar or panel is, is not a window.
    std::vector<uint32_t> dark = empty;
    std::fill(dark.begin(), dark.begin() + width * 30, 0x000000);
    WindowFinder fresh;
    QVERIFY2(fresh.clears(0, dark, width, height), "black alone taken for a window");
    const Rect inDark = fresh.find(1, dark, width, height);
    QVERIFY2(inDark.isEmpty(), qPrintable("found " + text(inDark)));
}

QTEST_APPLESS_MAIN(tst_Checkers)
#include "tst_checkers.moc"
