// A key of no symbol sent to the window itself, so that the toolkit reads its compose table while idle.
#include "KeyboardWarmUp.h"

#include "XAtom.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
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

// A 32-bit property of a window, or none.
std::optional<quint32> cardinal(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                xcb_atom_t type)
{
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, false, window, property, type, 0, 1),
                               nullptr),
        &free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
}

// When the user last gave the window a key or a click, as the window
// manager is told: the key sent is stamped with it, so that the window's
// last use stays when it was (a key of no time would tell the window
// manager the window was never used).
std::optional<quint32> lastUse(xcb_connection_t *connection, xcb_window_t window)
{
    const xcb_atom_t userTime = atomNamed(connection, "_NET_WM_USER_TIME");
    if (const auto time = cardinal(connection, window, userTime, XCB_ATOM_CARDINAL))
        return time;
    const auto timeWindow = cardinal(connection, window, atomNamed(connection, "_NET_WM_USER_TIME_WINDOW"),
                                     XCB_ATOM_WINDOW);
    return timeWindow ? cardinal(connection, *timeWindow, userTime, XCB_ATOM_CARDINAL) : std::nullopt;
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
    const auto id = xcb_window_t(window->winId());
    const xcb_keycode_t code = emptyKeyCode(connection);
    const std::optional<quint32> time = lastUse(connection, id);
    if (!code || !time || !*time)
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
        xcb_key_press_event_t key{};
        key.response_type = type;
        key.detail = code;
        key.time = *time;
        key.root = screen->root;
        key.event = id;
        key.same_screen = 1;
        // No event mask: the window's own client alone receives it.
        xcb_send_event(connection, false, key.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&key));
    }
    xcb_flush(connection);
}
