// A window fitted to the frame its window manager gives it, and kept whole on the screen.
#include "FrameFitting.h"

#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

FrameFitting::FrameFitting(QWidget *window)
    : window_(window)
{
    watch_.setInterval(50);
    connect(&watch_, &QTimer::timeout, this, [this] {
        adaptToFrame(false);
        if (++watchTicks_ >= 40) // two seconds
            watch_.stop();
    });
}

void FrameFitting::placed()
{
    placedAt_ = window_->pos();
}

void FrameFitting::shown()
{
    adaptToFrame(true);
    watchTicks_ = 0;
    watch_.start();
}

void FrameFitting::adaptToFrame(bool showing)
{
    const QMargins frame = window_->windowHandle() ? window_->windowHandle()->frameMargins() : QMargins();
    const bool newFrame = frame != knownFrame_;
    knownFrame_ = frame;
    // While a window manager frames the window, the toolkit may for a moment
    // take its place inside the frame for its place on the screen; so the
    // window is sized and moved from the place the program gave it.
    // A new frame takes its share of the layout's whole size; after that, a
    // size the user gave the window stays.
    if (newFrame && !outerSize_.isEmpty())
        window_->setGeometry(QRect(placedAt_ + QPoint(frame.left(), frame.top()), outerSize_.shrunkBy(frame)));
    if (newFrame || showing)
        keepOnScreen();
}

void FrameFitting::keepOnScreen()
{
    // The whole frame is moved, never resized, into the screen's free area.
    const QScreen *where = window_->screen();
    if (!where || !window_->isVisible())
        return;
    const QRect available = where->availableGeometry();
    const QRect outer(placedAt_, window_->size().grownBy(knownFrame_));
    QPoint shift;
    if (outer.right() > available.right())
        shift.rx() = available.right() - outer.right();
    if (outer.left() + shift.x() < available.left())
        shift.rx() = available.left() - outer.left();
    if (outer.bottom() > available.bottom())
        shift.ry() = available.bottom() - outer.bottom();
    if (outer.top() + shift.y() < available.top())
        shift.ry() = available.top() - outer.top();
    if (!shift.isNull()) {
        placedAt_ += shift;
        window_->move(placedAt_);
    }
}
