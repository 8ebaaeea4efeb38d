// The schedules that feed main form A (A01, A02, A03 with its item lists and limit figures,
// A0301, A05, A07, A08, A11): what they hand on, their checks, the expense schedule's lists in
// the data stream and its two dialogs, and a return that may not be changed.
#include "ExA0300List.h"
#include "FgnFixture.h"
#include "FgnForms.h"
#include "QvGbk.h"
#include "ServeFee.h"
#include "UnitReportA0300.h"
#include "WizardDriver.h"

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace Fgn2004;

namespace {

// Looks a schedule up by its form code, through the code's index and the report id of that index.
// It gives null once the schedule's data has been freed, as the test of the limit figures without
// A01 relies on, so a pointer taken earlier doesn't prove that the form is still there.
TQvReportData* Of(TFgnTest& t, TDeclareRec* d, const char* code)
{
    return t.Kind->FindReportData(d, ReportIdOfIndex(ReportIndexOfCode(QLatin1String(code))));
}

// Writes a report in the layout of the given data version, so one report can yield both a current
// stream and one as an older version would hold it. The same version has to be given to Load,
// since the bytes are read back by it.
QByteArray Saved(TQvReportData* data, std::int32_t version)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    data->Report->SaveToStream(data, &out, version);
    return bytes;
}

// Takes the bytes by value because QBuffer needs an array it may point at and change; the caller's
// copy stays as it was. The full size goes along as the length to read, and the tests compare the
// result with it to see that the whole stream was taken.
std::int32_t Load(TQvReportData* data, QByteArray bytes, std::int32_t version)
{
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    return data->Report->LoadFromStream(data, &in, static_cast<std::int32_t>(bytes.size()), version);
}

// Reaches what the expense schedule offers beyond the common report interface: its item lists and
// cell hints. The data must be A0300's, as the cast is dereferenced without a test.
TReportA0300& Expenses(TQvReportData* data) { return *dynamic_cast<TReportA0300*>(data->Report); }

// Finds a dialog's child by object name and type; a missing one is reported by that name. EXPECT
// is used because an ASSERT can only return from a function without a result.
template <class T>
T* Child(QWidget* w, const char* name)
{
    auto* child = w->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

}  // namespace

TEST(FgnSchedules, EachHandsMainFormAItsTotals)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    TQvReportData* a = Of(t, d, "A0000");
    const struct {
        const char* Code;
        int Column;  // the schedule's accessor column
        int Line;
        double Value;
        int MainLine;  // main form A's line and what it then holds (book and declared alike)
        double Expected;
    } cases[] = {
        {"A0100", 1, 1, 1000, 1, 1000},
        {"A0100", 1, 3, 200, 8, 200},
        {"A0200", 1, 75, 30, 8, 170},  // other business income less A02's line 77
        {"A0200", 1, 74, 400, 2, 400},
        {"A0300", 1, 17, 50, 4, 50},
        {"A0300", 4, 9, 70, 5, 70},
        {"A0301", 1, 8, 3000, 5, 3070},  // organisation costs through A03's management line 20
        {"A0500", 1, 2, -15, 6, -15},
        {"A0700", 1, 20, 40, 9, -40},
        {"A0800", 1, 7, 25, 10, 25},
        {"A1100", 1, 3, 12, 12, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        TQvReportData* data = Of(t, d, c.Code);
        ASSERT_NE(data, nullptr);
        // A side's declared column follows its book column: column 1 fills 1 and 2, column 4 fills
        // 4 and 5. The same value in both lets one expected figure serve both columns of the main
        // form.
        for (const int offset : {0, 1})
            data->Report->SetFloat(data, c.Column + offset, c.Line, c.Value);
        EXPECT_EQ(a->Report->GetFloat(a, BookIndex, c.MainLine), c.Expected);
        EXPECT_EQ(a->Report->GetFloat(a, DeclaredIndex, c.MainLine), c.Expected);
    }
    // A11's line 1: the declared deduction alone reaches line 15.
    TQvReportData* other = Of(t, d, "A1100");
    other->Report->SetFloat(other, BookIndex, 1, 100000);
    other->Report->SetFloat(other, DeclaredIndex, 1, 50000);
    EXPECT_EQ(a->Report->GetFloat(a, DeclaredIndex, 15), 50000);
    EXPECT_EQ(Of(t, d, "A0300")->Report->GetFloat(Of(t, d, "A0300"), 5, 20), 3000) << "A0301 line 8";
}

// Writing to a declared or confirmed return must be dropped silently, for figures and texts alike.
// Each status gets a new fixture, so the forms start empty and a 0 or an empty text read back
// proves that nothing was stored.
TEST(FgnSchedules, AReturnThatMayNotBeChangedIgnoresTheAccessors)
{
    for (const std::uint32_t status : {QvStatusDeclared, QvStatusConfirmed}) {
        TFgnTest t;
        TDeclareRec* d = t.NewDecl(2006);
        // The status is put straight into the record after the return is made, without the steps
        // by which a user would file or confirm it.
        d->Flags = status;
        for (const char* code : {"A0100", "A0200", "A0300", "A0301", "A0500", "A0700", "A0800", "A1100"}) {
            SCOPED_TRACE(code);
            TQvReportData* data = Of(t, d, code);
            for (const int column : {1, 2, 3})
                data->Report->SetFloat(data, column, 1, 500);
            for (const int kind : {0, 1, 2})
                data->Report->SetText(data, kind, 1, QStringLiteral("改"));
            for (const int column : {1, 2, 3})
                EXPECT_EQ(data->Report->GetFloat(data, column, 1), 0) << column;
            for (const int kind : {0, 1, 2})
                EXPECT_EQ(data->Report->GetText(data, kind, 1), QString()) << kind;
        }
    }
}

TEST(FgnSchedules, TheChecksOfTheIncomeTheExpensesAndTheDeduction)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    TQvReportData* income = Of(t, d, "A0100");
    TQvReportData* expenses = Of(t, d, "A0300");
    IQvReport* a03 = expenses->Report;
    // The declared income that the entertainment limits are reckoned from: 5‰ of 10 000 000 is 50
    // 000, the usual limit, while 75 000 is the most that could be allowed. A deduction between
    // the two is a doubt, one above 75 000 an error.
    income->Report->SetFloat(income, DeclaredIndex, 1, 10000000);
    const QString most = QStringLiteral("交际应酬费的依法申报金额税前扣除额超标，当前税前扣除额为100000.00，按照营业收入10000000.00的最大可在税前扣除限额为75000.00。");
    const QString usual = QStringLiteral("交际应酬费的依法申报金额税前扣除额可能超标，当前税前扣除额为60000.00，按照营业收入10000000.00的5‰可在税前扣除的限额为50000.00。");
    const QString figures = QStringLiteral("计算交际应酬费的依法申报金额税前扣除限额计算出现错误，当前销货净额6000000.00和营业收入5000000.00的合计数大于营业收入10000000.00。");
    // The two sides count together: 80 000 + 20 000 = 100 000 is over 75 000, and 40 000 + 20 000
    // = 60 000 lies between the limits. In the last case net sales and business income make 11 000
    // 000, more than the income, and that error takes the place of the doubt about the 60 000.
    const struct {
        double Operating, Management, NetSales, Business;
        QStringList Errors, Doubts;
    } cases[] = {
        {80000, 20000, 0, 0, {most}, {}},
        {40000, 20000, 0, 0, {}, {usual}},
        {40000, 20000, 6000000, 5000000, {figures}, {}},
    };
    // The book figures stay at 100 000 together through all the cases. The second case still gives
    // only a doubt, which shows that the check goes by the declared figures.
    a03->SetFloat(expenses, 1, 17, 80000);
    a03->SetFloat(expenses, 4, 17, 20000);
    for (const auto& c : cases) {
        a03->SetFloat(expenses, 2, 17, c.Operating);
        a03->SetFloat(expenses, 5, 17, c.Management);
        a03->SetFloat(expenses, 2, 100, c.NetSales);
        a03->SetFloat(expenses, 2, 101, c.Business);
        EXPECT_EQ(CheckMessages(expenses, QvMsgError), c.Errors);
        EXPECT_EQ(CheckMessages(expenses, QvMsgDoubt), c.Doubts);
    }
    // A11's deduction against A03's development costs (both sides): equal gives the hint alone.
    TQvReportData* other = Of(t, d, "A1100");
    // Development costs declared on the two sides add up to 30 000 + 20 000 = 50 000, the most A11
    // may deduct. The limit itself is allowed, and one cent more turns the hint into an error.
    a03->SetFloat(expenses, 2, 9, 30000);
    a03->SetFloat(expenses, 5, 9, 20000);
    other->Report->SetFloat(other, DeclaredIndex, 1, 50000);
    EXPECT_EQ(CheckMessages(other, QvMsgHint).size(), 1);
    EXPECT_EQ(CheckMessages(other, QvMsgError), QStringList());
    other->Report->SetFloat(other, DeclaredIndex, 1, 50000.01);
    EXPECT_EQ(CheckMessages(other, QvMsgError),
              QStringList{QStringLiteral("当前A11表技术开发费依法申报金额加成扣除数据超标，依法申报金额加成扣除50000.01，A03表填列的技术开发费依法申报金额当年合计为50000.00，加成扣除超过限额。")});
    // 2004: no expense checks at all.
    TDeclareRec* early = t.NewDecl(2004);
    TQvReportData* old = Of(t, early, "A0300");
    old->Report->SetFloat(old, 2, 22, 10);
    EXPECT_TRUE(CheckMessages(old, QvMsgError).isEmpty());
}

// A relief set with the rates asks for a share of the income: production enterprises (code 11)
// half their business income from production, export enterprises (code 61) 70 % of their main
// business income from exports. Each share on either side of its threshold, with the message
// it gives in the declared figures (the book figures are not checked); no other code, no year
// before 2005 and no relief without its rates asks anything.
TEST(FgnSchedules, EachReliefChecksTheShareItsCodeAsksFor)
{
    const QString production = QStringLiteral("选择了享受生产性企业的税收优惠政策。当前依法申报金额数据中，"
                                              "生产性收入为%1，非生产性收入为%2，生产性收入比重仅仅为%3%。");
    const QString exports = QStringLiteral("选择了享受产品出口性企业的税收优惠政策。当前依法申报金额数据中，"
                                           "主营业务收入为%1，包含出口收入为%2，主营业务的出口收入比重仅仅为%3%。");
    const struct {
        const char* What;
        const char* Code;
        int Year;
        bool RateSet;
        double Main, Export, Production, Other;  // declared lines 1, 2, 5 and 6 (line 3: 0)
        QStringList Shown;                       // "<kind>:<text>"
    } cases[] = {
        {"11, production half of it", "11", 2006, true, 1000, 0, 500, 500, {}},
        {"11, production below half", "11", 2006, true, 1000, 0, 499.9, 500.1,
         {"0:" + production.arg("499.90", "500.10", "49.99")}},
        {"11, no production", "11", 2006, true, 1000, 0, 0, 1000, {"0:" + production.arg("0.00", "1000.00", "0.00")}},
        {"11, no business income", "11", 2006, true, 0, 0, 0, 0, {}},
        {"11 asks nothing of exports", "11", 2006, true, 1000, 100, 600, 400, {}},
        {"61, exports 70 %", "61", 2006, true, 1000, 700, 0, 1000, {}},
        {"61, exports below 70 %", "61", 2006, true, 1000, 699.9, 0, 1000,
         {"1:" + exports.arg("1000.00", "699.90", "69.99")}},
        {"61, no exports", "61", 2006, true, 1000, 0, 600, 400, {"1:" + exports.arg("1000.00", "0.00", "0.00")}},
        {"61, no main business income", "61", 2006, true, 0, 0, 0, 0, {}},
        {"61 in 2005", "61", 2005, true, 1000, 100, 0, 1000, {"1:" + exports.arg("1000.00", "100.00", "10.00")}},
        {"61 in 2004", "61", 2004, true, 1000, 100, 0, 1000, {}},
        {"61 without rates set", "61", 2006, false, 1000, 100, 0, 1000, {}},
        {"another relief", "12", 2006, true, 1000, 100, 100, 900, {}},
        {"no relief", "00", 2006, true, 1000, 100, 100, 900, {}},
    };
    TFgnTest t;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // A new return for each case, as the year decides whether the check applies at all and no
        // figures may carry over.
        TDeclareRec* d = t.NewDecl(c.Year);
        TFgnTest::Page(d).RateSet = c.RateSet;
        TFgnTest::Page(d).ReductionCode = QLatin1String(c.Code);
        TQvReportData* income = Of(t, d, "A0100");
        const std::pair<int, double> lines[] = {{1, c.Main}, {2, c.Export}, {5, c.Production}, {6, c.Other}};
        for (const auto& [line, value] : lines) {
            income->Report->SetFloat(income, DeclaredIndex, line, value);
            // Book figures that would give every message.
            income->Report->SetFloat(income, BookIndex, line, line == 1 || line == 6 ? 1000 : 0);
        }
        // Messages of every kind are compared, so an empty list means complete silence. The
        // production message comes as kind 0 and the export message as kind 1.
        EXPECT_EQ(CheckMessages(income), c.Shown);
    }
}

TEST(FgnExpenses, TheItemListsStreamFromTheirVersionAndADamagedListKeepsWhatIsSound)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    TQvReportData* expenses = Of(t, d, "A0300");
    // The second item has no remark and the two lists differ in length, so a list read back on the
    // wrong side or with an empty text lost would not compare equal.
    const TA0300ExList operating = {{QStringLiteral("租赁费"), 100, 90, 90, QStringLiteral("房租")},
                                    {QStringLiteral("办公费"), 30, 30, 30, QString()}};
    const TA0300ExList management = {{QStringLiteral("差旅费"), 12.5, 12.5, 12.5, QString()}};
    Expenses(expenses).TakeOtherItems(expenses, OperatingSide, operating);
    Expenses(expenses).TakeOtherItems(expenses, ManagementSide, management);
    expenses->Report->SetFloat(expenses, 2, 100, 16000000);
    EXPECT_EQ(expenses->Report->GetFloat(expenses, 1, 24), 130) << "line 24 is the items' total";
    EXPECT_EQ(expenses->Report->GetFloat(expenses, 5, 24), 12.5);
    EXPECT_EQ(expenses->Report->GetInteger(expenses, 0, 0), 2);

    const QByteArray bytes = Saved(expenses, DataVersion);
    TDeclareRec* other = t.NewDecl(2006);
    TQvReportData* copy = Of(t, other, "A0300");
    // The result must be the full size: a shorter one would mean that part of the stream was left
    // unread.
    EXPECT_EQ(Load(copy, bytes, DataVersion), bytes.size());
    EXPECT_EQ(Expenses(copy).OtherItems(copy, OperatingSide), operating);
    EXPECT_EQ(Expenses(copy).OtherItems(copy, ManagementSide), management);
    EXPECT_EQ(copy->Report->GetFloat(copy, 2, 100), 16000000);

    // Before data version 2.0.0.6 neither the lists nor the limit figures are streamed.
    const QByteArray older = Saved(expenses, 0x02000005);
    // The older stream must be clearly shorter, not merely different, to show that the lists and
    // figures were left out when writing.
    EXPECT_LT(older.size(), bytes.size() - 32);
    TQvReportData* early = Of(t, t.NewDecl(2006), "A0300");
    // Read by the version it was written in, the short stream is still taken whole; what it lacks
    // stays as in a new return, an empty list and 0.
    EXPECT_EQ(Load(early, older, 0x02000005), older.size());
    EXPECT_EQ(Expenses(early).OtherItems(early, OperatingSide), TA0300ExList());
    EXPECT_EQ(early->Report->GetFloat(early, 2, 100), 0);

    // The second operating item's name claims more bytes than its list holds: the first item is
    // kept and the management list after it is read as stored.
    QByteArray damaged = bytes;
    // Names are stored in GBK, so the encoded name is what to look for. The byte before it belongs
    // to the name's length, and 0xFF there makes the length too large. The check for a position
    // above 0 covers both a name not found (-1) and a missing byte before it.
    const int name = static_cast<int>(damaged.indexOf(GbkEncode(QStringLiteral("办公费"))));
    ASSERT_GT(name, 0);
    damaged[name - 1] = char(0xFF);
    TQvReportData* mended = Of(t, t.NewDecl(2006), "A0300");
    // The damaged stream is still taken to its end, so the bad length doesn't shift what comes
    // after the operating list.
    EXPECT_EQ(Load(mended, damaged, DataVersion), damaged.size());
    EXPECT_EQ(Expenses(mended).OtherItems(mended, OperatingSide), operating.mid(0, 1));
    EXPECT_EQ(Expenses(mended).OtherItems(mended, ManagementSide), management);
}

TEST(FgnExpenses, TheItemListAddsAnItemOnceAndItsOkMakesLine24)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    TQvReportData* expenses = Of(t, d, "A0300");
    // The steps are handed over before the dialog opens, because the call that shows it returns
    // only once the dialog is closed.
    TModalDriver driver({[](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("编辑营业费用其他详细条目"));
        auto* add = Child<QPushButton>(w, "btnAdd");
        auto* modify = Child<QPushButton>(w, "btnModify");
        Child<QComboBox>(w, "reProject")->setEditText(QStringLiteral("租赁费"));
        EXPECT_FALSE(add->isEnabled() || modify->isEnabled()) << "no figures yet";
        Child<QLineEdit>(w, "rnAccount")->setText(QStringLiteral("1200"));
        Child<QLineEdit>(w, "rnDeclare")->setText(QStringLiteral("1000"));
        ASSERT_TRUE(add->isEnabled());
        add->click();
        // The name decides which button applies: a listed name can only be modified, which keeps
        // an item from being entered twice.
        EXPECT_TRUE(modify->isEnabled() && !add->isEnabled()) << "the name is listed now";
        Child<QLineEdit>(w, "rnDeclare")->setText(QStringLiteral("1100"));
        modify->click();
        auto* list = Child<QTreeWidget>(w, "rlList");
        // Two rows are one item and the total under it. Had the change to 1100 added an item
        // instead of replacing the first, there would be three.
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("合计1个项目"));
        EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("1100.00"));
        auto* ok = Child<QPushButton>(w, "btnOK");
        ASSERT_TRUE(ok->isEnabled());
        ok->click();
    }});
    ASSERT_TRUE(ShowExA0300List(expenses, OperatingSide));
    expenses->Report->Recalculate(expenses);
    EXPECT_EQ(expenses->Report->GetFloat(expenses, 1, 24), 1200);
    EXPECT_EQ(expenses->Report->GetFloat(expenses, 2, 24), 1100);
    EXPECT_EQ(d->Modified, 1);
}

TEST(FgnExpenses, TheLimitFiguresWithoutTheIncomeScheduleAndCommand33WithoutTheExpenses)
{
    AutoAnswerMessages(QMessageBox::Ok);
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    TQvReportData* income = Of(t, d, "A0100");
    // Takes A01 out of the return, so the dialog has no operating income to compare the limit
    // figures with.
    income->Report->FreeReportData(income);
    ASSERT_EQ(Of(t, d, "A0100"), nullptr);
    TQvReportData* expenses = Of(t, d, "A0300");
    TModalDriver driver({[](QWidget* w) {
        Child<QLineEdit>(w, "rn1")->setText(QStringLiteral("16000000"));
        Child<QLineEdit>(w, "rn2")->setText(QStringLiteral("6000000"));
        // The limits go by steps: 16 000 000 of net sales gives 15 000 000 at 5‰ and the rest at
        // 3‰, 75 000 + 3000 = 78 000; 6 000 000 of business income gives 5 000 000 at 10‰ and the
        // rest at 5‰, 50 000 + 5000 = 55 000. Together they make 133 000.
        const QStringList memo = Child<QPlainTextEdit>(w, "mmInfo")->toPlainText().split(u'\n');
        EXPECT_EQ(memo.value(1), QStringLiteral("销货净额为16000000.00，扣除限额为78000.00；"));
        EXPECT_EQ(memo.value(2), QStringLiteral("业务收入为6000000.00，扣除限额为55000.00；"));
        EXPECT_EQ(memo.value(4), QStringLiteral("合计扣除限额为133000.00；"));
        EXPECT_TRUE(memo.join(u'\n').contains(QStringLiteral("未能发现营业收入表（A01）"))) << memo.join(u'\n').toStdString();
        auto* ok = Child<QPushButton>(w, "btnOK");
        // OK is available although the two figures make 22 000 000, as there is no income total
        // they could exceed.
        ASSERT_TRUE(ok->isEnabled());
        ok->click();
    }});
    // The return's commands have to be created before command 33 can be fetched and run.
    t.Kind->CreateDeclareActions(d);
    ASSERT_TRUE(t.Kind->GetAction(d, 33)->Execute());
    EXPECT_EQ(driver.StepsLeft(), 0);
    EXPECT_EQ(expenses->Report->GetFloat(expenses, 2, 100), 16000000);
    EXPECT_EQ(expenses->Report->GetFloat(expenses, 3, 101), 6000000);

    // Now the expense schedule goes too, and its pointer is not used again. The command still
    // exists but has nothing to work on, so it answers with a message instead of the dialog.
    expenses->Report->FreeReportData(expenses);
    ClearShownMessages();
    t.Kind->GetAction(d, 33)->Execute();
    EXPECT_EQ(ShownMessages(), QStringList{QStringLiteral("异常错误！未能发现相关报表数据。")});
}

TEST(FgnExpenses, TheCellHintOfTheEntertainmentAndOfTheItemisedExpenses)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    TQvReportData* income = Of(t, d, "A0100");
    TQvReportData* expenses = Of(t, d, "A0300");
    income->Report->SetFloat(income, DeclaredIndex, 1, 10000000);
    expenses->Report->SetFloat(expenses, 1, 17, 100000);
    expenses->Report->SetFloat(expenses, 2, 17, 60000);
    const auto hint = [&](int col, int row, QString* annotation) {
        QString item, nature, text, references;
        Expenses(expenses).GetCellHint(expenses, col, row, item, nature, text, *annotation, references);
        return text;
    };
    QString warning;
    // The warning compares the declared 60 000, not the booked 100 000, with 5‰ of 10 000 000.
    hint(4, 23, &warning);
    EXPECT_EQ(warning, QStringLiteral("提示：交际应酬费按照业务收入默认的5‰列支限额计算，当前营业收入合计为10000000.00，"
                                      "可税前扣除的限额为50000.00，当前在税前扣除额出现了60000.00。"));
    expenses->Report->SetFloat(expenses, 2, 100, 16000000);
    expenses->Report->SetFloat(expenses, 2, 101, 6000000);
    // Once limit figures are entered the 5‰ rule no longer applies; their sum of 22 000 000 is
    // over the income, so the same cell now shows that error.
    hint(4, 23, &warning);
    EXPECT_EQ(warning, QStringLiteral("错误：按照填列分类的销货净额16000000.00，业务收入6000000.00，这两项数据合计数大于营业收入总额10000000.00。"));
    // Line 24 of the management side (G30) lists its items; the operating side's has none.
    Expenses(expenses).TakeOtherItems(expenses, ManagementSide, {{QStringLiteral("装修费"), 80, 80, 80, QStringLiteral("<b>")}});
    EXPECT_TRUE(hint(7, 30, &warning).contains(QStringLiteral("<td>装修费</td>"))) << hint(7, 30, &warning).toStdString();
    // The hint is HTML, so a remark that looks like a tag has to be escaped to appear as it was
    // typed.
    EXPECT_TRUE(hint(7, 30, &warning).contains(QStringLiteral("&lt;b&gt;")));
    EXPECT_FALSE(hint(4, 30, &warning).contains(QStringLiteral("其他详细条目")));
    // The list emptied again: line 24 is 0 and no longer the items' total.
    Expenses(expenses).TakeOtherItems(expenses, ManagementSide, {});
    expenses->Report->Recalculate(expenses);
    EXPECT_EQ(expenses->Report->GetFloat(expenses, 5, 24), 0);
    expenses->Report->SetFloat(expenses, 5, 24, 9);
    EXPECT_EQ(expenses->Report->GetFloat(expenses, 5, 25), 9);
}
