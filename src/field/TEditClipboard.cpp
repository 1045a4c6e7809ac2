// The field's clipboard and X primary selection: copy, cut and paste.
#include "TEdit.h"

#include <QClipboard>
#include <QGuiApplication>

void TEdit::copy() const
{
    if (editing_.hasSelection())
        QGuiApplication::clipboard()->setText(editing_.selectedText());
}

void TEdit::cut()
{
    if (!editing_.hasSelection())
        return;
    copy();
    edit([](FieldEditing &editing) { editing.removeSelection(); });
}

void TEdit::paste()
{
    pasteFrom(false);
}

// The clipboard's text, or the X primary selection's, in place of the
// selection. A paste that brings nothing (the clipboard is empty, or its
// owner stalled or went away while the toolkit waited) changes nothing.
void TEdit::pasteFrom(bool selection)
{
    const QString text = QGuiApplication::clipboard()->text(selection ? QClipboard::Selection : QClipboard::Clipboard);
    if (text.isEmpty())
        return;
    edit([&](FieldEditing &editing) { editing.paste(text); });
}

// What a key or the mouse left selected becomes the X primary selection, as
// in every field of the desktop; a selection the program makes does not.
void TEdit::offerSelection() const
{
    if (editing_.hasSelection() && QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(editing_.selectedText(), QClipboard::Selection);
}
