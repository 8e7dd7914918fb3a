/*
 * Checks a window's picture and its printed pointer positions from outside the program.
 * waitForTriangle() fills in the ShownWindow whose frame the screen comparison and sendMoves()
 * rely on, so it comes first. The comparison works out each pixel's expected colour from the
 * triangle's corners, and the line reader checks the form of the output, leaving its values to the
 * caller.
 */
#include "Triangle.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

bool waitForTriangle(XDriver &x, long pid, ShownWindow &shown, int timeoutMs, int scale)
{
    shown = ShownWindow();
    return waitUntil(
        [&] {
            if (!shown.id)
                shown.id = x.findWindow(pid);
            if (!shown.id)
                return false;
            // Read afresh on every poll, because the window may still be moved or resized while it
            // is being shown.
            shown.frame = x.geometry(shown.id);
            const int middle = 100 * scale;
            return x.pixel(shown.frame.x + middle, shown.frame.y + shown.frame.height - 1 - middle)
                == 0xff0000;
        },
        timeoutMs);
}

namespace {
struct Point
{
    double x, y;
};

// Signed distance of p from the line through a and b.
double distance(Point a, Point b, Point p)
{
    // The cross product over the line's length: positive to the left of a towards b, negative to
    // the right.
    return ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x))
        / std::hypot(b.x - a.x, b.y - a.y);
}
}

std::string screenMismatch(const XDriver &x, const XDriver::Rect &frame, int scale)
{
    return pictureMismatch(x.capture(frame), frame.width, frame.height, scale);
}

std::string pictureMismatch(const std::vector<uint32_t> &pixels, int width, int height, int scale)
{
    if (pixels.size() != size_t(width) * size_t(height))
        return "the window is not wholly on the screen";
    // In drawing coordinates: pixels, origin at the bottom-left.
    const Point a = {0, 0}, b = {100, 500}, c = {500, 100};
    // Two screen pixels in drawing units: at scale 2 the margin is 1.
    const double margin = 2.0 / scale;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const Point p = {(column + 0.5) / scale, (height - row - 0.5) / scale};
            const double ab = distance(a, b, p), bc = distance(b, c, p), ca = distance(c, a, p);
            if (std::fabs(ab) < margin || std::fabs(bc) < margin || std::fabs(ca) < margin)
                continue;
            // The corners run clockwise with y upwards, so the inside is right of all three edges:
            // (100, 100) gives about -78, -283 and -78.
            const bool inside = ab < 0 && bc < 0 && ca < 0;
            const uint32_t expected = inside ? 0xff0000 : 0x000000;
            const uint32_t seen = pixels[size_t(row) * size_t(width) + size_t(column)];
            if (seen != expected) {
                char sentence[160];
                std::snprintf(sentence, sizeof sentence,
                              "pixel (%d, %d) from the window's top-left is #%06x, not #%06x",
                              column, row, unsigned(seen), unsigned(expected));
                return sentence;
            }
        }
    }
    return std::string();
}

int sendMoves(XDriver &x, const ShownWindow &shown, int count,
              const std::function<bool(int sent)> &taken)
{
    // Keeps 10 pixels clear of each side: a width of 800 gives offsets 10 to 789. The floor of 1
    // keeps the remainders below from dividing by zero in a tiny window.
    const int width = std::max(1, shown.frame.width - 20),
              height = std::max(1, shown.frame.height - 20);
    for (int i = 0; i < count; ++i) {
        x.movePointer(shown.frame.x + 10 + i % width, shown.frame.y + 10 + i * 7 % height);
        // On failure i counts only the earlier moves, while taken is told of this one too.
        if (!x.ping(shown.id, 5000) || (taken && !taken(i + 1)))
            return i;
    }
    return count;
}

// "x, y": two decimal integers, each perhaps negative, a comma and one space.
static bool isPointerLine(const std::string &line)
{
    size_t at = 0;
    const auto integer = [&] {
        if (at < line.size() && line[at] == '-')
            ++at;
        const size_t digits = at;
        while (at < line.size() && line[at] >= '0' && line[at] <= '9')
            ++at;
        return at > digits;
    };
    // At the line's end compare() sees an empty piece, so a lone "12" is refused here.
    if (!integer() || line.compare(at, 2, ", ") != 0)
        return false;
    at += 2;
    return integer() && at == line.size();
}

bool readPointerLines(const std::string &path, std::vector<std::string> &lines,
                      const std::string &lineEnd)
{
    lines.clear();
    std::ifstream file(path, std::ios::binary);
    std::stringstream all;
    all << file.rdbuf();
    const std::string text = all.str();
    // An empty or unreadable file passes with no lines; an unfinished last line fails before any
    // are stored.
    if (!text.empty()
        && (text.size() < lineEnd.size()
            || text.compare(text.size() - lineEnd.size(), lineEnd.size(), lineEnd) != 0))
        return false;
    bool wellFormed = true;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find(lineEnd, at);
        if (end == std::string::npos)
            end = text.size();
        const std::string l = text.substr(at, end - at);
        wellFormed = wellFormed && isPointerLine(l);
        // Malformed lines are kept too, so that a failure message can show them.
        lines.push_back(l);
        at = end + lineEnd.size();
    }
    return wellFormed;
}

std::string joinLines(const std::vector<std::string> &lines)
{
    std::string all;
    for (const std::string &line : lines) {
        // Tested before appending, so the result may pass 300 characters by one line.
        if (all.size() > 300)
            break;
        all += line + '|';
    }
    return all;
}
