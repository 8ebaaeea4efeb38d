// The collection type changed in the properties dialog (Ctrl+U) of the non-resident annual and
// quarterly returns, through the real program: where a form the change takes out holds a figure
// the user typed, a question names it first; Cancel keeps the dialog open and the return as it was
// (also once saved and opened again), OK makes the change; a change over empty forms asks nothing.
#include "DeclareCommands.h"
#include "NonresProgramTest.h"

#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// A return of one kind: its entry in the list of returns, its caption, its panel group, and a
// form of each class with a cell to type into.
struct TKindCase {
    const char* Name;
    QString Module, HelpArchive, NewEntry, Caption, Group;
    QString AForm, BForm;  // the main forms of both classes
    QString Filled;        // the A-class form the figure goes into
    int Row, Col;          // its cell
    int BRow, BCol;        // a cell of the B-class form
};

const QString AnnualA = QStringLiteral("非居民企业所得税年度纳税申报表（A类）");
const QString AnnualB = QStringLiteral("非居民企业所得税年度纳税申报表（B类）");

const TKindCase Kinds[] = {
    {"annual", QStringLiteral("Levyplan_N_2008"), QStringLiteral("mimefp.nr.dat"), QStringLiteral("新建〔非居民企业所得税年度申报表〕"),
     QStringLiteral("%1年度非居民企业所得税申报表").arg(QDate::currentDate().year() - 1), QStringLiteral("年度申报报表"), AnnualA, AnnualB,
     QStringLiteral("附表⒈营业收入及成本费用明细表"), 7, 4, 8, 6},
    {"quarterly", QStringLiteral("Levyplan_N_JD_2008"), QStringLiteral("mimefp.nrq.dat"), QStringLiteral("新建〔非居民企业所得税季度申报表〕"),
     QStringLiteral("2009年度非居民企业所得税季度申报表"), QStringLiteral("季度申报报表"),
     QStringLiteral("非居民企业所得税季度纳税申报表（A类）"), QStringLiteral("非居民企业所得税季度纳税申报表（B类）"),
     QStringLiteral("非居民企业所得税季度纳税申报表（A类）"), 8, 5, 8, 6},
};

class NonresReportSetEndToEndTest : public TNonresProgramTest, public ::testing::WithParamInterface<TKindCase> {
protected:
    NonresReportSetEndToEndTest()
        : TNonresProgramTest({QStringLiteral("Ent_Levyplan_2008"), QStringLiteral("Levyplan_N_2008"), GetParam().Module}, GetParam().HelpArchive)
    {
    }
};

}  // namespace

TEST_P(NonresReportSetEndToEndTest, ACollectionTypeChangeRemovingFilledFormsAsksAndCancelKeepsThem)
{
    const TKindCase& k = GetParam();
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("上海远洋贸易有限公司"), QStringLiteral("310101000000002"), QStringLiteral("310101"), {{"ZCLX", "310"}});
        ASSERT_TRUE(run.NewReturnFrom(k.NewEntry, {Accept(), Accept([](QDialog* dialog) {
                                                       ChooseInvestorArea(dialog, QStringLiteral("840"));
                                                       // A quarter of 2009, as the caption says.
                                                       if (dialog->findChild<QSpinBox*>(QStringLiteral("edtReportJ")))
                                                           if (auto* year = Usable<QSpinBox>(dialog, QStringLiteral("edtReportYear")))
                                                               year->setValue(2009);
                                                   })}));
        const auto show = [&](const QString& form) { run.Drive({}, [&] { run.ClickPanelEntry(k.Group, form); }); };
        show(k.Filled);
        ASSERT_TRUE(run.TypeIntoCell(k.Row, k.Col, QStringLiteral("500000")));
        ClearShownMessages();
        const auto toB = [](QDialog* dialog) { ChooseEnterpriseType(dialog, 1); };

        // Cancel: the form and its figure stay, also saved and opened again.
        {
            const TAnsweringWith cancel(QMessageBox::Cancel);
            run.RunCommand(cmdProperties, {ConfirmStaysOpen(toB)});
        }
        QStringList shown = ShownMessagesWithKind();
        ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("warning: 变更申报报表属性将删除以下报表及其中已填写的数据："))) << shown[0].toStdString();
        EXPECT_EQ(ReportsNamedIn(shown[0]), QStringList{k.Filled}) << "the main form only shows what it is handed";
        ClearShownMessages();
        EXPECT_FALSE(run.ReportNames().contains(k.BForm));
        run.FocusGrid();
        run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); });
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(k.Caption));
        show(k.Filled);
        EXPECT_EQ(run.Book()->NumberRC(k.Row, k.Col), 500000);

        // OK: the B class, the A-class forms gone.
        {
            const TAnsweringWith ok(QMessageBox::Ok);
            run.RunCommand(cmdProperties, {Accept(toB)});
        }
        EXPECT_EQ(ShownMessages().size(), 1);
        ClearShownMessages();
        EXPECT_FALSE(run.ReportNames().contains(k.Filled));
        EXPECT_FALSE(run.ReportNames().contains(k.AForm));
        ASSERT_TRUE(run.ReportNames().contains(k.BForm));

        // Back to the A class over the empty B-class form: no question.
        run.RunCommand(cmdProperties, {Accept([](QDialog* dialog) { ChooseEnterpriseType(dialog, 0); })});
        ExpectMessages({}, QStringLiteral("the change over an empty form"));
        EXPECT_FALSE(run.ReportNames().contains(k.BForm));
        EXPECT_TRUE(run.ReportNames().contains(k.AForm));

        // Both classes keep every form; from both to B the empty A-class forms go unasked, and
        // from B to A the filled B-class form is named.
        run.RunCommand(cmdProperties, {Accept([](QDialog* dialog) { ChooseEnterpriseType(dialog, 2); })});
        show(k.BForm);
        ASSERT_TRUE(run.TypeIntoCell(k.BRow, k.BCol, QStringLiteral("100000")));
        run.RunCommand(cmdProperties, {Accept(toB)});
        ExpectMessages({}, QStringLiteral("the change over empty A-class forms"));
        {
            const TAnsweringWith cancel(QMessageBox::Cancel);
            run.RunCommand(cmdProperties, {ConfirmStaysOpen([](QDialog* dialog) { ChooseEnterpriseType(dialog, 0); })});
        }
        shown = ShownMessages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(ReportsNamedIn(shown[0]), QStringList{k.BForm});
        ClearShownMessages();
        EXPECT_TRUE(run.ReportNames().contains(k.BForm));
    }), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonresReportSetEndToEndTest, ::testing::ValuesIn(Kinds),
                         [](const ::testing::TestParamInfo<TKindCase>& info) { return std::string(info.param.Name); });
