// A test tool: the program's main window with its own field, or with a
// plain QLineEdit of the toolkit in the field's place (the same font, size
// and maximum), for a test that drives both from outside. F12 empties the
// field and its undo history, and gives it the focus. "keeper" keeps the X primary selection for the
// test instead: told "mark" on its input it takes the selection with a
// marker text, told "read" it prints a line with the selection's text as
// any program reads it (escaped as C escapes) and the toolkit's version.
// Usage: field_window ours|toolkit|keeper
#include "ProgramForms.h"
#include "TApplication.h"
#include "Unit1.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSocketNotifier>

#include <cstdio>
#include <cstring>

namespace {

// The primary selection's text on one line: backslashes, line ends and
// other control characters escaped.
QByteArray escaped(const QString &text)
{
    QByteArray line;
    for (const char byte : text.toUtf8()) {
        if (byte == '\\')
            line += "\\\\";
        else if (byte >= 0 && byte < ' ')
            line += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        else
            line += byte;
    }
    return line;
}

int keepPrimary()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    QSocketNotifier commands(0, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, clipboard, [clipboard] {
        char command[64];
        if (!std::fgets(command, sizeof command, stdin)) {
            QCoreApplication::quit();
            return;
        }
        if (std::strncmp(command, "mark", 4) == 0) {
            clipboard->setText(QStringLiteral("(marker)"), QClipboard::Selection);
            std::puts("marked");
        } else {
            std::printf("%s\t%s\n", escaped(clipboard->text(QClipboard::Selection)).constData(), qVersion());
        }
        std::fflush(stdout);
    });
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray mode = argc > 1 ? argv[1] : "";
    TApplication application(argc, argv);
    application.Initialize();
    if (mode == "keeper")
        return keepPrimary();
    if (mode != "ours" && mode != "toolkit") {
        std::fprintf(stderr, "usage: field_window ours|toolkit|keeper\n");
        return 2;
    }
    createProgramForms(application);
    std::function<void()> empty = [] {
        FormGeneral->EditIn->setText(QString());
        FormGeneral->EditIn->setFocus();
    };
    if (mode == "toolkit") {
        auto *toolkits = new QLineEdit(FormGeneral);
        toolkits->setGeometry(FormGeneral->EditIn->geometry());
        toolkits->setFont(FormGeneral->EditIn->font());
        FormGeneral->EditIn->hide();
        FormGeneral->LabelEdit->setBuddy(toolkits);
        empty = [toolkits] {
            toolkits->setText(QString());
            toolkits->setFocus();
        };
    }
    FormGeneral->setWindowTitle(QStringLiteral("field: ") + QString::fromLatin1(mode));
    auto *emptying = new QShortcut(QKeySequence(Qt::Key_F12), FormGeneral);
    QObject::connect(emptying, &QShortcut::activated, FormGeneral, empty);
    return application.Run();
}
