// The definitions file "Levyplan.xml" beside the plug-in: which reports a declaration can have,
// their cells (DataCells, Common, UnlockCells, SyncInfo, Inherited) and the declaration-wide
// formula lines. Read once when the plug-in loads and shared by its three declaration kinds.
#pragma once

#include "XmlDoc.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace Levyplan {

// The report codes the declaration's options can select; the file must define each of them.
QList<int> SelectableReportCodes();

class TDefinitions {
public:
    // Reads and checks a definitions file. Null, with the reason in *error, when the file is
    // missing, is not well-formed, is not a definitions file, lacks a report that a declaration
    // can select, or holds a formula line that does not parse.
    static std::unique_ptr<TDefinitions> Load(const QString& fileName, QString* error);
    // The same from the file's bytes; `name` names it in the reason.
    static std::unique_ptr<TDefinitions> Parse(const QByteArray& bytes, const QString& name, QString* error);

    TXmlNode Root() const { return m_document.Root(); }
    // The first "Reports" element below the root; null when there is none.
    TXmlNode Reports() const;
    // The report definition of a code at any depth below "Reports" (null when none).
    TXmlNode FindReport(const QString& code) const;
    // Every report definition, in document order.
    QList<TXmlNode> AllReports() const;
    // The declaration-wide formula lines (/Levyplan/Declare/Formula), null when missing.
    TXmlNode FormulaElement() const;
    QStringList FormulaLines() const;

private:
    explicit TDefinitions(TXmlDocument document) : m_document(std::move(document)) {}
    TXmlDocument m_document;
};

// A formula line split at its first "=": false for a line with an empty target or expression.
bool SplitFormulaLine(const QString& line, QString& target, QString& expression);
// A formula line as a message names it: trimmed, and a long one cut with "…".
QString FormulaLineForMessage(const QString& line);

}  // namespace Levyplan
