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

struct Comparison {
    double subject = 0;
    double floor = 0;
    double ratio() const { return floor > 0 ? subject / floor : 0; }
};

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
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
    return {median(subjects), median(floors)};
}

// Whether a figure takes more rounds, given whether its two medians are near
// each other (where one more sample can still turn the verdict) and the time
// it has taken so far.
using MoreRounds = std::function<bool(bool near, std::chrono::steady_clock::duration spent)>;

inline bool moreWhileNear(bool near, std::chrono::steady_clock::duration spent)
{
    using namespace std::chrono_literals;
    return spent < (near ? 2s : 600ms);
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
            if (!more(ratio > 0.8 && ratio < 1.25, std::chrono::steady_clock::now() - start))
                break;
        }
        for (const bool isSubject : {round % 2 == 0, round % 2 != 0})
            if (going())
                (isSubject ? subjects : floors).push_back(isSubject ? subject() : floor());
    }
    return {median(subjects), median(floors)};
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

inline void printRow(const QString &figure, const Comparison &result, const QString &unit, bool met,
                     const QString &goalText)
{
    auto shown = [&](double value) {
        return QStringLiteral("%1 %2").arg(value, 0, 'f', value < 100 ? 1 : 0).arg(unit);
    };
    std::printf("%s\t%s\t%s\t%.3f\t%s\t%s\n", qPrintable(figure), qPrintable(shown(result.subject)),
                qPrintable(shown(result.floor)), result.ratio(), qPrintable(goalText), met ? "met" : "MISSED");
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
