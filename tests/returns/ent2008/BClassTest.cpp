// The B-class return: the main form B0000 deems the taxable income by the declaration's method
// and computes the tax to the cent, checks what does not belong to the method, and files its
// figures; its schedule B0100 sums the incentives and keeps the employees, the total assets and
// the industry class in step with the declaration.
#include "Ent2008Fixture.h"
#include "F1Book.h"
#include "LevyplanFiling.h"
#include "UnitReportB0100.h"
#include "XmlUtils.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

namespace {

// A declaration of a taxpayer whose income is deemed (collection type B), by `method`.
struct TBClassDeclaration : TEnt2008Declaration {
    // An empty `industry` leaves `GBHY` in `Params` as the base fixture set it, so a test with no
    // industry code runs on whatever that is.
    explicit TBClassDeclaration(int method = 1, const QString& industry = QString())
    {
        if (!industry.isEmpty())
            Params.Values.insert(QStringLiteral("GBHY"), industry);
        Header()->CollectionType = QStringLiteral("B");
        // The checks tell the values apart: 1 deems by revenue, 2 by cost, 3 by expenditure, and 0
        // means that no method is chosen.
        Header()->BCollectKind = static_cast<std::uint8_t>(method);
        Header()->Employees = 12;
        // Called after the header is filled, so that the set can follow collection type B; the
        // first test expects `EINFO`, `B0000` and `B0100` from it.
        ApplyReportSet();
    }
    // The B-class message as it is filed.
    QByteArray Message()
    {
        TXmlDocument doc = BuildTaxMLDocument(&Decl, QStringLiteral("B0000"), false, QDateTime::currentDateTime(), nullptr);
        // A null document gives empty bytes instead of a null dereference, so a message that could
        // not be built shows up as missing leaves in the test.
        return doc.IsNull() ? QByteArray() : XmlDocumentBytes(doc.Root()->doc, "GBK");
    }
};

// The report's template in a book of its own, filled from the instance.
std::unique_ptr<TF1Book> LoadedBook(TQvReportData* data)
{
    // The caller owns the book. Edits made in it reach the report's data only when the test hands
    // it back through `ReadBook`.
    auto book = std::make_unique<TF1Book>();
    data->Report->LoadBook(data, book.get());
    return book;
}

}  // namespace

TEST(Ent2008BClass, TheMainFormDeemsTheIncomeByEachMethodAndComputesTheTax)
{
    TBClassDeclaration fresh;
    EXPECT_EQ(fresh.Codes(), (QStringList{QStringLiteral("EINFO"), QStringLiteral("B0000"), QStringLiteral("B0100")}));
    EXPECT_EQ(fresh.Get("B0000", 11), 0.25);
    for (int line : {1, 2, 3, 6, 9, 10, 12, 15})
        EXPECT_EQ(fresh.Get("B0000", line), 0) << line;

    // Each case sets lines of one method and reads what the form computes.
    const struct {
        const char* What;
        // Pairs of line number and value, set in the order given.
        QList<std::pair<int, double>> Set;
        QList<std::pair<int, double>> Expected;
    } cases[] = {
        {"revenue", {{1, 1000000}, {2, 0.1}, {14, 30000}}, {{3, 100000}, {12, 25000}, {15, -5000}}},
        {"cost", {{4, 850000}, {5, 0.15}}, {{6, 150000}, {12, 37500}}},
        {"expenditure", {{7, 850000}, {8, 0.15}}, {{9, 1000000}, {10, 150000}, {12, 37500}}},
        {"a product of 0.125 rounds up", {{1, 1.25}, {2, 0.1}}, {{3, 0.13}}},
        {"a product of -0.125 rounds down", {{1, -1.25}, {2, 0.1}}, {{3, -0.13}}},
        {"a tie below the cent rounds to even first", {{1, 0.99}, {2, 0.005}}, {{3, 0.01}}},
        {"a deemed rate of 100 %", {{4, 1000}, {5, 1}, {7, 1000}, {8, 1}}, {{6, 0}, {9, 0}, {10, 0}}},
    };
    // By cost, 850000 / (1 - 0.15) gives a base of 1000000, times 0.15 is 150000, and a quarter of
    // that is 37500. The finer tie is 0.99 * 0.005 = 0.00495: rounded to four decimals it becomes
    // 0.0050, and then to the cent 0.01, where a single rounding would give 0. At a rate of 1 the
    // divisor 1 - 1 is zero, and the lines read 0.
    for (const auto& c : cases) {
        // All cases run under method 1, those of cost and expenditure too, so the figures follow
        // from the lines filled in; the chosen method matters to the checks of the next test.
        TBClassDeclaration d;
        for (const auto& [line, value] : c.Set)
            d.Set("B0000", line, value);
        for (const auto& [line, value] : c.Expected)
            EXPECT_DOUBLE_EQ(d.Get("B0000", line), value) << c.What << ", line " << line;
    }
}

TEST(Ent2008BClass, TheChecksOfTheMainForm)
{
    const QString reduction = QStringLiteral("B表当中第13行“减免所得税额”应不大于第12行“应纳所得税额”。");
    const QString byRevenue = QStringLiteral("当前您所选择的核定征收方式为按收入总额核定，因此B表当中第4，5，7，8行不应填写数据");
    const QString byCost = QStringLiteral("当前您所选择的核定征收方式为按成本费用核定，因此B表当中第1，2，7，8行不应填写数据");
    const QString byExpenditure = QStringLiteral("当前您所选择的核定征收方式为按经费支出换算，因此B表当中第1，2，4，5行不应填写数据");
    const struct {
        const char* What;
        int Method;
        QList<std::pair<int, double>> Set;
        // The complete list expected, in order; an empty one means that the check must stay
        // silent.
        QStringList Errors;
    } cases[] = {
        {"a reduction above the tax by a cent", 1, {{1, 100000}, {2, 0.1}, {13, 2500.01}}, {reduction}},
        {"a reduction above the tax within half a cent", 1, {{1, 100000}, {2, 0.1}, {13, 2500.004}}, {}},
        {"a rate of another method, its amount empty", 1, {{5, 0.1}}, {byRevenue}},
        {"a rate below the tolerance", 1, {{8, 0.00004}}, {}},
        {"revenue lines when deemed by cost", 2, {{1, 0.01}}, {byCost}},
        {"cost lines when deemed by expenditure", 3, {{4, 10}}, {byExpenditure}},
        {"the method's own lines", 3, {{7, 10}, {8, 0.2}}, {}},
        {"no method chosen", 0, {{1, 10}, {4, 10}, {7, 10}}, {}},
        {"a deemed rate of 100 %", 2, {{4, 10}, {5, 1}},
         {QStringLiteral("B表当中第5行“税务机关核定的应税所得率”不能为100%，否则无法换算应纳税所得额，请核实后修改。")}},
    };
    // The tax in the first two cases is 100000 * 0.1 * 0.25 = 2500, so a reduction of 2500.01 is
    // an error and 2500.004 is not. A line of another method counts as filled even when only its
    // rate is given, but 0.00004 is too small to count.
    for (const auto& c : cases) {
        TBClassDeclaration d(c.Method);
        for (const auto& [line, value] : c.Set)
            d.Set("B0000", line, value);
        EXPECT_EQ(d.Checks(), c.Errors) << c.What;
    }
    // The errors count on the main form, which offers its command in the message.
    TBClassDeclaration d(2);
    d.Set("B0000", 1, 5);
    TReportExInfoList messages;
    d.Kind->CheckDeclare(&d.Decl, &messages);
    EXPECT_EQ(d.Data("B0000")->ErrorCount, 1);
    // An assertion that ends the test, because `last()` must not be called on an empty list.
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last()->Kind, QvMsgError);
    EXPECT_FALSE(messages.last()->Actions.isEmpty());
    // The list holds pointers, and the test clears it through the helper once it has read them.
    ClearReportExInfoList(&messages);
}

TEST(Ent2008BClass, TheBookIsReadToTheUnitAndNotAtAllOnceConfirmed)
{
    TBClassDeclaration d;
    TQvReportData* main = d.Data("B0000");
    auto book = LoadedBook(main);
    EXPECT_DOUBLE_EQ(book->NumberRC(17, 7), 0.25) << "line 11, the rate";
    book->SetNumberRC(7, 7, 123.455);
    book->SetNumberRC(8, 7, 0.5);
    main->Report->ReadBook(main, book.get());
    EXPECT_EQ(static_cast<TFormReport*>(main->Report)->Amount(main, 1), 1234550);
    EXPECT_DOUBLE_EQ(d.Get("B0000", 3), 61.73) << "61.7275 to the cent";

    d.Decl.Flags = QvStatusConfirmed;
    book->SetNumberRC(7, 7, 999);
    main->Report->ReadBook(main, book.get());
    d.Set("B0000", 13, 5);
    EXPECT_DOUBLE_EQ(d.Get("B0000", 1), 123.455);
    EXPECT_EQ(d.Get("B0000", 13), 0);
}

TEST(Ent2008BClass, TheMessageCarriesRatesAsFractionsAndTheScheduleAsItsTexts)
{
    TBClassDeclaration d(1, QStringLiteral("1310"));
    d.Set("B0000", 1, 312500);
    d.Set("B0000", 2, 0.08);
    // The fraction checks that a head count is cut, not rounded: 37.9 is filed as 37. The total
    // assets in the next line are filed to the cent, 1234567.89.
    d.Set("B0100", 45, 37.9);
    d.Set("B0100", 46, 1234567.891);
    const QByteArray text = d.Message();
    // The figures follow from the lines set above: 312500 * 0.08 = 25000.00, and a quarter of it
    // is 6250.00. Industry code 1310 falls into class 1, which is filed as the text 01.
    for (const char* leaf : {"<swjghdYssdl>0.08</swjghdYssdl>", "<ynssde>25000.00</ynssde>", "<ynsdseSysl>0.25</ynsdseSysl>",
                             "<ynsdse>6250.00</ynsdse>", "<qycyrsQnpj>37</qycyrsQnpj>", "<zczeQnpj>1234567.89</zczeQnpj>",
                             "<sshyGyQt>01</sshyGyQt>"})
        EXPECT_TRUE(text.contains(leaf)) << leaf;
    EXPECT_FALSE(text.contains("type=")) << "the attributes of the body go";
    // The tag is left open at its end, so any element whose name starts this way would be found.
    EXPECT_FALSE(text.contains("<sbbQysds2008NdAFb")) << "no A-class schedule";
}

TEST(Ent2008BClass, TheScheduleSumsItsIncentives)
{
    TBClassDeclaration d;
    for (int line = 16; line <= 24; ++line)
        d.Set("B0100", line, 1);
    d.Set("B0100", 27, 2);
    d.Set("B0100", 30, 0.5);
    EXPECT_EQ(d.Get("B0100", 15), 9);
    EXPECT_EQ(d.Get("B0100", 25), 2);
    EXPECT_EQ(d.Get("B0100", 14), 11.5);
    // The first element is spelt as `std::pair` to give the list its element type, to which the
    // bare braces after it convert.
    for (const auto& [line, parts] : {std::pair{1, QList<int>{2, 3, 4, 5}}, {6, {7, 8}}, {9, {10, 11, 12, 13}},
                                      {33, {34, 35, 36, 37, 38}}, {40, {41, 42, 43, 44}}}) {
        for (int part : parts)
            d.Set("B0100", part, part);
        double sum = 0;
        for (int part : parts)
            sum += part;
        EXPECT_EQ(d.Get("B0100", line), sum) << line;
    }
    // A sum handed in does not stay.
    d.Set("B0100", 1, 999);
    EXPECT_EQ(d.Get("B0100", 1), 14);
}

TEST(Ent2008BClass, TheScheduleKeepsEmployeesAndIndustryWithTheDeclaration)
{
    // The industry class comes from the section of the taxpayer's industry code.
    const struct {
        // The codes cover both classes: those beginning with 13, 06 and 44 give 1, those beginning
        // with 47 and 01 give 2, and so does a taxpayer with no code.
        const char* Code;
        double Class;
    } industries[] = {{"1310", 1}, {"0610", 1}, {"4411", 1}, {"4710", 2}, {"0110", 2}, {"", 2}};
    for (const auto& c : industries) {
        TBClassDeclaration d(1, QString::fromLatin1(c.Code));
        EXPECT_EQ(d.Get("B0100", 47), c.Class) << c.Code;
        EXPECT_EQ(d.Get("B0100", 45), 12) << "the declaration's employees";
    }

    // Employees entered in the schedule are the declaration's, which the cover keeps.
    TBClassDeclaration d(1, QStringLiteral("4710"));
    TQvReportData* schedule = d.Data("B0100");
    auto book = LoadedBook(schedule);
    EXPECT_EQ(book->TextRC(51, 3), QStringLiteral("其他企业"));
    book->SetNumberRC(49, 3, 5);
    book->SetNumberRC(50, 3, 2500000.5);
    book->SetTextRC(51, 3, QStringLiteral("工业企业"));
    schedule->Report->ReadBook(schedule, book.get());
    // The count typed into the schedule lands in the header, replacing the 12 given by the
    // constructor, so the two cannot disagree.
    EXPECT_EQ(d.Header()->Employees, 5);
    EXPECT_EQ(d.Get("B0100", 46), 2500000.5);
    EXPECT_EQ(schedule->Report->GetText(schedule, 0, 47), QStringLiteral("01"));
    EXPECT_EQ(schedule->Report->GetText(schedule, 0, 45), QStringLiteral("5"));
    book->SetTextRC(51, 3, QString());
    schedule->Report->ReadBook(schedule, book.get());
    // An emptied cell reads as 0, which is neither class, yet the text of the line is still 02,
    // the same as for other enterprises.
    EXPECT_EQ(d.Get("B0100", 47), 0) << "no industry";
    EXPECT_EQ(schedule->Report->GetText(schedule, 0, 47), QStringLiteral("02"));

    const QByteArray stream = d.Stream();
    // Cleared so that the 5 found after loading must have come from the stream and not from what
    // was left in memory.
    d.Header()->Employees = 0;
    d.Load(stream);
    EXPECT_EQ(d.Header()->Employees, 5);
    EXPECT_EQ(d.Get("B0100", 45), 5);
    EXPECT_EQ(d.Get("B0100", 46), 2500000.5);
}
