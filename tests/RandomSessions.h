#pragma once

// What the tests of seeded random sessions share: their rows of seeds, and
// the shortest list of steps that still fails.

#include <QDeadlineTimer>
#include <QList>
#include <QTest>

// The shortest list found that still fails: chunks of actions are dropped
// while `fails` still says so of what is left. It gives up after a minute
// with the shortest found so far, so that a slow build reports the failure
// well before the test's own time runs out.
template <class Action, class Fails>
QList<Action> shrink(QList<Action> actions, Fails fails)
{
    const QDeadlineTimer deadline(60 * 1000);
    for (qsizetype chunk = actions.size() / 2; chunk >= 1 && !deadline.hasExpired(); chunk /= 2) {
        for (qsizetype from = 0; from < actions.size() && !deadline.hasExpired();) {
            QList<Action> shorter = actions;
            shorter.remove(from, qMin(chunk, actions.size() - from));
            if (!shorter.isEmpty() && fails(shorter))
                actions = shorter;
            else
                from += chunk;
        }
    }
    return actions;
}

// The rows of a test of seeded sessions, in columns "seed" and "count":
// seeds 1 to `seeds` of `count` steps, or the one seed and the count that
// the environment variables `seedVariable` and `countVariable` name.
inline void addSessionRows(const char *seedVariable, const char *countVariable, int count, quint32 seeds)
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("count");
    if (qEnvironmentVariableIsSet(countVariable))
        count = qEnvironmentVariableIntValue(countVariable);
    if (qEnvironmentVariableIsSet(seedVariable)) {
        const quint32 seed = qEnvironmentVariable(seedVariable).toUInt();
        QTest::addRow("seed %u", seed) << seed << count;
        return;
    }
    for (quint32 seed = 1; seed <= seeds; ++seed)
        QTest::addRow("seed %u", seed) << seed << count;
}
