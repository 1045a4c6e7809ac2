// Which way the field's line runs, from its first letter outside isolates.
#include "LineDirection.h"

#include "ShownText.h"

#include <QChar>

Qt::LayoutDirection lineDirection(QStringView text)
{
    int isolates = 0; // open at once; a PDI that closes none is a neutral
    for (int at = 0; at < text.size(); at = afterCodePoint(text, at)) {
        switch (QChar::direction(codePointAt(text, at))) {
        case QChar::DirLRI: case QChar::DirRLI: case QChar::DirFSI:
            ++isolates;
            break;
        case QChar::DirPDI:
            isolates -= isolates > 0;
            break;
        case QChar::DirL:
            if (isolates == 0)
                return Qt::LeftToRight;
            break;
        case QChar::DirR: case QChar::DirAL:
            if (isolates == 0)
                return Qt::RightToLeft;
            break;
        default:
            break;
        }
    }
    return Qt::LayoutDirectionAuto;
}
