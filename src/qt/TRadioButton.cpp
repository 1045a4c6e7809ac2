// A radio button of the program's windows: its click event, its tab stop and the arrow keys through its group.
#include "TRadioButton.h"

#include <QKeyEvent>

TRadioButton::TRadioButton(QWidget *parent)
    : QRadioButton(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QRadioButton::toggled, this,
            [this](bool checked) { setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus); });
    connect(this, &QRadioButton::clicked, this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

void TRadioButton::keyPressEvent(QKeyEvent *event)
{
    // Down and Right select the next button of the group, Up and Left the one before.
    const int key = event->key();
    const int step = key == Qt::Key_Down || key == Qt::Key_Right ? 1
                     : key == Qt::Key_Up || key == Qt::Key_Left  ? -1
                                                                 : 0;
    if (step == 0 || event->modifiers() != Qt::NoModifier || !parentWidget()) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    const QList<QRadioButton *> group = parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
    const qsizetype size = group.size();
    QRadioButton *next = group[(group.indexOf(this) + step + size) % size];
    next->setFocus(Qt::TabFocusReason);
    next->click();
    event->accept();
}
