/*
 * Answers the names of two income items, compares expense details with their totals and regroups
 * part of the exported body. The check and the export first let the form report do its own work:
 * the check then adds its messages to the same list, and the export rearranges elements already
 * written below the node. Lines and column indexes are plain numbers here, so they must follow the
 * form description.
 */
#include "UnitReportA0100.h"

#include "ReportChecks.h"

#include <libxml/tree.h>

namespace Nonres {

namespace {

constexpr int BookIndex = 0;
constexpr int DeclaredIndex = 1;
constexpr int NamePosition = 3;

}  // namespace

QString TReportA0100::GetText(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    // Rows other than 7 and 8 have no name in column 0 and give an empty text without asking the
    // form report.
    if (col == 0)
        return row == 7 || row == 8 ? TFormReport::GetText(data, NamePosition, row) : QString();
    return TFormReport::GetText(data, col, row);
}

void TReportA0100::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TFormReport::CheckReport(data, messages);
    TReportChecks checks(data, messages);
    if (!checks.Active() || !FormData(data))
        return;
    using C = TReportChecks;
    // Both ends count, so 15 to 29 adds fifteen lines.
    const auto sum = [&](int first, int last, int column) {
        TFormCurrency total = 0;
        for (int line = first; line <= last; ++line)
            total += Amount(data, line, column);
        return total;
    };
    // Each rule holds the range of detail lines, the line of their total, the column compared and
    // the message.
    const struct {
        int First, Last, Total, Column;
        const char16_t* Text;
    } rules[] = {
        {15, 29, 14, BookIndex, u"营业费用各明细信息账载金额为%1，营业费用账载金额为%2，营业费用各明细信息不能超过营业费用金额。"},
        {15, 29, 14, DeclaredIndex, u"营业费用各明细信息依法申报金额为%1，营业费用依法申报金额为%2，营业费用各明细信息不能超过营业费用金额。"},
        {31, 45, 30, BookIndex, u"管理费用各明细账载金额为%1，管理费用账载金额为%2，管理费用各明细信息不能超过管理费用金额。"},
        {31, 45, 30, DeclaredIndex, u"管理费用各明细依法申报金额为%1，管理费用依法申报金额为%2，管理费用各明细信息不能超过管理费用金额。"},
        {47, 48, 46, BookIndex, u"财务费用各明细账载金额为%1，财务费用账载金额为%2，财务费用各明细信息不能超过财务费用金额。"},
        {47, 48, 46, DeclaredIndex, u"财务费用各明细依法申报金额不能超过财务费用依法申报金额。"},
    };
    for (const auto& rule : rules) {
        const TFormCurrency details = sum(rule.First, rule.Last, rule.Column);
        const TFormCurrency total = Amount(data, rule.Total, rule.Column);
        // Only an excess is an error: details of 120 against a total of 100 are reported, 80 or
        // 100 are not.
        if (C::Compare(details, total) > 0) {
            QString text = QString::fromUtf16(rule.Text);
            // The last rule's text has no place markers, and QString::arg warns when it finds none
            // to fill.
            if (text.contains(u"%1"))
                text = text.arg(C::Amount(details), C::Amount(total));
            checks.Error(text);
        }
    }
}

std::int32_t TReportA0100::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved)
{
    const std::int32_t result = TFormReport::WriteXml(data, node, reserved);
    if (!node)
        return result;
    // qtywsrMx: the name, then the two amounts inside qtywsrJe.
    for (xmlNode* item = node->children; item; item = item->next) {
        if (item->type != XML_ELEMENT_NODE || xmlStrcmp(item->name, reinterpret_cast<const xmlChar*>("qtywsrMx")) != 0)
            continue;
        xmlNode* amounts = xmlNewNode(item->ns, reinterpret_cast<const xmlChar*>("qtywsrJe"));
        for (xmlNode* child = item->children; child;) {
            // The successor is read first because unlinking clears the child's own next pointer.
            xmlNode* next = child->next;
            if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, reinterpret_cast<const xmlChar*>("qtywsrMc")) != 0) {
                xmlUnlinkNode(child);
                xmlAddChild(amounts, child);
            }
            child = next;
        }
        // Added after the loop, so the new element follows the name and is not itself met as a
        // child to move.
        xmlAddChild(item, amounts);
    }
    return result;
}

}  // namespace Nonres
