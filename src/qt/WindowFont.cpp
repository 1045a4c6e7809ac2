// The font of the program's windows and their controls.
#include "TForm.h"

#include <QFontDatabase>

QFont TForm::defaultFont()
{
    // The designed face or, where it is missing, the first installed face of
    // the same widths that the toolkit's substitution lists for it: the same on
    // every system, where fontconfig's own choice for the missing name differs
    // between releases. The face found is named directly, which spares the
    // toolkit asking fontconfig for aliases and fallbacks of a missing name.
    static const QString family = [] {
        const QString designed = QStringLiteral("MS Sans Serif");
        QFont::insertSubstitutions(designed, {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                              QStringLiteral("Arial")});
        if (QFontDatabase::hasFamily(designed))
            return designed;
        for (const QString &face : QFont::substitutes(designed))
            if (QFontDatabase::hasFamily(face))
                return face;
        return designed;
    }();
    QFont font(family);
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}
