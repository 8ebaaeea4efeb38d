// The real program in-process over every real module and the non-resident quarterly return: both
// forms of a return filled in their edit window, printed and filed; a tax is the product of the
// taxable income and the rate rounded once to the cent, the same on screen, on paper and filed;
// the forms carry the official titles and headings.
#include "NonresProgramTest.h"
#include "QvGbk.h"
#include "ZipEntries.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

class NonresQuarterPrintedFormsTest : public TNonresProgramTest {
protected:
    NonresQuarterPrintedFormsTest()
        : TNonresProgramTest({QStringLiteral("Ent_Levyplan_2008"), QStringLiteral("Levyplan_N_2008"), QStringLiteral("Levyplan_N_JD_2008")},
                             QStringLiteral("mimefp.nrq.dat"))
    {
    }
};

// A message of the filed package, without its line breaks.
QString FiledMessage(const QString& package, const QString& formId)
{
    for (const QString& entry : ZipEntries(package))
        if (entry.contains(formId))
            return GbkDecode(ZipEntry(package, entry)).remove(QRegularExpression(QStringLiteral("\\s*\\n\\s*")));
    return {};
}

}  // namespace

TEST_F(NonresQuarterPrintedFormsTest, TaxesRoundedOnceAreOneResultOnScreenOnPaperAndFiled)
{
    const QString aPdf = FilePath(QStringLiteral("a0a01.pdf"));
    const QString bPdf = FilePath(QStringLiteral("b0b01.pdf"));
    const QString package = FilePath(QStringLiteral("quarter.zip"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("上海四舍五入咨询有限公司"), QStringLiteral("310101000000017"), QStringLiteral("310101"), {{"ZCLX", "310"}});
        // The second quarter of 2009, with both forms.
        ASSERT_TRUE(run.NewReturnFrom(QStringLiteral("新建〔非居民企业所得税季度申报表〕"),
                                      {Accept(), Accept([](QDialog* dialog) {
                                           dialog->findChild<QLineEdit*>(QStringLiteral("edtAreaCode"))->setText(QStringLiteral("840\t"));
                                           dialog->findChild<QSpinBox*>(QStringLiteral("edtReportYear"))->setValue(2009);
                                           dialog->findChild<QSpinBox*>(QStringLiteral("edtReportJ"))->setValue(2);
                                           auto* types = dialog->findChild<QGroupBox*>(QStringLiteral("rgiEnterpriseType"));
                                           types->findChildren<QRadioButton*>().at(2)->click();
                                       })}));
        ASSERT_NE(run.Book(), nullptr);

        // The actual-profit form: 10 002.17 × 11.75 % = 1 175.254975 is 1 175.25.
        EXPECT_EQ(run.Book()->TextRC(1, 1), QStringLiteral("中　华　人　民　共　和　国"));
        EXPECT_EQ(run.Book()->TextRC(2, 1), QStringLiteral("非居民企业所得税季度纳税申报表"));
        EXPECT_EQ(run.Book()->TextRC(3, 1), QStringLiteral("（适用于据实申报企业）"));
        EXPECT_EQ(UnlabelledColumns(*run.Book(), 7), QList<int>{}) << "every column of the form has its heading";
        TypeIntoCell(run, 10, 5, QStringLiteral("10002.17"));  // line 3 本季度利润额
        TypeIntoCell(run, 14, 5, QStringLiteral("0.25"));      // line 7 法定税率
        TypeIntoCell(run, 16, 5, QStringLiteral("0.1175"));    // line 9 实际征收率
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(17, 5), 1175.25) << "line 10 on screen";
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(18, 5), 1325.29) << "line 11 on screen";
        PrintShownReport(run, aPdf);

        // The deemed-profit form: 7 810.34 × 11.75 % = 917.71495 is 917.71.
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("季度申报报表"), QStringLiteral("非居民企业所得税季度纳税申报表（B类）")); });
        EXPECT_EQ(run.Book()->TextRC(3, 1), QStringLiteral("（适用于核定征收企业）"));
        EXPECT_EQ(run.Book()->TextRC(7, 1), QStringLiteral("申　报　项　目"));
        EXPECT_EQ(UnlabelledColumns(*run.Book(), 7), QList<int>{});
        // The project names (column C) and the remarks (G) are boxed as the amounts are.
        for (int row = 8; row <= 33; ++row)
            EXPECT_EQ(BoxedColumns(*run.Book(), row, {3, 6, 7}), (QList<int>{3, 6, 7})) << "row " << row;
        TypeIntoCell(run, 8, 6, QStringLiteral("7810.34"));  // line 1 收入额
        TypeIntoCell(run, 9, 6, QStringLiteral("0.1175"));   // line 2 利润率
        TypeIntoCell(run, 27, 6, QStringLiteral("0.25"));    // line 20 税率
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(10, 6), 917.71) << "line 3 on screen";
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(28, 6), 229.43) << "line 21 on screen";
        PrintShownReport(run, bPdf);
        SaveAndFile(run, package);
    }), 0);

    // On paper: the official titles (the spaced line above the title, no class in the title) and
    // the figures the screen showed.
    const QString a = PdfText(aPdf).simplified();
    for (const QString& part : {QStringLiteral("中 华 人 民 共 和 国"), QStringLiteral("非居民企业所得税季度纳税申报表"), QStringLiteral("（适用于据实申报企业）"),
                                QStringLiteral("1,175.25"), QStringLiteral("1,325.29")})
        EXPECT_TRUE(a.contains(part)) << part.toStdString() << "\n" << a.toStdString();
    EXPECT_FALSE(a.contains(QStringLiteral("A类"))) << a.toStdString();
    // Runs of blanks are one blank, however wide the printed spacing.
    const QString b = PdfText(bPdf).simplified();
    for (const QString& part : {QStringLiteral("（适用于核定征收企业）"), QStringLiteral("申 报 项 目"), QStringLiteral("917.71"),
                                QStringLiteral("229.43")})
        EXPECT_TRUE(b.contains(part)) << part.toStdString() << "\n" << b.toStdString();
    EXPECT_FALSE(b.contains(QStringLiteral("B类"))) << b.toStdString();

    // Filed: the same figures.
    const QString filedA = FiledMessage(package, QStringLiteral("sbbQysds2008FjmJdA"));
    for (const QString& part : {QStringLiteral("<sjynsdse>1175.25</sjynsdse>"), QStringLiteral("<jmsdse>1325.29</jmsdse>")})
        EXPECT_TRUE(filedA.contains(part)) << part.toStdString() << "\n" << filedA.toStdString();
    const QString filedB = FiledMessage(package, QStringLiteral("sbbQysds2008FjmJdB"));
    for (const QString& part : {QStringLiteral("<swjgHdlrl>0.1175</swjgHdlrl><ynssde>917.71</ynssde>"), QStringLiteral("<ynsdse>229.43</ynsdse>")})
        EXPECT_TRUE(filedB.contains(part)) << part.toStdString() << "\n" << filedB.toStdString();
}
