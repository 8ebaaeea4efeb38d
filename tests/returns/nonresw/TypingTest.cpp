// The withholding report's form in the real program, every cell typed key by key: the cells the
// withholding agent fills take what is typed and hold it when the report is reopened; the header
// the report writes from the enterprise's data, the computed lines and the captions refuse it.
#include "NonresProgramTest.h"
#include "TypingSweep.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

class NonresWithholdTyping : public TNonresProgramTest {
protected:
    NonresWithholdTyping()
        : TNonresProgramTest({QStringLiteral("Ent_Levyplan_2008"), QStringLiteral("Levyplan_N_KJ_2008")}, QStringLiteral("mimefp.nrkj.dat"))
    {
    }
};

}  // namespace

TEST_F(NonresWithholdTyping, EveryCellTheAgentFillsTakesTypingAndEveryOtherRefusesIt)
{
    const QString caption = QStringLiteral("%1年度扣缴企业所得税报告表").arg(QDate::currentDate().year() - 1);
    TFormSweep sweep{QStringLiteral("EX000"),
                     // The agent's English name and address and contact; the non-resident taxpayer;
                     // the income and the contract; the entered computation lines.
                     CellNames(QStringLiteral("C7,C9,G7:G9,C12:C15,F12:F15,C17,G17,C18,G18,C19,E19,G19,"
                                              "F23:F26,F29,F31,F33,F39,F40,F42"))};
    sweep.Texts = {QStringLiteral("G9")};  // the postcode: digits, but a text
    sweep.Typed = [](const QString& cell) {
        // What each cell is for, as the agent types it: the bilingual names behind their
        // printed prefixes, dates, the currency's name and figures.
        static const QHash<QString, QString> texts = {
            {"C7", "英：Pudong Withholding Co."}, {"C9", "英：1 Century Ave."}, {"G7", "王芳"},
            {"G8", "021-55667788"},               {"G9", "200120"},             {"C12", "US-998877"},
            {"C13", "美国 840"},                  {"C14", "中：北美咨询公司"},  {"C15", "英：NA Consulting"},
            {"F12", "中：北美咨询"},              {"F13", "英：NAC"},           {"F14", "中：纽约第五大道1号"},
            {"F15", "英：1 Fifth Ave."},          {"C17", "特许权使用费 1101"}, {"G17", "2009-06-30"},
            {"C18", "技术服务合同"},              {"G18", "HT-2009-018"},       {"C19", "2009-01-01"},
            {"E19", "2009-12-31"},                {"F24", "美元"},              {"F26", "6.8271"},
            {"F31", "0.1"},                       {"F33", "0.05"},              {"F40", "0.15"},
            {"F42", "0.25"},
        };
        return texts.value(cell, QStringLiteral("1000.5"));
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("上海浦东扣缴实业有限公司"), QStringLiteral("310101000000009"), QStringLiteral("310101"), {{"ZCLX", "110"}});
        ASSERT_TRUE(run.NewReturnFrom(QStringLiteral("新建〔扣缴企业所得税报告表〕"), {Accept(), Accept()}));
        const QStringList wrong = SweepShownForm(run, sweep);
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
        run.FocusGrid();
        run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); });
        run.CloseTab();

        ASSERT_TRUE(run.OpenReturn(caption));
        const QStringList lost = LostEntries(run, sweep);
        EXPECT_TRUE(lost.isEmpty()) << lost.join(u'\n').toStdString();
        run.CloseTab();
    }), 0);
}
