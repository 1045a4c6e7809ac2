// Where the field's line holds isolates, and the text as what stands outside them sees it.
#include "IsolateSpans.h"

#include <QChar>

#include <algorithm>

IsolateSpans::IsolateSpans(QStringView text)
{
    const int length = int(text.size());
    int open = 0; // isolates open at once: a PDI closes the innermost
    for (int at = 0; at < length; ++at) {
        switch (QChar::direction(text[at].unicode())) {
        case QChar::DirLRI: case QChar::DirRLI: case QChar::DirFSI:
            if (open++ == 0)
                spans_.push_back({at, length});
            break;
        case QChar::DirPDI:
            if (open > 0 && --open == 0) // one that closes none is a neutral
                spans_.back().end = at + 1;
            break;
        case QChar::DirS:
            holdTab_ = holdTab_ || (open > 0 && text[at] == u'\t');
            break;
        default:
            break;
        }
    }
}

const IsolateSpans::Span *IsolateSpans::lastFrom(int position) const
{
    const auto after = std::upper_bound(spans_.begin(), spans_.end(), position,
                                        [](int at, const Span &span) { return at < span.start; });
    return after == spans_.begin() ? nullptr : &*std::prev(after);
}

bool IsolateSpans::bars(int position) const
{
    const Span *span = lastFrom(position);
    return span && position <= span->end;
}

bool IsolateSpans::holds(int position) const
{
    const Span *span = lastFrom(position);
    return span && position > span->start && position < span->end;
}

QString IsolateSpans::outside(QStringView text) const
{
    QString seen = text.toString();
    for (const Span &span : spans_)
        std::fill(seen.begin() + span.start, seen.begin() + span.end, QChar(0xFFFC));
    return seen;
}
