#ifndef VNCINPUT_H
#define VNCINPUT_H

#include "Input.h"

#include <QtGlobal>

#include <cstdint>
#include <string>

// A VNC client that only sends input: pointer and keys, in the server's
// screen coordinates. The server (wayvnc) turns them into the compositor's
// virtual pointer and keyboard.
class VncInput : public Input
{
public:
    VncInput() = default;
    ~VncInput();
    Q_DISABLE_COPY(VncInput)

    // Connects to the server's Unix socket and shakes hands, without a
    // password; false when that fails.
    bool connect(const std::string &socketPath);

    void movePointer(int x, int y) override;
    void pressButton(unsigned button) override;
    void releaseButton(unsigned button) override;
    void pressKey(unsigned long keysym) override;
    void releaseKey(unsigned long keysym) override;
    // VNC has no round trip to the server: a short pause lets it keep up.
    void sync() override;

private:
    bool send(const void *data, size_t size);
    bool receive(void *data, size_t size);
    void sendPointer();
    void sendKey(unsigned long keysym, bool down);

    int fd = -1;
    uint8_t buttons = 0;
    int pointerX = 0, pointerY = 0;
};

#endif
