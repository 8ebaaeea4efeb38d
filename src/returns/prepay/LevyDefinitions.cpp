/*
 * Reads the XML definitions of the reports and accepts them only as a whole. Load gets the bytes
 * and hands them to Parse, which checks in turn the XML, the root name, the Reports element, the
 * selectable reports and the formula lines, so the first failure found supplies the message. The
 * lookups search the parsed document on each call and return nodes inside it, which must not be
 * used after the TDefinitions object is gone.
 */
#include "LevyDefinitions.h"

#include "ExpressionParsers.h"
#include "LevyXml.h"

#include <QFile>
#include <QFileInfo>

namespace Levyplan {

QList<int> SelectableReportCodes()
{
    return {1100, 1110, 2100, 2110, 1201, 1211, 3100, 5001, 5002, 5003, 7001, 7002, 7003};
}

bool SplitFormulaLine(const QString& line, QString& target, QString& expression)
{
    const QString trimmed = line.trimmed();
    // Only the first "=" splits: "A1=B1=2" gives the target "A1" and the expression "B1=2".
    const qsizetype at = trimmed.indexOf(u'=');
    if (at < 0)
        return false;
    target = trimmed.left(at).trimmed();
    expression = trimmed.mid(at + 1).trimmed();
    return !target.isEmpty() && !expression.isEmpty();
}

QString FormulaLineForMessage(const QString& line)
{
    constexpr qsizetype Shown = 80;
    const QString trimmed = line.trimmed();
    return trimmed.size() <= Shown ? trimmed : trimmed.left(Shown) + QStringLiteral("…");
}

std::unique_ptr<TDefinitions> TDefinitions::Load(const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.exists()) {
        if (error)
            *error = QStringLiteral("找不到申报定义文件 %1。").arg(QFileInfo(fileName).absoluteFilePath());
        return nullptr;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法读取申报定义文件 %1：%2。").arg(fileName, file.errorString());
        return nullptr;
    }
    return Parse(file.readAll(), QFileInfo(fileName).absoluteFilePath(), error);
}

std::unique_ptr<TDefinitions> TDefinitions::Parse(const QByteArray& bytes, const QString& name, QString* error)
{
    auto fail = [&](const QString& reason) -> std::unique_ptr<TDefinitions> {
        if (error)
            *error = QStringLiteral("申报定义文件 %1 有误：%2").arg(name, reason);
        return nullptr;
    };
    QString parseError;
    TXmlDocument document = LevyXml::ParseDocument(bytes, &parseError);
    if (document.IsNull())
        return fail(parseError);
    if (QvXml::Name(document.Root()) != QStringLiteral("Levyplan"))
        return fail(QStringLiteral("根元素不是 Levyplan。"));
    // From here the definitions own the document, so the later checks go through their lookups.
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<TDefinitions> definitions(new TDefinitions(std::move(document)));
    if (!definitions->Reports())
        return fail(QStringLiteral("缺少 Reports 元素。"));
    for (int code : SelectableReportCodes())
        if (!definitions->FindReport(QString::number(code)))
            return fail(QStringLiteral("缺少报表 %1 的定义。").arg(code));
    TExpParser parser;
    for (const QString& line : definitions->FormulaLines()) {
        QString target, expression;
        // Blank lines and lines with an empty side are skipped, not refused; only a complete
        // "target=expression" has to parse.
        if (!SplitFormulaLine(line, target, expression))
            continue;
        if (!parser.SetExpression(expression))
            return fail(QStringLiteral("公式“%1”无法解析（%2）。").arg(FormulaLineForMessage(line), parser.ParseError()));
    }
    return definitions;
}

TXmlNode TDefinitions::Reports() const { return LevyXml::Descendant(Root(), QStringLiteral("Reports")); }

TXmlNode TDefinitions::FindReport(const QString& code) const
{
    return LevyXml::DescendantWith(Reports(), QStringLiteral("Report"), "Id", code);
}

namespace {
void CollectReports(TXmlNode node, QList<TXmlNode>& list)
{
    for (TXmlNode child : QvXml::Elements(node)) {
        if (QvXml::Name(child).compare(QStringLiteral("Report"), Qt::CaseInsensitive) == 0)
            list.append(child);
        // Descends into Report elements as well, so a nested report is listed right after the one
        // that holds it.
        CollectReports(child, list);
    }
}
}  // namespace

QList<TXmlNode> TDefinitions::AllReports() const
{
    QList<TXmlNode> list;
    CollectReports(Reports(), list);
    return list;
}

TXmlNode TDefinitions::FormulaElement() const
{
    return LevyXml::Child(LevyXml::Child(Root(), QStringLiteral("Declare")), QStringLiteral("Formula"));
}

QStringList TDefinitions::FormulaLines() const
{
    TXmlNode formula = FormulaElement();
    if (!formula)
        return QStringList();
    QString text = QvXml::Text(formula);
    // The pair goes first: replacing a lone "\r" before it would turn "\r\n" into two breaks and
    // add an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.split(u'\n');
}

}  // namespace Levyplan
