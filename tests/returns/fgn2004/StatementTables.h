// What the tables of statement layouts share: every numbered statement of both editions with what
// its own layout says, a sheet as an export draws it (cells, merged ranges, hidden rows and
// columns), handed to the import as the workbook reader gives it or written with libxlsxwriter and
// read back by the reader, offered to the statements, and judged: taken exactly (every line as the
// sheet shows it), refused (nothing of the statement changed, a reason given) or wrong.
#pragma once

#include "DrawnSheet.h"
#include "ExcelWorkbook.h"
#include "F1Book.h"
#include "FgnFixture.h"
#include "FgnReports.h"
#include "StatementForms.h"
#include "StatementPlacement.h"
#include "UnitReportF0000.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <random>
#include <set>

namespace StatementTables {

using namespace Fgn2004;

// The statements found by their line numbers (the segment statements by their marker): those of
// the accounting forms before 2007, then those of 2007 on.
inline const QStringList NumberedStatements = {"AFF10", "AFF11", "AFF12", "AFF13", "AFF20", "AFY10", "AFY11",
                                               "AFY12", "AFY20", "AFZ10", "AFZ11", "AFZ12", "AFZ20", "AFB10",
                                               "AFB11", "AFB12", "AFB20", "AFT30", "AFT40", "AFF01", "AFF02",
                                               "AFF03", "AFF04", "AFFF1", "AFFF2", "AFFF3", "AFFF4"};

// A statement's title as its sheet prints it: its name without the form number.
inline QString TitleOf(const TStatementForm& form) { return form.Name.mid(form.Number.size()).trimmed(); }

// A sheet's name as an export names it: the form number and the statement's title, within the 31
// characters a sheet's name has, and what follows it.
inline QString SheetNameOf(const QString& numbers, const QString& title, const QString& after = {})
{
    return (numbers + u' ' + title).left(31 - after.size()) + after;
}

// The year of the returns the statements are offered in: the forms before 2007 in a return of
// 2006, those of 2007 in one of 2007. A caption's year is read against it.
constexpr int EarlierYear = 2006;
constexpr int LaterYear = 2007;
inline int YearOf(const TStatementForm& form) { return form.Later() ? LaterYear : EarlierYear; }

// Whether a line's name or a column's caption, as a form prints it, closes with a measure other
// than money in brackets: persons (人), households (户), institutions (个), areas (平方米), energy
// (吨标准煤, 万千瓦时), water (万吨), US dollars (美元), a share (％) or an investment in another currency
// (非人民币本期末金额); or a quantity by its name (主要产品产量).
inline bool NamesAMeasure(const QString& text)
{
    if (text.endsWith(QStringLiteral("产量")))
        return true;
    static const QRegularExpression measure(
        QStringLiteral("[（(]((万|千)?(人|户|个|家|平方米|立方米|吨|吨标准煤|千瓦时)|美元|％|%|非人民币[^）)]*)[）)]\\s*$"));
    return measure.match(text).hasMatch();
}
// Whether line `line`'s amount `k` is measured otherwise than in money, as its form's own words say:
// a unit of amounts the sheet states leaves such a figure as written.
inline bool Measured(const TStatementForm& form, int line, int k)
{
    return NamesAMeasure(form.LineNames.value(line - 1)) || NamesAMeasure(form.Shape.Captions.value(k));
}

// Whether no amount column's caption names a measure other than money: a unit stated after the
// captions or over them is then every column's.
inline bool CaptionsOfMoney(const TStatementForm& form)
{
    return std::none_of(form.Shape.Captions.cbegin(), form.Shape.Captions.cend(), NamesAMeasure);
}

// The value of line `line`'s amount `k` in a sheet written for statement `base`: unique, and never
// a whole number a line's number could be taken for.
inline double Amount(int base, int line, int k) { return base + line * 1000 + k * 10 + 0.37; }

// What an amount column's caption means to an accountant: a balance at the year's start or end,
// last year's or this year's flow, the one amount of a statement of one, or the statement's own.
enum class TMeaning : std::uint8_t { Opening, Closing, LastYear, ThisYear, Amount, Own };

inline QString Plain(QString text)
{
    text.remove(QChar(0x3000));
    text.remove(u' ');
    return text;
}

inline TMeaning MeaningOf(const TStatementForm& form, int k)
{
    if (form.Shape.Cols == 1)
        return TMeaning::Amount;
    const QString caption = Plain(form.Shape.Captions.value(k));
    static const QRegularExpression opening(QStringLiteral("^(年初|期初|上年年末)(数|金额|余额)?$"));
    static const QRegularExpression closing(QStringLiteral("^(年末|期末|本年年末)(数|金额|余额)?$"));
    static const QRegularExpression lastYear(QStringLiteral("^(上年|上期)(同期)?(累计|实际)?(数|金额)?$"));
    static const QRegularExpression thisYear(QStringLiteral("^(本年|本期)(累计|实际)?(数|金额)?$"));
    if (opening.match(caption).hasMatch())
        return TMeaning::Opening;
    if (closing.match(caption).hasMatch())
        return TMeaning::Closing;
    if (lastYear.match(caption).hasMatch())
        return TMeaning::LastYear;
    if (thisYear.match(caption).hasMatch())
        return TMeaning::ThisYear;
    return TMeaning::Own;
}

// The column of a statement of that meaning; -1 where it has none.
inline int ColumnOf(const TStatementForm& form, TMeaning meaning)
{
    for (int k = 0; k < form.Shape.Cols; ++k)
        if (MeaningOf(form, k) == meaning)
            return k;
    return -1;
}

// Whether the captions of `other` name every amount column of `form`: a statement that shares its
// captions' meanings and may stand on one sheet with it.
inline bool SharesCaptions(const TStatementForm& other, const TStatementForm& form)
{
    if (other.Later() != form.Later() || other.Code == form.Code)
        return false;
    const auto key = [](const TStatementForm& f, int k) {
        const TMeaning meaning = MeaningOf(f, k);
        return meaning == TMeaning::Own ? Plain(f.Shape.Captions.value(k)) : QString::number(int(meaning));
    };
    QSet<QString> named;
    for (int k = 0; k < other.Shape.Cols; ++k)
        named.insert(key(other, k));
    for (int k = 0; k < form.Shape.Cols; ++k)
        if (!named.contains(key(form, k)))
            return false;
    return true;
}

// A figure the sheet shows in its unit, in yuan to the cent: 1234.56 万元 is 12,345,600.00.
inline double InYuan(double shown, double scale) { return scale == 1 ? shown : double(std::llround(shown * 100)) * (scale / 100); }
// A figure of line `line`'s amount `k` as the statement takes it from a sheet in that unit: in yuan
// where it is money, as written where the form measures it otherwise.
inline double InYuan(const TStatementForm& form, int line, int k, double shown, double scale)
{
    return Measured(form, line, k) ? shown : InYuan(shown, scale);
}

// Either: the sheet leaves it open; never expected: Wrong.
enum class TOutcome : std::uint8_t { Exact, Refused, Either, Wrong };

inline const char* OutcomeText(TOutcome outcome)
{
    switch (outcome) {
    case TOutcome::Exact: return "taken";
    case TOutcome::Refused: return "refused";
    case TOutcome::Either: return "taken or refused";
    case TOutcome::Wrong: return "wrong";
    }
    return "";
}

// Of two expectations the stricter: a refusal either asks for stands, and so does a doubt.
inline TOutcome Stricter(TOutcome a, TOutcome b) { return std::max(a, b); }

// What a statement the sheet is offered to must give.
struct TExpected {
    const TStatementForm* Form = nullptr;
    TOutcome Outcome = TOutcome::Exact;
    // The amounts of each line the sheet holds, as the sheet shows them, in yuan; a line it does
    // not hold is none of them (taken as 0 and named as missing).
    std::map<int, std::vector<double>> Figures;
    // The unit the closing message names the statement's amounts in: 万元 ("千元|RMB'000": either);
    // empty for yuan.
    QString Unit;
    QString Sheet;  // the sheet of the workbook whose lines it takes; empty: the first
    // Where refused: what the reason names, each ("B3|C3": either).
    QStringList ReasonHolds;
    QStringList MessageLacks;  // what the closing message must not say
};

// The sheet as the reader gives it from the file: numbers as doubles, texts as texts, the merged
// ranges, whether the workbook hides it, and the hidden rows and columns (their cells read as any
// other).
inline TWorkbookSheet SheetInMemory(const TDrawnSheet& drawn)
{
    TWorkbookSheet sheet(drawn.Name);
    TSheetCells cells;
    for (const auto& [place, value] : drawn.Cells) {
        const auto [row, col] = place;
        if (const double* number = std::get_if<double>(&value))
            cells.SetNumber(col, row, *number);
        else if (const QDate* date = std::get_if<QDate>(&value))
            cells.SetDate(col, row, *date);
        else
            cells.SetText(col, row, std::get<QString>(value));
    }
    for (const TMergedRange& m : drawn.Merges)
        cells.AddMerge(m.Left, m.Top, m.Right, m.Bottom);
    for (const int row : drawn.HiddenRows)
        cells.HideRows(row, row);
    for (const int col : drawn.HiddenCols)
        cells.HideColumns(col, col);
    cells.MoveInto(&sheet);
    sheet.Hidden = drawn.Hidden;
    return sheet;
}

// Where a sheet read from a file differs from the one handed over in memory; empty where they are
// alike, both hidden or both shown, cell for cell and range for range, merged and hidden.
inline QString SheetDifference(const TWorkbookSheet& read, const TWorkbookSheet& drawn)
{
    const auto hiddenOrShown = [](const TWorkbookSheet& sheet) { return sheet.Hidden ? QStringLiteral("hidden") : QStringLiteral("shown"); };
    if (read.Hidden != drawn.Hidden)
        return QStringLiteral("read the sheet %1, drawn %2").arg(hiddenOrShown(read), hiddenOrShown(drawn));
    const auto shown = [](const TWorkbookSheet& sheet, const TWorkbookSheet::TCell& cell) {
        const QString kind = cell.Kind == TWorkbookSheet::TCell::TKind::Number ? QStringLiteral("number ") : QStringLiteral("text ");
        return TWorkbookSheet::CellName(TWorkbookSheet::ColOf(cell.Key), TWorkbookSheet::RowOf(cell.Key)) + u' ' + kind
               + sheet.Text(cell);
    };
    const auto& a = read.Cells();
    const auto& b = drawn.Cells();
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = i < a.size() ? shown(read, a[i]) : QStringLiteral("nothing");
        const QString y = i < b.size() ? shown(drawn, b[i]) : QStringLiteral("nothing");
        if (x != y)
            return QStringLiteral("read %1, drawn %2").arg(x, y);
    }
    const auto range = [](const std::vector<TWorkbookSheet::TMerge>& merges, std::size_t i) {
        if (i >= merges.size())
            return QStringLiteral("nothing");
        const TWorkbookSheet::TMerge& m = merges[i];
        return TWorkbookSheet::CellName(m.Left, m.Top) + u':' + TWorkbookSheet::CellName(m.Right, m.Bottom);
    };
    for (std::size_t i = 0; i < std::max(read.Merges().size(), drawn.Merges().size()); ++i)
        if (range(read.Merges(), i) != range(drawn.Merges(), i))
            return QStringLiteral("read the merged range %1, drawn %2").arg(range(read.Merges(), i), range(drawn.Merges(), i));
    // Hidden columns ("B:D") and rows ("5:7"), range for range.
    const auto hidden = [](const TWorkbookSheet::TSpans& spans, std::size_t i, bool columns) {
        if (i >= spans.size())
            return QStringLiteral("nothing");
        const auto name = [&](int at) { return columns ? TWorkbookSheet::CellName(at, 0).chopped(1) : QString::number(at + 1); };
        return name(spans[i].first) + u':' + name(spans[i].second);
    };
    for (const bool columns : {true, false}) {
        const TWorkbookSheet::TSpans& readSpans = columns ? read.HiddenColumns() : read.HiddenRows();
        const TWorkbookSheet::TSpans& drawnSpans = columns ? drawn.HiddenColumns() : drawn.HiddenRows();
        for (std::size_t i = 0; i < std::max(readSpans.size(), drawnSpans.size()); ++i)
            if (hidden(readSpans, i, columns) != hidden(drawnSpans, i, columns))
                return QStringLiteral("read the hidden %1 %2, drawn %3")
                    .arg(columns ? QStringLiteral("columns") : QStringLiteral("rows"), hidden(readSpans, i, columns),
                         hidden(drawnSpans, i, columns));
    }
    return {};
}

// A cue of a sheet, one of its family's values: what it does to a table's case and what the case
// must then give. A cue that needs a header, or a sheet without one, stands with the cues that
// agree.
template <class TCase>
struct TCueOf {
    enum class THeader : std::uint8_t { Any, Needed, None };
    QString Family;
    QString What;
    TOutcome Expect = TOutcome::Exact;
    THeader Header = THeader::Any;
    std::function<bool(const TStatementForm&)> Fits;  // empty: every statement
    std::function<void(TCase&)> Apply;
    bool Paired = true;  // varied in pairs too

    bool FitsForm(const TStatementForm& form) const { return !Fits || Fits(form); }
    // Whether the two are varied together: of different families, both paired, on sheets that agree.
    bool With(const TCueOf& b) const
    {
        return Family != b.Family && Paired && b.Paired && (Header == THeader::Any || b.Header == THeader::Any || Header == b.Header);
    }
};

// A case of a table, as a cue makes it of a statement.
template <class TCase>
TCase CaseOf(const TStatementForm& form, const TCueOf<TCase>& cue)
{
    TCase c;
    c.Family = cue.Family;
    c.What = cue.What;
    c.Form = &form;
    c.Expect = cue.Expect;
    cue.Apply(c);
    return c;
}

// Which cases of a table are written with libxlsxwriter and read back: the first of each kind,
// and one in every `Share` of the rest.
class TThroughFile {
public:
    bool operator()(const QString& kind) { return m_kinds.insert(kind).second || m_offered++ % Share == 0; }

private:
    static constexpr int Share = 40;
    std::set<QString> m_kinds;
    int m_offered = 0;
};

// Each cue of the families named alone, on one in `share` of the statements it fits (each statement
// taking one in `share` of a family's cues, both editions each cue), on every one where it fits few:
// run(cue, form).
template <class TCase, class TRun>
void EachCueAlone(const std::vector<TCueOf<TCase>>& cues, const QStringList& families, const std::vector<TStatementForm>& forms,
                  std::size_t share, TRun&& run)
{
    for (std::size_t v = 0; v < cues.size(); ++v) {
        const TCueOf<TCase>& cue = cues[v];
        if (!families.contains(cue.Family))
            continue;
        std::vector<const TStatementForm*> fit;
        for (const TStatementForm& form : forms)
            if (cue.FitsForm(form))
                fit.push_back(&form);
        for (std::size_t i = 0; i < fit.size(); ++i)
            if (fit.size() < 6 || (i + v) % share == 0)
                run(cue, *fit[i]);
    }
}

// Every two cues varied together, each pair on one statement drawn among those both fit:
// run(first, second, form).
template <class TCase, class TRun>
void EveryTwoCues(const std::vector<TCueOf<TCase>>& cues, const std::vector<TStatementForm>& forms, std::uint32_t seed, TRun&& run)
{
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < cues.size(); ++i)
        for (std::size_t j = i + 1; j < cues.size(); ++j) {
            const TCueOf<TCase>& a = cues[i];
            const TCueOf<TCase>& b = cues[j];
            if (!a.With(b))
                continue;
            std::vector<const TStatementForm*> fit;
            for (const TStatementForm& form : forms)
                if (a.FitsForm(form) && b.FitsForm(form))
                    fit.push_back(&form);
            if (!fit.empty())
                run(a, b, *fit[random() % fit.size()]);
        }
}

// The counts of each family of layouts, in the order the families came.
class TTally {
public:
    void Add(const QString& family, TOutcome outcome)
    {
        TCount& count = Count(family);
        (outcome == TOutcome::Exact ? count.Exact : outcome == TOutcome::Refused ? count.Refused : count.Wrong)++;
    }
    // A case that did not give what it must: named in full for the first few of its family.
    void Miss(const QString& family, const QString& what)
    {
        TCount& count = Count(family);
        if (count.Missed++ < ShownMisses)
            count.Examples << what;
    }
    // A case that must be taken exactly (a sound layout), and whether it was refused.
    void Sound(const QString& family, bool refused)
    {
        TCount& count = Count(family);
        ++count.Sound;
        count.SoundRefused += refused ? 1 : 0;
    }
    // Prints the counts, and the share of sound layouts refused, and fails the test for each family
    // with a case that did not give what it must, naming the first few.
    void Report(const char* title) const
    {
        std::cout << title << "\n";
        int sound = 0, refused = 0;
        for (const auto& [family, count] : m_counts) {
            std::cout << "  " << family.toStdString() << ": " << count.Exact << " exact, " << count.Refused << " refused, "
                      << count.Wrong << " wrong" << (count.Missed ? QStringLiteral(" (%1 not as they must)").arg(count.Missed).toStdString() : "")
                      << (count.SoundRefused ? QStringLiteral("; %1 of %2 sound layouts refused").arg(count.SoundRefused).arg(count.Sound).toStdString() : "")
                      << "\n";
            sound += count.Sound;
            refused += count.SoundRefused;
        }
        if (sound > 0)
            std::cout << "  in all: " << refused << " of " << sound << " sound layouts refused (" << (refused * 100 + sound / 2) / sound << "%)\n";
        for (const auto& [family, count] : m_counts) {
            if (!count.Missed)
                continue;
            const std::string missed = family.toStdString() + ": " + std::to_string(count.Missed) + " not as they must, among them:\n"
                                       + count.Examples.join(QStringLiteral("\n")).toStdString();
            ADD_FAILURE() << missed;
        }
    }

private:
    static constexpr int ShownMisses = 6;
    struct TCount {
        int Exact = 0;
        int Refused = 0;
        int Wrong = 0;
        int Missed = 0;
        int Sound = 0;
        int SoundRefused = 0;
        QStringList Examples;
    };
    TCount& Count(const QString& family)
    {
        for (auto& [name, count] : m_counts)
            if (name == family)
                return count;
        return m_counts.emplace_back(family, TCount{}).second;
    }
    std::vector<std::pair<QString, TCount>> m_counts;
};

// The statements of both editions, each in a declaration of its year, offered sheets.
class TStatementTable : public ::testing::Test {
protected:
    TFgnTest t;
    QTemporaryDir dir;
    std::vector<TStatementForm> forms;
    std::map<QString, TQvReportData*> data;
    TTally tally;

    void SetUp() override
    {
        TDeclareRec* d2006 = t.NewDecl(EarlierYear);
        TDeclareRec* d2007 = t.NewDecl(LaterYear);
        for (const QString& code : NumberedStatements) {
            TDeclareRec* d = IsLaterStatement(code) ? d2007 : d2006;
            TQvReportData* statement = t.Kind->FindReportData(d, ReportIdOfIndex(ReportIndexOfCode(code)));
            if (!statement)
                statement = t.Add(d, code);
            const TStatementForm form = StatementFormOf(statement);
            forms.push_back(form);
            data[code] = statement;
        }
    }

    const TStatementForm& Form(const QString& code) const
    {
        return *std::find_if(forms.cbegin(), forms.cend(), [&](const TStatementForm& f) { return f.Code == code; });
    }

    // Offers the workbook's sheets to the statements expected, the first the one shown (a workbook
    // of one sheet named otherwise is its), handed over as the reader gives them or written and read
    // back; each judged as it came out. *said: the closing message, its lists in full.
    std::vector<TOutcome> Offer(std::span<const TDrawnSheet> workbook, const std::vector<TExpected>& offered, bool throughFile,
                                QString* said, QStringList* why)
    {
        QList<TWorkbookSheet> sheets;
        if (throughFile) {
            const QString path = dir.filePath(QStringLiteral("layout.xlsx"));
            QString error;
            if (!WriteWorkbook(path, workbook) || !ReadExcelWorkbook(path, &sheets, &error) || sheets.size() != qsizetype(workbook.size())) {
                ADD_FAILURE() << "the workbook was not written or read: " << error.toStdString();
                return std::vector<TOutcome>(offered.size(), TOutcome::Wrong);
            }
            for (std::size_t i = 0; i < workbook.size(); ++i)
                if (const QString differs = SheetDifference(sheets[qsizetype(i)], SheetInMemory(workbook[i])); !differs.isEmpty())
                    ADD_FAILURE() << "the sheet read is not the one handed over in memory: " << differs.toStdString();
        } else {
            for (const TDrawnSheet& drawn : workbook)
                sheets.append(SheetInMemory(drawn));
        }
        constexpr double Before = 4321.5;
        TReportDataList statements;
        for (const TExpected& e : offered) {
            TQvReportData* statement = data[e.Form->Code];
            for (int line = 1; line <= e.Form->Shape.Rows; ++line)
                for (int k = 0; k < e.Form->Shape.Cols; ++k)
                    statement->Report->SetFloat(statement, k, line, Before);
            statements.append(statement);
        }
        const TStatementImport result = ImportStatementSheets(statements.first(), statements, sheets);
        // The lists in full, line breaks as one.
        const QString full = (result.Details().isEmpty() ? result.Message() : result.Details()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        *said = full;
        std::vector<TOutcome> outcomes;
        for (const TExpected& e : offered) {
            QString because;
            outcomes.push_back(Judge(e, result, full, Before, e.Sheet.isEmpty() ? sheets.first().Name : e.Sheet, &because));
            why->append(because);
        }
        return outcomes;
    }

    // Offers the sheet and counts the case under its family: wrong where any statement is, else as
    // the first came out. A case that does not give what it must is named.
    void Check(const QString& family, const QString& what, std::span<const TDrawnSheet> workbook, const std::vector<TExpected>& offered,
               bool throughFile)
    {
        QString said;
        QStringList why;
        const std::vector<TOutcome> outcomes = Offer(workbook, offered, throughFile, &said, &why);
        const bool wrong = std::find(outcomes.cbegin(), outcomes.cend(), TOutcome::Wrong) != outcomes.cend();
        tally.Add(family, wrong ? TOutcome::Wrong : outcomes.front());
        if (offered.front().Outcome == TOutcome::Exact)
            tally.Sound(family, outcomes.front() == TOutcome::Refused);
        QStringList missed;
        for (std::size_t i = 0; i < offered.size(); ++i) {
            const TExpected& e = offered[i];
            const TOutcome got = outcomes[i];
            const bool fits = got == e.Outcome || (e.Outcome == TOutcome::Either && got != TOutcome::Wrong);
            if (!fits)
                missed << QStringLiteral("%1 %2, must be %3: %4").arg(e.Form->Number, QString::fromUtf8(OutcomeText(got)),
                                                                     QString::fromUtf8(OutcomeText(e.Outcome)), why[qsizetype(i)]);
            else if (got == TOutcome::Refused)
                for (const QString& names : e.ReasonHolds) {
                    const QString reason = why[qsizetype(i)].section(QStringLiteral("）："), 1);
                    const QStringList either = names.split(u'|');
                    if (std::none_of(either.cbegin(), either.cend(), [&](const QString& name) { return reason.contains(name); }))
                        missed << QStringLiteral("%1 refused, the reason does not name %2: %3").arg(e.Form->Number, names, why[qsizetype(i)]);
                }
            for (const QString& text : e.MessageLacks)
                if (said.contains(text))
                    missed << QStringLiteral("the message says %1").arg(text);
        }
        if (!missed.isEmpty())
            tally.Miss(family, QStringLiteral("- %1 (%2): %3\n  %4").arg(offered.front().Form->Code, what, missed.join(QStringLiteral("; ")),
                                                                         QString(said).replace(u'\n', QStringLiteral(" | "))));
    }
    // A workbook of the one sheet.
    void Check(const QString& family, const QString& what, const TDrawnSheet& drawn, const std::vector<TExpected>& offered,
               bool throughFile)
    {
        Check(family, what, std::span(&drawn, 1), offered, throughFile);
    }

private:
    // How the import left one statement: taken with every line as the sheet shows it (its missing
    // lines named, no cell left out, the unit it converted named), refused with a reason and
    // nothing changed, or wrong. *why: what was wrong, or the reason given.
    TOutcome Judge(const TExpected& e, const TStatementImport& result, const QString& full, double before,
                   const QString& sheetName, QString* why)
    {
        const TStatementForm& form = *e.Form;
        TQvReportData* statement = data[form.Code];
        IQvReport* report = statement->Report;
        const QString named = form.Name + u'（';
        if (!result.Imported.contains(form.Name)) {
            for (int line = 1; line <= form.Shape.Rows; ++line)
                for (int k = 0; k < form.Shape.Cols; ++k)
                    if (report->GetFloat(statement, k, line) != before) {
                        *why = QStringLiteral("not taken, yet line %1 changed").arg(line);
                        return TOutcome::Wrong;
                    }
            const auto reason = std::find_if(result.Refused.cbegin(), result.Refused.cend(), [&](const QString& r) { return r.startsWith(named); });
            if (reason == result.Refused.cend()) {
                *why = QStringLiteral("neither taken nor refused");
                return TOutcome::Wrong;
            }
            *why = *reason;
            return TOutcome::Refused;
        }
        QStringList missing;
        for (int line = 1; line <= form.Shape.Rows; ++line) {
            const auto shown = e.Figures.find(line);
            if (shown == e.Figures.cend())
                missing << named + ShownSheetName(sheetName) + QStringLiteral("）：第 %1 行").arg(line);
            for (int k = 0; k < form.Shape.Cols; ++k) {
                if (form.Totals.contains({line, k}))
                    continue;
                const double expected = shown == e.Figures.cend() ? 0.0 : shown->second[std::size_t(k)];
                const double got = report->GetFloat(statement, k, line);
                if (got != expected) {
                    *why = QStringLiteral("line %1, amount %2: %3 where the sheet shows %4")
                               .arg(line)
                               .arg(k + 1)
                               .arg(got, 0, 'f', 2)
                               .arg(expected, 0, 'f', 2);
                    return TOutcome::Wrong;
                }
            }
        }
        QStringList namedMissing;
        for (const QString& entry : result.Missing)
            if (entry.startsWith(named))
                namedMissing << entry;
        if (namedMissing != missing) {
            *why = QStringLiteral("missing lines named: %1").arg(namedMissing.join(u'、'));
            return TOutcome::Wrong;
        }
        if (!result.Skipped.isEmpty()) {
            *why = QStringLiteral("cells left out: %1").arg(result.Skipped.join(u'、'));
            return TOutcome::Wrong;
        }
        // The statements whose amounts were converted from the unit the sheet states are named
        // under a heading of their own, each with that unit.
        const QString heading = QStringLiteral("以下报表的金额按工作表注明的单位换算为元：");
        QStringList converted;
        if (const qsizetype at = full.indexOf(heading); at >= 0)
            converted = full.mid(at + heading.size()).section(QStringLiteral("\n\n"), 0, 0).split(u'\n', Qt::SkipEmptyParts);
        const auto entry = std::find_if(converted.cbegin(), converted.cend(), [&](const QString& c) { return c.startsWith(named); });
        const QStringList units = e.Unit.split(u'|');
        const bool unitNamed = entry != converted.cend()
                               && std::any_of(units.cbegin(), units.cend(), [&](const QString& unit) { return entry->contains(unit); });
        if (e.Unit.isEmpty() != (entry == converted.cend()) || (entry != converted.cend() && !unitNamed)) {
            *why = e.Unit.isEmpty() ? QStringLiteral("named as converted from a unit the sheet does not state")
                                    : QStringLiteral("its amounts in %1 not named as converted").arg(e.Unit);
            return TOutcome::Wrong;
        }
        return TOutcome::Exact;
    }
};

}  // namespace StatementTables
