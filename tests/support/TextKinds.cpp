// The kinds of text the field is measured and compared with.
#include "TextKinds.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

#include <unicode/uniset.h>
#include <unicode/usetiter.h>

#include <cstring>

namespace {

// `pieces` over and over, then letters x up to `units`, so that no character is cut at the end.
QString repeated(const QStringList &pieces, qsizetype units)
{
    QString text;
    // The index wraps by the list's size, so `pieces` must hold at least one string that is not
    // empty; zero `units` gives an empty text.
    for (qsizetype i = 0; text.size() < units; ++i) {
        const QString &piece = pieces[i % pieces.size()];
        // A piece that just fits is still added whole; only one that would overrun is replaced by
        // the filler.
        if (text.size() + piece.size() > units) {
            text += QString(units - text.size(), u'x');
            break;
        }
        text += piece;
    }
    return text;
}

QString russian(qsizetype units)
{
    // The whole sentence, 58 units, is one piece: 100 units give it once and then 42 letters x,
    // and fewer than 58 give only x.
    return repeated({QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю. ")}, units);
}

QString mixed(qsizetype units)
{
    return repeated({QStringLiteral("Hello, "), QStringLiteral("привет "), QStringLiteral("👍🏽"),
                     QStringLiteral("🇷🇺"), QStringLiteral(" e\u0301t\u00E9 "), QStringLiteral("中文字 "),
                     QStringLiteral("ёж "), QStringLiteral("👨‍👩‍👧"), QStringLiteral(" naïve ")},
                    units);
}

// Every emoji the Unicode standard recommends for general interchange, ICU's RGI_Emoji.
QString emoji(qsizetype units)
{
    // Built on the first call and kept, since walking ICU's set each time would add to what a
    // benchmark measures around it.
    static const QStringList all = [] {
        QStringList list;
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeSet set(icu::UnicodeString(u"[:RGI_Emoji:]"), status);
        for (icu::UnicodeSetIterator item(set); U_SUCCESS(status) && item.next();) {
            // The set holds sequences of several code points as well as single ones; getString
            // gives either as UTF-16, which QString copies.
            const icu::UnicodeString &string = item.getString();
            list.append(QString(reinterpret_cast<const QChar *>(string.getBuffer()), string.length()));
        }
        return list;
    }();
    return repeated(all, units);
}

QString chinese(qsizetype units)
{
    return repeated({QStringLiteral("我们的程序数一行文字里有多少个字符，每改一次就马上显示结果。"
                                    "窗口很小，但是要做得又快又准确。")},
                    units);
}

QString base64(qsizetype units)
{
    // The fixed seed makes the same length give the same text in every run, so results can be
    // compared.
    QRandomGenerator random(20);
    // Three bytes encode to four characters, and the 3 extra make up for rounding down: 10 units
    // take 10 bytes, which encode to 16 characters, cut to 10 before any padding sign.
    QByteArray bytes(units * 3 / 4 + 3, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return QString::fromLatin1(bytes.toBase64().left(units));
}

QString arabic(qsizetype units)
{
    return repeated({QStringLiteral("يعد البرنامج أحرف السطر ويعرض العدد بعد كل تغيير (في عام 2026) وبسرعة. ")}, units);
}

QString russianWithHebrew(qsizetype units)
{
    return repeated({QStringLiteral("Съешь же ещё этих мягких булок, "), QStringLiteral("שלום עולם "),
                     QStringLiteral("(да выпей чаю). ")},
                    units);
}

QString tabs(qsizetype units)
{
    QString text = russian(units);
    // Tabs overwrite units 49, 99 and so on, so the length stays as asked; a text under 50 units
    // gets none.
    for (qsizetype at = 49; at < text.size(); at += 50)
        text[at] = u'\t';
    return text;
}

QString marks(qsizetype units)
{
    // The letter and its marks are 11 units in one piece: 25 units give two of them and three
    // letters x.
    return repeated({QStringLiteral("a\u0301\u0300\u0302\u0303\u0304\u0306\u0307\u0308\u030A\u030B")}, units);
}

} // namespace

const QList<TextKind> &textKinds()
{
    static const QList<TextKind> kinds = {
        {"Russian", russian},     {"mixed", mixed},   {"emoji", emoji},
        {"Chinese", chinese},     {"base64", base64}, {"Arabic", arabic},
        {"Russian with Hebrew", russianWithHebrew},   {"tabs", tabs},
        {"marks", marks},
    };
    return kinds;
}

QString textOfKind(const char *name, qsizetype units)
{
    // The match is exact, case included: "Russian" is found, "russian" is not and gets the null
    // string below.
    for (const TextKind &kind : textKinds())
        if (std::strcmp(kind.name, name) == 0)
            return kind.make(units);
    return QString();
}
