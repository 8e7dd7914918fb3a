/*
 * Speaks the client side of the VNC protocol over a Unix socket, just far enough to inject input.
 * connect() has to come first: it runs the handshake in the protocol's order, and without a
 * descriptor send() and receive() fail at once. After that each input call becomes one small
 * message. The button mask and pointer position are kept between calls, since a pointer message
 * carries both.
 */
#include "VncInput.h"

#include "ReadExactly.h"
#include "UnixSocket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

VncInput::~VncInput()
{
    if (fd >= 0)
        close(fd);
}

// MSG_NOSIGNAL makes a server that is gone a false here, not a SIGPIPE that ends this process. A
// partial write counts as failure.
bool VncInput::send(const void *data, size_t size)
{
    return fd >= 0 && ::send(fd, data, size, MSG_NOSIGNAL) == ssize_t(size);
}

bool VncInput::receive(void *data, size_t size)
{
    return fd >= 0 && readExactly(fd, data, size, 20000);
}

bool VncInput::connect(const std::string &socketPath)
{
    fd = connectUnixSocket(socketPath);
    if (fd < 0)
        return false;
    // RFB 3.8: version, security type "None", then a shared session.
    char version[12];
    if (!receive(version, sizeof version) || !send("RFB 003.008\n", 12))
        return false;
    uint8_t count = 0;
    if (!receive(&count, 1) || count == 0)
        return false;
    // The list has to be taken off the stream before the security result can be read.
    std::vector<uint8_t> types(count);
    if (!receive(types.data(), count))
        return false;
    const uint8_t none = 1, shared = 1;
    uint8_t result[4];
    if (!send(&none, 1) || !receive(result, 4) || std::memcmp(result, "\0\0\0\0", 4) != 0
        || !send(&shared, 1))
        return false;
    // Width, height, pixel format and the length of the name that follows.
    uint8_t init[24];
    if (!receive(init, sizeof init))
        return false;
    // The length comes high byte first: 0, 0, 1, 2 mean 258 bytes.
    std::vector<char> name(size_t(init[20]) << 24 | size_t(init[21]) << 16 | size_t(init[22]) << 8
                           | init[23]);
    return receive(name.data(), name.size());
}

void VncInput::sendPointer()
{
    // Coordinates go high byte first: x = 1000 is sent as 3, 232.
    const uint8_t event[6] = {5,
                              buttons,
                              uint8_t(pointerX >> 8),
                              uint8_t(pointerX),
                              uint8_t(pointerY >> 8),
                              uint8_t(pointerY)};
    send(event, sizeof event);
}

void VncInput::movePointer(int x, int y)
{
    pointerX = x;
    pointerY = y;
    sendPointer();
}

void VncInput::sync()
{
    std::this_thread::sleep_for(std::chrono::microseconds(100));
}

void VncInput::pressButton(unsigned button)
{
    // Buttons count from 1: button 3 sets the bit of value 4, and those already held stay set.
    buttons |= uint8_t(1u << (button - 1));
    sendPointer();
}

void VncInput::releaseButton(unsigned button)
{
    buttons &= uint8_t(~(1u << (button - 1)));
    sendPointer();
}

void VncInput::sendKey(unsigned long keysym, bool down)
{
    // Two padding bytes, then the keysym, high byte first: 0xff0d becomes 0, 0, 255, 13.
    const uint8_t event[8] = {4,
                              uint8_t(down),
                              0,
                              0,
                              uint8_t(keysym >> 24),
                              uint8_t(keysym >> 16),
                              uint8_t(keysym >> 8),
                              uint8_t(keysym)};
    send(event, sizeof event);
}

void VncInput::pressKey(unsigned long keysym)
{
    sendKey(keysym, true);
}

void VncInput::releaseKey(unsigned long keysym)
{
    sendKey(keysym, false);
}
