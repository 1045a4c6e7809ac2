#pragma once

#include "Colors.h"

#include <QTimer>
#include <QWidget>

#include <optional>

class QEventLoop;

// What every window of the program shares: the window defaults, its colour and
// caption, and how it is shown and closed. A window is made once and lives until
// the program ends; closing it only hides it, but closing the main window ends
// the program.
class TForm : public QWidget
{
    Q_OBJECT
    // What a window's layout says of its frame and its place on the screen,
    // applied by FinishCreate.
    Q_PROPERTY(int Left READ Left WRITE setLeft)
    Q_PROPERTY(int Top READ Top WRITE setTop)
    Q_PROPERTY(int OuterWidth READ OuterWidth WRITE setOuterWidth)
    Q_PROPERTY(int OuterHeight READ OuterHeight WRITE setOuterHeight)
    Q_PROPERTY(BorderStyle BorderStyle READ borderStyle WRITE setBorderStyle)

public:
    enum ModalResult { mrCancel = 2 };

    // The frame a window has: fixed in size, resizable, or a tool window's
    // small one with only a close box.
    enum BorderStyle { bsSingle, bsSizeable, bsToolWindow };
    Q_ENUM(BorderStyle)

    explicit TForm(QWidget *parent = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor color);

    QString Caption() const { return windowTitle(); }
    // An empty caption leaves the title bar empty, though the toolkit would
    // show the program's name there.
    void SetCaption(const QString &caption);

    // The window this one belongs to: the window manager (or the Wayland
    // compositor) keeps it above that one and treats the two as one program.
    TForm *PopupParent() const { return popupParent_; }
    void SetPopupParent(TForm *parent) { popupParent_ = parent; }

    // Makes the window visible and brings it to the front.
    void Show();
    // Shows the window and takes all input of the program's other windows until
    // it is hidden again; returns how it was closed: mrCancel, by Close() or by
    // the frame's close box.
    int ShowModal();
    bool IsModal() const { return modalLoop_ != nullptr; }
    // Hides the window; for the main window, ends the program.
    void Close() { close(); }

    // Font and colours every window starts with.
    static QFont defaultFont();

    // The layout's properties; a position or an outer size is used only when
    // both of its halves are given.
    int Left() const { return layoutLeft_.value_or(0); }
    void setLeft(int left) { layoutLeft_ = left; }
    int Top() const { return layoutTop_.value_or(0); }
    void setTop(int top) { layoutTop_ = top; }
    int OuterWidth() const { return outerSize_.width(); }
    void setOuterWidth(int width) { outerSize_.setWidth(width); }
    int OuterHeight() const { return outerSize_.height(); }
    void setOuterHeight(int height) { outerSize_.setHeight(height); }
    enum BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(enum BorderStyle style) { borderStyle_ = style; }

signals:
    // Emitted once, after the window's controls have been built.
    void Create();
    // Emitted when the window is closed (by Close() or its close box).
    void Closing();

protected:
    // Called by each window once its controls are built: applies what its
    // layout says of the frame, the screen position and self-sizing labels,
    // then emits Create().
    void FinishCreate();

    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyBorderStyle();
    void showEmptyTitle();
    // Fits the window to its frame when the frame is new, and keeps it on the screen.
    void adaptToFrame(bool showing);
    void keepOnScreen();

    TColor color_ = clBtnFace;
    TForm *popupParent_ = nullptr;
    QEventLoop *modalLoop_ = nullptr;
    std::optional<int> layoutLeft_, layoutTop_;
    enum BorderStyle borderStyle_ = bsSizeable;
    QSize outerSize_;   // wanted size of the whole frame, where the layout gives one
    QMargins knownFrame_; // the window manager's frame, as last seen
    QPoint placedAt_;     // where the program put the frame, or the user left it
    QTimer frameWatch_;   // looks at the frame for a while after showing
    int frameWatchTicks_ = 0;
};
