// One keystroke into the main window's field, through the event path: the key
// event, the change handler, the new label and the repaint of what changed,
// against the same keystroke into a bare QLineEdit without a handler.
#include "Measure.h"
#include "TextKinds.h"
#include "ProgramForms.h"
#include "MemoryTuning.h"
#include "TApplication.h"
#include "CharacterCount.h"
#include "Utf16View.h"
#include "Unit1.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>

#include <cstring>

namespace {

// Counts the paint events a widget receives, to be sure each sample repaints.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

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

} // namespace

int main(int argc, char **argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    tuneMemoryForLongLines(); // as the program's start-up does
    TApplication application(argc, argv);
    application.Initialize();
    createProgramForms(application);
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
    for (const TextKind &kind : textKinds()) {
        for (const qsizetype length : lengths) {
            const QString text = kind.make(length);
            field->setText(text);
            bareField.setText(text);
            // Fewer rounds where the bare field takes long over each.
            const double probe = keystroke(&bareField, barePaints);
            const int rounds = quick ? 3 : probe > 5e7 ? 5 : length > 10000 ? 101 : 801;
            const Comparison result = alternate(rounds, [&] { return keystroke(field, fieldPaints); },
                                                [&] { return keystroke(&bareField, barePaints); });
            if (FormGeneral->LabelOut->text() != QStringLiteral("Длина строки=") + QString::number(countCharacters(utf16View(text)))) {
                std::fprintf(stderr, "the label does not show the count\n");
                return 1;
            }
            report(QStringLiteral("keystroke, %1 %2").arg(length).arg(kind.name),
                   {result.subject / 1000, result.floor / 1000}, "us", 1.05, "<= 1.05 x bare field");
        }
    }
    return 0;
}
