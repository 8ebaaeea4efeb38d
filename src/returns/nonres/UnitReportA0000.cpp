#include "UnitReportA0000.h"

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "ReportActions.h"
#include "ReportChecks.h"
#include "StandCodeItem.h"
#include "UnitLevyplanN.h"
#include "XmlUtils.h"

#include <libxml/tree.h>

namespace Nonres {

namespace {

// Columns count from 1 here, while Amount and Form().Columns count from 0, hence the "- 1" where
// they are used. GetText takes the remark column unshifted.
constexpr int DeclaredColumn = 2;
constexpr int RemarkColumn = 3;
constexpr int LineCount = 23;
// The declaration's commands offered on the toolbar: its properties and the taxpayer's register.
constexpr int CmdProperties = 1;
constexpr int CmdTaxpayer = 2;

xmlNode* AppendElement(xmlNode* parent, const char* name, const QString& text)
{
    xmlNode* node = xmlNewChild(parent, nullptr, reinterpret_cast<const xmlChar*>(name), nullptr);
    // A null text leaves the element without content, which is how the bzxx parent is made; an
    // empty but non-null text is still set.
    if (!text.isNull())
        SetXmlNodeText(node, text);
    return node;
}

}  // namespace

void AppendRemarkElements(TQvReportData* data, _xmlNode* node, int lines, int col)
{
    if (!data || !node)
        return;
    for (int line = 1; line <= lines; ++line) {
        const QString remark = data->Report->GetText(data, col, line);
        if (remark.trimmed().isEmpty())
            continue;
        xmlNode* element = AppendElement(node, "bzxx", QString());
        AppendElement(element, "sbbHh", QString::number(line));
        AppendElement(element, "beizhu", remark);
    }
}

void TReportA0000::AfterCompute(TQvReportData* data)
{
    // This year's income before the loss offset is the loss schedule's entry of the year; the
    // schedule hands back what it offsets as line 12.
    if (TQvReportData* losses = Sibling(data, QStringLiteral("A0200")))
        losses->Report->SetFloat(losses, 1, GetYear(data),
                                 DoubleOfCurrency(Amount(data, 10, DeclaredColumn - 1) + Amount(data, 11, DeclaredColumn - 1)));
}

void TReportA0000::LoadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::LoadBook(data, book);
    // The base class fills the sheet first; the header cell then goes into the sheet column of the
    // remarks.
    ShowInvestArea(data, book, Form().Columns[RemarkColumn - 1].SheetColumn);
}

void TReportA0000::ShowReport(TQvReportData* data)
{
    TFormReport::ShowReport(data);
    IDeclareEditWindow* window = data && data->Declare ? data->Declare->EditWindow : nullptr;
    if (!window || !data->Active)
        return;
    AddToolbarCommands(data, {DeclareAction(data, CmdProperties), DeclareAction(data, CmdTaxpayer)});
}

void TReportA0000::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TFormReport::CheckReport(data, messages);
    TReportChecks checks(data, messages);
    if (!checks.Active() || !FormData(data))
        return;
    using C = TReportChecks;
    const auto e = [&](int line) { return Amount(data, line, DeclaredColumn - 1); };
    const TFormCurrency income = e(10) + e(11);
    if (C::Compare(e(15), e(17) + e(18)) != 0)
        checks.Error(QStringLiteral("应纳企业所得税额的依法申报金额为%1，应等于（实际应纳企业所得税额的依法申报金额%2+"
                                    "减（免）企业所得税额的依法申报金额%3之和%4。")
                         .arg(C::Amount(e(15)), C::Amount(e(17)), C::Amount(e(18)), C::Amount(e(17) + e(18))));
    if (C::Compare(income, 0) <= 0) {
        if (C::Compare(e(12), 0) != 0)
            checks.Error(QStringLiteral("利润（亏损）总额的依法申报金额%1与其他应税项目调增（减）额的依法申报金额%2之和%3小于0时，"
                                        "按规定可弥补的以前年度亏损额应为0。")
                             .arg(C::Amount(e(10)), C::Amount(e(11)), C::Amount(income)));
    } else if (C::Compare(e(12), income) > 0) {
        checks.Error(QStringLiteral("按规定可弥补的以前年度亏损额为%1，不得超过利润（亏损）总额的依法申报金额%2与"
                                    "其他应税项目调增（减）额的依法申报金额%3之和%4。")
                         .arg(C::Amount(e(12)), C::Amount(e(10)), C::Amount(e(11)), C::Amount(income)));
    }
    if (C::Compare(e(19), 0) < 0)
        checks.Error(QStringLiteral("境外所得应补企业所得税额的依法申报金额%1不得为负数。").arg(C::Amount(e(19))));
}

std::int32_t TReportA0000::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved)
{
    const std::int32_t result = TFormReport::WriteXml(data, node, reserved);
    // Must follow the base class's output, so that the remarks come after the form's own elements.
    AppendRemarkElements(data, node, LineCount, RemarkColumn);
    return result;
}

}  // namespace Nonres
