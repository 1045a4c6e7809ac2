// The style of the program's controls: group boxes that keep the window's colour, radio buttons that take a click anywhere in their box; given to a window's controls.
#include "ControlStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <qdrawutil.h>

ControlStyle::ControlStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{
}

void ControlStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    if (element == PE_FrameGroupBox) {
        // An etched line around the group, below its title, its inside left to the window.
        // The line's height is counted from the box's own top: the toolkit's
        // styles differ on where the frame they pass starts (Qt 6.8's starts below the title).
        QRect frame = option->rect.adjusted(0, 0, -1, -1);
        const auto *group = qobject_cast<const QGroupBox *>(widget);
        if (group && !group->title().isEmpty())
            frame.setTop(group->rect().top() + 3
                         + qMax(option->fontMetrics.height(),
                                proxy()->pixelMetric(PM_ExclusiveIndicatorHeight, option, widget)));
        qDrawShadeRect(painter, frame, option->palette, true, 1, 0);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QRect ControlStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    if (element == SE_RadioButtonClickRect)
        return option->rect;
    return QProxyStyle::subElementRect(element, option, widget);
}

void useControlStyle(QWidget *window)
{
    if (!window->findChild<QGroupBox *>() && !window->findChild<QRadioButton *>())
        return;
    auto *style = new ControlStyle;
    style->setParent(window);
    for (QWidget *control : window->findChildren<QWidget *>())
        if (qobject_cast<QGroupBox *>(control) || qobject_cast<QRadioButton *>(control))
            control->setStyle(style);
}
