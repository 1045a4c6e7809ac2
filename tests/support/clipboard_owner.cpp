// An X clipboard owner that never answers: it takes the clipboard with a
// text, prints "ready", then stalls; given a time in milliseconds, it ends
// after it without answering, as a program that dies while it is asked.
// Usage: clipboard_owner [MILLISECONDS]
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QGuiApplication::clipboard()->setText(QStringLiteral("from an owner that never answers"));
    QElapsedTimer waited;
    waited.start();
    while (!QGuiApplication::clipboard()->ownsClipboard() && waited.elapsed() < 10000)
        QGuiApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!QGuiApplication::clipboard()->ownsClipboard())
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    // From here on no event is read: requests for the text wait unanswered.
    if (argc > 1) {
        usleep(useconds_t(std::strtoul(argv[1], nullptr, 10)) * 1000);
        _exit(0);
    }
    for (;;)
        pause();
}
