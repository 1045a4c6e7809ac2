// The three windows as their layouts draw them, on the offscreen platform (no
// frames): each window's place, size and frame kind, and each control's
// rectangle and text, with what the program derives from the layout: the
// designed places applied, labels sized to their text, frames fixed or
// resizable by the window's border style.
#include "ProgramSession.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A window of the running program as its tests meet it: the main window shown
// at start, Options opened by its button; About, which opens modal, as created.
TForm *window(const QString &name)
{
    if (name == "FormOptions") {
        QTest::mouseClick(FormGeneral->ButtonOptions, Qt::LeftButton);
        if (!QTest::qWaitForWindowExposed(FormOptions))
            return nullptr;
        return FormOptions;
    }
    return name == "FormGeneral" ? static_cast<TForm *>(FormGeneral) : FormAbout;
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void windows_data();
    void windows();
    void controls_data();
    void controls();
};

void TestLayout::windows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place"); // the window's corner, and its designed size
    QTest::addColumn<TBorderStyle>("borderStyle");
    QTest::newRow("main window") << "FormGeneral" << "Форма 1" << QRect(270, 137, 405, 148) << TBorderStyle::bsSingle;
    QTest::newRow("Options") << "FormOptions" << "Опции" << QRect(312, 143, 336, 219) << TBorderStyle::bsSizeable;
    QTest::newRow("About") << "FormAbout" << "О программе" << QRect(335, 154, 253, 112) << TBorderStyle::bsToolWindow;
}

void TestLayout::windows()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, place);
    QFETCH(TBorderStyle, borderStyle);
    ProgramSession session;
    TForm *form = window(name);
    QVERIFY(form);
    QCOMPARE(QString::fromStdU16String(form->Caption()), caption);
    QCOMPARE(form->pos(), place.topLeft());
    // The designed size is the whole frame's where the layout gives the outer
    // size, the client area's otherwise.
    QCOMPARE(form->Layout().outerWidth > 0 ? form->frameGeometry().size() : form->size(), place.size());

    const Qt::WindowFlags flags = form->windowFlags();
    const Qt::WindowFlags boxes = flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                                           | Qt::WindowCloseButtonHint);
    switch (borderStyle) {
    case TBorderStyle::bsSingle: // fixed, and so not maximised
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QCOMPARE(boxes, Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        break;
    case TBorderStyle::bsSizeable: // the frame a desktop gives a resizable window
        QVERIFY(form->minimumSize() != form->maximumSize());
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(!(flags & Qt::CustomizeWindowHint));
        break;
    case TBorderStyle::bsToolWindow: // fixed, a close box only
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QCOMPARE(boxes, Qt::WindowCloseButtonHint);
        break;
    }
}

void TestLayout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    // Labels sized to their text have only their corner designed: the size is 0 × 0.
    auto add = [](const char *window, const char *control, QRect geometry, const QString &caption) {
        QTest::addRow("%s %s", window, control) << window << control << geometry << caption;
    };
    add("FormGeneral", "ButtonOptions", QRect(16, 16, 97, 25), "Опции");
    add("FormGeneral", "ButtonAbout", QRect(128, 16, 145, 25), "О программе");
    add("FormGeneral", "ButtonExit", QRect(288, 16, 97, 25), "Закрыть");
    add("FormGeneral", "EditIn", QRect(16, 80, 377, 21), "");
    add("FormGeneral", "LabelEdit", QRect(16, 56, 0, 0), "Строка:");
    add("FormGeneral", "LabelOut", QRect(16, 112, 0, 0), "Длина строки=0");

    add("FormOptions", "GroupBox1", QRect(8, 8, 153, 161), "Цвет главной формы");
    add("FormOptions", "RadioButton1", QRect(8, 24, 137, 25), "Белый");
    add("FormOptions", "RadioButton2", QRect(8, 56, 129, 25), "Красный");
    add("FormOptions", "RadioButton3", QRect(8, 88, 129, 25), "Голубой");
    add("FormOptions", "RadioButton4", QRect(8, 120, 137, 25), "Жёлтый");
    add("FormOptions", "EditCaption", QRect(176, 40, 145, 21), "Форма 1");
    add("FormOptions", "ButtonClose", QRect(176, 136, 65, 25), "Отмена");
    add("FormOptions", "ButtonIzmen", QRect(256, 136, 65, 25), "Ок");
    add("FormOptions", "Label1", QRect(176, 16, 0, 0), "Заголоввок главного окна");

    add("FormAbout", "LabelInfo", QRect(8, 8, 185, 41),
        "Данная программа предназначена для вычисления длины введённой строки ");
    add("FormAbout", "LabelAutor", QRect(8, 64, 121, 25), "Корвелин ");
    add("FormAbout", "ButtonClose", QRect(160, 72, 81, 25), "Закрыть");
}

void TestLayout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    ProgramSession session;
    TForm *form = window(name);
    QVERIFY(form);
    auto *widget = form->findChild<QWidget *>(control);
    QVERIFY(widget);

    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), caption);
        if (label->property("AutoSize").toBool()) {
            // Sized to its text on one line, from its designed corner.
            QCOMPARE(label->pos(), geometry.topLeft());
            QCOMPARE(label->size(), label->sizeHint());
            QVERIFY(!label->wordWrap());
        } else {
            // Its designed rectangle, the text wrapped inside it.
            QCOMPARE(label->geometry(), geometry);
            QVERIFY(label->wordWrap());
        }
        return;
    }
    QCOMPARE(widget->geometry(), geometry);
    if (auto *group = qobject_cast<QGroupBox *>(widget))
        QCOMPARE(group->title(), caption);
    else
        QCOMPARE(widget->property("text").toString(), caption);
    if (qobject_cast<QRadioButton *>(widget))
        QVERIFY(qobject_cast<QGroupBox *>(widget->parentWidget())); // placed inside its group
    if (auto *button = qobject_cast<QPushButton *>(widget)) // no button is the window's default
        QVERIFY(!button->isDefault() && !button->autoDefault());
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
