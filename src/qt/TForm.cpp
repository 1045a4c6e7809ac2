// A window of the program: made from its layout, its caption, shown and closed.
#include "TForm.h"

#include "EmptyTitle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWindow>

TForm::TForm(const TFormLayout &layout)
    : layout_(layout), binding_(layout), frameFitting_(this)
{
    qApp->installEventFilter(this); // for new system colours: see eventFilter
    setFont(defaultFont());
    SetColor(clBtnFace);
}

void TForm::SetCaption(const String &caption)
{
    setWindowTitle(QString::fromStdU16String(caption));
    showEmptyTitle(this);
}

void TForm::Show()
{
    // Told before the window opens: the platform passes it on as the window appears.
    if (popupParent_) {
        if (!windowHandle())
            create();
        if (!popupParent_->windowHandle())
            popupParent_->create();
        windowHandle()->setTransientParent(popupParent_->windowHandle());
    }
    show();
    raise();
    activateWindow();
}

void TForm::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit Closing();
}

bool TForm::event(QEvent *event)
{
    // The focused control shows it from the window's first showing on, not
    // only after a key has been pressed in it.
    if (event->type() == QEvent::Show)
        setAttribute(Qt::WA_KeyboardFocusChange);
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show)
        frameFitting_.shown();
    else if (event->type() == QEvent::Move)
        frameFitting_.moved();
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)
        showEmptyTitle(this); // a new native window takes the toolkit's title
    return handled;
}
