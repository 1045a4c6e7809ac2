#pragma once

// Ends a start-up benchmark program right after the first painted frame of its
// window: prints the moment (CLOCK_MONOTONIC, nanoseconds) to standard output
// and leaves without tearing down, as both programs measured do alike. On X,
// the moment is once the server has the frame.
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget *window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            // After this paint and the flush that follows it in the same pass.
            QMetaObject::invokeMethod(this, &FirstPaint::finish, Qt::QueuedConnection);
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
        std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        std::_Exit(0);
    }
};
