// How a window meets the frame a window manager gives it: the layout's whole size, and whole on the screen.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QTimer>

class QWidget;

// The frame's size is known only once a window manager has framed the
// window, and the toolkit tells of no change in it: the window is looked at
// when it is shown and moved, and for a while after it is shown.
class FrameFitting : public QObject
{
public:
    explicit FrameFitting(QWidget *window);

    // The size of the whole frame the layout gives, where it gives one.
    void setOuterSize(const QSize &size) { outerSize_ = size; }
    // The program put the window here.
    void placed();
    void shown();
    void moved() { adaptToFrame(false); }
    void hidden() { placed(); } // where the user left it, for the next showing

private:
    void adaptToFrame(bool showing);
    void keepOnScreen();

    QWidget *window_;
    QSize outerSize_;     // wanted size of the whole frame, where the layout gives one
    QMargins knownFrame_; // the window manager's frame, as last seen
    QPoint placedAt_;     // where the program put the frame, or the user left it
    QTimer watch_;        // looks at the frame for a while after showing
    int watchTicks_ = 0;
};
