#pragma once

// Measures a figure against its floor in the same run: the two alternate, round
// by round, so that whatever else the machine does falls on both alike. Each
// prints one tab-separated row: figure, its median, the floor's median, the
// ratio, the goal.
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

// Whether the benchmark was asked for one brief run, as the tests ask it.
inline bool quickRun(int argc, char **argv)
{
    return argc > 1 && std::strcmp(argv[1], "--quick") == 0;
}

// Two medians, and the spread each was taken from: the middle half of its
// samples (first to third quartile) and their count.
struct Comparison {
    double subject = 0;
    double floor = 0;
    double subjectLow = 0, subjectHigh = 0, floorLow = 0, floorHigh = 0;
    int samples = 0;
    double ratio() const { return floor > 0 ? subject / floor : 0; }
    // The same in a larger unit: nanoseconds in milliseconds, say.
    Comparison scaled(double divisor) const
    {
        return {subject / divisor,    floor / divisor,     subjectLow / divisor, subjectHigh / divisor,
                floorLow / divisor,   floorHigh / divisor, samples};
    }
};

// The value below which `share` of the sorted values lie, between neighbours.
inline double quantile(const std::vector<double> &sorted, double share)
{
    if (sorted.empty())
        return 0;
    const double at = share * double(sorted.size() - 1);
    const size_t below = size_t(at);
    const double above = below + 1 < sorted.size() ? sorted[below + 1] : sorted[below];
    return sorted[below] + (above - sorted[below]) * (at - double(below));
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return quantile(values, 0.5);
}

// The medians of two sets of samples, with their spread.
inline Comparison compared(std::vector<double> subjects, std::vector<double> floors)
{
    std::sort(subjects.begin(), subjects.end());
    std::sort(floors.begin(), floors.end());
    return {quantile(subjects, 0.5),  quantile(floors, 0.5),  quantile(subjects, 0.25), quantile(subjects, 0.75),
            quantile(floors, 0.25),   quantile(floors, 0.75), int(std::min(subjects.size(), floors.size()))};
}

// Each sample function returns one measured value (nanoseconds, bytes...).
inline Comparison alternate(int rounds, const std::function<double()> &subject, const std::function<double()> &floor)
{
    std::vector<double> subjects, floors;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2) {
            subjects.push_back(subject());
            floors.push_back(floor());
        } else {
            floors.push_back(floor());
            subjects.push_back(subject());
        }
    }
    return compared(subjects, floors);
}

// Whether a figure takes more rounds, given the ratio of its two medians so
// far, the rounds taken and the time they took.
using MoreRounds = std::function<bool(double ratio, int rounds, std::chrono::steady_clock::duration spent)>;

// Near each other, where one more sample can still turn the verdict: within a quarter.
inline bool nearEachOther(double ratio)
{
    return ratio > 0.8 && ratio < 1.25;
}

inline bool moreWhileNear(double ratio, int, std::chrono::steady_clock::duration spent)
{
    using namespace std::chrono_literals;
    return spent < (nearEachOther(ratio) ? 2s : 600ms);
}

// Alternates as `alternate` does, subject first, for at least `leastRounds`
// rounds, then while `more` says so, never more than `mostRounds`, and no
// further once `going` says no.
inline Comparison alternateForTime(int leastRounds, int mostRounds, const std::function<double()> &subject,
                                   const std::function<double()> &floor, const MoreRounds &more = moreWhileNear,
                                   const std::function<bool()> &going = [] { return true; })
{
    std::vector<double> subjects, floors;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < mostRounds && going(); ++round) {
        if (round >= leastRounds) {
            const double ratio = median(subjects) / std::max(median(floors), 1e-9);
            if (!more(ratio, round, std::chrono::steady_clock::now() - start))
                break;
        }
        for (const bool isSubject : {round % 2 == 0, round % 2 != 0})
            if (going())
                (isSubject ? subjects : floors).push_back(isSubject ? subject() : floor());
    }
    return compared(subjects, floors);
}

// Nanoseconds that one call of `work` takes, timed over `repeat` calls.
inline double nanosecondsPer(int repeat, const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeat; ++i)
        work();
    return double(timer.nsecsElapsed()) / repeat;
}

// A median with the middle half of its samples and their count, where there
// were several: "1.4 ms (1.2-1.6 of 9)".
inline QString shownWithSpread(double value, double low, double high, int samples, const QString &unit)
{
    const int decimals = value < 100 ? 1 : 0;
    const QString shown = QStringLiteral("%1 %2").arg(value, 0, 'f', decimals).arg(unit);
    if (samples < 2)
        return shown;
    return shown + QStringLiteral(" (%1-%2 of %3)").arg(low, 0, 'f', decimals).arg(high, 0, 'f', decimals).arg(samples);
}

inline void printRow(const QString &figure, const Comparison &result, const QString &unit, bool met,
                     const QString &goalText)
{
    const QString subject = shownWithSpread(result.subject, result.subjectLow, result.subjectHigh, result.samples, unit);
    const QString floor = shownWithSpread(result.floor, result.floorLow, result.floorHigh, result.samples, unit);
    std::printf("%s\t%s\t%s\t%.3f\t%s\t%s\n", qPrintable(figure), qPrintable(subject), qPrintable(floor),
                result.ratio(), qPrintable(goalText), met ? "met" : "MISSED");
    std::fflush(stdout);
}

// A figure whose goal is a ratio to its floor.
inline void report(const QString &figure, const Comparison &result, const QString &unit, double goal,
                   const QString &goalText)
{
    printRow(figure, result, unit, result.ratio() <= goal, goalText);
}

// A figure whose goal is a limit on the figure itself.
inline void reportWithin(const QString &figure, const Comparison &result, const QString &unit, double limit,
                         const QString &goalText)
{
    printRow(figure, result, unit, result.subject <= limit, goalText);
}
