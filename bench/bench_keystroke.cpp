// One keystroke into the main window's field, through the event path: the key
// event, the change handler, the new label and the repaint of what changed,
// against the same keystroke into a bare QLineEdit without a handler.
#include "Measure.h"
#include "PaintCounter.h"
#include "TextKinds.h"
#include "ProgramForms.h"
#include "MemoryTuning.h"
#include "TApplication.h"
#include "CharacterCount.h"
#include "Utf16View.h"
#include "TEdit.h"
#include "Unit1.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>

#include <cstring>

namespace {

void waitUntilExposed(QWidget *window)
{
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents();
}

// Types one character at the end of the field and repaints; then takes it back untimed.
template <class Field>
double keystroke(Field *field, PaintCounter &painted)
{
    field->end(false);
    QCoreApplication::sendPostedEvents();
    const int paintsBefore = painted.paints;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ж"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ж"));

    QElapsedTimer timer;
    timer.start();
    QCoreApplication::sendEvent(field, &press);
    QCoreApplication::sendEvent(field, &release);
    QCoreApplication::sendPostedEvents(); // the repaint
    const double elapsed = double(timer.nsecsElapsed());

    if (painted.paints == paintsBefore) {
        std::fprintf(stderr, "a keystroke did not repaint the field\n");
        std::exit(1);
    }
    field->backspace();
    QCoreApplication::sendPostedEvents();
    return elapsed;
}

// A key through the field's event path, and the repaint it asks for.
template <class Field>
double press(Field *field, PaintCounter &painted, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QCoreApplication::sendPostedEvents();
    const int paintsBefore = painted.paints;
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QElapsedTimer timer;
    timer.start();
    QCoreApplication::sendEvent(field, &press);
    QCoreApplication::sendEvent(field, &release);
    QCoreApplication::sendPostedEvents();
    const double elapsed = double(timer.nsecsElapsed());
    if (painted.paints == paintsBefore) {
        std::fprintf(stderr, "a key did not repaint the field\n");
        std::exit(1);
    }
    return elapsed;
}

// Lets the field shape what it shapes while idle, untimed: until two passes
// of the event loop in a row have shaped nothing.
void idle(TEdit *field)
{
    field->takeLayoutWork();
    for (int still = 0; still < 2;) {
        QCoreApplication::processEvents();
        still = field->takeLayoutWork().shapedWhileIdle > 0 ? 0 : still + 1;
    }
}

// The bare field shapes nothing while idle.
void idle(QLineEdit *)
{
    QCoreApplication::processEvents();
}

// The states the line reaches in a minute of editing, each sample one key:
// Backspace through the end of the text, End and Home after a letter typed
// at the start and taken back, undo of a paste, a cut of everything.
template <class Field>
std::vector<std::pair<const char *, std::function<double()>>> states(Field *field, PaintCounter &painted,
                                                                    const QString &text)
{
    const auto reset = [=] {
        field->setText(text);
        idle(field);
    };
    const auto editAtStart = [=, &painted] {
        field->home(false);
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ж"));
        QCoreApplication::sendEvent(field, &letter);
        press(field, painted, Qt::Key_Backspace);
        idle(field);
    };
    return {
        {"Backspace at the end", [=, &painted] {
             field->end(false);
             double most = 0;
             for (int count = 0; count < 5; ++count)
                 most = std::max(most, press(field, painted, Qt::Key_Backspace));
             reset();
             return most;
         }},
        {"End after an edit at the start", [=, &painted] {
             editAtStart();
             return press(field, painted, Qt::Key_End);
         }},
        {"Shift+Home after an edit at the start", [=, &painted] {
             editAtStart();
             field->end(false);
             return press(field, painted, Qt::Key_Home, Qt::ShiftModifier);
         }},
        {"undo of a paste", [=, &painted] {
             field->setText(QString());
             press(field, painted, Qt::Key_V, Qt::ControlModifier);
             idle(field);
             return press(field, painted, Qt::Key_Z, Qt::ControlModifier);
         }},
        {"cut of everything", [=, &painted] {
             reset();
             field->selectAll();
             return press(field, painted, Qt::Key_X, Qt::ControlModifier);
         }},
    };
}

// More rounds only where the two medians are near enough for them to turn the verdict.
bool whileNear(double ratio, int, std::chrono::steady_clock::duration)
{
    return nearEachOther(ratio);
}

} // namespace

int main(int argc, char **argv)
{
    const bool quick = quickRun(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    tuneMemoryForLongLines(); // as the program's start-up does
    TApplication application(argc, argv);
    application.Initialize();
    createProgramForms(application);
    // No cursor blinking: a blink repaints a field without a key, and the
    // bare field takes seconds to repaint long emoji text.
    QApplication::setCursorFlashTime(0);
    FormGeneral->Show();

    // The floor: a bare window holding one field of the same size and font.
    QWidget bare;
    bare.setFont(TForm::defaultFont());
    bare.resize(FormGeneral->size());
    QLineEdit bareField(&bare);
    bareField.setGeometry(FormGeneral->EditIn->geometry());
    bare.show();
    waitUntilExposed(FormGeneral);
    waitUntilExposed(&bare);

    TEdit *field = FormGeneral->EditIn;
    PaintCounter fieldPaints(field), barePaints(&bareField);
    const std::vector<qsizetype> lengths = quick ? std::vector<qsizetype>{1000} : std::vector<qsizetype>{0, 1000, 32766};
    // BENCH_ONLY="emoji 32766,Arabic 1000" measures just those texts, as
    // when one row is looked into.
    const QStringList only = qEnvironmentVariable("BENCH_ONLY").split(u',', Qt::SkipEmptyParts);
    for (const TextKind &kind : textKinds()) {
        for (const qsizetype length : lengths) {
            if (!only.isEmpty() && !only.contains(QStringLiteral("%1 %2").arg(kind.name).arg(length)))
                continue;
            const QString text = kind.make(length);
            field->setText(text);
            bareField.setText(text);
            // Fewer rounds where the bare field takes long over each.
            const double probe = keystroke(&bareField, barePaints);
            const int rounds = quick ? 3 : probe > 5e7 ? 5 : length > 10000 ? 101 : 801;
            const Comparison result = alternateForTime(std::min(rounds, 101), rounds,
                                                       [&] { return keystroke(field, fieldPaints); },
                                                       [&] { return keystroke(&bareField, barePaints); }, whileNear);
            if (FormGeneral->LabelOut->text() != QStringLiteral("Длина строки=") + QString::number(countCharacters(utf16View(text)))) {
                std::fprintf(stderr, "the label does not show the count\n");
                return 1;
            }
            report(QStringLiteral("keystroke, %1 %2").arg(length).arg(kind.name),
                   result.scaled(1000), "us", 1.05, "<= 1.05 x bare field");
            if (length == 0)
                continue;
            // The worst of five Backspaces, and each other key once, from the
            // states before it; fewer rounds where the bare field takes long.
            QGuiApplication::clipboard()->setText(text);
            const auto ours = states(field, fieldPaints, text), bares = states(&bareField, barePaints, text);
            for (std::size_t state = 0; state < ours.size(); ++state) {
                const int stateRounds = quick ? 1 : probe > 5e7 ? 3 : length > 10000 ? 11 : 41;
                const Comparison state_result = alternateForTime(std::min(stateRounds, 11), stateRounds,
                                                                 ours[state].second, bares[state].second, whileNear);
                const QString figure = QStringLiteral("%1, %2 %3").arg(ours[state].first).arg(length).arg(kind.name);
                const Comparison shown = state_result.scaled(1e6);
                if (length > 10000)
                    printRow(figure, shown, "ms", shown.subject <= 1000.0 / 60 && shown.ratio() <= 0.25,
                             "<= 16.7 ms and <= 0.25 x bare field");
                else
                    report(figure, shown, "ms", 1.0, "<= 1.00 x bare field");
            }
            field->setText(text);
            bareField.setText(text);
        }
    }
    return 0;
}
