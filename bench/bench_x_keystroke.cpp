// Keys as a user meets them, on a real X server with a window manager that
// the benchmark starts: from the key press the server receives (XTest) to the
// first damage of the window that shows what it did (the Damage extension),
// that is, until the new text is on the screen. For every kind of text, at a
// thousand units and at the field's longest: a letter typed at the end and in
// the middle, the whole text pasted into the empty field, and select-all then
// Backspace; then the processor time while the field only shows the full text
// with its cursor blinking. The main window's field, with its change handler
// and label, against a bare QLineEdit of the same size and font in a window
// of its own, holding the same text.
#include "CharacterCount.h"
#include "Utf16View.h"
#include "Measure.h"
#include "MemoryTuning.h"
#include "ProgramForms.h"
#include "ShownText.h"
#include "TApplication.h"
#include "TEdit.h"
#include "TextKinds.h"
#include "Unit1.h"
#include "XDisplay.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Runs `work` on the toolkit's thread and returns what it returns.
template <class Work>
auto onToolkitThread(Work work)
{
    decltype(work()) result{};
    QMetaObject::invokeMethod(qApp, [&] { result = work(); }, Qt::BlockingQueuedConnection);
    return result;
}

// The user's hands and eyes: a connection of its own that presses keys and
// sees a window's pixels change.
class Desk
{
public:
    Desk() : connection_(xcb_connect(nullptr, nullptr))
    {
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present)
            fail("the X server has no Damage extension");
        damageNotify_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
        const char name[] = "_NET_ACTIVE_WINDOW";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr), &free);
        if (!atom)
            fail("cannot name the window manager's active window");
        activeWindow_ = atom->atom;
        letter_ = keycodeFor(0x0061); // XK_a
        backspace_ = keycodeFor(0xFF08); // XK_BackSpace
        control_ = keycodeFor(0xFFE3); // XK_Control_L
        paste_ = keycodeFor(0x0076); // XK_v
        shift_ = keycodeFor(0xFFE1); // XK_Shift_L
        end_ = keycodeFor(0xFF57); // XK_End
        home_ = keycodeFor(0xFF50); // XK_Home
        cut_ = keycodeFor(0x0078); // XK_x
        undo_ = keycodeFor(0x007A); // XK_z
    }
    ~Desk() { xcb_disconnect(connection_); }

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

private:
    [[noreturn]] static void fail(const char *why)
    {
        std::fprintf(stderr, "%s\n", why);
        std::exit(1);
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

    // Takes in every change until the window has stayed still for 50 ms.
    void settle()
    {
        do {
            xcb_damage_subtract(connection_, damage_, XCB_NONE, XCB_NONE);
            xcb_flush(connection_);
        } while (changed(std::chrono::milliseconds(50)));
    }

    // The keys pressed in order and released the other way round, as a chord.
    double press(std::initializer_list<xcb_keycode_t> keys)
    {
        xcb_damage_subtract(connection_, damage_, XCB_NONE, XCB_NONE);
        xcb_flush(connection_);
        const Clock::time_point start = Clock::now();
        for (const xcb_keycode_t key : keys)
            xcb_test_fake_input(connection_, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
            xcb_test_fake_input(connection_, XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection_);
        if (!changed(std::chrono::seconds(30)))
            fail("a keystroke did not change the window within 30 s");
        const double elapsed =
            double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
        settle();
        return elapsed;
    }

    xcb_connection_t *connection_;
    uint8_t damageNotify_ = 0;
    xcb_atom_t activeWindow_ = XCB_NONE;
    xcb_keycode_t letter_ = 0;
    xcb_keycode_t backspace_ = 0;
    xcb_keycode_t control_ = 0;
    xcb_keycode_t paste_ = 0;
    xcb_keycode_t shift_ = 0;
    xcb_keycode_t end_ = 0;
    xcb_keycode_t home_ = 0;
    xcb_keycode_t cut_ = 0;
    xcb_keycode_t undo_ = 0;
    xcb_damage_damage_t damage_ = 0;
    xcb_window_t window_ = 0;
};

// A field with the keyboard focus in its window, which the window manager has
// made active. The request comes as a task bar's does, which window managers
// grant even where they hold back a program's own requests to be raised.
bool focus(Desk &desk, QWidget *field)
{
    const auto window = xcb_window_t(onToolkitThread([field] { return field->window()->winId(); }));
    for (int attempt = 0; attempt < 5; ++attempt) {
        desk.activate(window);
        onToolkitThread([field] {
            field->setFocus();
            return true;
        });
        for (int tries = 0; tries < 100; ++tries) {
            if (onToolkitThread([field] { return field->window()->isActiveWindow() && field->hasFocus(); }))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return false;
}

// The processor time this process takes over `period`, as a share of one core in per cent.
double busyPercent(std::chrono::milliseconds period)
{
    auto used = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    };
    const double before = used();
    std::this_thread::sleep_for(period);
    return (used() - before) / 1e4 / (double(period.count()) / 1000);
}

} // namespace

int main(int argc, char **argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    XDisplay display;
    if (!display.start() || !display.waitForWindowManager()) {
        std::fprintf(stderr, "cannot start Xvfb and openbox\n");
        return 1;
    }

    tuneMemoryForLongLines(); // as the program's start-up does
    TApplication application(argc, argv);
    application.Initialize();
    createProgramForms(application);
    // A blinking cursor would change the window without a key: no blinking
    // for either field while keys are timed.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    FormGeneral->Show();

    // The floor: a bare window holding one field of the same size and font.
    QWidget bare;
    bare.setWindowTitle(QStringLiteral("bare field"));
    bare.setFont(TForm::defaultFont());
    bare.resize(FormGeneral->size());
    bare.move(FormGeneral->pos() + QPoint(0, FormGeneral->frameGeometry().height() + 20));
    QLineEdit bareField(&bare);
    bareField.setGeometry(FormGeneral->EditIn->geometry());
    bare.show();

    TEdit *field = FormGeneral->EditIn;
    bool failed = false;
    std::thread user([&] {
        Desk desk;
        // Samples of `sample` for each field in turn, ordered field, bare,
        // bare, field and so on, so that whatever else the machine does falls
        // on both alike; fewer where one takes long.
        const auto compare = [&](int rounds, const std::function<double(QWidget *)> &sample) {
            std::vector<double> subjects, floors;
            for (int round = 0; round < rounds && !failed; ++round) {
                for (const bool subject : {round % 2 == 0, round % 2 != 0}) {
                    QWidget *measured = subject ? static_cast<QWidget *>(field) : &bareField;
                    if (!focus(desk, measured)) {
                        std::fprintf(stderr, "the window manager did not give the field the focus\n");
                        failed = true;
                        break;
                    }
                    desk.watch(xcb_window_t(onToolkitThread([&] { return measured->window()->winId(); })));
                    const double value = sample(measured);
                    (subject ? subjects : floors).push_back(value);
                    if (round == 0 && value > 1e9)
                        rounds = std::min(rounds, 3);
                }
            }
            return Comparison{median(subjects) / 1e6, median(floors) / 1e6};
        };
        // A long text is shaped in part while the field is idle: keys are
        // timed, and idle measured, once that is done (with the cursor not
        // blinking), as in a field that has held the text a while.
        const auto settled = [] {
            const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
            while (busyPercent(std::chrono::milliseconds(100)) > 5 && Clock::now() < deadline) {
            }
        };
        const auto setBoth = [&](const QString &text, int cursor) {
            onToolkitThread([&] {
                field->setText(text);
                field->setCursorPosition(cursor);
                bareField.setText(text);
                bareField.setCursorPosition(cursor);
                return true;
            });
            settled();
        };
        // Runs `work` on the toolkit's thread with the measured field as what it is.
        const auto withField = [&](QWidget *measured, const auto &work) {
            onToolkitThread([&] {
                if (measured == field)
                    work(*field);
                else
                    work(bareField);
                return true;
            });
        };
        const auto setCursor = [&](QWidget *measured, int position) {
            withField(measured, [position](auto &edit) { edit.setCursorPosition(position); });
        };
        const std::vector<qsizetype> lengths = quick ? std::vector<qsizetype>{1000} : std::vector<qsizetype>{1000, 32766};
        for (const TextKind &kind : textKinds()) {
            for (const qsizetype length : lengths) {
                if (failed)
                    break;
                const QString text = kind.make(length);
                const int end = int(text.size()), middle = wholeCharacterStart(text, end / 2);
                const bool longest = length == 32766;
                // At 1 000 units both fields take 1 to 3 ms, much of it the way through
                // the X server, and one sample differs from the next by more than the
                // two fields differ: many rounds there, for a median that holds.
                const int rounds = quick ? 1 : longest ? 7 : 61;
                const QString of = QStringLiteral("%1 %2").arg(length).arg(kind.name);
                // Within one frame and a quarter of the bare field's time at the
                // longest; never slower than the bare field.
                const auto reportKeys = [&](const QString &figure, const Comparison &result, bool withinFrame) {
                    if (withinFrame && longest)
                        printRow(figure, result, "ms", result.subject <= 1000.0 / 60 && result.ratio() <= 0.25,
                                 "<= 16.7 ms and <= 0.25 x bare field");
                    else
                        report(figure, result, "ms", 1.0, "<= 1.00 x bare field");
                };
                // A letter typed at `position`, then erased untimed.
                const auto typeAt = [&](int position) {
                    return [&, position](QWidget *measured) {
                        setCursor(measured, position);
                        const double typed = desk.typeLetter();
                        desk.erase();
                        return typed;
                    };
                };
                setBoth(text, end);
                reportKeys(QStringLiteral("X keystroke at the end, ") + of, compare(rounds, typeAt(end)), true);
                reportKeys(QStringLiteral("X keystroke in the middle, ") + of, compare(rounds, typeAt(middle)), true);
                onToolkitThread([&] {
                    QGuiApplication::clipboard()->setText(text);
                    return true;
                });
                reportKeys(QStringLiteral("X paste into the empty field, ") + of, compare(rounds, [&](QWidget *measured) {
                               withField(measured, [](auto &edit) { edit.setText(QString()); });
                               desk.watch(xcb_window_t(onToolkitThread([&] { return measured->window()->winId(); })));
                               return desk.paste();
                           }), true);
                reportKeys(QStringLiteral("X select all, Backspace, ") + of, compare(rounds, [&](QWidget *measured) {
                               const double selected = desk.selectAll();
                               const double erased = desk.erase();
                               withField(measured, [&text](auto &edit) { edit.setText(text); });
                               settled();
                               return selected + erased;
                           }), false);
                // After a letter typed at the start and taken back, which
                // turns the line's direction and back in text that runs right
                // to left: the moves and selections over the whole line.
                setBoth(text, 0);
                // Each sample of these presses several keys: fewer rounds.
                const int stateRounds = quick ? 1 : longest ? 5 : 15;
                const auto afterEdit = [&](const auto &move) {
                    return [&](QWidget *measured) {
                        setCursor(measured, 0);
                        desk.typeLetter();
                        desk.erase();
                        return move();
                    };
                };
                reportKeys(QStringLiteral("X End after an edit at the start, ") + of,
                           compare(stateRounds, afterEdit([&] { return desk.end(); })), true);
                reportKeys(QStringLiteral("X Shift+End after an edit at the start, ") + of,
                           compare(stateRounds, afterEdit([&] { return desk.end(true); })), true);
                reportKeys(QStringLiteral("X Home after an edit at the start, ") + of,
                           compare(stateRounds, afterEdit([&] {
                               desk.end();
                               return desk.home();
                           })), true);
                reportKeys(QStringLiteral("X Shift+Home after an edit at the start, ") + of,
                           compare(stateRounds, afterEdit([&] {
                               desk.end();
                               return desk.home(true);
                           })), true);
                // A paste into the empty field taken back and done again; then
                // all of it cut.
                reportKeys(QStringLiteral("X undo of a paste, ") + of, compare(stateRounds, [&](QWidget *measured) {
                               withField(measured, [](auto &edit) { edit.setText(QString()); });
                               desk.watch(xcb_window_t(onToolkitThread([&] { return measured->window()->winId(); })));
                               desk.paste();
                               settled();
                               return desk.undo();
                           }), true);
                reportKeys(QStringLiteral("X redo of a paste, ") + of, compare(stateRounds, [&](QWidget *measured) {
                               withField(measured, [](auto &edit) { edit.setText(QString()); });
                               desk.watch(xcb_window_t(onToolkitThread([&] { return measured->window()->winId(); })));
                               desk.paste();
                               settled();
                               desk.undo();
                               return desk.redo();
                           }), true);
                reportKeys(QStringLiteral("X cut of everything, ") + of, compare(stateRounds, [&](QWidget *measured) {
                               withField(measured, [&text](auto &edit) { edit.setText(text); });
                               settled();
                               desk.selectAll();
                               return desk.cut();
                           }), true);
                setBoth(text, end);
                if (failed)
                    break;
                const QString label = onToolkitThread([&] { return FormGeneral->LabelOut->text(); });
                if (onToolkitThread([&] { return field->text() + bareField.text(); }) != text + text
                    || label != QStringLiteral("Длина строки=%1").arg(countCharacters(utf16View(text)))) {
                    std::fprintf(stderr, "the keys did not reach the field\n");
                    failed = true;
                    break;
                }
                if (!longest && !quick)
                    continue;
                // Idle with the full field, its cursor blinking.
                onToolkitThread([flashTime] {
                    QApplication::setCursorFlashTime(flashTime);
                    return true;
                });
                const auto period = std::chrono::milliseconds(quick ? 500 : 3000);
                std::vector<double> subjects, floors;
                for (int round = 0; round < (quick ? 1 : 2) && !failed; ++round) {
                    for (QWidget *measured : {static_cast<QWidget *>(field), static_cast<QWidget *>(&bareField)}) {
                        if (!focus(desk, measured)) {
                            std::fprintf(stderr, "the window manager did not give the field the focus\n");
                            failed = true;
                            break;
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the focus change painted
                        (measured == field ? subjects : floors).push_back(busyPercent(period));
                    }
                }
                onToolkitThread([] {
                    QApplication::setCursorFlashTime(0);
                    return true;
                });
                if (!failed)
                    reportWithin(QStringLiteral("X idle, cursor blinking, ") + of, {median(subjects), median(floors)},
                                 "% of a core", 1.0, "<= 1 % of a core");
            }
        }
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    QCoreApplication::exec();
    user.join();
    return failed ? 1 : 0;
}
