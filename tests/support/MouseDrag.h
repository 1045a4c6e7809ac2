// A drag with the left button held across a widget, as the field tests play it.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

// QTest sends no move with a button held: the one move between press and release is sent here.
inline void dragWithMouse(QWidget &widget, QPoint from, QPoint to)
{
    QTest::mousePress(&widget, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), widget.mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, to);
}
