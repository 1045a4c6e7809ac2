// The shared window layer: a window's font, colour, place on the screen, modality and closing.
#include "TForm.h"

#include "ControlStyle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

TForm::TForm(QWidget *parent)
    : QWidget(parent)
{
    qApp->installEventFilter(this);
    frameWatch_.setInterval(50);
    connect(&frameWatch_, &QTimer::timeout, this, [this] {
        adaptToFrame(false);
        if (++frameWatchTicks_ >= 40) // two seconds
            frameWatch_.stop();
    });
    setFont(defaultFont());
    SetColor(clBtnFace);
}

QFont TForm::defaultFont()
{
    // The designed face or, where it is missing, the first installed face of
    // the same widths that the toolkit's substitution lists for it: the same on
    // every system, where fontconfig's own choice for the missing name differs
    // between releases. The face found is named directly, which spares the
    // toolkit asking fontconfig for aliases and fallbacks of a missing name.
    static const QString family = [] {
        const QString designed = QStringLiteral("MS Sans Serif");
        QFont::insertSubstitutions(designed, {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                              QStringLiteral("Arial")});
        if (QFontDatabase::hasFamily(designed))
            return designed;
        for (const QString &face : QFont::substitutes(designed))
            if (QFontDatabase::hasFamily(face))
                return face;
        return designed;
    }();
    QFont font(family);
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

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

void TForm::SetCaption(const QString &caption)
{
    setWindowTitle(caption);
    showEmptyTitle();
}

void TForm::showEmptyTitle()
{
    // For an empty title the toolkit names the program in the title bar instead:
    // on X, take that name back out of the window's title property.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || QGuiApplication::platformName() != QLatin1String("xcb") || !windowTitle().isEmpty()
        || !testAttribute(Qt::WA_WState_Created))
        return;
    xcb_connection_t *connection = x11->connection();
    if (!connection)
        return;
    auto atom = [connection](const char *name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, false, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return found;
    };
    const auto window = xcb_window_t(winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                        0, nullptr);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(connection);
}

void TForm::Show()
{
    // Told before the window opens: the platform passes it on as the window appears.
    if (popupParent_) {
        if (!windowHandle())
            create();
        if (!popupParent_->windowHandle())
            popupParent_->create();
        windowHandle()->setTransientParent(popupParent_->windowHandle());
    }
    show();
    raise();
    activateWindow();
}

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

void TForm::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit Closing();
}

void TForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    placedAt_ = pos(); // where the user left it, for the next showing
    if (modalLoop_) {
        modalLoop_->exit();
        modalLoop_ = nullptr; // modal no longer, though the loop returns only later
    }
}

void TForm::FinishCreate()
{
    applyBorderStyle();
    if (layoutLeft_ && layoutTop_)
        move(*layoutLeft_, *layoutTop_);
    placedAt_ = pos();
    if (!outerSize_.isEmpty())
        resize(outerSize_); // until a window manager frames it
    for (QLabel *label : findChildren<QLabel *>())
        if (label->property("AutoSize").toBool())
            label->adjustSize();
    if (findChild<QGroupBox *>() || findChild<QRadioButton *>()) {
        auto *style = new ControlStyle;
        style->setParent(this);
        for (QWidget *control : findChildren<QWidget *>())
            if (qobject_cast<QGroupBox *>(control) || qobject_cast<QRadioButton *>(control))
                control->setStyle(style);
    }
    // Of a group of radio buttons only the selected one is reached by Tab (the
    // arrow keys move the selection through the group: see eventFilter).
    for (QRadioButton *radio : findChildren<QRadioButton *>()) {
        auto followSelection = [radio](bool checked) {
            radio->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        };
        followSelection(radio->isChecked());
        connect(radio, &QRadioButton::toggled, radio, followSelection);
    }
    emit Create();
}

void TForm::applyBorderStyle()
{
    if (borderStyle_ == bsToolWindow) {
        setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                       | Qt::WindowCloseButtonHint);
        setFixedSize(size());
    } else if (borderStyle_ == bsSingle) {
        // A window of fixed size offers no maximise box.
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        setFixedSize(size());
    }
    // bsSizeable, the default, keeps the resizable frame.
}

bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    // A new system palette (a theme switch) brings new system colours; the
    // toolkit tells the application object, not the windows, so each window
    // watches the application's events (a filter on it sees all events).
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        SetColor(color_);
        return false;
    }
    // Down and Right select the next radio button of the group, Up and Left the
    // one before, wrapping around at the ends. (The filter sees every event of
    // the program: the cheap test comes first.)
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *radio = qobject_cast<QRadioButton *>(watched);
    if (radio && radio->window() == this) {
        const auto *press = static_cast<QKeyEvent *>(event);
        const int key = press->key();
        const int step = key == Qt::Key_Down || key == Qt::Key_Right ? 1
                         : key == Qt::Key_Up || key == Qt::Key_Left  ? -1
                                                                     : 0;
        if (step != 0 && press->modifiers() == Qt::NoModifier) {
            const QList<QRadioButton *> group =
                radio->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
            const qsizetype size = group.size();
            QRadioButton *next = group[(group.indexOf(radio) + step + size) % size];
            next->setFocus(Qt::TabFocusReason);
            next->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm::event(QEvent *event)
{
    // The focused control shows it from the window's first showing on, not
    // only after a key has been pressed in it.
    if (event->type() == QEvent::Show)
        setAttribute(Qt::WA_KeyboardFocusChange);
    const bool handled = QWidget::event(event);
    // The frame's size is known only once a window manager has framed the
    // window, and the toolkit tells of no change in it: look at it when the
    // window moves, and for a while after it is shown.
    if (event->type() == QEvent::Show) {
        adaptToFrame(true);
        frameWatchTicks_ = 0;
        frameWatch_.start();
    } else if (event->type() == QEvent::Move) {
        adaptToFrame(false);
    }
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)
        showEmptyTitle(); // a new native window takes the toolkit's title
    return handled;
}

void TForm::adaptToFrame(bool showing)
{
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const bool newFrame = frame != knownFrame_;
    knownFrame_ = frame;
    // While a window manager frames the window, the toolkit may for a moment
    // take its place inside the frame for its place on the screen; so the
    // window is sized and moved from the place the program gave it.
    // A new frame takes its share of the layout's whole size; after that, a
    // size the user gave the window stays.
    if (newFrame && !outerSize_.isEmpty())
        setGeometry(QRect(placedAt_ + QPoint(frame.left(), frame.top()), outerSize_.shrunkBy(frame)));
    if (newFrame || showing)
        keepOnScreen();
}

void TForm::keepOnScreen()
{
    // The whole frame is moved, never resized, into the screen's free area.
    const QScreen *where = screen();
    if (!where || !isVisible())
        return;
    const QRect available = where->availableGeometry();
    const QRect outer(placedAt_, size().grownBy(knownFrame_));
    QPoint shift;
    if (outer.right() > available.right())
        shift.rx() = available.right() - outer.right();
    if (outer.left() + shift.x() < available.left())
        shift.rx() = available.left() - outer.left();
    if (outer.bottom() > available.bottom())
        shift.ry() = available.bottom() - outer.bottom();
    if (outer.top() + shift.y() < available.top())
        shift.ry() = available.top() - outer.top();
    if (!shift.isNull()) {
        placedAt_ += shift;
        move(placedAt_);
    }
}
