// Every caption of every window fits its control with the font really used.
#include "ProgramSession.h"

#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>

namespace {

// The room a control's style leaves for its caption.
QRect captionRoom(QWidget *control)
{
    QStyle *style = control->style();
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    if (auto *radio = qobject_cast<QRadioButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        return style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
    }
    if (auto *group = qobject_cast<QGroupBox *>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.textAlignment = group->alignment();
        const QRect frame = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group);
        QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        label.setRight(frame.right() - 4); // the title may not run over the frame's corner
        return label;
    }
    if (auto *field = qobject_cast<QLineEdit *>(control)) {
        QStyleOptionFrame option;
        option.initFrom(field);
        option.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
        return style->subElementRect(QStyle::SE_LineEditContents, &option, field);
    }
    return control->contentsRect();
}

QString captionOf(QWidget *control)
{
    if (auto *group = qobject_cast<QGroupBox *>(control))
        return group->title();
    return control->property("text").toString();
}

} // namespace

class TestCaptions : public QObject
{
    Q_OBJECT

private slots:
    void captionFits_data();
    void captionFits();
};

void TestCaptions::captionFits_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    ProgramSession session;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!qobject_cast<TForm *>(window))
            continue;
        for (QWidget *control : window->findChildren<QWidget *>()) {
            if (captionOf(control).isEmpty() || control->objectName().startsWith(u"qt_"))
                continue;
            QTest::addRow("%s.%s", qPrintable(window->objectName()), qPrintable(control->objectName()))
                << window->objectName() << control->objectName();
        }
    }
}

void TestCaptions::captionFits()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    ProgramSession session;
    QWidget *form = nullptr;
    for (QWidget *candidate : QApplication::topLevelWidgets())
        if (candidate->objectName() == window)
            form = candidate;
    QVERIFY(form);
    QWidget *widget = form->findChild<QWidget *>(control);
    QVERIFY(widget);
    widget->ensurePolished();

    const QFontInfo used(widget->font());
    QCOMPARE(used.family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(used.pixelSize(), 11);

    const QFontMetrics metrics(widget->font());
    const QString caption = captionOf(widget);
    const QRect room = captionRoom(widget);
    auto *label = qobject_cast<QLabel *>(widget);
    if (label && label->wordWrap()) {
        // Wrapped at spaces: every word fits a line, and all lines fit the box.
        for (const QString &word : caption.split(u' ', Qt::SkipEmptyParts))
            QVERIFY2(metrics.horizontalAdvance(word) <= room.width(), qPrintable(word));
        const QRect needed = metrics.boundingRect(room, Qt::TextWordWrap | int(label->alignment()), caption);
        QVERIFY2(needed.height() <= room.height(),
                 qPrintable(QStringLiteral("needs %1 px of %2").arg(needed.height()).arg(room.height())));
    } else {
        QVERIFY2(metrics.horizontalAdvance(caption) <= room.width(),
                 qPrintable(QStringLiteral("needs %1 px of %2").arg(metrics.horizontalAdvance(caption)).arg(room.width())));
        QVERIFY(metrics.height() <= room.height() + 1);
    }
}

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
