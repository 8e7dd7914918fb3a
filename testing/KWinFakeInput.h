#ifndef KWINFAKEINPUT_H
#define KWINFAKEINPUT_H

#include "Input.h"

#include <QtGlobal>

#include <string>

struct wl_display;
struct wl_registry;
struct org_kde_kwin_fake_input;

// A Wayland client of KWin's fake input protocol, as remote input programs
// use it: a pointer in screen pixels, which KWin takes in window pixels at
// its output's scale, its buttons and keys. Each event is through to KWin
// before the call returns.
class KWinFakeInput : public Input
{
public:
    explicit KWinFakeInput(double scale)
        : scale(scale)
    { }
    ~KWinFakeInput();
    Q_DISABLE_COPY(KWinFakeInput)

    // Connects to the compositor's socket in runtimeDir; false when it has no
    // fake input.
    bool connect(const std::string &runtimeDir, const std::string &socket);

    void movePointer(int x, int y) override;
    // To x, y in KWin's own window pixels, which may be fractional.
    void movePointerTo(double x, double y);
    // Also 8 and 9, back and forward.
    void pressButton(unsigned button) override { sendButton(button, true); }
    void releaseButton(unsigned button) override { sendButton(button, false); }
    // On a US keyboard; keys it lacks are dropped.
    void pressKey(unsigned long keysym) override { sendKey(keysym, true); }
    void releaseKey(unsigned long keysym) override { sendKey(keysym, false); }
    // In screen pixels, as the pointer's moves.
    void touchDown(unsigned finger, int x, int y) override;
    void touchMove(unsigned finger, int x, int y) override;
    void touchUp(unsigned finger) override;
    // At x, y in KWin's own window pixels, which may be fractional.
    void touchDownAt(unsigned finger, double x, double y);
    void touchMoveTo(unsigned finger, double x, double y);

private:
    static void announced(void *data, wl_registry *registry, unsigned name, const char *interface,
                          unsigned version);
    void sendButton(unsigned button, bool pressed);
    void sendKey(unsigned long keysym, bool pressed);
    void endTouchFrame();

    const double scale;
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    org_kde_kwin_fake_input *input = nullptr;
};

#endif
