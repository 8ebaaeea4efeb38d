/*
 * Runs two trade tables that share their logic and differ in a traits record and, for ACC03, one
 * more XML section. The fixed amounts are reached by item number through Item, which GetFloat, the
 * check and the XML all use. The counterparties are list lines in four sections, counted from 0,
 * two to a side. Typing, picking and the drop-down go through PartyCellBook, which decides whether
 * the current cell takes part, and they change only the sheet or the text being entered.
 * CheckReport and WriteXml work from the stored lines, where a country is a code and not the name
 * shown.
 */
#include "UnitReportACC03.h"

#include "AccPickers.h"
#include "AreaEntry.h"
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "ReportActions.h"
#include "ReportChecks.h"
#include "StandCodeItem.h"
#include "TaxmlFiling.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplanCommon.h"
#include "UnitReportACC01.h"
#include "XmlUtils.h"

#include <QApplication>
#include <QCoreApplication>
#include <cmath>
#include <libxml/tree.h>

namespace {

// Sheet columns of a counterparty row: name, country, amount, pricing method, remark.
constexpr int NameColumn = 1;
// These count sheet columns; m_country and m_method are columns of the form description. The two
// numberings must not be mixed.
constexpr int CountryColumn = 4;
constexpr int MethodColumn = 6;

// A method's index is CmdFirstMethod + kind - 1, so six methods fill 4 to 9. A seventh would
// collide with CmdClearMethod.
enum : int {
    CmdPickCountry = 1,
    CmdPickParty = 2,
    CmdChooseMethod = 3,
    CmdFirstMethod = 4,  // .. 9: the methods 1 .. 6
    CmdClearMethod = 10,
};

// The sections of related counterparties: 1 and 3.
bool RelatedSection(int section) { return section == 0 || section == 2; }

// xmlNewChild appends at the end, so the order of the calls is the order of the elements in the
// body.
xmlNode* NewElement(xmlNode* parent, const char* name)
{
    return xmlNewChild(parent, nullptr, reinterpret_cast<const xmlChar*>(name), nullptr);
}

// The last pair crosses the sides: the first side is checked against the H half, whose total is
// item 8, and the second against the D half, item 1. The error texts follow the order of the
// sides, not of the halves.
const TTradeTableTraits Acc03Traits = {
    "zgx",
    {"clspgr", "spclxs"},
    {{"grze", "jkgr", "fgljk", "gljk", "gngr", "fglgr", "glgr"}, {"xsze", "ckxs", "fglck", "glck", "gnxs", "fglxs", "glxs"}},
    {"jwxsdxjy", "jwcgdxjy"},
    {u"关联业务往来报告表的表3当中，“占出口销售总额10%以上的境外销售对象及其交易”栏的交易金额之和不能大于第8栏“销售总额”。",
     u"关联业务往来报告表的表3当中，“占进口采购总额10%以上的境外销售对象及其交易”栏的交易金额之和不能大于第1栏“购入总额”。"},
    {1, 0},
};

// Here the sides and the halves run in the same order, so the first side is held against item 1
// and the second against item 8.
const TTradeTableTraits Acc04Traits = {
    "zlwjy",
    {"lwsrxx", "lwzcxx"},
    {{"lwsr", "jwlwsr", "jwfglLwsr", "jwglLwsr", "jnlwsr", "jnfglLwsr", "jnglLwsr"},
     {"lwzc", "jwlwzc", "jwfglLwzc", "jwglLwzc", "jnlwzc", "jnfglLwzc", "jnglLwzc"}},
    {"jwlwsrJydxjjy", "jwlwzcJydxjjy"},
    {u"关联业务往来报告表的表4当中，“境外劳务收入额占劳务收入总额10%以上的境外交易对象及其交易”栏的交易金额之和不能大于第1栏“劳务收入”。",
     u"关联业务往来报告表的表4当中，“境外劳务支出额占劳务支出总额10%以上的境外交易对象及其交易”栏的交易金额之和不能大于第8栏“劳务支出”。"},
    {0, 1},
};

}  // namespace

// The traits are kept by reference and must outlive the report; both records are constants of the
// program. The columns are looked up through Form(), because the parameter has already been moved
// into the base class.
TTradeReport::TTradeReport(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form,
                           const TTradeTableTraits& traits)
    : TFormReport(reports, index, std::move(form)), m_traits(traits)
{
    m_name = Form().ColumnOf(QStringLiteral("n"));
    m_country = Form().ColumnOf(QStringLiteral("k"));
    m_amount = Form().ColumnOf(QStringLiteral("e"));
    m_method = Form().ColumnOf(QStringLiteral("f"));
    m_remark = Form().ColumnOf(QStringLiteral("m"));
}

TFormCurrency TTradeReport::Item(const TQvReportData* data, int item) const
{
    static const char* const exportColumns[] = {"c", "d", "g", "h"};
    if (item >= 1 && item <= 7)
        return Amount(data, item, Form().ColumnOf(QStringLiteral("d")));
    if (item >= 8 && item <= 14)
        return Amount(data, item - 7, Form().ColumnOf(QStringLiteral("h")));
    if (item >= 15 && item <= 18 && Form().Line(8))
        return Amount(data, 8, Form().ColumnOf(QLatin1String(exportColumns[item - 15])));
    return 0;
}

// The column argument is the item number; the row is ignored.
double TTradeReport::GetFloat(TQvReportData* data, std::int32_t col, std::int32_t)
{
    return DoubleOfCurrency(Item(data, col));
}

// Turns a stored country code into its name for the sheet; an empty code stays empty and is not
// looked up.
QString TTradeReport::ShownText(int column, const QString& stored) const
{
    if (column == m_country)
        return stored.isEmpty() ? QString() : GetAreaCodeName(stored);
    return stored;
}

// The reverse of ShownText: the country name goes back to its code, and other text only loses its
// outer blanks.
QString TTradeReport::StoredText(int column, const QString& shown) const
{
    if (column == m_country)
        return GetAreaNameCode(shown.trimmed());
    return shown.trimmed();
}

TF1Book* TTradeReport::PartyCellBook(TQvReportData* data, int column, bool related) const
{
    TF1Book* book = WindowBook(data);
    if (!book || !data->Active || book->Col() != column)
        return nullptr;
    // A negative section means that the row is no counterparty row, so the cell is left to the
    // base class.
    const int section = SectionAt(data, book->Row());
    return section >= 0 && (!related || RelatedSection(section)) ? book : nullptr;
}

void TTradeReport::StartEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    TFormReport::StartEdit(data, editString, cancel);
    TF1Book* book = PartyCellBook(data, MethodColumn, true);
    // If the base class has already refused the edit, the picker does not open either.
    if (cancel || !book)
        return;
    // The pricing method is picked, never typed.
    cancel = true;
    const int row = book->Row();
    // The current number goes in as the starting choice. A result of 0 or less leaves the cell and
    // the modified flag alone.
    const int method = SelectPriceKind(static_cast<int>(std::trunc(book->NumberRC(row, MethodColumn))));
    if (method > 0) {
        book->SetNumberRC(row, MethodColumn, method);
        book->SetModified(true);
    }
}

void TTradeReport::EndEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    // The typed country is checked before the base class sees it. The false flag is the same as in
    // the PickAreaInto call, so typing and picking must be changed together.
    if (PartyCellBook(data, CountryColumn, false))
        editString = CheckedAreaEntry(editString, false);
    TFormReport::EndEdit(data, editString, cancel);
}

void TTradeReport::CreateActions(TQvReportData* data)
{
    TFormReport::CreateActions(data);
    if (!data || !data->Actions)
        return;
    AddOwnAction(data, CmdPickCountry, QStringLiteral("区域"), QStringLiteral("选择相应的国家或地区"));
    AddOwnAction(data, CmdPickParty, QStringLiteral("选择"), QStringLiteral("点击选择关联企业"));
    const QString choose = QStringLiteral("请选择定价方法");
    AddOwnAction(data, CmdChooseMethod, choose, choose, 71, false, u'0');
    // Each method takes its own digit as its letter: kind 3 gets index 6 and the digit 3. The
    // heading above has 0 and is disabled.
    for (int kind = 1; kind <= PriceKindCount; ++kind)
        AddOwnAction(data, CmdFirstMethod + kind - 1, PriceKindName(kind), PriceKindName(kind), 71, true, QChar(u'0' + kind));
    AddOwnAction(data, CmdClearMethod, QStringLiteral("清除"), QStringLiteral("清除"), 123, true, u'C');
}

void TTradeReport::ExecuteAction(TReportAction* sender)
{
    TFormReport::ExecuteAction(sender);
    TQvReportData* data = sender ? sender->ReportData : nullptr;
    if (!data || IsReadOnly(data) || IsConfirmed(data))
        return;
    const int index = sender->ActionIndex;
    if (index == CmdPickCountry) {
        // The book counts as modified only when the picker reports true, so a pick that was called
        // off leaves it as it was.
        if (TF1Book* book = PartyCellBook(data, CountryColumn, false); book && PickAreaInto(book, book->Row(), CountryColumn, false))
            book->SetModified(true);
    } else if (index == CmdPickParty) {
        // Parties are picked only in the related sections; a name in a non-related section is
        // typed.
        if (TF1Book* book = PartyCellBook(data, NameColumn, true); book && PickPartyInto(data, book, book->Row(), NameColumn, CountryColumn))
            book->SetModified(true);
    } else if ((index >= CmdFirstMethod && index < CmdFirstMethod + PriceKindCount) || index == CmdClearMethod) {
        if (TF1Book* book = PartyCellBook(data, MethodColumn, true)) {
            const int row = book->Row();
            // Reverses the numbering of CreateActions: index 6 gives 6 - 4 + 1 = 3. Clearing
            // writes 0, which stands for no method.
            book->SetNumberRC(row, MethodColumn, index == CmdClearMethod ? 0 : index - CmdFirstMethod + 1);
            book->SetModified(true);
            // Moves on to the same column of the next row, so that methods can be set line after
            // line.
            book->SetActiveCell(row + 1, MethodColumn);
        }
    }
}

void TTradeReport::ShowCellHelp(TQvReportData* data)
{
    TFormReport::ShowCellHelp(data);
    TActionItemRec* item = EditableCellActionItem(data);
    if (!item)
        return;
    // A cell lies in one column, so at most one branch applies. The name and the method offer help
    // only in related sections, the country in all four.
    if (PartyCellBook(data, CountryColumn, false)) {
        item->Action = GetAction(data, CmdPickCountry);
    } else if (PartyCellBook(data, NameColumn, true)) {
        item->Action = GetAction(data, CmdPickParty);
    } else if (TF1Book* book = PartyCellBook(data, MethodColumn, true)) {
        // A drop-down of the methods, the current one checked, and the clearing below them.
        const int current = static_cast<int>(std::trunc(book->NumberRC(book->Row(), MethodColumn)));
        item->Children = new QList<TActionItemRec*>;
        item->Children->append(NewActionItem(GetAction(data, CmdChooseMethod), 0));
        item->Children->append(NewActionItem(nullptr, 0));
        // The heading is the cell's action until the loop finds a kind equal to the current
        // number; 0 or a number outside the list keeps it.
        item->Action = GetAction(data, CmdChooseMethod);
        for (int kind = 1; kind <= PriceKindCount; ++kind) {
            TReportAction* action = GetAction(data, CmdFirstMethod + kind - 1);
            action->SetChecked(kind == current);
            if (kind == current)
                item->Action = action;
            item->Children->append(NewActionItem(action, 0));
        }
        // Clearing appears for any number but 0, even one that matches no method.
        if (current != 0) {
            item->Children->append(NewActionItem(nullptr, 0));
            item->Children->append(NewActionItem(GetAction(data, CmdClearMethod), 0));
        }
    }
}

void TTradeReport::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TFormReport::CheckReport(data, messages);
    TReportChecks checks(data, messages);
    const QList<TFormListLine>* lines = Lines(data);
    if (!checks.Active() || !lines)
        return;
    // The counterparties of a side are those of 10 % or more: together never above its total.
    const TFormList& list = *Form().ShownList();
    // Sections 0 and 1 add up in the first sum, 2 and 3 in the second, since section / 2 drops the
    // remainder. A line outside the sections counts for neither.
    TFormCurrency sides[2] = {0, 0};
    for (const TFormListLine& line : *lines) {
        const int section = list.SectionOfKind(line.Lead);
        if (section >= 0)
            sides[section / 2] += line.Values.value(m_amount).AsAmount();
    }
    // For the first side of ACC03 SideTotals is 1, so the total is item 1 + 7 * 1 = 8. Only a
    // total below the sum is an error; equal amounts pass.
    for (int side = 0; side < 2; ++side)
        if (TReportChecks::Compare(Item(data, 1 + 7 * m_traits.SideTotals[side]), sides[side]) < 0)
            checks.Error(QString::fromUtf16(m_traits.Errors[side]));
}

std::int32_t TTradeReport::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved)
{
    const TFormReportData* block = FormData(data);
    if (!block || !node)
        return TFormReport::WriteXml(data, node, reserved);
    // The body is built from nothing, so elements already under the node would otherwise be filed
    // twice.
    ClearXmlChildren(node);
    xmlNode* summary = NewElement(node, m_traits.Summary);
    for (int half = 0; half < 2; ++half) {
        xmlNode* element = NewElement(summary, m_traits.Halves[half]);
        // The second half starts at item 8: half 1 with i = 2 writes item 10 under the third leaf
        // name of that half.
        for (int i = 0; i < 7; ++i)
            SetXmlChildText(element, m_traits.Leaves[half][i], CurrToStr2(Item(data, 1 + 7 * half + i)));
    }
    WriteMoreXml(data, node);
    // Both side elements are made before the lines are read, so a side without lines still
    // appears, and each line finds its side whatever the order of the list.
    xmlNode* sides[2] = {NewElement(node, m_traits.Sides[0]), NewElement(node, m_traits.Sides[1])};
    const TFormList& list = *Form().ShownList();
    for (const TFormListLine& line : *Lines(data)) {
        const int section = list.SectionOfKind(line.Lead);
        if (section < 0)
            continue;
        const bool related = RelatedSection(section);
        xmlNode* element = NewElement(sides[section / 2], related ? "jwglxx" : "jwfglxx");
        const QString country = line.Texts.value(m_country);
        SetXmlChildText(element, "jwglfmc", line.Texts.value(m_name));
        SetXmlChildText(element, "gjdqDm", country);
        SetXmlChildText(element, "gjdqMc", country.isEmpty() ? QString() : GetAreaCodeName(country));
        SetXmlChildText(element, "jyje", CurrToStr2(line.Values.value(m_amount).AsAmount()));
        // The number is stored scaled like an amount, hence the division. Method 3 is filed as 03
        // and an empty one as 00; non-related lines have no such element.
        if (related)
            SetXmlChildText(element, "djff", QString::asprintf("%.2d", int(line.Values.value(m_method).AsAmount() / CurrencyScale)));
        SetXmlChildText(element, "beizhu", line.Texts.value(m_remark));
    }
    return 0;
}

TReportACC03::TReportACC03(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form)
    : TTradeReport(reports, index, std::move(form), Acc03Traits)
{
}

void TReportACC03::WriteMoreXml(TQvReportData* data, _xmlNode* node)
{
    // The export sales by trade mode: processing with supplied materials, other trade.
    xmlNode* exports = NewElement(node, "ckmyxssr");
    const char* const modes[] = {"lljg", "qtmyfs"};
    for (int m = 0; m < 2; ++m) {
        xmlNode* mode = NewElement(exports, modes[m]);
        SetXmlChildText(mode, "glje", CurrToStr2(Item(data, 15 + 2 * m)));
        SetXmlChildText(mode, "fglje", CurrToStr2(Item(data, 16 + 2 * m)));
    }
}

// WriteMoreXml is not overridden here, so nothing stands between the halves and the
// counterparties.
TReportACC04::TReportACC04(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form)
    : TTradeReport(reports, index, std::move(form), Acc04Traits)
{
}
