// A window shown modally: the program's other windows take no input until it is hidden.
#include "TForm.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QWindow>

int TForm::ShowModal()
{
    QPointer<QWidget> previous = QApplication::activeWindow();
    setWindowModality(Qt::ApplicationModal);

    // Minimised anyway, it must not be lost behind the windows it blocks:
    // turning to any of them brings it back.
    const QMetaObject::Connection comeBack =
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focus) {
            if (focus && focus != windowHandle() && isMinimized()) {
                showNormal();
                raise();
                activateWindow();
            }
        });

    QEventLoop loop;
    modalLoop_ = &loop;
    Show();
    loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    disconnect(comeBack);
    setWindowModality(Qt::NonModal);

    if (previous && previous->isVisible())
        previous->activateWindow();
    return mrCancel; // it closes only by Close() or its close box
}

void TForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    frameFitting_.hidden();
    if (modalLoop_) {
        modalLoop_->exit();
        modalLoop_ = nullptr; // modal no longer, though the loop returns only later
    }
}
