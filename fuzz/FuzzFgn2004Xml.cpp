// The XML of a workbook part from any bytes: what CheckWorkbookXml lets through is what the parser,
// reading it as the workbook reader does, then reads within the bounds the check stands for (no
// start tag of more attributes, no more namespace declarations in scope, no deeper nesting, no
// DTD), so that the scan and the parser never disagree on a part's markup; a name is a local name
// (a fault of a qualified name stops the parser), names, values and texts are UTF-8 as the scan
// read the part; a part refused says why.
#include "ExcelWorkbook.h"
#include "FuzzKit.h"

#include <vector>

using namespace Fgn2004;

namespace {

class TBoundsXml : public TWorkbookXml {
protected:
    void StartElement(QByteArrayView name, int declarations, std::span<const TAttribute> attributes) override
    {
        FuzzCheck(qsizetype(attributes.size()) + declarations <= MaxTagAttributes, "no start tag of more attributes");
        FuzzCheck(!name.contains(':') && name.isValidUtf8(), "an element's local name");
        for (const TAttribute& a : attributes)
            FuzzCheck(!a.Name.contains(':') && a.Name.isValidUtf8() && a.Value.isValidUtf8(), "an attribute in UTF-8");
        m_open.push_back(declarations);
        m_inScope += declarations;
        FuzzCheck(Depth() <= MaxXmlDepth && qsizetype(m_open.size()) == Depth(), "no deeper nesting");
        FuzzCheck(m_inScope <= MaxNamespacesInScope, "no more namespace declarations in scope");
    }
    void Characters(QByteArrayView text) override { FuzzCheck(text.isValidUtf8(), "a text in UTF-8"); }
    void EndElement(QByteArrayView) override
    {
        FuzzCheck(!m_open.empty(), "an end for every start");
        m_inScope -= m_open.back();
        m_open.pop_back();
    }

private:
    std::vector<int> m_open;  // the namespace declarations of each element open
    int m_inScope = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray xml = FuzzBytes(data, size);
    QString error;
    TBoundsXml reader;
    if (!reader.Read(xml, QStringLiteral("部分"), &error))
        FuzzCheck(!error.isEmpty(), "a refused part says why");
    return 0;
}
