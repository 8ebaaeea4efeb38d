// The withholding report (3100) and the branch allocation tables (1201, 1211): row computations,
// the pickers and automatic computations offered in the cell toolbar, and the detail rows of
// their filing files.
#include "SpecialReports.h"

#include "XmlUtils.h"
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "LevyNumbers.h"
#include "LevyXml.h"
#include "QvConst.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "QvIniFile.h"
#include "ReportRules.h"
#include "SettingsUnit.h"
#include "StandCodeItem.h"
#include "UnitLevyplanCommon.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Levyplan {

namespace {

constexpr int ImagePicker = 71;

// Integer division rounded half to even. With denominator 10, 15 gives 2 (remainder doubled equals
// 10, quotient 1 is odd), 25 also gives 2 (quotient 2 is even), and -15 gives -2. A zero
// denominator gives 0 instead of trapping.
TQvCurrency RoundedQuotient(__int128 numerator, __int128 denominator)
{
    if (denominator == 0)
        return 0;
    // The tie test below compares against the denominator itself, so its sign is moved to the
    // numerator first.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 quotient = numerator / denominator;
    const __int128 remainder = numerator % denominator;
    const __int128 twice = 2 * (remainder < 0 ? -remainder : remainder);
    if (twice > denominator || (twice == denominator && (quotient & 1) != 0))
        quotient += numerator < 0 ? -1 : 1;
    // An out-of-range result saturates. The range is symmetric, so the type's most negative value
    // is never returned.
    constexpr __int128 limit = std::numeric_limits<TQvCurrency>::max();
    return static_cast<TQvCurrency>(std::clamp<__int128>(quotient, -limit, limit));
}

// A cell's value: for the current cell the number the entered text gives there, as the book
// takes it when typed ("1,234", "１５", "=6.8", "15" in a rate cell is 15 %), the book's number
// for the others.
double CellNumber(TF1Book* book, int row, int col, const QString& entered)
{
    if (row != book->Row() || col != book->Col())
        return book->NumberRC(row, col);
    // Text that the book can't read as a number counts as 0.
    return book->TypedNumber(row, col, entered).value_or(0);
}

// A record still belongs to its declaration (a command may outlive the record it was lent to).
bool IsLiveRecord(TReportAction* sender)
{
    return sender && sender->DeclareData && sender->ReportData &&
           ReportRecords(sender->DeclareData).contains(VatData(sender->ReportData));
}

// Ends a command with the declaration's handling of an edit of the current cell.
void EndCommandEdit(TVatReportData* data, QString text)
{
    // EndEdit takes both arguments by reference and may change them. They are local here, so a
    // rewritten text or a cancel doesn't travel back to the command.
    bool cancel = false;
    TCustomDeclare::Of(data->Declare)->EndEdit(data->Declare, text, cancel);
}

// Appends to `parent` an element with the given children and texts, in order.
void AppendRow(TXmlNode parent, const char* name, const QList<std::pair<const char*, QString>>& children)
{
    TXmlNode row = QvXml::AddChild(parent, name);
    for (const auto& [child, text] : children)
        QvXml::AddTextChild(row, child, text);
}

// The template element of the detail rows and the stored region it is filled from; both null
// when either is missing. The template is taken out of the document.
std::pair<TXmlNode, TXmlNode> DetailTemplate(TVatReportData* data, TXmlNode root, const char* element, int r1)
{
    TXmlNode pattern = FindXmlNode(root, QString::fromLatin1(element), QStringLiteral("VarRows.R1"), QString::number(r1));
    TXmlNode region = StoredRegion(data, r1);
    // Both parts are checked before anything is removed, so a document without a stored region
    // keeps its template.
    if (!pattern || !region)
        return {nullptr, nullptr};
    // The parent has to be read while the template is still attached. It is the only link left to
    // the place where the rows go.
    TXmlNode parent = LevyXml::Parent(pattern);
    LevyXml::Remove(pattern);
    return {parent, region};
}

}  // namespace

// Both factors carry four decimals as integers scaled by 10000, so their product is scaled twice
// and one scale is divided out: 1.5 × 2.25 is 15000 × 22500 / 10000 = 33750, that is 3.375. The
// product is formed in 128 bits because it can exceed 64.
TQvCurrency MulCurrency(TQvCurrency a, TQvCurrency b) { return RoundedQuotient(__int128(a) * b, 10000); }

// --- reports with cell commands ----------------------------------------------------------------

TCommandReport::TCommandReport(IQvReports* reports, int code) : TCustomReport(reports, code) {}

// The commands' handlers capture this report, so the commands must not outlive it.
TCommandReport::~TCommandReport() { FreeObjects(m_commands); }

// The index is the command's identity: Command finds it by that number and ExecuteAction branches
// on it. It must therefore be unique within one report, including commands added by a base class.
void TCommandReport::AddCommand(int index, const QString& caption, const QString& hint)
{
    TReportAction* action = CreateReportAction(QCoreApplication::instance(), &m_commands, nullptr, nullptr, QKeySequence(),
                                               index, ImagePicker, true, false, true, false, QChar(), caption, caption, hint);
    // One handler serves all commands of the report. It passes the action along, which by then
    // must carry the declaration and record set by OfferCommand or StartEdit.
    action->OnExecute = [this](TReportAction* sender) { ExecuteAction(sender); };
}

// Returns null when there is no record, when the record is read-only or when it has no window
// book, so callers need a single test before they change cells.
TF1Book* TCommandReport::EditableBook(TQvReportData* data)
{
    return data && !IsReadOnly(data) ? WindowBook(data) : nullptr;
}

TReportAction* TCommandReport::Command(int index) const
{
    for (TCustomReportAction* action : m_commands)
        if (action->ActionIndex == index)
            return static_cast<TReportAction*>(action);
    return nullptr;
}

// Puts a command on the current cell's toolbar item, with an optional drop-down of further
// commands. Each index in `children` must already be registered with AddCommand, as the lookup
// result is used directly.
void TCommandReport::OfferCommand(TVatReportData* data, int index, const QList<int>& children)
{
    IDeclareEditWindow* window = data->Declare->EditWindow;
    TActionItemRec* item = window ? window->GetCellActionItem() : nullptr;
    TReportAction* command = Command(index);
    if (!item || !command)
        return;
    // The command objects belong to the report and are shared by its records, so they are pointed
    // at the current record each time they are offered.
    command->DeclareData = data->Declare;
    command->ReportData = data;
    item->Action = command;
    if (children.isEmpty())
        return;
    item->Children = new TActionItemList;
    for (int childIndex : children) {
        TReportAction* child = Command(childIndex);
        child->DeclareData = data->Declare;
        child->ReportData = data;
        item->Children->append(NewActionItem(child, 0));
    }
}

// --- the withholding report --------------------------------------------------------------------

namespace {
// The two tables run in parallel: entry i of one belongs to entry i of the other, and the
// constructor registers item i as command 3 + i. Adding or moving an item means changing both
// tables, the loops up to 5 and the index range 3 to 7. For example, 技术费 is entry 3, code "04",
// command 6.
const char16_t* const IncomeItems[] = {u"股息", u"利息", u"特权使用费所得", u"技术费", u"其他"};
const char* const IncomeItemCodes[] = {"01", "02", "03", "04", "99"};
}  // namespace

TsbbQysdsKj::TsbbQysdsKj(IQvReports* reports) : TCommandReport(reports, 3100)
{
    // The indexes 1 and 9 open a selection dialog in ExecuteAction, and 3 to 7 enter their own
    // caption. Index 2 only heads the drop-down of income items and has no action of its own.
    AddCommand(1, QString(), QStringLiteral("选择所在国家(地区)代码"));
    AddCommand(2, QStringLiteral("选择所得项目"), QStringLiteral("选择所得项目"));
    for (int i = 0; i < 5; ++i)
        AddCommand(3 + i, QString::fromUtf16(IncomeItems[i]), QString::fromUtf16(IncomeItems[i]));
    AddCommand(9, QString(), QStringLiteral("选择外币币种"));
}

QString TsbbQysdsKj::IncomeItemCode(const QString& item)
{
    for (int i = 0; i < 5; ++i)
        if (item == QString::fromUtf16(IncomeItems[i]))
            return QString::fromLatin1(IncomeItemCodes[i]);
    // Text that matches none of the five items exactly, an empty cell included, gets this code.
    return QStringLiteral("06");
}

// Tells which picker the current cell has: the column number 3 (C), 4 (D) or 9 (I), or 0 for none.
// Only detail rows count, from row 8 to MaxRow - 8; with MaxRow 20 these are rows 8 to 12.
int TsbbQysdsKj::PickerColumn(TF1Book* book)
{
    if (!book)
        return 0;
    const int row = book->Row();
    const int col = book->Col();
    if (row < 8 || row >= book->MaxRow() - 7)
        return 0;
    return col == 3 || col == 4 || col == 9 ? col : 0;
}

void TsbbQysdsKj::ShowCellHelp(TQvReportData* base)
{
    TCustomReport::ShowCellHelp(base);
    TVatReportData* data = VatData(base);
    TF1Book* book = EditableBook(data);
    if (!book)
        return;
    switch (PickerColumn(book)) {
    case 3:
        OfferCommand(data, 1);
        break;
    case 4: {
        // This must come before the loop, which may replace the action set here.
        OfferCommand(data, 2, {3, 4, 5, 6, 7});
        const QString current = book->TextRC(book->Row(), book->Col());
        // Each child is set explicitly, checked or not, because the shared commands still hold the
        // state of the cell visited before. The item that matches the cell's text takes the place
        // of command 2 on the toolbar.
        for (int index = 3; index <= 7; ++index) {
            TReportAction* child = Command(index);
            child->SetChecked(child->Caption() == current);
            if (child->Checked())
                data->Declare->EditWindow->GetCellActionItem()->Action = child;
        }
        break;
    }
    case 9:
        OfferCommand(data, 9);
        break;
    default:
        break;
    }
}

void TsbbQysdsKj::StartEdit(TQvReportData* base, QString& editString, bool& cancel)
{
    // The base class goes first because it may refuse the edit; then no picker is opened.
    TCustomReport::StartEdit(base, editString, cancel);
    TVatReportData* data = VatData(base);
    const int column = cancel ? 0 : PickerColumn(WindowBook(data));
    if (column == 0)
        return;
    // Picker cells aren't typed into: the edit is cancelled and the column's command runs in its
    // place. For column 4 that command is 2, which changes nothing, so the text there comes from
    // the drop-down's commands 3 to 7.
    cancel = true;
    TReportAction* command = Command(column == 3 ? 1 : column == 4 ? 2 : 9);
    // An edit can start without the toolbar having offered the command, and ExecuteAction ignores
    // a command whose record isn't set.
    command->DeclareData = data->Declare;
    command->ReportData = data;
    ExecuteAction(command);
}

void TsbbQysdsKj::ExecuteAction(TReportAction* sender)
{
    if (!IsLiveRecord(sender))
        return;
    TVatReportData* data = VatData(sender->ReportData);
    TF1Book* book = EditableBook(data);
    if (!book)
        return;
    const int row = book->Row();
    const QString current = book->TextRC(row, book->Col());
    QString text;
    const int index = sender->ActionIndex;
    if (index == 1) {
        // The cell holds the code, a space and the name, so its first three characters are the
        // code chosen before. An empty result means no choice, and the cell stays as it is.
        const QString code = SelectAreaCode(DialogParent(), current.left(3), false);
        if (code.isEmpty())
            return;
        text = code + u' ' + GetAreaCodeName(code);
    } else if (index == 9) {
        const QString code = SelectWbCode(DialogParent(), current.left(3));
        if (code.isEmpty())
            return;
        text = code + u' ' + GetWbCodeName(code);
        book->SetNumberRC(row, 11, StrToFloatDef(GetWBRate(code)));
    } else if (index >= 3 && index <= 7) {
        text = sender->Caption();
    } else {
        // Command 2 ends here without touching the cell.
        return;
    }
    book->SetText(text);
    EndCommandEdit(data, text);
}

void TsbbQysdsKj::EndEdit(TQvReportData* base, QString& editString, bool& cancel)
{
    // The base class may adjust the text, so the row is computed from what it leaves. ComputeRow
    // may change the text once more when a rate was typed.
    TCustomReport::EndEdit(base, editString, cancel);
    if (TF1Book* book = WindowBook(base))
        ComputeRow(book, editString);
}

// Recomputes the current row after an edit. `editString` stands for the current cell, whose new
// value may not be in the book yet, and is rewritten when a rate is entered for a currency.
void TsbbQysdsKj::ComputeRow(TF1Book* book, QString& editString)
{
    const int row = book->Row();
    const int col = book->Col();
    // A rate typed for a currency is kept to five decimals and offered again with the currency;
    // a cell emptied leaves the rate remembered as it was.
    if (col == 11) {
        const QString currency = book->TextRC(row, 9);
        if (const std::optional<double> rate = book->TypedNumber(row, col, editString); rate && !currency.isEmpty()) {
            // The text is rounded before the amounts below are read, so the row is computed with
            // the same rate that is remembered: 6.834567 becomes "6.83457".
            editString = QString::asprintf("%.5f", *rate);
            TQvIniFile(SettingsFileName()).WriteString(QStringLiteral("FCRate"), currency.left(3), editString);
        }
    }
    // Column Q (17) is only a result, so editing it starts no computation.
    if (col < 8 || col > 16)
        return;
    // H..Q as amounts; the columns recomputed depend on the one edited.
    TQvCurrency v[18] = {};
    for (int c = 8; c <= 17; ++c)
        v[c] = CurrencyOfFloat(CellNumber(book, row, c, editString));
    QList<int> changed;
    // The steps run left to right, each using the results before it: L = J × K, M = H + L, O = M -
    // N, Q = O × P. With H 0, J 100, K 6.8, N 80 and P 0.1 this gives L 680, M 680, O 600 and Q
    // 60. A step is skipped when the edit lies at or beyond its result, so a typed L, M or O is
    // kept and only what follows it is recomputed. An edit of H leaves L alone too.
    if (col >= 9 && col <= 11) {
        v[12] = MulCurrency(v[10], v[11]);
        changed << 12;
    }
    if (col <= 12) {
        v[13] = v[8] + v[12];
        changed << 13;
    }
    if (col <= 14) {
        v[15] = v[13] - v[14];
        changed << 15;
    }
    v[17] = MulCurrency(v[15], v[16]);
    changed << 17;
    // Only recomputed columns are written, which leaves typed values and their cells untouched.
    for (int c : changed)
        book->SetNumberRC(row, c, FloatOfCurrency(v[c]));
}

// Writes one element per filled detail row, taken from the record's stored region and not from the
// window's book.
void TsbbQysdsKj::WriteDetailXml(TVatReportData* data, TXmlNode root)
{
    const auto [parent, region] = DetailTemplate(data, root, "kjqysdsMxxx", 8);
    if (!parent)
        return;
    // The stored count is bounded, so a negative one yields no rows and a huge one ends at 5000.
    const int rows = std::clamp(LevyXml::Integer(region, "Rows"), 0, 5000);
    const QHash<QString, QString> stored = LevyXml::CellValues(region);
    for (int row = 8; row < 8 + rows; ++row) {
        auto cell = [&](char column) { return stored.value(QLatin1Char(column) + QString::number(row)); };
        auto amount = [&](char column) { return FormatFloatPlaces(StrToFloatDef(cell(column)), 2); };
        // A row lacking column A or B is left out, but the rows after it are still written.
        if (cell('A').isEmpty() || cell('B').isEmpty())
            continue;
        // Column G holds the date as a day serial; zero or less is written as an empty date.
        const double date = StrToFloatDef(cell('G'));
        const QString currency = cell('I');
        // Splits the text that the currency picker enters, code and name, at the first space. Text
        // without a space is taken as the code, with an empty name.
        const qsizetype blank = currency.indexOf(u' ');
        AppendRow(parent, "kjqysdsMxxx",
                  {{"nsrmc", cell('B')}, {"nsrsbh", cell('A')}, {"gjDm", cell('C').left(3)},
                   {"sdxm", IncomeItemCode(cell('D'))}, {"hth", cell('E')}, {"htmc", cell('F')},
                   {"qdsdrq", date > 0 ? SerialToDate(date).toString(QStringLiteral("yyyy-MM-dd")) : QString()},
                   {"sreRmbje", amount('H')},
                   {"sreWbbzDm", blank < 0 ? currency : currency.left(blank)},
                   {"sreWbmc", blank < 0 ? QString() : currency.mid(blank + 1)},
                   {"sreWbje", amount('J')}, {"sreWbhl", cell('K')}, {"sreWbzhrmb", amount('L')},
                   {"sreRmbjeHj", amount('M')}, {"kce", amount('N')}, {"ynssde", amount('O')},
                   {"sl", cell('P')}, {"kjsdse", amount('Q')}});
    }
}

// --- the allocation tables ---------------------------------------------------------------------

TsbbQysdsHzns::TsbbQysdsHzns(IQvReports* reports, int code) : TCommandReport(reports, code), m_fixedPoint(code == 1201)
{
    AddCommand(1, QStringLiteral("自动计算"), QStringLiteral("自动计算分配比例和分配税额"));
}

void TsbbQysdsHzns::ShowCellHelp(TQvReportData* base)
{
    TCustomReport::ShowCellHelp(base);
    TVatReportData* data = VatData(base);
    TF1Book* book = EditableBook(data);
    if (!book)
        return;
    const int row = book->Row();
    const int col = book->Col();
    // Offered on the ratio and tax columns (H and I), the two that Allocate fills.
    if ((col == 8 || col == 9) && row >= 9 && row <= book->MaxRow() - 5)
        OfferCommand(data, 1);
}

void TsbbQysdsHzns::ExecuteAction(TReportAction* sender)
{
    if (!IsLiveRecord(sender) || sender->ActionIndex != 1)
        return;
    TVatReportData* data = VatData(sender->ReportData);
    TF1Book* book = EditableBook(data);
    if (!book)
        return;
    // No text is being entered. The empty string would only be read if the cursor stood on a
    // factor in columns D to F, while the command is offered in H and I.
    Allocate(book, QString());
    EndCommandEdit(data, QString());
}

void TsbbQysdsHzns::EndEdit(TQvReportData* base, QString& editString, bool& cancel)
{
    TCustomReport::EndEdit(base, editString, cancel);
    TF1Book* book = WindowBook(base);
    // Only the factor columns D to F feed the allocation. Edits elsewhere, such as the one that
    // ends the command in H or I, don't start it again.
    if (book && book->Col() >= 4 && book->Col() <= 6 && book->Row() > 8)
        Allocate(book, editString);
}

// Works in two passes: the first collects each branch's three factors and their column totals, the
// second needs the complete totals to give each branch its ratio and its share of the tax in H6.
void TsbbQysdsHzns::Allocate(TF1Book* book, const QString& entered)
{
    // The 2008 table computes in amounts of four decimals (values, sums and ratios rounded to
    // them), the 2011 table in double precision.
    auto round = [this](double value) { return m_fixedPoint ? FloatOfCurrency(CurrencyOfFloat(value)) : value; };
    QList<int> rows;
    QList<std::array<double, 3>> values;
    double totals[3] = {0, 0, 0};
    // The list ends at the first row without a text in column B or C; rows below such a gap are
    // neither counted nor changed.
    for (int row = 9; row <= book->MaxRow() - 4 && !book->TextRC(row, 2).isEmpty() && !book->TextRC(row, 3).isEmpty(); ++row) {
        std::array<double, 3> factors{};
        double sum = 0;
        for (int i = 0; i < 3; ++i) {
            factors[i] = round(CellNumber(book, row, 4 + i, entered));
            totals[i] = round(totals[i] + factors[i]);
            sum += factors[i];
        }
        // The row sum is written even if the ratios can't be computed afterwards.
        book->SetNumberRC(row, 7, round(sum));
        rows << row;
        values << factors;
    }
    // A column total of 0 leaves the ratios as they were: there is nothing to divide by.
    if (rows.isEmpty() || totals[0] == 0 || totals[1] == 0 || totals[2] == 0)
        return;
    const double tax = round(book->NumberRC(6, 8));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The factors weigh 35, 35 and 30 percent. A branch with 100 of 400, 50 of 100 and 30 of
        // 100 gets 0.35 × 0.25 + 0.35 × 0.5 + 0.30 × 0.3 = 0.3525, and of a tax of 10000 it bears
        // 3525.00.
        const double ratio = round(static_cast<double>(0.35L * values[i][0] / totals[0] + 0.35L * values[i][1] / totals[1] +
                                                       0.30L * values[i][2] / totals[2]));
        book->SetEntryRC(rows[i], 8, FormatFloatPlaces(ratio, m_fixedPoint ? 4 : 8));
        // The tax is taken from the ratio in memory, not from the text just entered. In the 2011
        // table that ratio can have more than the eight decimals shown.
        book->SetEntryRC(rows[i], 9, FormatFloatPlaces(round(tax * ratio), 2));
    }
}

void TsbbQysdsHzns::WriteDetailXml(TVatReportData* data, TXmlNode root) { WriteBranchRows(data, root); }

// Returns the parent of the branch rows so that the 2011 table can go on to fill the head office's
// element below it; null when the template or the stored region is missing.
TXmlNode TsbbQysdsHzns::WriteBranchRows(TVatReportData* data, TXmlNode root)
{
    const auto [parent, region] = DetailTemplate(data, root, "fzjgxx", 9);
    if (!parent)
        return nullptr;
    const int rows = std::clamp(LevyXml::Integer(region, "Rows"), 0, 5000);
    const QHash<QString, QString> stored = LevyXml::CellValues(region);
    for (int row = 9; row < 9 + rows; ++row) {
        auto cell = [&](char column) { return stored.value(QLatin1Char(column) + QString::number(row)); };
        if (cell('B').isEmpty())
            continue;
        // The values go out exactly as stored, with no number formatting.
        AppendRow(parent, "fzjgxx",
                  {{"fzjgNsrsbh", cell('B')}, {"fzjgMc", cell('C')}, {"sxysSrze", cell('D')}, {"sxysGzze", cell('E')},
                   {"sxysZcze", cell('F')}, {"sxysHj", cell('G')}, {"fpbl", cell('H')}, {"fpse", cell('I')}});
    }
    return parent;
}

TsbbQysdsHzns2011::TsbbQysdsHzns2011(IQvReports* reports) : TsbbQysdsHzns(reports, 1211)
{
    AddCommand(2, QStringLiteral("自动过录"), QStringLiteral("自动过录“企业所得税月（季）度纳税申报表（A类）”中的数据。"));
}

void TsbbQysdsHzns2011::ShowCellHelp(TQvReportData* base)
{
    // The base class offers its command from row 9 down and this one applies to row 6 alone, so
    // the two never compete for a cell.
    TsbbQysdsHzns::ShowCellHelp(base);
    TVatReportData* data = VatData(base);
    TF1Book* book = EditableBook(data);
    if (!book || book->Row() != 6)
        return;
    const int col = book->Col();
    // These are the four cells that TransferFromAForm fills.
    if (col == 3 || col == 4 || col == 6 || col == 8)
        OfferCommand(data, 2);
}

void TsbbQysdsHzns2011::ExecuteAction(TReportAction* sender)
{
    // A command whose record is gone also takes the other branch, where the base class makes the
    // same check and returns.
    if (IsLiveRecord(sender) && sender->ActionIndex == 2)
        TransferFromAForm(VatData(sender->ReportData));
    else
        TsbbQysdsHzns::ExecuteAction(sender);
}

// Copies four figures from the stored form 1110 of the same declaration into row 6. If that form
// is absent, a message is shown and no cell changes.
void TsbbQysdsHzns2011::TransferFromAForm(TVatReportData* data)
{
    TF1Book* book = EditableBook(data);
    if (!book)
        return;
    TDeclareDataRec* declaration = DataOf(data->Declare);
    TXmlNode aForm = declaration ? LevyXml::DescendantWith(declaration->Document.Root(), QStringLiteral("Report"), "Id",
                                                           QStringLiteral("1110"))
                                 : nullptr;
    if (!aForm) {
        ShowErrorMessage(DialogParent(), QStringLiteral("未找到“企业所得税月（季）度纳税申报表（A类）”。"));
        return;
    }
    static const char* const Sources[] = {"G20", "F27", "F29"};
    // CType picks the source of C6: 0 reads G20, 1 reads F27 and 2 reads F29. Clamping keeps the
    // index inside the three entries.
    const int ctype = std::clamp(LevyXml::Integer(DeclareOptions(data->Declare), "CType"), 0, 2);
    auto stored = [aForm](const char* cell) { return StrToFloatDef(LevyXml::CellValue(aForm, QString::fromLatin1(cell))); };
    book->SetNumberRC(6, 3, stored(Sources[ctype]));
    book->SetNumberRC(6, 4, stored("F31"));
    book->SetNumberRC(6, 6, stored("F32"));
    // H6 is the tax that Allocate divides among the branches.
    book->SetNumberRC(6, 8, stored("F33"));
}

void TsbbQysdsHzns2011::WriteDetailXml(TVatReportData* data, TXmlNode root)
{
    // The head office's own element below the branch rows' parent.
    if (TXmlNode head = FindXmlNode(WriteBranchRows(data, root), QStringLiteral("zjgxx"))) {
        SetXmlChildText(head, "zjgNsrsbh", LevyXml::CellValue(data->Data, QStringLiteral("A6")));
        SetXmlChildText(head, "zjgMc", LevyXml::CellValue(data->Data, QStringLiteral("C3")));
    }
}

void RegisterSpecialReports(TVatReports* reports)
{
    reports->Register(new TsbbQysdsKj(reports));
    reports->Register(new TsbbQysdsHzns(reports));
    reports->Register(new TsbbQysdsHzns2011(reports));
    // These six codes share one class and differ only in the code passed to it.
    for (int code : {5001, 5002, 5003, 7001, 7002, 7003})
        reports->Register(new TCwbbReport(reports, code));
}

}  // namespace Levyplan
