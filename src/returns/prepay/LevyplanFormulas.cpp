// The declaration-wide formula lines: cells computed across reports and from the previous
// period. A line is "target=expression" with cells named "1100!F24"; "1100!F18[SQ]" is the cell
// of the previous period's declaration and the name GE0 keeps the line's result at 0 or above.
#include "LevyplanImpl.h"

#include "EditWindowIntf.h"
#include "ExpressionParsers.h"
#include "F1Book.h"
#include "LevyNumbers.h"
#include "LevyXml.h"
#include "QvDialogs.h"
#include "ReportUtils.h"
#include "SettingsUnit.h"

namespace Levyplan {

namespace {

// Computes report cells from formula lines, taken from the definitions and, for two values of the
// Branch option, from lines built in here. ApplyDeclareFormulas starts a TFormulaRun, whose Apply
// evaluates the lines that use a changed cell, stores each result and calls itself with the target
// as the next changed cell. Values come from the shown book or the declaration document, and for
// [SQ] names from PreviousPeriodValue, which may load another declaration. ComputedCells reads the
// same lines without evaluating them, to tell which cells they fill.
const QString PreviousSuffix = QStringLiteral("[SQ]");
const QString ClampName = QStringLiteral("GE0");

// The lines that follow from the consolidated-payer role.
QStringList BuiltInLines(TXmlNode options)
{
    // Without options or without the attribute the text is empty, matches neither case below and
    // adds no lines.
    const QString branch = options && QvXml::HasAttribute(options, "Branch") ? QvXml::Attribute(options, "Branch") : QString();
    // The three shares add up to the whole: with G15 = 1000 and F20 and F22 at 0, F24 and F25 get
    // 250 each and F26 gets 500.
    if (branch == QStringLiteral("0"))
        return {QStringLiteral("1100!F24=(1100!G15+1100!F20+1100!F22)*0.25"),
                QStringLiteral("1100!F25=(1100!G15+1100!F20+1100!F22)*0.25"),
                QStringLiteral("1100!F26=(1100!G15+1100!F20+1100!F22)*0.5")};
    if (branch == QStringLiteral("1"))
        return {QStringLiteral("1100!F28=1100!F26*1100!F27")};
    return {};
}

// "1100!F24" as a report code and a cell.
bool SplitReference(const QString& name, int& code, TCellPos& cell)
{
    // "1100!F24" splits at index 4 into code 1100 and cell F24. A name without "!", such as GE0,
    // is refused; code and cell count only when the result is true, since a failed conversion may
    // already have changed them.
    const qsizetype bang = name.indexOf(u'!');
    if (bang < 0)
        return false;
    bool ok = false;
    code = name.left(bang).toInt(&ok);
    cell = ParseCell(name.mid(bang + 1));
    return ok && cell.Col > 0 && cell.Row > 0;
}

// One application of the lines to a declaration. The chain of targets being computed bounds the
// propagation: a line whose target is already on it is refused, so a cycle ends.
class TFormulaRun {
public:
    TFormulaRun(TCustomDeclare* kind, TDeclareRec* decl, bool writeToData)
        : m_kind(kind), m_decl(decl), m_writeToData(writeToData)
    {
        // The lines are collected once per run, so a changed Branch option takes effect with the
        // next run.
        m_lines = kind->Definitions().FormulaLines() + BuiltInLines(DeclareOptions(decl));
    }

    // With an empty changedName every line is a candidate; otherwise only lines whose expression
    // uses that cell are. The recursion goes depth first: a target's dependents are computed
    // before the next line of the list.
    void Apply(const QString& changedName, const QString& changedValue, QStringList& chain)
    {
        for (const QString& line : std::as_const(m_lines)) {
            if (m_failed)
                return;
            QString target, expression;
            if (!SplitFormulaLine(line, target, expression))
                continue;
            // Kind 3001 replaces whatever expression the definitions give for this target.
            if (m_kind->GetCode() == 3001 && target == QStringLiteral("1100!F18"))
                expression = QStringLiteral("1100!G17/12");
            // The parser is shared by all levels of the recursion, so on return it holds another
            // line's expression. That does no harm because each pass sets its own expression here
            // and finishes with the parser before it recurses.
            if (!m_parser.SetExpression(expression)) {
                // The flag ends the outer levels too, so one bad line gives one message and not
                // one for each level.
                m_failed = true;
                ShowErrorMessage(DialogParent(), QStringLiteral("公式“%1”有误：%2").arg(FormulaLineForMessage(line), m_parser.ParseError()));
                return;
            }
            if (!changedName.isEmpty() && m_parser.IndexOfVariable(changedName) < 0)
                continue;
            int code = 0;
            TCellPos cell;
            if (!SplitReference(target, code, cell))
                continue;
            TVatReportData* record = m_kind->FindReportDataByCode(m_decl, code);
            // The chain also holds the cell the user changed, so no line can overwrite what was
            // just typed.
            if (!record || chain.contains(target, Qt::CaseInsensitive))
                continue;
            bool clamp = false;
            for (int i = 0; i < m_parser.VariableCount(); ++i) {
                const QString name = m_parser.VariableName(i);
                // GE0 is only a marker in the expression: it switches the clamp on and gets no
                // value here.
                if (name == ClampName)
                    clamp = true;
                else
                    m_parser.SetVariableValue(name, Resolve(name, changedName, changedValue));
            }
            const TExpResult result = m_parser.Evaluate();
            // A line that faults gives its target no number.
            double value = result.Value;
            // Written as a negated comparison so that a NaN result becomes 0 as well, which "value
            // < 0" would let through.
            if (result.Ok && clamp && !(value >= 0))
                value = 0;
            const QString text = result.Ok ? FloatToStrGeneral(value) : QString();
            Store(record, cell, result.Ok, value, text);
            // The target is on the chain only while its dependents are computed. Once removed, it
            // can be computed again through another line that leads to it.
            chain.append(target);
            Apply(target, text, chain);
            chain.removeLast();
        }
    }

private:
    double Resolve(const QString& name, const QString& changedName, const QString& changedValue)
    {
        // The suffix is cut from the end, four characters: "1100!F18[SQ]" asks for "1100!F18" of
        // the previous period.
        if (name.contains(PreviousSuffix))
            return m_kind->PreviousPeriodValue(m_decl, name.left(name.size() - PreviousSuffix.size()));
        // The new value goes before the stored one, because a cell still being edited does not
        // have it in the book yet.
        if (name == changedName)
            return StrToFloatDef(changedValue);
        int code = 0;
        TCellPos cell;
        if (!SplitReference(name, code, cell))
            return 0;
        TVatReportData* record = m_kind->FindReportDataByCode(m_decl, code);
        if (!record)
            return 0;
        // The shown report is read from its book, as its latest edits may not have reached the
        // document.
        if (TF1Book* book = ShownBook(record))
            return book->NumberRC(cell.Row, cell.Col);
        return StrToFloatDef(LevyXml::CellValue(record->Data, CellAddress(cell.Col, cell.Row)));
    }

    // The window's book while it shows the record and results go there.
    TF1Book* ShownBook(TVatReportData* record) const
    {
        // Store and Resolve both choose through this test, so a result is read back from the place
        // it was written to.
        if (m_writeToData || !record->Active || !m_decl->EditWindow)
            return nullptr;
        return m_decl->EditWindow->GetReportBook();
    }

    void Store(TVatReportData* record, TCellPos cell, bool ok, double value, const QString& text)
    {
        if (TF1Book* book = ShownBook(record)) {
            if (ok)
                book->SetNumberRC(cell.Row, cell.Col, value);
            else
                book->SetTextRC(cell.Row, cell.Col, QString());
            return;
        }
        LevyXml::SetCellValue(record->Data, CellAddress(cell.Col, cell.Row), text);
    }

    TCustomDeclare* m_kind;
    TDeclareRec* m_decl;
    bool m_writeToData;
    bool m_failed = false;
    QStringList m_lines;
    TExpParser m_parser;
};

}  // namespace

void TCustomDeclare::ApplyDeclareFormulas(TDeclareRec* decl, const QString& changedName, const QString& changedValue,
                                          bool writeToData)
{
    // Without a formula element in the definitions the built-in lines do not run either.
    if (!decl || !DataOf(decl) || !m_definitions->FormulaElement())
        return;
    TFormulaRun run(this, decl, writeToData);
    // Starting the chain with the changed cell is what protects it from being a target in this
    // run.
    QStringList chain;
    if (!changedName.isEmpty())
        chain.append(changedName);
    run.Apply(changedName, changedValue, chain);
}

QSet<QString> TCustomDeclare::ComputedCells(TDeclareRec* decl, int code) const
{
    QSet<QString> cells;
    if (!decl || !DataOf(decl) || !m_definitions->FormulaElement())
        return cells;
    // This has to stay the same list as in the TFormulaRun constructor, or the cells reported here
    // would differ from those a run writes.
    for (const QString& line : m_definitions->FormulaLines() + BuiltInLines(DeclareOptions(decl))) {
        QString target, expression;
        int targetCode = 0;
        TCellPos cell;
        // CellAddress gives the column and row back in one uniform spelling, which the lookups in
        // the set depend on.
        if (SplitFormulaLine(line, target, expression) && SplitReference(target, targetCode, cell) && targetCode == code)
            cells.insert(CellAddress(cell.Col, cell.Row));
    }
    return cells;
}

double TCustomDeclare::PreviousPeriodValue(TDeclareRec* decl, const QString& reference)
{
    // The first period of a year has nothing to carry over, so the answer is 0 even if an earlier
    // declaration exists.
    if (!decl || IsFirstPeriodOfYear(decl) || !decl->Taxpayer || !decl->Taxpayer->Declarations)
        return 0;
    const qsizetype bang = reference.indexOf(u'!');
    if (bang < 0)
        return 0;
    // The code stays text because it is compared with the Id attribute of the report elements.
    const QString code = reference.left(bang);
    const QString cell = reference.mid(bang + 1);
    double value = 0;
    // A copy of the list, so that the loop stays valid if loading a declaration changes the
    // taxpayer's own list.
    const QList<TDeclareRec*> declarations = *decl->Taxpayer->Declarations;
    for (TDeclareRec* previous : declarations) {
        // The period is tested first, so that only a declaration directly before this one is
        // loaded from the store.
        if (!IsNextPeriod(previous, decl) || !EnsureDataLoaded(previous, true))
            continue;
        TXmlNode report = LevyXml::DescendantWith(DataOf(previous)->Document.Root(), QStringLiteral("Report"), "Id", code);
        value = report ? StrToFloatDef(LevyXml::CellValue(report, cell)) : 0;
    }
    return value;
}

}  // namespace Levyplan
