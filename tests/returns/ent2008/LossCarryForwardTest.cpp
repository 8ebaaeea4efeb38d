// The loss carry-forward schedule A0400 and its history HIS_I: the table worked out from the
// yearly results (oldest loss first, at most five years), the direct entry, switching between
// them, the declaration's history commands, and this year's result and deduction exchanged with
// the main form.
#include "Ent2008Window.h"
#include "TestUtil.h"
#include "UnitReportA0400.h"

#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

struct TLossDeclaration : TEnt2008Window {
    TQvReportData* Losses() { return Data("A0400"); }
    TReportA0400* LossReport() { return dynamic_cast<TReportA0400*>(Report("A0400")); }
    // The table of the loss schedule: form column 2 .. 11, row 1 .. 6.
    double Cell(int row, int column) { return LossReport()->GetFloat(Losses(), column, row); }
    double MainLine(int line) { return Report("A0000")->GetFloat(Data("A0000"), 0, line); }
    // Investment income on the main form: its line 23 follows.
    void SetIncome(double amount)
    {
        TFormReport* main = Report("A0000");
        main->Store(Data("A0000"), 9, 0, TFormValue::OfAmount(CurrencyOfDouble(amount)));
        main->Recalculate(Data("A0000"));
    }
    // Switches the entry mode as the schedule's button does, answering its question with Yes.
    void SwitchMode()
    {
        AutoAnswerMessages(QMessageBox::Yes);
        LossReport()->GetAction(Losses(), 3)->Execute();
        ClearShownMessages();
    }
    QList<int> HistoryYears()
    {
        QList<int> years;
        for (const TLossYear& y : LossReport()->History(Losses()))
            years.append(y.Year);
        return years;
    }
};

struct TCell {
    int Row;
    int Column;
    double Value;
};

}  // namespace

TEST(Ent2008Losses, HistoryCarriesLossesForwardOldestFirstForAtMostFiveYears)
{
    const QList<std::pair<int, double>> example = {{2003, -100}, {2004, 30}, {2005, -50}, {2006, 40}, {2007, 20}};
    struct {
        const char* Name;
        QList<std::pair<int, double>> History;
        double Income;
        QList<TCell> Cells;  // besides these, column 11 of rows 2-6 is 0
        double Deducted;     // main form line 24
        double CarriedOn;    // GetFloat Row -2
    } const cases[] = {
        {"later profits make up the oldest loss first, this year what is left", example, 200,
         {{1, 5, 30}, {1, 6, 0}, {1, 7, 40}, {1, 8, 20}, {1, 9, 90}, {1, 10, 10}, {1, 11, 0}, {3, 10, 50}, {6, 4, 200}, {6, 10, 60}},
         60, 0},
        {"a loss this year is carried on with what earlier years leave", example, -30,
         {{1, 9, 90}, {1, 11, 10}, {3, 11, 50}, {6, 10, 0}, {6, 11, 30}}, 0, 80},
        {"a loss six years back is not made up", {{2002, -100}}, 200, {{6, 10, 0}}, 0, 0},
        {"two profit years make up one loss in year order", {{2004, -100}, {2005, 30}, {2006, 50}}, 0,
         {{2, 6, 30}, {2, 7, 50}, {2, 9, 80}, {2, 11, 20}}, 0, 20},
        {"one profit year makes up two losses oldest first", {{2005, -30}, {2006, -50}, {2007, 60}, {2003, 0}}, 10,
         {{3, 8, 30}, {4, 8, 30}, {4, 11, 10}, {6, 10, 10}}, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TLossDeclaration d;
        d.Show("A0400");
        d.SwitchMode();
        ASSERT_TRUE(d.LossReport()->HistoryMode(d.Losses()));
        for (const auto& [year, result] : c.History)
            d.LossReport()->SetFloat(d.Losses(), 1, year, result);
        d.SetIncome(c.Income);
        EXPECT_DOUBLE_EQ(d.Cell(6, 2), c.Income) << "this year's result is the main form's line 23";
        for (const TCell& cell : c.Cells)
            EXPECT_DOUBLE_EQ(d.Cell(cell.Row, cell.Column), cell.Value) << "row " << cell.Row << " column " << cell.Column;
        for (int row = 2; row <= 6; ++row) {
            if (std::none_of(c.Cells.begin(), c.Cells.end(), [row](const TCell& cell) { return cell.Row == row && cell.Column == 11; }))
            {
                EXPECT_DOUBLE_EQ(d.Cell(row, 11), 0) << "row " << row;
            }
        }
        EXPECT_DOUBLE_EQ(d.MainLine(24), c.Deducted);
        EXPECT_DOUBLE_EQ(d.MainLine(25), std::max(0.0, c.Income - c.Deducted));
        EXPECT_DOUBLE_EQ(d.LossReport()->GetFloat(d.Losses(), 0, -2), c.CarriedOn);

        // The history and the mode come back from the stream, and so does the table.
        TEnt2008Window reopened(false);
        reopened.Load(d.Stream());
        auto* report = dynamic_cast<TReportA0400*>(reopened.Report("A0400"));
        EXPECT_TRUE(report->HistoryMode(reopened.Data("A0400")));
        EXPECT_EQ(report->GetInteger(reopened.Data("A0400"), 0, 0), d.LossReport()->GetInteger(d.Losses(), 0, 0));
        for (const TCell& cell : c.Cells)
            EXPECT_DOUBLE_EQ(report->GetFloat(reopened.Data("A0400"), cell.Column, cell.Row), cell.Value);
    }

    // The message carries the total to carry on over the second to the last row.
    TLossDeclaration d;
    d.Show("A0400");
    d.SwitchMode();
    for (const auto& [year, result] : example)
        d.LossReport()->SetFloat(d.Losses(), 1, year, result);
    d.SetIncome(-30);
    TXmlDocument doc;
    const QList<xmlNode*> body = d.BodyOf("sbbQysds2008NdAFb04", doc);
    ASSERT_EQ(body.size(), 7);
    EXPECT_EQ(XmlLeaf(body[0], "nd"), QStringLiteral("2003"));
    EXPECT_EQ(XmlLeaf(body[0], "hjksmbe"), QStringLiteral("90.00"));
    EXPECT_EQ(XmlLeaf(body[5], "kjzyhmbkse"), QStringLiteral("30.00"));
    EXPECT_EQ(XmlLeaf(body[6]->parent, "kjzYhndmbKsehj"), QStringLiteral("80.00"));
}

TEST(Ent2008Losses, DirectEntryAddsUpAndSwitchingToItAndBackKeepsTheShownYearsOnly)
{
    TLossDeclaration d;
    TReportA0400* report = d.LossReport();
    TQvReportData* losses = d.Losses();
    EXPECT_FALSE(report->HistoryMode(losses)) << "a new return is typed directly";
    // Typed directly: the first year's loss of 150, 100 of it made up by the year after.
    report->Store(losses, 1, 4, TFormValue::OfAmount(CurrencyOfDouble(100)));
    report->Recalculate(losses);
    EXPECT_DOUBLE_EQ(d.Cell(1, 9), 100);
    report->SetFloat(losses, 1, 2003, -150);
    EXPECT_DOUBLE_EQ(d.Cell(1, 4), -150);
    EXPECT_DOUBLE_EQ(d.Cell(1, 11), 50);
    // A year before 1900 or after the return's changes nothing.
    for (const int year : {1899, 2009}) {
        report->SetFloat(losses, 1, year, -70);
        report->SetFloat(losses, 2, year, -70);
    }
    EXPECT_DOUBLE_EQ(d.Cell(1, 4), -150);

    // In history entry the six shown years seed the history; older years typed into the
    // history are given up by going back to direct entry, and do not return.
    d.Show("A0400");
    d.SwitchMode();
    EXPECT_EQ(d.HistoryYears(), (QList<int>{2003, 2004, 2005, 2006, 2007, 2008}));
    report->SetFloat(losses, 1, 2001, -40);
    report->SetFloat(losses, 1, 2002, -60);
    EXPECT_EQ(report->GetInteger(losses, 0, 0), 8);
    d.Show("A0400");
    d.SwitchMode();
    EXPECT_FALSE(report->HistoryMode(losses));
    EXPECT_DOUBLE_EQ(d.Cell(1, 4), -150) << "the table stays as it was worked out";
    d.Show("A0400");
    d.SwitchMode();
    EXPECT_EQ(d.HistoryYears(), (QList<int>{2003, 2004, 2005, 2006, 2007, 2008}));
    EXPECT_DOUBLE_EQ(report->GetFloat(losses, 1, 2003), -150);
    EXPECT_DOUBLE_EQ(report->GetFloat(losses, 1, 2002), 0);

    // A No leaves the mode as it is.
    AutoAnswerMessages(QMessageBox::No);
    report->GetAction(losses, 3)->Execute();
    ClearShownMessages();
    EXPECT_TRUE(report->HistoryMode(losses));
}

TEST(Ent2008Losses, TheHistoryViewEditsTheYearsAndTheHistoryCommandsFollowTheMode)
{
    TLossDeclaration d;
    const auto visible = [&d](int command) { return d.Kind->GetAction(&d.Decl, command)->Visible(); };
    // Direct entry: no history commands, whichever schedule is shown.
    d.Show("A0000");
    d.Show("A0400");
    for (const int command : {cmdLossHistory, cmdLossHistoryData, cmdLossSchedule})
        EXPECT_FALSE(visible(command)) << command;
    d.SwitchMode();
    EXPECT_EQ(d.Window->Book.TextRC(3, 1), QStringLiteral("年度")) << "the history view is shown";
    d.Show("A0000");
    for (const int command : {cmdLossHistory, cmdLossHistoryData, cmdLossSchedule})
        EXPECT_TRUE(visible(command)) << "history entry offers them on every schedule: " << command;

    // One row a year, this year first; what is typed there is the history once the view is left.
    d.Run(cmdLossHistoryData, 1, 1);
    TF1Book& book = d.Book();
    EXPECT_EQ(book.NumberRC(4, 1), 2008);
    EXPECT_EQ(book.NumberRC(4 + 2008 - 1949, 1), 1949);
    book.SetNumberRC(4 + 2008 - 2000, 2, -500);  // six years before 2006: never made up by it
    book.SetNumberRC(4 + 2008 - 2003, 2, -100);
    book.SetNumberRC(4 + 2008 - 2004, 3, -20);   // a loss taken over in a merger
    book.SetNumberRC(4 + 2008 - 2006, 2, 70);
    d.Run(cmdLossSchedule, 1, 1);
    EXPECT_EQ(d.HistoryYears(), (QList<int>{2000, 2003, 2004, 2006, 2008})) << "years without amounts are dropped but this one";
    EXPECT_DOUBLE_EQ(d.Cell(1, 7), 70) << "2006 makes up the 2003 loss, not the one of 2000";
    EXPECT_DOUBLE_EQ(d.Cell(2, 4), -20);
    EXPECT_DOUBLE_EQ(d.Cell(1, 11), 30);
    EXPECT_DOUBLE_EQ(d.Cell(2, 11), 20);
    EXPECT_DOUBLE_EQ(d.LossReport()->GetFloat(d.Losses(), 0, -1), -50) << "what the five years leave";
    EXPECT_EQ(book.TextRC(7, 13), QStringLiteral("*"));

    // The main form's income is this year's result, in the schedule and in the history view.
    d.SetIncome(45);
    EXPECT_DOUBLE_EQ(d.MainLine(24), 45);
    d.Run(cmdLossHistoryData, 1, 1);
    EXPECT_EQ(book.NumberRC(4, 2), 45);
}

TEST(Ent2008Losses, MergedLossesTypedIntoTheScheduleGoIntoTheHistoryTheStreamAndTheMessage)
{
    // The schedule's rows 1 .. 6 stand in sheet rows 7 .. 12, the results in column D and the
    // losses taken over in a merger in column E.
    TLossDeclaration d;
    d.Show("A0400");
    // Typed directly, then history entry started on the shown schedule: the book seeds the history.
    ASSERT_TRUE(d.TypeInto(7, 4, QStringLiteral("-150")));  // 2003
    ASSERT_TRUE(d.TypeInto(8, 5, QStringLiteral("-30")));   // 2004
    d.SwitchMode();
    ASSERT_TRUE(d.LossReport()->HistoryMode(d.Losses()));
    // In history entry a merged loss typed into the schedule goes into the history once the
    // schedule is left.
    d.Show("A0400");
    ASSERT_TRUE(d.TypeInto(9, 5, QStringLiteral("-40")));  // 2005
    d.Show("A0000");

    struct {
        int Row, Year;
        double Result, Merged, Carried;  // form columns 2, 3 and 11
    } const years[] = {{1, 2003, -150, 0, 150}, {2, 2004, 0, -30, 30}, {3, 2005, 0, -40, 40}};
    const auto check = [&years](TReportA0400* report, TQvReportData* losses) {
        const QList<TLossYear> history = report->History(losses);
        for (const auto& y : years) {
            SCOPED_TRACE(y.Year);
            const auto entry =
                std::find_if(history.begin(), history.end(), [&y](const TLossYear& e) { return e.Year == y.Year; });
            ASSERT_NE(entry, history.end());
            EXPECT_EQ(entry->Result, CurrencyOfDouble(y.Result));
            EXPECT_EQ(entry->MergedLoss, CurrencyOfDouble(y.Merged));
            EXPECT_DOUBLE_EQ(report->GetFloat(losses, 3, y.Row), y.Merged);
            EXPECT_DOUBLE_EQ(report->GetFloat(losses, 4, y.Row), y.Result + y.Merged) << "the year's loss to make up";
            EXPECT_DOUBLE_EQ(report->GetFloat(losses, 11, y.Row), y.Carried);
        }
    };
    check(d.LossReport(), d.Losses());

    TEnt2008Window reopened(false);
    reopened.Load(d.Stream());
    ASSERT_TRUE(dynamic_cast<TReportA0400*>(reopened.Report("A0400"))->HistoryMode(reopened.Data("A0400")));
    check(dynamic_cast<TReportA0400*>(reopened.Report("A0400")), reopened.Data("A0400"));

    TXmlDocument doc;
    const QList<xmlNode*> body = d.BodyOf("sbbQysds2008NdAFb04", doc);
    ASSERT_EQ(body.size(), 7);
    EXPECT_EQ(XmlLeaf(body[1], "hbflZrkmbkse"), QStringLiteral("-30.00"));
    EXPECT_EQ(XmlLeaf(body[1], "dnkmbSde"), QStringLiteral("-30.00"));
    EXPECT_EQ(XmlLeaf(body[2], "hbflZrkmbkse"), QStringLiteral("-40.00"));
    EXPECT_EQ(XmlLeaf(body[2], "kjzyhmbkse"), QStringLiteral("40.00"));
}
