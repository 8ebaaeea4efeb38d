// The outward investment tables (ACC08) of the related-party set: their stream with its three
// lists, the grid's two growing row areas and answer boxes, the computations, and one fb8 body
// per table.
#include "Ent2008Window.h"
#include "TestUtil.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanConst.h"
#include "StandCodeItem.h"
#include "UnitReportACC08.h"

#include <QBuffer>
#include <QMessageBox>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

struct TInvestmentDeclaration : TEnt2008Window {
    explicit TInvestmentDeclaration(bool open = true)
        : TEnt2008Window(open, [](TDeclareHeaderRec* h) { h->RelatedParty = 1; })
    {
    }
    TReportACC08* Tables() { return static_cast<TReportACC08*>(Data("ACC08")->Report); }
    TAcc08Data& Table(TQvReportData* data = nullptr) { return *Tables()->TableData(data ? data : Data("ACC08")); }
    // The fb8 elements of the related-party message, in document order.
    QList<xmlNode*> Bodies(TXmlDocument& doc)
    {
        doc = BuildTaxMLDocument(&Decl, QStringLiteral("ACC00"), false, QDateTime::currentDateTime(), nullptr);
        QList<xmlNode*> bodies;
        for (xmlNode* n = doc.IsNull() ? nullptr : FindXmlNode(doc.Root(), QStringLiteral("fb8")); n; n = n->next)
            if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>("fb8")) == 0)
                bodies.append(n);
        return bodies;
    }
};

QList<xmlNode*> Children(xmlNode* parent, const char* name)
{
    QList<xmlNode*> children;
    for (xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, reinterpret_cast<const xmlChar*>(name)) == 0)
            children.append(child);
    return children;
}

QString Leaf(xmlNode* parent, const char* path)
{
    xmlNode* node = parent;
    for (const QString& part : QString::fromLatin1(path).split(u'/'))
        node = Children(node, part.toLatin1().constData()).value(0);
    return node ? XmlLeaf(node->parent, reinterpret_cast<const char*>(node->name)) : QStringLiteral("<missing>");
}

// A table with its lists: one total-share record, two held-share records, one shareholder.
void FillTable(TAcc08Data& t)
{
    t.Texts[TAcc08Data::Name] = QStringLiteral("AB");
    t.Totals = {{100, 2, 3}};
    t.Held = {{QStringLiteral("优先股"), 39448, 39813, 50, 30}, {QStringLiteral("X"), 0, 0, 7, 1}};
    t.Holders = {{QStringLiteral("Holder"), QStringLiteral("702"), QStringLiteral("SG1"), QString(), 2, 0, 60}};
    t.Taxable = 1000 * CurrencyScale;
    t.TaxPaid = 170 * CurrencyScale;
}

QByteArray Saved(TReportACC08* report, TQvReportData* data)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    const std::int32_t written = report->SaveToStream(data, &out, 0);
    EXPECT_EQ(written, bytes.size());
    return bytes;
}

std::int32_t Loaded(TReportACC08* report, TQvReportData* data, QByteArray bytes)
{
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    return report->LoadFromStream(data, &in, static_cast<std::int32_t>(bytes.size()), 0);
}

}  // namespace

TEST(Ent2008ForeignInvestment, ListsRoundTripByteForByteAndACutListLetsTheNextOneLoad)
{
    TInvestmentDeclaration d(false);
    TReportACC08* report = d.Tables();
    FillTable(d.Table());
    report->Recalculate(d.Data("ACC08"));
    const QByteArray block = Saved(report, d.Data("ACC08"));
    // 370 fixed bytes, the texts (name "AB" long, the others empty, the currency in 3 bytes),
    // then the three lists, each a byte count, its records after a byte 1, and a byte 0.
    constexpr int texts = 370 + 4 + 1 + 2 + 1 + 2 + 2 + 3 + 2;
    EXPECT_EQ(block.mid(texts, 30).toHex(),
              QByteArray("1a000000" "01" "0000000000005940" "0000000000000040" "0000000000000840" "00"));
    constexpr int held = texts + 30;
    constexpr int heldRecord = 1 + 32 + 1 + 6;  // the doubles, then "优先股" in GBK
    EXPECT_EQ(qFromLittleEndian<qint32>(block.constData() + held), heldRecord + (1 + 32 + 2) + 1);
    EXPECT_EQ(block.mid(held + 4 + 33, 7), QByteArray::fromHex("06") + QByteArray::fromHex("d3c5cfc8b9c9"));
    const int holders = held + 4 + heldRecord + 35 + 1;
    EXPECT_EQ(qFromLittleEndian<qint32>(block.constData() + holders), 1 + 24 + 7 + 3 + 4 + 1 + 1);
    EXPECT_EQ(block.size(), holders + 4 + 41);

    // Read back and written again: the same bytes.
    TQvReportData* copy = d.Add("ACC08");
    EXPECT_EQ(Loaded(report, copy, block), block.size());
    EXPECT_EQ(Saved(report, copy).toHex(), block.toHex());
    EXPECT_EQ(d.Table(copy).AfterTax, 830 * CurrencyScale);
    EXPECT_EQ(copy->Name, QStringLiteral("表8.对〔AB〕投资情况表"));

    // The held-share list cut inside its second record, its count saying so: the first record
    // stays, and the shareholders after it load whole.
    QByteArray cut = block.left(held);
    QByteArray heldBytes = block.mid(held + 4, heldRecord + 10);
    QByteArray count(4, '\0');
    qToLittleEndian<qint32>(static_cast<qint32>(heldBytes.size()), count.data());
    cut += count + heldBytes + block.mid(holders);
    TQvReportData* damaged = d.Add("ACC08");
    EXPECT_EQ(Loaded(report, damaged, cut), cut.size());
    ASSERT_EQ(d.Table(damaged).Held.size(), 1);
    EXPECT_EQ(d.Table(damaged).Held[0].Kind, QStringLiteral("优先股"));
    ASSERT_EQ(d.Table(damaged).Holders.size(), 1);
    EXPECT_EQ(d.Table(damaged).Holders[0].Name, QStringLiteral("Holder"));
    EXPECT_EQ(d.Table(damaged).Holders[0].Area, QStringLiteral("702"));

    // The last list announcing more than the table's block holds ends there; ACC09 after it loads.
    d.Set("ACC09", 1, 33, 1);
    QByteArray stream = d.Stream();
    const qsizetype at = stream.indexOf(block);
    ASSERT_GT(at, 0);
    qToLittleEndian<qint32>(0x7fffffff, stream.data() + at + holders);
    TInvestmentDeclaration reopened(false);
    reopened.Load(stream);
    EXPECT_EQ(reopened.Table().Held.size(), 2);
    EXPECT_EQ(reopened.Get("ACC09", 1, 1), 33);
}

TEST(Ent2008ForeignInvestment, RowsGrowWithTheListsAndTheQuestionsMoveBelowThem)
{
    TInvestmentDeclaration d;
    TAcc08Data& t = d.Table();
    // Two total-share and four held-share records: four share rows, the questions in 20 and 21.
    t.Totals = {{1000, 39448, 39813}, {500, 0, 0}};
    for (int i = 0; i < 4; ++i)
        t.Held.append({QStringLiteral("优先股"), 0, 0, 10.0 + i, 5});
    t.Answers = {1, 2};
    t.Taxable = 400 * CurrencyScale;
    t.TaxPaid = 100 * CurrencyScale;
    d.Show("ACC08");
    TF1Book& book = d.Book();
    EXPECT_EQ(book.TextRC(1, 1), QStringLiteral("对外投资情况表（表八）"));
    EXPECT_DOUBLE_EQ(book.NumberRC(19, 7), 13);
    EXPECT_TRUE(IsBookCellChecked(&book, 6, 20));
    EXPECT_TRUE(IsBookCellChecked(&book, 8, 21));
    EXPECT_FALSE(IsBookCellChecked(&book, 8, 20));
    EXPECT_DOUBLE_EQ(book.NumberRC(25, 1), 400);
    EXPECT_DOUBLE_EQ(book.NumberRC(25, 5), 300) << "the sheet's after-tax profit";
    EXPECT_DOUBLE_EQ(book.NumberRC(25, 7), 0.25);

    // A share row whose total is 0.05 keeps it, and the check names it; the shareholders below
    // move.
    book.SetNumberRC(17, 1, 0.05);
    book.SetTextRC(28, 1, QStringLiteral("Holder"));
    book.SetTextRC(28, 3, QStringLiteral("新加坡"));
    d.Show("ACC00");
    ASSERT_EQ(t.Totals.size(), 2);
    EXPECT_EQ(t.Totals[1].Quantity, 0.05);
    EXPECT_EQ(d.Errors().filter(QStringLiteral("第 17 行填有总股份信息，但未填写有效的“总股份量”")).size(), 1)
        << d.Errors().join(u'\n').toStdString();
    EXPECT_EQ(t.Held.size(), 4);
    ASSERT_EQ(t.Holders.size(), 1);
    EXPECT_EQ(t.Holders[0].Area, QStringLiteral("702"));
    EXPECT_EQ(t.Answers[0], 1);
    EXPECT_EQ(t.Answers[1], 2);
}

TEST(Ent2008ForeignInvestment, RowCommandsInsertAtTheCursorAndRefuseOutsideOrAtTheFewestRows)
{
    AutoAnswerMessages(QMessageBox::Ok);
    TInvestmentDeclaration d;
    d.Show("ACC08");
    TF1Book& book = d.Book();
    book.SetNumberRC(16, 7, 10);
    book.SetNumberRC(17, 7, 20);
    book.SetTextRC(27, 1, QStringLiteral("A"));
    // Refused: a delete in a share area of three rows and in a shareholder area of five, one
    // outside both areas, an insert on a question row; nothing changes.
    ClearShownMessages();
    d.Run(cmdDeleteRow, 17, 1);
    d.Run(cmdDeleteRow, 29, 1);
    d.Run(cmdDeleteRow, 10, 1);
    d.Run(cmdInsertRow, 20, 1);
    EXPECT_EQ(ShownMessages(), (QStringList{QString::fromUtf16(MsgTooFewRows), QString::fromUtf16(MsgTooFewRows),
                                            QString::fromUtf16(MsgCannotDeleteRow), QString::fromUtf16(MsgSeveralRowAreas)}));
    EXPECT_DOUBLE_EQ(book.NumberRC(17, 7), 20);
    ClearShownMessages();
    // A row inserted at the second share line: that line and the questions move down.
    d.Run(cmdInsertRow, 17, 7);
    EXPECT_DOUBLE_EQ(book.NumberRC(16, 7), 10);
    EXPECT_EQ(book.TextRC(17, 7), QString());
    EXPECT_DOUBLE_EQ(book.NumberRC(18, 7), 20);
    EXPECT_EQ(book.TextRC(28, 1), QStringLiteral("A"));
    // Deleting the first share row brings the second up; the rows are three again.
    d.Run(cmdDeleteRow, 16, 7);
    EXPECT_EQ(book.TextRC(16, 7), QString());
    EXPECT_DOUBLE_EQ(book.NumberRC(17, 7), 20);
    EXPECT_EQ(book.TextRC(27, 1), QStringLiteral("A"));
    d.Show("ACC00");
    ASSERT_EQ(d.Table().Held.size(), 1);
    EXPECT_DOUBLE_EQ(d.Table().Held[0].Number, 20);
}

TEST(Ent2008ForeignInvestment, AnswerBoxesTurnByDoubleClickAndTheNameFollowsTheEnterprise)
{
    AutoAnswerMessages(QMessageBox::No);
    TInvestmentDeclaration d;
    d.Show("ACC08");
    TF1Book& book = d.Book();
    EXPECT_EQ(d.StartEditing(19, 6), std::nullopt);
    EXPECT_TRUE(IsBookCellChecked(&book, 6, 19));
    EXPECT_FALSE(IsBookCellChecked(&book, 8, 19));
    d.StartEditing(19, 6);
    EXPECT_FALSE(IsBookCellChecked(&book, 6, 19));
    EXPECT_TRUE(IsBookCellChecked(&book, 8, 19));
    EXPECT_EQ(d.StartEditing(20, 2), std::nullopt) << "the question text is never typed";

    d.TypeInto(7, 2, QStringLiteral("Lion Holdings"));
    d.TypeInto(10, 6, QStringLiteral("840"));
    EXPECT_EQ(book.TextRC(10, 6), QStringLiteral("美元"));
    d.Show("ACC00");
    EXPECT_EQ(d.Data("ACC08")->Name, QStringLiteral("表8.对〔Lion Holdings〕投资情况表"));
    EXPECT_EQ(d.Table().Answers[0], 2);
    EXPECT_EQ(d.Table().Texts[TAcc08Data::Currency], QStringLiteral("840"));
}

TEST(Ent2008ForeignInvestment, AnUnnamedShareholderIsKeptAndNamedInAnError)
{
    TInvestmentDeclaration d;
    d.Show("ACC08");
    d.Book().SetNumberRC(28, 8, 40);
    d.Show("ACC00");
    ASSERT_EQ(d.Table().Holders.size(), 1);
    const QStringList errors = d.Errors();
    ASSERT_EQ(errors.size(), 1);
    // Shown again, the kept line stands in the area's first row.
    EXPECT_TRUE(errors[0].contains(QStringLiteral("第 27 行"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("表⒏对外投资情况表"))) << errors[0].toStdString();
}

// A share row given only a date, or only the kind of the shares held, is kept as typed: shown
// again once the form is left and after the return is saved and loaded, and named by the checks
// with what it lacks until it is completed.
TEST(Ent2008ForeignInvestment, AShareRowWithoutItsQuantityIsKeptAndNamedInAnError)
{
    const QString noTotal = QStringLiteral("表⒏对外投资情况表第 16 行填有总股份信息，但未填写有效的“总股份量”，请补全或清除该行的总股份信息。");
    const QString noNumber = QStringLiteral("表⒏对外投资情况表第 16 行填有持股信息，但未填写有效的“持股数量”，请补全或清除该行的持股信息。");
    const struct {
        int Col;
        const char16_t* Typed;
        const char16_t* Shown;
        int QuantityCol;
        bool Total;
    } cases[] = {{2, u"2008-01-01", u"2008-01-01", 1, true},
                 {3, u"2008-12-31", u"2008-12-31", 1, true},
                 {4, u"优先股", u"优先股", 7, false},
                 {6, u"2008-06-30", u"2008-06-30", 7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Col);
        TInvestmentDeclaration d;
        d.Show("ACC08");
        ASSERT_TRUE(d.TypeInto(16, c.Col, QString::fromUtf16(c.Typed)));
        d.Show("ACC00");
        EXPECT_EQ(d.Table().Totals.size(), c.Total ? 1 : 0);
        EXPECT_EQ(d.Table().Held.size(), c.Total ? 0 : 1);
        EXPECT_EQ(d.Errors(), QStringList{c.Total ? noTotal : noNumber});

        TInvestmentDeclaration reopened(false);
        reopened.Load(d.Stream());
        reopened.OpenWindow();
        reopened.Show("ACC08");
        EXPECT_EQ(reopened.Book().DisplayTextRC(16, c.Col), QString::fromUtf16(c.Shown));
        EXPECT_EQ(reopened.Errors(), QStringList{c.Total ? noTotal : noNumber});
        // Completed, it is no error.
        ASSERT_TRUE(reopened.TypeInto(16, c.QuantityCol, QStringLiteral("1000")));
        reopened.Show("ACC00");
        EXPECT_EQ(reopened.Errors(), QStringList{});
    }
}

TEST(Ent2008ForeignInvestment, EachTableFilesOneFb8InDeclarationOrder)
{
    TInvestmentDeclaration d(false);
    TAcc08Data& first = d.Table();
    FillTable(first);
    first.Founded = 10;
    first.YearStart = 39448;
    first.Held.append({QString(), 0, 0, 3, 0});
    first.Held.append({QString(), 0, 0, 4, 0});
    first.DividendsDue = 200 * CurrencyScale;
    first.DividendsPaid = 50 * CurrencyScale + 5;
    first.Answers = {1, 0};
    d.Tables()->Recalculate(d.Data("ACC08"));
    TQvReportData* second = d.Add("ACC08");
    d.Table(second).Texts[TAcc08Data::Name] = QStringLiteral("CD");

    TXmlDocument doc;
    const QList<xmlNode*> bodies = d.Bodies(doc);
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(Leaf(bodies[0], "btzWgqyxx/qymc"), QStringLiteral("AB"));
    EXPECT_EQ(Leaf(bodies[1], "btzWgqyxx/qymc"), QStringLiteral("CD"));
    EXPECT_EQ(bodies[0]->properties, nullptr);
    xmlNode* foreign = Children(bodies[0], "btzWgqyxx").value(0);
    EXPECT_EQ(Leaf(foreign, "clsj"), QString()) << "a founding date of 10 or less is none";
    EXPECT_EQ(Leaf(foreign, "nsndqz/rqQ"), QStringLiteral("20080101"));
    const QList<xmlNode*> shares = Children(foreign, "qygfxx");
    ASSERT_EQ(shares.size(), 4);
    EXPECT_EQ(Leaf(shares[0], "zgfl"), QStringLiteral("100"));
    EXPECT_EQ(Leaf(shares[0], "zgfqzsj/rqQ"), QStringLiteral("19000101")) << "a start of 2 is a date";
    EXPECT_EQ(Leaf(shares[0], "cyBtzwgqyGfzl"), QStringLiteral("03"));
    EXPECT_EQ(Leaf(shares[1], "cyBtzwgqyGfzl"), QStringLiteral("00")) << "a kind of its own";
    EXPECT_EQ(Leaf(shares[1], "cyBtzwgqyGfQzsj/rqQ"), QString());
    EXPECT_EQ(Leaf(shares[3], "zgfl"), QStringLiteral("0"));
    EXPECT_EQ(Leaf(shares[3], "zgfqzsj/rqQ"), QString());
    EXPECT_EQ(Leaf(shares[3], "cyBtzwgqyGfzl"), QString()) << "an empty kind";
    EXPECT_EQ(Leaf(bodies[0], "btzqySfzFdslgj"), QStringLiteral("Y"));
    EXPECT_EQ(Leaf(bodies[0], "btzqyNdlrsfBgy500w"), QStringLiteral("N"));
    EXPECT_EQ(Leaf(bodies[0], "btzqyNdqysdsSfxx/shlre"), QStringLiteral("830.00"));
    EXPECT_EQ(Leaf(bodies[0], "btzqyNdqysdsSfxx/sjsfbl"), QStringLiteral("0.17"));
    EXPECT_EQ(Leaf(bodies[0], "btzqyQbgdxx/gjdqDm"), QStringLiteral("702"));
    EXPECT_EQ(Leaf(bodies[0], "btzqyQbgdxx/cgzl"), QStringLiteral("00")) << "a shareholder's empty kind";
    EXPECT_EQ(Leaf(bodies[0], "btzqyQbgdxx/qzsj/rqZ"), QString());
    EXPECT_EQ(Leaf(bodies[0], "btzqyNdzcfzb/zfz"), QStringLiteral("0.00"));
    EXPECT_EQ(Leaf(bodies[0], "cbtzqyFdgxqk/bndyfpgxe"), QStringLiteral("200"));
    EXPECT_EQ(Leaf(bodies[0], "cbtzqyFdgxqk/bndsjfpgxe"), QStringLiteral("50.0005"));
    EXPECT_EQ(Leaf(bodies[0], "cbtzqyFdgxqk/bl"), QStringLiteral("0.2500025"));
    EXPECT_EQ(Leaf(FindXmlNode(doc.Root(), QStringLiteral("tjfsxx")), "czdwtz"), QStringLiteral("Y"));

    // Neither table names its enterprise: the message says there is no outward investment.
    first.Texts[TAcc08Data::Name].clear();
    d.Table(second).Texts[TAcc08Data::Name].clear();
    TXmlDocument unnamed;
    EXPECT_EQ(d.Bodies(unnamed).size(), 2);
    EXPECT_EQ(Leaf(FindXmlNode(unnamed.Root(), QStringLiteral("tjfsxx")), "czdwtz"), QStringLiteral("N"));
}

TEST(Ent2008ForeignInvestment, ShareKindsAndAnswersComeFromTheCellsDropDowns)
{
    TInvestmentDeclaration d;
    d.Show("ACC08");
    TF1Book& book = d.Book();
    TReportACC08* report = d.Tables();
    TQvReportData* data = d.Data("ACC08");
    // A kind cell of a share row: "choose" and a separator, then the four kinds; the one the
    // cell holds is ticked and becomes the cell's action.
    book.SetTextRC(17, 4, QStringLiteral("优先股"));
    book.SetActiveCell(17, 4);
    d.Kind->SelectionChanged(&d.Decl);
    TActionItemRec& item = d.Window->CellItem;
    ASSERT_TRUE(item.Children);
    EXPECT_EQ(item.Children->size(), 6);
    EXPECT_EQ(item.Action, report->GetAction(data, 6));
    // A kind picked for a shareholder is written and the cursor moves down.
    book.SetActiveCell(27, 5);
    d.Kind->SelectionChanged(&d.Decl);
    report->GetAction(data, 4)->Execute();
    EXPECT_EQ(book.TextRC(27, 5), QStringLiteral("有表决权的普通股"));
    EXPECT_EQ(book.Row(), 28);
    // A question's drop-down offers 清除 once a box is ticked; 否 ticks only its box.
    book.SetActiveCell(20, 1);
    d.Kind->SelectionChanged(&d.Decl);
    ASSERT_TRUE(d.Window->CellItem.Children);
    EXPECT_EQ(d.Window->CellItem.Children->size(), 4);
    report->GetAction(data, 10)->Execute();
    EXPECT_FALSE(IsBookCellChecked(&book, 6, 20));
    EXPECT_TRUE(IsBookCellChecked(&book, 8, 20));
    book.SetActiveCell(20, 1);
    d.Kind->SelectionChanged(&d.Decl);
    ASSERT_TRUE(d.Window->CellItem.Children);
    EXPECT_EQ(d.Window->CellItem.Children->size(), 6);
    EXPECT_EQ(d.Window->CellItem.Action, report->GetAction(data, 10));
    report->GetAction(data, 11)->Execute();
    EXPECT_FALSE(IsBookCellChecked(&book, 8, 20));
    d.Show("ACC00");
    EXPECT_EQ(d.Table().Answers[1], 0);
    ASSERT_EQ(d.Table().Holders.size(), 1);
    EXPECT_EQ(d.Table().Holders[0].Kind, QStringLiteral("有表决权的普通股"));
}
