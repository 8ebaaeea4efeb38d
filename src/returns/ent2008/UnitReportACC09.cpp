/*
 * Handles the nineteen payment items and the detail lines of the table where a cell holds a word
 * instead of an amount. An item's flag lives in a byte of the form's block and its treaty answer
 * in an amount, while a detail line keeps both as number texts. LoadBook writes them to the sheet
 * as words, typing and the cell commands change only those words, and ReadBook turns them back
 * into stored values. BeforeCompute then keeps the withheld tax in step with the flag, and
 * WriteXml builds the filed body from the stored values, not from the sheet.
 */
#include "UnitReportACC09.h"

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "QvDialogs.h"
#include "ReportActions.h"
#include "TaxmlFiling.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplanCommon.h"
#include "XmlUtils.h"

#include <QApplication>
#include <cmath>
#include <libxml/tree.h>

namespace {

constexpr int Items = 19;
// Item n stands on sheet row 3 + n: item 1 on row 4, item 19 on row 22.
constexpr int FirstItemRow = 4;
constexpr int TaxColumn = 4;     // D: the withheld tax, or "不适用"
constexpr int TreatyColumn = 5;  // E: "是", "否" or empty
constexpr int FlagsAt = 480;     // the not-applicable flags of the items, one byte each

enum : int { CmdNotApplicable = 1, CmdChoose = 2, CmdYes = 3, CmdNo = 4, CmdClear = 5 };

// In item order, since WriteXml takes the element of item n from entry n - 1; moving an entry
// files a payment under another kind.
const char* const ItemElements[Items] = {"gxhl", "lx",  "zj",  "txqsyf", "txqsyfSbf", "txqsyfJssyf", "cczrzc",
                                         "yj",   "sjf", "zxf", "pxf",    "glfwf",     "cbgck",       "jzazk",
                                         "wtyck", "rzjcf", "sctzf", "shfwf", "qt"};

// The same text is written and compared, because between LoadBook and ReadBook the word in the tax
// cell is what carries an item's flag.
QString NotApplicableText() { return QStringLiteral("不适用"); }

// What the first detail line's name is printed with; it is not filed.
QString OfWhichText() { return QStringLiteral("　其中："); }

// Any number other than 1 and 2 shows as an empty cell.
QString AnswerText(int answer)
{
    return answer == 1 ? QStringLiteral("是") : answer == 2 ? QStringLiteral("否") : QString();
}

// Returns 0 both for an empty text and for one it does not know; EndEdit tells the two apart by
// testing for empty first.
int AnswerOf(const QString& text)
{
    const QString t = text.trimmed();
    return t == u"是" ? 1 : t == u"否" ? 2 : 0;
}

}  // namespace

TReportACC09::TReportACC09(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form)
    : TFormReport(reports, index, std::move(form))
{
    // The order matters: GetFloat and SetFloat reach the amounts of kinds 1 and 2 as m_amount[col
    // - 1], and index 2 is the withheld tax.
    m_amount[0] = Form().ColumnOf(QStringLiteral("b"));
    m_amount[1] = Form().ColumnOf(QStringLiteral("c"));
    m_amount[2] = Form().ColumnOf(QStringLiteral("d"));
    m_treaty = Form().ColumnOf(QStringLiteral("e"));
    m_flagText = Form().ColumnOf(QStringLiteral("x"));
    m_answerText = Form().ColumnOf(QStringLiteral("y"));
    m_name = Form().ColumnOf(QStringLiteral("n"));
}

bool TReportACC09::NotApplicable(const TQvReportData* data, int item) const
{
    const TFormReportData* block = FormData(data);
    // The flag of item 19 is byte 498, so the block needs 499 bytes for all of them; an item whose
    // byte lies past the end counts as applicable.
    return block && item >= 1 && item <= Items && block->Values.Bytes.size() > FlagsAt + item - 1
           && block->Values.Bytes[FlagsAt + item - 1] != 0;
}

int TReportACC09::TreatyAnswer(const TQvReportData* data, int item) const
{
    // The answer is stored as a scaled amount, so "否" is 2 * CurrencyScale and the division gives
    // back 2. An item outside 1 .. 19 has no answer.
    return item >= 1 && item <= Items ? static_cast<int>(Amount(data, item, m_treaty) / CurrencyScale) : 0;
}

// The stored tax is overwritten, not just hidden, so taking the flag off later does not bring the
// old amount back.
void TReportACC09::BeforeCompute(TQvReportData* data)
{
    // A tax that does not apply is none.
    for (int item = 1; item <= Items; ++item)
        if (NotApplicable(data, item))
            Store(data, item, m_amount[2], TFormValue::OfAmount(0));
}

double TReportACC09::GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    if (!FormData(data) || row < 1 || row > Items)
        return 0;
    switch (col) {
    case 1:
    case 2:
        return DoubleOfCurrency(Amount(data, row, m_amount[col - 1]));
    case 3:
        return NotApplicable(data, row) ? 1 : DoubleOfCurrency(Amount(data, row, m_amount[2]));
    case 4:
        return TreatyAnswer(data, row);
    default:
        return 0;
    }
}

void TReportACC09::SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value)
{
    if (!FormData(data) || IsReadOnly(data) || IsConfirmed(data) || col < 1 || col > 4 || row < 1 || row > Items)
        return;
    // The answer is rounded and held within 0 .. 255 before scaling: 1.6 is stored as 2, -1 as 0
    // and 300 as 255.
    if (col <= 2)
        Store(data, row, m_amount[col - 1], TFormValue::OfAmount(CurrencyOfDouble(value)));
    else if (col == 4)
        Store(data, row, m_treaty, TFormValue::OfAmount(std::clamp<TFormCurrency>(std::llround(value), 0, 255) * CurrencyScale));
    Recalculate(data);
}

// Turns the stored number of a detail line's flag or answer into its word; a text that is no
// number counts as 0 and shows empty. StoredText is the way back, so the two must change together.
QString TReportACC09::ShownText(int column, const QString& stored) const
{
    if (column == m_flagText)
        return stored.toInt() != 0 ? NotApplicableText() : QString();
    if (column == m_answerText)
        return AnswerText(stored.toInt());
    return stored;
}

QString TReportACC09::StoredText(int column, const QString& shown) const
{
    if (column == m_flagText)
        return QString::number(shown.trimmed() == NotApplicableText() ? 1 : 0);
    if (column == m_answerText)
        return QString::number(AnswerOf(shown));
    if (column == m_name) {
        // A name keeps its leading blanks ("　其中：" is filed without them).
        QString name = shown;
        while (!name.isEmpty() && name.back().isSpace())
            name.chop(1);
        return name;
    }
    return TFormReport::StoredText(column, shown);
}

void TReportACC09::LoadBook(TQvReportData* data, TF1Book* book)
{
    // The base class fills the sheet first; the words below go over the amounts it put into the
    // tax cells.
    TFormReport::LoadBook(data, book);
    if (!book || !FormData(data))
        return;
    for (int item = 1; item <= Items; ++item) {
        const int row = FirstItemRow + item - 1;
        if (NotApplicable(data, item))
            book->SetTextRC(row, TaxColumn, NotApplicableText());
        book->SetTextRC(row, TreatyColumn, AnswerText(TreatyAnswer(data, item)));
    }
    // A detail line's amount went over its "不适用".
    const int first = Form().ShownList()->SectionFirstRow(0);
    const QList<TFormListLine>& lines = *Lines(data);
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].Texts.value(m_flagText).toInt() != 0)
            book->SetTextRC(first + i, TaxColumn, NotApplicableText());
    // Filling the sheet is no edit by the user, so the mark is cleared after the last write.
    book->SetModified(false);
}

void TReportACC09::ReadBook(TQvReportData* data, TF1Book* book)
{
    TFormReportData* block = FormData(data);
    // The items' flags and answers are in the block before the base class reads the rest. Any text
    // other than "不适用" in a tax cell, an empty one included, takes the flag off. A read-only or
    // confirmed table keeps its stored values.
    if (block && book && !IsReadOnly(data) && !IsConfirmed(data))
        for (int item = 1; item <= Items; ++item) {
            const int row = FirstItemRow + item - 1;
            block->Values.Bytes[FlagsAt + item - 1] = book->TextRC(row, TaxColumn).trimmed() == NotApplicableText() ? 1 : 0;
            Store(data, item, m_treaty, TFormValue::OfAmount(AnswerOf(book->TextRC(row, TreatyColumn)) * CurrencyScale));
        }
    TFormReport::ReadBook(data, book);
}

void TReportACC09::EndEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    // The treaty answer is kept as a byte, 是 or 否: any other text is refused, never taken as
    // no answer.
    QString typed = editString.trimmed();
    // A leading apostrophe is dropped for the test only: "'是" passes as "是", and editString goes
    // on to the base class unchanged.
    if (typed.startsWith(u'\''))
        typed = typed.mid(1).trimmed();
    // An empty text passes, as that is how an answer is removed. An edit that is already cancelled
    // brings up no message.
    if (!cancel && AnswerCellBook(data, TreatyColumn) && !typed.isEmpty() && AnswerOf(typed) == 0) {
        cancel = true;
        ShowInfoMessage(QApplication::activeWindow(),
                        QStringLiteral("“是否享受税收协定优惠”只能填写“是”或“否”（也可以从单元格的下拉选项中选择），"
                                       "不能填写“%1”。")
                            .arg(typed));
        // Leaves before the base class can handle the refused text.
        return;
    }
    TFormReport::EndEdit(data, editString, cancel);
}

TF1Book* TReportACC09::AnswerCellBook(TQvReportData* data, int column) const
{
    TF1Book* book = WindowBook(data);
    if (!book || !data->Active || book->Col() != column)
        return nullptr;
    const int row = book->Row();
    return (row >= FirstItemRow && row < FirstItemRow + Items) || SectionAt(data, row) >= 0 ? book : nullptr;
}

void TReportACC09::CreateActions(TQvReportData* data)
{
    // The base class's actions come first. The index given to each command below is what
    // ExecuteAction compares and ShowCellHelp looks up.
    TFormReport::CreateActions(data);
    if (!data || !data->Actions)
        return;
    const struct {
        int Index;
        const char16_t* Caption;
        const char16_t* Hint;
        int Image;
    } commands[] = {{CmdNotApplicable, u"不适用", u"不适用", 124},
                    {CmdChoose, u"选择", u"选择是否适用", 13},
                    {CmdYes, u"是", u"是", 122},
                    {CmdNo, u"否", u"否", 124},
                    {CmdClear, u"清除", u"清除", 123}};
    for (const auto& c : commands) {
        AddOwnAction(data, c.Index, QString::fromUtf16(c.Caption), QString::fromUtf16(c.Hint), c.Image);
    }
}

void TReportACC09::ExecuteAction(TReportAction* sender)
{
    TFormReport::ExecuteAction(sender);
    TQvReportData* data = sender ? sender->ReportData : nullptr;
    if (!data || IsReadOnly(data) || IsConfirmed(data))
        return;
    const int index = sender->ActionIndex;
    // The command decides which column the current cell must be in: tax for "不适用", treaty for the
    // others. Elsewhere the book is null and nothing is written.
    TF1Book* book = index == CmdNotApplicable ? AnswerCellBook(data, TaxColumn) : AnswerCellBook(data, TreatyColumn);
    // "选择" only heads the drop-down and changes no cell.
    if (!book || index == CmdChoose)
        return;
    const int row = book->Row();
    const int col = book->Col();
    // Only the sheet changes here; the stored flag or answer follows when ReadBook runs. "清除"
    // reaches the last branch and empties the cell.
    book->SetTextRC(row, col, index == CmdNotApplicable ? NotApplicableText() : index == CmdYes ? AnswerText(1)
                                                                      : index == CmdNo       ? AnswerText(2)
                                                                                              : QString());
    book->SetModified(true);
}

void TReportACC09::ShowCellHelp(TQvReportData* data)
{
    TFormReport::ShowCellHelp(data);
    TActionItemRec* item = EditableCellActionItem(data);
    if (!item)
        return;
    if (AnswerCellBook(data, TaxColumn)) {
        item->Action = GetAction(data, CmdNotApplicable);
    } else if (TF1Book* book = AnswerCellBook(data, TreatyColumn)) {
        // A drop-down: choose, 是 and 否 (the current one checked) and, over a text, clearing.
        const QString text = book->TextRC(book->Row(), TreatyColumn).trimmed();
        TReportAction* yes = GetAction(data, CmdYes);
        TReportAction* no = GetAction(data, CmdNo);
        // The two actions are shared by all treaty cells, so their checks are set anew for the
        // current cell each time.
        yes->SetChecked(text == AnswerText(1));
        no->SetChecked(text == AnswerText(2));
        item->Children = new QList<TActionItemRec*>;
        item->Children->append(NewActionItem(GetAction(data, CmdChoose), 0));
        item->Children->append(NewActionItem(nullptr, 0));
        item->Children->append(NewActionItem(yes, 0));
        item->Children->append(NewActionItem(no, 0));
        if (!text.isEmpty()) {
            item->Children->append(NewActionItem(nullptr, 0));
            item->Children->append(NewActionItem(GetAction(data, CmdClear), 0));
        }
        // The cell's main action is its present answer, or "选择" while it has none.
        item->Action = yes->Checked() ? yes : no->Checked() ? no : GetAction(data, CmdChoose);
    }
}

std::int32_t TReportACC09::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved)
{
    if (!FormData(data) || !node)
        return TFormReport::WriteXml(data, node, reserved);
    // Without this, writing into the same node twice would leave every element in it double.
    ClearXmlChildren(node);
    const auto element = [](xmlNode* parent, const char* name) {
        return xmlNewChild(parent, nullptr, reinterpret_cast<const xmlChar*>(name), nullptr);
    };
    // The four values of a payment: paid, paid to related enterprises, the tax withheld ("0.00"
    // when it does not apply) and "Y" for a treaty benefit claimed, else "N".
    const auto payment = [](xmlNode* parent, TFormCurrency paid, TFormCurrency related, TFormCurrency tax, bool notApplicable,
                            int answer) {
        SetXmlChildText(parent, "bndxjwZfkxje", CurrToStr2(paid));
        SetXmlChildText(parent, "xjwglqyZfkxje", CurrToStr2(related));
        SetXmlChildText(parent, "yjkqysdsje", CurrToStr2(notApplicable ? 0 : tax));
        SetXmlChildText(parent, "sfxsssxdyh", answer == 1 ? QStringLiteral("Y") : QStringLiteral("N"));
    };
    // xmlNewChild appends, so the order of these calls is the order of the elements: items, detail
    // line, total.
    for (int item = 1; item <= Items; ++item)
        payment(element(node, ItemElements[item - 1]), Amount(data, item, m_amount[0]), Amount(data, item, m_amount[1]),
                Amount(data, item, m_amount[2]), NotApplicable(data, item), TreatyAnswer(data, item));
    // The first detail line of "17.其他" (an empty one when there is none); the message has room
    // for one.
    const QList<TFormListLine>& lines = *Lines(data);
    const TFormListLine first = lines.isEmpty() ? NewFormListLine(Form(), *Form().ShownList(), 0) : lines.first();
    xmlNode* other = element(node, "qzQtxm");
    QString name = first.Texts.value(m_name);
    if (const qsizetype at = name.indexOf(OfWhichText()); at >= 0)
        name.remove(at, OfWhichText().size());
    SetXmlChildText(other, "xmmc", name);
    // A detail line's flag and answer come from its texts as numbers, where the items use the flag
    // byte and the scaled amount.
    payment(element(other, "fb9Blxx"), first.Values.value(m_amount[0]).AsAmount(), first.Values.value(m_amount[1]).AsAmount(),
            first.Values.value(m_amount[2]).AsAmount(), first.Texts.value(m_flagText).toInt() != 0,
            first.Texts.value(m_answerText).toInt());
    xmlNode* total = element(node, "hj");
    // Row 20 of the form, one past the last item, holds the totals.
    SetXmlChildText(total, "bndxjwZfkxje", CurrToStr2(Amount(data, 20, m_amount[0])));
    SetXmlChildText(total, "xjwglqyZfkxje", CurrToStr2(Amount(data, 20, m_amount[1])));
    SetXmlChildText(total, "yjkqysdsje", CurrToStr2(Amount(data, 20, m_amount[2])));
    return 0;
}
