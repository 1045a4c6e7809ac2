#pragma once

#include <QAccessibleWidget>

// A window of the program as a screen reader meets it: a frame, or a dialog
// for a tool window, with the modal state while it takes all input.
class FormAccessible : public QAccessibleWidget
{
public:
    explicit FormAccessible(QWidget *form);

    // Asked anew each time: the toolkit may describe a window before its
    // kind (a tool window, a dialog) is set.
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    // Makes the toolkit describe every window of the program by this class.
    // Called once by the application at start-up.
    static void install();
};
