// The schedules whose rows the user adds and deletes (A0600, A0SUB, A1100), driven through the
// declaration's row commands as the edit window runs them: the lines in their sections, the row
// formulas and totals, what the stream keeps, and each schedule's own rules.
#include "Ent2008Window.h"
#include "TestUtil.h"
#include "UnitLevyplanConst.h"

#include <QBuffer>
#include <QMessageBox>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A consolidated general enterprise's return, open in an edit window.
struct TListDeclaration : TEnt2008Window {
    explicit TListDeclaration(bool open = true) : TEnt2008Window(open, [](TDeclareHeaderRec* h) { h->Consolidation = 1; }) {}
    QList<TFormListLine>& Lines(const char* code) { return *Report(code)->Lines(Data(code)); }
    // A line of a section with a text in the first text column and amounts in others.
    TFormListLine Line(const char* code, int section, const QString& text, std::initializer_list<std::pair<char, double>> amounts)
    {
        const TFormDescription& form = Report(code)->Form();
        TFormListLine line = NewFormListLine(form, *form.ShownList(), section);
        line.Texts[form.ShownList()->KeyColumn] = text;
        for (const auto& [column, amount] : amounts)
            line.Values[form.ColumnOf(QString(QChar(column)))] = TFormValue::OfAmount(CurrencyOfDouble(amount));
        return line;
    }
};

// The rows a merged area of a column covers.
QString MergeAt(TF1Book& book, int row, int col)
{
    const auto range = book.MergedRangeAt(row, col);
    return range ? QStringLiteral("%1-%2").arg(range->StartRow).arg(range->EndRow) : QString();
}

// The texts of a column over rows.
QStringList Texts(TF1Book& book, int col, int first, int last)
{
    QStringList texts;
    for (int row = first; row <= last; ++row)
        texts.append(book.TextRC(row, col));
    return texts;
}

QStringList Names(const QList<TFormListLine>& lines, int column)
{
    QStringList names;
    for (const TFormListLine& line : lines)
        names.append(line.Texts.value(column));
    return names;
}

}  // namespace

TEST(Ent2008LineLists, LinesFillTheirSectionsAndTheTemplateRowsStayTheFewest)
{
    TListDeclaration d;
    // A new schedule shows the template's rows: four of each credit, fifteen branches, eight
    // investees.
    d.Show("A0600");
    EXPECT_EQ(d.Book().TextRC(14, 1), QStringLiteral("合　　计"));
    EXPECT_EQ(d.Book().MaxRow(), 15);
    EXPECT_EQ(MergeAt(d.Book(), 6, 1), QStringLiteral("6-9"));
    EXPECT_EQ(MergeAt(d.Book(), 10, 1), QStringLiteral("10-13"));
    d.Show("A0SUB");
    EXPECT_EQ(d.Book().MaxRow(), 27);

    // Six direct lines and one indirect: direct rows 6-11, indirect 12-15, the total in row 16.
    for (const char* code : {"156", "392", "840", "276", "250", "826"})
        d.Lines("A0600").append(d.Line("A0600", 0, QLatin1String(code), {{'c', 100}}));
    d.Lines("A0600").append(d.Line("A0600", 1, QStringLiteral("344"), {{'c', 5}}));
    d.Show("A0600");
    EXPECT_EQ(Texts(d.Book(), 2, 6, 12), (QStringList{QStringLiteral("中国"), QStringLiteral("日本"), QStringLiteral("美国"),
                                                      QStringLiteral("德国"), QStringLiteral("法国"), QStringLiteral("英国"),
                                                      QStringLiteral("中国香港")}));
    EXPECT_EQ(MergeAt(d.Book(), 6, 1), QStringLiteral("6-11"));
    EXPECT_EQ(MergeAt(d.Book(), 12, 1), QStringLiteral("12-15"));
    EXPECT_EQ(d.Book().TextRC(16, 1), QStringLiteral("合　　计"));
    EXPECT_EQ(d.Book().FormulaRC(16, 3), QStringLiteral("SUM(C6:C15)"));
    EXPECT_DOUBLE_EQ(d.Book().NumberRC(16, 3), 605);
    EXPECT_EQ(d.Book().FormulaRC(11, 7), QStringLiteral("D11-E11-F11")) << "an added direct row computes its own row";
    EXPECT_EQ(d.Book().FormulaRC(13, 7), QStringLiteral("D13")) << "an indirect row keeps its own formulas";
    EXPECT_EQ(d.Book().TextRC(13, 5), QStringLiteral("*"));
    EXPECT_EQ(d.Book().MaxRow(), 17);

    // Twenty branches show in rows 9-29 with one empty row below them.
    for (int i = 0; i < 20; ++i)
        d.Lines("A0SUB").append(d.Line("A0SUB", 0, QStringLiteral("1101%1").arg(i, 11, 10, QLatin1Char('0')), {{'d', 1}}));
    d.Show("A0SUB");
    EXPECT_EQ(d.Book().TextRC(28, 2), QStringLiteral("110100000000019"));
    EXPECT_EQ(d.Book().TextRC(29, 2), QString());
    EXPECT_EQ(d.Book().MaxRow(), 33);
    EXPECT_EQ(MergeAt(d.Book(), 9, 1), QStringLiteral("7-29"));

    // Eleven investees: eleven numbered rows, the total in row 19, the supplement's years in
    // rows 22-26.
    for (int i = 1; i <= 11; ++i)
        d.Lines("A1100").append(d.Line("A1100", 0, QStringLiteral("被投资%1").arg(i), {{'c', double(i)}}));
    d.Show("A1100");
    EXPECT_EQ(d.Book().NumberRC(18, 1), 11);
    EXPECT_EQ(d.Book().TextRC(19, 2), QStringLiteral("合　　计"));
    EXPECT_DOUBLE_EQ(d.Book().NumberRC(19, 3), 66);
    EXPECT_EQ(d.Book().NumberRC(22, 3), 2003);
    EXPECT_EQ(d.Book().NumberRC(26, 3), 2007);
    EXPECT_EQ(d.Book().TextRC(22, 2), QStringLiteral("第一年"));
    EXPECT_EQ(d.Book().FormulaRC(27, 8), QStringLiteral("H22+H23+H24+H25+H26"));
}

TEST(Ent2008LineLists, RowsGoInAndOutAtTheFirstMiddleAndLastRowOfEachSection)
{
    AutoAnswerMessages(QMessageBox::Ok);
    const struct {
        const char* Code;
        int Section;
        int FirstRow;   // of the section
        int Rows;       // the section's template rows
        int NameColumn;
        int AmountColumn;
        int FormulaColumn;  // a row formula of the section and its text at row R ("%1")
        const char* Formula;
    } sections[] = {
        {"A0600", 0, 6, 4, 2, 3, 9, "G%1-H%1"},
        {"A0600", 1, 10, 4, 2, 3, 7, "D%1"},
        {"A0SUB", 0, 9, 15, 2, 4, 7, "D%1+E%1+F%1"},
        {"A1100", 0, 8, 8, 2, 3, 17, "O%1-P%1"},
    };
    for (const auto& s : sections) {
        for (const int offset : {0, s.Rows / 2, s.Rows - 1}) {
            SCOPED_TRACE(QStringLiteral("%1 section %2 row %3").arg(QLatin1String(s.Code)).arg(s.Section).arg(s.FirstRow + offset).toStdString());
            TListDeclaration d;
            // The section's rows full: names (country codes for A0600) and amounts 1, 2, ...
            QStringList names;
            for (int i = 0; i < s.Rows; ++i) {
                const QString name = s.NameColumn == 2 && QLatin1String(s.Code) == u"A0600"
                                         ? QStringList{"392", "840", "276", "250"}.at(i)
                                         : QStringLiteral("91%1").arg(i, 13, 10, QLatin1Char('0'));
                d.Lines(s.Code).append(d.Line(s.Code, s.Section, name, {{char('a' + s.AmountColumn - 1), double(i + 1)}}));
            }
            d.Show(s.Code);
            TF1Book& book = d.Book();
            const int last = s.FirstRow + s.Rows - 1;
            const QStringList before = Texts(book, s.NameColumn, s.FirstRow, last);
            const int maxRow = book.MaxRow();
            const int row = s.FirstRow + offset;

            d.Run(CmdInsertRow, row);
            EXPECT_EQ(book.MaxRow(), maxRow + 1);
            EXPECT_EQ(book.Row(), row) << "the cursor stays on the new row";
            QStringList expected = before;
            expected.insert(offset, QString());
            EXPECT_EQ(Texts(book, s.NameColumn, s.FirstRow, last + 1), expected);
            EXPECT_EQ(book.NumberRC(row, s.AmountColumn), 0);
            EXPECT_EQ(book.NumberRC(row + 1, s.AmountColumn), offset + 1) << "the line under the cursor moved down";
            for (int r = s.FirstRow; r <= last + 1; ++r)
                EXPECT_EQ(book.FormulaRC(r, s.FormulaColumn), QString::fromLatin1(s.Formula).arg(r)) << r;
            if (QLatin1String(s.Code) == u"A0600") {
                EXPECT_EQ(MergeAt(book, s.FirstRow, 1), QStringLiteral("%1-%2").arg(s.FirstRow).arg(last + 1));
            }
            if (QLatin1String(s.Code) == u"A1100") {
                EXPECT_EQ(book.NumberRC(last + 1, 1), s.Rows + 1) << "the rows are numbered again";
                EXPECT_EQ(book.FormulaRC(last + 2, 3), QStringLiteral("SUM(C8:C%1)").arg(last + 1));
            }

            // Deleting the new row gives the section back as it was; one more is refused.
            d.Run(CmdDeleteRow, row);
            EXPECT_EQ(book.MaxRow(), maxRow);
            EXPECT_EQ(Texts(book, s.NameColumn, s.FirstRow, last), before);
            ClearShownMessages();
            d.Run(CmdDeleteRow, row);
            EXPECT_EQ(ShownMessages(), QStringList{QString::fromUtf16(MsgTooFewRows)});
            EXPECT_EQ(book.MaxRow(), maxRow);

            // A line typed into a new row is saved with the others, in its place.
            d.Run(CmdInsertRow, row);
            book.SetTextRC(row, s.NameColumn, QLatin1String(s.Code) == u"A0600" ? QStringLiteral("新加坡") : QStringLiteral("新的一行"));
            book.SetNumberRC(row, s.AmountColumn, 99);
            const QStringList saved = Texts(book, s.NameColumn, s.FirstRow, last + 1);
            d.Show("A0000");
            TListDeclaration reopened(false);
            reopened.Load(d.Stream());
            reopened.OpenWindow();
            reopened.Show(s.Code);
            TF1Book& again = reopened.Book();
            EXPECT_EQ(Texts(again, s.NameColumn, s.FirstRow, last + 1), saved) << "the book was read when hidden";
            EXPECT_EQ(again.NumberRC(row, s.AmountColumn), 99);
            for (int r = s.FirstRow; r <= last + 1; ++r)
                EXPECT_EQ(again.FormulaRC(r, s.FormulaColumn), QString::fromLatin1(s.Formula).arg(r)) << r;
        }
    }
    ClearShownMessages();
}

TEST(Ent2008LineLists, RowCommandsOutsideTheLinesRefuseTakeTheNearestRowOrPassAsTheSchedulesSay)
{
    AutoAnswerMessages(QMessageBox::Ok);
    TListDeclaration d;
    // Two sections: the user must choose one.
    d.Show("A0600");
    ClearShownMessages();
    d.Run(CmdInsertRow, 3);
    d.Run(CmdDeleteRow, 14);
    EXPECT_EQ(ShownMessages(), (QStringList{QString::fromUtf16(MsgSeveralRowAreas), QString::fromUtf16(MsgCannotDeleteRow)}));
    EXPECT_EQ(d.Book().MaxRow(), 15);
    // One section: above it the first row is taken, below it the last.
    d.Lines("A1100").append(d.Line("A1100", 0, QStringLiteral("甲公司"), {}));
    d.Show("A1100");
    d.Run(CmdInsertRow, 4);
    EXPECT_EQ(d.Book().TextRC(8, 2), QString());
    EXPECT_EQ(d.Book().TextRC(9, 2), QStringLiteral("甲公司"));
    d.Run(CmdInsertRow, 20);
    EXPECT_EQ(d.Book().Row(), 16) << "the last investee row";
    EXPECT_EQ(d.Book().MaxRow(), 27);
    // The branches pass over the commands outside their rows, and say when none can go.
    d.Show("A0SUB");
    ClearShownMessages();
    d.Run(CmdInsertRow, 3);
    EXPECT_EQ(d.Book().MaxRow(), 27);
    d.Run(CmdDeleteRow, 3);
    EXPECT_EQ(ShownMessages(), QStringList{QString::fromUtf16(MsgTooFewRows)});
    ClearShownMessages();
}

TEST(Ent2008LineLists, ABlockCutShortKeepsTheLinesItHoldsAndWhatFollowsStillLoads)
{
    TListDeclaration d;
    d.Lines("A1100").append(d.Line("A1100", 0, QStringLiteral("甲公司"), {{'c', 1}}));
    d.Lines("A1100").append(d.Line("A1100", 0, QStringLiteral("乙公司"), {{'c', 2}}));
    TQvReportData* investments = d.Data("A1100");
    d.Report("A1100")->Store(investments, 2, d.Report("A1100")->Form().ColumnOf(QStringLiteral("d")), TFormValue::OfAmount(1230000));
    SetFormCellText(d.Report("A1100")->FormData(investments)->Values, {8, d.Report("A1100")->Form().ColumnOf(QStringLiteral("bz"))},
                    QStringLiteral("备注文字"));
    QByteArray block;
    {
        QBuffer out(&block);
        out.open(QIODevice::WriteOnly);
        d.Report("A1100")->SaveToStream(investments, &out, 0);
    }
    // The lines block announces ten bytes less: the second line ends inside it.
    const qint32 count = qFromLittleEndian<qint32>(block.constData());
    QByteArray cut = block;
    qToLittleEndian<qint32>(count - 10, cut.data());
    cut.remove(4 + count - 10, 10);
    QBuffer in(&cut);
    in.open(QIODevice::ReadOnly);
    d.Report("A1100")->LoadFromStream(investments, &in, static_cast<std::int32_t>(cut.size()), 0);
    EXPECT_EQ(Names(d.Lines("A1100"), 0), QStringList{QStringLiteral("甲公司")});
    EXPECT_EQ(d.Report("A1100")->Value(investments, 2, d.Report("A1100")->Form().ColumnOf(QStringLiteral("d"))).AsDouble(), 123);
    EXPECT_EQ(FormCellText(d.Report("A1100")->FormData(investments)->Values, {8, d.Report("A1100")->Form().ColumnOf(QStringLiteral("bz"))}),
              QStringLiteral("备注文字"));

    // In the declaration stream a lines block announcing more than its report's block ends with
    // that block, and the next report loads.
    d.Lines("A0600").append(d.Line("A0600", 0, QStringLiteral("392"), {{'c', 7}}));
    QByteArray stream = d.Stream();
    const QByteArray id = QByteArray::fromHex("0b000920");  // A0600's block
    const qsizetype at = stream.indexOf(id);
    ASSERT_GT(at, 0);
    qToLittleEndian<qint32>(0x7fffffff, stream.data() + at + 8);
    TListDeclaration reopened(false);
    reopened.Load(stream);
    EXPECT_EQ(Names(reopened.Lines("A0600"), 0), QStringList{QStringLiteral("392")});
    EXPECT_EQ(Names(reopened.Lines("A1100"), 0), QStringList{QStringLiteral("甲公司")});
}

namespace {

// Types a text into a cell that takes it, as the user does.
void Type(TListDeclaration& d, int row, int col, const QString& text) { ASSERT_TRUE(d.TypeInto(row, col, text)); }

QString Name(xmlNode* node) { return QString::fromUtf8(reinterpret_cast<const char*>(node->name)); }

}  // namespace

TEST(Ent2008LineLists, ForeignCreditTakesCountriesByNameOrCodeFeedsTheMainFormAndChecksAgainstIt)
{
    AutoAnswerMessages(QMessageBox::No);
    TListDeclaration d;
    d.Show("A0600");
    // A code shows as its country; a text that is neither is asked about and, answered No, gone.
    Type(d, 6, 2, QStringLiteral("392"));
    EXPECT_EQ(d.Book().TextRC(6, 2), QStringLiteral("日本"));
    Type(d, 7, 2, QStringLiteral("美国"));
    ClearShownMessages();
    Type(d, 8, 2, QStringLiteral("火星"));
    EXPECT_EQ(ShownMessages(), QStringList{QString::fromUtf16(MsgBadAreaEntry)});
    EXPECT_EQ(d.Book().TextRC(8, 2), QString());
    // Japan: income 1000, grossed up 1200, 300 of it for domestic losses, credits 200 of 250.
    for (const auto& [col, value] : {std::pair{3, "1000"}, {4, "1200"}, {8, "300"}, {12, "200"}, {13, "250"}})
        Type(d, 6, col, QLatin1String(value));
    for (const auto& [col, value] : {std::pair{3, "500"}, {4, "600"}, {12, "100"}, {13, "80"}})
        Type(d, 7, col, QLatin1String(value));
    EXPECT_DOUBLE_EQ(d.Book().NumberRC(6, 11), 225) << "(1200 - 300) x 25%";
    EXPECT_DOUBLE_EQ(d.Book().NumberRC(6, 15), 50);
    // Handed to the main form at once: lines 22, 31 and 32.
    TQvReportData* main = d.Data("A0000");
    EXPECT_DOUBLE_EQ(main->Report->GetFloat(main, 0, 22), 300);
    EXPECT_DOUBLE_EQ(main->Report->GetFloat(main, 0, 31), 375);
    EXPECT_DOUBLE_EQ(main->Report->GetFloat(main, 0, 32), 280);

    // Amounts in a row without its country are kept, and the row is named until it is mended.
    Type(d, 8, 3, QStringLiteral("10"));
    d.Show("A0000");
    EXPECT_EQ(d.Lines("A0600").size(), 3);
    EXPECT_TRUE(d.Errors().contains(QStringLiteral("第 8 行已填有数据，但“国家或地区”未填写，请补全或删除该行。")));
    d.Lines("A0600").removeLast();

    // The main form's losses bound what foreign income makes good.
    main->Report->SetFloat(main, 0, 2, 1000);
    d.Lines("A0600")[0].Values[d.Report("A0600")->Form().ColumnOf(QStringLiteral("h"))] = TFormValue::OfAmount(15000000);
    d.Report("A0600")->Recalculate(d.Data("A0600"));
    EXPECT_TRUE(d.Errors().contains(QStringLiteral("附表六境外所得弥补境内亏损额超过最大可弥补亏损限额，最大弥补境内亏损为 1,000.00。")));
    EXPECT_TRUE(d.Errors().contains(QStringLiteral("附表六中的“可弥补境内亏损”不应该大于同一行次的“境外所得”，请检查数据的准确性。")));

    // The body: each direct line, then the totals.
    TXmlDocument doc;
    const QList<xmlNode*> body = d.BodyOf("sbbQysds2008NdAFb06", doc);
    ASSERT_EQ(body.size(), 3);
    EXPECT_EQ(Name(body[0]) + Name(body[1]) + Name(body[2]), QStringLiteral("zjdmzjdmhj"));
    EXPECT_EQ(XmlLeaf(body[0], "gjhdqMc"), QStringLiteral("日本"));
    EXPECT_EQ(XmlLeaf(body[0], "gjhdqDm"), QStringLiteral("392"));
    EXPECT_EQ(XmlLeaf(body[0], "jwsd"), QStringLiteral("1000.00"));
    EXPECT_EQ(XmlLeaf(body[0], "sl"), QStringLiteral("0.25"));
    EXPECT_EQ(XmlLeaf(body[2], "sl"), QStringLiteral("0.00"));
    EXPECT_EQ(XmlLeaf(body[2], "jwsdynse"), QStringLiteral("75.00")) << "(1200 - 1500) x 25% + 600 x 25%";
    EXPECT_EQ(XmlLeaf(body[2], "gjhdqMc"), QStringLiteral("(none)"));
    ClearShownMessages();
}

TEST(Ent2008LineLists, BranchesKeepTheirRatioToFourPlacesAndABranchWithoutItsNumberHoldsTheFiling)
{
    AutoAnswerMessages(QMessageBox::No);
    TEnt2008Declaration plain;
    plain.ApplyReportSet();
    EXPECT_FALSE(plain.Codes().contains(QStringLiteral("A0SUB"))) << "only a consolidated payer allocates to branches";

    TListDeclaration d;
    d.Show("A0SUB");
    TF1Book& book = d.Book();
    Type(d, 9, 2, QStringLiteral("110101234567890"));
    EXPECT_EQ(book.TextRC(9, 2), QStringLiteral("110101234567890")) << "digits stay a text";
    for (const auto& [col, value] : {std::pair{4, "100"}, {5, "200"}, {6, "300"}, {8, "12.345678%"}})
        Type(d, 9, col, QLatin1String(value));
    book.SetNumberRC(9, 7, 5);  // whatever the sheet shows, the factors add up
    Type(d, 10, 3, QStringLiteral("无识别号的分支"));
    Type(d, 10, 4, QStringLiteral("50"));
    d.Show("A0000");
    const QList<TFormListLine>& lines = d.Lines("A0SUB");
    ASSERT_EQ(lines.size(), 2);
    const TFormDescription& form = d.Report("A0SUB")->Form();
    EXPECT_EQ(lines[0].Values[form.ColumnOf(QStringLiteral("g"))].Amount, 6000000);
    EXPECT_EQ(lines[0].Values[form.ColumnOf(QStringLiteral("h"))].Amount, 1235) << "0.12345678 kept as 0.1235";
    EXPECT_EQ(lines[1].Texts[form.ColumnOf(QStringLiteral("c"))], QStringLiteral("无识别号的分支"));
    const QString missing = QStringLiteral("第 10 行已填有数据，但“纳税人识别号”未填写，请补全或删除该行。");
    EXPECT_TRUE(d.Errors().contains(missing));
    ClearShownMessages();
    EXPECT_EQ(d.Kind->Declare(&d.Decl), 1);
    EXPECT_TRUE(ShownMessages().join(u'\n').contains(missing)) << "filing stops at the question";
    EXPECT_EQ(GetDeclareStatus(&d.Decl), QvStatusUndeclared);

    TListDeclaration reopened(false);
    reopened.Load(d.Stream());
    reopened.OpenWindow();
    reopened.Show("A0SUB");
    EXPECT_EQ(reopened.Book().TextRC(9, 8), QStringLiteral("12.35%"));
    EXPECT_EQ(reopened.Book().TextRC(10, 3), QStringLiteral("无识别号的分支"));
    EXPECT_DOUBLE_EQ(reopened.Book().NumberRC(10, 4), 50);
    ClearShownMessages();
}

TEST(Ent2008LineLists, AnInvesteesTransferIncomeIsTypedAndItsGainsAreFiled)
{
    TListDeclaration d;
    d.Show("A1100");
    Type(d, 8, 2, QStringLiteral("甲公司"));
    Type(d, 8, 12, QStringLiteral("500"));  // 投资转让净收入
    Type(d, 8, 13, QStringLiteral("200"));  // 会计成本
    Type(d, 8, 14, QStringLiteral("350"));  // 税收成本
    EXPECT_EQ(Texts(d.Book(), 15, 8, 8) + Texts(d.Book(), 16, 8, 8) + Texts(d.Book(), 17, 8, 8),
              (QStringList{QStringLiteral("300.00"), QStringLiteral("150.00"), QStringLiteral("150.00")}));
    d.Show("A0000");
    TXmlDocument doc;
    const QList<xmlNode*> body = d.BodyOf("sbbQysds2008NdAFb11", doc);
    ASSERT_FALSE(body.isEmpty());
    EXPECT_EQ(XmlLeaf(body[0], "tzzrJsr"), QStringLiteral("500.00"));
    EXPECT_EQ(XmlLeaf(body[0], "kjqrZrsdhss"), QStringLiteral("300.00"));
    EXPECT_EQ(XmlLeaf(body[0], "assjsTzzrsdhss"), QStringLiteral("150.00"));
    EXPECT_EQ(XmlLeaf(body[0], "tzzrsdssKjysscy"), QStringLiteral("150.00"));
}

TEST(Ent2008LineLists, InvestmentsTotalTheirInvesteesAndCheckTheLossSupplement)
{
    TListDeclaration d;
    d.Lines("A1100").append(d.Line("A1100", 0, QStringLiteral("甲公司"), {{'f', -5000}, {'i', 10}, {'j', 20}, {'l', 30}}));
    d.Lines("A1100").append(d.Line("A1100", 0, QStringLiteral("乙公司"), {{'c', 7}}));
    TQvReportData* data = d.Data("A1100");
    TFormReport* report = d.Report("A1100");
    const TFormDescription& form = report->Form();
    const auto set = [&](int line, const char* column, double value) {
        report->Store(data, line, form.ColumnOf(QLatin1String(column)), TFormValue::OfAmount(CurrencyOfDouble(value)));
    };
    // The first year: 100 carried, 30 made up before, 20 this year, 50 left.
    set(2, "d", 100);
    set(2, "f", 30);
    set(2, "h", 20);
    set(2, "j", 50);
    report->Recalculate(data);
    EXPECT_DOUBLE_EQ(report->GetFloat(data, 4, 0), -5000);
    EXPECT_DOUBLE_EQ(report->GetFloat(data, 0, 0), 20) << "the deducted carried-forward loss";
    EXPECT_DOUBLE_EQ(FormPushValue(form, report->FormData(data)->Values, form.Pushes.first()).AsDouble(), 5000)
        << "the adjustment of the equity method decreases A0300 line 6";
    const QString equation = QStringLiteral("附表十一的“投资损失补充资料”中，应满足每一年度“结转以后年度待弥补金额”=“当年度结转金额”-“已弥补金额”-“本年度弥补金额”。");
    EXPECT_FALSE(d.Errors().contains(equation));
    set(2, "j", 60);
    set(3, "j", 1);
    EXPECT_EQ(d.Errors().count(equation), 1) << "once, however many years fail";
    set(3, "j", -1);
    set(3, "d", -1);
    EXPECT_TRUE(d.Errors().contains(QStringLiteral("附表十一的“投资损失补充资料”中，任一年度的“结转以后年度待弥补金额”不允许录入负数。")));
    set(2, "h", 70);
    EXPECT_TRUE(d.Errors().contains(QStringLiteral("纳税年度扣除的股权投资损失 70.00，不得超过当年实现的股权投资收益和股权投资转让所得 60.00。")));

    // The body: the investees, their totals, the supplement with its years and remark.
    report->Recalculate(data);
    SetFormCellText(report->FormData(data)->Values, {8, form.ColumnOf(QStringLiteral("bz"))}, QStringLiteral("说明"));
    TXmlDocument doc;
    const QList<xmlNode*> body = d.BodyOf("sbbQysds2008NdAFb11", doc);
    ASSERT_EQ(body.size(), 4);
    EXPECT_EQ(Name(body[0]) + Name(body[1]) + Name(body[2]) + Name(body[3]), QStringLiteral("blxxblxxhjxxtzssbczl"));
    EXPECT_EQ(XmlLeaf(body[0], "btzqyMc"), QStringLiteral("甲公司"));
    EXPECT_EQ(XmlLeaf(body[0], "btzqyNsrsbh"), QString());
    EXPECT_EQ(XmlLeaf(body[2], "qcTze"), QStringLiteral("7.00"));
    xmlNode* first = XmlChild(body[3], "dynNdxx", false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(XmlLeaf(first, "nd"), QStringLiteral("2003"));
    EXPECT_EQ(XmlLeaf(first, "bndMbje"), QStringLiteral("70.00"));
    EXPECT_EQ(XmlLeaf(body[3], "yqndjzBndsqkcGqtzzrss"), QStringLiteral("70.00"));
    EXPECT_EQ(XmlLeaf(body[3], "beizhu"), QStringLiteral("说明"));

    // Every investee row has the help of the list's first row; the rows below theirs.
    d.Show("A1100");
    d.Book().SetActiveCell(12, 5);
    EXPECT_EQ(report->GetHintCell(data, &d.Book()), QPoint(5, 8));
    d.Run(CmdInsertRow, 9);
    d.Book().SetActiveCell(20, 4);
    EXPECT_EQ(report->GetHintCell(data, &d.Book()), QPoint(4, 19));
}
