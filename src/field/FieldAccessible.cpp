// The field as screen readers meet it: its text, caret and selection, read and edited from outside.
#include "FieldAccessible.h"

#include "TEdit.h"

#include <QAccessibleWidget>
#include <QTextBoundaryFinder>

#include <utility>

namespace {

// A screen reader's text cannot hold a NUL (D-Bus strings carry none): one
// there was put by the bridge, which pads a text to the length its caller
// claims with a NUL and whatever memory follows. The text ends at it.
QString untilNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.first(nul);
}

// Anything on the session's accessibility bus may call these, with any
// numbers: every offset is clamped to the text before it is used, and a
// range whose ends are the wrong way round selects or changes nothing.
class FieldAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface
{
public:
    explicit FieldAccessible(TEdit *field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Value ? field()->text() : QAccessibleWidget::text(type);
    }

    void setText(QAccessible::Text type, const QString &text) override
    {
        if (type == QAccessible::Value)
            field()->replace(0, length(), untilNul(text));
        else
            QAccessibleWidget::setText(type, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.selectableText = true;
        return state;
    }

    // Text
    int characterCount() const override { return length(); }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(clamped(position)); }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }

    void selection(int index, int *start, int *end) const override
    {
        const bool selected = index == 0 && field()->hasSelectedText();
        *start = selected ? field()->selectionStart() : 0;
        *end = selected ? field()->selectionEnd() : 0;
    }

    void addSelection(int start, int end) override { setSelection(0, start, end); }

    void removeSelection(int index) override
    {
        if (index == 0)
            field()->deselect();
    }

    void setSelection(int index, int start, int end) override
    {
        if (index != 0 || start > end)
            return;
        const int from = clamped(start);
        field()->setSelection(from, clamped(end) - from);
    }

    QString text(int start, int end) const override
    {
        const auto [from, to] = range(start, end);
        return field()->text().sliced(from, to - from);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        const auto at = segmentAt(offset, type);
        return report(at.first > 0 ? segmentAt(at.first - 1, type) : std::pair(0, 0), start, end);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return report(segmentAt(offset, type), start, end);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        const auto at = segmentAt(offset, type);
        return report(at.second < length() ? segmentAt(at.second, type) : std::pair(length(), length()), start, end);
    }

    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= length())
            return QRect();
        // Where the character shows now, the line scrolled as it is.
        const QRect rect = field()->characterRect(offset);
        return QRect(field()->mapToGlobal(rect.topLeft()), rect.size());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        // Compared in wide numbers: a point near the ends of int is no overflow.
        const QPoint origin = field()->mapToGlobal(QPoint(0, 0));
        const qint64 x = qint64(point.x()) - origin.x(), y = qint64(point.y()) - origin.y();
        if (x < 0 || y < 0 || x >= field()->width() || y >= field()->height())
            return -1;
        return field()->cursorPositionAt(QPoint(int(x), int(y)));
    }

    void scrollToSubstring(int start, int end) override
    {
        if (start > end)
            return;
        // The cursor at the far end, then at the near one, puts both in view.
        field()->setCursorPosition(clamped(end));
        field()->setCursorPosition(clamped(start));
    }

    QString attributes(int offset, int *start, int *end) const override
    {
        // One run without attributes: the whole text.
        Q_UNUSED(offset);
        *start = 0;
        *end = length();
        return QString();
    }

    // Editable text
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString &text) override
    {
        field()->replace(clamped(offset), clamped(offset), untilNul(text));
    }

    void replaceText(int start, int end, const QString &text) override
    {
        if (start > end && end >= 0)
            return;
        const auto [from, to] = range(start, end);
        field()->replace(from, to, untilNul(text));
    }

private:
    TEdit *field() const { return static_cast<TEdit *>(widget()); }
    int length() const { return int(field()->text().size()); }
    int clamped(qsizetype offset) const { return int(std::clamp<qsizetype>(offset, 0, length())); }

    // A range of the text: an end of -1 means the text's end, as screen
    // readers ask for all of it; a reversed range is empty.
    std::pair<int, int> range(int start, int end) const
    {
        const int to = end == -1 ? length() : clamped(end);
        const int from = std::min(clamped(start), to);
        return {from, to};
    }

    // The stretch of the text of `type` that holds `offset`; the text's end
    // holds nothing. Found in one pass, whatever the offset and type.
    std::pair<int, int> segmentAt(int offset, QAccessible::TextBoundaryType type) const
    {
        const int at = clamped(offset);
        if (at >= length())
            return {length(), length()};
        QTextBoundaryFinder::BoundaryType finderType;
        switch (type) {
        case QAccessible::CharBoundary: finderType = QTextBoundaryFinder::Grapheme; break;
        case QAccessible::WordBoundary: finderType = QTextBoundaryFinder::Word; break;
        case QAccessible::SentenceBoundary: finderType = QTextBoundaryFinder::Sentence; break;
        default: return {0, length()}; // one line, one paragraph
        }
        const QString text = field()->text();
        QTextBoundaryFinder finder(finderType, text);
        finder.setPosition(at);
        const int start = finder.isAtBoundary() ? at : int(finder.toPreviousBoundary());
        finder.setPosition(at);
        const qsizetype next = finder.toNextBoundary();
        return {std::max(start, 0), next < 0 ? length() : int(next)};
    }

    QString report(std::pair<int, int> segment, int *start, int *end) const
    {
        *start = segment.first;
        *end = segment.second;
        return field()->text().sliced(segment.first, segment.second - segment.first);
    }
};

QAccessibleInterface *describeField(const QString &, QObject *object)
{
    auto *field = qobject_cast<TEdit *>(object);
    return field ? new FieldAccessible(field) : nullptr;
}

} // namespace

void installFieldAccessible()
{
    QAccessible::installFactory(describeField);
}
