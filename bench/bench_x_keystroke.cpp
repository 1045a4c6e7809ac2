// Keys and clicks as a user meets them, on a real X server with a window
// manager that the benchmark starts: from the key press or button release the
// server receives (XTest) to the damage of the window that shows what it did
// (the Damage extension). For every kind of text at six lengths up to the
// field's longest: letters typed, pastes, selections, moves, undo and redo,
// cuts, Backspace pressed and held, fast typing, Ctrl+Right, a double click
// and a drag; at the longest also the processor time while the field only
// shows the text with its cursor blinking. The main window's field, with its
// change handler and label, against a bare QLineEdit of the same size and
// font in a window of its own, holding the same text.
#include "CharacterCount.h"
#include "Measure.h"
#include "MemoryTuning.h"
#include "ProgramForms.h"
#include "ShownText.h"
#include "TApplication.h"
#include "TEdit.h"
#include "TextKinds.h"
#include "ToolkitThread.h"
#include "Unit1.h"
#include "Utf16View.h"
#include "XDesk.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>

#include <sys/resource.h>

#include <atomic>
#include <cstring>
#include <functional>

namespace {

using Clock = Desk::Clock;
using namespace std::chrono_literals;

constexpr qsizetype longestLength = 32766;
// The time each text's rows may take in rounds beyond their least, so that the
// whole run keeps to about half an hour.
constexpr std::chrono::milliseconds perText{5000};
// A brief run keeps to a kind the bare field is slow at and one that runs right to left.
const QStringList quickKinds = {QStringLiteral("emoji"), QStringLiteral("Arabic")};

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

// Samples of a figure that a sample of another figure brings along, per field.
struct SideSamples {
    std::vector<double> subject, floor;
    std::vector<double> &of(bool isSubject) { return isSubject ? subject : floor; }
    Comparison medians() const { return compared(subject, floor).scaled(1e6); }
    Comparison worst() const
    {
        auto most = [](const std::vector<double> &values) {
            return values.empty() ? 0 : *std::max_element(values.begin(), values.end()) / 1e6;
        };
        return {most(subject), most(floor)};
    }
};

// How many keys (other than modifiers) a field had taken in when it was last
// painted. Read from the user's thread.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *field) { field->installEventFilter(this); }
    uint64_t keysShown() const { return keysShown_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key != Qt::Key_Control && key != Qt::Key_Shift)
                ++keysTaken_;
        } else if (event->type() == QEvent::Paint) {
            keysShown_ = keysTaken_;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    uint64_t keysTaken_ = 0;
    std::atomic<uint64_t> keysShown_{0};
};

// The rows for one text in both fields, the program's and the bare one.
class KeyBench
{
public:
    KeyBench(Desk &desk, TEdit *field, QLineEdit *bare, const PaintWatch &fieldShown, const PaintWatch &bareShown,
             bool quick)
        : desk_(desk), field_(field), bare_(bare), fieldShown_(fieldShown), bareShown_(bareShown), quick_(quick)
    {
    }

    bool failed() const { return failed_; }

    // The rows for `text`, with more rounds where they help until `scheduled`.
    void measure(const QString &text, const QString &of, bool longest)
    {
        scheduled_ = Clock::now() + perText;
        lastRow_ = Clock::now();
        text_ = text;
        of_ = of;
        longest_ = longest;
        end_ = int(text.size());
        middle_ = wholeCharacterStart(text, end_ / 2);
        typing();
        afterEditAtStart();
        undoAndCut();
        afterEditElsewhere();
        erasing();
        moving();
        check();
    }

    void idle(int flashTime);

private:
    void typing();
    void afterEditAtStart();
    void undoAndCut();
    void afterEditElsewhere();
    void erasing();
    void moving();
    void check();

    bool isSubject(QWidget *measured) const { return measured == field_; }
    QLineEdit &bare() { return *bare_; }

    // Runs `work` on the toolkit's thread with the measured field as what it is.
    template <class Work>
    void withField(QWidget *measured, const Work &work)
    {
        onToolkitThread([&] {
            if (isSubject(measured))
                work(*field_);
            else
                work(bare());
            return true;
        });
    }
    QString textOf(QWidget *measured)
    {
        QString shown;
        withField(measured, [&shown](auto &edit) { shown = edit.text(); });
        return shown;
    }
    // Puts the cursor at `position` as a click would, and lets the window be still.
    void setCursor(QWidget *measured, int position)
    {
        withField(measured, [position](auto &edit) { edit.setCursorPosition(position); });
        desk_.settle();
    }
    void setText(QWidget *measured, const QString &text)
    {
        withField(measured, [&text](auto &edit) { edit.setText(text); });
        desk_.settle();
    }
    void setClipboard(const QString &text)
    {
        onToolkitThread([&text] {
            QGuiApplication::clipboard()->setText(text);
            return true;
        });
    }
    void setBoth(int cursor)
    {
        for (QWidget *measured : {static_cast<QWidget *>(field_), static_cast<QWidget *>(bare_)})
            withField(measured, [&](auto &edit) {
                edit.setText(text_);
                edit.setCursorPosition(cursor);
            });
        desk_.settle();
    }
    // Brings the text back after keys at its end changed it, with the cursor at the end.
    void restore(QWidget *measured);
    // The same after `erased` characters erased at the end and as many letters typed there.
    void restoreRetyped(QWidget *measured, int erased);

    bool focus(QWidget *measured);
    Comparison compare(const std::function<double(QWidget *)> &sample, int nearRounds = 5, int mostRounds = 11);
    void reportKeys(const QString &figure, const Comparison &result, bool withinFrame = true);
    std::function<double(QWidget *)> typeAt(int position, int editFirstAt = -1);

    Desk &desk_;
    TEdit *field_;
    QLineEdit *bare_;
    const PaintWatch &fieldShown_, &bareShown_;
    const bool quick_;
    bool failed_ = false;
    QWidget *focused_ = nullptr;
    QString text_, of_;
    bool longest_ = false;
    int end_ = 0, middle_ = 0;
    int clicks_ = 0;
    Clock::time_point scheduled_, lastRow_;
};

// The field with the keyboard focus in its window, which the window manager
// has made active. The request comes as a task bar's does, which window
// managers grant even where they hold back a program's own requests to be raised.
bool KeyBench::focus(QWidget *measured)
{
    const auto window = xcb_window_t(onToolkitThread([measured] { return measured->window()->winId(); }));
    for (int attempt = 0; attempt < 5 && focused_ != measured; ++attempt) {
        desk_.activate(window);
        onToolkitThread([measured] {
            measured->setFocus();
            return true;
        });
        for (int tries = 0; tries < 100 && focused_ != measured; ++tries) {
            if (onToolkitThread([measured] { return measured->window()->isActiveWindow() && measured->hasFocus(); }))
                focused_ = measured;
            else
                std::this_thread::sleep_for(10ms);
        }
    }
    if (focused_ != measured) {
        std::fprintf(stderr, "the window manager did not give the field the focus\n");
        failed_ = true;
        return false;
    }
    desk_.watch(window);
    const PaintWatch &shown = isSubject(measured) ? fieldShown_ : bareShown_;
    desk_.setKeysShown([&shown] { return shown.keysShown(); });
    return true;
}

// Samples of `sample` for each field in turn, ordered field, bare, bare,
// field and so on, so that whatever else the machine does falls on both alike.
// One round where the bare field took more than twice as long as ours and
// 2 ms more; otherwise at least `nearRounds`, and more, up to `mostRounds`,
// while the medians are within a quarter of each other and the text keeps to
// its time.
Comparison KeyBench::compare(const std::function<double(QWidget *)> &sample, int nearRounds, int mostRounds)
{
    // A sample under 0.3 ms is quicker than any key's way through the server
    // and back: something is amiss with it. It is taken again.
    double lastSubject = 0, lastFloor = 0;
    const auto on = [&](QWidget *measured) {
        double value = 0;
        for (int attempt = 0; attempt < 3 && focus(measured); ++attempt)
            if ((value = sample(measured)) >= 0.3e6)
                break;
        (isSubject(measured) ? lastSubject : lastFloor) = value;
        return value;
    };
    const auto more = [&](double ratio, int rounds, Clock::duration) {
        if (rounds == 1 && ratio < 0.5 && lastFloor - lastSubject > 2e6)
            return false;
        return rounds < nearRounds || (nearEachOther(ratio) && Clock::now() < scheduled_);
    };
    const Comparison nanoseconds = alternateForTime(1, quick_ ? 1 : mostRounds, [&] { return on(field_); },
                                                    [&] { return on(bare_); }, more, [this] { return !failed_; });
    return nanoseconds.scaled(1e6);
}

// Within one frame and a quarter of the bare field's time at the longest; never slower than the bare field.
void KeyBench::reportKeys(const QString &figure, const Comparison &result, bool withinFrame)
{
    if (failed_)
        return;
    // The time each row took, for whoever makes the run quicker.
    const Clock::time_point now = Clock::now();
    std::fprintf(stderr, "%6.1f s  %s\n", std::chrono::duration<double>(now - lastRow_).count(),
                 qPrintable(figure + of_));
    lastRow_ = now;
    if (withinFrame && longest_)
        printRow(figure + of_, result, "ms", result.subject <= 1000.0 / 60 && result.ratio() <= 0.25,
                 "<= 16.7 ms and <= 0.25 x bare field");
    else
        report(figure + of_, result, "ms", 1.0, "<= 1.00 x bare field");
}

void KeyBench::restore(QWidget *measured)
{
    const QString shown = textOf(measured);
    if (shown.size() > text_.size() && shown.startsWith(text_)) {
        desk_.holdBackspace(int(shown.size() - text_.size()), 0ms);
    } else if (shown.size() < text_.size() && text_.startsWith(shown)) {
        setClipboard(text_.mid(shown.size()));
        desk_.paste();
    } else if (shown != text_) {
        std::fprintf(stderr, "the keys at the end changed more than its end\n");
        failed_ = true;
    }
}

void KeyBench::restoreRetyped(QWidget *measured, int erased)
{
    const QString shown = textOf(measured);
    const QString kept = shown.chopped(std::min<qsizetype>(erased, shown.size()));
    if (shown != kept + QString(erased, u'a') || !text_.startsWith(kept) || kept.size() >= text_.size()) {
        std::fprintf(stderr, "Backspace held and the letters typed did not change the end alone\n");
        failed_ = true;
        return;
    }
    withField(measured, [this](auto &edit) {
        edit.setText(text_);
        edit.setCursorPosition(end_);
    });
    desk_.settle();
}

// A letter typed at `position` and erased untimed; first, if given, a letter
// typed and erased at `editFirstAt`, untimed.
std::function<double(QWidget *)> KeyBench::typeAt(int position, int editFirstAt)
{
    return [this, position, editFirstAt](QWidget *measured) {
        if (editFirstAt >= 0) {
            setCursor(measured, editFirstAt);
            desk_.typeLetter();
            desk_.erase();
        }
        setCursor(measured, position);
        const double typed = desk_.typeLetter();
        desk_.erase();
        return typed;
    };
}

void KeyBench::typing()
{
    setBoth(end_);
    reportKeys(QStringLiteral("X keystroke at the end, "), compare(typeAt(end_)));
    reportKeys(QStringLiteral("X keystroke in the middle, "), compare(typeAt(middle_)));
    setClipboard(text_);
    reportKeys(QStringLiteral("X paste into the empty field, "), compare([this](QWidget *measured) {
                   withField(measured, [](auto &edit) { edit.setText(QString()); });
                   desk_.settle();
                   return desk_.paste();
               }));
    reportKeys(QStringLiteral("X select all, Backspace, "), compare([this](QWidget *measured) {
                   const double selected = desk_.selectAll();
                   const double erased = desk_.erase();
                   setText(measured, text_);
                   return selected + erased;
               }), false);
}

// After a letter typed at the start and taken back, which turns the line's
// direction and back in text that runs right to left: the moves and
// selections over the whole line.
void KeyBench::afterEditAtStart()
{
    setBoth(0);
    const auto afterEdit = [this](const std::function<double()> &move) {
        return [this, move](QWidget *measured) {
            setCursor(measured, 0);
            desk_.typeLetter();
            desk_.erase();
            return move();
        };
    };
    reportKeys(QStringLiteral("X End after an edit at the start, "), compare(afterEdit([this] { return desk_.end(); })));
    reportKeys(QStringLiteral("X Shift+End after an edit at the start, "),
               compare(afterEdit([this] { return desk_.end(true); })));
    reportKeys(QStringLiteral("X Home after an edit at the start, "), compare(afterEdit([this] {
                   desk_.end();
                   return desk_.home();
               })));
    reportKeys(QStringLiteral("X Shift+Home after an edit at the start, "), compare(afterEdit([this] {
                   desk_.end();
                   return desk_.home(true);
               })));
}

// A paste into the empty field taken back and done again; then all of it cut.
void KeyBench::undoAndCut()
{
    setClipboard(text_);
    const auto pasted = [this](QWidget *measured) {
        withField(measured, [](auto &edit) { edit.setText(QString()); });
        desk_.settle();
        desk_.paste();
    };
    reportKeys(QStringLiteral("X undo of a paste, "), compare([&](QWidget *measured) {
                   pasted(measured);
                   return desk_.undo();
               }));
    reportKeys(QStringLiteral("X redo of a paste, "), compare([&](QWidget *measured) {
                   pasted(measured);
                   desk_.undo();
                   return desk_.redo();
               }));
    reportKeys(QStringLiteral("X cut of everything, "), compare([this](QWidget *measured) {
                   setText(measured, text_);
                   desk_.selectAll();
                   return desk_.cut();
               }));
}

// A key where the last edit was not: the field may have kept what it knew of the line.
void KeyBench::afterEditElsewhere()
{
    setBoth(end_);
    reportKeys(QStringLiteral("X keystroke at the start after an edit at the end, "), compare(typeAt(0, end_)));
    reportKeys(QStringLiteral("X keystroke in the middle after an edit at the start, "), compare(typeAt(middle_, 0)));
    reportKeys(QStringLiteral("X keystroke at the end after an edit at the start, "), compare(typeAt(end_, 0)));
}

// Backspace held (30 presses 30 ms apart), then as many letters typed as
// fast into the room it made, each timed from the last press to the final
// picture; then Backspace pressed one by one through the end, each press
// timed to its first change.
void KeyBench::erasing()
{
    // Never more presses than the text has characters: each one must change it.
    const int characters = int(countCharacters(utf16View(text_)));
    const int presses = std::min(30, characters - 1), oneByOne = std::min(12, characters - 1);
    SideSamples fastTyping, single;
    // Each sample takes two seconds of presses: fewer rounds where the two fields are near.
    const Comparison held = compare([&](QWidget *measured) {
        const double erased = desk_.holdBackspace(presses, 30ms);
        fastTyping.of(isSubject(measured)).push_back(desk_.typeLetters(presses, 30ms));
        restoreRetyped(measured, presses);
        return erased;
    }, 2, 3);
    reportKeys(QStringLiteral("X Backspace held, 30 presses 30 ms apart (fewer in a shorter text), lag after the last, "),
               held);
    reportKeys(QStringLiteral("X fast typing, as many letters 30 ms apart, lag after the last, "),
               fastTyping.medians());
    compare([&](QWidget *measured) {
        // Where a press takes seconds (the bare field on long emoji text), three of them tell enough.
        std::vector<double> presses;
        const Clock::time_point started = Clock::now();
        for (int press = 0; press < oneByOne && (press < 3 || Clock::now() - started < 3s); ++press)
            presses.push_back(desk_.erase());
        restore(measured);
        auto &samples = single.of(isSubject(measured));
        samples.insert(samples.end(), presses.begin(), presses.end());
        return median(presses);
    }, 1, 2);
    reportKeys(QStringLiteral("X Backspace one by one through the end, median, "), single.medians());
    reportKeys(QStringLiteral("X Backspace one by one through the end, worst, "), single.worst());
}

// Words to the right from the start, a double click on a word in view and a
// drag across the text in view, with the start of the text in view.
void KeyBench::moving()
{
    const auto where = [](QWidget *measured, int x) {
        return onToolkitThread([measured, x] { return measured->mapToGlobal(QPoint(x, measured->height() / 2)); });
    };
    reportKeys(QStringLiteral("X Ctrl+Right x50 from the start, lag after the last, "),
               compare([this](QWidget *measured) {
                   setCursor(measured, 0);
                   return desk_.wordsRight(50);
               }));
    reportKeys(QStringLiteral("X double click on a word, "), compare([&](QWidget *measured) {
                   setCursor(measured, 0);
                   // Away from the last click, so that it does not make a third click of the same gesture.
                   const QPoint at = where(measured, (clicks_++ % 2) ? 40 : 90);
                   return desk_.doubleClick(at.x(), at.y());
               }));
    reportKeys(QStringLiteral("X drag across the text in view, lag after the release, "),
               compare([&](QWidget *measured) {
                   setCursor(measured, 0);
                   const int width = onToolkitThread([measured] { return measured->width(); });
                   const QPoint from = where(measured, 8), to = where(measured, width - 8);
                   return desk_.drag(from.x(), to.x(), from.y(), 10);
               }));
}

// The keys reached the fields and left them as they were.
void KeyBench::check()
{
    if (failed_)
        return;
    for (QWidget *measured : {static_cast<QWidget *>(field_), static_cast<QWidget *>(bare_)})
        setCursor(measured, end_);
    const QString label = onToolkitThread([] { return FormGeneral->LabelOut->text(); });
    if (textOf(field_) != text_ || textOf(bare_) != text_
        || label != QStringLiteral("Длина строки=%1").arg(countCharacters(utf16View(text_)))) {
        std::fprintf(stderr, "the keys did not reach the field\n");
        failed_ = true;
    }
}

// Idle with the full field, its cursor blinking.
void KeyBench::idle(int flashTime)
{
    onToolkitThread([flashTime] {
        QApplication::setCursorFlashTime(flashTime);
        return true;
    });
    const auto period = quick_ ? 500ms : 2000ms;
    std::vector<double> subjects, floors;
    for (int round = 0; round < (quick_ ? 1 : 2) && !failed_; ++round) {
        for (QWidget *measured : {static_cast<QWidget *>(field_), static_cast<QWidget *>(bare_)}) {
            if (!focus(measured))
                break;
            std::this_thread::sleep_for(300ms); // the focus change painted
            (isSubject(measured) ? subjects : floors).push_back(busyPercent(period));
        }
    }
    onToolkitThread([] {
        QApplication::setCursorFlashTime(0);
        return true;
    });
    if (!failed_)
        reportWithin(QStringLiteral("X idle, cursor blinking, ") + of_, {median(subjects), median(floors)},
                     "% of a core", 1.0, "<= 1 % of a core");
}

// The main window and, below it, a bare window holding one field of the same size and font.
struct Windows {
    QWidget bare;
    QLineEdit bareField{&bare};

    Windows()
    {
        FormGeneral->Show();
        bare.setWindowTitle(QStringLiteral("bare field"));
        bare.setFont(TForm::defaultFont());
        bare.resize(FormGeneral->size());
        bare.move(FormGeneral->pos() + QPoint(0, FormGeneral->frameGeometry().height() + 20));
        bareField.setGeometry(FormGeneral->EditIn->geometry());
        bare.show();
    }
};

} // namespace

int main(int argc, char **argv)
{
    const bool quick = quickRun(argc, argv);
    XDisplay display;
    if (!startDesktop(display))
        return 1;

    tuneMemoryForLongLines(); // as the program's start-up does
    TApplication application(argc, argv);
    application.Initialize();
    createProgramForms(application);
    // A blinking cursor would change the window without a key: no blinking
    // for either field while keys are timed.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    Windows windows;
    const PaintWatch fieldShown(FormGeneral->EditIn), bareShown(&windows.bareField);

    bool failed = false;
    std::thread user([&] {
        Desk desk;
        // The window is still only once the program's thread has painted what
        // it was given, and the field has shaped what it shapes while idle, as
        // a field that has held its text a while.
        desk.setIdleWait([] {
            for (bool shaping = true; shaping;) {
                onToolkitThread([] { return FormGeneral->EditIn->takeLayoutWork().shapedWhileIdle; });
                std::this_thread::sleep_for(2ms);
                shaping = onToolkitThread([] {
                    QCoreApplication::sendPostedEvents();
                    return FormGeneral->EditIn->takeLayoutWork().shapedWhileIdle > 0;
                });
            }
        });
        KeyBench bench(desk, FormGeneral->EditIn, &windows.bareField, fieldShown, bareShown, quick);
        const std::vector<qsizetype> lengths = quick ? std::vector<qsizetype>{1000}
                                                     : std::vector<qsizetype>{100, 300, 1000, 3000, 8000, longestLength};
        // BENCH_ONLY="emoji 3000,Arabic 32766" measures just those texts, as
        // when one row is looked into.
        const QStringList only = qEnvironmentVariable("BENCH_ONLY").split(u',', Qt::SkipEmptyParts);
        for (const TextKind &kind : textKinds()) {
            if (quick && !quickKinds.contains(QLatin1String(kind.name)))
                continue;
            for (const qsizetype length : lengths) {
                if (!only.isEmpty() && !only.contains(QStringLiteral("%1 %2").arg(kind.name).arg(length)))
                    continue;
                if (bench.failed())
                    break;
                const QString of = QStringLiteral("%1 %2").arg(length).arg(kind.name);
                bench.measure(kind.make(length), of, length == longestLength);
                if (length == longestLength || quick)
                    bench.idle(flashTime);
            }
        }
        failed = bench.failed();
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    QCoreApplication::exec();
    user.join();
    return failed ? 1 : 0;
}
