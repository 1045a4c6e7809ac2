#pragma once

// The program as its start-up sequence builds it, inside a test: the windows
// are created in their order and the main window is shown, without entering
// the event loop.
#include "ProgramForms.h"
#include "TApplication.h"
#include "Unit1.h"

#include <QTest>

class ProgramSession
{
public:
    ProgramSession()
    {
        application.Initialize();
        createProgramForms(application);
        FormGeneral->Show();
        exposed = QTest::qWaitForWindowActive(FormGeneral);
    }

    bool exposed = false;

private:
    int argc = 1;
    char name[13] = "dlina-stroki";
    char *argv[2] = {name, nullptr};

public:
    TApplication application{argc, argv};
};

// Types text into a widget as a keyboard would, one code point per key.
inline void typeText(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
        i += units - 1;
    }
}
