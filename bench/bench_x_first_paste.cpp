// The first paste after start-up, on a real X server with a window manager
// that the benchmark starts: a fresh process of the program and a fresh bare
// Qt program with the same controls, each left idle a moment after its first
// frame with its field focused, then Ctrl+V (XTest) of a text the benchmark
// holds on the clipboard, timed to the window's first damage. Run
// alternately, a fresh pair of processes for every sample.
#include "Measure.h"
#include "Spawn.h"
#include "TextKinds.h"
#include "ToolkitThread.h"
#include "XDesk.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

#include <csignal>
#include <cstring>
#include <sys/wait.h>

namespace {

using namespace std::chrono_literals;

// One program started with --stay, running until the benchmark ends it.
class Started
{
public:
    explicit Started(const char *path)
    {
        char stay[] = "--stay";
        char *argv[] = {const_cast<char *>(path), stay, nullptr};
        const Spawned spawned = spawnReading(argv);
        child_ = spawned.child;
        // The first line: the moment of the first frame and the window's X id.
        QByteArray line;
        char byte = 0;
        while (!line.endsWith('\n') && read(spawned.output, &byte, 1) == 1)
            line.append(byte);
        close(spawned.output);
        const QList<QByteArray> words = line.trimmed().split(' ');
        window_ = words.size() == 2 ? xcb_window_t(words[1].toULongLong()) : 0;
        if (!window_) {
            std::fprintf(stderr, "%s did not reach its first paint\n", path);
            std::exit(1);
        }
    }
    ~Started()
    {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    Started(const Started &) = delete;
    Started &operator=(const Started &) = delete;

    xcb_window_t window() const { return window_; }

private:
    pid_t child_ = 0;
    xcb_window_t window_ = 0;
};

// Nanoseconds from Ctrl+V to the first change of a fresh program's window.
double firstPaste(Desk &desk, const char *path)
{
    Started program(path);
    for (int tries = 0; tries < 200 && !desk.hasFocus(program.window()); ++tries) {
        if (tries % 50 == 0)
            desk.activate(program.window());
        std::this_thread::sleep_for(10ms);
    }
    if (!desk.hasFocus(program.window())) {
        std::fprintf(stderr, "the window manager did not give %s the focus\n", path);
        std::exit(1);
    }
    std::this_thread::sleep_for(300ms); // idle a moment, as a user takes to reach for the keys
    desk.watch(program.window());
    return desk.paste();
}

// Every kind at a thousand units and the longest; the kinds that mix the
// most at every length.
bool measured(const char *kind, qsizetype length)
{
    const bool everyLength = std::strcmp(kind, "emoji") == 0 || std::strcmp(kind, "mixed") == 0;
    return everyLength || length == 1000 || length == 32766;
}

} // namespace

int main(int argc, char **argv)
{
    const bool quick = quickRun(argc, argv);
    XDisplay display;
    if (!startDesktop(display))
        return 1;
    QGuiApplication application(argc, argv); // owns the clipboard and answers for it
    std::thread user([&] {
        Desk desk;
        const std::vector<qsizetype> lengths =
            quick ? std::vector<qsizetype>{1000} : std::vector<qsizetype>{100, 300, 1000, 3000, 8000, 32766};
        // BENCH_ONLY="emoji 3000,mixed 100" measures just those texts, as
        // when one row is looked into.
        const QStringList only = qEnvironmentVariable("BENCH_ONLY").split(u',', Qt::SkipEmptyParts);
        for (const TextKind &kind : textKinds()) {
            for (const qsizetype length : lengths) {
                if (!measured(kind.name, length) || (quick && kind.name != textKinds().first().name))
                    continue;
                if (!only.isEmpty() && !only.contains(QStringLiteral("%1 %2").arg(kind.name).arg(length)))
                    continue;
                const QString text = kind.make(length);
                onToolkitThread([&text] {
                    QGuiApplication::clipboard()->setText(text);
                    return true;
                });
                const Comparison result = alternateForTime(
                    quick ? 1 : 3, quick ? 1 : 31, [&] { return firstPaste(desk, STARTUP_PROGRAM) / 1e6; },
                    [&] { return firstPaste(desk, STARTUP_FLOOR) / 1e6; });
                const QString figure = QStringLiteral("X first paste after start-up, %1 %2").arg(length).arg(kind.name);
                if (length == 32766)
                    printRow(figure, result, "ms", result.subject <= 1000.0 / 60 && result.ratio() <= 0.25,
                             "<= 16.7 ms and <= 0.25 x bare program");
                else
                    report(figure, result, "ms", 1.0, "<= 1.00 x bare program");
            }
        }
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    QCoreApplication::exec();
    user.join();
    return 0;
}
