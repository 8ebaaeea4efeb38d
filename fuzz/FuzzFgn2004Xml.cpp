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
        const QXmlStreamNamespaceDeclarations declarations = reader.namespaceDeclarations();
        FuzzCheck(attributes.size() + declarations.size() <= MaxTagAttributes, "no start tag of more attributes");
        // The fewest characters the start tag can have been written with: "<name>", and
        // " name=''" for each attribute and declaration (a value read is never longer than it was
        // written).
        qsizetype shortest = 2 + reader.qualifiedName().size();
        for (const QXmlStreamAttribute& a : attributes)
            shortest += 4 + a.qualifiedName().size() + a.value().size();
        for (const QXmlStreamNamespaceDeclaration& d : declarations)
            shortest += 9 + (d.prefix().isEmpty() ? 0 : 1 + d.prefix().size()) + d.namespaceUri().size();
        FuzzCheck(shortest <= MaxStartTagBytes, "no longer start tag");
        open.push_back(declarations.size());
        inScope += declarations.size();
        FuzzCheck(qsizetype(open.size()) <= MaxXmlDepth, "no deeper nesting");
        FuzzCheck(inScope <= MaxNamespacesInScope, "no more namespace declarations in scope");
    }
    return 0;
}
