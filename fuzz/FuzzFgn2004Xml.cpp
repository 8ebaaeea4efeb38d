// The XML of a workbook part from any bytes: what CheckWorkbookXml lets through is what the XML
// reader, reading it as the workbook reader does (without namespace processing, so that namespace
// declarations are attributes), then reads within the bounds the check stands for (no start tag of
// more attributes, no more namespace declarations in scope, no deeper nesting, no DTD), so that the
// scan and the reader never disagree on a part's markup.
#include "ExcelWorkbook.h"
#include "FuzzKit.h"

#include <QXmlStreamReader>
#include <vector>

using namespace Fgn2004;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray xml = FuzzBytes(data, size);
    QString problem;
    if (!CheckWorkbookXml(&xml, &problem)) {
        FuzzCheck(!problem.isEmpty(), "a refused part says why");
        return 0;
    }
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    std::vector<qsizetype> open;  // the namespace declarations of each element open
    qsizetype inScope = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        FuzzCheck(token != QXmlStreamReader::DTD, "no DTD reaches the reader");
        if (token != QXmlStreamReader::StartElement) {
            if (token == QXmlStreamReader::EndElement && !open.empty()) {
                inScope -= open.back();
                open.pop_back();
            }
            continue;
        }
        const QXmlStreamAttributes attributes = reader.attributes();
        FuzzCheck(attributes.size() <= MaxTagAttributes, "no start tag of more attributes");
        qsizetype declarations = 0;
        for (const QXmlStreamAttribute& a : attributes)
            declarations += a.qualifiedName() == u"xmlns" || a.qualifiedName().startsWith(u"xmlns:");
        open.push_back(declarations);
        inScope += declarations;
        FuzzCheck(qsizetype(open.size()) <= MaxXmlDepth, "no deeper nesting");
        FuzzCheck(inScope <= MaxNamespacesInScope, "no more namespace declarations in scope");
    }
    return 0;
}
