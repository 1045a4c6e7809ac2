#pragma once

#include "BracketPairs.h"

#include <QStringView>

#include <limits>
#include <utility>
#include <vector>

// The level the bidirectional algorithm gives each unit of a line of one
// direction, with no embeddings or isolates, found in one pass over all of
// it from the classes the toolkit gives its characters: where the line may be cut into pieces beside text that runs against
// it, and which of its runs that do are long enough to be cut apart, their
// pieces following each other the other way.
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
    // no pair of `brackets` holds in part.
    BidiLevels(QStringView text, bool rightToLeft, const BracketPairs &brackets, int longRun);

    bool empty() const { return levels_.empty(); }
    // At the line's own level: 0, or 1 where it runs right to left.
    bool atBase(int position) const { return levels_[position] == base_; }
    // At the level of the run against the line, one above the line's.
    bool atRunLevel(int position) const { return levels_[position] == base_ + 1; }
    // True where a number comes after `position` before any letter: a piece
    // that starts there would find the number's kind without the letter
    // before it that decides it.
    bool numberAhead(int position) const { return numberAhead_[position]; }
    // The run that holds `position`, or else the first after it.
    Run runFrom(int position) const;
    const std::vector<Run> &runs() const { return runs_; }

private:
    void findRuns(QStringView text, const BracketPairs &brackets, int longRun);

    std::vector<unsigned char> levels_;
    std::vector<bool> numberAhead_;
    std::vector<Run> runs_;
    unsigned char base_ = 0;
};
