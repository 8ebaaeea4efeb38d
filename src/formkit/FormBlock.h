// What one instance of a form holds: its data block (the bytes of its cells, laid out as its
// description stores them: little-endian amounts, doubles and whole numbers; bytes the
// description does not name are kept as they are), the texts of its text cells, the lines of its
// lists, and the year of its declaration. The computations of the form run on it.
#pragma once

#include "FormDescription.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <functional>

// A line of a list: its lead value (its section's kind, or what the list keeps there) and one
// value per column of the form (numbers, or texts in the text columns).
struct TFormListLine {
    std::uint16_t Lead = 1;
    QList<TFormValue> Values;
    QStringList Texts;
    bool operator==(const TFormListLine& other) const;
};

struct TFormInstance {
    QByteArray Bytes;
    QHash<quint64, QString> Texts;      // the text cells, by FormCellKey
    QList<QList<TFormListLine>> Lists;  // the lines of each list of the description
    int Year = 0;                       // the year cells show it, with their offsets
};

inline quint64 FormCellKey(const TFormCellRef& ref) { return (quint64(quint32(ref.Line)) << 32) | quint32(ref.Column); }

// A new instance: a zeroed block with the initial values the description gives, no texts, no
// lines.
TFormInstance NewFormInstance(const TFormDescription& form);
// Stores the instance's year, with each cell's offset, into the stored year cells (a new
// instance of a form that keeps the years it was made for).
void StoreFormYears(const TFormDescription& form, TFormInstance& instance);
// A new line of a list's section: zeros, empty texts and the section's stored values.
TFormListLine NewFormListLine(const TFormDescription& form, const TFormList& list, int section);

// Computes the row formulas of a list line (a line of no section of the list is left alone).
void ComputeFormListLine(const TFormDescription& form, const TFormList& list, TFormListLine& line);

// The value of a cell: what the block stores; for what is not stored, the computed value, the
// list's total, the year or 0.
TFormValue FormCellValue(const TFormDescription& form, const TFormInstance& instance, const TFormCellRef& ref);
// Stores a value into a cell: an amount cell takes it as an amount (a ratio rounded to the unit,
// ties to even), a double cell as a double, a whole-number cell without its fraction (held at
// the ends of its range). Nothing for a cell that is not stored.
void SetFormCellValue(const TFormDescription& form, TFormInstance& instance, const TFormCellRef& ref,
                      const TFormValue& value);
QString FormCellText(const TFormInstance& instance, const TFormCellRef& ref);
void SetFormCellText(TFormInstance& instance, const TFormCellRef& ref, const QString& text);
// Whether every amount the instance keeps, in its cells and its lines, is one the forms compute
// with: the lowest 64-bit value, -2^63, has no negative and is none (only damaged data holds it).
bool FormAmountsUsable(const TFormDescription& form, const TFormInstance& instance);
// The total of a list's column over all the list's lines (an amount).
TFormCurrency FormListTotal(const TFormDescription& form, const TFormInstance& instance, int list, int column);

// Whether the instance holds what the user entered, as against `fresh`, a new instance of the
// form as its report makes it: an entry cell or a byte the description names no cell for (where
// a schedule keeps its own answers) that differs, a text of an entry cell that differs, or a list
// line holding entries (FormListLineHoldsEntries). What the form computes, takes from other forms
// or keeps for itself (computed, fed, stored, year and sheet cells) counts for nothing.
bool FormHoldsEntries(const TFormDescription& form, const TFormInstance& instance, const TFormInstance& fresh);
// Whether a line of a list holds what the user entered: a cell its section lets the user enter
// holding a number or a text that a new line of the section does not (a word kept as a number:
// one other than 0; a text the form prints in the list's rows, none). A line of no section of the
// list counts whole; of a list without sections (kept by the form's own code), any value other
// than 0 or any text counts.
bool FormListLineHoldsEntries(const TFormDescription& form, const TFormList& list, const TFormListLine& line);

// Clears the always-zero cells, computes the lines of the lists row by row and then every
// computed cell, each after what it reads; only the computed cells `computes` answers when it is
// given. A form of doubles computes as the sheet computes (TFormExpr::EvaluateNumber).
using TFormCellFilter = std::function<bool(const TFormCellRef& ref)>;
void RecalculateForm(const TFormDescription& form, TFormInstance& instance, const TFormCellFilter& computes = {});
// A named value of the form (0 for a name it does not have), and storing one.
TFormValue FormNamedValue(const TFormDescription& form, const TFormInstance& instance, const QString& name);
void SetFormNamedValue(const TFormDescription& form, TFormInstance& instance, const QString& name, const TFormValue& value);
// The value a push hands on, evaluated on the instance.
TFormValue FormPushValue(const TFormDescription& form, const TFormInstance& instance, const TFormPush& push);

// The same on a block alone, for forms of numbered lines only.
QByteArray NewFormBlock(const TFormDescription& form);
TFormValue FormCellValue(const TFormDescription& form, const QByteArray& block, const TFormCellRef& ref);
void SetFormCellValue(const TFormDescription& form, QByteArray& block, const TFormCellRef& ref, const TFormValue& value);
void RecalculateFormBlock(const TFormDescription& form, QByteArray& block);
TFormValue FormPushValue(const TFormDescription& form, const QByteArray& block, const TFormPush& push);
