// The related-party report set of the 2008 return: the cover, the relations table with its
// countries and relation types, the transaction summary that the detail tables feed, the three
// pickers driven by keys and clicks, and the set's own message.
#include "AccPickers.h"
#include "Ent2008Window.h"
#include "TestUtil.h"
#include "QvDate.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanConst.h"
#include "UnitReportACC01.h"
#include "UnitReportACC02.h"
#include "UnitReportACC09.h"
#include "StandCodeItem.h"
#include "WizardDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// The relations table's columns (sheet) and form columns of its texts.
constexpr int NameCol = 1;
constexpr int IdCol = 2;
constexpr int CountryCol = 3;
constexpr int RelationCol = 6;

// A general enterprise's return with the related-party set, open in an edit window.
struct TRelatedDeclaration : TEnt2008Window {
    explicit TRelatedDeclaration(bool open = true) : TEnt2008Window(open, [](TDeclareHeaderRec* h) { h->RelatedParty = 1; }) {}
    QList<TFormListLine>& Parties() { return *Report("ACC01")->Lines(Data("ACC01")); }
    // A party of the relations table: name, taxpayer id, country code and relation letters.
    void AddParty(const QString& name, const QString& country, const QString& letters, const QString& id = QString())
    {
        const TFormDescription& form = Report("ACC01")->Form();
        TFormListLine line = NewFormListLine(form, *form.ShownList(), 0);
        line.Texts[0] = name;
        line.Texts[1] = id;
        line.Texts[2] = country;
        line.Texts[5] = letters;
        Parties().append(line);
    }
    double Summary(int col, int line) { return Data("ACC02")->Report->GetFloat(Data("ACC02"), col, line); }
    // The body element of a table in the related-party message.
    xmlNode* Body(const char* element, TXmlDocument& doc)
    {
        doc = BuildTaxMLDocument(&Decl, QStringLiteral("ACC00"), false, QDateTime::currentDateTime(), nullptr);
        return doc.IsNull() ? nullptr : FindXmlNode(doc.Root(), QLatin1String(element));
    }
};

QList<xmlNode*> Elements(xmlNode* parent, const char* name = nullptr)
{
    QList<xmlNode*> children;
    for (xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && (!name || xmlStrcmp(child->name, reinterpret_cast<const xmlChar*>(name)) == 0))
            children.append(child);
    return children;
}

}  // namespace

TEST(Ent2008Related, RelationTypesAreTypedAsLettersInAnyFormAndShownAsEightPositions)
{
    const struct {
        const char16_t* Text;
        const char16_t* Letters;
        const char16_t* Shown;
    } cases[] = {
        {u"cfa", u"ACF", u"Ａ　Ｃ　　Ｆ　　"},
        {u"ａcＦ", u"ACF", u"Ａ　Ｃ　　Ｆ　　"},
        {u"hHＨ", u"H", u"　　　　　　　Ｈ"},
        {u"xyz 1", u"", u"　　　　　　　　"},
        {u"Ｂ　　　　　　Ｈ", u"BH", u"　Ｂ　　　　　Ｈ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RelationLettersFromText(QString::fromUtf16(c.Text)), QString::fromUtf16(c.Letters));
        EXPECT_EQ(RelationDisplayText(QString::fromUtf16(c.Text)), QString::fromUtf16(c.Shown));
    }

    // In the grid: the edit shows the letters, the cell the positions, the party the letters.
    AutoAnswerMessages(QMessageBox::No);
    TRelatedDeclaration d;
    d.Show("ACC01");
    EXPECT_EQ(d.Book().TextRC(1, 1), QStringLiteral("关联关系表（表一）"));
    EXPECT_EQ(d.Book().TextRC(19, 1), QStringLiteral("经办人（签章）："));
    d.TypeInto(3, NameCol, QStringLiteral("东京株式会社"));
    d.TypeInto(3, RelationCol, QStringLiteral("cfa"));
    EXPECT_EQ(d.Book().TextRC(3, RelationCol), QStringLiteral("Ａ　Ｃ　　Ｆ　　"));
    EXPECT_EQ(d.StartEditing(3, RelationCol), std::optional<QString>(QStringLiteral("ACF")));
    // A country's code shows its name; a text that is neither is asked about and, answered No, gone.
    d.TypeInto(3, CountryCol, QStringLiteral("392"));
    EXPECT_EQ(d.Book().TextRC(3, CountryCol), QStringLiteral("日本"));
    d.TypeInto(4, NameCol, QStringLiteral("纽约公司"));
    d.TypeInto(4, CountryCol, QStringLiteral("美国"));
    ClearShownMessages();
    d.TypeInto(5, NameCol, QStringLiteral("火星公司"));
    d.TypeInto(5, CountryCol, QStringLiteral("火星"));
    EXPECT_EQ(ShownMessages(), QStringList{QString::fromUtf16(MsgBadAreaEntry)});
    EXPECT_EQ(d.Book().TextRC(5, CountryCol), QString());
    d.Show("ACC00");
    ASSERT_EQ(d.Parties().size(), 3);
    EXPECT_EQ(d.Parties()[0].Texts.value(2), QStringLiteral("392"));
    EXPECT_EQ(d.Parties()[0].Texts.value(5), QStringLiteral("ACF"));
    EXPECT_EQ(d.Parties()[1].Texts.value(2), QStringLiteral("840"));
    EXPECT_EQ(d.Parties()[2].Texts.value(2), QString());
    ClearShownMessages();
}

TEST(Ent2008Related, PartiesAreStoredAsTheirLinesBlockAndFiledWithTheirRelationTypes)
{
    TRelatedDeclaration d(false);
    d.AddParty(QStringLiteral("AB"), QStringLiteral("392"), QStringLiteral("BH"), QStringLiteral("T1"));
    // The block: its byte count, then per party a 1, the id (one-byte length), the name (two-byte
    // length), the country in three bytes, the address (two-byte length), the representative
    // (one-byte length) and the eight relation flags; a 0 after the last party.
    const QByteArray expected = QByteArray::fromHex("17000000" "01" "025431" "02004142" "333932" "0000" "00"
                                                    "0001000000000001" "00");
    EXPECT_EQ(StreamBlock(d.Data("ACC01")).toHex(), expected.toHex());

    // Read back through the declaration's stream, and filed.
    d.AddParty(QStringLiteral("第二个关联方"), QStringLiteral("840"), QStringLiteral("A"));
    d.Report("ACC02")->SetFloat(d.Data("ACC02"), 1, 11, 1000);
    TRelatedDeclaration reopened(false);
    reopened.Load(d.Stream());
    ASSERT_EQ(reopened.Parties().size(), 2);
    EXPECT_EQ(reopened.Parties(), d.Parties());
    TXmlDocument doc;
    const QList<xmlNode*> parties = Elements(reopened.Body("fb1", doc), "fb1Mxxx");
    ASSERT_EQ(parties.size(), 2);
    EXPECT_EQ(XmlLeaf(parties[0], "glfmc"), QStringLiteral("AB"));
    EXPECT_EQ(XmlLeaf(parties[0], "nsrsbh"), QStringLiteral("T1"));
    EXPECT_EQ(XmlLeaf(parties[0], "gjdqMc"), QStringLiteral("日本"));
    EXPECT_EQ(XmlLeaf(parties[0], "gjdqDm"), QStringLiteral("392"));
    const QList<xmlNode*> types = Elements(parties[0], "glgxlx");
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(XmlLeaf(types[0], "glgxlxDm"), QStringLiteral("02"));
    EXPECT_EQ(XmlLeaf(types[1], "glgxlxDm"), QStringLiteral("08"));
    EXPECT_EQ(XmlLeaf(types[1], "glgxlxMc"), QString());

    // A lines block announcing more than its report's block ends with that block, and the
    // summary after it still loads.
    QByteArray stream = d.Stream();
    const qsizetype at = stream.indexOf(QByteArray::fromHex("15000920"));
    ASSERT_GT(at, 0);
    qToLittleEndian<qint32>(0x7fffffff, stream.data() + at + 8);
    TRelatedDeclaration cut(false);
    cut.Load(stream);
    EXPECT_EQ(cut.Parties(), d.Parties());
    EXPECT_EQ(cut.Summary(1, 11), 1000);

    // The cover stores nothing.
    EXPECT_TRUE(StreamBlock(d.Data("ACC00")).isEmpty());
}

TEST(Ent2008Related, PartyRowsGrowWithThePartiesAndKeepSixteenAndAnUnnamedPartyWaitsForItsName)
{
    AutoAnswerMessages(QMessageBox::Ok);
    TRelatedDeclaration d;
    for (int i = 1; i <= 20; ++i)
        d.AddParty(QStringLiteral("关联方%1").arg(i), QString(), QStringLiteral("A"));
    d.Show("ACC01");
    EXPECT_EQ(d.Book().TextRC(22, NameCol), QStringLiteral("关联方20"));
    EXPECT_EQ(d.Book().TextRC(23, NameCol), QStringLiteral("经办人（签章）："));
    // Deleting the party of row 3 moves the next one up.
    d.Run(cmdDeleteRow, 3);
    EXPECT_EQ(d.Book().TextRC(3, NameCol), QStringLiteral("关联方2"));
    for (int i = 0; i < 3; ++i)
        d.Run(cmdDeleteRow, 3);
    EXPECT_EQ(d.Book().TextRC(19, NameCol), QStringLiteral("经办人（签章）："));
    ClearShownMessages();
    d.Run(cmdDeleteRow, 3);
    d.Run(cmdDeleteRow, 2);
    EXPECT_EQ(ShownMessages(), (QStringList{QString::fromUtf16(MsgTooFewRows), QString::fromUtf16(MsgCannotDeleteRow)}));
    EXPECT_EQ(d.Book().TextRC(19, NameCol), QStringLiteral("经办人（签章）："));

    // A row with a taxpayer id but no name is kept, and named in an error until completed.
    d.TypeInto(10, NameCol, QString());
    d.TypeInto(10, IdCol, QStringLiteral("91110000X"));
    d.Show("ACC00");
    ASSERT_EQ(d.Parties().size(), 16);
    EXPECT_EQ(d.Parties()[7].Texts.value(1), QStringLiteral("91110000X"));
    const QString errors = d.Errors().join(u'\n');
    EXPECT_TRUE(errors.contains(QStringLiteral("第 10 行"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("关联方名称"))) << errors.toStdString();
    ClearShownMessages();
}

TEST(Ent2008Related, SummaryTakesTheDetailTotalsAndWorksOutItsRatiosAndTotals)
{
    TRelatedDeclaration d(false);
    TQvReportData* summary = d.Data("ACC02");
    IQvReport* report = summary->Report;
    // Line 3: 1000 in all, 300 with foreign and 200 with domestic related parties.
    report->SetFloat(summary, 1, 3, 1000);
    report->SetFloat(summary, 4, 3, 300);
    report->SetFloat(summary, 7, 3, 200);
    // The interest lines take no total; line 1 has related amounts but no total.
    report->SetFloat(summary, 1, 9, 555);
    report->SetFloat(summary, 4, 9, 40);
    report->SetFloat(summary, 4, 1, 60);
    report->SetFloat(summary, 12, 1, 99);  // no such column: nothing stored
    const struct {
        int Col;
        int Line;
        double Value;
    } cases[] = {
        {2, 3, 500}, {3, 3, 0.5}, {5, 3, 0.3}, {8, 3, 0.2}, {6, 3, 0.6}, {9, 3, 0.4},
        {1, 9, 0},   {2, 9, 40},  {6, 9, 1},   {3, 1, 0},   {6, 1, 1},   {2, 1, 60},
        {1, 12, 1000}, {2, 12, 600}, {4, 12, 400}, {7, 12, 200}, {3, 12, 0}, {6, 12, 400.0 / 600}, {9, 12, 200.0 / 600},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(d.Summary(c.Col, c.Line), c.Value, 1e-12) << "column " << c.Col << " line " << c.Line;

    TXmlDocument doc;
    xmlNode* body = d.Body("fb2", doc);
    ASSERT_TRUE(body);
    const QList<xmlNode*> elements = Elements(body);
    ASSERT_EQ(elements.size(), 13);
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(elements[0]->name)), QStringLiteral("szxx"));
    EXPECT_EQ(XmlLeaf(elements[0], "bndSfzbtqzl"), QStringLiteral("N")) << "an unanswered question is filed as 否";
    EXPECT_EQ(XmlLeaf(elements[3], "gljybl"), QStringLiteral("0.5000"));
    EXPECT_EQ(XmlLeaf(elements[3], "jwgljybl2"), QStringLiteral("0.6000"));
    EXPECT_EQ(XmlLeaf(elements[3], "jyzje"), QStringLiteral("1000.00"));
    EXPECT_EQ(XmlLeaf(elements[9], "jyzje"), QStringLiteral("(none)"));
    EXPECT_EQ(XmlLeaf(elements[9], "gljybl"), QStringLiteral("(none)"));
    EXPECT_EQ(XmlLeaf(elements[9], "jwgljyje"), QStringLiteral("40.00"));
    EXPECT_EQ(XmlLeaf(elements[12], "jwgljybl1"), QStringLiteral("(none)"));
    EXPECT_EQ(XmlLeaf(elements[12], "jngljybl2"), QStringLiteral("0.3333"));

    // The amounts and ratios keep their places in the block.
    const QByteArray block = StreamBlock(summary);
    ASSERT_EQ(block.size(), 872);
    EXPECT_EQ(qFromLittleEndian<qint64>(block.constData() + 8 + 2 * 8), 10000000);
    EXPECT_EQ(qFromLittleEndian<qint64>(block.constData() + 200 + 2 * 8), 3000000);
    EXPECT_EQ(qFromLittleEndian<double>(block.constData() + 392 + 2 * 8), 0.5);
    EXPECT_EQ(qFromLittleEndian<double>(block.constData() + 776 + 2 * 8), 0.4);
}

TEST(Ent2008Related, SummaryQuestionsAreTickedByDoubleClickOrTheirDropDownAndExcludeEachOther)
{
    TRelatedDeclaration d;
    d.Show("ACC02");
    TF1Book& book = d.Book();
    // 否 first, then 是: the click on 是 takes the tick from 否.
    EXPECT_EQ(d.StartEditing(2, 6), std::nullopt);
    EXPECT_TRUE(IsBookCellChecked(&book, 6, 2));
    EXPECT_EQ(d.StartEditing(2, 4), std::nullopt);
    EXPECT_TRUE(IsBookCellChecked(&book, 4, 2));
    EXPECT_FALSE(IsBookCellChecked(&book, 6, 2));
    // The exemption has one box.
    d.StartEditing(3, 4);
    EXPECT_TRUE(IsBookCellChecked(&book, 4, 3));
    // The drop-down of row 3 offers 是 and 否 but never 清除; 否 unticks D3 and moves down.
    book.SetActiveCell(3, 1);
    d.Kind->SelectionChanged(&d.Decl);
    TActionItemRec& item = d.Window->CellItem;
    ASSERT_TRUE(item.Children);
    EXPECT_EQ(item.Children->size(), 4);
    EXPECT_EQ(item.Action, d.Report("ACC02")->GetAction(d.Data("ACC02"), 2)) << "是 is the ticked choice";
    d.Report("ACC02")->GetAction(d.Data("ACC02"), 3)->Execute();
    EXPECT_FALSE(IsBookCellChecked(&book, 4, 3));
    EXPECT_EQ(book.Row(), 4);
    // Row 4: 否 by command, then 清除 is offered.
    d.Report("ACC02")->GetAction(d.Data("ACC02"), 3)->Execute();
    EXPECT_TRUE(IsBookCellChecked(&book, 6, 4));
    book.SetActiveCell(4, 2);
    d.Kind->SelectionChanged(&d.Decl);
    ASSERT_TRUE(d.Window->CellItem.Children);
    EXPECT_EQ(d.Window->CellItem.Children->size(), 6);

    // Read back when the table is left, and filed.
    d.Show("ACC00");
    auto* summary = static_cast<TReportACC02*>(d.Report("ACC02"));
    EXPECT_EQ(summary->Answer(d.Data("ACC02"), TReportACC02::PreparedDocs), 1);
    EXPECT_EQ(summary->Answer(d.Data("ACC02"), TReportACC02::DocsExempt), 0);
    EXPECT_EQ(summary->Answer(d.Data("ACC02"), TReportACC02::CostSharing), 2);
    TXmlDocument doc;
    xmlNode* answers = XmlChild(d.Body("fb2", doc), "szxx", false);
    EXPECT_EQ(XmlLeaf(answers, "bndSfzbtqzl"), QStringLiteral("Y"));
    EXPECT_EQ(XmlLeaf(answers, "bndMczbtqzl"), QStringLiteral("N"));
    EXPECT_EQ(XmlLeaf(answers, "bndSfqdcbftxy"), QStringLiteral("N"));
    d.Show("ACC02");
    EXPECT_TRUE(IsBookCellChecked(&d.Book(), 4, 2));
    EXPECT_TRUE(IsBookCellChecked(&d.Book(), 6, 4));
}

TEST(Ent2008Related, CoverShowsAndFilesTheTaxpayerOfTheDeclaration)
{
    TRelatedDeclaration d;
    d.Header()->LegalRep = QStringLiteral("张三");
    d.Header()->AddressPhone = QStringLiteral("北京 010-12345678");
    d.Show("ACC00");
    EXPECT_EQ(d.Book().NumberRC(6, 5), 2008);
    EXPECT_EQ(d.Book().TextRC(9, 4), QStringLiteral("测试公司"));
    EXPECT_EQ(d.Book().TextRC(10, 3), QStringLiteral("110101234567890"));
    EXPECT_EQ(d.Book().TextRC(11, 3), QStringLiteral("张三"));
    EXPECT_EQ(d.Book().TextRC(13, 3), QString()) << "no filling date set";
    TXmlDocument doc;
    xmlNode* cover = d.Body("fm", doc);
    QStringList names;
    for (xmlNode* child : Elements(cover))
        names.append(QString::fromUtf8(reinterpret_cast<const char*>(child->name)));
    EXPECT_EQ(names, (QStringList{"ssnd", "nsrmc", "nsrsbh", "fddbr", "lxdh", "sbrq", "zgswjgMc", "zgswjgDm", "slswryDm",
                                  "swlxdh", "slrq"}));
    EXPECT_EQ(XmlLeaf(cover, "ssnd"), QStringLiteral("2008"));
    EXPECT_EQ(XmlLeaf(cover, "lxdh"), QStringLiteral("北京 010-12345678"));
    EXPECT_EQ(XmlLeaf(cover, "sbrq"), QString());
    d.Header()->ReportDate = DateToSerial(QDate(2009, 3, 15));
    EXPECT_EQ(XmlLeaf(d.Body("fm", doc), "sbrq"), QStringLiteral("20090315"));
}

// --- the pickers ------------------------------------------------------------------------------

namespace {

// Runs a picker while `steps` work its window; fails when the picker did not show modally.
template <class T>
T RunPicker(const std::function<T()>& open, TModalDriver::TStep step)
{
    TModalDriver driver({std::move(step)});
    const T result = open();
    EXPECT_EQ(driver.StepsLeft(), 0) << "the picker was not shown";
    EXPECT_EQ(driver.UnexpectedWindows(), 0);
    return result;
}

QPushButton* Ok(QWidget* window) { return window->findChild<QPushButton*>(QStringLiteral("btnOK")); }

}  // namespace

TEST(Ent2008RelatedPickers, RelationTypesOpenTickedAsGivenAndNeedOneToAccept)
{
    // Opened on A, C and F; unticking the three leaves OK disabled; the space bar ticks B and H;
    // Enter accepts.
    const QString letters = RunPicker<QString>([] { return SelectRelationTypes(QStringLiteral("东京株式会社"), QStringLiteral("ACF")); },
                                               [](QWidget* w) {
        QStringList ticked;
        for (int k = 1; k <= 8; ++k)
            if (w->findChild<QCheckBox*>(QStringLiteral("rc%1").arg(k))->isChecked())
                ticked.append(QString::number(k));
        EXPECT_EQ(ticked, (QStringList{"1", "3", "6"}));
        EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("Label1"))->text().contains(QStringLiteral("〔东京株式会社〕")));
        for (int k : {1, 3, 6})
            QTest::mouseClick(w->findChild<QCheckBox*>(QStringLiteral("rc%1").arg(k)), Qt::LeftButton);
        EXPECT_FALSE(Ok(w)->isEnabled()) << "no relation, no OK";
        QTest::keyClick(w->findChild<QCheckBox*>(QStringLiteral("rc2")), Qt::Key_Space);
        QTest::keyClick(w->findChild<QCheckBox*>(QStringLiteral("rc8")), Qt::Key_Space);
        EXPECT_TRUE(Ok(w)->isEnabled());
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(letters, QStringLiteral("BH"));
    // Small letters tick nothing; Escape gives nothing.
    EXPECT_EQ(RunPicker<QString>([] { return SelectRelationTypes(QStringLiteral("x"), QStringLiteral("acf")); },
                                 [](QWidget* w) {
                                     EXPECT_FALSE(Ok(w)->isEnabled());
                                     QTest::keyClick(w, Qt::Key_Escape);
                                 }),
              QString());
}

TEST(Ent2008RelatedPickers, PricingMethodOpensOnTheCurrentOneAndOkNeedsAChoice)
{
    EXPECT_EQ(RunPicker<int>([] { return SelectPriceKind(3); },
                             [](QWidget* w) {
                                 QList<QRadioButton*> items = w->findChildren<QRadioButton*>();
                                 ASSERT_EQ(items.size(), 6);
                                 EXPECT_TRUE(items[2]->isChecked());
                                 EXPECT_EQ(items[2]->text(), QStringLiteral("&3.成本加成法"));
                                 QTest::mouseClick(Ok(w), Qt::LeftButton);
                             }),
              3);
    EXPECT_EQ(RunPicker<int>([] { return SelectPriceKind(0); },
                             [](QWidget* w) {
                                 EXPECT_FALSE(Ok(w)->isEnabled());
                                 // On the button's mark, as a user clicks it.
                                 QRadioButton* fifth = w->findChildren<QRadioButton*>()[4];
                                 QTest::mouseClick(fifth, Qt::LeftButton, {}, QPoint(6, fifth->height() / 2));
                                 EXPECT_TRUE(Ok(w)->isEnabled());
                                 w->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
                             }),
              0);
}

TEST(Ent2008RelatedPickers, RelatedEnterpriseComesFromTheRelationsTableAndRefusesAnEmptyOne)
{
    AutoAnswerMessages(QMessageBox::Ok);
    ClearShownMessages();
    EXPECT_FALSE(SelectRelEnterprise({}, QString()));
    EXPECT_EQ(ShownMessages(), QStringList{QStringLiteral("没有可供选择的关联企业，请通过关联交易表一填写关联企业信息！")});
    ClearShownMessages();

    TRelatedDeclaration d(false);
    d.AddParty(QStringLiteral("甲公司"), QStringLiteral("392"), QStringLiteral("A"));
    d.AddParty(QStringLiteral("乙公司"), QStringLiteral("840"), QStringLiteral("B"));
    const QList<TRelatedParty> parties = TReportACC01::PartiesOf(d.Data("ACC02"));
    ASSERT_EQ(parties.size(), 2);
    // A name of no party selects nothing; a double-click on a party chooses it.
    const auto chosen = RunPicker<std::optional<TRelatedParty>>([&] { return SelectRelEnterprise(parties, QStringLiteral("丙")); },
                                                                [](QWidget* w) {
        auto* list = w->findChild<QTreeWidget*>(QStringLiteral("RzListView1"));
        EXPECT_FALSE(Ok(w)->isEnabled());
        EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("美国"));
        const QRect rect = list->visualItemRect(list->topLevelItem(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Name, QStringLiteral("乙公司"));
    EXPECT_EQ(chosen->CountryCode, QStringLiteral("840"));
    // Opened on the current party; Escape chooses nothing.
    EXPECT_FALSE(RunPicker<std::optional<TRelatedParty>>([&] { return SelectRelEnterprise(parties, QStringLiteral("甲公司")); },
                                                         [](QWidget* w) {
                                                             EXPECT_TRUE(Ok(w)->isEnabled());
                                                             QTest::keyClick(w, Qt::Key_Escape);
                                                         }));
}

TEST(Ent2008RelatedPickers, RelationCellCommandOpensThePickerAndCancelKeepsTheCell)
{
    TRelatedDeclaration d;
    d.AddParty(QStringLiteral("甲公司"), QStringLiteral("392"), QStringLiteral("C"));
    d.Show("ACC01");
    d.Book().SetActiveCell(3, RelationCol);
    d.Kind->SelectionChanged(&d.Decl);
    IReportAction* pick = d.Window->CellItem.Action;
    ASSERT_TRUE(pick) << "the relation cell offers its picker";
    RunPicker<int>([&] { pick->Execute(); return 0; },
                   [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click(); });
    EXPECT_EQ(d.Book().TextRC(3, RelationCol), QStringLiteral("　　Ｃ　　　　　"));
    RunPicker<int>([&] { pick->Execute(); return 0; },
                   [](QWidget* w) {
                       QTest::mouseClick(w->findChild<QCheckBox*>(QStringLiteral("rc4")), Qt::LeftButton);
                       QTest::mouseClick(Ok(w), Qt::LeftButton);
                   });
    EXPECT_EQ(d.Book().TextRC(3, RelationCol), QStringLiteral("　　ＣＤ　　　　"));
}

// --- the purchase and sales, services and assets tables ------------------------------------------

namespace {

// Sheet columns of a counterparty row of the purchase and sales and the services tables.
constexpr int PartyNameCol = 1;
constexpr int PartyCountryCol = 4;
constexpr int PartyAmountCol = 5;
constexpr int PartyMethodCol = 6;
constexpr int PartyRemarkCol = 7;

// A counterparty line of ACC03 or ACC04: section 1 .. 4, name, country code, amount, method.
void AddCounterparty(TRelatedDeclaration& d, const char* code, int section, const QString& name, const QString& country,
                     double amount, int method = 0, const QString& remark = QString())
{
    TFormReport* report = d.Report(code);
    const TFormDescription& form = report->Form();
    const TFormList& list = *form.ShownList();
    TFormListLine line = NewFormListLine(form, list, section - 1);
    line.Lead = static_cast<std::uint16_t>(section);
    line.Texts[form.ColumnOf(QStringLiteral("n"))] = name;
    line.Texts[form.ColumnOf(QStringLiteral("k"))] = country;
    line.Texts[form.ColumnOf(QStringLiteral("m"))] = remark;
    line.Values[form.ColumnOf(QStringLiteral("e"))] = TFormValue::OfAmount(CurrencyOfDouble(amount));
    line.Values[form.ColumnOf(QStringLiteral("f"))] = TFormValue::OfAmount(method * 10000LL);
    report->Lines(d.Data(code))->append(line);
}

QString ElementName(xmlNode* node) { return node ? QString::fromUtf8(reinterpret_cast<const char*>(node->name)) : QString(); }

}  // namespace

TEST(Ent2008RelatedTables, PurchasesAndSalesAreTypedSummedIntoTheSummaryAndCheckedAgainstTheirTotals)
{
    AutoAnswerMessages(QMessageBox::No);
    TRelatedDeclaration d;
    d.Show("ACC03");
    EXPECT_EQ(d.Book().TextRC(1, 1), QStringLiteral("购销表（表三）"));
    EXPECT_EQ(d.Book().TextRC(20, 1), QStringLiteral("境外非关联方名称"));
    EXPECT_EQ(d.Book().TextRC(33, 1), QStringLiteral("经办人（签章）："));
    // Items 3, 4, 6, 7 (D7, D8, D10, D11), item 10 (H7) and the export sales by trade mode (row 14).
    const struct {
        int Row, Col;
        double Value;
    } typed[] = {{7, 4, 100}, {8, 4, 50}, {10, 4, 30}, {11, 4, 20}, {7, 8, 1000}, {14, 3, 7}, {14, 8, 8}};
    for (const auto& t : typed)
        d.TypeInto(t.Row, t.Col, QString::number(t.Value));
    // A related sales counterparty typed by its country's code, a non-related one showing "—".
    d.TypeInto(17, PartyNameCol, QStringLiteral("东京株式会社"));
    d.TypeInto(17, PartyCountryCol, QStringLiteral("392"));
    d.TypeInto(17, PartyAmountCol, QStringLiteral("600"));
    d.TypeInto(21, PartyNameCol, QStringLiteral("纽约公司"));
    d.TypeInto(21, PartyAmountCol, QStringLiteral("400.01"));
    EXPECT_EQ(d.Book().TextRC(17, PartyCountryCol), QStringLiteral("日本"));
    EXPECT_EQ(d.Book().TextRC(21, PartyMethodCol), QStringLiteral("—"));
    d.Show("ACC02");
    const struct {
        int Item;
        double Value;
    } items[] = {{1, 200}, {2, 150}, {5, 50}, {8, 1000}, {9, 1000}, {12, 0}, {15, 7}, {18, 8}, {19, 0}};
    for (const auto& i : items)
        EXPECT_EQ(d.Report("ACC03")->GetFloat(d.Data("ACC03"), i.Item, 0), i.Value) << "item " << i.Item;
    const struct {
        int Col, Line;
        double Value;
    } summary[] = {{1, 1, 200}, {4, 1, 50}, {7, 1, 20}, {1, 2, 1000}, {4, 2, 0}, {2, 1, 70}};
    for (const auto& s : summary)
        EXPECT_EQ(d.Summary(s.Col, s.Line), s.Value) << "column " << s.Col << " line " << s.Line;
    ASSERT_EQ(d.Report("ACC03")->Lines(d.Data("ACC03"))->size(), 2);
    EXPECT_EQ(d.Report("ACC03")->Lines(d.Data("ACC03"))->at(0).Texts.value(3), QStringLiteral("392"));

    // The sales counterparties exceed the sales total by a cent: an error; by less than half a
    // cent: none. The purchases side is checked against item 1.
    const QString salesError = QStringLiteral("“占出口销售总额10%以上的境外销售对象及其交易”栏的交易金额之和不能大于第8栏“销售总额”");
    EXPECT_TRUE(d.Errors().join(u'\n').contains(salesError)) << d.Errors().join(u'\n').toStdString();
    d.Show("ACC03");
    d.TypeInto(21, PartyAmountCol, QStringLiteral("400.004"));
    d.TypeInto(26, PartyNameCol, QStringLiteral("首尔公司"));
    d.TypeInto(26, PartyAmountCol, QStringLiteral("200.01"));
    d.Show("ACC02");
    const QString errors = d.Errors().join(u'\n');
    EXPECT_FALSE(errors.contains(salesError)) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("不能大于第1栏“购入总额”"))) << errors.toStdString();
    ClearShownMessages();
}

TEST(Ent2008RelatedTables, CounterpartySectionsGrowBetweenTheirHeadingsAndRefuseOutsideOrBelowThreeRows)
{
    AutoAnswerMessages(QMessageBox::Ok);
    TRelatedDeclaration d;
    for (int i = 1; i <= 5; ++i)
        AddCounterparty(d, "ACC03", 1, QStringLiteral("销售关联方%1").arg(i), QStringLiteral("392"), 10 * i, i);
    AddCounterparty(d, "ACC03", 2, QStringLiteral("销售非关联方"), QString(), 1);
    AddCounterparty(d, "ACC03", 3, QStringLiteral("采购关联方"), QStringLiteral("840"), 2, 6);
    d.Show("ACC03");
    // Section 1 shows its five lines (rows 17 .. 21); its heading follows, section 2 starts on row
    // 23, the purchases' two heading rows on 26 and 27, section 3 on row 28.
    EXPECT_EQ(d.Book().TextRC(21, PartyNameCol), QStringLiteral("销售关联方5"));
    EXPECT_EQ(d.Book().NumberRC(21, PartyMethodCol), 5);
    EXPECT_EQ(d.Book().TextRC(22, PartyNameCol), QStringLiteral("境外非关联方名称"));
    EXPECT_EQ(d.Book().TextRC(23, PartyNameCol), QStringLiteral("销售非关联方"));
    EXPECT_EQ(d.Book().TextRC(26, PartyNameCol), QStringLiteral("四、占进口采购总额10%以上的境外采购对象及其交易"));
    EXPECT_EQ(d.Book().TextRC(28, PartyNameCol), QStringLiteral("采购关联方"));
    EXPECT_EQ(d.Book().TextRC(28, PartyCountryCol), QStringLiteral("美国"));
    EXPECT_EQ(d.Book().TextRC(35, PartyNameCol), QStringLiteral("经办人（签章）："));

    // A row inserted in section 2 keeps "—" in its method cell and moves the later sections.
    d.Run(cmdInsertRow, 23);
    EXPECT_EQ(d.Book().TextRC(23, PartyNameCol), QString());
    EXPECT_EQ(d.Book().TextRC(24, PartyNameCol), QStringLiteral("销售非关联方"));
    for (int row = 23; row <= 26; ++row)
        EXPECT_EQ(d.Book().TextRC(row, PartyMethodCol), QStringLiteral("—")) << row;
    EXPECT_EQ(d.Book().TextRC(29, PartyNameCol), QStringLiteral("采购关联方"));

    // Refused: an insert on a heading row, a delete outside the sections and one in section 4 of
    // three rows; nothing changes.
    ClearShownMessages();
    d.Run(cmdInsertRow, 22);
    d.Run(cmdDeleteRow, 27);
    d.Run(cmdDeleteRow, 34);
    EXPECT_EQ(ShownMessages(), (QStringList{QString::fromUtf16(MsgSeveralRowAreas), QString::fromUtf16(MsgCannotDeleteRow),
                                            QString::fromUtf16(MsgTooFewRows)}));
    EXPECT_EQ(d.Book().TextRC(29, PartyNameCol), QStringLiteral("采购关联方"));
    // Deleting the first related sales line moves the next one up; the stored lines follow.
    d.Run(cmdDeleteRow, 17);
    EXPECT_EQ(d.Book().TextRC(17, PartyNameCol), QStringLiteral("销售关联方2"));
    d.Show("ACC02");
    const QList<TFormListLine>& lines = *d.Report("ACC03")->Lines(d.Data("ACC03"));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0].Texts.value(0), QStringLiteral("销售关联方2"));
    EXPECT_EQ(lines[5].Lead, 3);
    ClearShownMessages();
}

TEST(Ent2008RelatedTables, CounterpartyListsRoundTripTheirStreamAndATruncatedListLetsTheNextTableLoad)
{
    TRelatedDeclaration d(false);
    AddCounterparty(d, "ACC03", 3, QStringLiteral("AB"), QStringLiteral("392"), 1.5, 3, QStringLiteral("R"));
    // The 18 items (144 bytes), then the lines block: per line its section, the name (two-byte
    // length), the country in three bytes, the amount, the method byte and the remark.
    const QByteArray block = StreamBlock(d.Data("ACC03"));
    ASSERT_EQ(block.size(), 144 + 4 + 21);
    EXPECT_EQ(block.mid(144).toHex(),
              QByteArray::fromHex("15000000" "03" "02004142" "333932" "983a000000000000" "03" "010052" "00").toHex());

    AddCounterparty(d, "ACC04", 1, QStringLiteral("劳务关联方"), QStringLiteral("840"), 300, 2);
    AddCounterparty(d, "ACC04", 4, QStringLiteral("劳务非关联方"), QString(), 40);
    d.Set("ACC05", 1, 12, 2);  // column 2 of item 1: received from a foreign related party
    TRelatedDeclaration reopened(false);
    reopened.Load(d.Stream());
    for (const char* code : {"ACC03", "ACC04"})
        EXPECT_EQ(*reopened.Report(code)->Lines(reopened.Data(code)), *d.Report(code)->Lines(d.Data(code))) << code;

    // ACC04's list announcing more bytes than its block holds ends there; ACC05 after it loads.
    QByteArray stream = d.Stream();
    const qsizetype at = stream.indexOf(QByteArray::fromHex("18000920"));
    ASSERT_GT(at, 0);
    qToLittleEndian<qint32>(0x7fffffff, stream.data() + at + 8 + 112);
    TRelatedDeclaration cut(false);
    cut.Load(stream);
    EXPECT_EQ(*cut.Report("ACC04")->Lines(cut.Data("ACC04")), *d.Report("ACC04")->Lines(d.Data("ACC04")));
    EXPECT_EQ(cut.Get("ACC05", 1, 2), 12);
}

TEST(Ent2008RelatedTables, PricingMethodAndRelatedPartyArePickedAndTheMethodCellIsNeverTyped)
{
    TRelatedDeclaration d;
    d.AddParty(QStringLiteral("甲公司"), QStringLiteral("392"), QStringLiteral("A"));
    d.AddParty(QStringLiteral("乙公司"), QStringLiteral("840"), QStringLiteral("B"));
    d.Show("ACC04");
    // A double-click on the method cell opens the picker: OK takes the method, cancel keeps it.
    EXPECT_EQ(RunPicker<std::optional<QString>>([&] { return d.StartEditing(14, PartyMethodCol); },
                                                [](QWidget* w) {
                                                    QRadioButton* third = w->findChildren<QRadioButton*>()[2];
                                                    QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(6, third->height() / 2));
                                                    QTest::mouseClick(Ok(w), Qt::LeftButton);
                                                }),
              std::nullopt);
    EXPECT_EQ(d.Book().NumberRC(14, PartyMethodCol), 3);
    RunPicker<std::optional<QString>>([&] { return d.StartEditing(14, PartyMethodCol); },
                                      [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(d.Book().NumberRC(14, PartyMethodCol), 3);
    // Its drop-down checks the method and offers clearing below a separator.
    d.Book().SetActiveCell(14, PartyMethodCol);
    d.Kind->SelectionChanged(&d.Decl);
    const TActionItemRec& item = d.Window->CellItem;
    ASSERT_TRUE(item.Children);
    ASSERT_EQ(item.Children->size(), 10);
    EXPECT_EQ(item.Action->Caption(), QStringLiteral("成本加成法"));
    EXPECT_TRUE(item.Action->Checked());
    EXPECT_FALSE(item.Children->at(8)->Action);
    EXPECT_EQ(item.Children->at(9)->Action->Caption(), QStringLiteral("清除"));
    item.Children->at(9)->Action->Execute();
    EXPECT_EQ(d.Book().NumberRC(14, PartyMethodCol), 0);
    EXPECT_EQ(d.Book().Row(), 15);
    // A non-related row has no method to pick: its cell is locked.
    EXPECT_EQ(d.StartEditing(19, PartyMethodCol), std::nullopt);
    EXPECT_EQ(d.Book().TextRC(19, PartyMethodCol), QStringLiteral("—"));

    // The name cell of a related row picks a party of the relations table: name and country.
    d.Book().SetActiveCell(25, PartyNameCol);
    d.Kind->SelectionChanged(&d.Decl);
    IReportAction* pick = d.Window->CellItem.Action;
    ASSERT_TRUE(pick);
    RunPicker<int>([&] { pick->Execute(); return 0; },
                   [](QWidget* w) {
                       auto* list = w->findChild<QTreeWidget*>(QStringLiteral("RzListView1"));
                       const QRect rect = list->visualItemRect(list->topLevelItem(1));
                       QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
                       QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
                   });
    EXPECT_EQ(d.Book().TextRC(25, PartyNameCol), QStringLiteral("乙公司"));
    EXPECT_EQ(d.Book().TextRC(25, PartyCountryCol), QStringLiteral("美国"));
    RunPicker<int>([&] { pick->Execute(); return 0; }, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(d.Book().TextRC(25, PartyNameCol), QStringLiteral("乙公司"));
}

TEST(Ent2008RelatedTables, PurchaseAndServiceBodiesGroupTheirItemsAndCounterparties)
{
    TRelatedDeclaration d(false);
    d.Set("ACC03", 3, 100, 3);  // item 3 (column d of line 3)
    AddCounterparty(d, "ACC03", 1, QStringLiteral("甲"), QStringLiteral("392"), 10, 3, QStringLiteral("注"));
    AddCounterparty(d, "ACC03", 2, QStringLiteral("乙"), QString(), 5);
    AddCounterparty(d, "ACC03", 4, QStringLiteral("丙"), QStringLiteral("840"), 6);
    d.Report("ACC03")->Recalculate(d.Data("ACC03"));
    TXmlDocument doc;
    const QList<xmlNode*> body = Elements(d.Body("fb3", doc));
    QStringList names;
    for (xmlNode* node : body)
        names << ElementName(node);
    EXPECT_EQ(names, (QStringList{"zgx", "ckmyxssr", "jwxsdxjy", "jwcgdxjy"}));
    xmlNode* purchases = Elements(body[0])[0];
    EXPECT_EQ(ElementName(purchases), QStringLiteral("clspgr"));
    EXPECT_EQ(XmlLeaf(purchases, "grze"), QStringLiteral("100.00"));
    EXPECT_EQ(XmlLeaf(purchases, "fgljk"), QStringLiteral("100.00"));
    EXPECT_EQ(XmlLeaf(Elements(body[0])[1], "glxs"), QStringLiteral("0.00"));
    EXPECT_EQ(XmlLeaf(Elements(body[1])[1], "fglje"), QStringLiteral("0.00"));
    const QList<xmlNode*> sales = Elements(body[2]);
    ASSERT_EQ(sales.size(), 2);
    EXPECT_EQ(ElementName(sales[0]), QStringLiteral("jwglxx"));
    EXPECT_EQ(XmlLeaf(sales[0], "gjdqMc"), QStringLiteral("日本"));
    EXPECT_EQ(XmlLeaf(sales[0], "djff"), QStringLiteral("03"));
    EXPECT_EQ(XmlLeaf(sales[0], "beizhu"), QStringLiteral("注"));
    EXPECT_EQ(ElementName(sales[1]), QStringLiteral("jwfglxx"));
    EXPECT_EQ(XmlLeaf(sales[1], "djff"), QStringLiteral("(none)")) << "a non-related line files no method";
    ASSERT_EQ(Elements(body[3]).size(), 1);
    EXPECT_EQ(XmlLeaf(Elements(body[3])[0], "jyje"), QStringLiteral("6.00"));

    AddCounterparty(d, "ACC04", 3, QStringLiteral("丁"), QString(), 7);
    const QList<xmlNode*> services = Elements(d.Body("fb4", doc));
    ASSERT_EQ(services.size(), 3);
    EXPECT_EQ(ElementName(Elements(services[0])[1]), QStringLiteral("lwzcxx"));
    EXPECT_EQ(ElementName(Elements(Elements(services[0])[1])[3]), QStringLiteral("jwglLwzc"));
    EXPECT_EQ(ElementName(services[2]), QStringLiteral("jwlwzcJydxjjy"));
    EXPECT_EQ(XmlLeaf(Elements(services[2])[0], "djff"), QStringLiteral("00"));
}

TEST(Ent2008RelatedTables, AssetsTablesSumTheirItemsFeedTheSummaryAndKeepTheOfWhichItemsOut)
{
    TRelatedDeclaration d(false);
    // Intangible assets: column 2 (received from foreign related parties) of item 1 and of the
    // "of which" item 7, column 7 (transferred to foreign related) of item 9.
    d.Set("ACC05", 1, 100, 2);
    d.Set("ACC05", 7, 30, 2);
    d.Set("ACC05", 9, 50, 7);
    d.Set("ACC05", 10, 4, 5);
    // Fixed assets: column 4 (received from domestic related) of item 8, column 9 of item 2.
    d.Set("ACC06", 8, 20, 4);
    d.Set("ACC06", 2, 6, 9);
    const struct {
        const char* Code;
        int Line, Col;
        double Value;
    } cases[] = {
        {"ACC05", 7, 1, 30},  {"ACC05", 8, 2, 100}, {"ACC05", 16, 2, 100}, {"ACC05", 16, 1, 104},
        {"ACC05", 15, 6, 50}, {"ACC05", 16, 7, 50}, {"ACC05", 0, 2, 0},    {"ACC05", 17, 2, 0},
        {"ACC06", 14, 4, 20}, {"ACC06", 15, 1, 20}, {"ACC06", 7, 9, 6},    {"ACC06", 15, 6, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(d.Get(c.Code, c.Line, c.Col), c.Value) << c.Code << " line " << c.Line << " column " << c.Col;
    EXPECT_EQ(d.Report("ACC05")->GetFloat(d.Data("ACC05"), 11, 1), 0);
    EXPECT_EQ(d.Report("ACC05")->GetFloat(d.Data("ACC05"), 0, 1), 0);
    const struct {
        int Col, Line;
        double Value;
    } summary[] = {{1, 5, 104}, {4, 5, 100}, {7, 5, 0}, {1, 6, 50}, {4, 6, 50}, {1, 7, 20}, {7, 7, 20}, {1, 8, 6}, {7, 8, 6}};
    for (const auto& s : summary)
        EXPECT_EQ(d.Summary(s.Col, s.Line), s.Value) << "column " << s.Col << " line " << s.Line;
    // The grid and the two names: 160 amounts, then the names as long texts.
    EXPECT_EQ(StreamBlock(d.Data("ACC05")).size(), 1280 + 4);
    EXPECT_EQ(StreamBlock(d.Data("ACC06")).size(), 1200);

    TXmlDocument doc;
    const QList<xmlNode*> body = Elements(d.Body("fb5", doc));
    ASSERT_EQ(body.size(), 3);
    const QList<xmlNode*> usage = Elements(body[0]);
    ASSERT_EQ(usage.size(), 8);
    EXPECT_EQ(ElementName(usage[6]), QStringLiteral("qzqtxm"));
    EXPECT_EQ(ElementName(Elements(usage[6])[0]), QStringLiteral("xmmc")) << "an empty name is filed all the same";
    EXPECT_EQ(XmlLeaf(Elements(usage[6], "sr")[0], "jwGljyje"), QStringLiteral("30.00"));
    EXPECT_EQ(XmlLeaf(Elements(body[2], "sr")[0], "jyzje"), QStringLiteral("104.00"));
    EXPECT_EQ(XmlLeaf(Elements(body[2], "cr")[0], "jwGljyje"), QStringLiteral("50.00"));
    EXPECT_EQ(Elements(Elements(d.Body("fb6", doc))[1]).size(), 7);
}

TEST(Ent2008RelatedTables, OutwardPaymentsAddADetailRowFromAnyRowAndTellTheirThreeTips)
{
    TRelatedDeclaration d;
    d.Show("ACC09");
    // On an item above the details the new row goes to the details all the same.
    d.Run(cmdInsertRow, 10);
    EXPECT_EQ(d.Book().TextRC(26, 1), QStringLiteral("合　　计")) << "a third detail row above the total";
    QStringList tips;
    TReportExInfoList messages;
    d.Kind->CheckDeclare(&d.Decl, &messages);
    for (TReportExInfo* info : messages)
        if (info->Kind == QvMsgOperationHint)
            tips << info->Text;
    ClearReportExInfoList(&messages);
    // The table's own three, then those of every form.
    EXPECT_EQ(tips.mid(0, 3), (QStringList{QStringLiteral("本表“其他”项目后的详细条目可以自行增加，将表格移动到需要增加行次的位置，点击“增加行次”即可。"),
                                         QStringLiteral("可以直接在“已扣缴企业所得税金额”项目单元格内点击按钮输入“不适用”项目信息。"),
                                         QStringLiteral("可以直接在“是否享受税收协定优惠”项目单元格内下拉选择输入“是”或者“否”。")}));
    EXPECT_FALSE(tips.contains(QString::fromUtf16(TipInsertRows)));
    // The first detail row as printed files an empty name.
    TXmlDocument doc;
    const QList<xmlNode*> body = Elements(d.Body("fb9", doc));
    ASSERT_EQ(body.size(), 21);
    EXPECT_EQ(ElementName(body[19]), QStringLiteral("qzQtxm"));
    EXPECT_EQ(XmlLeaf(body[19], "xmmc"), QString());
}

TEST(Ent2008RelatedTables, OutwardPaymentsTotalWithoutTheRoyaltyPartsAndTakeNotApplicableAndTreatyAnswers)
{
    TRelatedDeclaration d;
    d.Show("ACC09");
    EXPECT_EQ(d.Book().TextRC(1, 1), QStringLiteral("对外支付款项情况表（表九）"));
    // Royalties 100 of which 60 trademarks and 40 technology: the total counts 100; interest 50,
    // its tax not applicable; dividends claim the treaty.
    d.TypeInto(7, 2, QStringLiteral("100"));
    d.TypeInto(8, 2, QStringLiteral("60"));
    d.TypeInto(9, 2, QStringLiteral("40"));
    d.TypeInto(5, 2, QStringLiteral("50"));
    d.TypeInto(5, 4, QStringLiteral("5"));
    d.Book().SetActiveCell(5, 4);
    d.Kind->SelectionChanged(&d.Decl);
    ASSERT_TRUE(d.Window->CellItem.Action);
    EXPECT_EQ(d.Window->CellItem.Action->Caption(), QStringLiteral("不适用"));
    d.Window->CellItem.Action->Execute();
    EXPECT_EQ(d.Book().TextRC(5, 4), QStringLiteral("不适用"));
    d.Book().SetActiveCell(4, 5);
    d.Kind->SelectionChanged(&d.Decl);
    ASSERT_TRUE(d.Window->CellItem.Children);
    EXPECT_EQ(d.Window->CellItem.Children->size(), 4) << "no clearing of an empty answer";
    d.Window->CellItem.Children->at(2)->Action->Execute();
    EXPECT_EQ(d.Book().TextRC(4, 5), QStringLiteral("是"));
    d.Book().SetActiveCell(6, 5);
    d.Kind->SelectionChanged(&d.Decl);
    d.Window->CellItem.Children->at(3)->Action->Execute();
    // Three detail lines: the second and third of them need a row more.
    d.TypeInto(23, 1, QStringLiteral("　其中：会议费"));
    d.TypeInto(23, 2, QStringLiteral("7"));
    d.TypeInto(24, 1, QStringLiteral("资料费"));
    d.Run(cmdInsertRow, 24);
    d.TypeInto(24, 1, QStringLiteral("服务费"));
    d.Show("ACC02");
    TReportACC09* report = dynamic_cast<TReportACC09*>(d.Data("ACC09")->Report);
    ASSERT_TRUE(report);
    const struct {
        int Kind, Item;
        double Value;
    } cases[] = {{1, 4, 100}, {1, 5, 60}, {3, 2, 1}, {4, 1, 1}, {4, 3, 2}, {4, 2, 0}, {1, 20, 0}, {5, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(report->GetFloat(d.Data("ACC09"), c.Kind, c.Item), c.Value) << "kind " << c.Kind << " item " << c.Item;
    EXPECT_EQ(report->Amount(d.Data("ACC09"), 2, d.Report("ACC09")->Form().ColumnOf(QStringLiteral("d"))), 0)
        << "a tax that does not apply is none";
    EXPECT_EQ(d.Get("ACC09", 20, 1), 0);  // the total line is read through its own kinds only
    TXmlDocument doc;
    const QList<xmlNode*> body = Elements(d.Body("fb9", doc));
    ASSERT_EQ(body.size(), 21);
    EXPECT_EQ(ElementName(body[1]), QStringLiteral("lx"));
    EXPECT_EQ(XmlLeaf(body[1], "yjkqysdsje"), QStringLiteral("0.00"));
    EXPECT_EQ(XmlLeaf(body[0], "sfxsssxdyh"), QStringLiteral("Y"));
    EXPECT_EQ(XmlLeaf(body[2], "sfxsssxdyh"), QStringLiteral("N")) << "否 and no answer are both N";
    EXPECT_EQ(XmlLeaf(body[19], "xmmc"), QStringLiteral("会议费"));
    EXPECT_EQ(XmlLeaf(Elements(body[19])[1], "bndxjwZfkxje"), QStringLiteral("7.00"));
    EXPECT_EQ(XmlLeaf(body[20], "bndxjwZfkxje"), QStringLiteral("150.00"));

    // The flags, answers and lines are kept; loaded again the sheet shows them.
    const QByteArray block = StreamBlock(d.Data("ACC09"));
    EXPECT_EQ(block[480 + 1], 1);
    EXPECT_EQ(block[500], 1);
    EXPECT_EQ(block[502], 2);
    d.Show("ACC09");
    EXPECT_EQ(d.Book().TextRC(5, 4), QStringLiteral("不适用"));
    EXPECT_EQ(d.Book().TextRC(6, 5), QStringLiteral("否"));
    EXPECT_EQ(d.Book().TextRC(25, 1), QStringLiteral("资料费"));
    EXPECT_EQ(d.Book().TextRC(26, 1), QStringLiteral("合　　计"));
    EXPECT_DOUBLE_EQ(d.Book().NumberRC(26, 2), 150);
    EXPECT_EQ(d.Book().TextRC(27, 2), QStringLiteral("经办人（签章）："));
    // Two detail rows are the fewest.
    AutoAnswerMessages(QMessageBox::Ok);
    ClearShownMessages();
    d.Run(cmdDeleteRow, 23);
    d.Run(cmdDeleteRow, 23);
    EXPECT_EQ(ShownMessages(), QStringList{QString::fromUtf16(MsgTooFewRows)});
    ClearShownMessages();
}

// The treaty answer is kept as 是 or 否: any other text typed into its column, on an item or a
// detail line, is refused with a message saying what the cell takes, the cell left as it was and
// nothing stored; 是 and 否 typed are kept, also after the return is saved and loaded again.
TEST(Ent2008RelatedTables, OutwardPaymentsRefuseATreatyAnswerOtherThanYesOrNo)
{
    AutoAnswerMessages(QMessageBox::Ok);
    TRelatedDeclaration d;
    d.Show("ACC09");
    ASSERT_TRUE(d.TypeInto(23, 1, QStringLiteral("　其中：会议费")));
    d.Show("ACC02");
    const QByteArray before = StreamBlock(d.Data("ACC09"));
    d.Show("ACC09");
    for (const char16_t* text : {u"Y", u"有", u"享受", u"不适用", u"是的"})
        for (const int row : {4, 23}) {
            SCOPED_TRACE(QString::fromUtf16(text).toStdString() + " in row " + std::to_string(row));
            ClearShownMessages();
            EXPECT_FALSE(d.TypeInto(row, 5, QString::fromUtf16(text)));
            EXPECT_EQ(ShownMessages(), QStringList{QStringLiteral("“是否享受税收协定优惠”只能填写“是”或“否”（也可以从单元格的"
                                                                  "下拉选项中选择），不能填写“%1”。")
                                                       .arg(QString::fromUtf16(text))});
            EXPECT_EQ(d.Book().TextRC(row, 5), QString());
        }
    d.Show("ACC02");
    EXPECT_EQ(StreamBlock(d.Data("ACC09")), before) << "nothing of the refused texts is stored";

    d.Show("ACC09");
    ClearShownMessages();
    EXPECT_TRUE(d.TypeInto(4, 5, QStringLiteral("是")));
    EXPECT_TRUE(d.TypeInto(23, 5, QStringLiteral("否")));
    EXPECT_EQ(ShownMessages(), QStringList{});
    d.Show("ACC02");
    TRelatedDeclaration reopened(false);
    reopened.Load(d.Stream());
    reopened.OpenWindow();
    reopened.Show("ACC09");
    EXPECT_EQ(reopened.Book().TextRC(4, 5), QStringLiteral("是"));
    EXPECT_EQ(reopened.Book().TextRC(23, 5), QStringLiteral("否"));
    EXPECT_EQ(reopened.Get("ACC09", 1, 4), 1);
}

TEST(Ent2008RelatedTables, OutwardPaymentsWithoutDetailLinesFileAnEmptyOtherItem)
{
    TRelatedDeclaration d(false);
    TXmlDocument doc;
    const QList<xmlNode*> body = Elements(d.Body("fb9", doc));
    ASSERT_EQ(body.size(), 21);
    EXPECT_EQ(XmlLeaf(body[19], "xmmc"), QString());
    EXPECT_EQ(XmlLeaf(Elements(body[19])[1], "yjkqysdsje"), QStringLiteral("0.00"));
    EXPECT_EQ(StreamBlock(d.Data("ACC09")).size(), 520 + 4 + 1);
}

TEST(Ent2008RelatedTables, AnUnnamedLineWithAmountsIsKeptAndNamedInAnErrorUntilCompleted)
{
    const struct {
        const char* Code;
        int Row, AmountCol;
        const char* Key;
    } cases[] = {{"ACC03", 21, PartyAmountCol, "交易对象名称"}, {"ACC04", 19, PartyAmountCol, "交易对象名称"}, {"ACC09", 24, 2, "项目名称"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        TRelatedDeclaration d;
        d.Show(c.Code);
        d.TypeInto(c.Row, c.AmountCol, QStringLiteral("12.5"));
        d.Show("ACC02");
        // ACC09's first detail row is printed with its "　其中：", a line of its own.
        const QList<TFormListLine>& lines = *d.Report(c.Code)->Lines(d.Data(c.Code));
        ASSERT_EQ(lines.size(), QLatin1String(c.Code) == u"ACC09" ? 2 : 1);
        const QString errors = d.Errors().join(u'\n');
        EXPECT_TRUE(errors.contains(QStringLiteral("第 %1 行").arg(c.Row))) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QString::fromUtf8(c.Key))) << errors.toStdString();
        // Named, the error is gone.
        d.Show(c.Code);
        d.TypeInto(c.Row, 1, QStringLiteral("补上的名称"));
        d.Show("ACC02");
        EXPECT_FALSE(d.Errors().join(u'\n').contains(QStringLiteral("第 %1 行").arg(c.Row)));
    }
}

namespace {

// A loan of ACC07: kind 1 foreign, 2 domestic; name, borrowed, lent, interest expense and income.
void AddLoan(TRelatedDeclaration& d, int kind, const QString& name, double in, double out, double expense, double income,
             double start = 0)
{
    TFormReport* report = d.Report("ACC07");
    const TFormDescription& form = report->Form();
    TFormListLine line = NewFormListLine(form, *form.ShownList(), kind - 1);
    line.Lead = static_cast<std::uint16_t>(kind);
    line.Texts[form.ColumnOf(QStringLiteral("n"))] = name;
    const auto set = [&](const char* column, double value) {
        line.Values[form.ColumnOf(QLatin1String(column))] = TFormValue::OfAmount(CurrencyOfDouble(value));
    };
    set("e", in);
    set("f", out);
    set("x", expense);
    set("y", income);
    line.Values[form.ColumnOf(QStringLiteral("s"))] = TFormValue::OfRatio(start);
    report->Lines(d.Data("ACC07"))->append(line);
}

}  // namespace

TEST(Ent2008RelatedTables, FinancingTotalsTakeTheOtherRowsFeedTheInterestLinesAndFlagABorrowerLending)
{
    AutoAnswerMessages(QMessageBox::No);
    TRelatedDeclaration d;
    for (int i = 1; i <= 7; ++i)
        AddLoan(d, 1, QStringLiteral("境外%1").arg(i), 100, 0, 5, 0, i == 1 ? 39448 : 0);
    AddLoan(d, 2, QStringLiteral("境内"), 0, 50, 0, 2);
    d.Show("ACC07");
    // Seven foreign lines fill seven rows; everything below moves down by two.
    EXPECT_EQ(d.Book().TextRC(11, 2), QStringLiteral("境外7"));
    EXPECT_EQ(d.Book().TextRC(12, 2), QStringLiteral("其他合计"));
    EXPECT_EQ(d.Book().TextRC(17, 2), QStringLiteral("境内"));
    EXPECT_EQ(d.Book().TextRC(23, 2), QStringLiteral("总　　计"));
    // The other rows, typed: foreign interest expense 3, domestic interest income 1 and fees.
    d.TypeInto(12, 10, QStringLiteral("3"));
    d.TypeInto(13, 13, QStringLiteral("0.5"));
    d.TypeInto(21, 11, QStringLiteral("1"));
    // A currency code becomes its name; a country name stays; neither asks, and No empties it.
    d.TypeInto(5, 4, QStringLiteral("840"));
    EXPECT_EQ(d.Book().TextRC(5, 4), GetWbCodeName(QStringLiteral("840")));
    d.TypeInto(5, 3, QStringLiteral("日本"));
    EXPECT_EQ(d.Book().TextRC(5, 3), QStringLiteral("日本"));
    ClearShownMessages();
    d.TypeInto(6, 4, QStringLiteral("贝壳"));
    EXPECT_EQ(ShownMessages(), QStringList{QString::fromUtf16(MsgBadCurrencyEntry)});
    EXPECT_EQ(d.Book().TextRC(6, 4), QString());
    EXPECT_DOUBLE_EQ(d.Book().NumberRC(14, 5), 700) << "the sheet's foreign total, borrowed";
    EXPECT_DOUBLE_EQ(d.Book().NumberRC(14, 10), 38);
    // A row inserted keeps the sheet's totals over the section.
    d.Run(cmdInsertRow, 6);
    EXPECT_EQ(d.Book().TextRC(7, 2), QStringLiteral("境外2"));
    EXPECT_DOUBLE_EQ(d.Book().NumberRC(15, 5), 700);
    d.Show("ACC02");
    const struct {
        int Col;
        double Value;
    } grand[] = {{1, 700}, {2, 50}, {3, 38}, {4, 3}, {5, 0.5}};
    for (const auto& g : grand)
        EXPECT_DOUBLE_EQ(d.Get("ACC07", 0, g.Col), g.Value) << "grand total " << g.Col;
    EXPECT_EQ(d.Summary(4, 10), 38);
    EXPECT_EQ(d.Summary(7, 9), 3);
    EXPECT_EQ(d.Summary(4, 9), 0);
    EXPECT_TRUE(d.Errors().join(u'\n').isEmpty()) << d.Errors().join(u'\n').toStdString();

    // Borrowed with interest income: one error, however many lines.
    AddLoan(d, 1, QStringLiteral("两头"), 100, 0, 0, 0.01);
    AddLoan(d, 2, QStringLiteral("两头二"), 1, 1, 0, 0);
    const QStringList errors = d.Errors();
    EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();

    // The body: the sides, their loans, other rows and totals.
    TXmlDocument doc;
    const QList<xmlNode*> body = Elements(d.Body("fb7", doc));
    ASSERT_EQ(body.size(), 4);
    const QList<xmlNode*> foreign = Elements(body[1]);
    ASSERT_EQ(foreign.size(), 8 + 3);
    EXPECT_EQ(XmlLeaf(Elements(foreign[0], "rzqzsj")[0], "rqQ"), QStringLiteral("20080101"));
    EXPECT_EQ(XmlLeaf(Elements(foreign[1], "rzqzsj")[0], "rqQ"), QString()) << "a start date of 0 is none";
    EXPECT_EQ(XmlLeaf(foreign[0], "gjdqMc"), QStringLiteral("日本"));
    EXPECT_EQ(XmlLeaf(foreign[0], "bzDm"), QStringLiteral("840"));
    EXPECT_EQ(XmlLeaf(foreign[0], "dbf"), QStringLiteral("0"));
    EXPECT_EQ(XmlLeaf(foreign[8], "yjlxzc"), QStringLiteral("3.00"));
    EXPECT_EQ(XmlLeaf(foreign[9], "dbf"), QStringLiteral("0.50"));
    EXPECT_EQ(XmlLeaf(foreign[10], "yjlxzc"), QStringLiteral("38.00"));
    EXPECT_EQ(XmlLeaf(body[3], "rrje"), QStringLiteral("801.00"));
    ClearShownMessages();
}

TEST(Ent2008RelatedTables, FinancingLinesRoundTripAndATruncatedListLetsTheNextTableLoad)
{
    TRelatedDeclaration d(false);
    AddLoan(d, 2, QStringLiteral("AB"), 1, 0, 0, 0, 2);
    d.Set("ACC07", 2, 9, 4);  // O1 through its cell: line 2, column e
    // The ratio, O1 .. O12, then the lines block: the kind, five amounts, four doubles, the name,
    // country, currency and guarantor.
    const QByteArray block = StreamBlock(d.Data("ACC07"));
    ASSERT_EQ(block.size(), 104 + 4 + 1 + 40 + 32 + 4 + 3 + 3 + 2 + 1);
    EXPECT_EQ(qFromLittleEndian<qint64>(block.constData() + 8), 90000);
    EXPECT_EQ(block[108], 2);
    d.Set("ACC09", 1, 33, 1);
    TRelatedDeclaration reopened(false);
    reopened.Load(d.Stream());
    EXPECT_EQ(*reopened.Report("ACC07")->Lines(reopened.Data("ACC07")), *d.Report("ACC07")->Lines(d.Data("ACC07")));
    EXPECT_EQ(reopened.Get("ACC07", 0, 1), 10);

    QByteArray stream = d.Stream();
    const qsizetype at = stream.indexOf(QByteArray::fromHex("1b000920"));
    ASSERT_GT(at, 0);
    qToLittleEndian<qint32>(0x7fffffff, stream.data() + at + 8 + 104);
    TRelatedDeclaration cut(false);
    cut.Load(stream);
    EXPECT_EQ(cut.Report("ACC07")->Lines(cut.Data("ACC07"))->size(), 1);
    EXPECT_EQ(cut.Get("ACC09", 1, 1), 33);
}
