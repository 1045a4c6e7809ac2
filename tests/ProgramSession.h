#pragma once

// The program as its start-up sequence builds it, inside a test: the windows
// are created in their order and the main window is shown, without entering
// the event loop.
#include "ProgramForms.h"
#include "TApplication.h"
#include "Unit1.h"

#include <QTest>
#include <QTimer>

#include <functional>

class ProgramSession
{
public:
    ProgramSession()
    {
        application.Initialize();
        createProgramForms(application);
        FormGeneral->Show();
        // The first window of a new X server and window manager can take
        // seconds to come up on a busy machine.
        exposed = QTest::qWaitForWindowActive(FormGeneral, 20000);
    }

    bool exposed = false;

private:
    int argc = 1;
    char name[13] = "dlina-stroki";
    char *argv[2] = {name, nullptr};

public:
    TApplication application{argc, argv};
};

// Ends a loop the test has entered (a modal window's, the program's own) that
// would otherwise not end, after five seconds: the test then fails on its
// checks instead of hanging. Harmless once the loop has ended by itself.
class Deadline
{
public:
    Deadline(QObject *context, const std::function<void()> &ending)
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, context, ending);
        timer_.start(5000);
    }

private:
    QTimer timer_;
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
