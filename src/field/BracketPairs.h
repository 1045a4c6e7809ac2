#pragma once

#include <QStringView>

#include <vector>

// The brackets of a text that pair up, as the bidirectional algorithm pairs
// them. In a line with text that runs right to left, a pair of brackets takes
// its direction from what it holds and from what stands before it, so such a
// line may be laid out in pieces only where no pair is parted.
class BracketPairs
{
public:
    BracketPairs() = default;
    // The pairs of a text of one level, with no embeddings or isolates.
    explicit BracketPairs(QStringView text);

    // False where more brackets stand open at once than the algorithm keeps
    // track of: it pairs none after that, and a piece alone might.
    bool complete() const { return complete_; }
    bool empty() const { return held_.empty(); }
    // True where a pair holds a tab, which ends a piece wherever it stands.
    bool holdTab() const { return holdTab_; }
    // True where a cut before `position` would part a pair.
    bool parts(int position) const;
    // True where a pair has one bracket from `start` to before `end` and the
    // other outside.
    bool straddles(int start, int end) const;

private:
    // The positions before which a cut would part a pair, first to last; of
    // all pairs together, in order, none touching the next.
    struct Held
    {
        int first = 0;
        int last = 0;
    };
    std::vector<Held> held_;
    // Each pair on its own: by where it opens, and by where it closes.
    std::vector<Held> byOpen_;
    std::vector<Held> byClose_;
    bool complete_ = true;
    bool holdTab_ = false;
};
