#pragma once

#include "BracketPairs.h"
#include "IsolateSpans.h"

#include <QStringView>

#include <limits>
#include <utility>
#include <vector>

// The level the bidirectional algorithm gives each unit of a line of one
// direction, with no embeddings, found in one pass over all of it from the
// classes the toolkit gives its characters, each isolate seen from outside
// as one neutral, all its units at its initiator's level: where the line
// may be cut into pieces beside text that runs against
// it, and which of its runs that do are long enough to be cut apart, their
// pieces following each other the other way. And what stands beyond each
// tab for the text on its other side: the algorithm looks across a tab for
// the letter that decides a neutral or a number.
class BidiLevels
{
public:
    // A run against the line: units of a level above the line's.
    struct Run
    {
        int start = std::numeric_limits<int>::max();
        int end = std::numeric_limits<int>::max();
        bool operator==(const Run &) const = default;
    };

    BidiLevels() = default;
    // Only runs at least `longRun` units long, that start with a letter of
    // their own direction, not followed by a character with marks, and that
    // no pair of `brackets` (paired outside the `isolates`) holds in part.
    BidiLevels(QStringView text, bool rightToLeft, const BracketPairs &brackets, int longRun,
               const IsolateSpans &isolates = IsolateSpans());

    bool empty() const { return levels_.empty(); }
    // At the line's own level: 0, or 1 where it runs right to left.
    bool atBase(int position) const { return levels_[position] == base_; }
    // At the level of the run against the line, one above the line's.
    bool atRunLevel(int position) const { return levels_[position] == base_ + 1; }
    // Where the stretch at the level of `position` ends, looked for up to `limit`.
    int levelEnd(int position, int limit) const;
    // True where a number comes after `position` before any letter: a piece
    // that starts there would find the number's kind without the letter
    // before it that decides it.
    bool numberAhead(int position) const { return numberAhead_[position]; }
    // True where a neutral at `position`, laid out with the letters nearest
    // it alone (a number counts as running right to left, but after a
    // letter that runs left to right as that letter; the line's start and
    // end run its way), stands at the level it has in the line, and no mark
    // follows it: so a bracket, parted from its pair, as paired. Known
    // where the line has brackets.
    bool resolvedAlone(int position) const { return position < int(resolvedAlone_.size()) && resolvedAlone_[position]; }
    // The run that holds `position`, or else the first after it.
    Run runFrom(int position) const;
    const std::vector<Run> &runs() const { return runs_; }

    // Marks of no width that stand for what lies beyond a tab, for a piece
    // of the line on either side of it laid out alone: `before` the tab,
    // for the piece after it, the last letter before it (for a number after
    // the tab, which takes its kind from that letter, and for a neutral);
    // `after` it, for the piece before it, the direction of the first letter
    // or number after it (for a neutral before the tab). None where the line
    // itself stands for it, at its start or end.
    struct TabSides
    {
        int tab = 0;
        char16_t before = 0;
        char16_t after = 0;
    };
    TabSides tabSides(int tab) const;
    // False where one mark cannot stand for what lies beyond a tab: an
    // Arabic number after a letter that runs left to right before it, which
    // a neutral after the tab takes as running right to left, a number as
    // left to right; or a bracket between the tab and the letter or number
    // nearest it that stands at another level than that one's direction
    // gives a neutral: it may pair and take its direction from all its pair
    // holds, which a neutral across the tab then takes from it.
    bool tabSidesMarked() const { return tabSidesMarked_; }

private:
    void findRuns(QStringView text, const BracketPairs &brackets, int longRun);
    void findTabSides(QStringView text);
    void findResolvedAlone(QStringView text);

    std::vector<unsigned char> levels_;
    std::vector<bool> numberAhead_;
    std::vector<bool> resolvedAlone_;
    std::vector<Run> runs_;
    std::vector<TabSides> tabSides_; // of each tab, in order
    bool tabSidesMarked_ = true;
    unsigned char base_ = 0;
};
