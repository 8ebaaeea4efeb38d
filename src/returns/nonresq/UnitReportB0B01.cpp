/*
 * Builds the XML body of the deemed-profit quarterly return from the amounts, rates and names that
 * the base form keeps. The constructor hands the sheet layout to TDeemedFormReport, and WriteXml
 * then reads the form back by line and column and appends one section after another under the
 * given node. Elements are appended as the calls run, so the order of the calls is the order of
 * the message.
 */
#include "UnitReportB0B01.h"

#include "UnitLevyplanCommon.h"
#include "XmlUtils.h"

#include <libxml/tree.h>

namespace Nonres {

namespace {

constexpr int LineCount = 26;

// The layout is a static, so the reference passed to the base class stays valid after this call
// and is built once.
const TDeemedLayout& FormLayout()
{
    static const TDeemedLayout layout{
        {{1, {3, 8}}, {4, {3, 11}}, {7, {3, 14}}},
        LineCount,
        {"C8", "C11", "C14", "E8", "E11", "E14", "F8", "F9", "F11", "F12", "F14", "F15", "G8:G18"},
        {"E19", "F19", "F20", "F21", "G19:G22"},
        {"E23", "F23", "F24", "F25", "G23:G26"},
    };
    return layout;
}

}  // namespace

TReportB0B01::TReportB0B01(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form)
    : TDeemedFormReport(reports, index, std::move(form), FormLayout())
{
}

std::int32_t TReportB0B01::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t)
{
    // With no form data or no parent node nothing is written, and 1 is returned instead of 0.
    if (!FormData(data) || !node)
        return 1;
    const int book = Form().ColumnOfIndex(1);
    const int declared = Form().ColumnOfIndex(2);
    auto element = [](xmlNode* parent, const char* name) { return xmlNewChild(parent, nullptr, BAD_CAST name, nullptr); };
    auto leaf = [&](xmlNode* parent, const char* name, const QString& text) { SetXmlNodeText(element(parent, name), text); };
    auto amount = [&](int line, int column) { return CurrToStr2(Amount(data, line, column)); };
    auto d = [&](int line) { return amount(line, declared); };
    // Rates go out through FloatToStr4 from the plain value, while money goes through CurrToStr2.
    auto rate = [&](int line) { return FloatToStr4(Value(data, line, declared).AsDouble()); };
    auto both = [&](xmlNode* parent, const char* name, int line) {
        xmlNode* item = element(parent, name);
        leaf(item, "zzje", amount(line, book));
        leaf(item, "yfsbje", d(line));
    };
    xmlNode* income = element(node, "ynssdeAsrze");
    for (int project = 0; project < 3; ++project) {
        const int line = 1 + project * 3;
        xmlNode* item = element(income, "srxm");
        leaf(item, "xh", QString::number(project + 1));
        leaf(item, "xmdm", QString());
        leaf(item, "xmmc", NameText(data, project));
        both(item, "sre", line);
        leaf(item, "swjgHdlrl", rate(line + 1));
        leaf(item, "ynssde", d(line + 2));
    }
    both(income, "srze", 10);
    leaf(income, "ynssdeHj", d(11));
    xmlNode* expenditure = element(node, "ynssdeAjfzc");
    both(expenditure, "jfzcze", 12);
    leaf(expenditure, "hssre", d(13));
    leaf(expenditure, "swjgHdlrl", rate(14));
    leaf(expenditure, "ynssde", d(15));
    xmlNode* cost = element(node, "ynssdeAcbfy");
    both(cost, "cbfyze", 16);
    leaf(cost, "hssre", d(17));
    leaf(cost, "swjgHdlrl", rate(18));
    leaf(cost, "ynssde", d(19));
    xmlNode* tax = element(node, "ynsdseJs");
    leaf(tax, "sysl", rate(20));
    leaf(tax, "ynsdse", d(21));
    leaf(tax, "sjzsl", rate(22));
    leaf(tax, "sjYnsdse", d(23));
    leaf(tax, "jmsdse", d(24));
    xmlNode* prepaid = element(node, "yjsdseJs");
    leaf(prepaid, "bjdqYyjsdse", d(25));
    leaf(prepaid, "bndYyjsdse", d(26));
    WriteRemarks(data, node);
    return 0;
}

}  // namespace Nonres
