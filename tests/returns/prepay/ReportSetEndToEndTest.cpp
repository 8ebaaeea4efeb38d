// A change in the properties dialog of a quarterly prepayment return that takes reports out,
// through the real program: the kind of form, the head office's allocation table and the
// statements. Where a report to go holds a figure the user typed, a question names it first:
// Cancel keeps the dialog open and the return as it was (also once saved and opened again), OK
// makes the change; a change over empty reports asks nothing.
#include "PrepayProgram.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

constexpr int CmdSave = 1;
constexpr int CmdProperties = 15;

const QString QuarterlyEntry = QStringLiteral("新建〔企业所得税季报〕");
const QString Reports = QStringLiteral("申报报表");
const QString AForm = QStringLiteral("企业所得税月(季)度纳税申报表（A类）");
const QString BForm = QStringLiteral("企业所得税月(季)度纳税申报表（B类）");
const QString Allocation = QStringLiteral("2011版企业所得税汇总纳税分支机构分配表");
const QString BalanceSheet = QStringLiteral("2007年企业财务报表资产负债表");

void Check(QWidget* window, const char* box, bool checked)
{
    SetChecked(Usable<QCheckBox>(window, QLatin1String(box)), checked);
}

// A change and the figure it would take away.
struct TChange {
    const char* Name;
    QString Report;  // the figure's report, its cell and the figure typed
    int Row, Col;
    QString Figure;
    std::function<void(QDialog*)> Set;
    QStringList Gone;  // the reports the change takes out, the first named by the question
};

}  // namespace

TEST_F(PrepayProgram, APropertiesChangeRemovingFilledReportsAsksAndCancelKeepsThem)
{
    const QString caption = QStringLiteral("企业所得税季报(2013-1)");
    const TChange changes[] = {
        {"no statements", BalanceSheet, 7, 3, QStringLiteral("1000"), [](QDialog* d) { Check(d, "cbFinance", false); },
         {BalanceSheet, QStringLiteral("2007年企业财务报表利润表")}},
        {"no head office", Allocation, 9, 4, QStringLiteral("600"), [](QDialog* d) { Check(d, "cbBranch", false); }, {Allocation}},
        {"deemed profit", AForm, 7, 6, QStringLiteral("1000"), [](QDialog* d) { ChooseRadio(d, "rgTypes", 1); }, {AForm}},
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("天津海港物流有限公司"), QStringLiteral("120101222333444"), QStringLiteral("120101"));
        ASSERT_TRUE(run.NewReturnFrom(QuarterlyEntry, {[](QWidget* window) {
                                          ChoosePeriod(window, 2013, 1);
                                          Check(window, "cbBranch", true);
                                          Check(window, "cbFinance", true);
                                          ConfirmDialog(window);
                                      }}));
        ClearShownMessages();
        bool reopened = false;
        for (const TChange& c : changes) {
            SCOPED_TRACE(c.Name);
            // A return of one report shows it without the report list.
            const auto show = [&] {
                if (run.ReportNames().size() > 1)
                    run.Drive({}, [&] { run.ClickPanelEntry(Reports, c.Report); });
            };
            const auto shows = [&] {
                show();
                return run.Book()->NumberRC(c.Row, c.Col);
            };
            show();
            ASSERT_TRUE(run.TypeIntoCell(c.Row, c.Col, c.Figure));
            {
                const TAnsweringWith cancel(QMessageBox::Cancel);
                run.RunCommand(CmdProperties, {ConfirmStaysOpen(c.Set)});
            }
            const QStringList shown = ShownMessagesWithKind();
            ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
            EXPECT_TRUE(shown[0].startsWith(QStringLiteral("warning: 变更申报属性将删除以下报表及其中已填写的数据："))) << shown[0].toStdString();
            EXPECT_EQ(ReportsNamedIn(shown[0]), QStringList{c.Gone.first()});
            ClearShownMessages();
            for (const QString& name : c.Gone)
                EXPECT_TRUE(run.ReportNames().contains(name)) << "kept: " << name.toStdString();
            EXPECT_EQ(shows(), c.Figure.toDouble());
            if (!reopened) {
                run.RunCommand(CmdSave);
                run.CloseTab();
                ASSERT_TRUE(run.OpenReturn(caption));
                EXPECT_EQ(shows(), c.Figure.toDouble()) << "after saving and opening again";
                reopened = true;
            }
            {
                const TAnsweringWith ok(QMessageBox::Ok);
                run.RunCommand(CmdProperties, {Accept(c.Set)});
            }
            EXPECT_EQ(ShownMessages().size(), 1);
            ClearShownMessages();
            for (const QString& name : c.Gone)
                EXPECT_FALSE(run.ReportNames().contains(name)) << "gone: " << name.toStdString();
        }
        // A period of 2011 has the 2008 edition of the B form: the empty one of 2011 goes unasked.
        ASSERT_EQ(run.ReportNames(), QStringList{BForm});
        const std::int32_t edition = run.OpenDecl()->ReportDataList->first()->Report->GetDataCode(run.OpenDecl()->ReportDataList->first());
        run.RunCommand(CmdProperties, {Accept([](QDialog* d) { ChoosePeriod(d, 2011, 4); })});
        ExpectMessages({}, QStringLiteral("the change over an empty form"));
        ASSERT_EQ(run.ReportNames(), QStringList{BForm});
        EXPECT_NE(run.OpenDecl()->ReportDataList->first()->Report->GetDataCode(run.OpenDecl()->ReportDataList->first()), edition);
    }), ExitNormal);
}
