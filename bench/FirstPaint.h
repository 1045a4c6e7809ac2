#pragma once

// Ends a start-up benchmark program right after the first painted frame of its
// window: prints the moment (CLOCK_MONOTONIC, nanoseconds) to standard output
// and leaves without tearing down, as both programs measured do alike. On X,
// the moment is once the server has the frame. Started with --stay, the
// program prints the moment and its window's X id, its field takes the
// keyboard focus, its cursor does not blink, and it goes on running, for keys pressed from outside.
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *window, QWidget *field, int argc, char **argv)
        : window_(window), field_(field), stay_(argc > 1 && std::strcmp(argv[1], "--stay") == 0)
    {
        window->installEventFilter(this);
        if (stay_) // a blinking cursor would change the window without a key
            QApplication::setCursorFlashTime(0);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // After this paint and the flush that follows it in the same pass.
            QMetaObject::invokeMethod(this, &FirstPaint::finish, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void finish()
    {
        // A round trip: the server has handled every request sent before it.
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (xcb_connection_t *connection = x11 ? x11->connection() : nullptr)
            free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long moment = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
        if (!stay_) {
            std::printf("%lld\n", moment);
            std::fflush(stdout);
            std::_Exit(0);
        }
        field_->setFocus(); // now that the window shows
        std::printf("%lld %llu\n", moment, static_cast<unsigned long long>(window_->winId()));
        std::fflush(stdout);
    }

    QWidget *window_;
    QWidget *field_;
    const bool stay_;
    bool painted_ = false;
};
