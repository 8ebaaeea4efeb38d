// The code tables held by the library: loaded from its resources on first use and kept until
// it is unloaded. Lines are kept both as stored (GBK bytes, which the matching rules count in)
// and as text (what the item lists hand out).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TCodeTable {
    QList<QByteArray> Lines;  // GBK lines as stored
    QList<QByteArray> Codes;  // bytes before the first '=' (empty for a line without '=')
    QStringList CodeTexts;    // the codes as text, for comparisons ignoring case
    QStringList Items;        // the lines as text

    void Append(const QByteArray& line);
    // Index of the first line whose code equals code ignoring case; -1 when none.
    qsizetype IndexOfCode(const QString& code) const;
    qsizetype IndexOfCode(const QByteArray& code) const;
    // The bytes after the '=' of the first line with that code; empty when none.
    QByteArray Value(const QByteArray& code) const;
    qsizetype Count() const { return Lines.size(); }
};

struct TCodeTables {
    TCodeTable Wbbz;
    TCodeTable Trade;
    TCodeTable Economic;
    TCodeTable Country;
    TCodeTable District;
    TCodeTable Trade2011;
    TCodeTable FgnEconomic;  // the ECONOMIC lines beginning with "2" or "3"
};

const TCodeTables& CodeTables();

// A byte text without the control characters and blanks at both ends.
QByteArray TrimmedBytes(const QByteArray& bytes);
