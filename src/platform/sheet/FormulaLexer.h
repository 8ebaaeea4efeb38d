// Scanning a formula text into tokens.
#pragma once

#include <QString>
#include <vector>

enum class TTokenKind {
    Number,
    Text,      // a quoted string, quotes removed and doubled quotes made single
    Logical,   // TRUE or FALSE
    Error,     // #DIV/0! and the like
    CellRef,   // A1, $A$1
    Name,      // a function name (followed by '(') or an unknown name
    Operator,  // + - * / ^ & = <> < > <= >= %
    LParen,
    RParen,
    Comma,
    Colon,
    End,
};

struct TToken {
    TTokenKind Kind = TTokenKind::End;
    QString Text;
    double Number = 0; // NaN for a number beyond the range of doubles
    bool OutOfRange = false; // a number beyond doubles, or too small to hold
    qsizetype Pos = 0; // offset in the formula text
};

struct TScanResult {
    std::vector<TToken> Tokens; // ends with an End token
    QString Error;              // empty when the text scanned cleanly
};

// Numbers are written with the ASCII digits; another digit is an unknown character.
TScanResult ScanFormula(const QString& text);

// The formula with the full-width forms that input methods type ("＝１２＋Ａ１") in ASCII, except
// inside quoted texts, which stay as typed (a text opened with a full-width quote closes with one).
QString FoldFullWidthOutsideTexts(const QString& formula);
