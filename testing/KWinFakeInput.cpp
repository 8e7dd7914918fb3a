#include "KWinFakeInput.h"

#include "fake-input-client-protocol.h"

#include <X11/keysym.h>
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

KWinFakeInput::~KWinFakeInput()
{
    if (input)
        org_kde_kwin_fake_input_destroy(input);
    if (registry)
        wl_registry_destroy(registry);
    if (display)
        wl_display_disconnect(display);
}

void KWinFakeInput::announced(void *data, wl_registry *registry, unsigned name,
                              const char *interface, unsigned version)
{
    auto *self = static_cast<KWinFakeInput *>(data);
    // Touch came with version 2, absolute motion with 3, keys with 4.
    if (std::string(interface) == org_kde_kwin_fake_input_interface.name && version >= 4)
        self->input = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

bool KWinFakeInput::connect(const std::string &runtimeDir, const std::string &socket)
{
    // A socket path that starts with '/' is taken as it is.
    display = wl_display_connect((runtimeDir + '/' + socket).c_str());
    if (!display)
        return false;
    static const wl_registry_listener listener
        = {announced, [](void *, wl_registry *, unsigned) {}};
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, this);
    if (wl_display_roundtrip(display) < 0 || !input)
        return false;
    org_kde_kwin_fake_input_authenticate(input, "gltriangle tests",
                                         "drives the program under test");
    return wl_display_roundtrip(display) >= 0;
}

void KWinFakeInput::movePointer(int x, int y)
{
    movePointerTo(x / scale, y / scale);
}

void KWinFakeInput::movePointerTo(double x, double y)
{
    if (!input)
        return;
    org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(x),
                                                    wl_fixed_from_double(y));
    wl_display_roundtrip(display);
}

void KWinFakeInput::sendButton(unsigned button, bool pressed)
{
    static const unsigned codes[]
        = {BTN_LEFT, BTN_MIDDLE, BTN_RIGHT, 0, 0, 0, 0, BTN_SIDE, BTN_EXTRA};
    if (!input || button < 1 || button > 9 || !codes[button - 1])
        return;
    org_kde_kwin_fake_input_button(input, codes[button - 1], pressed ? 1 : 0);
    wl_display_roundtrip(display);
}

void KWinFakeInput::sendKey(unsigned long keysym, bool pressed)
{
    // The evdev key that types each keysym on a US keyboard.
    static const std::pair<unsigned long, unsigned> keys[] = {{XK_Escape, KEY_ESC},
                                                              {XK_Return, KEY_ENTER},
                                                              {XK_space, KEY_SPACE},
                                                              {XK_Tab, KEY_TAB},
                                                              {XK_Shift_L, KEY_LEFTSHIFT},
                                                              {XK_Control_L, KEY_LEFTCTRL},
                                                              {XK_Alt_L, KEY_LEFTALT},
                                                              {XK_Super_L, KEY_LEFTMETA},
                                                              {XK_F1, KEY_F1},
                                                              {XK_F4, KEY_F4},
                                                              {XK_a, KEY_A},
                                                              {XK_q, KEY_Q}};
    const auto key = std::find_if(std::begin(keys), std::end(keys),
                                  [&](const auto &entry) { return entry.first == keysym; });
    if (!input || key == std::end(keys))
        return;
    org_kde_kwin_fake_input_keyboard_key(input, key->second, pressed ? 1 : 0);
    wl_display_roundtrip(display);
}

void KWinFakeInput::touchDown(unsigned finger, int x, int y)
{
    touchDownAt(finger, x / scale, y / scale);
}

void KWinFakeInput::touchMove(unsigned finger, int x, int y)
{
    touchMoveTo(finger, x / scale, y / scale);
}

void KWinFakeInput::touchDownAt(unsigned finger, double x, double y)
{
    if (!input)
        return;
    org_kde_kwin_fake_input_touch_down(input, finger, wl_fixed_from_double(x),
                                       wl_fixed_from_double(y));
    endTouchFrame();
}

void KWinFakeInput::touchMoveTo(unsigned finger, double x, double y)
{
    if (!input)
        return;
    org_kde_kwin_fake_input_touch_motion(input, finger, wl_fixed_from_double(x),
                                         wl_fixed_from_double(y));
    endTouchFrame();
}

void KWinFakeInput::touchUp(unsigned finger)
{
    if (!input)
        return;
    org_kde_kwin_fake_input_touch_up(input, finger);
    endTouchFrame();
}

// KWin hands a touch on to the window at the frame that ends it.
void KWinFakeInput::endTouchFrame()
{
    org_kde_kwin_fake_input_touch_frame(input);
    wl_display_roundtrip(display);
}
