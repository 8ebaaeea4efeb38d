// The open non-resident returns follow their status at once, through the real program: filed,
// they refuse typing; set back by 撤销申报 or in their properties, they take typing without being
// closed and opened again.
#include "NonresProgramTest.h"
#include "StatusWalk.h"

#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// A return of one kind: its module and help, its entry in the list of returns, the registration
// type of its taxpayer, the form to type into (its panel group and a cell), and whether it files.
struct TStatusCase {
    const char* Name;
    QString Module, HelpArchive, NewEntry, RegisterType, Group, Form;
    int Row, Col;
    bool Files;
};

const TStatusCase Kinds[] = {
    {"annual", QStringLiteral("Levyplan_N_2008"), QStringLiteral("mimefp.nr.dat"), QStringLiteral("新建〔非居民企业所得税年度申报表〕"),
     QStringLiteral("310"), QStringLiteral("年度申报报表"), QStringLiteral("附表⒈营业收入及成本费用明细表"), 7, 4, true},
    {"quarterly", QStringLiteral("Levyplan_N_JD_2008"), QStringLiteral("mimefp.nrq.dat"), QStringLiteral("新建〔非居民企业所得税季度申报表〕"),
     QStringLiteral("310"), QStringLiteral("季度申报报表"), QStringLiteral("非居民企业所得税季度纳税申报表（A类）"), 8, 5, true},
    // The withholding report is not filed by this version: the properties set its status.
    {"withholding", QStringLiteral("Levyplan_N_KJ_2008"), QStringLiteral("mimefp.nrkj.dat"), QStringLiteral("新建〔扣缴企业所得税报告表〕"),
     QStringLiteral("110"), QStringLiteral("扣缴所得税报表"), QStringLiteral("扣缴企业所得税报告表"), 23, 6, false},
};

class NonresStatusEndToEndTest : public TNonresProgramTest, public ::testing::WithParamInterface<TStatusCase> {
protected:
    NonresStatusEndToEndTest()
        : TNonresProgramTest({QStringLiteral("Ent_Levyplan_2008"), QStringLiteral("Levyplan_N_2008"), GetParam().Module}, GetParam().HelpArchive)
    {
    }
};

}  // namespace

TEST_P(NonresStatusEndToEndTest, TheOpenReturnTakesTypingAsSoonAsItIsSetBackAndRefusesItAsSoonAsItIsFiled)
{
    const TStatusCase& k = GetParam();
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("上海远洋贸易有限公司"), QStringLiteral("310101000000002"), QStringLiteral("310101"),
                        {{"ZCLX", k.RegisterType}});
        ASSERT_TRUE(run.NewReturnFrom(k.NewEntry, {Accept(), Accept([](QDialog* dialog) {
                                                       if (dialog->findChild<QWidget*>(QStringLiteral("btnAreaCode")))
                                                           ChooseInvestorArea(dialog, QStringLiteral("840"));
                                                       // A quarter of 2009.
                                                       if (dialog->findChild<QSpinBox*>(QStringLiteral("edtReportJ")))
                                                           if (auto* year = Usable<QSpinBox>(dialog, QStringLiteral("edtReportYear")))
                                                               year->setValue(2009);
                                                   })}));
        ExpectTypingFollowsStatus(run, [&] { run.Drive({}, [&] { run.ClickPanelEntry(k.Group, k.Form); }); }, k.Row, k.Col,
                                  k.Files ? FilePath(QStringLiteral("filed.zip")) : QString());
    }), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonresStatusEndToEndTest, ::testing::ValuesIn(Kinds),
                         [](const ::testing::TestParamInfo<TStatusCase>& info) { return std::string(info.param.Name); });
