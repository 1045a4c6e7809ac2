#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

#include "BidiLevels.h"
#include "BracketPairs.h"
#include "ClusterShapes.h"
#include "IsolateSpans.h"
#include "TextInk.h"

#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QPalette;

// A single line of text laid out as the toolkit lays out a field's line, but
// in pieces, so that an edit lays out again only the piece it falls in and a
// repaint draws only the pieces in view: a keystroke costs the same in a
// short text and in the longest.
//
// Why the pieces add up to the whole line exactly: a piece ends after a space
// and before a character that stands alone, or, in a run without spaces,
// between two characters that no font shapes together; no font draws
// anything across such a place but pair kerning, which the piece keeps by
// being laid out with the next character after it. Each piece draws its own
// stretch of the line, with what of the characters beside it reaches into it.
// A tab is a piece of its own, as wide as the way to the next tab stop. In a
// line that runs left to right, text that runs right to left stands within a
// piece that starts with a letter running left to right, so that the
// direction of every run and every neutral is found as in the whole line; in
// a line that runs right to left, the other way about, and the pieces follow
// each other from the right; there a stretch with no such letter (a letter of
// Hebrew among emoji) is cut between two characters that stand at the
// line's level, each piece then led by a letter of the script the line's run
// takes there, and cut anew where an edit far off turns those levels. Beside
// right-to-left text, no piece ends between two brackets that pair. A tab
// stands at the line's own level, so all the text before it stands before it
// on the line too: its stops are counted from where the line starts, the
// right end where it runs right to left, over the pieces before it. A
// neutral or a number beside a tab takes its direction from the letters
// across it, which a piece beside the tab is laid out with a mark of no
// width for (see BidiLevels::TabSides). A long run against the line (see
// BidiLevels) is cut from what stands beside it and into pieces of its own,
// each starting with a letter of the run's direction after a space and laid
// out that way (one of no script, as a flag's, led by the run's letter
// before it, whose script the line gives it), which follow each other the
// other way: every piece's text
// then takes the levels it has in the whole line. An isolate stands whole
// within one piece, and to the rules that cut the line, as one neutral (see
// IsolateSpans). A line that holds embeddings or overrides, or beside
// right-to-left text a bracket next to a tab at another level than the
// letter nearest it sets (see wantsWhole()), is laid out whole, since the
// direction of its runs depends on all of it. A joiner
// that joins nothing makes the toolkit answer a point on the emoji before it
// with the end of its item, which the piece finds as over other characters
// of several glyphs.
//
// In a line that runs left to right, a long run of emoji is cut from what
// stands beside it, and a piece of colour emoji alone is laid out from each
// emoji's shape, kept for all pieces (see ClusterShapes): their font shapes
// nothing across two emoji, and shaping one again costs as much as drawing it.
// So is a piece with emoji the fonts draw as several glyphs (a symbol of the
// window's font with a colour picture), but over those the toolkit's line
// answers a point as only a line can tell: the piece's own line, laid out
// the first time it is asked, answers then.
//
// Positions count the input method's pre-edit text as part of the line, as
// the toolkit's line does.
class FieldLayout
{
public:
    // Units of a text that bear on where the line may be cut.
    struct Units
    {
        int whole = 0;       // that make the line be laid out whole
        int isolates = 0;    // isolates' initiators and PDIs
        int rightToLeft = 0; // letters and digits that run right to left
        int brackets = 0;    // that pair with another
        int tabs = 0;
        Units &operator+=(const Units &other)
        {
            whole += other.whole, isolates += other.isolates, rightToLeft += other.rightToLeft;
            brackets += other.brackets, tabs += other.tabs;
            return *this;
        }
        Units &operator-=(const Units &other)
        {
            whole -= other.whole, isolates -= other.isolates, rightToLeft -= other.rightToLeft;
            brackets -= other.brackets, tabs -= other.tabs;
            return *this;
        }
    };

    FieldLayout();
    ~FieldLayout();

    void setFont(const QFont &font);
    // Only what differs from the last text is laid out again.
    void setText(const QString &text);
    void setPreedit(int position, const QString &text, const QList<QTextLayout::FormatRange> &formats);

    // True where nothing is left for the field to do while idle: every
    // piece shaped, and the pieces a change took out freed.
    //
    // A change of many pieces shapes none of them at once: those about a
    // place on the line are shaped when asked for, before they show, and
    // the rest a few at a time while the field is idle. Until it is shaped,
    // a piece stands in with the font's average width for each unit; nothing
    // is drawn of it, and positions on it are found from that width.
    bool allShaped() const;
    // True where a piece waits at the width its units would have at the
    // font's average, not where it stood before.
    bool estimatesWidths() const;
    // Shapes what lies within `reach` on either side of a line position, and
    // in a line with tabs, back to a tab before that.
    void layOutAround(int position, qreal reach);
    // Shapes waiting pieces for about `budget` nanoseconds, at least one.
    void layOutSome(qint64 budget);
    // The same while the field is idle: counted apart from what an event costs.
    void layOutWhileIdle(qint64 budget);
    // Opens the fonts that text of every kind needs (the emoji's among them)
    // and shapes and draws a first character in each, so that the first
    // text that needs them waits for none of that: for a field that is idle.
    void warmUp() const;
    // True where a piece that waits stands left of `x`; it stands where it
    // would once shaped, since all that stands left of it is shaped.
    bool waitsLeftOf(qreal x) const;

    // Whether any of the line, the pre-edit text too, runs right to left.
    bool holdsRightToLeft() const { return units_.rightToLeft + preeditUnits_.rightToLeft > 0; }
    qreal naturalWidth() const { return width_; }
    qreal ascent() const { return ascent_; }
    qreal descent() const { return descent_; }
    // The height of what the text's glyphs cover, as the font measures the
    // bounding rectangle of the text and the pre-edit text after it.
    qreal inkHeight() const { return inkHeight_; }
    qreal cursorToX(int position) const;
    int xToCursor(qreal x, QTextLine::CursorPosition how = QTextLine::CursorBetweenCharacters) const;

    // Draws the line with its top left at `origin`, only what lies in `clip`;
    // the selection in the palette's highlight colours.
    void draw(QPainter *painter, QPointF origin, const QRect &clip, int selectionStart, int selectionEnd,
              const QPalette &palette) const;
    void drawCursor(QPainter *painter, QPointF origin, int position, int width) const;

    // The units the line has shaped and drawn since it was last asked: what
    // an event costs it, which what shows and what changed should bound.
    struct Work
    {
        qint64 shaped = 0;
        qint64 drawn = 0;
        qint64 shapedWhileIdle = 0;
    };
    Work takeWork() const { return std::exchange(work_, Work()); }

private:
    // A character of a piece drawn from shapes, a glyph of its font, and
    // where the toolkit's cursor steps on it: at its start, and inside it
    // where the toolkit counts a flag's letters in the wrong pairs.
    struct ShapedCharacter
    {
        std::shared_ptr<const ClusterShapes::Shape> shape;
        bool stepAtStart = true;
        int stepInside = 0; // units to that step, or none
    };

    struct Piece
    {
        int start = 0;     // in the text, without the pre-edit text
        int length = 0;
        qreal x = 0;       // where the piece's left edge stands on the line
        qreal width = 0;
        bool tab = false;  // a tab alone, as wide as the way to the next tab stop
        bool reversed = false; // in a long run against the line, laid out the run's way
        int order = 0;     // where it stands among the pieces from the line's start
        qreal tabWidth = -1; // the width its layout gives the tab
        int leadLength = 0;    // units of the character before it, laid out with it
        int contextLength = 0; // and of the character after it
        int lead = 0;      // units laid out before the piece's own
        // A letter laid out before all that, of the script the line gives the
        // run the piece starts in, where the piece's own text starts another.
        QChar::Script prefixScript = QChar::Script_Common;
        char32_t prefixSample = 0;
        int prefix = 0;    // its units, counted in the lead
        // Beside right-to-left text, marks of no width laid out beyond a tab
        // before the piece and after it, standing for what lies beyond the
        // tab in the line (see BidiLevels::TabSides); the first counted in the lead.
        char16_t markBefore = 0;
        char16_t markAfter = 0;
        QChar::Script ownScript = QChar::Script_Common;
        qreal leadX = 0;   // where the piece's left edge stands in its own layout
        TextInk::Extent ink; // what its glyphs cover
        std::unique_ptr<QTextLayout> layout; // none while it waits to be shaped
        // A piece of colour emoji alone has instead the shapes of its
        // characters, and of those beside it, which draw what of them
        // reaches into it; and the ascent and descent of its line.
        std::vector<ShapedCharacter> shapes;
        std::shared_ptr<const ClusterShapes::Shape> leadShape, contextShape;
        qreal ascent = 0;
        qreal descent = 0;
        // Where it or a character beside it is a sequence of several glyphs
        // (see ClusterShapes), where a point on it lands, and where a
        // position inside a character stands, only its line laid out as
        // usual can tell: made when first asked, kept until it changes.
        bool asksLine = false;
        mutable std::unique_ptr<Piece> line;
        // Laid out with another script before it than the line now gives
        // it: it stands, answers and draws as then (the script of what leads
        // it rarely changes a glyph), and is laid out again before it shows,
        // or while the field is idle.
        bool stale = false;
        // Waits to be shaped, as wide as its text stood in the line before
        // the line was cut anew: all before it stands where it stood.
        bool stands = false;
        bool shaped() const { return layout || !shapes.empty(); }
        bool waits() const { return !shaped() || stale; }
    };

    void describe(Piece &piece) const;
    static void placePrefix(Piece &piece);
    void layOut(int piece);
    void layOutLine(Piece &piece, bool preedit) const;
    QString lineText(const Piece &piece) const;
    void setPreeditOn(QTextLayout &layout, const Piece &piece, bool preedit) const;
    void measureStretch(Piece &piece, const QTextLine &line, int length) const;
    bool layOutFromShapes(int piece);
    bool findEmoji(const Piece &piece, std::vector<ShapedCharacter> &characters, std::vector<int> &starts) const;
    int emojiEnd(const Piece &piece, int at, const QList<int> &steps, QList<int>::const_iterator &step,
                 ShapedCharacter &character) const;
    bool shapeEmoji(const Piece &piece, std::vector<ShapedCharacter> &characters, const std::vector<int> &starts,
                    bool &asksLine) const;
    bool shapeBeside(Piece &piece, bool &asksLine) const;
    void takeShapes(Piece &piece, std::vector<ShapedCharacter> &&characters, bool asksLine);
    TextInk::Extent inkOfShapes(const Piece &piece, const std::vector<int> &starts) const;
    TextInk::Extent inkOfText(int from, int length) const;
    const Piece &asLine(int piece) const;
    bool splitsCharacter(int piece, int position) const;
    void leaveForLater(int piece);
    static void forgetShapes(Piece &piece);
    bool shapedLater(int newFrom, int newTo) const;
    void layOutNowOrLater(int from, int to, int newFrom, int newTo);
    void layOutTab(Piece &piece);
    void matchScripts(int nowFrom = 0, int nowTo = std::numeric_limits<int>::max());
    void leadAnew(int piece, QChar::Script script, char32_t sample, bool later);
    std::pair<char16_t, char16_t> marksBesideTabs(const Piece &piece) const;
    void matchTabSides(int nowFrom, int nowTo);
    void drawFromShapes(QPainter *painter, QPointF origin, const QRect &clip, int index, int selectionStart,
                        int selectionEnd, const QRect &selectionBand, const QPalette &palette) const;
    void drawAcrossRunEdges(QPainter *painter, QPointF origin, int next, int selectionStart, int selectionEnd,
                            const QPalette &palette) const;
    bool drawSelectionBands(QPainter *painter, QPointF origin, const QRect &clip, int index, int selectionStart,
                            int selectionEnd, const QPalette &palette) const;
    void drawCursorByLine(QPainter *painter, QPointF origin, int piece, int position, int width) const;
    std::unique_ptr<QTextLayout> markedRightToLeft(const QTextLayout &layout, bool first,
                                                   const QList<QFont> &reaching = {}) const;
    QFont reachingFont(const Piece &piece, bool below) const;
    std::pair<qreal, qreal> cursorReach(int position) const;
    void reachOfFonts(const Piece &piece, int from, int to, qreal &ascent, qreal &descent) const;
    void layOutAll(int newFrom = 0, int newTo = 0); // new text there may wait to be shaped
    void takeText(const QString &text, int from, int oldEnd, int newEnd);
    void cutAgain(int from, int oldEnd, int newEnd);
    bool cutsKept(int from, int oldEnd, int newEnd) const;
    static qreal stoodWidth(const std::vector<Piece> &pieces, int from, int to, bool rightToLeft);
    static qreal stoodIn(const Piece &piece, int position, bool rightToLeft);
    static bool runsBothWays(const Piece &piece);
    static qreal glyphsWidth(const Piece &piece, int from, int to);
    void retire(std::vector<Piece>::iterator from, std::vector<Piece>::iterator to);
    void retire(std::vector<Piece> &&pieces);
    bool isEmptyLine(const Piece &piece) const;
    bool takeEmptyLine(Piece &piece);
    void relayOut(int from, int oldEnd, int delta);
    void place();
    std::vector<Piece> cut(int from, int to) const;
    int pieceEnd(int start, int to, bool emojiCut) const;
    enum class PieceEdge { No, Here, IfNoWordEnds };
    PieceEdge edgeAt(int position, bool reversed, bool amidEmoji, bool flagsMeet) const;
    int pairedFrom(int runStart) const;
    struct FlagGlyphs
    {
        int glyph = 0;       // where the next glyph starts
        int pairedFrom = -1; // where the run it falls in pairs its letters from, or none
    };
    FlagGlyphs flagGlyphsFrom(int position) const;
    bool flagGlyphsMeet(FlagGlyphs &flags, int position) const;
    bool cutsBefore(int position, bool reversed) const;
    bool partsAtLineLevel(int position, bool reversed) const;
    bool pieceRightToLeft(const Piece &piece) const { return rightToLeft_ != piece.reversed; }
    void orderPieces();
    bool wantsWhole() const;
    bool runsRightToLeft() const;
    int pieceAtPosition(int position) const;
    int pieceAtX(qreal x) const;
    int xToCursorOnTab(int piece, qreal x, QTextLine::CursorPosition how) const;
    int xToCursorWaiting(int piece, qreal x) const;
    int xToCursorOnShapes(int piece, qreal x, QTextLine::CursorPosition how) const;
    int xToCursorOnLine(int piece, const Piece &at, qreal x, QTextLine::CursorPosition how) const;
    int pieceAtLinePosition(int position) const;
    int preeditPiece() const;
    int lineStart(int piece) const; // the piece's first position on the line
    int lineLength(int piece) const;
    QPointF pieceOrigin(const Piece &piece, QPointF origin) const;

    QFont font_;
    QString raw_;         // the text as given
    QString text_;        // as shown
    bool whole_ = true;   // one piece: see wantsWhole()
    bool bidiCut_ = false; // cut where text that runs right to left may stand within a piece
    bool rightToLeft_ = false; // the line runs right to left: its pieces stand from the right
    Units units_;         // of the text
    Units preeditUnits_;  // and of the pre-edit text
    IsolateSpans isolates_; // where the line holds isolates
    BracketPairs brackets_; // in a line with text that runs right to left
    BidiLevels levels_;     // there too
    std::vector<Piece> pieces_;
    // The pieces in the order they follow each other from the line's start:
    // as in the text, but for those of each run against the line, reversed.
    std::vector<int> order_;
    // Pieces a change took out, freed while the field is idle: freeing the
    // layouts of a long text costs more than taking it out.
    std::vector<std::vector<Piece>> retired_;
    std::vector<std::pair<BracketPairs, BidiLevels>> retiredLevels_; // and what was found over their text
    // The line of the empty text as laid out last, kept while the field
    // holds text: an undo or a cut that empties the field takes it back
    // instead of laying out the same empty line again.
    std::optional<Piece> emptyLine_;
    int preeditPosition_ = -1;
    QString preedit_;
    QList<QTextLayout::FormatRange> preeditFormats_;
    TextInk ink_;
    ClusterShapes clusterShapes_;
    qreal averageWidth_ = 0;
    TextInk::Extent preeditInk_;
    qreal width_ = 0;
    qreal ascent_ = 0;
    qreal descent_ = 0;
    int tallest_ = -1; // the piece whose line reaches furthest above the baseline
    int deepest_ = -1; // and below it
    qreal inkHeight_ = 0;
    mutable Work work_;
};
