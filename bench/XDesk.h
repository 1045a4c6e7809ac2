#pragma once

// The user's hands and eyes on a real X server: a connection of its own that
// presses keys and moves the mouse (XTest) and sees a window's pixels change
// (the Damage extension), timing the one against the other.
#include "XDisplay.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <thread>

class Desk
{
public:
    using Clock = std::chrono::steady_clock;
    // A window counts as still once it has not changed for this long, after
    // the program's thread has done what it was given (see setIdleWait).
    static constexpr std::chrono::milliseconds still{5};
    // After a key's first change, the window is given as long again to
    // change once more, up to this.
    static constexpr std::chrono::milliseconds longestQuiet{100};

    Desk() : connection_(xcb_connect(nullptr, nullptr))
    {
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present)
            fail("the X server has no Damage extension");
        damageNotify_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
        activeWindow_ = atom("_NET_ACTIVE_WINDOW");
        letter_ = keycodeFor(0x0061); // XK_a
        backspace_ = keycodeFor(0xFF08); // XK_BackSpace
        control_ = keycodeFor(0xFFE3); // XK_Control_L
        paste_ = keycodeFor(0x0076); // XK_v
        shift_ = keycodeFor(0xFFE1); // XK_Shift_L
        end_ = keycodeFor(0xFF57); // XK_End
        home_ = keycodeFor(0xFF50); // XK_Home
        right_ = keycodeFor(0xFF53); // XK_Right
        cut_ = keycodeFor(0x0078); // XK_x
        undo_ = keycodeFor(0x007A); // XK_z
    }
    ~Desk() { xcb_disconnect(connection_); }
    Desk(const Desk &) = delete;
    Desk &operator=(const Desk &) = delete;

    // Watches `window` from here on; returns once it is still.
    void watch(xcb_window_t window)
    {
        if (damage_)
            xcb_damage_destroy(connection_, damage_);
        damage_ = xcb_generate_id(connection_);
        xcb_damage_create(connection_, damage_, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        window_ = window;
        settle();
    }

    // Asks the window manager to make a window active, as a task bar asks it.
    void activate(xcb_window_t window)
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = activeWindow_;
        message.data.data32[0] = 2; // from a pager or task bar
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(connection_);
    }

    // Whether the X server's keyboard focus is on `window`.
    bool hasFocus(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&free)> reply(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr), &free);
        return reply && reply->focus == window;
    }

    // What to wait for before the window can count as still, such as the
    // program's thread having done what it was given.
    void setIdleWait(std::function<void()> wait) { idleWait_ = std::move(wait); }

    // How many keys (other than modifiers) the watched window had taken in
    // when it was last painted: a key's time runs to the first change painted
    // after the window took it in, so that a change already under way, or a
    // repaint of the program's own, is not taken for the key's.
    void setKeysShown(std::function<uint64_t()> keysShown) { keysShown_ = std::move(keysShown); }

    // Takes in every change until the window has stayed still for `quiet`,
    // for at most 5 s: a window whose cursor blinks faster than it repaints
    // is never still.
    void settle(std::chrono::milliseconds quiet = still)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
        do {
            if (idleWait_)
                idleWait_();
            subtract();
        } while (changed(std::max(quiet, still)) && Clock::now() < deadline);
    }

    // Nanoseconds from pressing the keys to the watched window's first change.
    double typeLetter() { return press({letter_}); }
    double erase() { return press({backspace_}); }
    double paste() { return press({control_, paste_}); }
    double selectAll() { return press({control_, letter_}); }
    double end(bool select = false) { return select ? press({shift_, end_}) : press({end_}); }
    double home(bool select = false) { return select ? press({shift_, home_}) : press({home_}); }
    double cut() { return press({control_, cut_}); }
    double undo() { return press({control_, undo_}); }
    double redo() { return press({control_, shift_, undo_}); }

    // Keys pressed one after another `apart` from each other (none: at once):
    // nanoseconds from the last press to the last change before the window stays still.
    double typeLetters(int count, std::chrono::milliseconds apart) { return repeat({letter_}, count, apart); }
    double holdBackspace(int count, std::chrono::milliseconds apart) { return repeat({backspace_}, count, apart); }
    double wordsRight(int count) { return repeat({control_, right_}, count, {}); }

    // Mouse gestures at root coordinates: nanoseconds from the last button
    // release to the last change before the window stays still.
    double doubleClick(int x, int y)
    {
        move(x, y);
        for (int click = 0; click < 2; ++click)
            button(XCB_BUTTON_PRESS), button(XCB_BUTTON_RELEASE);
        return lagToStill(send());
    }
    double drag(int fromX, int toX, int y, int steps)
    {
        move(fromX, y);
        button(XCB_BUTTON_PRESS);
        for (int step = 1; step <= steps; ++step)
            move(fromX + (toX - fromX) * step / steps, y);
        button(XCB_BUTTON_RELEASE);
        return lagToStill(send());
    }

private:
    [[noreturn]] static void fail(const char *why)
    {
        std::fprintf(stderr, "%s\n", why);
        std::exit(1);
    }

    xcb_atom_t atom(const char *name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(strlen(name)), name), nullptr),
            &free);
        if (!reply)
            fail("cannot name the window manager's active window");
        return reply->atom;
    }

    xcb_keycode_t keycodeFor(uint32_t keysym)
    {
        const xcb_setup_t *setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> mapping(
            xcb_get_keyboard_mapping_reply(
                connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr),
            &free);
        if (!mapping)
            fail("cannot read the keyboard mapping");
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        for (int key = 0; key < count; ++key)
            for (int level = 0; level < mapping->keysyms_per_keycode; ++level)
                if (symbols[key * mapping->keysyms_per_keycode + level] == keysym)
                    return xcb_keycode_t(setup->min_keycode + key);
        fail("no key for a letter the benchmark types");
    }

    void subtract()
    {
        xcb_damage_subtract(connection_, damage_, XCB_NONE, XCB_NONE);
        xcb_flush(connection_);
    }

    // Waits for the next change of the watched window, at most `timeout`.
    bool changed(std::chrono::milliseconds timeout)
    {
        const Clock::time_point deadline = Clock::now() + timeout;
        for (;;) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
                const bool damage = (event->response_type & 0x7F) == damageNotify_
                                    && reinterpret_cast<xcb_damage_notify_event_t *>(event)->drawable == window_;
                free(event);
                if (damage)
                    return true;
            }
            if (xcb_connection_has_error(connection_))
                fail("the X server went away");
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&descriptor, 1, int(left.count()));
        }
    }

    // Nanoseconds from `start` to the first change, at most 30 s.
    double firstChange(Clock::time_point start)
    {
        if (!changed(std::chrono::seconds(30)))
            fail("a key or a click did not change the window within 30 s");
        return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
    }

    static std::chrono::milliseconds quietAfter(double nanoseconds)
    {
        return std::chrono::milliseconds(int64_t(nanoseconds / 1e6));
    }

    // Nanoseconds from `start` to the last change before the window stays still.
    double lagToStill(Clock::time_point start)
    {
        const double first = firstChange(start);
        double lag = first;
        for (subtract(); changed(std::max(still, quietAfter(first))); subtract())
            lag = double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
        settle();
        return lag;
    }

    void chord(std::initializer_list<xcb_keycode_t> keys)
    {
        for (const xcb_keycode_t key : keys)
            xcb_test_fake_input(connection_, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
            xcb_test_fake_input(connection_, XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    void move(int x, int y)
    {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, XCB_NONE, int16_t(x), int16_t(y), 0);
    }
    void button(uint8_t type) { xcb_test_fake_input(connection_, type, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0); }
    // The time is taken before the requests go: were this thread held up
    // after sending them, the key's change could otherwise seem to come at once.
    Clock::time_point send()
    {
        const Clock::time_point sent = Clock::now();
        xcb_flush(connection_);
        return sent;
    }

    // The keys pressed in order and released the other way round, as a chord.
    double press(std::initializer_list<xcb_keycode_t> keys)
    {
        subtract();
        const uint64_t before = keysShown_ ? keysShown_() : 0;
        chord(keys);
        const Clock::time_point start = send();
        double elapsed = firstChange(start);
        while (keysShown_ && keysShown_() <= before) {
            subtract();
            elapsed = firstChange(start);
        }
        settle(std::min(quietAfter(elapsed), longestQuiet));
        return elapsed;
    }

    double repeat(std::initializer_list<xcb_keycode_t> keys, int count, std::chrono::milliseconds apart)
    {
        subtract();
        Clock::time_point last = Clock::now();
        for (int time = 0; time < count; ++time) {
            if (time > 0 && apart.count() > 0) {
                // Takes in the changes meanwhile, so that the last one seen follows the last press.
                while (changed(std::chrono::duration_cast<std::chrono::milliseconds>(last + apart - Clock::now())))
                    subtract();
            }
            chord(keys);
            last = send();
        }
        subtract();
        return lagToStill(last);
    }

    xcb_connection_t *connection_;
    std::function<void()> idleWait_;
    std::function<uint64_t()> keysShown_;
    uint8_t damageNotify_ = 0;
    xcb_atom_t activeWindow_ = XCB_NONE;
    xcb_keycode_t letter_ = 0, backspace_ = 0, control_ = 0, paste_ = 0, shift_ = 0;
    xcb_keycode_t end_ = 0, home_ = 0, right_ = 0, cut_ = 0, undo_ = 0;
    xcb_damage_damage_t damage_ = 0;
    xcb_window_t window_ = 0;
};

// Starts Xvfb and openbox for a benchmark's desk, or says why it cannot.
inline bool startDesktop(XDisplay &display)
{
    if (display.start() && display.waitForWindowManager())
        return true;
    std::fprintf(stderr, "cannot start Xvfb and openbox\n");
    return false;
}
