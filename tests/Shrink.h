#pragma once

#include <QList>

// The shortest list found that still fails: chunks of actions are dropped
// while `fails` still says so of what is left.
template <class Action, class Fails>
QList<Action> shrink(QList<Action> actions, Fails fails)
{
    for (qsizetype chunk = actions.size() / 2; chunk >= 1; chunk /= 2) {
        for (qsizetype from = 0; from < actions.size();) {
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
