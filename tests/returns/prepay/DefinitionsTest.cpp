// The definitions file and the templates delivered with the plug-in agree: every report has its
// workbook, every cell the definitions name lies in it, every formula line parses; and a broken
// definitions file is refused with its reason.
#include "ExpressionParsers.h"
#include "F1Book.h"
#include "LevyDefinitions.h"
#include "LevyXml.h"
#include "PrepayFixture.h"

#include <gtest/gtest.h>
#include "ReportUtils.h"
#include "SheetTemplate.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Levyplan;

namespace {

// The cells a report's definition names, with where they come from.
QList<std::pair<QString, QString>> NamedCells(TXmlNode report)
{
    // Each cell is paired with the section that names it, so that a failure says where to look in
    // the definitions.
    QList<std::pair<QString, QString>> cells;
    // Line breaks separate items as commas do. A range contributes its two opposite corners, which
    // is enough: if both lie on the sheet, so does everything between them.
    auto addList = [&](const QString& text, const QString& from) {
        QString list = text;
        list.replace(u'\n', u',');
        for (const QString& item : list.split(u',', Qt::SkipEmptyParts)) {
            const TCellRange range = ParseRange(item.trimmed());
            cells.append({CellAddress(range.Left, range.Top), from});
            cells.append({CellAddress(range.Right, range.Bottom), from});
        }
    };
    TXmlNode dataCells = LevyXml::Child(report, QStringLiteral("DataCells"));
    addList(LevyXml::OwnText(dataCells), QStringLiteral("DataCells"));
    for (TXmlNode rows : LevyXml::Children(dataCells, QStringLiteral("VarRows")))
        addList(LevyXml::OwnText(rows), QStringLiteral("DataCells/VarRows"));
    // In these two sections the element names themselves are the cell addresses.
    for (const char* section : {"Common", "SyncInfo"})
        for (TXmlNode item : QvXml::Elements(LevyXml::Child(report, QString::fromLatin1(section))))
            cells.append({QvXml::Name(item), QString::fromLatin1(section)});
    // Each child holds a list of its own, and its name is added to the origin.
    for (TXmlNode list : QvXml::Elements(LevyXml::Child(report, QStringLiteral("UnlockCells"))))
        addList(LevyXml::OwnText(list), QStringLiteral("UnlockCells/") + QvXml::Name(list));
    addList(LevyXml::OwnText(LevyXml::Child(report, QStringLiteral("Inherited"))), QStringLiteral("Inherited"));
    return cells;
}

// Besides the bounds, the address is written out again from its column and row and must equal the
// text, so a name that parses but is not in the standard form is turned down.
bool OnSheet(const TF1Book& book, const QString& cell)
{
    const auto pos = ParseCell(cell);
    return pos.Col >= 1 && pos.Row >= 1 && pos.Col <= book.MaxCol() && pos.Row <= book.MaxRow() &&
           CellAddress(pos.Col, pos.Row) == cell;
}

}  // namespace

// Loads the delivered definitions, checks each report against its workbook, and then checks the
// formulas. The formulas come second because they may name cells of other reports, whose books
// must all be loaded by then.
TEST(Definitions, EveryReportHasItsWorkbookAndEveryNamedCellLiesInIt)
{
    QString error;
    const auto definitions = TDefinitions::Load(DefinitionsFile(), &error);
    ASSERT_TRUE(definitions) << error.toStdString();
    const QList<TXmlNode> reports = definitions->AllReports();
    // Equal counts keep a report from being selectable without a definition, or the reverse.
    ASSERT_EQ(reports.size(), SelectableReportCodes().size());
    QHash<int, std::shared_ptr<TF1Book>> books;
    for (TXmlNode report : reports) {
        const int code = QvXml::Attribute(report, "Id").toInt();
        auto book = std::make_shared<TF1Book>();
        ASSERT_TRUE(LoadBookResource(book.get(), code)) << "no workbook for " << code;
        books.insert(code, book);
        for (const auto& [cell, from] : NamedCells(report))
            EXPECT_TRUE(OnSheet(*book, cell)) << code << " " << from.toStdString() << " names " << cell.toStdString();
        EXPECT_FALSE(QvXml::Attribute(report, "Name").isEmpty()) << code;
        EXPECT_TRUE(OnSheet(*book, QvXml::Attribute(report, "FixRC"))) << code;
    }
    // Every formula line parses and names cells of reports that exist.
    TExpParser parser;
    int lines = 0;
    for (const QString& line : definitions->FormulaLines()) {
        QString target, expression;
        // Lines that do not split into a target and an expression are passed over; the count below
        // makes sure that some were really tested.
        if (!SplitFormulaLine(line, target, expression))
            continue;
        ++lines;
        EXPECT_TRUE(parser.SetExpression(expression)) << line.toStdString() << ": " << parser.ParseError().toStdString();
        // The target is checked like the variables, since a result also needs a cell to go to.
        QStringList names{target};
        for (int i = 0; i < parser.VariableCount(); ++i)
            names << parser.VariableName(i).remove(QStringLiteral("[SQ]"));
        for (const QString& name : names) {
            // This name is not a cell address, so it has no sheet to be looked up on.
            if (name == QStringLiteral("GE0"))
                continue;
            // In 1100!F18 the part before the mark is the report and the rest the cell. Text that
            // is no number becomes 0, which the next line rejects.
            const int code = name.section(u'!', 0, 0).toInt();
            ASSERT_TRUE(books.contains(code)) << line.toStdString();
            EXPECT_TRUE(OnSheet(*books[code], name.section(u'!', 1))) << line.toStdString();
        }
    }
    EXPECT_GT(lines, 0);
}

// Looks for cell names in the raw text of each filing template and checks them against the
// workbook of the same code.
TEST(Definitions, EveryFilingTemplateNamesCellsOfItsWorkbook)
{
    // Matches one or two capitals and up to three digits that fill the end of an element's text,
    // as in >F18</, and leaves attributes alone.
    const QRegularExpression cellText(QStringLiteral(">([A-Z]{1,2}[0-9]{1,3})</"));
    for (int code : SelectableReportCodes()) {
        QFile xml(QStringLiteral(":/prepay/XML/%1").arg(code));
        ASSERT_TRUE(xml.open(QIODevice::ReadOnly)) << code;
        const QByteArray bytes = xml.readAll();
        QString error;
        const TXmlDocument document = LevyXml::ParseDocument(bytes, &error);
        ASSERT_FALSE(document.IsNull()) << code << error.toStdString();
        TF1Book book;
        ASSERT_TRUE(LoadBookResource(&book, code));
        // Latin-1 turns each byte into one character. Chinese text is garbled by that, but the
        // cell names are plain ASCII and survive.
        auto matches = cellText.globalMatch(QString::fromLatin1(bytes));
        int cells = 0;
        while (matches.hasNext()) {
            const QString cell = matches.next().captured(1);
            ++cells;
            EXPECT_TRUE(OnSheet(book, cell)) << code << " " << cell.toStdString();
        }
        // Guards against a pattern that matches next to nothing and lets the test pass unnoticed.
        EXPECT_GT(cells, 3) << code;
    }
}

// Damages copies of the delivered file in different ways and expects no definitions back, with a
// message that names both the file and the reason.
TEST(Definitions, ABrokenDefinitionsFileIsRefusedWithItsReason)
{
    QFile real(DefinitionsFile());
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray good = real.readAll();
    QByteArray withoutAllocation = good;
    // A replacement that finds nothing changes nothing. The copy would then parse and its case
    // would fail, so these texts must be kept in step with the delivered file.
    withoutAllocation.replace("Id=\"1211\"", "Id=\"9211\"");
    QByteArray badFormula = good;
    badFormula.replace("1100!F18=1100!G17/4", "1100!F18=1100!G17 4");
    // Nesting 30 000 levels deep once took the program down at start.
    QByteArray deepFormula = good;
    // The brackets are balanced, so the depth alone is the fault.
    deepFormula.replace("1100!F18=1100!G17/4", "1100!F18=" + QByteArray(30000, '(') + "1100!G17" + QByteArray(30000, ')'));
    const struct {
        const char* name;
        QByteArray bytes;
        // A part of the expected message, not the whole of it.
        const char* reason;
    } cases[] = {
        {"not XML", "这不是定义文件", "第"},
        {"cut short", good.left(good.size() / 2), "第"},
        {"another root", "<?xml version=\"1.0\"?><Definitions><Reports/></Definitions>", "根元素不是 Levyplan"},
        {"no reports", "<?xml version=\"1.0\"?><Levyplan><Declare/></Levyplan>", "缺少 Reports 元素"},
        {"a report missing", withoutAllocation, "缺少报表 1211 的定义"},
        {"a formula that does not parse", badFormula, "1100!F18=1100!G17 4"},
        {"a formula nested too deep", deepFormula, "公式“1100!F18=((((("},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(TDefinitions::Parse(c.bytes, QStringLiteral("Levyplan.xml"), &error), nullptr) << c.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("Levyplan.xml"))) << c.name;
    }
    QString deepError;
    // Parsed once more to look at the message itself: it must give the depth as the reason and
    // stay short although the formula has over 60000 characters.
    TDefinitions::Parse(deepFormula, QStringLiteral("Levyplan.xml"), &deepError);
    EXPECT_TRUE(deepError.contains(QStringLiteral("（公式嵌套太深"))) << deepError.toStdString();
    EXPECT_LT(deepError.size(), 300) << "the message shows the beginning of a long formula";

    // A long chain of additions is a formula like any other.
    QByteArray longChain = good;
    // 40000 additions make a longer formula than the nested one, but they do not nest, so the
    // limit on depth must not catch them.
    longChain.replace("1100!F18=1100!G17/4", "1100!F18=1100!G17" + QByteArray("+1100!G17").repeated(40000));
    QString chainError;
    EXPECT_NE(TDefinitions::Parse(longChain, QStringLiteral("Levyplan.xml"), &chainError), nullptr) << chainError.toStdString();

    QTemporaryDir folder;
    QString error;
    // The temporary folder is new and empty, so the file cannot be found there.
    EXPECT_EQ(TDefinitions::Load(folder.filePath(QStringLiteral("Levyplan.xml")), &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("找不到申报定义文件"))) << error.toStdString();
}
