// A window's colour: its background, the text over it, and new system colours.
#include "TForm.h"

#include "Colors.h"

#include <QApplication>

void TForm::SetColor(TColor color)
{
    color_ = color;
    // Only the window's own background role changes: labels, group boxes and
    // radio buttons show it, buttons and input fields keep the system colours.
    // Text over a plain colour stays readable under any system palette.
    const QColor background = toQColor(color);
    const QColor text = toQColor(clWindowText);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, background);
    colors.setColor(QPalette::WindowText, isSystemColor(color) ? text : readableOn(background, text));
    setPalette(colors);
    update();
}

bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    // A new system palette (a theme switch) brings new system colours; the
    // toolkit tells the application object, not the windows, so each window
    // watches the application's events (a filter on it sees all events).
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        SetColor(color_);
    return QWidget::eventFilter(watched, event);
}
