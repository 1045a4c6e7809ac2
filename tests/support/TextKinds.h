#pragma once

// The kinds of text a line can hold that lay out and draw differently, made to
// any length, for the benchmarks and the tests that compare the field with the
// toolkit's.
#include <QList>
#include <QString>

struct TextKind
{
    const char *name;      // as a benchmark row or a test row names it
    QString (*make)(qsizetype units);
};

// Russian prose, the mixed text, every fully-qualified emoji without spaces,
// Chinese prose without spaces, a base64 blob, Arabic prose, Russian with
// Hebrew, Russian with a tab every 50 characters, a letter with ten marks
// repeated. Each text is exactly `units` long and ends on a whole character.
const QList<TextKind> &textKinds();
QString textOfKind(const char *name, qsizetype units);
