// The XML of a workbook part from any bytes: what CheckWorkbookXml lets through is what the XML
// reader then reads within the bounds the check stands for (no start tag of more attributes or
// characters, no more namespace declarations in scope, no deeper nesting, no DTD), so that the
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
    std::vector<qsizetype> open;  // the namespace declarations of each element open
    qsizetype inScope = 0;
    qint64 tokenStart = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        FuzzCheck(token != QXmlStreamReader::DTD, "no DTD reaches the reader");
        if (token == QXmlStreamReader::StartElement) {
            const qsizetype declarations = reader.namespaceDeclarations().size();
            FuzzCheck(reader.attributes().size() + declarations <= MaxTagAttributes, "no start tag of more attributes");
            // In characters, which are at most as many as the bytes the scan counts.
            FuzzCheck(reader.characterOffset() - tokenStart <= MaxStartTagBytes, "no longer start tag");
            open.push_back(declarations);
            inScope += declarations;
            FuzzCheck(qsizetype(open.size()) <= MaxXmlDepth, "no deeper nesting");
            FuzzCheck(inScope <= MaxNamespacesInScope, "no more namespace declarations in scope");
        } else if (token == QXmlStreamReader::EndElement && !open.empty()) {
            inScope -= open.back();
            open.pop_back();
        }
        tokenStart = reader.characterOffset();
    }
    return 0;
}
