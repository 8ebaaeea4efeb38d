// Every numbered statement laid out as the exports of foreign-invested enterprises lay it out: the
// bilingual statements their accounting software and auditors write, generated from what such a
// sheet shows rather than from how the import reads it. Headers in Chinese and English (in one cell,
// on two rows, in English only, the captions swapped), the line and item columns headed in either
// language or at the far right, captions accountants write and captions nobody can read; a unit
// stated in every place and spelling a sheet states one, in either language, and units that cannot
// be converted; hidden columns, rows and draft sheets; rows around the lines (headings, subtotals,
// a ledger below, a lone note, amounts with a trailing minus); several statements on one sheet.
// Each cue varied alone and in pairs, and each says what a careful accountant reading the sheet
// would say it gives: taken exactly (every line as the sheet shows it, in yuan), refused (nothing
// changed, a reason given), or either where the sheet leaves it open; never a figure on a line that
// does not hold it. Most sheets are handed to the import as the workbook reader gives them; the
// first case of each cue and a share of the rest are written with libxlsxwriter and read back.
#include "StatementTables.h"

using namespace StatementTables;

namespace {

// The words English exports head a column of each meaning with, in the same order for each meaning,
// so that the n-th words of two columns go together.
const std::map<TMeaning, QStringList> EnglishWords = {
    {TMeaning::Opening,
     {"Beginning balance", "Opening balance", "Balance at beginning of year", "Beginning of year", "Balance at beginning of period",
      "Opening Balance"}},
    {TMeaning::Closing,
     {"Ending balance", "Closing balance", "Balance at end of year", "End of year", "Balance at end of period", "Closing Balance"}},
    {TMeaning::LastYear, {"Prior year", "Last year", "Same period last year", "Previous year", "Prior period", "Previous period"}},
    {TMeaning::ThisYear,
     {"Current year", "This year", "Amount for the current year", "Current year", "Current period", "Current period"}},
    {TMeaning::Amount, {"Amount", "Amount", "Amount", "Amount", "Amount", "Amount"}},
};
constexpr int EnglishVariants = 6;

// The English of the captions a statement has of its own, as auditors translate them: words no
// list of the import's holds, which an accountant reads without doubt.
const std::map<QString, QString> OwnEnglish = {
    {"本年增加数", "Increase for the year"},
    {"本年转回数", "Reversal for the year"},
    {"本年计提数", "Provision for the year"},
    {"本年转入数", "Transferred in"},
    {"本年核销数", "Written off for the year"},
    {"本年收回已核销数", "Recovery of amounts written off"},
    {"本年转回及其他减少数", "Reversal and other decrease"},
    {"本年增加额", "Increase for the year"},
    {"本年转回额", "Reversal for the year"},
    {"本年转销额", "Written off for the year"},
    {"其他减少额", "Other decrease"},
    {"实收资本（或股本）", "Paid-in capital (or share capital)"},
    {"资本公积", "Capital reserve"},
    {"减：库存股", "Less: treasury shares"},
    {"盈余公积", "Surplus reserve"},
    {"其中：法定公积金", "Including: statutory surplus reserve"},
    {"一般风险准备", "General risk reserve"},
    {"未分配利润", "Undistributed profits"},
    {"外币报表折算差额", "Translation differences"},
    {"所有者权益合计", "Total owners' equity"},
    {"机构数（个）", "Number of units"},
    {"在职职工（人）", "Employees"},
    {"离退休人员（人）", "Retirees"},
    {"年末资产总额", "Total assets at end of year"},
    {"本年收入合计", "Total income for the year"},
    {"其中：财政补助收入", "Including: government grants"},
    {"本年支出合计", "Total expenditure for the year"},
    {"其中：企业补贴支出", "Including: subsidies paid by the enterprise"},
    {"离退休人员费用", "Retiree costs"},
    {"本年移交机构数（个）", "Units transferred this year"},
    {"本年移交资产", "Assets transferred this year"},
};

// The meaning a column's English words are drawn from: a statement of one amount headed 本年数 is
// this year's.
TMeaning EnglishMeaning(const TStatementForm& form, int k)
{
    const TMeaning meaning = MeaningOf(form, k);
    return meaning == TMeaning::Amount && Plain(form.Shape.Captions.value(k)).startsWith(QStringLiteral("本年")) ? TMeaning::ThisYear
                                                                                                                : meaning;
}

bool HasOwnCaptions(const TStatementForm& form)
{
    for (int k = 0; k < form.Shape.Cols; ++k)
        if (MeaningOf(form, k) == TMeaning::Own)
            return true;
    return false;
}

// Whether amount k of every line is a total the statement computes: a column the import never needs
// to read.
bool TotalsOnly(const TStatementForm& form, int k)
{
    for (int line = 1; line <= form.Numbered(); ++line)
        if (!form.Totals.contains({line, k}))
            return false;
    return true;
}

// How a header writes its Chinese and English words.
enum class THeader : std::uint8_t {
    OneCell,  // "年末数\nEnding balance"
    Spaced,  // "年末数 Ending balance"
    EnglishFirst,  // "Ending balance 年末数"
    Bracketed,  // "年末数(Ending balance)"
    FullBrackets,  // "年末数（Ending balance）"
    TwoRows,  // 年末数 over Ending balance on the row under it
    English,  // Ending balance
    None,  // no header
};

// Where a sheet states a unit, and what it says there.
struct TUnitText {
    enum class TWhere : std::uint8_t {
        Title,  // the title row, over the last column
        TitleSplit,  // "单位：" and the unit in two cells side by side in the title row
        Over,  // merged over the amounts' captions on a row above them
        Sub,  // under every caption, on a row of its own
        Captions,  // after every caption
        OneCaption,  // after the first amount column's caption only
        HeaderRight,  // on the captions' row right of the table
        Under,  // a note under the table
    } Where = TWhere::Title;
    QString Text;
    QString Second;  // TitleSplit's second cell
};

struct TSheetLayout {
    int Base = 0;  // of the amounts: Amount(Base, line, k)
    THeader Header = THeader::OneCell;
    int English = 0;  // which of the English words
    bool TranslateOwn = false;  // the statement's own captions in English too (an English header always)
    std::optional<QString> ItemHeading;  // the item column's heading cell, in place of 项目 with its English
    std::optional<QString> LineHeading;  // the line column's
    bool LineRight = false;  // 项目 | amounts | 行次
    bool Swapped = false;  // the amounts in the other order
    std::map<int, QString> Chinese;  // amount k's Chinese words in place of the form's
    int UnreadK = -1;  // amount k headed `Unread` alone
    QString Unread;
    int TwinK = -1;  // a second column of amount k's meaning beside it, of other figures
    // A hidden column of other figures between the line numbers and the amounts: without a caption,
    // captioned 调整数, captioned as the first amount.
    enum class THidden : std::uint8_t { None, Bare, Captioned, SameMeaning } HiddenColumn = THidden::None;
    int HiddenRowLine = 0;  // a hidden row of other figures numbered as this line, above it
    std::vector<TUnitText> Units;
    double Scale = 1;  // the unit the amounts are written in, in yuan
    QString UnitWord;  // as the closing message names it ("千元|RMB'000": either)
    bool Sections = false;  // bilingual section headings without numbers
    bool Subtotals = false;  // 小计 Subtotal rows of other figures without numbers
    bool BareWords = false;  // a bare 其中： / 减： / 加： row now and then
    bool Ledger = false;  // a ledger below, its voucher numbers 1 … 120 down the line column
    enum class TLone : std::uint8_t { None, Beside, Under } Lone = TLone::None;  // a note 104 | 12,345.67 | 7,654.32
    bool Notes122 = false;  // notes numbered 1, 2, 2 under the table in the line column
    QString Footer;  // a text under the table
    bool TrailingMinus = false;  // every third line's amounts negative, written 1,234.56-
    bool SmallFirstLine = false;  // line 1's amounts 2.00, 3.00 …
};

// The columns of a table, left to right.
enum class TRole : std::uint8_t { Item, Line, Hidden, Amount, Twin };
struct TColumn {
    TRole Role;
    int K = -1;
};

std::vector<TColumn> ColumnsOf(const TStatementForm& form, const TSheetLayout& l)
{
    std::vector<TColumn> columns{{TRole::Item}};
    if (!l.LineRight)
        columns.push_back({TRole::Line});
    if (l.HiddenColumn != TSheetLayout::THidden::None)
        columns.push_back({TRole::Hidden});
    for (int i = 0; i < form.Shape.Cols; ++i) {
        const int k = l.Swapped ? form.Shape.Cols - 1 - i : i;
        columns.push_back({TRole::Amount, k});
        if (k == l.TwinK)
            columns.push_back({TRole::Twin, k});
    }
    if (l.LineRight)
        columns.push_back({TRole::Line});
    return columns;
}

// A heading in the header's languages: its text on each header row of captions (the upper, and the
// lower of two rows).
std::pair<QString, QString> Bilingual(THeader header, const QString& chinese, const QString& english)
{
    if (english.isEmpty())
        return {chinese, {}};
    switch (header) {
    case THeader::OneCell: return {chinese + u'\n' + english, {}};
    case THeader::Spaced: return {chinese + u' ' + english, {}};
    case THeader::EnglishFirst: return {english + u' ' + chinese, {}};
    case THeader::Bracketed: return {chinese + u'(' + english + u')', {}};
    case THeader::FullBrackets: return {chinese + u'（' + english + u'）', {}};
    case THeader::TwoRows: return {chinese, english};
    case THeader::English: return {english, {}};
    case THeader::None: break;
    }
    return {};
}

// The Chinese and English words of amount k's caption; `twin`: a second column's of the same
// meaning, in other words.
std::pair<QString, QString> CaptionWords(const TStatementForm& form, const TSheetLayout& l, int k, bool twin)
{
    const QString own = Plain(form.Shape.Captions.value(k));
    const TMeaning meaning = MeaningOf(form, k);
    QString chinese = l.Chinese.contains(k) ? l.Chinese.at(k) : own;
    if (meaning == TMeaning::Own) {
        const bool english = l.TranslateOwn || l.Header == THeader::English;
        const auto words = OwnEnglish.find(own);
        if (words == OwnEnglish.cend())
            ADD_FAILURE() << "no English for " << own.toStdString();
        return {chinese, english && words != OwnEnglish.cend() ? words->second : QString()};
    }
    const QStringList& english = EnglishWords.at(EnglishMeaning(form, k));
    if (!twin)
        return {chinese, english[l.English % EnglishVariants]};
    static const std::map<TMeaning, QString> other = {{TMeaning::Opening, QStringLiteral("期初余额")},
                                                      {TMeaning::Closing, QStringLiteral("期末余额")},
                                                      {TMeaning::LastYear, QStringLiteral("上期金额")},
                                                      {TMeaning::ThisYear, QStringLiteral("本期金额")},
                                                      {TMeaning::Amount, QStringLiteral("金额")}};
    return {other.at(meaning), english[(l.English + 1) % EnglishVariants]};
}

// A figure as the table writes it in its unit: an amount unique to the line and column, never a
// whole number; in millions and hundreds of millions a smaller one, that its yuan stay within what
// a cell takes.
double Written(const TSheetLayout& l, int base, int line, int k)
{
    if (l.Scale < 1e6)
        return Amount(base, line, k);
    return QString::number(base / 100 + line + 0.37 + k * 0.01, 'f', 2).toDouble();
}

const QStringList SectionHeadings = {QStringLiteral("流动资产：Current assets:"), QStringLiteral("非流动资产：Non-current assets:"),
                                     QStringLiteral("流动负债：Current liabilities:"), QStringLiteral("所有者权益：Owners' equity:")};
const QStringList BareWords = {QStringLiteral("其中："), QStringLiteral("减："), QStringLiteral("加：")};

// Where a table was drawn, and the cells a refusal may name.
struct TDrawn {
    int Bottom = 0;  // the row under it
    int Right = 0;  // its last column, the notes beside it included
    QStringList HeaderCells;
    QStringList UnitCells;  // where it states a unit
};

bool HasUnit(const TSheetLayout& l, TUnitText::TWhere where)
{
    return std::any_of(l.Units.cbegin(), l.Units.cend(), [&](const TUnitText& u) { return u.Where == where; });
}

// Draws a statement's table from row `top`, column `left`: its title and the company's name, its
// header, its lines and what stands around them; puts the figures it shows, in yuan, into *e.
TDrawn Render(const TStatementForm& form, const TSheetLayout& l, TDrawnSheet& sheet, int top, int left, TExpected* e)
{
    using TWhere = TUnitText::TWhere;
    const std::vector<TColumn> columns = ColumnsOf(form, l);
    const int right = left + int(columns.size()) - 1;
    const auto colOf = [&](TRole role, int k = -1) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].Role == role && (k < 0 || columns[i].K == k))
                return left + int(i);
        return -1;
    };
    int firstAmount = right, lastAmount = left;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].Role == TRole::Amount || columns[i].Role == TRole::Twin) {
            firstAmount = std::min(firstAmount, left + int(i));
            lastAmount = std::max(lastAmount, left + int(i));
        }
    TDrawn drawn;
    drawn.Right = right;
    sheet.Put(top, left, TitleOf(form));
    sheet.Put(top + 1, left, QStringLiteral("编制单位：上海浦江精密机械有限公司"));
    const auto unit = [&](int r, int c, const QString& text) {
        sheet.Put(r, c, text);
        drawn.UnitCells << TWorkbookSheet::CellName(c, r);
    };
    for (const TUnitText& u : l.Units) {
        if (u.Where == TWhere::Title)
            unit(top + 1, right, u.Text);
        if (u.Where == TWhere::TitleSplit) {
            unit(top + 1, right - 1, u.Text);
            unit(top + 1, right, u.Second);
        }
    }
    int row = top + 2;
    if (l.Header != THeader::None) {
        const bool over = HasUnit(l, TWhere::Over);
        const int upper = row + (over ? 1 : 0);
        const int lower = l.Header == THeader::TwoRows ? upper + 1 : upper;
        const int last = lower + (HasUnit(l, TWhere::Sub) ? 1 : 0);
        const auto put = [&](int r, int c, const QString& text, int bottom = -1) {
            if (text.isEmpty())
                return;
            sheet.Merge(r, c, std::max(r, bottom), c, text);
            drawn.HeaderCells << TWorkbookSheet::CellName(c, r);
        };
        // A heading: merged down from the header's top row to the upper row of captions.
        const auto heading = [&](int col, const std::optional<QString>& text, const QString& chinese, const QString& english) {
            if (text) {
                put(row, col, *text, upper);
                return;
            }
            const auto [up, down] = Bilingual(l.Header, chinese, english);
            put(row, col, up, upper);
            put(lower, col, down);
        };
        const auto suffix = [&](bool first) {
            QString text;
            for (const TUnitText& u : l.Units)
                if (u.Where == TWhere::Captions || (first && u.Where == TWhere::OneCaption))
                    text += u.Text;
            return text;
        };
        const auto caption = [&](int col, std::pair<QString, QString> words, bool first) {
            auto [up, down] = Bilingual(l.Header, words.first, words.second);
            (down.isEmpty() ? up : down) += suffix(first);
            put(upper, col, up);
            put(lower, col, down);
        };
        bool first = true;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const TColumn& c = columns[i];
            const int col = left + int(i);
            switch (c.Role) {
            case TRole::Item: heading(col, l.ItemHeading, QStringLiteral("项目"), QStringLiteral("Items")); break;
            case TRole::Line: heading(col, l.LineHeading, QStringLiteral("行次"), QStringLiteral("Line No.")); break;
            case TRole::Hidden:
                if (l.HiddenColumn == TSheetLayout::THidden::Captioned)
                    caption(col, {QStringLiteral("调整数"), QStringLiteral("Adjustment")}, false);
                else if (l.HiddenColumn == TSheetLayout::THidden::SameMeaning)
                    caption(col, CaptionWords(form, l, 0, false), false);
                break;
            case TRole::Amount:
                if (c.K == l.UnreadK)
                    put(upper, col, l.Unread);
                else
                    caption(col, CaptionWords(form, l, c.K, false), first);
                first = false;
                break;
            case TRole::Twin: caption(col, CaptionWords(form, l, c.K, true), false); break;
            }
        }
        for (const TUnitText& u : l.Units) {
            if (u.Where == TWhere::Over) {
                sheet.Merge(row, firstAmount, row, lastAmount, u.Text);
                drawn.UnitCells << TWorkbookSheet::CellName(firstAmount, row);
            }
            if (u.Where == TWhere::Sub)
                for (std::size_t i = 0; i < columns.size(); ++i)
                    if (columns[i].Role == TRole::Amount || columns[i].Role == TRole::Twin)
                        sheet.Put(last, left + int(i), u.Text);
            if (u.Where == TWhere::HeaderRight) {
                unit(upper, right + 1, u.Text);
                drawn.Right = std::max(drawn.Right, right + 1);
            }
        }
        row = last + 1;
    }
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].Role == TRole::Hidden)
            sheet.HiddenCols.insert(left + int(i));
    const int firstLineRow = row;
    // One row of line `line`: its figures from `base`, those the statement takes where `taken`.
    const auto lineRow = [&](int line, int base, bool taken) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const TColumn& c = columns[i];
            const int col = left + int(i);
            switch (c.Role) {
            case TRole::Item: {
                const QString name = form.LineNames.value(line - 1);
                sheet.Put(row, col, name.isEmpty() ? QStringLiteral("项目%1").arg(line) : name);
                break;
            }
            case TRole::Line: sheet.Put(row, col, double(line)); break;
            case TRole::Hidden: sheet.Put(row, col, Written(l, base + 600000, line, 0)); break;
            case TRole::Twin: sheet.Put(row, col, Written(l, base + 800000, line, c.K)); break;
            case TRole::Amount: {
                double shown = l.SmallFirstLine && line == 1 ? c.K + 2.0 : Written(l, base, line, c.K);
                if (l.TrailingMinus && line % 3 == 0) {
                    sheet.Put(row, col, Grouped(shown) + u'-');
                    shown = -QString::number(shown, 'f', 2).toDouble();
                } else {
                    sheet.Put(row, col, shown);
                }
                if (taken) {
                    std::vector<double>& figures = e->Figures[line];
                    figures.resize(std::size_t(form.Shape.Cols));
                    figures[std::size_t(c.K)] = InYuan(form, line, c.K, shown, l.Scale);
                }
                break;
            }
            }
        }
        ++row;
    };
    const int itemCol = colOf(TRole::Item), lineCol = colOf(TRole::Line);
    for (int line = 1; line <= form.Numbered(); ++line) {
        if (l.Sections && line % 10 == 1)
            sheet.Put(row++, itemCol, SectionHeadings[(line / 10) % SectionHeadings.size()]);
        if (l.BareWords && line % 5 == 0)
            sheet.Put(row++, itemCol, BareWords[(line / 5) % BareWords.size()]);
        if (line == l.HiddenRowLine) {
            sheet.HiddenRows.insert(row);
            lineRow(line, l.Base + 500000, false);
        }
        lineRow(line, l.Base, true);
        // AFB12's line 60, without a number of its own, in the row under its line 13.
        if (form.Shape.Extra && line == form.Shape.Extra->second) {
            const int extra = form.Shape.Extra->first;
            const QString name = form.LineNames.value(extra - 1);
            sheet.Put(row, itemCol, name.isEmpty() ? QStringLiteral("其中：项目%1").arg(extra) : name);
            const double shown = Written(l, l.Base, extra, 0);
            sheet.Put(row, colOf(TRole::Amount, 0), shown);
            e->Figures[extra] = std::vector<double>(std::size_t(form.Shape.Cols), 0.0);
            e->Figures[extra][0] = InYuan(form, extra, 0, shown, l.Scale);
            ++row;
        }
        if (l.Subtotals && line % 7 == 0) {
            sheet.Put(row, itemCol, QStringLiteral("小计 Subtotal"));
            for (int k = 0; k < form.Shape.Cols; ++k)
                sheet.Put(row, colOf(TRole::Amount, k), Written(l, l.Base + 400000, line, k));
            ++row;
        }
    }
    // The note's figures in the first two amount columns.
    const auto lone = [&](int r, int numberCol, int firstCol, int secondCol) {
        sheet.Put(r, numberCol, 104.0);
        sheet.Put(r, firstCol, 12345.67);
        if (secondCol >= 0)
            sheet.Put(r, secondCol, 7654.32);
    };
    const int secondAmount = form.Shape.Cols > 1 ? firstAmount + 1 : -1;
    if (l.Lone == TSheetLayout::TLone::Beside) {
        lone(firstLineRow + 1, drawn.Right + 2, drawn.Right + 3, drawn.Right + 4);
        drawn.Right += 4;
    }
    if (l.Notes122) {
        int n = 0;
        for (const int note : {1, 2, 2}) {
            sheet.Put(row + 1 + n, lineCol, double(note));
            sheet.Put(row + 1 + n++, itemCol, QStringLiteral("注%1：本表按外商投资企业会计制度编制").arg(note));
        }
        row += 4;
    }
    if (l.Lone == TSheetLayout::TLone::Under) {
        lone(row + 1, lineCol, firstAmount, secondAmount);
        row += 2;
    }
    for (const TUnitText& u : l.Units)
        if (u.Where == TWhere::Under) {
            unit(row + 1, itemCol, u.Text);
            row += 2;
        }
    if (!l.Footer.isEmpty()) {
        sheet.Put(row + 1, itemCol, l.Footer);
        row += 2;
    }
    if (l.Ledger) {
        sheet.Put(row + 1, itemCol, QStringLiteral("明细账 General ledger"));
        sheet.Put(row + 2, itemCol, QStringLiteral("摘要 Description"));
        sheet.Put(row + 2, lineCol, QStringLiteral("凭证号 Voucher No."));
        for (int k = 0; k < form.Shape.Cols; ++k)
            sheet.Put(row + 2, colOf(TRole::Amount, k), k % 2 == 0 ? QStringLiteral("借方 Debit") : QStringLiteral("贷方 Credit"));
        for (int voucher = 1; voucher <= 120; ++voucher) {
            const int r = row + 2 + voucher;
            sheet.Put(r, itemCol, QStringLiteral("支付货款 %1").arg(voucher));
            sheet.Put(r, lineCol, double(voucher));
            for (int k = 0; k < form.Shape.Cols; ++k)
                sheet.Put(r, colOf(TRole::Amount, k), Written(l, l.Base + 300000, voucher, k));
        }
        row += 123;
    }
    drawn.Bottom = row;
    return drawn;
}

// One workbook offered to a statement (and to another on its sheet), what it must give, and why.
struct TCase {
    QString Family;
    QString What;
    const TStatementForm* Form = nullptr;
    TOutcome Expect = TOutcome::Exact;
    TSheetLayout Layout;
    QStringList ReasonHolds;
    bool NamesHeader = false;  // where refused, the reason names a cell of the header or what it says
    bool NamesUnit = false;  // where refused, each of ReasonHolds may be named by a cell stating a unit
    // Another statement's table on the sheet, with its own title and header, below or right of this
    // one; offered the sheet too.
    const TStatementForm* Other = nullptr;
    bool OtherRight = false;
    TSheetLayout OtherLayout;
    TOutcome OtherExpect = TOutcome::Exact;
    // The workbook: the sheet alone; a hidden draft of it before it; the sheet hidden beside a sheet
    // of notes; nothing but the line numbers on the sheet.
    enum class TBook : std::uint8_t { Sheet, DraftFirst, OnlyHidden, NumbersOnly } Book = TBook::Sheet;
};

// The sheets of a case, and what each statement they are offered to must give (the case's first).
std::vector<TDrawnSheet> Draw(const TCase& c, std::vector<TExpected>* offered)
{
    TExpected mine;
    mine.Form = c.Form;
    mine.Outcome = c.Expect;
    mine.Unit = c.Layout.UnitWord;
    mine.ReasonHolds = c.ReasonHolds;
    TExpected theirs;
    theirs.Form = c.Other;
    theirs.Outcome = c.OtherExpect;
    theirs.Unit = c.OtherLayout.UnitWord;
    const QString numbers = c.Other ? c.Form->Number + u' ' + c.Other->Number : c.Form->Number;
    const QString title = c.Other ? QStringLiteral("报表") : TitleOf(*c.Form);
    const auto draw = [&](const TSheetLayout& layout, TExpected* e, TExpected* other) {
        TDrawnSheet sheet;
        const TDrawn drawn = Render(*c.Form, layout, sheet, 0, 0, e);
        if (c.Other) {
            TSheetLayout o = c.OtherLayout;
            o.Base += layout.Base;
            Render(*c.Other, o, sheet, c.OtherRight ? 0 : drawn.Bottom + 2, c.OtherRight ? drawn.Right + 2 : 0, other);
        }
        if (c.NamesHeader && e == &mine)
            mine.ReasonHolds << (drawn.HeaderCells + QStringList(layout.Unread)).join(u'|');
        if (c.NamesUnit && e == &mine)
            for (QString& holds : mine.ReasonHolds)
                holds += u'|' + drawn.UnitCells.join(u'|');
        return sheet;
    };
    std::vector<TDrawnSheet> book;
    switch (c.Book) {
    case TCase::TBook::Sheet: book.push_back(draw(c.Layout, &mine, &theirs)); break;
    case TCase::TBook::DraftFirst: {
        TSheetLayout draft = c.Layout;
        draft.Base += 200000;
        TExpected none;
        book.push_back(draw(draft, &none, &none));
        book.back().Name = SheetNameOf(numbers, title, QStringLiteral("（草稿）"));
        book.back().Hidden = true;
        book.push_back(draw(c.Layout, &mine, &theirs));
        break;
    }
    case TCase::TBook::OnlyHidden: {
        TExpected none;
        book.push_back(draw(c.Layout, &none, &none));
        book.back().Hidden = true;
        TDrawnSheet notes;
        notes.Name = QStringLiteral("说明 Notes");
        notes.Put(0, 0, QStringLiteral("报表说明：本工作簿的报表按外商投资企业会计制度编制。"));
        book.push_back(notes);
        break;
    }
    case TCase::TBook::NumbersOnly: {
        TDrawnSheet sheet;
        for (int line = 1; line <= c.Form->Numbered(); ++line)
            sheet.Put(2 + line, 1, double(line));
        book.push_back(sheet);
        break;
    }
    }
    for (TDrawnSheet& sheet : book)
        if (sheet.Name.isEmpty())
            sheet.Name = SheetNameOf(numbers, title);
    mine.Sheet = book.front().Hidden ? book[1].Name : book.front().Name;
    theirs.Sheet = mine.Sheet;
    offered->push_back(mine);
    if (c.Other)
        offered->push_back(theirs);
    return book;
}

using TCue = TCueOf<TCase>;

// Headings of the line column the vocabulary reads; under another (or none), a header whose
// captions are not read may be taken for no header at all over a sheet placed by its numbers.
bool LineHeadingRead(const TSheetLayout& l)
{
    static const QStringList read = {QStringLiteral("行次"), QStringLiteral("Line"), QStringLiteral("Line No."), QStringLiteral("Line no."),
                                     QStringLiteral("No."), QStringLiteral("Line number"), QStringLiteral("行次\nLine No.")};
    return !l.LineHeading || read.contains(*l.LineHeading);
}

// What a case must give after all its cues are applied, where they meet.
void Settle(TCase& c)
{
    if ((c.Layout.UnreadK >= 0 || c.Layout.TwinK >= 0) && c.Expect == TOutcome::Refused && !LineHeadingRead(c.Layout))
        c.Expect = TOutcome::Either;
    // The line numbers at the far right with no caption over the amounts: the amounts stand left of
    // the numbers where no caption says which they are, which the import may read by their places
    // or not.
    if (c.Layout.LineRight && c.Layout.UnreadK >= 0 && c.Layout.Unread.isEmpty())
        c.Expect = Stricter(c.Expect, TOutcome::Either);
    // Two statements of as many lines under the same captions: the names beside their lines, or
    // the titles above them, tell their tables apart, which the import may read or not.
    if (c.Other && c.Other->Numbered() == c.Form->Numbered() && SharesCaptions(*c.Other, *c.Form) && SharesCaptions(*c.Form, *c.Other)) {
        c.Expect = Stricter(c.Expect, TOutcome::Either);
        c.OtherExpect = Stricter(c.OtherExpect, TOutcome::Either);
    }
    // This one's table refused may take the other's with it.
    if (c.Other && c.Expect != TOutcome::Exact)
        c.OtherExpect = Stricter(c.OtherExpect, TOutcome::Either);
    // Columns or rows the sheet hides are hidden across it, in the other statement's table too.
    if (c.Other && (c.Layout.HiddenColumn != TSheetLayout::THidden::None || c.Layout.HiddenRowLine > 0)) {
        c.Expect = Stricter(c.Expect, TOutcome::Either);
        c.OtherExpect = Stricter(c.OtherExpect, TOutcome::Either);
    }
}

TUnitText UnitAt(TUnitText::TWhere where, const char* text, const char* second = "")
{
    return {where, QString::fromUtf8(text), QString::fromUtf8(second)};
}

// Every cue, family by family, in the order they are applied when two go together (the header's
// languages before the words in it).
std::vector<TCue> Cues(const std::vector<TStatementForm>& forms)
{
    using enum TCue::THeader;
    using TWhere = TUnitText::TWhere;
    using TH = TSheetLayout::THidden;
    std::vector<TCue> cues;
    const auto add = [&](const char* family, const QString& what, TOutcome expect, TCue::THeader header,
                         std::function<bool(const TStatementForm&)> fits, std::function<void(TCase&)> apply, bool paired) {
        cues.push_back({QString::fromUtf8(family), what, expect, header, std::move(fits), std::move(apply), paired});
    };
    const auto every = std::function<bool(const TStatementForm&)>();
    const auto two = [](const TStatementForm& f) { return f.Shape.Cols > 1; };
    // English the vocabulary does not hold, on a statement's own captions: taken or refused.
    const auto ownEnglish = [](TCase& c) {
        if (HasOwnCaptions(*c.Form))
            c.Expect = Stricter(c.Expect, TOutcome::Either);
    };

    // The header's languages.
    const std::pair<THeader, const char*> styles[] = {
        {THeader::OneCell, "年末数\\nEnding balance in one cell"},     {THeader::Spaced, "年末数 Ending balance in one cell"},
        {THeader::EnglishFirst, "Ending balance 年末数 in one cell"},   {THeader::Bracketed, "年末数(Ending balance) in one cell"},
        {THeader::FullBrackets, "年末数（Ending balance） in one cell"}, {THeader::TwoRows, "English on the row under the Chinese"}};
    for (const auto& [style, what] : styles)
        add("header", QString::fromUtf8(what), TOutcome::Exact, Needed, every, [style](TCase& c) { c.Layout.Header = style; },
            style == THeader::Spaced || style == THeader::TwoRows || style == THeader::EnglishFirst);
    for (int n = 0; n < EnglishVariants; ++n)
        add("header", QStringLiteral("English only, words %1").arg(n), TOutcome::Exact, Needed, every,
            [n, ownEnglish](TCase& c) {
                c.Layout.Header = THeader::English;
                c.Layout.English = n;
                ownEnglish(c);
                c.What += u' ' + EnglishWords.at(TMeaning::Opening)[n] + u'|' + EnglishWords.at(TMeaning::ThisYear)[n];
            },
            n == 0 || n == 2);
    add("header", QStringLiteral("the statement's own captions in English too"), TOutcome::Either, Needed, HasOwnCaptions,
        [](TCase& c) { c.Layout.TranslateOwn = true; }, false);

    // The amounts in the other order: closing before opening, last year before this year.
    add("order", QStringLiteral("the amounts in the other order"), TOutcome::Exact, Needed, two, [](TCase& c) { c.Layout.Swapped = true; },
        true);
    add("order", QStringLiteral("English only, the amounts in the other order"), TOutcome::Exact, Needed, two, [ownEnglish](TCase& c) {
        c.Layout.Header = THeader::English;
        c.Layout.Swapped = true;
        ownEnglish(c);
    }, false);

    // The line column's heading, and where it stands.
    for (const char* heading : {"行次", "Line", "Line No.", "Line no.", "No.", "Line number", "Row", ""}) {
        const QString text = QString::fromUtf8(heading);
        add("line heading", text.isEmpty() ? QStringLiteral("headed nothing") : QStringLiteral("headed “%1”").arg(text), TOutcome::Exact,
            Needed, every, [text](TCase& c) { c.Layout.LineHeading = text; },
            text == QStringLiteral("Line") || text == QStringLiteral("No.") || text == QStringLiteral("Row") || text.isEmpty());
    }
    add("line heading", QStringLiteral("行次 at the far right: 项目 | amounts | 行次"), TOutcome::Exact, Needed, every,
        [](TCase& c) { c.Layout.LineRight = true; }, true);

    // The item column's heading.
    for (const char* heading : {"项目", "Items", "Item", "项目 Items"}) {
        const QString text = QString::fromUtf8(heading);
        add("item heading", QStringLiteral("headed “%1”").arg(text), TOutcome::Exact, Needed, every,
            [text](TCase& c) { c.Layout.ItemHeading = text; }, text == QStringLiteral("Item"));
    }

    // The words accountants write over the amounts, without doubt.
    const auto words = [&](const char* what, std::initializer_list<std::pair<TMeaning, const char*>> chinese, bool paired) {
        std::vector<TMeaning> meanings;
        for (const auto& [meaning, word] : chinese)
            meanings.push_back(meaning);
        const std::vector<std::pair<TMeaning, const char*>> list(chinese);
        add("caption words", QString::fromUtf8(what), TOutcome::Exact, Needed,
            [meanings](const TStatementForm& f) {
                return f.Shape.Cols > 1
                       && std::any_of(meanings.cbegin(), meanings.cend(), [&](TMeaning m) { return ColumnOf(f, m) >= 0; });
            },
            [list](TCase& c) {
                for (const auto& [meaning, word] : list)
                    if (const int k = ColumnOf(*c.Form, meaning); k >= 0)
                        c.Layout.Chinese[k] = QString::fromUtf8(word);
            },
            paired);
    };
    words("年初账面余额 | 年末账面余额", {{TMeaning::Opening, "年初账面余额"}, {TMeaning::Closing, "年末账面余额"}}, true);
    words("调整后年初数 beside 年末数", {{TMeaning::Opening, "调整后年初数"}, {TMeaning::Closing, "年末数"}}, false);
    words("本年发生额 | 上年发生额", {{TMeaning::ThisYear, "本年发生额"}, {TMeaning::LastYear, "上年发生额"}}, true);
    words("本期金额 | 上期金额", {{TMeaning::ThisYear, "本期金额"}, {TMeaning::LastYear, "上期金额"}}, false);
    words("本年累计数 | 上年同期数", {{TMeaning::ThisYear, "本年累计数"}, {TMeaning::LastYear, "上年同期数"}}, false);

    // Captions nobody reads with certainty: refused, never read by the columns' places.
    add("captions not read", QStringLiteral("a second column of the first amount's meaning beside it"), TOutcome::Refused, Needed, every,
        [](TCase& c) {
            c.Layout.TwinK = 0;
            c.NamesHeader = true;
        },
        true);
    for (const char* word : {"Note", "Ref.", "%", "Saldo final", "Betrag"}) {
        const QString text = QString::fromUtf8(word);
        add("captions not read", QStringLiteral("the last amount headed “%1”").arg(text), TOutcome::Refused, Needed, every,
            [text](TCase& c) {
                c.Layout.UnreadK = c.Form->Shape.Cols - 1;
                c.Layout.Unread = text;
                c.NamesHeader = true;
                // A column of totals the statement computes is never read: taken without it, or refused.
                if (TotalsOnly(*c.Form, c.Layout.UnreadK))
                    c.Expect = Stricter(c.Expect, TOutcome::Either);
            },
            text == QStringLiteral("Saldo final") || text == QStringLiteral("Note"));
    }
    // A blank caption over the one amount of a statement of one; over one of two, the column may be
    // the other's or none.
    add("captions not read", QStringLiteral("a blank caption over the only amount"), TOutcome::Exact, Needed,
        [](const TStatementForm& f) { return f.Shape.Cols == 1; },
        [](TCase& c) {
            c.Layout.UnreadK = 0;
            c.Layout.Unread.clear();
        },
        true);
    add("captions not read", QStringLiteral("a blank caption over the last of two amounts"), TOutcome::Either, Needed,
        [](const TStatementForm& f) { return f.Shape.Cols == 2; },
        [](TCase& c) {
            c.Layout.UnreadK = 1;
            c.Layout.Unread.clear();
        },
        false);

    // The unit the sheet states, on every statement (its counts and quantities as written); in or
    // under the captions where every caption is of money.
    struct TUnitCue {
        const char* What;
        TOutcome Expect;
        TCue::THeader Header;
        std::vector<TUnitText> Texts;
        double Scale;
        const char* Word;  // as the closing message names it; where refused, what the reason names
        bool Paired;
    };
    const TUnitCue units[] = {
        {"单位：万元　币种：人民币 in one cell", TOutcome::Exact, Any, {UnitAt(TWhere::Title, "单位：万元　币种：人民币")}, 1e4, "万元", true},
        {"单位：万元人民币", TOutcome::Exact, Any, {UnitAt(TWhere::Title, "单位：万元人民币")}, 1e4, "万元", false},
        {"单位（万元）", TOutcome::Exact, Any, {UnitAt(TWhere::Title, "单位（万元）")}, 1e4, "万元", false},
        {"本表金额单位为万元", TOutcome::Exact, Any, {UnitAt(TWhere::Title, "本表金额单位为万元")}, 1e4, "万元", false},
        {"单位： and 万元 in two cells", TOutcome::Exact, Any, {UnitAt(TWhere::TitleSplit, "单位：", "万元")}, 1e4, "万元", false},
        {"a bare （万元） in the title", TOutcome::Exact, Any, {UnitAt(TWhere::Title, "（万元）")}, 1e4, "万元", false},
        {"单位：百万元", TOutcome::Exact, Any, {UnitAt(TWhere::Title, "单位：百万元")}, 1e6, "百万元", false},
        {"单位：亿元", TOutcome::Exact, Any, {UnitAt(TWhere::Title, "单位：亿元")}, 1e8, "亿元", true},
        {"Unit: RMB'000", TOutcome::Exact, Any, {UnitAt(TWhere::Title, "Unit: RMB'000")}, 1e3, "千元|RMB'000", true},
        {"RMB'000", TOutcome::Exact, Any, {UnitAt(TWhere::Title, "RMB'000")}, 1e3, "千元|RMB'000", false},
        {"In thousands of RMB", TOutcome::Exact, Any, {UnitAt(TWhere::Title, "In thousands of RMB")}, 1e3, "千元|thousand", false},
        {"Unit: RMB thousand", TOutcome::Exact, Any, {UnitAt(TWhere::Title, "Unit: RMB thousand")}, 1e3, "千元|thousand", false},
        {"Expressed in RMB ten thousand", TOutcome::Exact, Any, {UnitAt(TWhere::Title, "Expressed in RMB ten thousand")}, 1e4,
         "万元|ten thousand", false},
        {"Unit: RMB'0000", TOutcome::Exact, Any, {UnitAt(TWhere::Title, "Unit: RMB'0000")}, 1e4, "万元|RMB'0000", false},
        {"Unit: RMB million", TOutcome::Exact, Any, {UnitAt(TWhere::Title, "Unit: RMB million")}, 1e6, "百万元|million", false},
        {"Unit: RMB hundred million", TOutcome::Exact, Any, {UnitAt(TWhere::Title, "Unit: RMB hundred million")}, 1e8,
         "亿元|hundred million", false},
        {"Unit: RMB Yuan", TOutcome::Exact, Any, {UnitAt(TWhere::Title, "Unit: RMB Yuan")}, 1, "", false},
        {"Unit: Yuan", TOutcome::Exact, Any, {UnitAt(TWhere::Title, "Unit: Yuan")}, 1, "", false},
        {"金额（万元） merged over the captions", TOutcome::Exact, Needed, {UnitAt(TWhere::Over, "金额（万元）")}, 1e4, "万元", true},
        {"（万元） under every caption", TOutcome::Exact, Needed, {UnitAt(TWhere::Sub, "（万元）")}, 1e4, "万元", false},
        {"（万元） after every caption", TOutcome::Exact, Needed, {UnitAt(TWhere::Captions, "（万元）")}, 1e4, "万元", false},
        {"(RMB'000) after every caption", TOutcome::Exact, Needed, {UnitAt(TWhere::Captions, " (RMB'000)")}, 1e3, "千元|RMB'000", false},
        // A unit no one writes for one column alone: the table's, taken or refused, never as yuan.
        {"（万元） after the first amount's caption only", TOutcome::Either, Needed, {UnitAt(TWhere::OneCaption, "（万元）")}, 1e4, "万元",
         false},
        {"单位：万元 on the captions' row right of the table", TOutcome::Exact, Needed, {UnitAt(TWhere::HeaderRight, "单位：万元")}, 1e4,
         "万元", false},
        {"注：本表金额单位为万元 under the table", TOutcome::Exact, Any, {UnitAt(TWhere::Under, "注：本表金额单位为万元")}, 1e4, "万元", true},
        {"单位：万元 in the title, 注：单位：千元 under the table", TOutcome::Refused, Any,
         {UnitAt(TWhere::Title, "单位：万元"), UnitAt(TWhere::Under, "注：单位：千元")}, 1e4, "万元,千元", true},
        {"Unit: RMB'000 in the title, 金额（万元） over the captions", TOutcome::Refused, Needed,
         {UnitAt(TWhere::Title, "Unit: RMB'000"), UnitAt(TWhere::Over, "金额（万元）")}, 1e3, "万元,RMB'000|千元", false},
        {"单位：美元", TOutcome::Refused, Any, {UnitAt(TWhere::Title, "单位：美元")}, 1, "美元", true},
        {"Unit: USD", TOutcome::Refused, Any, {UnitAt(TWhere::Title, "Unit: USD")}, 1, "USD", false},
        {"单位：万美元", TOutcome::Refused, Any, {UnitAt(TWhere::Title, "单位：万美元")}, 1, "万美元", false},
        {"Unit: HK$'000", TOutcome::Refused, Any, {UnitAt(TWhere::Title, "Unit: HK$'000")}, 1, "HK$", false},
        {"单位：万/千元", TOutcome::Refused, Any, {UnitAt(TWhere::Title, "单位：万/千元")}, 1, "万/千元", false},
        {"Unit: RMB'00", TOutcome::Refused, Any, {UnitAt(TWhere::Title, "Unit: RMB'00")}, 1, "RMB'00", false},
    };
    for (const TUnitCue& u : units) {
        const TUnitCue unit = u;
        const bool captions = std::any_of(u.Texts.cbegin(), u.Texts.cend(), [](const TUnitText& t) {
            return t.Where == TWhere::Over || t.Where == TWhere::Sub || t.Where == TWhere::Captions || t.Where == TWhere::OneCaption;
        });
        const auto fits = captions ? std::function<bool(const TStatementForm&)>(CaptionsOfMoney) : every;
        add("unit", QString::fromUtf8(u.What), u.Expect, u.Header, fits, [unit](TCase& c) {
            c.Layout.Units = unit.Texts;
            if (unit.Expect == TOutcome::Refused) {
                c.ReasonHolds = QString::fromUtf8(unit.Word).split(u',');
                c.NamesUnit = true;
                return;
            }
            c.Layout.Scale = unit.Scale;
            c.Layout.UnitWord = QString::fromUtf8(unit.Word);
        }, u.Paired);
    }
    add("unit", QStringLiteral("编制单位 in the title, 单位负责人 under the table: no unit"), TOutcome::Exact, Any, every,
        [](TCase& c) { c.Layout.Footer = QStringLiteral("单位负责人：王建国　　会计机构负责人：李梅　　制表：张华"); }, false);

    // What a workbook hides.
    add("hidden", QStringLiteral("a hidden column of other figures between 行次 and the amounts, no caption"), TOutcome::Exact, Any, every,
        [](TCase& c) { c.Layout.HiddenColumn = TH::Bare; }, true);
    // Without a header the amounts are the columns right of the line numbers the user sees.
    add("hidden", QStringLiteral("a hidden column of other figures between 行次 and the amounts, no header"), TOutcome::Exact, None, every,
        [](TCase& c) {
            c.Layout.Header = THeader::None;
            c.Layout.HiddenColumn = TH::Bare;
        }, false);
    add("hidden", QStringLiteral("a hidden column of other figures captioned 调整数 Adjustment"), TOutcome::Exact, Needed, every,
        [](TCase& c) { c.Layout.HiddenColumn = TH::Captioned; }, false);
    // Shown, a second column of one meaning; hidden, what the user never sees: taken or refused.
    add("hidden", QStringLiteral("a hidden column of other figures captioned as the first amount"), TOutcome::Either, Needed, every,
        [](TCase& c) { c.Layout.HiddenColumn = TH::SameMeaning; }, false);
    add("hidden", QStringLiteral("a hidden row of other figures numbered as a line above it"), TOutcome::Either, Any, every,
        [](TCase& c) { c.Layout.HiddenRowLine = (c.Form->Numbered() + 1) / 2; }, true);
    add("hidden", QStringLiteral("a hidden draft sheet of other figures before the shown one"), TOutcome::Exact, Any, every,
        [](TCase& c) { c.Book = TCase::TBook::DraftFirst; }, true);
    add("hidden", QStringLiteral("only a hidden sheet carries the form number"), TOutcome::Refused, Any, every, [](TCase& c) {
        c.Book = TCase::TBook::OnlyHidden;
        c.ReasonHolds << QStringLiteral("隐藏|hidden");
    }, false);

    // Rows around the lines.
    add("rows", QStringLiteral("bilingual section headings without numbers"), TOutcome::Exact, Any, every,
        [](TCase& c) { c.Layout.Sections = true; }, true);
    add("rows", QStringLiteral("subtotal rows of other figures without numbers"), TOutcome::Exact, Any, every,
        [](TCase& c) { c.Layout.Subtotals = true; }, false);
    add("rows", QStringLiteral("bare 其中： / 减： / 加： rows"), TOutcome::Exact, Any, every, [](TCase& c) { c.Layout.BareWords = true; },
        false);
    add("rows", QStringLiteral("a ledger below, its voucher numbers 1 … 120 down the line column"), TOutcome::Exact, Needed, every,
        [](TCase& c) { c.Layout.Ledger = true; }, true);
    add("rows", QStringLiteral("a note 104 | 12,345.67 | 7,654.32 beside the table"), TOutcome::Exact, Any, every,
        [](TCase& c) { c.Layout.Lone = TSheetLayout::TLone::Beside; }, true);
    // Under the table, 104 may be the table's own last line to one who reads no further.
    add("rows", QStringLiteral("a note 104 | 12,345.67 | 7,654.32 under the table"), TOutcome::Exact, Any, every, [](TCase& c) {
        c.Layout.Lone = TSheetLayout::TLone::Under;
        if (c.Form->Numbered() >= 104)
            c.Expect = Stricter(c.Expect, TOutcome::Either);
    }, false);
    add("rows", QStringLiteral("a sheet of nothing but line numbers"), TOutcome::Refused, Any, every,
        [](TCase& c) { c.Book = TCase::TBook::NumbersOnly; }, false);
    add("rows", QStringLiteral("notes numbered 1, 2, 2 under a table without a header"), TOutcome::Exact, None, every, [](TCase& c) {
        c.Layout.Header = THeader::None;
        c.Layout.Notes122 = true;
    }, true);
    add("rows", QStringLiteral("every third line's amounts written 1,234.56-"), TOutcome::Exact, Any, every,
        [](TCase& c) { c.Layout.TrailingMinus = true; }, true);
    add("rows", QStringLiteral("line 1's amounts 2.00 | 3.00"), TOutcome::Exact, Any, every, [](TCase& c) { c.Layout.SmallFirstLine = true; },
        true);

    // Another statement of the edition on the sheet, each with its own title and header; in the
    // other's own unit.
    const auto partner = [&forms](const TStatementForm& f, int step) {
        std::vector<const TStatementForm*> found;
        for (const TStatementForm& other : forms)
            if (other.Later() == f.Later() && other.Code != f.Code)
                found.push_back(&other);
        const std::size_t at = std::size_t(&f - forms.data());
        return found[(at * 7 + std::size_t(step) * 3) % found.size()];
    };
    for (int step = 0; step < 4; ++step) {
        const bool right = step % 2 == 1, ownUnits = step >= 2;
        const QString what = QStringLiteral("another statement %1, each with its own title and header%2")
                                 .arg(right ? QStringLiteral("beside it") : QStringLiteral("below"),
                                      ownUnits ? QStringLiteral(", this one in 万元, the other in 千元") : QString());
        add("several statements", what, TOutcome::Exact, Needed, every,
            [partner, step, right, ownUnits](TCase& c) {
                c.Other = partner(*c.Form, step);
                c.OtherRight = right;
                c.OtherLayout.Base = 700000;
                c.OtherLayout.Units = {UnitAt(TUnitText::TWhere::Title, "单位：元")};
                if (ownUnits) {
                    c.Layout.Units = {UnitAt(TUnitText::TWhere::Title, "单位：万元")};
                    c.Layout.Scale = 1e4;
                    c.Layout.UnitWord = QStringLiteral("万元");
                    c.OtherLayout.Units = {UnitAt(TUnitText::TWhere::Title, "金额单位：千元")};
                    c.OtherLayout.Scale = 1e3;
                    c.OtherLayout.UnitWord = QStringLiteral("千元");
                }
                c.What += QStringLiteral(" (%1)").arg(c.Other->Number);
            },
            !ownUnits);
    }
    return cues;
}

class TBilingualTable : public TStatementTable {
protected:
    // Offers a case's workbook: through a file the first of each cue alone and of each family of
    // pairs (`kind`), and a share of the rest.
    void Run(TCase c, const QString& kind)
    {
        Settle(c);
        std::vector<TExpected> expected;
        const std::vector<TDrawnSheet> book = Draw(c, &expected);
        Check(c.Family, c.What, book, expected, m_throughFile(kind));
    }

    void Singles(const QStringList& families, std::size_t share)
    {
        EachCueAlone(Cues(forms), families, forms, share, [&](const TCue& cue, const TStatementForm& form) { Run(CaseOf(form, cue), cue.What); });
    }

private:
    TThroughFile m_throughFile;
};

}  // namespace

// Headers in both languages, in English only, the captions swapped, the line and item columns
// headed in either language or the line numbers at the far right, the words accountants write:
// taken by the captions; captions nobody reads with certainty refused.
TEST_F(TBilingualTable, HeadersInChineseAndEnglish)
{
    Singles({QStringLiteral("header"), QStringLiteral("order"), QStringLiteral("caption words"), QStringLiteral("captions not read")}, 1);
    Singles({QStringLiteral("line heading"), QStringLiteral("item heading")}, 3);
    tally.Report("Bilingual headers:");
}

// A unit stated in the title, the header or a note, in Chinese or English: turned into yuan and
// named; two units, a currency other than the yuan or a unit word nobody reads with certainty
// refused, never read as yuan.
TEST_F(TBilingualTable, UnitsInEveryPlaceAndSpelling)
{
    Singles({QStringLiteral("unit")}, 2);
    tally.Report("Units:");
}

// Hidden columns, rows and draft sheets, rows around the lines, several statements on a sheet.
TEST_F(TBilingualTable, HiddenPartsRowsAroundTheLinesAndSeveralStatements)
{
    Singles({QStringLiteral("hidden"), QStringLiteral("rows"), QStringLiteral("several statements")}, 1);
    tally.Report("Hidden parts, rows, several statements:");
}

// Every two cues of different families that can stand together, each pair on one statement drawn
// among those both fit: the stricter expectation of the two.
TEST_F(TBilingualTable, EveryTwoCuesTogether)
{
    EveryTwoCues(Cues(forms), forms, 20260517, [&](const TCue& a, const TCue& b, const TStatementForm& form) {
        TCase c = CaseOf(form, a);
        c.Family = QStringLiteral("%1 × %2").arg(a.Family, b.Family);
        c.What += QStringLiteral(" + ") + b.What;
        c.Expect = Stricter(c.Expect, b.Expect);
        b.Apply(c);
        c.Expect = Stricter(c.Expect, a.Expect);
        // What fails first is the pair's, not either cue's.
        c.ReasonHolds.clear();
        c.NamesHeader = false;
        c.NamesUnit = false;
        Run(c, c.Family);
    });
    tally.Report("Every two cues together:");
}
