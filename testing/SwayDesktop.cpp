#include "SwayDesktop.h"

#include "ReadExactly.h"
#include "UnixSocket.h"
#include "Wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

// Message types of sway's IPC.
static const uint32_t runCommand = 0, getTree = 4;

SwayDesktop::SwayDesktop(const Facts &facts)
    : CompositorDesktop("headless sway", std::string(), facts)
{
    running = start();
}

SwayDesktop::~SwayDesktop()
{
    if (ipc >= 0)
        ::close(ipc);
}

// Root runs the compositor and its clients as nobody.
std::vector<std::string> SwayDesktop::asUser(std::vector<std::string> argv) const
{
    if (geteuid() != 0)
        return argv;
    const passwd *nobody = getpwnam("nobody");
    if (!nobody)
        return argv;
    std::vector<std::string> command{"/usr/bin/setpriv",
                                     "--reuid=" + std::to_string(nobody->pw_uid),
                                     "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups",
                                     // The change of user clears the kill
                                     // that Program sets; it is set again.
                                     "--pdeathsig=KILL"};
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

bool SwayDesktop::start()
{
    const std::string dir = folder.path();
    if (dir.empty())
        return false;
    if (geteuid() == 0) {
        const passwd *nobody = getpwnam("nobody");
        if (!nobody || chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
            return false;
    }
    const std::string config = dir + "/config";
    std::ofstream(config) << "output * mode " << screen().width << 'x' << screen().height
                          << " scale " << outputScale
                          << " bg #0000ff solid_color\n"
                             "default_border none\n"
                             "default_floating_border none\n"
                             "for_window [app_id=\".*\"] floating enable\n"
                             "for_window [class=\".*\"] floating enable\n"
                             // Windows without an application id (GLFW 3.3's) too.
                             "for_window [shell=\".*\"] floating enable\n"
                             "xwayland enable\n"
                             // Xwayland's display, once the compositor has chosen it;
                             // it takes no cookie.
                             "exec sh -c '"
                          << announceXwayland("echo \"$DISPLAY\"")
                          << "'\n"
                             // A client that keeps a virtual pointer and keyboard alive.
                             "exec wayvnc -u "
                          << dir << "/vnc\n";
    chmod(config.c_str(), 0644);

    compositor.setEnvironment("WLR_BACKENDS", "headless");
    compositor.setEnvironment("WLR_RENDERER", "pixman");
    compositor.setEnvironment("WLR_LIBINPUT_NO_DEVICES", "1");
    const auto isUp = [&] {
        for (const auto &entry : std::filesystem::directory_iterator(dir)) {
            const std::string name = entry.path().filename();
            if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos)
                waylandSocket = name;
            else if (name.rfind("sway-ipc.", 0) == 0)
                ipcPath = entry.path();
        }
        return !ipcPath.empty() && folder.has(waylandSocket) && folder.has("vnc");
    };
    if (!startSession(asUser({"/usr/bin/sway", "-c", config}), "sway.log", 20000, isUp))
        return false;
    // The socket may be there a moment before wayvnc listens on it.
    return waitUntil([&] { return vnc.connect(dir + "/vnc"); }, 20000);
}

std::vector<std::string> SwayDesktop::client(Program &program,
                                             const std::vector<std::string> &argv) const
{
    // Mesa looks for its shader cache in the account's home, not in HOME,
    // and nobody has none: it is named beside the toolkit's, in HOME, as a
    // user's programs find theirs.
    if (geteuid() == 0)
        program.setEnvironment("XDG_CACHE_HOME", folder.path() + "/.cache");
    return asUser(CompositorDesktop::client(program, argv));
}

// sway's IPC: "i3-ipc", the payload's length and the message type in native
// byte order, the payload.
std::string SwayDesktop::request(uint32_t type, const std::string &payload) const
{
    if (ipc < 0) {
        ipc = connectUnixSocket(ipcPath);
        if (ipc < 0)
            return std::string();
    }
    std::string message("i3-ipc");
    const uint32_t header[2] = {uint32_t(payload.size()), type};
    message.append(reinterpret_cast<const char *>(header), sizeof header);
    message += payload;
    if (::send(ipc, message.data(), message.size(), MSG_NOSIGNAL) != ssize_t(message.size()))
        return std::string();
    char replyHeader[14];
    if (!readExactly(ipc, replyHeader, sizeof replyHeader, 20000))
        return std::string();
    uint32_t length;
    std::memcpy(&length, replyHeader + 6, sizeof length);
    std::string reply(length, '\0');
    return readExactly(ipc, reply.data(), length, 20000) ? reply : std::string();
}

static QJsonObject findView(const QJsonObject &node, long pid)
{
    if (node.value("pid").toInt() == pid && node.value("visible").toBool())
        return node;
    for (const char *children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue &child : node.value(children).toArray()) {
            const QJsonObject found = findView(child.toObject(), pid);
            if (!found.isEmpty())
                return found;
        }
    }
    return QJsonObject();
}

Rect SwayDesktop::window(long pid)
{
    const QJsonDocument tree
        = QJsonDocument::fromJson(QByteArray::fromStdString(request(getTree, std::string())));
    const QJsonObject rect = findView(tree.object(), pid).value("rect").toObject();
    return screenRect(rect.value("x").toInt(), rect.value("y").toInt(), rect.value("width").toInt(),
                      rect.value("height").toInt());
}

std::string SwayDesktop::title(long pid)
{
    const QJsonDocument tree
        = QJsonDocument::fromJson(QByteArray::fromStdString(request(getTree, std::string())));
    return findView(tree.object(), pid).value("name").toString().toStdString();
}

// The compositor shows a window, and at a size, only once the program has
// committed a frame of that size.
bool SwayDesktop::showsFrameAt(long pid, int x, int y)
{
    const Rect inside = window(pid);
    return x >= 0 && y >= 0 && x < inside.width && y < inside.height;
}

void SwayDesktop::movePointerOver(long, const Rect &window, int x, int y)
{
    vnc.movePointer(int(std::lround((inWindowPixels(window.x) + x) * outputScale)),
                    int(std::lround((inWindowPixels(window.y) + y) * outputScale)));
}

void SwayDesktop::resize(long pid, int newWidth, int newHeight)
{
    request(runCommand,
            "[pid=" + std::to_string(pid) + "] resize set width "
                + std::to_string(inWindowPixels(newWidth)) + " px height "
                + std::to_string(inWindowPixels(newHeight)) + " px");
}

void SwayDesktop::moveWindow(long pid, int x, int y)
{
    request(runCommand,
            "[pid=" + std::to_string(pid) + "] move position " + std::to_string(inWindowPixels(x))
                + " px " + std::to_string(inWindowPixels(y)) + " px");
}

void SwayDesktop::close(long pid)
{
    request(runCommand, "[pid=" + std::to_string(pid) + "] kill");
}

// The whole output at its own size, cropped here: grim's own crop of a
// place that is not whole in window pixels blends the edges at a fractional
// scale.
std::vector<uint32_t> SwayDesktop::capture(const Rect &rect)
{
    std::vector<uint32_t> pixels;
    const Rect all = screen();
    if (!all.contains(rect))
        return pixels;
    vnc.movePointer(all.width - 1, all.height - 1);
    Program grim;
    setSessionEnvironment(grim);
    grim.setEnvironment("WAYLAND_DISPLAY", waylandSocket);
    grim.setOutput(Program::Output::Pipe);
    grim.setErrorFile("/dev/null");
    // At scale 1 grim's own crop is exact, and far cheaper than the whole
    // output; at a fractional scale it blends the edges with what lies
    // around them, so the whole output is read and cropped here.
    const bool cropped = outputScale == 1;
    const Rect taken = cropped ? rect : all;
    std::vector<std::string> argv{"/usr/bin/grim", "-t", "ppm"};
    if (cropped) {
        argv.insert(argv.end(),
                    {"-g",
                     std::to_string(rect.x) + ',' + std::to_string(rect.y) + ' '
                         + std::to_string(rect.width) + 'x' + std::to_string(rect.height)});
    }
    argv.push_back("-");
    if (!grim.start(argv))
        return pixels;
    std::string ppm;
    waitUntil(
        [&] {
            ppm += grim.readOutput();
            return grim.hasExited();
        },
        20000);
    ppm += grim.readOutput();
    // "P6", the width, the height and the largest value, then the pixels.
    int w = 0, h = 0, largest = 0, header = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &w, &h, &largest, &header) != 3
        || w != taken.width || h != taken.height || largest != 255
        || ppm.size() != size_t(header) + 1 + size_t(w) * size_t(h) * 3)
        return pixels;
    const auto *rgb = reinterpret_cast<const unsigned char *>(ppm.data()) + header + 1;
    pixels.reserve(size_t(rect.width) * size_t(rect.height));
    for (int row = rect.y - taken.y; row < rect.y - taken.y + rect.height; ++row) {
        for (int column = rect.x - taken.x; column < rect.x - taken.x + rect.width; ++column) {
            const unsigned char *pixel = rgb + 3 * (size_t(row) * size_t(w) + size_t(column));
            pixels.push_back(uint32_t(pixel[0]) << 16 | uint32_t(pixel[1]) << 8 | pixel[2]);
        }
    }
    return pixels;
}
