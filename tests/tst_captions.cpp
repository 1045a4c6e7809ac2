// Every caption of every window fits its control with the font really used,
// and is drawn whole; run at several screen scale factors (QT_SCALE_FACTOR).
#include "ProgramSession.h"
#include "TEdit.h"

#include <QFontInfo>
#include <QPainter>
#include <QtMath>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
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
    if (auto *field = qobject_cast<TEdit *>(control)) {
        QStyleOptionFrame option;
        option.initFrom(field);
        option.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
        return style->subElementRect(QStyle::SE_LineEditContents, &option, field);
    }
    return control->contentsRect();
}

// The bounding box of the dark pixels (text) within an area of an image.
QRect inkBox(const QImage &image, const QRect &area)
{
    QRect box;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (qGray(image.pixel(x, y)) < 110)
                box |= QRect(x, y, 1, 1);
    return box;
}

// A control of one of the program's windows, by their names.
QWidget *findControl(const QString &window, const QString &control)
{
    for (QWidget *candidate : QApplication::topLevelWidgets())
        if (candidate->objectName() == window)
            return candidate->findChild<QWidget *>(control);
    return nullptr;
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
    void captionIsDrawnWhole_data() { captionFits_data(); }
    void captionIsDrawnWhole();
    void windowsScaleAsAWhole();
    void toolkitWindowsShareTheFont();
    void groupFramesClearTheirControls();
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
    QWidget *widget = findControl(window, control);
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

void TestCaptions::captionIsDrawnWhole()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    ProgramSession session;
    QWidget *widget = findControl(window, control);
    QVERIFY(widget);
    QWidget *form = widget->window();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));

    // The caption as the control draws it, across the room its style gives it
    // (a descender may reach below that room, but not beyond the control)...
    const QPixmap shot = widget->grab();
    const qreal scale = shot.devicePixelRatio();
    QRect room = captionRoom(widget);
    room.setTop(qMin(room.top(), 1));
    room.setBottom(qMax(room.bottom(), widget->height() - 2));
    const QRect physicalRoom(QPoint(qFloor(room.left() * scale), qFloor(room.top() * scale)),
                             QPoint(qCeil((room.right() + 1) * scale) - 1, qCeil((room.bottom() + 1) * scale) - 1));
    const QRect drawn = inkBox(shot.toImage(), physicalRoom);

    // ...and the same caption drawn with nothing to stop it.
    const QString caption = captionOf(widget);
    auto *label = qobject_cast<QLabel *>(widget);
    const bool wraps = label && label->wordWrap();
    const QSize canvasSize = QSize(QFontMetrics(widget->font()).horizontalAdvance(caption) + 40, 200);
    QImage canvas(canvasSize * scale, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setFont(widget->font());
        painter.setPen(Qt::black);
        const QRect free(10, 10, wraps ? captionRoom(widget).width() : canvasSize.width() - 20, 180);
        painter.drawText(free, Qt::AlignLeft | Qt::AlignTop | (wraps ? Qt::TextWordWrap : 0), caption);
    }
    const QRect whole = inkBox(canvas, canvas.rect());
    QVERIFY(!whole.isEmpty());
    // Its whole width shows; on a label's flat background, all its lines too.
    // (A button's shaded face lightens a descender's faint edge, so there the
    // height is not compared.)
    const bool flat = label != nullptr;
    QVERIFY2(drawn.width() >= whole.width() - 1 && (!flat || drawn.height() >= whole.height() - 1),
             qPrintable(QStringLiteral("at scale %1 the caption shows %2 x %3 of %4 x %5 pixels")
                            .arg(scale).arg(drawn.width()).arg(drawn.height()).arg(whole.width()).arg(whole.height())));
}

void TestCaptions::windowsScaleAsAWhole()
{
    ProgramSession session;
    const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!qobject_cast<TForm *>(window))
            continue;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->devicePixelRatioF(), scale);
        const QPixmap shot = window->grab();
        QCOMPARE(shot.size(), (QSizeF(window->size()) * scale).toSize());
        // Controls keep their designed places in the window's own units.
        for (QWidget *control : window->findChildren<QPushButton *>())
            QVERIFY(window->rect().contains(control->geometry()));
    }
}

QTEST_MAIN(TestCaptions)
// The windows the toolkit makes for the program, the field's context menu and
// an error box, are written in the windows' font too.
void TestCaptions::toolkitWindowsShareTheFont()
{
    ProgramSession session;
    TEdit *field = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (!field)
            field = window->findChild<TEdit *>();
    QVERIFY(field);
    const QPoint inside(5, 5);
    QContextMenuEvent click(QContextMenuEvent::Mouse, inside, field->mapToGlobal(inside));
    QApplication::sendEvent(field, &click);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), QStringLiteral("Текст"));
    for (QWidget *window : {static_cast<QWidget *>(menu), static_cast<QWidget *>(&box)}) {
        const QFontInfo used(window->font());
        QCOMPARE(used.family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(used.pixelSize(), 11);
    }
    menu->close();
}

// A group box's line runs between its title and the controls it holds, on
// every version of the toolkit's style.
void TestCaptions::groupFramesClearTheirControls()
{
    ProgramSession session;
    int groups = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (QGroupBox *group : window->findChildren<QGroupBox *>()) {
            if (group->title().isEmpty() || group->children().isEmpty())
                continue;
            ++groups;
            window->ensurePolished();
            const QImage picture = group->grab().toImage();
            // Down the box's right part, past its title: the first pixel unlike the background.
            const int column = picture.width() - 4;
            const QRgb background = picture.pixel(column, 0);
            int line = -1;
            for (int y = 0; y < picture.height() && line < 0; ++y)
                if (picture.pixel(column, y) != background)
                    line = y * group->height() / picture.height();
            QVERIFY2(line >= 0, qPrintable(group->objectName()));
            QVERIFY2(line >= QFontMetrics(group->font()).height() / 2, qPrintable(group->objectName()));
            for (QWidget *control : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                QVERIFY2(line < control->geometry().top(),
                         qPrintable(QStringLiteral("%1: line at %2, %3 at %4").arg(group->objectName()).arg(line)
                                        .arg(control->objectName()).arg(control->geometry().top())));
        }
    }
    QVERIFY(groups > 0);
}

#include "tst_captions.moc"
