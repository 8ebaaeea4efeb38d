// The real program in-process over every real module and the non-resident annual return: the
// main form's lines that the detail and the loss schedule fill refuse typing, its tax is one
// result on screen, on paper and in the filed message, and its columns are all labelled.
#include "NonresProgramTest.h"
#include "TypingSweep.h"
#include "QvGbk.h"
#include "ZipEntries.h"

#include <QDate>
#include <QLineEdit>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class NonresMainFormEndToEndTest : public TNonresProgramTest {
protected:
    NonresMainFormEndToEndTest()
        : TNonresProgramTest({QStringLiteral("Ent_Levyplan_2008"), QStringLiteral("Levyplan_N_2008")}, QStringLiteral("mimefp.nr.dat"))
    {
    }
};

}  // namespace

TEST_F(NonresMainFormEndToEndTest, FedLinesRefuseTypingAndTheTaxIsOneResultOnScreenOnPaperAndFiled)
{
    const QString number = QStringLiteral("310101000000014");
    const QString pdf = FilePath(QStringLiteral("a-form.pdf"));
    const QString package = FilePath(QStringLiteral("a-form.zip"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("上海精算贸易有限公司"), number, QStringLiteral("310101"), {{"ZCLX", "310"}});
        ASSERT_TRUE(run.NewReturnFrom(QStringLiteral("新建〔非居民企业所得税年度申报表〕"),
                                      {Accept(), Accept([](QDialog* dialog) {
                                           dialog->findChild<QLineEdit*>(QStringLiteral("edtAreaCode"))->setText(QStringLiteral("840\t"));
                                       })}));
        ASSERT_NE(run.Book(), nullptr);
        EXPECT_EQ(UnlabelledColumns(*run.Book(), 7), QList<int>{}) << "every column of the form has its heading";

        // Lines 1, 2, 4, 5 and 6 come from the detail schedule, line 12 from the loss schedule.
        for (const auto& [row, col] : {std::pair(8, 4), std::pair(8, 5), std::pair(9, 5), std::pair(11, 4), std::pair(12, 5),
                                       std::pair(13, 5), std::pair(19, 5)}) {
            TypeIntoCell(run, row, col, QStringLiteral("777"));
            EXPECT_DOUBLE_EQ(run.Book()->NumberRC(row, col), 0) << "row " << row << " column " << col;
        }
        // The detail schedule's income is what line 1 shows.
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("附表⒈营业收入及成本费用明细表")); });
        TypeIntoCell(run, 7, 4, QStringLiteral("500000"));  // line 3 销售货物收入, 依法申报金额
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("非居民企业所得税年度纳税申报表（A类）")); });
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(8, 5), 500000);
        // With other taxable items of 10 002.17, 510 002.17 at an actual rate of 11.75 % is
        // 59 925.254975: held to four decimals (59 925.2550), then rounded to the cent.
        TypeIntoCell(run, 18, 5, QStringLiteral("10002.17"));
        TypeIntoCell(run, 23, 5, QStringLiteral("0.1175"));
        // An amount mistyped with letters is refused with a message, never kept as a text the
        // return would read as 0.
        ClearShownMessages();
        EXPECT_FALSE(run.TypeIntoCell(18, 5, QStringLiteral("1OOO2.17")));
        EXPECT_TRUE(ShownMessages().join(u'\n').contains(QStringLiteral("不是数字"))) << ShownMessages().join(u'\n').toStdString();
        run.Press(QKeySequence(Qt::Key_Escape));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(24, 5), 59925.26) << "line 17 on screen";
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(22, 5), 127500.54) << "line 15 on screen";
        PrintShownReport(run, pdf);
        SaveAndFile(run, package);
    }), 0);

    const QString paper = PdfText(pdf);
    EXPECT_TRUE(paper.contains(QStringLiteral("59,925.26"))) << paper.toStdString();
    EXPECT_TRUE(paper.contains(QStringLiteral("127,500.54"))) << paper.toStdString();
    EXPECT_FALSE(paper.contains(QStringLiteral("777")));
    const QStringList entries = ZipEntries(package);
    ASSERT_EQ(entries.size(), 1);
    const QString filed = GbkDecode(ZipEntry(package, entries.first())).remove(QRegularExpression(QStringLiteral("\\s*\\n\\s*")));
    for (const QString& part : {QStringLiteral("<sjynsdse>59925.26</sjynsdse>"), QStringLiteral("<ynsdse>127500.54</ynsdse>"),
                                QStringLiteral("<yysr><zzje>0.00</zzje><yfsbje>500000.00</yfsbje></yysr>"),
                                QStringLiteral("<yycb><zzje>0.00</zzje><yfsbje>0.00</yfsbje></yycb>"), QStringLiteral("<kmbYqndks>0.00</kmbYqndks>")})
        EXPECT_TRUE(filed.contains(part)) << part.toStdString() << "\n" << filed.toStdString();
}

// Ctrl+S given while an amount of the main form holds a text it refuses saves nothing and leaves
// the text in the cell; given up, the return is saved with the figure typed before.
TEST_F(NonresMainFormEndToEndTest, SavingStopsAtATextAnAmountCellRefuses)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("上海精算贸易有限公司"), QStringLiteral("310101000000015"), QStringLiteral("310101"), {{"ZCLX", "310"}});
        ASSERT_TRUE(run.NewReturnFrom(QStringLiteral("新建〔非居民企业所得税年度申报表〕"),
                                      {Accept(), Accept([](QDialog* dialog) {
                                           dialog->findChild<QLineEdit*>(QStringLiteral("edtAreaCode"))->setText(QStringLiteral("840\t"));
                                       })}));
        ExpectSaveStopsAtRefusedText(run, 18, 5, QStringLiteral("10002.17"));  // other taxable items
        run.CloseTab();
    }), 0);
}
