// A window's frame as its layout's border style gives it: fixed or resizable, and its title-bar boxes.
#include "BorderStyle.h"

#include <QWidget>

void applyBorderStyle(QWidget *window, TBorderStyle style)
{
    if (style == TBorderStyle::bsToolWindow) {
        window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        window->setFixedSize(window->size());
    } else if (style == TBorderStyle::bsSingle) {
        // A window of fixed size offers no maximise box.
        window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                               | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        window->setFixedSize(window->size());
    }
    // bsSizeable, the default, keeps the resizable frame.
}
