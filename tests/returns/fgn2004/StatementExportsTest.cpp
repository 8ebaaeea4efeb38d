// Every numbered statement laid out as accountants' exports lay it out, generated from what a sheet
// shows rather than from how the import reads it: each cue a sheet carries (how the line column is
// headed, each caption's words and the columns it spans, sub-captions, another statement above,
// below or beside, blank, hidden and doubled rows, a unit, no header at all, blocks side by side,
// numbers written as texts) varied alone and in pairs. Each layout says what it must give: taken
// exactly (every line as the sheet shows it, in yuan), refused (nothing changed, a reason given),
// or either where the sheet leaves it open; never a figure on a line that does not hold it.
// Sheets are handed to the import as the workbook reader gives them; the first of each family and
// a fixed share of the rest are written with libxlsxwriter and read back, so that the reader's path
// stays covered. The counts of each family are printed.
#include "StatementTables.h"

#include <QRegularExpression>
#include <functional>

using namespace StatementTables;

namespace {

// The words exports head a column of each meaning with, in the same order for each meaning, so that
// the n-th words of two columns go together (上年年末余额 with 本年年末余额, 上年同期 with 本年累计).
const std::map<TMeaning, QStringList> Words = {
    {TMeaning::Opening,
     {"年初数", "年初金额", "年初余额", "期初数", "期初金额", "期初余额", "上年年末余额", "年初", "期初", "年初数（人民币元）",
      " 年初数 ", "年　初　数", "期初余额（元）"}},
    {TMeaning::Closing,
     {"年末数", "年末金额", "年末余额", "期末数", "期末金额", "期末余额", "本年年末余额", "年末", "期末", "年末数（人民币元）",
      " 年末数 ", "年　末　数", "期末余额（元）"}},
    {TMeaning::LastYear,
     {"上年数", "上年金额", "上期金额", "上期数", "上年同期", "上年同期数", "上年同期累计金额", "上年实际", "上年",
      "上年金额（人民币元）", " 上年数 ", "上　年　数", "上期"}},
    {TMeaning::ThisYear,
     {"本年数", "本年金额", "本期金额", "本期数", "本年累计", "本年累计数", "本年累计金额", "本年实际", "本年",
      "本年金额（人民币元）", " 本年数 ", "本　年　数", "本期"}},
    {TMeaning::Amount,
     {"金额", "人民币金额", "本年金额", "本年数", "本期金额", "本年累计数", "本年累计金额", "本年实际", "本年",
      "金额（人民币元）", " 金额 ", "金　　额", "本期"}},
};
constexpr int WordVariants = 13;

// The n-th words of amount column `k`: a statement's own caption "本年增加数" also as 本年增加额,
// 本期增加 and 本年增加; any other own caption as its form has it, once with blanks around.
QString WordsOf(const TStatementForm& form, int k, int n)
{
    const TMeaning meaning = MeaningOf(form, k);
    if (meaning != TMeaning::Own)
        return Words.at(meaning)[n % WordVariants];
    const QString own = Plain(form.Shape.Captions.value(k));
    if (n == 10)
        return u' ' + own + u' ';
    static const QRegularExpression flow(QStringLiteral("^本年(.+)(数|额)$"));
    const QRegularExpressionMatch match = flow.match(own);
    if (!match.hasMatch())
        return own;
    const QString what = match.captured(1);
    switch (n % 4) {
    case 1: return QStringLiteral("本年") + what + (match.captured(2) == QStringLiteral("数") ? u'额' : u'数');
    case 2: return QStringLiteral("本期") + what;
    case 3: return QStringLiteral("本年") + what;
    default: return own;
    }
}

// The short word of a sub-caption under 金额: 上年 | 本年, 年初 | 年末.
QString StemOf(const TStatementForm& form, int k)
{
    switch (MeaningOf(form, k)) {
    case TMeaning::Opening: return QStringLiteral("年初");
    case TMeaning::Closing: return QStringLiteral("年末");
    case TMeaning::LastYear: return QStringLiteral("上年");
    case TMeaning::ThisYear: return QStringLiteral("本年");
    default: return Plain(form.Shape.Captions.value(k));
    }
}

// A caption two of the statement's columns could have (余额 of 年初 and 年末, 金额 of 上年 and
// 本年), and the column it heads; none where no two columns share one.
std::optional<std::pair<int, QString>> AmbiguousCaption(const TStatementForm& form)
{
    if (ColumnOf(form, TMeaning::Opening) >= 0 && ColumnOf(form, TMeaning::Closing) >= 0)
        return std::pair(ColumnOf(form, TMeaning::Closing), QStringLiteral("余额"));
    if (ColumnOf(form, TMeaning::LastYear) >= 0 && ColumnOf(form, TMeaning::ThisYear) >= 0)
        return std::pair(ColumnOf(form, TMeaning::ThisYear), QStringLiteral("金额"));
    return std::nullopt;
}

// How one statement's table is laid out: by default a header 项目 | 行次 | the amounts with the
// form's captions, every line in one block under it.
struct TLayout {
    int Base = 0;  // of the amounts: Amount(Base, line, k)
    bool Header = true;
    QString LineHeading = QStringLiteral("行次");
    // 行次 in its cell; merged over two columns, the numbers in the right one; or in the lower row
    // of a two-row header whose captions are merged down from the upper row.
    enum class THeading : std::uint8_t { Plain, OverTwo, LowerRow } Heading = THeading::Plain;
    QStringList Captions;  // of each amount column, the statement's first first; empty: the form's own
    bool UnknownCaptions = false;  // dates over the amounts
    QString CaptionUnit;  // in brackets after every caption
    bool Reversed = false;  // the amounts the last first
    bool Spacer = false;  // an empty column between the amounts (before the one amount)
    bool AmountOver = false;  // 金额 over every amount column, their captions on the row below
    // A caption merged over amount OverK's column and another: a column of other figures beside it
    // with sub-captions naming both, or without; an empty column before it or after it.
    enum class TOver : std::uint8_t { None, Subbed, Bare, SpacerFirst, SpacerAfter } Over = TOver::None;
    int OverK = 0;
    QString DecoySub;
    QString RealSub;
    bool Serial = false;  // 序号 numbering every row, section headings too
    // 附注: the same remark on a dozen lines right of 行次; note numbers 1, 2, 3 … on lines far
    // apart left of it.
    enum class TNotes : std::uint8_t { None, Remarks, NumbersLeft } Notes = TNotes::None;
    bool HiddenColumn = false;  // a hidden column of other figures between 行次 and the amounts
    bool TwinColumn = false;  // the last amount column doubled, the first of the two hidden, other figures in it
    bool BlankRows = false;  // a blank row after every third line
    bool ColumnNumbers = false;  // a 栏次 row: 1 under 行次, 2, 3 … under the amounts
    int BlankLineCell = 0;  // this line's 行次 cell left blank
    int DeletedLine = 0;  // this line's row left out
    int Dropped = 0;  // the last lines left out
    bool DoubledHidden = false;  // each line on two rows, both numbered, the first hidden
    bool NumberedOnly = false;  // the lines with numbers only: AFB12 without its line 60
    bool NotesUnder = false;  // notes numbered 1, 2, 3 under the table in the 行次 column
    bool Counts = false;  // counts 1, 2, 3 on lines far apart in the first amount column
    // Blocks side by side: the header over the first only, or the right one's captions unknown.
    enum class TBlocks : std::uint8_t { One, Beside, BesideUnread } Blocks = TBlocks::One;
    enum class TLineText : std::uint8_t { Number, Decimal, Dot, FullWidth } LineText = TLineText::Number;
    enum class TAmountText : std::uint8_t { Number, Parenthesised, FullWidthMinus, FullWidthDigits, Yen } AmountText =
        TAmountText::Number;
};

QString InFullWidth(QString text)
{
    for (QChar& c : text)
        if (c >= u'0' && c <= u'9')
            c = QChar(char16_t(c.unicode() - u'0' + 0xFF10));
    return text;
}

// An amount as the layout writes it; *shown: the number the cell shows (a text's, as its digits
// read).
TValue AmountCell(double value, TLayout::TAmountText text, double* shown)
{
    using enum TLayout::TAmountText;
    const double written = text == Number ? value : QString::number(value, 'f', 2).toDouble();
    *shown = text == Parenthesised || text == FullWidthMinus ? -written : written;
    switch (text) {
    case Number: return value;
    case Parenthesised: return u'(' + Grouped(value) + u')';
    case FullWidthMinus: return QStringLiteral("－") + QString::number(value, 'f', 2);
    case FullWidthDigits: return InFullWidth(QString::number(value, 'f', 2));
    case Yen: return QStringLiteral("¥") + Grouped(value);
    }
    return value;
}

TValue LineCell(int line, TLayout::TLineText text)
{
    using enum TLayout::TLineText;
    switch (text) {
    case Number: return double(line);
    case Decimal: return QStringLiteral("%1.0").arg(line);
    case Dot: return QStringLiteral("%1.").arg(line);
    case FullWidth: return InFullWidth(QString::number(line));
    }
    return double(line);
}

// A caption's unit of yuan in brackets: "年初数（人民币元）".
const QRegularExpression YuanInBrackets(QStringLiteral("（(人民币)?元）\\s*$"));

// The columns of a block, left to right.
enum class TRole : std::uint8_t { Item, Serial, Note, Blank, Line, Remark, Hidden, Amounts, Spacer, Decoy, Twin };
struct TColumnRole {
    TRole Role;
    int K = -1;  // an amount's column of the statement
};

std::vector<TColumnRole> ColumnsOf(const TStatementForm& form, const TLayout& l)
{
    using enum TRole;
    std::vector<TColumnRole> columns;
    if (l.Serial)
        columns.push_back({Serial});
    columns.push_back({Item});
    if (l.Notes == TLayout::TNotes::NumbersLeft)
        columns.push_back({Note});
    if (l.Heading == TLayout::THeading::OverTwo)
        columns.push_back({Blank});
    columns.push_back({Line});
    if (l.Notes == TLayout::TNotes::Remarks)
        columns.push_back({Remark});
    if (l.HiddenColumn)
        columns.push_back({Hidden});
    const int cols = form.Shape.Cols;
    for (int i = 0; i < cols; ++i) {
        const int k = l.Reversed ? cols - 1 - i : i;
        if (l.Spacer && i == (cols == 1 ? 0 : 1))
            columns.push_back({Spacer});
        if (l.TwinColumn && i == cols - 1)
            columns.push_back({Twin, k});
        if (l.Over != TLayout::TOver::None && k == l.OverK) {
            if (l.Over == TLayout::TOver::SpacerAfter) {
                columns.push_back({Amounts, k});
                columns.push_back({Spacer});
            } else {
                columns.push_back({l.Over == TLayout::TOver::SpacerFirst ? Spacer : Decoy});
                columns.push_back({Amounts, k});
            }
        } else {
            columns.push_back({Amounts, k});
        }
    }
    return columns;
}

// Where a table was drawn, and the cells a refusal may name.
struct TDrawn {
    int Bottom = 0;  // the row under it
    int Right = 0;  // its last column
    QStringList HeaderCells;  // of the first block's header
    QStringList RightHeaderCells;  // of the second block's
    QString OverCell;  // the caption merged over two columns
};

// Draws a statement's table from row `top`, column `left`, its amounts in yuan times 1 / `scale`,
// and puts the figures it shows into *e.
TDrawn Render(const TStatementForm& form, const TLayout& l, double scale, TDrawnSheet& sheet, int top, int left, TExpected* e)
{
    using enum TRole;
    const TStatementShape& shape = form.Shape;
    const std::vector<TColumnRole> columns = ColumnsOf(form, l);
    const int width = int(columns.size());
    const auto indexOf = [&](TRole role) {
        return int(std::find_if(columns.cbegin(), columns.cend(), [&](const TColumnRole& c) { return c.Role == role; }) - columns.cbegin());
    };
    const auto amountIndex = [&](int k) {
        return int(std::find_if(columns.cbegin(), columns.cend(), [&](const TColumnRole& c) { return c.Role == Amounts && c.K == k; })
                   - columns.cbegin());
    };
    const int last = form.Numbered() - l.Dropped;
    std::vector<std::pair<int, int>> blocks;
    if (l.Blocks == TLayout::TBlocks::One) {
        blocks.emplace_back(1, last);
    } else {
        const int per = form.PerBlock < form.Numbered() ? form.PerBlock : (form.Numbered() + 1) / 2;
        for (int first = 1; first <= last; first += per)
            blocks.emplace_back(first, std::min(last, first + per - 1));
    }
    const bool twoRows = l.Header && (l.AmountOver || l.Over == TLayout::TOver::Subbed || l.Heading == TLayout::THeading::LowerRow);
    const int headerRows = l.Header ? (twoRows ? 2 : 1) : 0;
    const int linesTop = top + headerRows + (l.ColumnNumbers ? 1 : 0);
    const int lowest = top + headerRows - 1;
    TDrawn drawn;
    drawn.Right = left + width * int(blocks.size()) - 1;
    int bottom = linesTop;
    // The caption of amount k.
    const auto caption = [&](int k, bool unknown) {
        QString text = unknown ? QStringLiteral("2007年12月%1日").arg(k + 1)
                               : k < l.Captions.size() ? l.Captions[k] : Plain(shape.Captions.value(k));
        if (!l.CaptionUnit.isEmpty()) {
            text.remove(YuanInBrackets);
            text += l.CaptionUnit;
        }
        return text;
    };
    const int noteStep = std::max(1, form.Numbered() / 12);
    const std::set<int> countLines = {form.Numbered() / 4, form.Numbered() / 2, 3 * form.Numbered() / 4};
    int remarks = 0, notes = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const int x = left + int(b) * width;
        QStringList* header = b == 0 ? &drawn.HeaderCells : b == 1 ? &drawn.RightHeaderCells : nullptr;
        const auto head = [&](int row, int col, int bottomRow, int rightCol, const QString& text) {
            if (text.isEmpty())
                return;
            sheet.Merge(row, col, bottomRow, rightCol, text);
            if (header)
                *header << TWorkbookSheet::CellName(col, row);
        };
        if (l.Header && (b == 0 || l.Blocks != TLayout::TBlocks::Beside)) {
            const bool unknown = l.UnknownCaptions || (b > 0 && l.Blocks == TLayout::TBlocks::BesideUnread);
            int firstAmount = width, lastAmount = -1;
            for (int i = 0; i < width; ++i) {
                const TColumnRole& c = columns[std::size_t(i)];
                const int col = x + i;
                switch (c.Role) {
                case Item: head(top, col, lowest, col, QStringLiteral("项　　目")); break;
                case Serial: head(top, col, lowest, col, QStringLiteral("序号")); break;
                case Note:
                case Remark: head(top, col, lowest, col, QStringLiteral("附注")); break;
                case Blank: head(top, col, lowest, col + 1, l.LineHeading); break;
                case Line:
                    if (l.Heading == TLayout::THeading::Plain)
                        head(top, col, lowest, col, l.LineHeading);
                    else if (l.Heading == TLayout::THeading::LowerRow)
                        head(lowest, col, lowest, col, l.LineHeading);
                    break;
                case Amounts:
                case Spacer:
                case Decoy:
                case Twin:
                    firstAmount = std::min(firstAmount, i);
                    lastAmount = i;
                    break;
                case Hidden: break;
                }
            }
            for (int i = 0; i < width; ++i)
                if (columns[std::size_t(i)].Role == Twin) {
                    const int row = l.AmountOver ? lowest : top;
                    head(row, x + i, lowest, x + i, caption(columns[std::size_t(i)].K, unknown));
                }
            if (l.AmountOver) {
                head(top, x + firstAmount, top, x + lastAmount, QStringLiteral("金额"));
                for (int k = 0; k < shape.Cols; ++k)
                    head(lowest, x + amountIndex(k), lowest, x + amountIndex(k), caption(k, unknown));
            } else {
                for (int k = 0; k < shape.Cols; ++k) {
                    const int real = amountIndex(k);
                    if (l.Over == TLayout::TOver::None || k != l.OverK) {
                        head(top, x + real, lowest, x + real, caption(k, unknown));
                        continue;
                    }
                    const int other = l.Over == TLayout::TOver::SpacerAfter ? real + 1 : real - 1;
                    head(top, x + std::min(real, other), top, x + std::max(real, other), caption(k, unknown));
                    if (b == 0)
                        drawn.OverCell = TWorkbookSheet::CellName(x + std::min(real, other), top);
                    if (l.Over == TLayout::TOver::Subbed) {
                        head(lowest, x + other, lowest, x + other, l.DecoySub);
                        head(lowest, x + real, lowest, x + real, l.RealSub);
                    }
                }
            }
        }
        if (l.ColumnNumbers) {
            int n = 1;
            sheet.Put(linesTop - 1, x + indexOf(Line), double(n));
            for (int i = 0; i < width; ++i)
                if (columns[std::size_t(i)].Role == Amounts)
                    sheet.Put(linesTop - 1, x + i, double(++n));
        }
        for (int i = 0; i < width; ++i)
            if (columns[std::size_t(i)].Role == Hidden || columns[std::size_t(i)].Role == Twin)
                sheet.HiddenCols.insert(x + i);
        int row = linesTop;
        int serial = 0;
        // One row of line `line`: its figures from `base`, those the statement takes where `taken`.
        const auto lineRow = [&](int line, int base, bool taken) {
            const QString name = form.LineNames.value(line - 1);
            for (int i = 0; i < width; ++i) {
                const TColumnRole& c = columns[std::size_t(i)];
                const int col = x + i;
                switch (c.Role) {
                case Item: sheet.Put(row, col, name.isEmpty() ? QStringLiteral("项目%1").arg(line) : name); break;
                case Serial: sheet.Put(row, col, double(++serial)); break;
                case Note:
                    if (taken && line % 9 == 4)
                        sheet.Put(row, col, double(++notes));
                    break;
                case Remark:
                    if (taken && line % noteStep == 0 && remarks < 12) {
                        sheet.Put(row, col, QStringLiteral("见附注五"));
                        ++remarks;
                    }
                    break;
                case Line:
                    if (line != l.BlankLineCell)
                        sheet.Put(row, col, LineCell(line, l.LineText));
                    break;
                case Hidden: sheet.Put(row, col, Amount(base + 600000, line, 0)); break;
                case Twin: sheet.Put(row, col, Amount(base + 900000, line, 0)); break;
                case Decoy: sheet.Put(row, col, Amount(base + 800000, line, 0)); break;
                case Amounts: {
                    double shown = 0;
                    if (l.Counts && c.K == 0 && countLines.contains(line)) {
                        shown = double(std::distance(countLines.begin(), countLines.find(line)) + 1);
                        sheet.Put(row, col, shown);
                    } else {
                        sheet.Put(row, col, AmountCell(Amount(base, line, c.K), l.AmountText, &shown));
                    }
                    if (taken && line != l.BlankLineCell) {
                        std::vector<double>& figures = e->Figures[line];
                        figures.resize(std::size_t(shape.Cols));
                        figures[std::size_t(c.K)] = InYuan(form, line, c.K, shown, scale);
                    }
                    break;
                }
                case Blank:
                case Spacer: break;
                }
            }
            ++row;
        };
        for (int line = blocks[b].first; line <= blocks[b].second; ++line) {
            if (l.Serial && line % 10 == 1) {
                sheet.Put(row, x + indexOf(Item), QStringLiteral("第%1部分").arg(line / 10 + 1));
                sheet.Put(row, x + indexOf(Serial), double(++serial));
                ++row;
            }
            if (line == l.DeletedLine)
                continue;
            if (l.DoubledHidden) {
                sheet.HiddenRows.insert(row);
                lineRow(line, l.Base + 500000, false);
            }
            lineRow(line, l.Base, true);
            if (shape.Extra && line == shape.Extra->second && !l.NumberedOnly) {
                const int extra = shape.Extra->first;
                const QString name = form.LineNames.value(extra - 1);
                sheet.Put(row, x + indexOf(Item), name.isEmpty() ? QStringLiteral("其中：项目%1").arg(extra) : name);
                if (l.Serial)
                    sheet.Put(row, x + indexOf(Serial), double(++serial));
                double shown = 0;
                sheet.Put(row, x + amountIndex(0), AmountCell(Amount(l.Base, extra, 0), l.AmountText, &shown));
                e->Figures[extra] = std::vector<double>(std::size_t(shape.Cols), 0.0);
                e->Figures[extra][0] = InYuan(form, extra, 0, shown, scale);
                ++row;
            }
            if (l.BlankRows && line % 3 == 0)
                ++row;
        }
        bottom = std::max(bottom, row);
    }
    if (l.NotesUnder) {
        for (int i = 1; i <= 3; ++i) {
            sheet.Put(bottom + i, left + indexOf(Line), double(i));
            sheet.Put(bottom + i, left + indexOf(Item), QStringLiteral("注%1：本表金额以人民币元列示").arg(i));
        }
        bottom += 4;
    }
    drawn.Bottom = bottom;
    return drawn;
}

// One sheet offered to a statement (and to another on it), what it must give, and why.
struct TCase {
    QString Family;
    QString What;
    const TStatementForm* Form = nullptr;
    TOutcome Expect = TOutcome::Exact;
    TLayout Layout;
    QString TitleUnit;  // a title row's "单位：万元"
    QString TitleUnitWord;  // 万元
    double TitleScale = 1;
    QString CaptionUnitWord;  // the unit the captions' brackets state
    double CaptionScale = 1;
    // Another statement's table on the sheet, complete; or another of this statement's own lines,
    // one short, with other figures (another year's).
    const TStatementForm* Other = nullptr;
    bool OtherIsCopy = false;
    bool OtherOffered = true;  // the other statement offered the sheet too (by 是)
    enum class TWhere : std::uint8_t { Above, Below, Right, Left } Where = TWhere::Above;
    TOutcome OtherExpect = TOutcome::Exact;
    // Where refused, the reason names the header's cells, the right block's header or the caption
    // merged over two columns.
    enum class TNames : std::uint8_t { Nothing, Header, RightHeader, OverCell } Names = TNames::Nothing;
    QStringList ReasonHolds;
    QString SheetName;  // empty: the form numbers of the statements on it
    QStringList MessageLacks;
};

const char* const WhereText[] = {"above", "below", "right of it", "left of it"};

// Two statements of as many lines under the same captions: only the texts beside their lines tell
// their tables apart, which the import may read or not.
void TellTablesApartByNames(TCase& c)
{
    if (c.Other->Numbered() != c.Form->Numbered())
        return;
    c.Expect = Stricter(c.Expect, TOutcome::Either);
    c.OtherExpect = Stricter(c.OtherExpect, TOutcome::Either);
}

// The sheet of a case, and what each statement it is offered to must give (the case's first).
TDrawnSheet Draw(const TCase& c, std::vector<TExpected>* offered)
{
    TDrawnSheet sheet;
    const bool other = c.Other && !c.OtherIsCopy;
    sheet.Name = !c.SheetName.isEmpty() ? c.SheetName : other ? c.Form->Number + u' ' + c.Other->Number : c.Form->Number;
    sheet.Put(0, 0, QStringLiteral("会计报表"));
    sheet.Put(1, 0, QStringLiteral("编制单位：上海浦江精密机械有限公司"));
    if (!c.TitleUnit.isEmpty())
        sheet.Put(1, 4, c.TitleUnit);
    TExpected mine;
    mine.Form = c.Form;
    mine.Outcome = c.Expect;
    mine.Unit = c.CaptionScale != 1 ? c.CaptionUnitWord : c.TitleScale != 1 ? c.TitleUnitWord : QString();
    mine.ReasonHolds = c.ReasonHolds;
    mine.MessageLacks = c.MessageLacks;
    TExpected theirs;
    theirs.Form = c.Other;
    theirs.Outcome = c.OtherExpect;
    theirs.Unit = c.TitleScale != 1 ? c.TitleUnitWord : QString();
    TLayout otherLayout;
    otherLayout.Base = 700000;
    if (c.OtherIsCopy)
        otherLayout.Dropped = 1;
    const double scale = c.TitleScale * c.CaptionScale;
    constexpr int Top = 3;
    TDrawn drawn;
    if (!c.Other) {
        drawn = Render(*c.Form, c.Layout, scale, sheet, Top, 0, &mine);
    } else {
        TExpected copy;  // a copy's figures are no statement's
        TExpected* into = other ? &theirs : &copy;
        switch (c.Where) {
        case TCase::TWhere::Above:
            drawn = Render(*c.Form, c.Layout, scale, sheet, Render(*c.Other, otherLayout, c.TitleScale, sheet, Top, 0, into).Bottom + 2, 0, &mine);
            break;
        case TCase::TWhere::Below:
            drawn = Render(*c.Form, c.Layout, scale, sheet, Top, 0, &mine);
            Render(*c.Other, otherLayout, c.TitleScale, sheet, drawn.Bottom + 2, 0, into);
            break;
        case TCase::TWhere::Right:
            drawn = Render(*c.Form, c.Layout, scale, sheet, Top, 0, &mine);
            Render(*c.Other, otherLayout, c.TitleScale, sheet, Top, drawn.Right + 2, into);
            break;
        case TCase::TWhere::Left:
            drawn = Render(*c.Form, c.Layout, scale, sheet, Top, Render(*c.Other, otherLayout, c.TitleScale, sheet, Top, 0, into).Right + 2, &mine);
            break;
        }
    }
    switch (c.Names) {
    case TCase::TNames::Header: mine.ReasonHolds << drawn.HeaderCells.join(u'|'); break;
    case TCase::TNames::RightHeader: mine.ReasonHolds << drawn.RightHeaderCells.join(u'|'); break;
    case TCase::TNames::OverCell: mine.ReasonHolds << drawn.OverCell; break;
    case TCase::TNames::Nothing: break;
    }
    offered->push_back(mine);
    if (other && c.OtherOffered)
        offered->push_back(theirs);
    return sheet;
}

// Captions that name no amount under a line column headed otherwise than 行次 (行号, or nothing):
// a row of them may be a header whose captions were not read, or no header at all, over a sheet
// placed by its numbers.
void CaptionsNotReadUnder(TCase& c)
{
    if (c.Layout.LineHeading != QStringLiteral("行次"))
        c.Expect = TOutcome::Either;
}

using TCue = TCueOf<TCase>;

// Every cue, family by family, in the order they are applied when two go together (the captions'
// words before what merges or brackets them).
std::vector<TCue> Cues(const std::vector<TStatementForm>& forms)
{
    using enum TCue::THeader;
    std::vector<TCue> cues;
    const auto add = [&](const char* family, const QString& what, TOutcome expect, TCue::THeader header,
                         std::function<bool(const TStatementForm&)> fits, std::function<void(TCase&)> apply) {
        cues.push_back({QString::fromUtf8(family), what, expect, header, std::move(fits), std::move(apply)});
    };
    using TL = TLayout;
    const auto every = std::function<bool(const TStatementForm&)>();
    const auto two = [](const TStatementForm& f) { return f.Shape.Cols > 1; };

    // The line column's heading; those of other words than 行次 and its spellings in pairs too.
    for (const char* heading : {"行次", "行号", "行次号", "行 次 号", "栏次", "序号", "行次:", "行次：", ""}) {
        const QString text = QString::fromUtf8(heading);
        add("line heading", text.isEmpty() ? QStringLiteral("headed nothing") : QStringLiteral("headed “%1”").arg(text), TOutcome::Exact,
            Needed, every, [text](TCase& c) { c.Layout.LineHeading = text; });
        cues.back().Paired = text == QStringLiteral("行号") || text == QStringLiteral("序号") || text == QStringLiteral("行次：") || text.isEmpty();
        // The amounts where no reading by position finds them: the last first, beyond an empty column.
        add("line heading", cues.back().What + QStringLiteral(", the amounts last first beyond an empty column"), TOutcome::Exact, Needed,
            every, [text](TCase& c) {
                c.Layout.LineHeading = text;
                c.Layout.Reversed = true;
                c.Layout.Spacer = true;
            });
        cues.back().Paired = false;
    }
    add("line heading", QStringLiteral("行次 merged over two columns, the numbers in the right one"), TOutcome::Exact, Needed, every,
        [](TCase& c) { c.Layout.Heading = TL::THeading::OverTwo; });
    add("line heading", QStringLiteral("行次 in the lower row, the captions merged down"), TOutcome::Exact, Needed, every,
        [](TCase& c) { c.Layout.Heading = TL::THeading::LowerRow; });

    // Each caption's words; a few of them in pairs.
    for (int n = 0; n < WordVariants; ++n) {
        add("caption words", QStringLiteral("words %1").arg(n), TOutcome::Exact, Needed, every, [n](TCase& c) {
            c.Layout.Captions.clear();
            for (int k = 0; k < c.Form->Shape.Cols; ++k)
                c.Layout.Captions << WordsOf(*c.Form, k, n);
            c.What += u' ' + c.Layout.Captions.join(u'|');
        });
        cues.back().Paired = n == 6 || n == 9;
    }
    add("caption words", QStringLiteral("the amounts in the other order"), TOutcome::Exact, Needed, two,
        [](TCase& c) { c.Layout.Reversed = true; });
    add("caption words", QStringLiteral("an empty column between the amounts"), TOutcome::Exact, Needed, every,
        [](TCase& c) { c.Layout.Spacer = true; });
    add("caption words", QStringLiteral("a caption two columns could have"), TOutcome::Refused, Needed,
        [](const TStatementForm& f) { return AmbiguousCaption(f).has_value(); },
        [](TCase& c) {
            const auto [k, word] = *AmbiguousCaption(*c.Form);
            for (int i = int(c.Layout.Captions.size()); i < c.Form->Shape.Cols; ++i)
                c.Layout.Captions << Plain(c.Form->Shape.Captions.value(i));
            c.Layout.Captions[k] = word;
        });
    add("caption words", QStringLiteral("dates over the amounts"), TOutcome::Refused, Needed, every, [](TCase& c) {
        c.Layout.UnknownCaptions = true;
        c.Names = TCase::TNames::Header;
        CaptionsNotReadUnder(c);
    });

    // A caption over several columns.
    add("merged caption", QStringLiteral("金额 over the amounts' captions"), TOutcome::Exact, Needed, two, [](TCase& c) {
        c.Layout.AmountOver = true;
        if (c.Layout.Captions.isEmpty())
            for (int k = 0; k < c.Form->Shape.Cols; ++k)
                c.Layout.Captions << StemOf(*c.Form, k);
    });
    const auto over = [](TLayout::TOver kind, TMeaning meaning, const char* decoy, const char* real) {
        return [=](TCase& c) {
            c.Layout.Over = kind;
            c.Layout.OverK = c.Form->Shape.Cols == 1 ? 0 : std::max(0, ColumnOf(*c.Form, meaning));
            c.Layout.DecoySub = QString::fromUtf8(decoy);
            c.Layout.RealSub = QString::fromUtf8(real);
            if (kind == TLayout::TOver::Bare)
                c.Names = TCase::TNames::OverCell;
            // The one amount's column named by its sub-caption, whatever date stands over it.
            if (kind == TLayout::TOver::Subbed && c.Layout.UnknownCaptions && c.Form->Shape.Cols == 1)
                c.Expect = TOutcome::Either;
        };
    };
    const auto has = [](TMeaning meaning) {
        return [meaning](const TStatementForm& f) { return f.Shape.Cols == 1 || ColumnOf(f, meaning) >= 0; };
    };
    add("merged caption", QStringLiteral("this year's caption over 本月 | 累计"), TOutcome::Exact, Needed, has(TMeaning::ThisYear),
        over(TL::TOver::Subbed, TMeaning::ThisYear, "本月", "累计"));
    add("merged caption", QStringLiteral("the opening caption over 占比% | 金额"), TOutcome::Exact, Needed, has(TMeaning::Opening),
        over(TL::TOver::Subbed, TMeaning::Opening, "占比%", "金额"));
    add("merged caption", QStringLiteral("a caption over two columns, no sub-caption naming one"), TOutcome::Refused, Needed, every,
        over(TL::TOver::Bare, TMeaning::Own, "", ""));
    add("merged caption", QStringLiteral("a caption over an empty column and its amounts"), TOutcome::Refused, Needed, every,
        over(TL::TOver::SpacerFirst, TMeaning::Own, "", ""));
    add("merged caption", QStringLiteral("a caption over its amounts and an empty column"), TOutcome::Either, Needed, every,
        over(TL::TOver::SpacerAfter, TMeaning::Own, "", ""));

    // The unit the sheet states, on every statement (its counts and quantities as written); in
    // brackets after the captions where every caption is of money.
    const auto title = [](const char* text, const char* word, double scale) {
        return [=](TCase& c) {
            c.TitleUnit = QString::fromUtf8(text);
            c.TitleUnitWord = QString::fromUtf8(word);
            c.TitleScale = scale;
            // Captions that state the yuan under a title of another unit: two units on one sheet.
            const bool yuan = std::any_of(c.Layout.Captions.cbegin(), c.Layout.Captions.cend(),
                                          [](const QString& caption) { return caption.contains(YuanInBrackets); });
            if (scale != 1 && yuan && c.Layout.CaptionUnit.isEmpty()) {
                c.Expect = TOutcome::Refused;
                c.OtherExpect = Stricter(c.OtherExpect, TOutcome::Either);
            }
        };
    };
    add("unit", QStringLiteral("单位：万元 in the title"), TOutcome::Exact, Any, every, title("单位：万元", "万元", 10000));
    add("unit", QStringLiteral("金额单位：千元 in the title"), TOutcome::Exact, Any, every, title("金额单位：千元", "千元", 1000));
    add("unit", QStringLiteral("单位：元 in the title"), TOutcome::Exact, Any, every, title("单位：元", "", 1));
    add("unit", QStringLiteral("（万元） after every caption"), TOutcome::Exact, Needed, CaptionsOfMoney, [](TCase& c) {
        c.Layout.CaptionUnit = QStringLiteral("（万元）");
        c.CaptionUnitWord = QStringLiteral("万元");
        c.CaptionScale = 10000;
    });
    add("unit", QStringLiteral("单位：万元 in the title, （千元） after the captions"), TOutcome::Refused, Needed, CaptionsOfMoney, [](TCase& c) {
        c.TitleUnit = QStringLiteral("单位：万元");
        c.TitleUnitWord = QStringLiteral("万元");
        c.TitleScale = 10000;
        c.Layout.CaptionUnit = QStringLiteral("（千元）");
        c.CaptionUnitWord = QStringLiteral("千元");
        c.CaptionScale = 1000;
        c.ReasonHolds = {QStringLiteral("万元"), QStringLiteral("千元")};
        // The other statement on the sheet may be refused for the two units too.
        c.OtherExpect = Stricter(c.OtherExpect, TOutcome::Either);
    });

    // Rows and columns.
    add("rows", QStringLiteral("a blank row after every third line"), TOutcome::Exact, Any, every, [](TCase& c) { c.Layout.BlankRows = true; });
    add("rows", QStringLiteral("a 栏次 row"), TOutcome::Exact, Any, every, [](TCase& c) { c.Layout.ColumnNumbers = true; });
    add("rows", QStringLiteral("a 栏次 row, line 1's 行次 cell blank"), TOutcome::Refused, Any, every, [](TCase& c) {
        c.Layout.ColumnNumbers = true;
        c.Layout.BlankLineCell = 1;
    });
    add("rows", QStringLiteral("each line on two rows, both numbered, the first hidden"), TOutcome::Exact, Any, every,
        [](TCase& c) { c.Layout.DoubledHidden = true; });
    add("rows", QStringLiteral("a hidden column of other figures between 行次 and the amounts"), TOutcome::Exact, Needed, every,
        [](TCase& c) { c.Layout.HiddenColumn = true; });
    add("rows", QStringLiteral("the last amount column doubled, the first of the two hidden"), TOutcome::Exact, Needed, every,
        [](TCase& c) { c.Layout.TwinColumn = true; });
    add("rows", QStringLiteral("the numbered lines only"), TOutcome::Exact, Any, [](const TStatementForm& f) { return f.Shape.Extra.has_value(); },
        [](TCase& c) { c.Layout.NumberedOnly = true; });

    // Blocks side by side.
    const auto blocks = [](const TStatementForm& f) { return f.Numbered() >= 6; };
    add("blocks", QStringLiteral("blocks side by side, the header over the first only"), TOutcome::Exact, Needed, blocks,
        [](TCase& c) { c.Layout.Blocks = TL::TBlocks::Beside; });
    add("blocks", QStringLiteral("blocks side by side, the right header's captions unknown"), TOutcome::Refused, Needed, blocks,
        [](TCase& c) {
            c.Layout.Blocks = TL::TBlocks::BesideUnread;
            c.Names = TCase::TNames::RightHeader;
            CaptionsNotReadUnder(c);
        });

    // Numbers written as texts.
    const std::pair<TL::TLineText, const char*> lineTexts[] = {
        {TL::TLineText::Decimal, "行次 written 1.0"}, {TL::TLineText::Dot, "行次 written 1."}, {TL::TLineText::FullWidth, "行次 in full-width digits"}};
    for (const auto& [text, what] : lineTexts)
        add("line texts", QString::fromUtf8(what), TOutcome::Exact, Any, every, [text](TCase& c) { c.Layout.LineText = text; });
    const std::pair<TL::TAmountText, const char*> amountTexts[] = {{TL::TAmountText::Parenthesised, "amounts written (1,234.56)"},
                                                                   {TL::TAmountText::FullWidthMinus, "amounts written －1234.56"},
                                                                   {TL::TAmountText::FullWidthDigits, "amounts in full-width digits"},
                                                                   {TL::TAmountText::Yen, "amounts written ¥1,234.56"}};
    for (const auto& [text, what] : amountTexts)
        add("amount texts", QString::fromUtf8(what), TOutcome::Exact, Any, every, [text](TCase& c) { c.Layout.AmountText = text; });

    // Another statement that shares the captions' meanings, complete, on the sheet.
    const auto partners = [&forms](const TStatementForm& f) {
        std::vector<const TStatementForm*> found;
        for (const TStatementForm& other : forms)
            if (SharesCaptions(other, f))
                found.push_back(&other);
        return found;
    };
    for (int where = 0; where < 4; ++where)
        add("another statement", QStringLiteral("another statement %1").arg(QString::fromUtf8(WhereText[where])), TOutcome::Exact, Needed,
            [partners](const TStatementForm& f) { return !partners(f).empty(); },
            [partners, where](TCase& c) {
                const std::vector<const TStatementForm*> found = partners(*c.Form);
                c.Other = found[std::size_t(where) % found.size()];
                c.Where = TCase::TWhere(where);
                TellTablesApartByNames(c);
                c.What += QStringLiteral(" (%1)").arg(c.Other->Number);
            });

    // No header at all.
    add("without a header", QStringLiteral("项目 | 行次 | amounts"), TOutcome::Exact, None, every, [](TCase& c) { c.Layout.Header = false; });
    add("without a header", QStringLiteral("a 附注 column between 行次 and the amounts, 见附注五 on a dozen lines"), TOutcome::Refused, None, every,
        [](TCase& c) {
            c.Layout.Header = false;
            c.Layout.Notes = TL::TNotes::Remarks;
        });
    add("without a header", QStringLiteral("a 附注 column of note numbers left of 行次"), TOutcome::Exact, None, every, [](TCase& c) {
        c.Layout.Header = false;
        c.Layout.Notes = TL::TNotes::NumbersLeft;
    });
    add("without a header", QStringLiteral("three numbered notes under the table in the 行次 column"), TOutcome::Exact, None, every,
        [](TCase& c) {
            c.Layout.Header = false;
            c.Layout.NotesUnder = true;
        });
    add("without a header", QStringLiteral("counts 1, 2, 3 on lines far apart in an amount column"), TOutcome::Exact, None, every,
        [](TCase& c) {
            c.Layout.Header = false;
            c.Layout.Counts = true;
        });
    add("without a header", QStringLiteral("序号 numbering every row"), TOutcome::Refused, None, every, [](TCase& c) {
        c.Layout.Header = false;
        c.Layout.Serial = true;
    });

    // A workbook of one sheet named otherwise, offered to the statement shown (by 否): never
    // named as a sheet without a form number.
    add("sheet named otherwise", QStringLiteral("taken"), TOutcome::Exact, Any, every,
        [](TCase& c) { c.SheetName = QStringLiteral("Sheet1"); });
    add("sheet named otherwise", QStringLiteral("dates over the amounts"), TOutcome::Refused, Needed, every, [](TCase& c) {
        c.SheetName = QStringLiteral("Sheet1");
        c.Layout.UnknownCaptions = true;
        c.MessageLacks << QStringLiteral("名称中没有报表的表号");
    });
    cues.back().Paired = false;
    cues[cues.size() - 2].Paired = false;
    return cues;
}

class TExportsTable : public TStatementTable {
protected:
    // Offers a case's sheet: through a file the first of each family and a share of the rest.
    void Run(const TCase& c)
    {
        std::vector<TExpected> expected;
        const TDrawnSheet sheet = Draw(c, &expected);
        Check(c.Family, c.What, sheet, expected, m_throughFile(c.Family));
    }

    // Each cue alone of the families named, on one in `share` of the statements it fits.
    void Singles(const QStringList& families, std::size_t share = 2)
    {
        EachCueAlone(Cues(forms), families, forms, share, [&](const TCue& cue, const TStatementForm& form) { Run(CaseOf(form, cue)); });
    }

private:
    TThroughFile m_throughFile;
};

}  // namespace

// The line column headed otherwise, each caption in the words exports use, captions over several
// columns: taken by caption wherever a header names the amounts; refused where a caption names two
// columns or none.
TEST_F(TExportsTable, HeadingsAndCaptionsOfEveryStatement)
{
    Singles({QStringLiteral("line heading")}, 3);
    Singles({QStringLiteral("caption words"), QStringLiteral("merged caption")});
    tally.Report("Headings and captions:");
}

// Rows blank, doubled or numbered across, a unit stated, numbers written as texts, a sheet named
// otherwise offered by 否.
TEST_F(TExportsTable, RowsUnitsAndTextsOfEveryStatement)
{
    Singles({QStringLiteral("rows"), QStringLiteral("unit"), QStringLiteral("line texts"), QStringLiteral("amount texts"),
             QStringLiteral("sheet named otherwise")});
    tally.Report("Rows, units and texts:");
}

// Sheets without a header (notes, counts and remarks beside the lines) and blocks side by side.
TEST_F(TExportsTable, SheetsWithoutAHeaderAndBlocksSideBySide)
{
    Singles({QStringLiteral("without a header"), QStringLiteral("blocks")});
    tally.Report("Without a header, blocks:");
}

// Two statements of one edition that share their captions' meanings on one sheet, for every pair:
// both complete, each taken exactly wherever the other stands; this one's lines broken (offered
// alone), refused and never the other's figures taken; the other's lines ending exactly where this
// one's 行次 breaks; another table of this statement's own lines one short.
TEST_F(TExportsTable, TwoStatementsOnOneSheet)
{
    struct TBroken {
        const char* Family;
        TOutcome Expect;
        std::function<void(TLayout&, const TStatementForm&)> Apply;
    };
    const TBroken broken[] = {
        {"another statement, this one's 行次 cell blank", TOutcome::Refused,
         [](TLayout& l, const TStatementForm& f) { l.BlankLineCell = (f.Numbered() + 1) / 2; }},
        {"another statement, a row of this one deleted", TOutcome::Refused,
         [](TLayout& l, const TStatementForm& f) { l.DeletedLine = (f.Numbered() + 1) / 2; }},
        // One line short beside the other's whole table: taken where the names beside the lines set
        // the other's table aside, else refused.
        {"another statement, this one's last line left out", TOutcome::Either, [](TLayout& l, const TStatementForm&) { l.Dropped = 1; }},
        {"another statement, this one's last two lines left out", TOutcome::Refused, [](TLayout& l, const TStatementForm&) { l.Dropped = 2; }},
        {"another statement, this one's line column headed 行号", TOutcome::Either,
         [](TLayout& l, const TStatementForm&) { l.LineHeading = QStringLiteral("行号"); }},
        {"another statement, this one's captions unknown", TOutcome::Refused, [](TLayout& l, const TStatementForm&) { l.UnknownCaptions = true; }},
    };
    int pair = 0;
    for (const TStatementForm& form : forms) {
        for (const TStatementForm& other : forms) {
            if (!SharesCaptions(other, form))
                continue;
            TCase c;
            c.Form = &form;
            c.Other = &other;
            // Both complete, both judged: a pair that shares its captions both ways is drawn once,
            // the other above and right of this one, or below and left, in turn (each statement so
            // stands above, below, left and right of others).
            if (!SharesCaptions(form, other) || form.Code < other.Code)
                for (int where = pair % 2; where < 4; where += 2) {
                    TCase b = c;
                    b.Family = QStringLiteral("another statement, both complete");
                    b.Where = TCase::TWhere(where);
                    b.What = QStringLiteral("%1 %2").arg(other.Number, QString::fromUtf8(WhereText[where]));
                    TellTablesApartByNames(b);
                    Run(b);
                }
            // This one broken, offered alone: the other's table is no stand-in for it.
            c.OtherOffered = false;
            for (std::size_t i = 0; i < std::size(broken); ++i) {
                TCase b = c;
                b.Family = QString::fromUtf8(broken[i].Family);
                b.Expect = broken[i].Expect;
                broken[i].Apply(b.Layout, form);
                b.Where = TCase::TWhere((int(i) + pair) % 4);
                b.What = QStringLiteral("%1 %2").arg(other.Number, QString::fromUtf8(WhereText[int(b.Where)]));
                Run(b);
            }
            // The other's lines go on where this one's break: a chain of lines across two tables.
            if (other.Numbered() < form.Numbered())
                for (const TCase::TWhere where : {TCase::TWhere::Above, TCase::TWhere::Left}) {
                    TCase b = c;
                    b.Family = QStringLiteral("another statement ending where this one's 行次 breaks");
                    b.Expect = TOutcome::Refused;
                    b.Layout.BlankLineCell = other.Numbered();
                    b.Where = where;
                    b.What = QStringLiteral("%1 %2, line %3 blank").arg(other.Number, QString::fromUtf8(WhereText[int(where)])).arg(other.Numbered());
                    Run(b);
                }
            ++pair;
        }
        // Another year's table of the statement's own lines, one short: a near match that never
        // stands in for the statement's own broken lines.
        for (const TCase::TWhere where : {TCase::TWhere::Above, TCase::TWhere::Left}) {
            TCase c;
            c.Form = &form;
            c.Other = &form;
            c.OtherIsCopy = true;
            c.Where = where;
            c.Family = QStringLiteral("a table of its lines one short, its own 行次 cell blank");
            c.Expect = TOutcome::Refused;
            c.Layout.BlankLineCell = (form.Numbered() + 1) / 2;
            c.What = QString::fromUtf8(WhereText[int(where)]);
            Run(c);
            // Its own lines whole beside it: taken from them or refused, never the copy's figures;
            // drawn once a statement, above and left in turn.
            if ((where == TCase::TWhere::Above) == (pair % 2 == 0)) {
                c.Family = QStringLiteral("a table of its lines one short, its own complete");
                c.Expect = TOutcome::Either;
                c.Layout.BlankLineCell = 0;
                Run(c);
            }
        }
    }
    tally.Report("Two statements on one sheet:");
}

// Every two cues of different families that can stand together, each pair on one statement drawn
// among those both fit: the stricter expectation of the two.
TEST_F(TExportsTable, EveryTwoCuesTogether)
{
    EveryTwoCues(Cues(forms), forms, 20260311, [&](const TCue& a, const TCue& b, const TStatementForm& form) {
        TCase c = CaseOf(form, a);
        c.Family = QStringLiteral("%1 × %2").arg(a.Family, b.Family);
        c.What += QStringLiteral(" + ") + b.What;
        c.Expect = Stricter(a.Expect, b.Expect);
        b.Apply(c);
        // What fails first is the pair's, not either cue's.
        c.Names = TCase::TNames::Nothing;
        c.ReasonHolds.clear();
        // This one's table broken or its header not read may be the other's own: the other may
        // be refused for it too.
        if (c.Other && c.Expect != TOutcome::Exact)
            c.OtherExpect = Stricter(c.OtherExpect, TOutcome::Either);
        // Rows or columns the sheet hides are hidden across it: in another statement's table too,
        // whose lines or amounts they may take from the user's sight, and so from either's.
        const bool hides = c.Layout.DoubledHidden || c.Layout.HiddenColumn || c.Layout.TwinColumn;
        if (hides && c.Other) {
            c.Expect = Stricter(c.Expect, TOutcome::Either);
            c.OtherExpect = Stricter(c.OtherExpect, TOutcome::Either);
        }
        // A 序号 numbering every row, the hidden ones too, numbers the rows shown apart.
        if (c.Layout.DoubledHidden && c.Layout.Serial)
            c.Expect = Stricter(c.Expect, TOutcome::Either);
        Run(c);
    });
    tally.Report("Every two cues together:");
}
