// A key of no symbol sent to the window itself, so that the toolkit reads its compose table while idle.
#include "KeyboardWarmUp.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace {

// A key code the keyboard map gives no symbol at all, or none.
xcb_keycode_t emptyKeyCode(xcb_connection_t *connection)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> map(
        xcb_get_keyboard_mapping_reply(connection,
                                       xcb_get_keyboard_mapping(connection, setup->min_keycode, uint8_t(count)),
                                       nullptr),
        &free);
    if (!map || map->keysyms_per_keycode == 0)
        return 0;
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(map.get());
    for (int key = 0; key < count; ++key) {
        bool empty = true;
        for (int column = 0; column < map->keysyms_per_keycode && empty; ++column)
            empty = symbols[key * map->keysyms_per_keycode + column] == 0;
        if (empty)
            return xcb_keycode_t(setup->min_keycode + key);
    }
    return 0;
}

} // namespace

void warmUpKeyboard(QWidget *window)
{
    static bool warm = false; // once for all the program's fields
    if (std::exchange(warm, true))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || QGuiApplication::platformName() != QLatin1String("xcb")
        || QAccessible::isActive() || !window->testAttribute(Qt::WA_WState_Created))
        return;
    xcb_connection_t *connection = x11->connection();
    const xcb_keycode_t code = emptyKeyCode(connection);
    if (!code)
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
        xcb_key_press_event_t key{};
        key.response_type = type;
        key.detail = code;
        key.root = screen->root;
        key.event = xcb_window_t(window->winId());
        key.same_screen = 1;
        // No event mask: the window's own client alone receives it.
        xcb_send_event(connection, false, key.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&key));
    }
    xcb_flush(connection);
}
