#pragma once

#include <QProxyStyle>

// The platform's style, with two behaviours the program's windows keep:
// a group box frames its controls without tinting what it holds, so that they
// show the window's colour unchanged, and a radio button takes a click
// anywhere in its box, not only on its circle and caption.
class ControlStyle : public QProxyStyle
{
    Q_OBJECT

public:
    ControlStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
};

// Gives a window's group boxes and radio buttons this style, one made for the
// window; a window with neither keeps the platform's.
void useControlStyle(QWidget *window);
