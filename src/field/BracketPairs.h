#pragma once

#include <QStringView>

#include <functional>
#include <vector>

// The brackets of a text that pair up, as the bidirectional algorithm pairs
// them. In a line with text that runs right to left, a pair of brackets takes
// its direction from what it holds and from what stands before it, so such a
// line may be laid out in pieces only where no pair is parted, unless the
// letters beside each of its brackets give it the same.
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

    // Lets a line be cut inside a pair whose brackets, each laid out apart
    // from the other, `standAlone` as in the line, and that closes no
    // bracket opened inside it, which a piece after the cut would pair.
    void holdOnly(const std::function<bool(int bracket)> &standAlone);
    // True where a cut before `position` would part a pair so held (every
    // pair, until told otherwise).
    bool partsHeld(int position) const;

private:
    // The positions before which a cut would part a pair, first to last; of
    // all pairs together, in order, none touching the next.
    struct Held
    {
        int first = 0;
        int last = 0;
        bool closesOthers = false; // brackets opened inside it, left unpaired
    };
    static std::vector<Held> merged(const std::vector<Held> &pairs);
    static bool inside(const std::vector<Held> &stretches, int position);
    std::vector<Held> held_;
    std::vector<Held> heldWhole_; // of the pairs a cut may not part
    // Each pair on its own: by where it opens, and by where it closes.
    std::vector<Held> byOpen_;
    std::vector<Held> byClose_;
    bool complete_ = true;
    bool holdTab_ = false;
};
