#pragma once
// The selection of a document window: a range of one story (main text,
// header, footer, notes or text box), with the members the program calls:
// moves by character, word, line, paragraph, cell, row and column; typing;
// character formatting; tables, rows and cells.
#include "platform/runtime/variant.h"
#include "platform/word/document.h"

#include <QString>

#include <optional>

namespace word {

enum Unit : int {
    wdCharacter = 1,
    wdWord = 2,
    wdSentence = 3,
    wdParagraph = 4,
    wdLine = 5,
    wdStory = 6,
    wdColumn = 9,
    wdRow = 10,
    wdCell = 12,
    wdTable = 15,
};

enum MovementType : int { wdMove = 0, wdExtend = 1 };

enum GoToItem : int { wdGoToBookmark = -1, wdGoToTable = 2, wdGoToFootnote = 4 };
enum GoToDirection : int { wdGoToFirst = 1, wdGoToLast = -1, wdGoToNext = 2, wdGoToPrevious = 3 };

enum Information : int {
    wdActiveEndPageNumber = 3,
    wdNumberOfPagesInDocument = 4,
    wdWithInTable = 12,
    wdStartOfRangeRowNumber = 13,
    wdEndOfRangeRowNumber = 14,
    wdMaximumNumberOfRows = 15,
    wdStartOfRangeColumnNumber = 16,
    wdEndOfRangeColumnNumber = 17,
    wdMaximumNumberOfColumns = 18,
    wdHeaderFooterType = 33,
};

// The value a property reads when the selection mixes several.
inline constexpr int wdUndefined = 9999999;

class Selection;

class Font {
public:
    explicit Font(Selection* s) : s_(s) {}
    // Flags read -1 (true), 0 (false) or wdUndefined when mixed.
    int Hidden() const;
    void setHidden(bool on);
    int Bold() const;
    void setBold(bool on);
    int Underline() const; // 1 single, 0 none
    void setUnderline(int kind);
    double Size() const;   // points
    void setSize(double points);
    QString Name() const;
    void setName(const QString& name);

private:
    Selection* s_;
};

class Cells {
public:
    explicit Cells(Selection* s) : s_(s) {}
    // 0 shift the cells left, 1 shift up, 2 the whole rows, 3 the whole columns.
    void Delete(int shiftCells = 0);
    void setHeightRule(int rule); // 0 auto, 1 at least, 2 exactly
    void AutoFit();
    int Count() const;

private:
    Selection* s_;
};

class Columns {
public:
    Columns(Selection* s, int table) : s_(s), table_(table) {}
    int Count() const; // the columns of the table's grid

private:
    Selection* s_;
    int table_;
};

class SelTable {
public:
    SelTable(Selection* s, int table) : s_(s), table_(table) {}
    class Columns Columns() const { return word::Columns(s_, table_); }
    void Select();

private:
    Selection* s_;
    int table_;
};

class Column {
public:
    explicit Column(int index) : index_(index) {}
    int Index() const { return index_; }

private:
    int index_;
};

class Selection {
public:
    explicit Selection(Document* doc);

    int HomeKey(int unit = wdLine, int extend = wdMove);
    int EndKey(int unit = wdLine, int extend = wdMove);
    int MoveRight(int unit = wdCharacter, int count = 1, int extend = wdMove);
    int MoveLeft(int unit = wdCharacter, int count = 1, int extend = wdMove);
    int MoveDown(int unit = wdLine, int count = 1, int extend = wdMove);
    int StartOf(int unit = wdWord, int extend = wdMove);
    void GoTo(int what, int which = wdGoToNext, std::optional<int> count = std::nullopt, const QString& name = QString());
    void GoToNext(int what);
    void TypeText(const QString& text);

    class Range Range();
    class Font Font() { return word::Font(this); }
    class Cells Cells() { return word::Cells(this); }
    // The tables of the selection, from 1: the innermost table that holds
    // its start. Raises ErrNoSuchMember outside tables.
    SelTable Tables(int index);
    // The columns of the selection, from 1; Index counts grid columns, so a
    // cell after merged ones has the index of its first grid column.
    Column Columns(int index);
    void InsertRows(int count = 1);
    void SelectRow();
    rt::Variant Information(int type);

    // --- the engine's own side ---------------------------------------------
    Document* document() const { return doc_; }
    int story() const { return story_; }
    int start() const { return start_; }
    int end() const { return end_; }
    void set(int story, int start, int end);
    void collapse(bool toEnd);
    // Moves into a story (a seek view), remembering where the main text was.
    void enterStory(int story);
    void backToMain();
    // Where the selection stands in the main text (where it stood when it
    // went into a header, footer, note or text box).
    int mainPosition() const { return story_ == 0 ? start_ : mainStart_; }
    int tableIndex() const; // in the story's map; -1 outside tables
    int cellIndex() const;  // the innermost cell of the start

private:
    int lastPos() const; // the last place for the insertion point
    int moveBy(int unit, int count, int extend, bool right); // characters and words
    int moveTo(int target, int extend);
    int lineStart(int pos) const;
    int lineEnd(int pos) const;
    int selectCell(int cell);

    Document* doc_;
    int story_ = 0;
    int start_ = 0;
    int end_ = 0;
    bool startActive_ = false;
    int mainStart_ = 0;
    int mainEnd_ = 0;
};

} // namespace word
