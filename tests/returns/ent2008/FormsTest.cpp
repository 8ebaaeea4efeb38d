// The schedules described as forms: their committed templates and message bodies are what the
// generator writes from the descriptions, the sheet computes what the forms store, and the
// schedules compute, hand on and check as the return's rules say.
#include "Ent2008Window.h"
#include "F1Book.h"
#include "FormBlock.h"
#include "FormTemplate.h"
#include "formkit/FormDraws.h"
#include "LevyplanFiling.h"
#include "LevyplanForms.h"
#include "SheetTemplate.h"
#include "TestUtil.h"
#include "UnitFormReport.h"
#include "XmlUtils.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <libxml/tree.h>

namespace {

QStringList DescribedCodes()
{
    QStringList codes;
    for (const QString& name : QDir(QLatin1String(LevyplanFormFolder)).entryList({QStringLiteral("*.form")}))
        codes.append(name.chopped(5));
    return codes;
}

QByteArray Resource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A drawn amount, or a drawn rate for a cell that holds a double or shows a rate.
TFormValue RandomValue(QRandomGenerator& random, const TFormDescription& form, const TFormCellRef& ref)
{
    return form.CellFormat(ref) == TFormFormat::Ratio ? DrawFormRate(random) : DrawFormAmount(random);
}

}  // namespace

TEST(Ent2008Forms, TemplatesAndMessagesAreWhatTheDescriptionsGive)
{
    const QStringList codes = DescribedCodes();
    ASSERT_GE(codes.size(), 15);
    // The bodies of the schedules are in their messages: the A-class, the B-class and the
    // related-party one.
    const QString message = QString::fromUtf8(Resource(QStringLiteral(":/ent2008/XML/A0000")) +
                                              Resource(QStringLiteral(":/ent2008/XML/B0000")) +
                                              Resource(QStringLiteral(":/ent2008/XML/ACC00")));
    // The block of each schedule is as large as the return's data format has it.
    const QMap<QString, int> sizes = {{"A0000", 336}, {"A0101", 208}, {"A0102", 384}, {"A0103", 128},
                                      {"A0201", 224}, {"A0202", 400}, {"A0203", 112}, {"A0300", 1760},
                                      {"A0500", 376}, {"A0700", 400}, {"A0800", 88}, {"A0900", 1008},
                                      {"A1000", 680}, {"B0000", 120}, {"B0100", 376}, {"ACC02", 872}};
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        const auto form = LoadFormDescription(QLatin1String(LevyplanFormFolder), code);
        ASSERT_TRUE(form);
        EXPECT_EQ(Resource(QStringLiteral(":/ent2008/F1BOOK/%1.json").arg(code)), FormTemplateJson(*form).toUtf8())
            << "run formgen (docs/ARCHITECTURE.md, \"How to add a schedule\")";
        if (!form->XmlElement.isEmpty()) {
            EXPECT_TRUE(message.contains(FormXmlBody(*form, 2))) << "the message carries the body";
        }
        if (sizes.contains(code)) {
            EXPECT_EQ(form->BlockSize, sizes.value(code));
        }
    }
}

TEST(Ent2008Forms, TheSheetComputesWhatTheFormsStore)
{
    QRandomGenerator random(20081231);
    for (const QString& code : DescribedCodes()) {
        SCOPED_TRACE(code.toStdString());
        const auto form = LoadFormDescription(QLatin1String(LevyplanFormFolder), code);
        ASSERT_TRUE(form);
        TF1Book book;
        QString error;
        ASSERT_TRUE(LoadTemplate(Resource(QStringLiteral(":/ent2008/F1BOOK/%1.json").arg(code)), code, book, &error))
            << error.toStdString();
        for (int round = 0; round < 20; ++round) {
            QByteArray block = NewFormBlock(*form);
            for (const TFormLine& line : form->Lines)
                for (int c = 0; c < line.Cells.size(); ++c) {
                    const TFormCell& cell = line.Cells[c];
                    // Totals are the sheet's sums, as computed ones are; a formula may read them.
                    if (cell.Role == TFormRole::None || cell.Role == TFormRole::Computed || cell.Role == TFormRole::Zero
                        || cell.Role == TFormRole::Total)
                        continue;
                    const TFormValue value = RandomValue(random, *form, {line.Number, c});
                    SetFormCellValue(*form, block, {line.Number, c}, value);
                    book.SetNumberRC(form->SheetRow(line.Number), form->Columns[c].SheetColumn, value.AsDouble());
                }
            RecalculateFormBlock(*form, block);
            book.Recalc();
            for (const TFormCellRef& ref : form->ComputeOrder()) {
                const double sheet = book.NumberRC(form->SheetRow(ref.Line), form->Columns[ref.Column].SheetColumn);
                const TFormValue stored = FormCellValue(*form, block, ref);
                // A double, or a ratio shown and not stored.
                if (form->Cell(ref)->Storage == TFormStorage::Double || stored.Kind != TFormValue::TKind::Amount)
                    EXPECT_NEAR(sheet, stored.AsDouble(), 1e-9) << form->CellName(ref).toStdString();
                else
                    EXPECT_EQ(CurrencyOfDouble(sheet), stored.Amount) << form->CellName(ref).toStdString();
            }
        }
    }
}

TEST(Ent2008Forms, IncomeAndCostSchedulesComputeAndFeedTheMainForm)
{
    TFormDeclaration d;
    d.Set("A0101", 4, 100);
    d.Set("A0101", 14, 10);
    EXPECT_EQ(d.Get("A0101", 3), 100);
    EXPECT_EQ(d.Get("A0101", 2), 100);
    EXPECT_EQ(d.Get("A0101", 13), 10);
    EXPECT_EQ(d.Get("A0101", 1), 110);
    EXPECT_EQ(d.Get("A0000", 1), 100);
    d.Set("A0201", 3, 60);
    d.Set("A0201", 27, 15);
    EXPECT_EQ(d.Get("A0000", 2), 60);
    EXPECT_EQ(d.Get("A0000", 5), 15);
    EXPECT_EQ(d.Get("A0000", 13), 25) << "100 - 60 - 15";
    EXPECT_EQ(d.Get("A0000", 14), 10) << "the deemed sales, an increase through A0300";
    EXPECT_EQ(d.Get("A0000", 27), 8.75);
    EXPECT_EQ(d.Get("A0000", 40), 8.75);

    // A public institution: its income schedule feeds investment income and non-taxable income.
    TFormDeclaration p(3);
    p.Set("A0103", 2, 3);
    p.Set("A0103", 8, 0.5);
    p.Set("A0103", 11, 1);
    EXPECT_EQ(p.Get("A0103", 1), 3.5);
    EXPECT_EQ(p.Get("A0103", 15), 2.5);
    EXPECT_DOUBLE_EQ(p.Get("A0103", 16), 0.71) << "2.5 / 3.5 to two decimals";
    EXPECT_EQ(p.Get("A0000", 9), 0.5);
    EXPECT_EQ(p.Get("A0000", 16), 1);
    p.Set("A0103", 8, 0);
    p.Set("A0103", 2, 3);
    p.Set("A0103", 11, 1);
    EXPECT_DOUBLE_EQ(p.Get("A0103", 16), 0.67) << "2 / 3";
    for (int line = 2; line <= 10; ++line)
        p.Set("A0203", line, 1);
    p.Set("A0203", 11, 4);
    EXPECT_EQ(p.Get("A0203", 1), 9);
    EXPECT_EQ(p.Get("A0203", 14), 5);
    EXPECT_EQ(p.Get("A0000", 2), 8);
    EXPECT_EQ(p.Get("A0000", 12), 1);
}

TEST(Ent2008Forms, TheMainFormComputesTheTaxToTheCent)
{
    TFormDeclaration d;
    d.Set("A0000", 1, 12345.67);
    EXPECT_EQ(d.Get("A0000", 25), 12345.67);
    EXPECT_EQ(d.Get("A0000", 26), 0.25);
    EXPECT_EQ(d.Get("A0000", 27), 3086.42) << "3086.4175 rounded half away from zero";
    // A loss: nothing to pay, and the prepaid tax comes back.
    d.Set("A0000", 1, 0);
    d.Set("A0000", 2, 100);
    d.Set("A0000", 34, 50);
    for (int line : {25, 27, 30, 33})
        EXPECT_EQ(d.Get("A0000", line), 0) << line;
    EXPECT_EQ(d.Get("A0000", 40), -50);
    // A value pushed into a line the form computes does not stay.
    d.Set("A0000", 10, 999);
    EXPECT_EQ(d.Get("A0000", 10), -100);
}

TEST(Ent2008Forms, TheMainFormsChecksAndTheirTolerance)
{
    TFormDeclaration d;
    d.Set("A0000", 1, 10000);  // tax 2500.00
    const auto reductionsMessage = [&] {
        for (const QString& text : d.Checks())
            if (text.startsWith(QStringLiteral("主表中的减免所得税额")))
                return text;
        return QString();
    };
    d.Set("A0000", 28, 2500.004);
    EXPECT_TRUE(reductionsMessage().isEmpty()) << "within half a cent";
    d.Set("A0000", 28, 2500.01);
    EXPECT_EQ(reductionsMessage(), QStringLiteral("主表中的减免所得税额为 2,500.01，抵免所得税额为 0.00，并超过应纳所得税额 2,500.00，"
                                                  "请检查附表五“减免、抵免所得税额”数据的正确性。"));
    EXPECT_EQ(d.Get("A0000", 30), 0);

    // A consolidated payer's lines in a declaration that is not consolidated are doubted.
    const auto doubted = [&] {
        return d.Checks().contains(QStringLiteral("您在属性中选择的是\"非汇总（合并）纳税企业\"，请确认主表中属于汇总（合并）纳税的行次是否应该填入数据。"));
    };
    d.Header()->Consolidation = 0;
    d.Set("A0000", 38, 0.00004);
    EXPECT_FALSE(doubted());
    d.Set("A0000", 38, 0.0001);
    EXPECT_TRUE(doubted());
}

TEST(Ent2008Forms, ANewDeclarationFilesTheRateOfTheMainForm)
{
    TFormDeclaration d;
    TXmlDocument doc = BuildTaxMLDocument(&d.Decl, QStringLiteral("A0000"), false, QDateTime::currentDateTime(), nullptr);
    ASSERT_FALSE(doc.IsNull());
    const QByteArray text = XmlDocumentBytes(doc.Root()->doc, "GB2312");
    EXPECT_TRUE(text.contains("<sl>0.25</sl>")) << text.left(3000).toStdString();
    EXPECT_TRUE(text.contains("<sbbQysds2008NdAFb011>")) << "the income schedule of a general enterprise";
    EXPECT_FALSE(text.contains("<sbbQysds2008NdAFb012>"));
}


TEST(Ent2008Forms, APublicInstitutionsInvestmentIncomeIsItsIncomeSchedulesWhateverIsShownLast)
{
    TEnt2008Window d(true, [](TDeclareHeaderRec* h) { h->ACollectKind = 3; });
    // The main form first, then the income schedule's line 8, then the main form again.
    d.Show("A0000");
    d.Show("A0103");
    ASSERT_TRUE(d.TypeInto(12, 3, QStringLiteral("100000")));
    d.Show("A0000");
    EXPECT_DOUBLE_EQ(d.Book().NumberRC(14, 8), 100000) << "line 9 as the grid (and the paper) shows it";
    EXPECT_FALSE(d.TypeInto(14, 8, QStringLiteral("5"))) << "the schedule's amount takes no typing";
    d.Show("A0103");
    EXPECT_EQ(d.Get("A0000", 9), 100000);
    EXPECT_EQ(d.Get("A0000", 27), 25000);
    TXmlDocument doc;
    d.BodyOf("sbbQysds2008NdAZb", doc);
    xmlNode* group = FindXmlNode(doc.Root(), QStringLiteral("zbLrzejs"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(XmlLeaf(group, "tzSy"), QStringLiteral("100000.00"));
}

TEST(Ent2008Forms, APublicInstitutionsTaxableShareIsInWholePerCentTiesToEvenAndKeptWithoutIncome)
{
    TEnt2008Window d(true, [](TDeclareHeaderRec* h) { h->ACollectKind = 3; });
    d.Show("A0103");
    // Income 8 of which 7 not taxable: 1 of 8 is 12.5 %, which is 12 %.
    ASSERT_TRUE(d.TypeInto(6, 3, QStringLiteral("8")));
    ASSERT_TRUE(d.TypeInto(15, 3, QStringLiteral("7")));
    EXPECT_DOUBLE_EQ(d.Book().NumberRC(20, 3), 0.12);
    EXPECT_DOUBLE_EQ(d.Get("A0103", 16), 0.12);
    // Without income there is no share to compute: the last one stays.
    ASSERT_TRUE(d.TypeInto(6, 3, QStringLiteral("0")));
    ASSERT_TRUE(d.TypeInto(15, 3, QStringLiteral("0")));
    EXPECT_DOUBLE_EQ(d.Get("A0103", 16), 0.12);
    d.Show("A0000");
    TXmlDocument doc;
    d.BodyOf("sbbQysds2008NdAZb", doc);
    xmlNode* body = FindXmlNode(doc.Root(), QStringLiteral("sbbQysds2008NdAFb013"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(XmlLeaf(body, "ynsSrzebz"), QStringLiteral("0.12"));
}
