// The declaration-wide formula lines: the chain of dependent results after an edit, the lines
// that follow from the consolidated-payer role, the previous period's values, the clamp at zero,
// cycles and faults.
#include "PrepayFixture.h"

#include <gtest/gtest.h>

using namespace Levyplan;

namespace {

// An edit of a report not shown: the results go into the document.
void Edit(TDeclareRec* decl, int code, const char* cell, const QString& value)
{
    SetCell(decl, code, cell, value);
    TCustomDeclare::Of(decl)->ApplyDeclareFormulas(decl, QStringLiteral("%1!%2").arg(code).arg(QLatin1String(cell)), value, false);
}

// The plug-in's definitions file with other formula lines.
std::shared_ptr<const TDefinitions> DefinitionsWithFormulas(const QString& lines)
{
    QFile file(DefinitionsFile());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    const qsizetype from = bytes.indexOf("<Formula>") + 9;
    const qsizetype to = bytes.indexOf("</Formula>");
    bytes.replace(from, to - from, lines.toLatin1());
    QString error;
    std::shared_ptr<const TDefinitions> definitions = TDefinitions::Parse(bytes, QStringLiteral("Levyplan.xml"), &error);
    EXPECT_TRUE(definitions) << error.toStdString();
    return definitions;
}

}  // namespace

TEST(Formulas, AHeadOfficesSharesFollowEveryChangeOfTheTaxDue)
{
    TPrepayWorld world;
    TDeclareRec* decl = world.AddQuarter(2011, 1, {{"Branch", "0"}});
    Edit(decl, 1100, "F10", QStringLiteral("4000"));  // profit of the quarter
    EXPECT_EQ(Cell(decl, 1100, "G10"), "4000");
    EXPECT_EQ(Cell(decl, 1100, "G12"), "1000");
    EXPECT_EQ(Cell(decl, 1100, "G15"), "1000");
    EXPECT_EQ(Cell(decl, 1100, "F24"), "250");
    EXPECT_EQ(Cell(decl, 1100, "F25"), "250");
    EXPECT_EQ(Cell(decl, 1100, "F26"), "500");
    EXPECT_EQ(Cell(decl, 1100, "G26"), "500") << "and on through the year-to-date line";
    Edit(decl, 1100, "G14", QStringLiteral("200"));  // tax already paid
    EXPECT_EQ(Cell(decl, 1100, "G15"), "800");
    EXPECT_EQ(Cell(decl, 1100, "F24"), "200");

    // A branch's share is its ratio of the branches' part.
    TDeclareRec* branch = world.AddQuarter(2011, 2, {{"Branch", "1"}});
    SetCell(branch, 1100, "F26", QStringLiteral("1000"));
    Edit(branch, 1100, "F27", QStringLiteral("0.4"));
    EXPECT_EQ(Cell(branch, 1100, "F28"), "400");
    EXPECT_EQ(Cell(branch, 1100, "F24"), QString()) << "no head-office lines for a branch";
}

TEST(Formulas, AMonthlyReturnTakesATwelfthOfLastYearsIncome)
{
    TPrepayWorld world;
    TDeclareRec* monthly = world.Add(world.Monthly, QDate(2011, 3, 1), QDate(2011, 3, 31));
    TDeclareRec* quarterly = world.AddQuarter(2011, 1);
    Edit(monthly, 1100, "G17", QStringLiteral("1200"));
    Edit(quarterly, 1100, "G17", QStringLiteral("1200"));
    EXPECT_EQ(Cell(monthly, 1100, "F18"), "100");
    EXPECT_EQ(Cell(quarterly, 1100, "F18"), "300");
    EXPECT_EQ(Cell(monthly, 1100, "F20"), "25");
}

TEST(Formulas, GE0KeepsAResultAtZeroOrAbove)
{
    TPrepayWorld world;
    TDeclareRec* decl = world.AddQuarter(2011, 1);
    Edit(decl, 1100, "F10", QStringLiteral("-20"));
    EXPECT_EQ(Cell(decl, 1100, "F12"), "0") << "a loss gives no tax (the line carries GE0)";
    Edit(decl, 1100, "G13", QStringLiteral("5"));
    EXPECT_EQ(Cell(decl, 1100, "G15"), "-5") << "without GE0 a result may be negative";
}

TEST(Formulas, ThePreviousPeriodsValuesComeFromItsStoredDeclaration)
{
    TPrepayWorld world;
    TDeclareRec* first = world.AddQuarter(2011, 1);
    Edit(first, 1100, "F8", QStringLiteral("1000"));
    EXPECT_EQ(Cell(first, 1100, "G8"), "1000");
    world.Unload(first);
    TDeclareRec* second = world.AddQuarter(2011, 2);
    EXPECT_EQ(Cell(second, 1100, "G8"), "1000") << "building the report list applies every line";
    Edit(second, 1100, "F8", QStringLiteral("500"));
    EXPECT_EQ(Cell(second, 1100, "G8"), "1500");
    EXPECT_EQ(world.Store.Loads, 1);

    // January has no previous period, even with a December declaration there.
    TDeclareRec* december = world.Add(world.Monthly, QDate(2010, 12, 1), QDate(2010, 12, 31));
    Edit(december, 1100, "F8", QStringLiteral("700"));
    EXPECT_EQ(Cell(december, 1100, "G8"), "700");
    TDeclareRec* january = world.Add(world.Monthly, QDate(2011, 1, 1), QDate(2011, 1, 31));
    Edit(january, 1100, "F8", QStringLiteral("10"));
    EXPECT_EQ(Cell(january, 1100, "G8"), "10");
}

TEST(Formulas, OnlyTheLinesThatUseTheEditedCellAreEvaluated)
{
    TPrepayWorld world;
    TDeclareRec* decl = world.AddQuarter(2011, 1, {{"Branch", "0"}});
    SetCell(decl, 1100, "G15", QStringLiteral("999"));  // a stale value no edit below reaches
    const QByteArray before = TCustomDeclare::Of(decl)->DocumentBytes(decl);
    TCustomDeclare::Of(decl)->ApplyDeclareFormulas(decl, QStringLiteral("1100!C3"), QStringLiteral("x"), false);
    EXPECT_EQ(TCustomDeclare::Of(decl)->DocumentBytes(decl), before);
    // The 2011 form has no 1100: its built-in lines find no target.
    TDeclareRec* late = world.AddQuarter(2012, 1, {{"Branch", "0"}});
    EXPECT_EQ(Codes(late), (QList<int>{1110, 1211}));
}

TEST(Formulas, ACycleInTheLinesEndsAndAFaultGivesNoNumber)
{
    TPrepayWorld world(DefinitionsWithFormulas(QStringLiteral("\n1100!F8=1100!F9+1\n1100!F9=1100!F8+1\n"
                                                                  "1100!F12=1100!F10/1100!F11\n1100!G12=1100!G12+1\n")));
    TDeclareRec* decl = world.AddQuarter(2011, 1);
    // Building the list applies every line once, each cycle being cut where it closes.
    EXPECT_EQ(Cell(decl, 1100, "G12"), "1");
    Edit(decl, 1100, "F8", QStringLiteral("5"));
    EXPECT_EQ(Cell(decl, 1100, "F9"), "6");
    EXPECT_EQ(Cell(decl, 1100, "F8"), "5") << "the edited cell is not computed back";

    SetCell(decl, 1100, "F12", QStringLiteral("123"));
    SetCell(decl, 1100, "F10", QStringLiteral("10"));
    Edit(decl, 1100, "F11", QStringLiteral("0"));
    EXPECT_EQ(Cell(decl, 1100, "F12"), QString()) << "a division by zero leaves no number";
    Edit(decl, 1100, "F11", QStringLiteral("4"));
    EXPECT_EQ(Cell(decl, 1100, "F12"), "2.5");
}
