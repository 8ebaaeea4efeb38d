/*
 * Writes the XML body of two asset tables whose form lines are numbered straight through: usage
 * rights, owned items, then the grand total. The report code selects the lists of element names,
 * and the place of a name in its list decides which form line it carries. The lists must therefore
 * keep the order and number of the form's lines.
 */
#include "UnitReportACC05.h"

#include "TaxmlFiling.h"
#include "UnitLevyplanCommon.h"
#include "XmlUtils.h"

#include <libxml/tree.h>

namespace {

xmlNode* NewElement(xmlNode* parent, const QString& name)
{
    // The UTF-8 bytes live until the end of this statement, which is enough because xmlNewChild
    // copies the name.
    return xmlNewChild(parent, nullptr, reinterpret_cast<const xmlChar*>(name.toUtf8().constData()), nullptr);
}

// The items' elements in the body, the usage rights first, then the ownership; the grand total
// last. A named "of which" item (an entered name) files that name first.
struct TAssetsBody {
    QStringList UsageItems;
    QStringList OwnedItems;
};

const TAssetsBody& BodyOf(const QString& code)
{
    static const TAssetsBody intangible = {
        {"tdsyq", "zlq", "fzljs", "sbq", "zzq", "qt", "qzqtxm", "hj"},
        {"zlq", "fzljs", "sbq", "zzq", "qt", "qzqtxm", "hj"},
    };
    static const TAssetsBody fixed = {
        {"fwjzw", "fjhclcjqtsb", "yscjyhdxggj", "fjhclcwysgj", "dzsb", "qt", "hj"},
        {"fwjzw", "fjhclcjqtsb", "yscjyhdxggj", "fjhclcwysgj", "dzsb", "qt", "hj"},
    };
    // Every code other than ACC05 gets the fixed assets lists.
    return code == u"ACC05" ? intangible : fixed;
}

}  // namespace

std::int32_t TAssetsReport::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved)
{
    if (!FormData(data) || !node)
        return TFormReport::WriteXml(data, node, reserved);
    ClearXmlChildren(node);
    static const char* const leaves[] = {"jyzje", "jwGljyje", "jwFgljyje", "jnGljyje", "jnFgljyje"};
    const int nameColumn = Form().ColumnOf(QStringLiteral("n"));
    // An item's received amounts are the columns 1 .. 5, the transferred ones 6 .. 10.
    const auto writeItem = [&](xmlNode* element, int line) {
        // A name is filed only where the user can enter one; a line with a printed name is known
        // by its element alone.
        if (nameColumn >= 0 && Form().Line(line)->Cells.value(nameColumn).Role == TFormRole::Entry)
            SetXmlChildText(element, "xmmc", FormCellText(FormData(data)->Values, {line, nameColumn}));
        for (int half = 0; half < 2; ++half) {
            xmlNode* group = NewElement(element, half == 0 ? QStringLiteral("sr") : QStringLiteral("cr"));
            // Columns count from 0 here: the transferred group with k = 2 reads column 5 * 1 + 2 =
            // 7 and files it as jwFgljyje.
            for (int k = 0; k < 5; ++k)
                SetXmlChildText(group, leaves[k], CurrToStr2(Amount(data, line, 5 * half + k)));
        }
    };
    const TAssetsBody& body = BodyOf(ReportCodeText());
    int line = 1;
    xmlNode* usage = NewElement(node, QStringLiteral("syq"));
    for (const QString& name : body.UsageItems)
        writeItem(NewElement(usage, name), line++);
    xmlNode* owned = NewElement(node, QStringLiteral("suoyq"));
    for (const QString& name : body.OwnedItems)
        writeItem(NewElement(owned, name), line++);
    writeItem(NewElement(node, QStringLiteral("zj")), line);
    return 0;
}
