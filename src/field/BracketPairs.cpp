// Brackets paired as the bidirectional algorithm pairs them.
#include "BracketPairs.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace {

// The algorithm keeps this many brackets open at most.
constexpr std::size_t openLimit = 63;

// Of two brackets that are canonically the same, the one compared by.
char32_t canonical(char32_t bracket)
{
    switch (bracket) {
    case 0x2329: return 0x3008;
    case 0x232A: return 0x3009;
    default: return bracket;
    }
}

// The kind of bracket a unit is: most characters are none, and only the
// ASCII brackets come before U+0F3A, the first of the others.
UBidiPairedBracketType bracketType(char16_t unit)
{
    switch (unit) {
    case u'(': case u'[': case u'{': return U_BPT_OPEN;
    case u')': case u']': case u'}': return U_BPT_CLOSE;
    default: break;
    }
    if (unit < 0x0F3A || QChar::isSurrogate(unit)) // no bracket takes two units
        return U_BPT_NONE;
    // A bracket given another direction than a neutral's pairs with none.
    if (u_charDirection(unit) != U_OTHER_NEUTRAL)
        return U_BPT_NONE;
    return UBidiPairedBracketType(u_getIntPropertyValue(unit, UCHAR_BIDI_PAIRED_BRACKET_TYPE));
}

} // namespace

BracketPairs::BracketPairs(QStringView text)
{
    struct Open
    {
        char32_t closedBy;
        int at;
    };
    std::vector<Open> open;
    std::vector<Held> pairs;
    for (int at = 0; at < int(text.size()); ++at) {
        const char16_t unit = text[at].unicode();
        const UBidiPairedBracketType type = bracketType(unit);
        if (type == U_BPT_OPEN) {
            if (open.size() == openLimit) {
                complete_ = false;
                break;
            }
            open.push_back({canonical(u_getBidiPairedBracket(unit)), at});
        } else if (type == U_BPT_CLOSE) {
            // Paired with the nearest open bracket it closes, which closes
            // all opened after that one; one that closes none is no bracket.
            const char32_t closing = canonical(unit);
            for (auto it = open.rbegin(); it != open.rend(); ++it) {
                if (it->closedBy == closing) {
                    pairs.push_back({it->at + 1, at, it != open.rbegin()});
                    open.erase(std::prev(it.base()), open.end());
                    break;
                }
            }
        }
    }
    std::sort(pairs.begin(), pairs.end(), [](const Held &a, const Held &b) { return a.first < b.first; });
    byOpen_ = pairs;
    byClose_ = pairs;
    std::sort(byClose_.begin(), byClose_.end(), [](const Held &a, const Held &b) { return a.last < b.last; });
    held_ = merged(pairs);
    heldWhole_ = held_;
    for (const Held &held : held_)
        if (text.sliced(held.first, held.last - held.first).contains(u'\t'))
            holdTab_ = true;
}

// The stretches the pairs hold together, in order, none touching the next;
// from pairs sorted by where they open.
std::vector<BracketPairs::Held> BracketPairs::merged(const std::vector<Held> &pairs)
{
    std::vector<Held> stretches;
    for (const Held &pair : pairs) {
        if (!stretches.empty() && pair.first <= stretches.back().last + 1)
            stretches.back().last = std::max(stretches.back().last, pair.last);
        else
            stretches.push_back(pair);
    }
    return stretches;
}

bool BracketPairs::inside(const std::vector<Held> &stretches, int position)
{
    // The first stretch that ends at or after the position.
    const auto it = std::lower_bound(stretches.begin(), stretches.end(), position,
                                     [](const Held &held, int at) { return held.last < at; });
    return it != stretches.end() && it->first <= position;
}

bool BracketPairs::parts(int position) const
{
    return inside(held_, position);
}

void BracketPairs::holdOnly(const std::function<bool(int bracket)> &standAlone)
{
    std::vector<Held> whole;
    for (const Held &pair : byOpen_)
        if (pair.closesOthers || !standAlone(pair.first - 1) || !standAlone(pair.last))
            whole.push_back(pair);
    heldWhole_ = merged(whole);
}

bool BracketPairs::partsHeld(int position) const
{
    return inside(heldWhole_, position);
}

bool BracketPairs::straddles(int start, int end) const
{
    // Pairs do not cross, so only those that open or close within the
    // stretch are looked at.
    auto open = std::lower_bound(byOpen_.begin(), byOpen_.end(), start + 1,
                                 [](const Held &held, int first) { return held.first < first; });
    for (; open != byOpen_.end() && open->first <= end; ++open)
        if (open->last >= end)
            return true;
    auto close = std::lower_bound(byClose_.begin(), byClose_.end(), start,
                                  [](const Held &held, int last) { return held.last < last; });
    for (; close != byClose_.end() && close->last < end; ++close)
        if (close->first <= start)
            return true;
    return false;
}
