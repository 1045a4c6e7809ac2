// A window's layout as data: the window's place, size, frame and caption, and each of its controls.
#pragma once

// The frame of a window: fixed in size, resizable, or a tool window's thin
// one with only a close box, fixed in size.
enum class TBorderStyle { bsSingle, bsSizeable, bsToolWindow };

enum class TControlKind { Button, Label, Edit, GroupBox, RadioButton };

struct TControlLayout {
    TControlKind kind;
    const char *name;            // the member it fills, such as "ButtonOptions"
    const char *parent;          // nullptr: the window; else the name of a group box
    int left, top, width, height; // in the parent's client area
    const char16_t *caption;     // caption, or a field's text
    int tabOrder;                // among its parent's controls; -1: not a tab stop of its own
    bool autoSize, wordWrap, checked;
    const char *onClick;         // handler name or nullptr
    const char *onChange;        // handler name or nullptr
    const char *focusControl;    // a label's field, which it names; or nullptr
};

struct TFormLayout {
    const char *name;            // "FormGeneral"
    const char16_t *caption;
    int left, top;
    int clientWidth, clientHeight;   // 0 when the layout gives the outer size instead
    int outerWidth, outerHeight;     // 0 when not given
    TBorderStyle borderStyle;
    const char *onCreate;            // handler name or nullptr
    const TControlLayout *controls;  // in creation order
    int controlCount;
};
