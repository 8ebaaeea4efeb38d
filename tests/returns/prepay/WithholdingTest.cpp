// The withholding report's row computation and the branch allocation of both editions.
#include "F1Book.h"
#include "PrepayFixture.h"

#include <gtest/gtest.h>
#include "QvConst.h"
#include "QvIniFile.h"
#include "SpecialReports.h"

#include <limits>

using namespace Levyplan;

namespace {

std::unique_ptr<TF1Book> Template(int code)
{
    auto book = std::make_unique<TF1Book>();
    EXPECT_TRUE(LoadBookResource(book.get(), code));
    return book;
}

// Enters a text in a cell of the withholding report as the user would: the row is computed
// while the entry ends, then the book takes the (possibly corrected) text.
QString Enter(TF1Book& book, int row, int col, const QString& text)
{
    book.SetActiveCell(row, col);
    QString entered = text;
    TsbbQysdsKj::ComputeRow(&book, entered);
    book.SetEntryRC(row, col, entered);
    return entered;
}

}  // namespace

TEST(Withholding, ARowIsComputedFromTheColumnEntered)
{
    const auto book = Template(3100);
    book->SetTextRC(8, 9, QStringLiteral("840 美元"));
    EXPECT_EQ(Enter(*book, 8, 11, QStringLiteral("7.12345678")), "7.12346");
    EXPECT_EQ(TQvIniFile(SettingsFileName()).ReadString(QStringLiteral("FCRate"), QStringLiteral("840"), QString()), "7.12346");
    Enter(*book, 8, 8, QStringLiteral("1000"));       // H: income in RMB
    Enter(*book, 8, 10, QStringLiteral("200"));       // J: foreign amount
    // The row computes in amounts of four decimals: the rate counts as 7.1235.
    EXPECT_DOUBLE_EQ(book->NumberRC(8, 12), 1424.7);  // L = J x K
    EXPECT_DOUBLE_EQ(book->NumberRC(8, 13), 2424.7);  // M = H + L
    Enter(*book, 8, 16, QStringLiteral("0.1"));       // P: rate
    EXPECT_DOUBLE_EQ(book->NumberRC(8, 15), 2424.7);  // O = M - N
    EXPECT_DOUBLE_EQ(book->NumberRC(8, 17), 242.47);  // Q = O x P

    // A deduction recomputes O and Q, not L and M.
    book->SetNumberRC(8, 12, 1);
    book->SetNumberRC(8, 13, 3000);
    Enter(*book, 8, 14, QStringLiteral("1000"));
    EXPECT_DOUBLE_EQ(book->NumberRC(8, 12), 1);
    EXPECT_DOUBLE_EQ(book->NumberRC(8, 15), 2000);
    EXPECT_DOUBLE_EQ(book->NumberRC(8, 17), 200);
    // Entries in Q and outside H..P compute nothing.
    Enter(*book, 8, 17, QStringLiteral("5"));
    Enter(*book, 8, 2, QStringLiteral("某公司"));
    EXPECT_DOUBLE_EQ(book->NumberRC(8, 15), 2000);
    // Without a currency the rate is kept as typed and remembered nowhere.
    book->SetTextRC(9, 9, QString());
    EXPECT_EQ(Enter(*book, 9, 11, QStringLiteral("6.5")), "6.5");
}

TEST(Withholding, IncomeItemsAreFiledByTheirCodes)
{
    const struct {
        const char* item;
        const char* code;
    } cases[] = {{"股息", "01"}, {"利息", "02"}, {"特权使用费所得", "03"}, {"技术费", "04"}, {"其他", "99"},
                 {"租金", "06"}, {"", "06"}};
    for (const auto& c : cases)
        EXPECT_EQ(TsbbQysdsKj::IncomeItemCode(QString::fromUtf8(c.item)), QString::fromLatin1(c.code)) << c.item;
}

TEST(Withholding, AmountsMultiplyInFourDecimals)
{
    const struct {
        TQvCurrency a, b, product;
    } cases[] = {
        {20000, 71235, 142470},        // 2 x 7.1235
        {3500, 12345678, 4320987},     // 0.35 x 1234.5678 = 432.09873
        {5, 5000, 2},                  // a half goes to the even neighbour: 0.00025 -> 0.0002
        {15, 5000, 8},                 // 0.00075 -> 0.0008
        {-15000, 5000, -7500},
        {922337203685477, 922337203685477, std::numeric_limits<TQvCurrency>::max()},  // no overflow
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulCurrency(c.a, c.b), c.product) << c.a << " " << c.b;
}

TEST(Allocation, BranchesShareTheTaxByIncomeWagesAndAssets)
{
    TPrepayWorld world;
    for (int code : {1201, 1211}) {
        const auto book = Template(code);
        book->SetNumberRC(6, 8, 10000);  // H6: the tax the branches share
        const struct {
            const char *id, *name;
            double income, wages, assets;
        } branches[] = {{"440106000000001", "番禺分公司", 600, 100, 300}, {"440106000000002", "花都分公司", 400, 300, 100}};
        for (int i = 0; i < 2; ++i) {
            book->SetTextRC(9 + i, 2, QString::fromLatin1(branches[i].id));
            book->SetTextRC(9 + i, 3, QString::fromUtf8(branches[i].name));
            book->SetNumberRC(9 + i, 4, branches[i].income);
            book->SetNumberRC(9 + i, 5, branches[i].wages);
        }
        book->SetNumberRC(9, 6, 300);
        book->SetActiveCell(10, 6);  // the second branch's assets, being entered
        auto* table = static_cast<TsbbQysdsHzns*>(TVatReports::Instance()->Find(code));
        table->Allocate(book.get(), QStringLiteral("100"));
        EXPECT_DOUBLE_EQ(book->NumberRC(9, 7), 1000) << code;
        EXPECT_DOUBLE_EQ(book->NumberRC(10, 7), 800) << code;
        // 0.35 x 0.6 + 0.35 x 0.25 + 0.30 x 0.75 = 0.5225
        EXPECT_DOUBLE_EQ(book->NumberRC(9, 8), 0.5225) << code;
        EXPECT_DOUBLE_EQ(book->NumberRC(9, 9), 5225) << code;
        EXPECT_DOUBLE_EQ(book->NumberRC(10, 8), 0.4775) << code;

        // A row without a name ends the table; a column total of 0 divides nothing.
        book->SetTextRC(10, 3, QString());
        book->SetNumberRC(9, 6, 0);
        book->SetNumberRC(9, 8, 0.9);
        book->SetActiveCell(6, 8);
        table->Allocate(book.get(), QStringLiteral("10000"));
        EXPECT_DOUBLE_EQ(book->NumberRC(9, 7), 700) << code;
        EXPECT_DOUBLE_EQ(book->NumberRC(9, 8), 0.9) << code << ": no assets, no new ratio";
        EXPECT_DOUBLE_EQ(book->NumberRC(10, 7), 800) << code << ": the row after the end is left alone";
    }
}

TEST(Allocation, The2008TableRoundsTheRatioToFourPlacesThe2011TableToEight)
{
    const struct {
        int code;
        double ratio, tax;
    } cases[] = {{1201, 0.3333, 333.3}, {1211, 0.33333333, 333.33}};
    for (const auto& c : cases) {
        const auto book = Template(c.code);
        book->SetNumberRC(6, 8, 1000);
        for (int i = 0; i < 3; ++i) {
            book->SetTextRC(9 + i, 2, QStringLiteral("44010600000000%1").arg(i));
            book->SetTextRC(9 + i, 3, QStringLiteral("分公司%1").arg(i));
            for (int col = 4; col <= 6; ++col)
                book->SetNumberRC(9 + i, col, 1);
        }
        book->SetActiveCell(1, 1);
        static_cast<TsbbQysdsHzns*>(TVatReports::Instance()->Find(c.code))->Allocate(book.get(), QString());
        EXPECT_DOUBLE_EQ(book->NumberRC(9, 8), c.ratio) << c.code;
        EXPECT_DOUBLE_EQ(book->NumberRC(9, 9), c.tax) << c.code;
    }
}
