#pragma once

// A real X server (Xvfb) with a real window manager (openbox), started by a
// test for itself, and the commands a user's hands would be: xdotool clicks
// and keys, xwininfo and xprop to see where the window manager put things.
#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

class XDisplay
{
public:
    // Starts the server and the window manager and points DISPLAY at them.
    // Call before the toolkit starts.
    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        // XVFB_SCREEN sets another screen, such as a small one: "640x480x24".
        const char *screen = std::getenv("XVFB_SCREEN");
        // No auto-repeat: on a busy machine xdotool may be held up between a
        // key's press and its release past the repeat delay, and the server
        // would then press the key again (a second Ctrl+Z).
        server_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                         screen && *screen ? screen : "1024x768x24", "-nolisten", "tcp", "-noreset", "-r"});
        close(fds[1]);
        // The server writes its number, then a newline; closing the pipe before
        // that newline would make the server fail.
        QByteArray number;
        char chunk[16];
        ssize_t got = 0;
        while (!number.endsWith('\n') && (got = read(fds[0], chunk, sizeof chunk)) > 0)
            number.append(chunk, got);
        close(fds[0]);
        if (server_ <= 0 || !number.endsWith('\n'))
            return false;
        name_ = ":" + number.trimmed();
        setenv("DISPLAY", name_.constData(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // The X tools read and write the windows' UTF-8 captions through the locale.
        setenv("LC_ALL", "C.UTF-8", 1);
        manager_ = spawn({"openbox", "--sm-disable"});
        return manager_ > 0;
    }

    // Waits until the window manager has taken over the screen.
    bool waitForWindowManager() const
    {
        for (int tries = 0; tries < 600; ++tries) {
            bool ran = false;
            if (output({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &ran).contains("window id"))
                return true;
            if (!ran)
                return false;
            usleep(50000);
        }
        return false;
    }

    // A Russian keyboard as Russian desktops set it up: Cyrillic first, Latin
    // as its second group. With every letter a test types on the keyboard
    // from the start, xdotool remaps no key: the program reads a remapped key
    // by the keyboard map it asks the server for as the key comes in, and on a
    // busy machine xdotool has put the key back by then, so the key has no
    // symbol (a Ctrl+Z lost).
    static bool setRussianKeyboard()
    {
        return QProcess::execute("setxkbmap", {"-layout", "ru,us"}) == 0;
    }

    ~XDisplay() { stop(SIGTERM); }

    // Ends the window manager and the server; SIGKILL makes the display go
    // away as a crashed server does.
    void stop(int signal = SIGTERM)
    {
        for (pid_t *child : {&manager_, &server_}) {
            if (*child > 0) {
                kill(*child, signal);
                waitpid(*child, nullptr, 0);
                *child = -1;
            }
        }
    }

    QByteArray name() const { return name_; }

    // What a tool prints. One that cannot start or does not end within 10 s
    // says so on the test's output and in *ran, and prints nothing.
    static QString output(const QStringList &command, bool *ran = nullptr)
    {
        QProcess process;
        process.start(command.first(), command.mid(1));
        const bool finished = process.waitForStarted() && process.waitForFinished(10000);
        if (ran)
            *ran = finished;
        if (!finished) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(command.join(u' ')),
                         process.error() == QProcess::Timedout ? "did not end within 10 s"
                                                               : qPrintable(process.errorString()));
            process.kill();
            process.waitForFinished();
            return {};
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The caption as a pattern that matches it alone: the tools read it as a
    // POSIX extended regular expression.
    static QString exactly(const QString &caption)
    {
        QString pattern = QStringLiteral("^");
        for (const QChar c : caption) {
            if (QStringLiteral("\\^$.|?*+()[]{}").contains(c))
                pattern += u'\\';
            pattern += c;
        }
        return pattern + u'$';
    }

    // The mapped X window that shows a caption now, if there is one.
    static QString visibleWindow(const QString &caption, bool *ran = nullptr)
    {
        return output({"xdotool", "search", "--onlyvisible", "--name", exactly(caption)}, ran)
            .section(u'\n', 0, 0)
            .trimmed();
    }

    // The X window that shows a caption, once it is mapped. A program's first start on
    // a fresh system (font caches not yet made) under a loaded machine can take seconds.
    static QString findWindow(const QString &caption)
    {
        for (int tries = 0; tries < 400; ++tries) {
            bool ran = false;
            const QString found = visibleWindow(caption, &ran);
            if (!found.isEmpty() || !ran)
                return found;
            usleep(50000);
        }
        return {};
    }

    // A window's client area on the screen, as the server has it.
    static QRect clientArea(const QString &window)
    {
        const QString info = output({"xwininfo", "-id", window});
        auto field = [&](const char *name) {
            const qsizetype at = info.indexOf(QLatin1String(name));
            return info.mid(at + qsizetype(strlen(name))).section(u'\n', 0, 0).trimmed().toInt();
        };
        return {field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"), field("Height:")};
    }
    static QPoint clientOrigin(const QString &window) { return clientArea(window).topLeft(); }

    // The window manager's frame around a window: the whole frame on screen.
    static QRect frame(const QString &window)
    {
        const QStringList extents = output({"xprop", "-id", window, "_NET_FRAME_EXTENTS"})
                                        .section(u'=', 1).split(u',');
        if (extents.size() != 4)
            return {};
        const int left = extents[0].toInt(), right = extents[1].toInt();
        const int top = extents[2].toInt(), bottom = extents[3].toInt();
        return clientArea(window).adjusted(-left, -top, right, bottom);
    }

    // The close box at the right end of the window manager's title bar.
    static QPoint closeBox(const QRect &frame) { return {frame.right() - 9, frame.top() + 10}; }

    static void click(QPoint at)
    {
        // A synced move to where the pointer already is would wait for ever:
        // step aside first.
        output({"xdotool", "mousemove", QString::number(at.x() + 1), QString::number(at.y()), "mousemove", "--sync",
                QString::number(at.x()), QString::number(at.y()), "click", "1"});
    }
    static void type(const QString &text) { output({"xdotool", "type", "--delay", "40", text}); }
    // Presses keys one after another: "Tab Tab space".
    static void key(const QString &keys)
    {
        output(QStringList{"xdotool", "key", "--delay", "40"} + keys.split(u' ', Qt::SkipEmptyParts));
    }

private:
    // Starts a command with its output silenced; it inherits the open files.
    static pid_t spawn(std::initializer_list<std::string> command)
    {
        const pid_t child = fork();
        if (child == 0) {
            std::vector<char *> args;
            for (const std::string &arg : command)
                args.push_back(const_cast<char *>(arg.c_str()));
            args.push_back(nullptr);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            execvp(args[0], args.data());
            _exit(127);
        }
        return child;
    }

    pid_t server_ = -1;
    pid_t manager_ = -1;
    QByteArray name_;
};

// A main() for tests that need the real server: starts it first, then the toolkit.
#define XDISPLAY_TEST_MAIN(TestClass)                                                     \
    int main(int argc, char **argv)                                                       \
    {                                                                                     \
        XDisplay display;                                                                 \
        if (!display.start()) {                                                           \
            std::fprintf(stderr, "cannot start Xvfb and openbox\n");                      \
            return 1;                                                                     \
        }                                                                                 \
        QApplication app(argc, argv);                                                     \
        if (!display.waitForWindowManager()) {                                            \
            std::fprintf(stderr, "the window manager did not start\n");                   \
            return 1;                                                                     \
        }                                                                                 \
        XDisplay::setRussianKeyboard();                                                   \
        TestClass test;                                                                   \
        return QTest::qExec(&test, argc, argv);                                           \
    }
