// Every numbered statement laid out as the accountants of Hong Kong, Macao, Taiwan and foreign
// enterprises export it, generated from what such a sheet shows rather than from how the import
// reads it: Traditional characters throughout or mixed with Simplified and English; English
// statements headed by years and dates; a unit of amounts in every spelling and every cell a sheet
// holds one, and currencies that are no yuan; counts and quantities on sheets in 万元 or RMB'000;
// hidden lines, columns, headers and units; blocks side by side with the line numbers on either
// side; which sheet of a workbook is the statement's. Each cue varied alone and in pairs, and each
// says what a careful accountant reading the sheet would say it gives: taken exactly (every line as
// the sheet shows it, money in yuan, counts as written), refused (nothing changed, a reason given),
// or either where the sheet leaves it open; never a figure on a line or in a column that does not
// hold it. Most sheets are handed to the import as the workbook reader gives them; the first case of
// each cue and a share of the rest are written with libxlsxwriter and read back.
#include "StatementTables.h"

#include <QDate>
#include <memory>
#include <unicode/translit.h>
#include <unicode/unistr.h>

using namespace StatementTables;

namespace {

// A text in Traditional characters, as ICU's Simplified-to-Traditional transform writes it.
QString Traditional(const QString& text)
{
    static std::map<QString, QString> written;
    if (const auto at = written.find(text); at != written.end())
        return at->second;
    static const std::unique_ptr<icu::Transliterator> transform = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance("Hans-Hant", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!transform) {
        ADD_FAILURE() << "ICU has no Hans-Hant transform";
        return text;
    }
    icu::UnicodeString traditional(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
    transform->transliterate(traditional);
    return written[text] = QString(reinterpret_cast<const QChar*>(traditional.getBuffer()), traditional.length());
}

// The Chinese words exports head a column of each meaning with; the n-th of two columns go together.
const std::map<TMeaning, QStringList> ChineseWords = {
    {TMeaning::Opening, {"年初数", "年初余额", "期初数"}},
    {TMeaning::Closing, {"年末数", "年末余额", "期末数"}},
    {TMeaning::LastYear, {"上年数", "上年金额", "上期金额"}},
    {TMeaning::ThisYear, {"本年累计数", "本年金额", "本期金额"}},
    {TMeaning::Amount, {"金额", "金额", "本年金额"}},
};
const std::map<TMeaning, QString> EnglishWord = {{TMeaning::Opening, "Beginning balance"}, {TMeaning::Closing, "Ending balance"},
                                                 {TMeaning::LastYear, "Prior year"},       {TMeaning::ThisYear, "Current year"},
                                                 {TMeaning::Amount, "Amount"}};

// A column's caption in the n-th words of its meaning; a statement's own caption as its form has it.
QString ChineseCaption(const TStatementForm& form, int k, int n)
{
    const TMeaning meaning = MeaningOf(form, k);
    return meaning == TMeaning::Own ? Plain(form.Shape.Captions.value(k)) : ChineseWords.at(meaning)[n];
}

// Whether every amount column of a statement is named by its period (or is its one amount): a
// statement whose columns a year or a date can head.
bool ByPeriods(const TStatementForm& form)
{
    for (int k = 0; k < form.Shape.Cols; ++k)
        if (MeaningOf(form, k) == TMeaning::Own)
            return false;
    return true;
}
bool Balances(const TStatementForm& form) { return ByPeriods(form) && ColumnOf(form, TMeaning::Opening) >= 0; }
bool Flows(const TStatementForm& form) { return ByPeriods(form) && ColumnOf(form, TMeaning::Opening) < 0 && ColumnOf(form, TMeaning::Closing) < 0; }
bool HasMeasures(const TStatementForm& form)
{
    for (int line = 1; line <= form.Shape.Rows; ++line)
        for (int k = 0; k < form.Shape.Cols; ++k)
            if (Measured(form, line, k))
                return true;
    return false;
}

// The order in which English comparative statements stand: this year's (or the closing balance)
// first.
bool CurrentFirstIsReversed(const TStatementForm& form)
{
    const TMeaning first = MeaningOf(form, 0);
    return form.Shape.Cols > 1 && (first == TMeaning::Opening || first == TMeaning::LastYear);
}

// How a year or a date heads a column.
enum class TDated : std::uint8_t {
    Year,  // "2007" as a text
    YearNumber,  // 2007 as a number
    AsAt,  // "As at 31 December 2007"
    YearEnd,  // "31 December 2007"
    YearEnded,  // "For the year ended 31 December 2007"
    DayAfter,  // the opening balance "1 January 2007", the day after the year before's year-end
    DateCell,  // 31 December 2007 as the date a cell holds
};

// The year a column's figures are of, against the return's: the closing balance and this year's
// flow of its year, the opening balance and last year's flow of the year before; `shift` years
// later.
int YearOfColumn(const TStatementForm& form, int k, int shift)
{
    const TMeaning meaning = MeaningOf(form, k);
    return YearOf(form) + shift - (meaning == TMeaning::Opening || meaning == TMeaning::LastYear ? 1 : 0);
}

TValue DatedCaption(TDated dated, const TStatementForm& form, int k, int shift)
{
    const int year = YearOfColumn(form, k, shift);
    switch (dated) {
    case TDated::Year: return QString::number(year);
    case TDated::YearNumber: return double(year);
    case TDated::AsAt: return QStringLiteral("As at 31 December %1").arg(year);
    case TDated::YearEnd: return QStringLiteral("31 December %1").arg(year);
    case TDated::YearEnded: return QStringLiteral("For the year ended 31 December %1").arg(year);
    case TDated::DayAfter:
        return MeaningOf(form, k) == TMeaning::Opening ? QStringLiteral("1 January %1").arg(year + 1)
                                                        : QStringLiteral("31 December %1").arg(year);
    case TDated::DateCell: return QDate(year, 12, 31);
    }
    return {};
}

// Where a sheet states a unit.
enum class TUnitPlace : std::uint8_t {
    Title,  // the company's row, over the table's last column
    TitleTwoCells,  // "金额单位" | "万元" at the right end of the company's row
    UnderTitle,  // a row of its own under the title
    HiddenRow,  // a hidden row under the title
    HeaderRight,  // the header's row right of the table
    BesideLine,  // right of the table on a line's row
    Under,  // under the table
    Captions,  // in brackets after every caption of money
    SheetName,  // the sheet's name: the form number, the title (the statement's where empty), this after it
};
struct TUnitText {
    TUnitPlace Place = TUnitPlace::Title;
    QString Text;
    QString Second;  // TitleTwoCells' second cell
    int Line = 0;  // BesideLine's line; beyond the statement's last, its last
};

// Where the line numbers of a block stand.
enum class TLineSide : std::uint8_t {
    Left,  // 项目 | 行次 | amounts
    Right,  // 项目 | amounts | 行次
    First,  // 行次 | 项目 | amounts
};

// Which texts a sheet writes in Traditional characters.
struct TScript {
    bool Title = false;  // the title, the company's row and the item and line columns' headings
    bool Captions = false;
    bool Names = false;  // the lines' names
};

// How one statement's table is drawn: by default 项目 | 行次 | the amounts under the form's captions,
// every line in one block, in Simplified characters.
struct TLayout {
    int Base = 0;  // of the amounts: Amount(Base, line, k)
    TScript Script;
    QString Title;  // in place of the statement's
    bool English = false;  // the item and line columns headed Items | Line No.
    std::optional<QString> LineHeading;
    bool Header = true;
    std::map<int, TValue> Captions;  // amount k's caption in place of the form's
    QString SubRow;  // a row under the captions, this under every amount ("RMB")
    bool Reversed = false;  // the amounts the last first
    bool Beside = false;  // blocks side by side
    TLineSide Lines = TLineSide::Left;
    TLineSide LaterLines = TLineSide::Left;  // the second block's and those after it
    bool Names = true;  // an item column
    std::vector<TUnitText> Units;
    // Hidden parts.
    std::set<int> HiddenEmpty;  // lines whose rows are hidden, their amounts empty
    std::set<int> HiddenFigures;  // lines whose rows are hidden with their figures
    bool HiddenLineColumn = false;
    bool HiddenHeader = false;
    int DraftLine = 0;  // a hidden row of other figures numbered as this line, above it
    bool HiddenBeside = false;  // a hidden column of other figures right of the amounts
    int MergedOverHidden = -1;  // amount k's caption merged over it and a hidden column right of it
    int HiddenTwin = -1;  // a hidden column of other figures captioned as amount k, left of it
    bool Outlined = false;  // hidden as a user hides by hand: columns of no width, rows a collapsed group
    QString AmountPrefix;  // every amount a text: this before its grouped digits ("RMB ")
};

// The columns of a block, left to right.
enum class TRole : std::uint8_t { Item, Line, Amount, Twin, Under, Beside };
struct TColumn {
    TRole Role;
    int K = -1;
};

std::vector<TColumn> ColumnsOf(const TStatementForm& form, const TLayout& l, std::size_t block)
{
    const TLineSide side = block == 0 ? l.Lines : l.LaterLines;
    std::vector<TColumn> columns;
    if (side == TLineSide::First)
        columns.push_back({TRole::Line});
    if (l.Names)
        columns.push_back({TRole::Item});
    if (side == TLineSide::Left)
        columns.push_back({TRole::Line});
    for (int i = 0; i < form.Shape.Cols; ++i) {
        const int k = l.Reversed ? form.Shape.Cols - 1 - i : i;
        if (k == l.HiddenTwin)
            columns.push_back({TRole::Twin, k});
        columns.push_back({TRole::Amount, k});
        if (k == l.MergedOverHidden)
            columns.push_back({TRole::Under, k});
    }
    if (l.HiddenBeside)
        columns.push_back({TRole::Beside});
    if (side == TLineSide::Right)
        columns.push_back({TRole::Line});
    return columns;
}

// The unit a scale is named by in the closing message, any of them; empty for the yuan.
QString UnitWordOf(double scale)
{
    if (scale == 1e4)
        return QStringLiteral("万元|萬元|ten thousand");
    if (scale == 1e3)
        return QStringLiteral("千元|RMB'000|thousand");
    return {};
}

// Where a table was drawn, and the cells a refusal may name.
struct TDrawn {
    int Bottom = 0;  // the row under it
    int Right = 0;  // its last column, the units beside it included
    QStringList HeaderCells;
    QStringList UnitCells;
};

// Draws a statement's table from row `top`, column `left` (its title, the company's row, what states
// a unit, the header, the lines), its amounts in the unit `scale` says, and puts the figures it shows
// as the statement takes them into *e.
TDrawn Render(const TStatementForm& form, const TLayout& l, double scale, TDrawnSheet& sheet, int top, int left, TExpected* e)
{
    const TStatementShape& shape = form.Shape;
    const auto title = [&](const QString& text) { return l.Script.Title ? Traditional(text) : text; };
    std::vector<std::pair<int, int>> blocks;
    if (l.Beside) {
        const int per = form.PerBlock < form.Numbered() ? form.PerBlock : (form.Numbered() + 1) / 2;
        for (int first = 1; first <= form.Numbered(); first += per)
            blocks.emplace_back(first, std::min(form.Numbered(), first + per - 1));
    } else {
        blocks.emplace_back(1, form.Numbered());
    }
    std::vector<std::vector<TColumn>> columns;
    std::vector<int> lefts;
    int x = left;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        columns.push_back(ColumnsOf(form, l, b));
        lefts.push_back(x);
        x += int(columns.back().size());
    }
    TDrawn drawn;
    drawn.Right = x - 1;
    const int tableRight = drawn.Right;
    const auto unit = [&](int r, int c, const QString& text) {
        sheet.Put(r, c, text);
        drawn.UnitCells << TWorkbookSheet::CellName(c, r);
        drawn.Right = std::max(drawn.Right, c);
    };
    sheet.Put(top, left, l.Title.isEmpty() ? title(TitleOf(form)) : l.Title);
    sheet.Put(top + 1, left, title(QStringLiteral("编制单位：上海浦江精密机械有限公司")));
    int row = top + 2;
    int titleUnits = 0;  // each further one left of the one before
    for (const TUnitText& u : l.Units) {
        switch (u.Place) {
        case TUnitPlace::Title: unit(top + 1, tableRight - titleUnits++, u.Text); break;
        case TUnitPlace::TitleTwoCells:
            unit(top + 1, tableRight - 1, u.Text);
            unit(top + 1, tableRight, u.Second);
            break;
        case TUnitPlace::UnderTitle: unit(row++, left, u.Text); break;
        case TUnitPlace::HiddenRow:
            sheet.HiddenRows.insert(row);
            unit(row++, left, u.Text);
            break;
        default: break;
        }
    }
    QString captionUnit;
    for (const TUnitText& u : l.Units)
        if (u.Place == TUnitPlace::Captions)
            captionUnit += u.Text;
    if (l.Header) {
        const int header = row;
        if (l.HiddenHeader) {
            sheet.HiddenRows.insert(header);
            if (!l.SubRow.isEmpty())
                sheet.HiddenRows.insert(header + 1);
        }
        const auto put = [&](int r, int c, const TValue& value) {
            if (const QString* text = std::get_if<QString>(&value); text && text->isEmpty())
                return;
            sheet.Put(r, c, value);
            drawn.HeaderCells << TWorkbookSheet::CellName(c, r);
        };
        for (std::size_t b = 0; b < blocks.size(); ++b)
            for (std::size_t i = 0; i < columns[b].size(); ++i) {
                const TColumn& c = columns[b][i];
                const int col = lefts[b] + int(i);
                switch (c.Role) {
                case TRole::Item: put(header, col, l.English ? QStringLiteral("Items") : title(QStringLiteral("项目"))); break;
                case TRole::Line:
                    put(header, col, l.LineHeading ? *l.LineHeading : l.English ? QStringLiteral("Line No.") : QStringLiteral("行次"));
                    break;
                case TRole::Amount:
                case TRole::Twin: {
                    TValue caption = l.Captions.contains(c.K) ? l.Captions.at(c.K) : TValue(Plain(shape.Captions.value(c.K)));
                    if (QString* text = std::get_if<QString>(&caption)) {
                        if (l.Script.Captions)
                            *text = Traditional(*text);
                        if (!NamesAMeasure(shape.Captions.value(c.K)))
                            *text += captionUnit;
                    }
                    put(header, col, caption);
                    if (c.Role == TRole::Amount && c.K == l.MergedOverHidden && col + 1 <= tableRight)
                        sheet.Merges.push_back({col, header, col + 1, header});
                    if (!l.SubRow.isEmpty())
                        put(header + 1, col, l.SubRow);
                    break;
                }
                case TRole::Under:
                case TRole::Beside: break;
                }
            }
        row = header + (l.SubRow.isEmpty() ? 1 : 2);
        for (const TUnitText& u : l.Units)
            if (u.Place == TUnitPlace::HeaderRight)
                unit(header, tableRight + 1, u.Text);
    }
    for (std::size_t b = 0; b < blocks.size(); ++b)
        for (std::size_t i = 0; i < columns[b].size(); ++i) {
            const TRole role = columns[b][i].Role;
            if (role == TRole::Twin || role == TRole::Under || role == TRole::Beside || (role == TRole::Line && l.HiddenLineColumn))
                sheet.HiddenCols.insert(lefts[b] + int(i));
        }
    sheet.Outlined = sheet.Outlined || l.Outlined;
    const int linesTop = row;
    std::map<int, int> rowOf;  // of each line
    int bottom = linesTop;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        row = linesTop;
        // One row of line `line`: its figures from `base`, those the statement takes where `taken`.
        const auto lineRow = [&](int line, int base, bool taken, bool empty) {
            for (std::size_t i = 0; i < columns[b].size(); ++i) {
                const TColumn& c = columns[b][i];
                const int col = lefts[b] + int(i);
                switch (c.Role) {
                case TRole::Item: {
                    const QString name = form.LineNames.value(line - 1);
                    const QString shown = name.isEmpty() ? QStringLiteral("项目%1").arg(line) : name;
                    sheet.Put(row, col, l.Script.Names ? Traditional(shown) : shown);
                    break;
                }
                case TRole::Line: sheet.Put(row, col, double(line)); break;
                case TRole::Twin: sheet.Put(row, col, Amount(base + 600000, line, c.K)); break;
                case TRole::Under: sheet.Put(row, col, Amount(base + 800000, line, c.K)); break;
                case TRole::Beside: sheet.Put(row, col, Amount(base + 900000, line, 0)); break;
                case TRole::Amount: {
                    double shown = 0;
                    if (!empty) {
                        const double value = Amount(base, line, c.K);
                        if (l.AmountPrefix.isEmpty()) {
                            sheet.Put(row, col, value);
                            shown = value;
                        } else {
                            sheet.Put(row, col, l.AmountPrefix + Grouped(value));
                            shown = QString::number(value, 'f', 2).toDouble();
                        }
                    }
                    if (taken) {
                        std::vector<double>& figures = e->Figures[line];
                        figures.resize(std::size_t(shape.Cols));
                        figures[std::size_t(c.K)] = InYuan(form, line, c.K, shown, scale);
                    }
                    break;
                }
                }
            }
            ++row;
        };
        for (int line = blocks[b].first; line <= blocks[b].second; ++line) {
            if (line == l.DraftLine) {
                sheet.HiddenRows.insert(row);
                lineRow(line, l.Base + 500000, false, false);
            }
            if (l.HiddenEmpty.contains(line) || l.HiddenFigures.contains(line))
                sheet.HiddenRows.insert(row);
            rowOf[line] = row;
            lineRow(line, l.Base, true, l.HiddenEmpty.contains(line));
            // AFB12's line 60, without a number of its own, in the row under its line 13.
            if (shape.Extra && line == shape.Extra->second) {
                const int extra = shape.Extra->first;
                const auto item = std::find_if(columns[b].cbegin(), columns[b].cend(), [](const TColumn& c) { return c.Role == TRole::Item; });
                const auto first = std::find_if(columns[b].cbegin(), columns[b].cend(),
                                                [](const TColumn& c) { return c.Role == TRole::Amount && c.K == 0; });
                if (item != columns[b].cend())
                    sheet.Put(row, lefts[b] + int(item - columns[b].cbegin()), form.LineNames.value(extra - 1));
                const double shown = Amount(l.Base, extra, 0);
                sheet.Put(row, lefts[b] + int(first - columns[b].cbegin()), shown);
                e->Figures[extra] = std::vector<double>(std::size_t(shape.Cols), 0.0);
                e->Figures[extra][0] = InYuan(form, extra, 0, shown, scale);
                ++row;
            }
        }
        bottom = std::max(bottom, row);
    }
    for (const TUnitText& u : l.Units) {
        if (u.Place == TUnitPlace::BesideLine)
            unit(rowOf[std::min(u.Line, form.Numbered())], tableRight + 1, u.Text);
        if (u.Place == TUnitPlace::Under) {
            unit(bottom + 1, left, u.Text);
            bottom += 2;
        }
    }
    drawn.Bottom = bottom;
    return drawn;
}

// One workbook offered to a statement (and to another on its sheet), what it must give, and why.
struct TCase {
    QString Family;
    QString What;
    const TStatementForm* Form = nullptr;
    TOutcome Expect = TOutcome::Exact;
    TLayout Layout;
    // The scale of each unit the cues state (0 for a currency that is no yuan): one scale is the
    // amounts' unit, two differing or a currency refuse the sheet.
    std::vector<double> Scales;
    QStringList ReasonHolds;
    bool NamesHeader = false;  // where refused, the reason names a cell of the header
    bool NamesUnit = false;  // where refused, each of ReasonHolds may be named by a cell stating a unit
    QString SheetName;  // empty: the form number and the title
    // Another statement's table beside this one, both under one title that states the unit.
    const TStatementForm* Other = nullptr;
    QString OverBoth;
    // The workbook: the sheet alone; the sheet beside a hidden sheet of lists; two shown sheets of
    // the statement, before and after the year-end adjustments.
    enum class TBook : std::uint8_t { Sheet, HiddenLists, TwoAdjustments } Book = TBook::Sheet;
    bool ThroughFile = false;  // what is drawn shows only in a file
};

// The scale the sheet's units give its amounts; 0 where they leave it unclear.
double ScaleOf(const TCase& c)
{
    double scale = 1;
    for (std::size_t i = 0; i < c.Scales.size(); ++i) {
        if (c.Scales[i] == 0 || (i > 0 && c.Scales[i] != c.Scales[0]))
            return 0;
        scale = c.Scales[i];
    }
    return scale;
}

// What a case must give after all its cues are applied, where they meet.
void Settle(TCase& c)
{
    if (ScaleOf(c) == 0)
        c.Expect = TOutcome::Refused;
}

// The sheets of a case, and what each statement they are offered to must give (the case's first).
// A statement that must be refused shows no figure it could take: any taken is wrong.
std::vector<TDrawnSheet> Draw(const TCase& c, std::vector<TExpected>* offered)
{
    const double scale = ScaleOf(c) == 0 ? 1 : ScaleOf(c);
    TExpected mine;
    mine.Form = c.Form;
    mine.Outcome = c.Expect;
    mine.Unit = UnitWordOf(scale);
    mine.ReasonHolds = c.ReasonHolds;
    TExpected theirs;
    theirs.Form = c.Other;
    theirs.Outcome = c.Expect == TOutcome::Exact ? TOutcome::Exact : TOutcome::Either;
    theirs.Unit = mine.Unit;
    const auto draw = [&](int base, TExpected* e, TExpected* other) {
        TDrawnSheet sheet;
        TLayout layout = c.Layout;
        layout.Base += base;
        const int top = c.Other ? 1 : 0;
        const TDrawn drawn = Render(*c.Form, layout, scale, sheet, top, 0, e);
        if (c.Other) {
            TLayout o;
            o.Base = base + 700000;
            const TDrawn beside = Render(*c.Other, o, scale, sheet, top, drawn.Right + 2, other);
            sheet.Merge(0, 0, 0, beside.Right, c.OverBoth);
        }
        if (c.NamesHeader && e == &mine)
            mine.ReasonHolds << drawn.HeaderCells.join(u'|');
        if (c.NamesUnit && e == &mine)
            for (QString& holds : mine.ReasonHolds)
                holds += u'|' + drawn.UnitCells.join(u'|');
        return sheet;
    };
    QString name = c.SheetName.isEmpty() ? SheetNameOf(c.Other ? c.Form->Number + u' ' + c.Other->Number : c.Form->Number,
                                                       c.Layout.Script.Title ? Traditional(TitleOf(*c.Form)) : TitleOf(*c.Form))
                                         : c.SheetName;
    for (const TUnitText& u : c.Layout.Units)
        if (u.Place == TUnitPlace::SheetName)
            name = SheetNameOf(c.Form->Number, u.Text.isEmpty() ? TitleOf(*c.Form) : u.Text, u.Second);
    std::vector<TDrawnSheet> book;
    TExpected none;
    switch (c.Book) {
    case TCase::TBook::Sheet: book.push_back(draw(0, &mine, &theirs)); break;
    case TCase::TBook::HiddenLists: {
        book.push_back(draw(0, &mine, &theirs));
        TDrawnSheet lists;
        lists.Name = QStringLiteral("Lists");
        lists.Hidden = true;
        const QStringList industries = {QStringLiteral("制造业"), QStringLiteral("批发和零售业"), QStringLiteral("房地产业"),
                                        QStringLiteral("金融业"), QStringLiteral("租赁和商务服务业")};
        lists.Put(0, 0, QStringLiteral("行业"));
        lists.Put(0, 1, QStringLiteral("代码"));
        for (int i = 0; i < industries.size(); ++i) {
            lists.Put(i + 1, 0, industries[i]);
            lists.Put(i + 1, 1, double(i + 1));
        }
        book.push_back(lists);
        break;
    }
    case TCase::TBook::TwoAdjustments:
        book.push_back(draw(200000, &none, &none));
        book.back().Name = c.Form->Number + QStringLiteral(" 调整前");
        book.push_back(draw(0, &none, &none));
        book.back().Name = c.Form->Number + QStringLiteral(" 调整后");
        break;
    }
    for (TDrawnSheet& sheet : book)
        if (sheet.Name.isEmpty())
            sheet.Name = name;
    mine.Sheet = theirs.Sheet = book.front().Name;
    if (mine.Outcome == TOutcome::Refused)
        mine.Figures.clear();
    offered->push_back(mine);
    if (c.Other)
        offered->push_back(theirs);
    return book;
}

using TCue = TCueOf<TCase>;

TUnitText UnitAt(TUnitPlace place, const QString& text, const QString& second = {}, int line = 0)
{
    return {place, text, second, line};
}

// Every cue, family by family, in the order they are applied when two go together.
std::vector<TCue> Cues(const std::vector<TStatementForm>& forms)
{
    using enum TCue::THeader;
    std::vector<TCue> cues;
    const auto add = [&](const char* family, const QString& what, TOutcome expect, TCue::THeader header,
                         std::function<bool(const TStatementForm&)> fits, std::function<void(TCase&)> apply, bool paired) {
        cues.push_back({QString::fromUtf8(family), what, expect, header, std::move(fits), std::move(apply), paired});
    };
    const auto every = std::function<bool(const TStatementForm&)>();
    const auto two = [](const TStatementForm& f) { return f.Shape.Cols > 1; };
    const auto chinese = [](int n) {
        return [n](TCase& c) {
            for (int k = 0; k < c.Form->Shape.Cols; ++k)
                c.Layout.Captions[k] = ChineseCaption(*c.Form, k, n);
        };
    };

    // Traditional characters throughout, or mixed with Simplified and with English: read as the
    // Simplified sheet.
    add("traditional", QStringLiteral("Traditional throughout: 資產負債表, 項目 | 行次 | 年初數 | 年末數, the lines' names"), TOutcome::Exact,
        Any, every, [](TCase& c) { c.Layout.Script = {true, true, true}; }, true);
    add("traditional", QStringLiteral("Traditional throughout, 行號, 年初餘額 | 年末餘額, 上年金額 | 本年金額"), TOutcome::Exact, Needed, every,
        [chinese](TCase& c) {
            c.Layout.Script = {true, true, true};
            c.Layout.LineHeading = QStringLiteral("行號");
            chinese(1)(c);
        },
        false);
    add("traditional", QStringLiteral("Traditional throughout, 期初數 | 期末數, 上期金額 | 本期金額, the amounts in the other order"),
        TOutcome::Exact, Needed, two,
        [chinese](TCase& c) {
            c.Layout.Script = {true, true, true};
            c.Layout.Reversed = true;
            chinese(2)(c);
        },
        false);
    add("traditional", QStringLiteral("Traditional captions, the lines' names in Simplified"), TOutcome::Exact, Needed, every,
        [chinese](TCase& c) {
            c.Layout.Script.Captions = true;
            chinese(0)(c);
        },
        true);
    add("traditional", QStringLiteral("the lines' names in Traditional, the rest in Simplified"), TOutcome::Exact, Any, every,
        [](TCase& c) { c.Layout.Script.Names = true; }, false);
    add("traditional", QStringLiteral("Traditional and English in one cell: 年末數\\nEnding balance"), TOutcome::Exact, Needed, every,
        [](TCase& c) {
            c.Layout.Script = {true, true, true};
            for (int k = 0; k < c.Form->Shape.Cols; ++k) {
                const TMeaning meaning = MeaningOf(*c.Form, k);
                c.Layout.Captions[k] = ChineseCaption(*c.Form, k, 0) + (meaning == TMeaning::Own ? QString() : u'\n' + EnglishWord.at(meaning));
            }
        },
        true);

    // English statements headed by years and dates, this year's first as English comparative
    // statements stand or in the form's order: a caption read by its meaning against the return's
    // year; another year refused, never read as either column.
    struct TDatedCue {
        TDated Dated;
        const char* What;
        std::function<bool(const TStatementForm&)> Fits;
        TOutcome Expect;
    };
    const TDatedCue dated[] = {
        {TDated::Year, "2007 | 2006 as texts", ByPeriods, TOutcome::Exact},
        {TDated::YearNumber, "2007 | 2006 as numbers", ByPeriods, TOutcome::Exact},
        {TDated::AsAt, "As at 31 December 2007 | As at 31 December 2006", Balances, TOutcome::Exact},
        {TDated::YearEnd, "31 December 2007 | 31 December 2006", ByPeriods, TOutcome::Exact},
        {TDated::YearEnded, "For the year ended 31 December 2007 | 2006", Flows, TOutcome::Exact},
        {TDated::DayAfter, "31 December 2007 | 1 January 2007", Balances, TOutcome::Exact},
        // Until the reader keeps a cell's date, a number that may be one.
        {TDated::DateCell, "31 December 2007 | 31 December 2006 as date cells", ByPeriods, TOutcome::Exact},
    };
    for (const TDatedCue& d : dated)
        for (const bool currentFirst : {true, false}) {
            const TDated kind = d.Dated;
            add("years", QString::fromUtf8(d.What) + (currentFirst ? QStringLiteral(", this year first") : QStringLiteral(", in the form's order")),
                d.Expect, Needed,
                currentFirst ? d.Fits
                             : std::function<bool(const TStatementForm&)>(
                                   [fits = d.Fits](const TStatementForm& f) { return fits(f) && f.Shape.Cols > 1; }),
                [kind, currentFirst](TCase& c) {
                    c.Layout.English = true;
                    c.Layout.Reversed = currentFirst && CurrentFirstIsReversed(*c.Form);
                    for (int k = 0; k < c.Form->Shape.Cols; ++k)
                        c.Layout.Captions[k] = DatedCaption(kind, *c.Form, k, 0);
                },
                currentFirst && (kind == TDated::Year || kind == TDated::AsAt || kind == TDated::YearEnded));
        }
    for (const int shift : {1, -1})
        add("years", shift > 0 ? QStringLiteral("a year later: 2008 | 2007") : QStringLiteral("a year earlier: 2006 | 2005"), TOutcome::Refused,
            Needed, ByPeriods,
            [shift](TCase& c) {
                c.Layout.English = true;
                c.Layout.Reversed = CurrentFirstIsReversed(*c.Form);
                for (int k = 0; k < c.Form->Shape.Cols; ++k)
                    c.Layout.Captions[k] = DatedCaption(TDated::Year, *c.Form, k, shift);
                c.NamesHeader = true;
            },
            shift > 0);
    const auto words = [&](const char* what, std::function<bool(const TStatementForm&)> fits, std::map<TMeaning, QString> captions,
                           bool paired) {
        add("years", QString::fromUtf8(what), TOutcome::Exact, Needed, std::move(fits),
            [captions](TCase& c) {
                c.Layout.English = true;
                c.Layout.Reversed = CurrentFirstIsReversed(*c.Form);
                for (int k = 0; k < c.Form->Shape.Cols; ++k)
                    c.Layout.Captions[k] = captions.at(MeaningOf(*c.Form, k));
            },
            paired);
    };
    words("Balance at end of year | Balance at beginning of year", Balances,
          {{TMeaning::Opening, "Balance at beginning of year"}, {TMeaning::Closing, "Balance at end of year"}}, true);
    words("Current period | Same period last year", [](const TStatementForm& f) { return Flows(f) && f.Shape.Cols > 1; },
          {{TMeaning::ThisYear, "Current period"}, {TMeaning::LastYear, "Same period last year"}}, false);
    words("Amount (RMB)", [](const TStatementForm& f) { return f.Shape.Cols == 1; }, {{TMeaning::Amount, "Amount (RMB)"}}, false);
    add("years", QStringLiteral("2007 | 2006, RMB on a row under each"), TOutcome::Exact, Needed, ByPeriods,
        [](TCase& c) {
            c.Layout.English = true;
            c.Layout.Reversed = CurrentFirstIsReversed(*c.Form);
            c.Layout.SubRow = QStringLiteral("RMB");
            for (int k = 0; k < c.Form->Shape.Cols; ++k)
                c.Layout.Captions[k] = DatedCaption(TDated::Year, *c.Form, k, 0);
        },
        true);
    add("years", QStringLiteral("本公司年末数 | 本公司年初数"), TOutcome::Exact, Needed, Balances,
        [](TCase& c) {
            c.Layout.Reversed = CurrentFirstIsReversed(*c.Form);
            c.Layout.Captions[ColumnOf(*c.Form, TMeaning::Opening)] = QStringLiteral("本公司年初数");
            c.Layout.Captions[ColumnOf(*c.Form, TMeaning::Closing)] = QStringLiteral("本公司年末数");
        },
        false);

    // A unit in every spelling of the yuan: the amounts converted to yuan. On the statements of
    // money alone (the counts among them have a family of their own).
    const auto money = [](const TStatementForm& f) { return !HasMeasures(f); };
    const auto stated = [](std::vector<TUnitText> texts, double scale) {
        return [texts = std::move(texts), scale](TCase& c) {
            c.Layout.Units.insert(c.Layout.Units.end(), texts.begin(), texts.end());
            c.Scales.push_back(scale);
        };
    };
    const std::pair<const char*, double> yuan[] = {
        {"单位：元（人民币）", 1},
        {"金额单位：元（人民币）", 1},
        {"单位：人民币（元）", 1},
        {"单位：RMB元", 1},
        {"单位：千元（人民币）", 1e3},
        {"单位：万元（人民币）", 1e4},
        {"单位：元（人民币）（未经审计）", 1},
        {"单位：万元（保留两位小数）", 1e4},
        {"单位：元 （除特别注明外）", 1},
        {"Expressed in RMB unless otherwise stated", 1},
        {"Unit: RMB'000, unless otherwise stated", 1e3},
        {"币种：人民币千元", 1e3},
        {"Currency: RMB'000", 1e3},
        {"Currency: RMB thousand", 1e3},
        {"万元", 1e4},
        {"人民币万元", 1e4},
        {"單位：萬元", 1e4},
        {"單位：千元", 1e3},
        {"金額單位：人民幣萬元", 1e4},
        {"（金額單位：人民幣千元）", 1e3},
        {"註：金額以萬元列示", 1e4},
        {"單位：万元", 1e4},
    };
    for (const auto& [text, scale] : yuan) {
        const QString unit = QString::fromUtf8(text);
        add("units", unit, TOutcome::Exact, Any, money, stated({UnitAt(TUnitPlace::Title, unit)}, scale),
            unit == QStringLiteral("单位：千元（人民币）") || unit == QStringLiteral("Currency: RMB'000") || unit == QStringLiteral("單位：萬元"));
    }
    add("units", QStringLiteral("金额单位 | 万元 in two cells without a colon"), TOutcome::Exact, Any, money,
        stated({UnitAt(TUnitPlace::TitleTwoCells, QStringLiteral("金额单位"), QStringLiteral("万元"))}, 1e4), false);
    // Any other currency: refused, never read as yuan.
    const std::pair<const char*, const char*> currencies[] = {
        {"单位：港元", "港元"},       {"單位：港幣", "港幣"},       {"Unit: HK$", "HK$"},     {"Unit: HKD'000", "HKD"},
        {"HK$'000", "HK$"},          {"單位：澳門元", "澳門元"},   {"Currency: MOP", "MOP"}, {"單位：新臺幣元", "新臺幣"},
        {"Unit: NT$", "NT$"},        {"单位：美元", "美元"},       {"Unit: US$", "US$"},     {"Unit: USD'000", "USD"},
        {"单位：欧元", "欧元"},       {"貨幣單位：港元", "港元"},
    };
    for (const auto& [text, word] : currencies) {
        const QString unit = QString::fromUtf8(text), named = QString::fromUtf8(word);
        add("units", unit, TOutcome::Refused, Any, money,
            [unit, named](TCase& c) {
                c.Layout.Units.push_back(UnitAt(TUnitPlace::Title, unit));
                c.Scales.push_back(0);
                c.ReasonHolds << named;
                c.NamesUnit = true;
            },
            unit == QStringLiteral("单位：港元") || unit == QStringLiteral("Unit: USD'000"));
    }
    // 单位：万元 in every cell a sheet holds a unit in.
    const QString tenThousand = QStringLiteral("单位：万元");
    const std::pair<TUnitText, const char*> places[] = {
        {UnitAt(TUnitPlace::UnderTitle, tenThousand), "on a row of its own under the title"},
        {UnitAt(TUnitPlace::HeaderRight, tenThousand), "on the header's row right of the table"},
        {UnitAt(TUnitPlace::BesideLine, tenThousand, {}, 2), "in the margin beside line 2"},
        {UnitAt(TUnitPlace::BesideLine, tenThousand, {}, 51), "in the margin beside line 51 (or the last)"},
        {UnitAt(TUnitPlace::BesideLine, tenThousand, {}, 999), "in the margin beside the last line"},
        {UnitAt(TUnitPlace::Under, QStringLiteral("注：单位：万元")), "under the table"},
    };
    for (const auto& [place, what] : places)
        add("units", QStringLiteral("单位：万元 %1").arg(QString::fromUtf8(what)), TOutcome::Exact,
            place.Place == TUnitPlace::HeaderRight ? Needed : Any, money, stated({place}, 1e4),
            place.Place == TUnitPlace::UnderTitle || place.Line == 51);
    const std::pair<TUnitText, double> names[] = {
        {UnitAt(TUnitPlace::SheetName, {}, QStringLiteral("(萬元)")), 1e4},
        {UnitAt(TUnitPlace::SheetName, {}, QStringLiteral(" 单位千元")), 1e3},
        {UnitAt(TUnitPlace::SheetName, QStringLiteral("Financial statements"), QStringLiteral(" RMB'000")), 1e3},
    };
    for (const auto& [place, scale] : names)
        add("units", QStringLiteral("the sheet's name: …%1%2").arg(place.Text.isEmpty() ? QString() : place.Text + u' ', place.Second.trimmed()), TOutcome::Exact, Any, money, stated({place}, scale),
            false);
    add("units", QStringLiteral("單位：千元 in the title, （單位：萬元） under it"), TOutcome::Refused, Any, money,
        [](TCase& c) {
            c.Layout.Units.push_back(UnitAt(TUnitPlace::Title, QStringLiteral("單位：千元")));
            c.Layout.Units.push_back(UnitAt(TUnitPlace::UnderTitle, QStringLiteral("（單位：萬元）")));
            c.Scales.push_back(1e3);
            c.Scales.push_back(1e4);
            c.ReasonHolds << QStringLiteral("千元") << QStringLiteral("萬元|万元");
            c.NamesUnit = true;
        },
        true);
    // A title merged over two statements side by side states the unit of both.
    const auto partner = [&forms](const TStatementForm& f) {
        for (std::size_t i = 1; i < forms.size(); ++i) {
            const TStatementForm& other = forms[(std::size_t(&f - forms.data()) + i) % forms.size()];
            if (other.Later() == f.Later() && !HasMeasures(other))
                return &other;
        }
        return static_cast<const TStatementForm*>(nullptr);
    };
    add("units", QStringLiteral("年度财务报表　单位：万元 merged over two statements side by side"), TOutcome::Exact, Any, money,
        [partner](TCase& c) {
            c.Other = partner(*c.Form);
            c.OverBoth = QStringLiteral("年度财务报表　单位：万元");
            c.Scales.push_back(1e4);
            c.What += QStringLiteral(" (%1)").arg(c.Other->Number);
        },
        false);
    add("units", QStringLiteral("Amounts Payable and Recoverable: a title, no unit"), TOutcome::Exact, Any,
        [](const TStatementForm& f) { return f.Code == QStringLiteral("AFFF1"); },
        [](TCase& c) { c.Layout.Title = QStringLiteral("Amounts Payable and Recoverable"); }, false);

    // Counts and quantities on sheets in 万元 or RMB'000: as written, the money in yuan.
    const std::pair<TUnitText, double> counted[] = {
        {UnitAt(TUnitPlace::Title, tenThousand), 1e4},
        {UnitAt(TUnitPlace::Title, QStringLiteral("Unit: RMB'000")), 1e3},
        {UnitAt(TUnitPlace::Title, QStringLiteral("單位：萬元")), 1e4},
        {UnitAt(TUnitPlace::Captions, QStringLiteral("（万元）")), 1e4},
    };
    for (const auto& [place, scale] : counted)
        add("counts", QStringLiteral("%1 %2").arg(place.Text, place.Place == TUnitPlace::Captions ? QStringLiteral("after every caption of money")
                                                                                                  : QStringLiteral("in the title")),
            TOutcome::Exact, place.Place == TUnitPlace::Captions ? Needed : Any, HasMeasures, stated({place}, scale),
            place.Place == TUnitPlace::Title && scale == 1e4);

    // What a workbook hides: hidden lines are the statement's, read; a hidden header, unit or line
    // column is read; a hidden draft of a line, or a hidden column of other figures, never is.
    const auto hiddenLines = [](const TStatementForm& f, int step, int from) {
        std::set<int> lines;
        for (int line = from; line < f.Numbered(); line += step)
            lines.insert(line);
        return lines;
    };
    add("hidden", QStringLiteral("empty lines hidden: the 行次 shown with gaps"), TOutcome::Exact, Any,
        [](const TStatementForm& f) { return f.Numbered() >= 4; },
        [hiddenLines](TCase& c) { c.Layout.HiddenEmpty = hiddenLines(*c.Form, 5, 3); }, true);
    add("hidden", QStringLiteral("lines with figures in hidden rows"), TOutcome::Exact, Any, [](const TStatementForm& f) { return f.Numbered() >= 4; },
        [hiddenLines](TCase& c) { c.Layout.HiddenFigures = hiddenLines(*c.Form, 7, 2); }, false);
    add("hidden", QStringLiteral("the 行次 column hidden"), TOutcome::Exact, Needed, every, [](TCase& c) { c.Layout.HiddenLineColumn = true; },
        true);
    add("hidden", QStringLiteral("the header's row hidden, the amounts in the other order"), TOutcome::Exact, Needed, two,
        [](TCase& c) {
            c.Layout.HiddenHeader = true;
            c.Layout.Reversed = true;
        },
        true);
    add("hidden", QStringLiteral("单位：万元 in a hidden row"), TOutcome::Exact, Any, every,
        stated({UnitAt(TUnitPlace::HiddenRow, tenThousand)}, 1e4), false);
    add("hidden", QStringLiteral("a hidden draft of a line above it"), TOutcome::Exact, Any, every,
        [](TCase& c) { c.Layout.DraftLine = (c.Form->Numbered() + 1) / 2; }, true);
    add("hidden", QStringLiteral("a hidden column of other figures right of the amounts, no header"), TOutcome::Exact, None, every,
        [](TCase& c) {
            c.Layout.Header = false;
            c.Layout.HiddenBeside = true;
        },
        false);
    add("hidden", QStringLiteral("a caption merged over its column and a hidden one of other figures"), TOutcome::Exact, Needed, every,
        [](TCase& c) { c.Layout.MergedOverHidden = c.Form->Shape.Cols - 1; }, false);
    add("hidden", QStringLiteral("a hidden column of other figures captioned as the first amount"), TOutcome::Exact, Needed, every,
        [](TCase& c) { c.Layout.HiddenTwin = 0; }, true);
    add("hidden", QStringLiteral("a column of no width captioned as the first amount, a collapsed group of lines and a draft"), TOutcome::Exact,
        Needed, [](const TStatementForm& f) { return f.Numbered() >= 4; },
        [hiddenLines](TCase& c) {
            c.Layout.HiddenTwin = 0;
            c.Layout.HiddenFigures = hiddenLines(*c.Form, 7, 2);
            // The draft above a line shown: of a line whose rows are both hidden, neither is the
            // one the user sees.
            c.Layout.DraftLine = (c.Form->Numbered() + 1) / 2;
            while (c.Layout.HiddenFigures.contains(c.Layout.DraftLine))
                ++c.Layout.DraftLine;
            c.Layout.Outlined = true;
            c.ThroughFile = true;
        },
        false);

    // Blocks side by side, the line numbers on either side of each: each block its own.
    const auto blocks = [](const TStatementForm& f) { return f.Numbered() >= 6; };
    const auto beside = [](TLineSide first, TLineSide later, bool header, bool names) {
        return [=](TCase& c) {
            c.Layout.Beside = true;
            c.Layout.Lines = first;
            c.Layout.LaterLines = later;
            c.Layout.Header = header;
            c.Layout.Names = names;
        };
    };
    using enum TLineSide;
    add("blocks", QStringLiteral("项目 | amounts | 行次 | 项目 | amounts | 行次"), TOutcome::Exact, Needed, blocks, beside(Right, Right, true, true),
        true);
    add("blocks", QStringLiteral("行次 | 项目 | amounts | 行次 | 项目 | amounts"), TOutcome::Exact, Needed, blocks, beside(First, First, true, true),
        false);
    add("blocks", QStringLiteral("项目 | 行次 | amounts | 项目 | amounts | 行次"), TOutcome::Exact, Needed, blocks, beside(Left, Right, true, true),
        false);
    add("blocks", QStringLiteral("项目 | amounts | 行次 | 行次 | 项目 | amounts"), TOutcome::Exact, Needed, blocks, beside(Right, First, true, true),
        true);
    // Without a header, names between the line numbers and the amounts leave the amounts' columns
    // to position, which the import does not read past a column of texts; the line numbers right
    // of the amounts may be read as the next block's.
    add("blocks", QStringLiteral("行次 | 项目 | amounts | 行次 | 项目 | amounts, no header"), TOutcome::Either, None, blocks,
        beside(First, First, false, true), true);
    add("blocks", QStringLiteral("项目 | amounts | 行次 | 项目 | amounts | 行次, no header"), TOutcome::Either, None, blocks,
        beside(Right, Right, false, true), false);
    add("blocks", QStringLiteral("amounts | 行次 | 行次 | amounts, no header, no names"), TOutcome::Either, None, blocks,
        beside(Right, First, false, false), false);

    // Which sheet is the statement's.
    add("sheets", QStringLiteral("Sheet1 beside a hidden sheet of lists, offered to the statement shown"), TOutcome::Exact, Any, every,
        [](TCase& c) {
            c.SheetName = QStringLiteral("Sheet1");
            c.Book = TCase::TBook::HiddenLists;
        },
        false);
    add("sheets", QStringLiteral("two shown sheets of the statement: 调整前 and 调整后"), TOutcome::Refused, Any, every,
        [](TCase& c) {
            c.Book = TCase::TBook::TwoAdjustments;
            c.ReasonHolds << QStringLiteral("调整前") << QStringLiteral("调整后");
        },
        true);
    for (const char* prefix : {"RMB ", "CNY "})
        add("sheets", QStringLiteral("amounts written %11,234.56").arg(QString::fromUtf8(prefix)), TOutcome::Exact, Any, every,
            [text = QString::fromUtf8(prefix)](TCase& c) { c.Layout.AmountPrefix = text; }, prefix[0] == 'R');
    return cues;
}

class TOverseasTable : public TStatementTable {
protected:
    // Offers a case's workbook: through a file the first of each cue alone and of each family of
    // pairs (`kind`), a share of the rest and those that show only in a file.
    void Run(TCase c, const QString& kind)
    {
        Settle(c);
        std::vector<TExpected> expected;
        const std::vector<TDrawnSheet> book = Draw(c, &expected);
        const bool throughFile = m_throughFile(kind) || c.ThroughFile;
        Check(c.Family, c.What, book, expected, throughFile);
    }

    void Singles(const QStringList& families, std::size_t share)
    {
        EachCueAlone(Cues(forms), families, forms, share, [&](const TCue& cue, const TStatementForm& form) { Run(CaseOf(form, cue), cue.What); });
    }

private:
    TThroughFile m_throughFile;
};

}  // namespace

// Traditional characters throughout or mixed, English statements headed by years and dates: read
// as the Simplified sheet and by each caption's meaning against the return's year.
TEST_F(TOverseasTable, TraditionalCharactersAndEnglishStatementsHeadedByYears)
{
    Singles({QStringLiteral("traditional"), QStringLiteral("years")}, 3);
    tally.Report("Traditional characters, years and dates:");
}

// The yuan in every spelling and every cell a unit stands in, other currencies, and counts kept as
// written on sheets in 万元 or RMB'000.
TEST_F(TOverseasTable, UnitsCurrenciesAndCounts)
{
    Singles({QStringLiteral("units"), QStringLiteral("counts")}, 3);
    tally.Report("Units, currencies and counts:");
}

// Hidden lines, columns, headers and units; blocks side by side with their line numbers on either
// side; which sheet of a workbook is the statement's.
TEST_F(TOverseasTable, HiddenPartsBlocksAndSheets)
{
    Singles({QStringLiteral("hidden"), QStringLiteral("blocks"), QStringLiteral("sheets")}, 3);
    tally.Report("Hidden parts, blocks, sheets:");
}

// Every two cues of different families that can stand together, each pair on one statement drawn
// among those both fit: the stricter expectation of the two.
TEST_F(TOverseasTable, EveryTwoCuesTogether)
{
    EveryTwoCues(Cues(forms), forms, 20260612, [&](const TCue& a, const TCue& b, const TStatementForm& form) {
        TCase c = CaseOf(form, a);
        c.Family = QStringLiteral("%1 × %2").arg(a.Family, b.Family);
        c.What += QStringLiteral(" + ") + b.What;
        b.Apply(c);
        c.Expect = Stricter(a.Expect, b.Expect);
        // What fails first is the pair's, not either cue's.
        c.ReasonHolds.clear();
        c.NamesHeader = false;
        c.NamesUnit = false;
        Run(c, c.Family);
    });
    tally.Report("Every two cues together:");
}
