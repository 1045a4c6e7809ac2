// A push button of the program's windows: its click event, and Enter while it has the focus.
#include "TButton.h"

#include <QKeyEvent>

TButton::TButton(QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the focused button, once however long the key is held: a
    // held key must not go on to press what takes the focus after it (the
    // button that opened a window this one closes).
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}
