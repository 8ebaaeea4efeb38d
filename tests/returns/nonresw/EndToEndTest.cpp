// The real program in-process over every real module and the withholding report: a report of a
// domestic withholding agent created through its question and dialogs, filled in its edit window,
// saved with the key, reopened in a second run with everything read back, and printed to PDF.
#include "NonresProgramTest.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

const QString NewEntry = QStringLiteral("新建〔扣缴企业所得税报告表〕");
const QString Caption = QStringLiteral("%1年度扣缴企业所得税报告表").arg(QDate::currentDate().year() - 1);

class NonresWithholdEndToEndTest : public TNonresProgramTest {
protected:
    NonresWithholdEndToEndTest()
        : TNonresProgramTest({QStringLiteral("Ent_Levyplan_2008"), QStringLiteral("Levyplan_N_KJ_2008")}, QStringLiteral("mimefp.nrkj.dat"))
    {
    }
};

}  // namespace

TEST_F(NonresWithholdEndToEndTest, ReportCreatedFilledSavedReopenedAndPrinted)
{
    const QString name = QStringLiteral("上海本地实业有限公司");
    const QString pdf = folder.Path() + QStringLiteral("withholding.pdf");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(name, QStringLiteral("310101000000001"), QStringLiteral("310101"), {{"ZCLX", "110"}});
        // Message boxes answer Yes in the program run: the question before the report is made.
        ClearShownMessages();
        ASSERT_TRUE(run.NewReturnFrom(NewEntry, {Accept([](QDialog* dialog) {
                                                     EXPECT_EQ(dialog->objectName(), QStringLiteral("TfrmEntAreaConfigure"));
                                                 }),
                                                 Accept([](QDialog* dialog) {
                                                     EXPECT_EQ(dialog->objectName(), QStringLiteral("TfrmDeclareDetail"));
                                                 })}));
        ASSERT_NE(run.OpenDecl(), nullptr);
        ASSERT_FALSE(ShownMessages().isEmpty());
        EXPECT_TRUE(ShownMessages().first().contains(QStringLiteral("你要继续使用本模块建立申报数据么？")));
        EXPECT_EQ(run.ReportNames(), (QStringList{QStringLiteral("扣缴企业所得税报告表封面"), QStringLiteral("扣缴企业所得税报告表")}));
        EXPECT_TRUE(run.GroupCaptions().contains(QStringLiteral("扣缴所得税报表"))) << run.GroupCaptions().join(u',').toStdString();
        EXPECT_EQ(run.Book()->TextRC(6, 3), QStringLiteral("中：") + name);
        TypeIntoCell(run, 12, 3, QStringLiteral("US-998877"));  // 在其居民国纳税识别号
        TypeIntoCell(run, 23, 6, QStringLiteral("5000"));       // line 1
        TypeIntoCell(run, 25, 6, QStringLiteral("1000"));       // line 3
        TypeIntoCell(run, 26, 6, QStringLiteral("6.8271"));     // line 4
        TypeIntoCell(run, 29, 6, QStringLiteral("1827.1"));     // line 7
        TypeIntoCell(run, 31, 6, QStringLiteral("0.1"));        // line 9
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(30, 6), 10000) << "line 8 while typing";
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(32, 6), 1000) << "line 10 while typing";
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("endtoend-nonresw.png"))));
        EXPECT_TRUE(run.OpenDecl()->Modified);
        run.FocusGrid();
        run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); });
        EXPECT_FALSE(run.OpenDecl()->Modified) << "Ctrl+S saved it";
        run.CloseTab();
    }), 0);

    // The second run reads the stored report back, shows it and prints it.
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(name);
        ASSERT_TRUE(run.OpenReturn(Caption));
        EXPECT_EQ(run.EditForm()->windowTitle(), Caption + QStringLiteral("-") + name);
        EXPECT_EQ(run.Book()->TextRC(12, 3), QStringLiteral("US-998877"));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(26, 6), 6.8271);
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(27, 6), 6827.1) << "line 5";
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(32, 6), 1000) << "line 10";
        EXPECT_EQ(run.Book()->TextRC(7, 3), QStringLiteral("英："));

        // Declaring is refused with its message; the status stays.
        run.FocusGrid();
        ClearShownMessages();
        run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
        EXPECT_EQ(ShownMessages(), QStringList{QStringLiteral("本版本暂不提供数据申报的功能，请待本模块升级到正式版本后再行使用本功能")});
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusUndeclared);

        run.FocusGrid();
        run.Drive({ChoosePdfPrinter(pdf)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+P"))); });
    }), 0);
    EXPECT_TRUE(ReadWholeFile(pdf).startsWith("%PDF"));
}
