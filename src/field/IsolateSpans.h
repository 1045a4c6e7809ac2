#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// Where the line's isolates stand: each from its initiator (LRI, RLI, FSI)
// to the PDI that closes it, or to the line's end where none does. To the
// text outside, an isolate is one neutral; what it holds takes its levels
// from its initiator alone. So a piece that holds the whole of an isolate
// lays it out as the line does, and the line is cut only outside them.
class IsolateSpans
{
public:
    struct Span
    {
        int start = 0; // the initiator
        int end = 0;   // after its PDI, or the line's end
        bool operator==(const Span &) const = default;
    };

    IsolateSpans() = default;
    // The outermost isolates of a text with no embeddings or overrides.
    explicit IsolateSpans(QStringView text);

    bool empty() const { return spans_.empty(); }
    const std::vector<Span> &spans() const { return spans_; }
    // True where no piece may start at `position`: inside an isolate, or
    // right before or after one, where the piece's own line would find its
    // initiator or its PDI alone.
    bool bars(int position) const;
    // True where `position` stands inside an isolate, after its initiator.
    bool holds(int position) const;
    // True where an isolate holds a tab, which is a piece of its own.
    bool holdTab() const { return holdTab_; }
    // The text with every unit of each isolate an object replacement
    // character, a neutral like the isolate: as the letters, numbers and
    // brackets outside see it.
    QString outside(QStringView text) const;

private:
    // The last isolate that starts at or before `position`, or none.
    const Span *lastFrom(int position) const;

    std::vector<Span> spans_;
    bool holdTab_ = false;
};
