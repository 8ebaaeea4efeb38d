// The Beijing filing records: records added and named by what they record, their grids read
// back and shown again, their lists growing by rows, their stream blocks and pick lists.
#include "CellPickList.h"
#include "F1Book.h"
#include "FgnConst.h"
#include "FgnFixture.h"
#include "LinesBlock.h"
#include "ReportActions.h"
#include "UnitReportS0000.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace Fgn2004;

namespace {

// Drives filing records through their report objects without the program's window. Each test makes
// a TBeijing, whose 2005 return receives the records that Add creates. Type then carries typed
// cells through a grid into the stored record and back, after which the tests compare the record,
// its name and the grid. Where the row layout or the stream bytes matter, the lines are built in
// code and stored or encoded directly, so no typing is involved.
struct TBeijing {
    TFgnTest Test{QStringLiteral("110105")};
    TDeclareRec* Decl = Test.NewDecl(2005);

    TQvReportData* Add(const char* code) { return Test.Add(Decl, QString::fromLatin1(code)); }
    // Gives null for report data whose report is not a TCustomBAReport. The tests use the result
    // unchecked, so pass only filing records.
    static TCustomBAReport* Report(TQvReportData* data) { return dynamic_cast<TCustomBAReport*>(data->Report); }
    // Shows the record in `book`, lets `type` fill cells, reads the grid back and shows it again.
    static void Type(TQvReportData* data, TF1Book& book, const std::function<void(TF1Book&)>& type)
    {
        data->Report->LoadBook(data, &book);
        type(book);
        // Formulas must be computed before ReadBook, because the tests expect computed cells such
        // as balances and ratios in the stored record.
        book.Recalc();
        data->Report->ReadBook(data, &book);
        // Loading again makes later checks on the book see what the record kept rather than what
        // was typed. The Recalc after it refreshes the formulas of the reloaded grid.
        data->Report->LoadBook(data, &book);
        book.Recalc();
    }
    // Lines of S10 named "资产1", "资产2", ... with their price.
    static TFilingRecord AssetLines(const TFilingForm& form, int count)
    {
        TFilingRecord record = NewFilingRecord(form);
        for (int i = 0; i < count; ++i) {
            TFilingLine line;
            // A line of S10 has six fields, of which only the name (first) and the price (third)
            // are filled. In each, the flag marks a text, followed by the number and the text.
            // Prices start at 1000, so the second line costs 1001.
            line.Fields = {{true, 0, QStringLiteral("资产%1").arg(i + 1)}, {}, {false, 1000.0 + i, QString()}, {}, {}, {}};
            record.Lines.append(line);
        }
        return record;
    }
};

}  // namespace

TEST(FgnFilingRecords, EachRecordOfS03IsNamedByItsAssetAndKeepsItsNameThroughTheStream)
{
    TBeijing b;
    TQvReportData* first = b.Add("S0003");
    TQvReportData* second = b.Add("S0003");
    const QString plain = QStringLiteral("S03 非货币资产投资收益处理情况备案表");
    TF1Book book;
    TBeijing::Type(first, book, [](TF1Book& sheet) {
        // The spaces around the name are deliberate: the record's title must come out without
        // them.
        sheet.SetTextRC(7, 3, QStringLiteral(" 专利权 "));
        sheet.SetNumberRC(12, 3, 5000.25);
        sheet.SetNumberRC(17, 3, 1000.05);
    });
    EXPECT_EQ(first->Name, QStringLiteral("S03 专利权投资收益处理情况备案表"));
    EXPECT_EQ(second->Name, plain) << "the other record is untouched";
    // 5000.25 less 1000.05 leaves 4000.20, computed by the grid's formula in row 18 and stored as
    // field 11.
    EXPECT_DOUBLE_EQ(book.NumberRC(18, 3), 4000.2) << "not yet carried forward";
    EXPECT_DOUBLE_EQ(TBeijing::Report(first)->Record(first).Fields[11].Number, 4000.2) << "the template's balance is stored";

    const QByteArray stream = b.Test.Stream(b.Decl);
    TDeclareRec* reopened = b.Test.NewDecl(2005);
    b.Test.Load(reopened, stream);
    QStringList names;
    // The return is filtered by report code, and the comparison depends on order, so the two
    // records must also come back in the order they were added.
    for (TQvReportData* data : *reopened->ReportDataList)
        if (data->Report->GetCode() == IdS0001 + 2)
            names << data->Name;
    EXPECT_EQ(names, QStringList({QStringLiteral("S03 专利权投资收益处理情况备案表"), plain}));

    TBeijing::Type(first, book, [](TF1Book& sheet) { sheet.SetTextRC(7, 3, QString()); });
    EXPECT_EQ(first->Name, plain) << "a cleared asset name gives the plain name back";
}

TEST(FgnFilingRecords, FixedFormsKeepWhatTheGridShowsAndTheAuditedColumnFollowsTheAppliedOne)
{
    TBeijing b;
    TQvReportData* s01 = b.Add("S0001");
    TF1Book book;
    TBeijing::Type(s01, book, [](TF1Book& sheet) {
        sheet.SetNumberRC(7, 1, 200000);
        sheet.SetNumberRC(10, 5, 12000);
        sheet.SetNumberRC(11, 5, 8000);
    });
    const TFilingRecord wages = TBeijing::Report(s01)->Record(s01);
    // Fields run down one column after another, seven to a column. The ratio is 12000 / 200000 =
    // 0.06; the subtotal 12000 + 8000 sits at index 3 * 7 + 5, the sixth row of its column, which
    // is grid row 15.
    EXPECT_EQ(wages.Fields[4 * 7 + 0].Number, 0.06) << "the ratio the template computes is stored";
    EXPECT_EQ(wages.Fields[3 * 7 + 5].Number, 20000) << "the subtotal";
    EXPECT_EQ(wages.Fields[35].Number, 200000);
    // Checked after the reload, so showing the stored subtotal must not have replaced the formula
    // with a plain number.
    EXPECT_EQ(book.FormulaRC(15, 5), QStringLiteral("SUM(E10:E14)")) << "the subtotal stays the template's formula";

    TQvReportData* s05 = b.Add("S0005");
    TBeijing::Type(s05, book, [](TF1Book& sheet) {
        sheet.SetTextRC(5, 2, QStringLiteral("新型轴承"));
        sheet.SetNumberRC(8, 7, 300.5);
        sheet.SetNumberRC(10, 7, 99.5);
    });
    const TFilingRecord costs = TBeijing::Report(s05)->Record(s05);
    // Ten rows to a column after one leading field: the applied amounts start at 41, the audited
    // ones at 51. Row 8's 300.5 is therefore expected in both 41 and 51, and the last pass
    // compares the totals.
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(costs.Fields[1 + 50 + r].Number, costs.Fields[1 + 40 + r].Number) << "row " << r;
    EXPECT_EQ(costs.Fields[1 + 50 + 9].Number, 400) << "the total row too";
    EXPECT_EQ(s05->Name, QStringLiteral("S05 新型轴承技术开发费抵扣应纳税所得额备案表"));
}

TEST(FgnFilingRecords, ANewRecordShowsItsFillDateOnlyWhenTheFormStartsWithOne)
{
    TBeijing b;
    TQvReportData* s07 = b.Add("S0007");
    TQvReportData* s10 = b.Add("S0010");
    TF1Book book;
    s07->Report->LoadBook(s07, &book);
    EXPECT_EQ(SerialToDate(book.NumberRC(16, 3)), QDate::currentDate());
    s10->Report->LoadBook(s10, &book);
    EXPECT_TRUE(book.TextRC(book.MaxRow(), book.MaxCol()).isEmpty()) << "no date yet";
    // Reading back a grid with a blank date must leave the date at 0 and not fill in today's.
    s10->Report->ReadBook(s10, &book);
    EXPECT_EQ(TBeijing::Report(s10)->Record(s10).FillDate, 0);
}

TEST(FgnFilingRecords, AListGrowsByRowsSoThatOneEmptyRowStaysBelowItsLines)
{
    TBeijing b;
    TQvReportData* s10 = b.Add("S0010");
    TCustomBAReport* report = TBeijing::Report(s10);
    TF1Book empty;
    s10->Report->LoadBook(s10, &empty);
    const int templateRows = empty.MaxRow();
    // The list starts at row 7 and the template has room for 15 lines. Fourteen lines leave its
    // last row empty, so nothing is inserted; 15 need one more row and 20 need six.
    for (const auto& [lines, inserted] : {std::pair{14, 0}, {15, 1}, {20, 6}}) {
        report->StoreRecord(s10, TBeijing::AssetLines(report->Form(), lines));
        TF1Book book;
        s10->Report->LoadBook(s10, &book);
        EXPECT_EQ(book.MaxRow(), templateRows + inserted) << lines << " lines";
        EXPECT_EQ(book.TextRC(7 + lines - 1, 1), QStringLiteral("资产%1").arg(lines));
        EXPECT_TRUE(book.TextRC(7 + lines, 1).isEmpty()) << lines << " lines";
        EXPECT_EQ(book.RowHeight(10), book.RowHeight(9));
    }
}

TEST(FgnFilingRecords, AListsStreamBlockIsItsFillDateThenTheLinesBlock)
{
    const TFilingForm& s10 = *FilingFormOf(IdS0001 + 9);
    TFilingRecord record = NewFilingRecord(s10);
    // With no lines, the block is eight zero bytes for the unset fill date, then a four-byte head,
    // and ff where the first line's lead byte would stand.
    EXPECT_EQ(EncodeFilingRecord(s10, record), QByteArray(8, '\0') + QByteArray::fromHex("01000000ff"));
    record = TBeijing::AssetLines(s10, 2);
    const QByteArray bytes = EncodeFilingRecord(s10, record);
    const TFilingRecord back = DecodeFilingRecord(s10, bytes);
    ASSERT_EQ(back.Lines.size(), 2);
    EXPECT_EQ(back.Lines[1].Fields[0].Text, QStringLiteral("资产2"));
    EXPECT_EQ(back.Lines[1].Fields[2].Number, 1001);
    // Encoding the decoded record again also catches a loss in fields that the checks above don't
    // look at.
    EXPECT_EQ(EncodeFilingRecord(s10, back), bytes);
}

TEST(FgnFilingRecords, S06LaysOutItsSectionsAndRefusesASectionItDoesNotHave)
{
    TBeijing b;
    TQvReportData* s06 = b.Add("S0006");
    TCustomBAReport* report = TBeijing::Report(s06);
    TFilingRecord record = NewFilingRecord(report->Form());
    // Adds a line with a name, an empty reason and amounts of 10, 20, 30 and so on. The caller
    // gives the number of amounts because it differs by section: three for debtors, five for fixed
    // assets.
    const auto add = [&](std::uint8_t section, const QString& name, int amounts) {
        TFilingLine line;
        line.Section = section;
        line.Fields = {{true, 0, name}, {true, 0, QString()}};
        for (int i = 0; i < amounts; ++i)
            line.Fields.append({false, 10.0 * (i + 1), QString()});
        record.Lines.append(line);
    };
    for (int i = 0; i < 9; ++i)
        add(0, QStringLiteral("债务人%1").arg(i + 1), 3);
    for (int i = 0; i < 10; ++i)
        add(1, QStringLiteral("设备%1").arg(i + 1), 5);
    report->StoreRecord(s06, record);
    TF1Book book;
    s06->Report->LoadBook(s06, &book);
    // The first line row of each section. Nine debtors and their empty row fit in rows 7 to 16, so
    // the second section stays at 20. Its ten assets take rows 20 to 29 and the empty one row 30,
    // which puts the third section at 34, even though it has no lines.
    EXPECT_EQ(report->SectionRows(s06), QVector<int>({7, 20, 34}));
    EXPECT_EQ(book.TextRC(29, 2), QStringLiteral("设备10"));
    EXPECT_EQ(book.NumberRC(30, 1), 11) << "the fixed assets' empty row is numbered";
    EXPECT_EQ(book.TextRC(34 - 2, 1), QStringLiteral("三、存货损失"));

    // A stored section the form does not have ends the list there; what follows the block is read.
    QByteArray bytes = EncodeFilingRecord(report->Form(), record);
    const int firstLine = 8 + 4;
    const int lineSize = 1 + 1 + 7 + 1 + 3 * 8;  // lead, name (GBK), empty reason, three amounts
    // Overwrites the lead byte of the second line, at 12 + 34 = 46, with section 7. Only the first
    // of the 19 lines may survive decoding.
    bytes[firstLine + lineSize] = 7;
    const TFilingRecord damaged = DecodeFilingRecord(report->Form(), bytes);
    ASSERT_EQ(damaged.Lines.size(), 1);
    EXPECT_EQ(damaged.Lines[0].Fields[0].Text, QStringLiteral("债务人1"));
}

TEST(FgnFilingRecords, ATypedRowWithoutANameIsKeptAndNamedInAnError)
{
    TBeijing b;
    TQvReportData* s06 = b.Add("S0006");
    TF1Book book;
    TBeijing::Type(s06, book, [](TF1Book& sheet) {
        sheet.SetTextRC(7, 2, QStringLiteral("甲公司"));
        sheet.SetNumberRC(7, 8, 500);
        sheet.SetNumberRC(9, 8, 250.5);  // an amount without a debtor
        sheet.SetNumberRC(12, 3, 0);     // nothing typed
    });
    const TFilingRecord record = TBeijing::Report(s06)->Record(s06);
    // Rows 7 and 9 each give a line; the zero in row 12 counts as empty and gives none.
    ASSERT_EQ(record.Lines.size(), 2);
    EXPECT_EQ(record.Lines[1].Fields[4].Number, 250.5);
    EXPECT_EQ(book.NumberRC(8, 8), 250.5) << "shown again under the first line";
    // The message names row 8, where the line stands after the reload closed the gap, not row 9
    // where it was typed.
    EXPECT_EQ(CheckMessages(s06), QStringList({QStringLiteral("0:第8行已填写数据，但未填写名称，请补填名称或清除该行。")}));
}

TEST(FgnFilingRecords, APickListChoiceGoesOnlyIntoACellOfItsOwnList)
{
    TCellPickList picks({{QStringLiteral("请选择坏账原因"), {QStringLiteral("债务人破产"), QStringLiteral("债务人死亡")}},
                         {QStringLiteral("请选择损失原因"), {QStringLiteral("盘亏")}}});
    TReportActionList actions;
    TReportAction bankrupt(nullptr, &actions);
    // Action numbers run on through the lists, starting at 1, and each prompt takes one: 1 to 3
    // belong to the first list, 4 and 5 to the second.
    bankrupt.ActionIndex = 2;
    bankrupt.SetCaption(QStringLiteral("债务人破产"));
    TReportAction prompt(nullptr, &actions);
    prompt.ActionIndex = 1;
    prompt.SetCaption(QStringLiteral("请选择坏账原因"));
    TF1Book book;
    book.SetActiveCell(8, 5);
    // The last argument is the list of the active cell, with -1 for a cell that has none.
    EXPECT_FALSE(picks.Choose(&bankrupt, &book, 1)) << "a loss-reason cell";
    EXPECT_FALSE(picks.Choose(&bankrupt, &book, -1)) << "no choice cell";
    EXPECT_FALSE(picks.Choose(&prompt, &book, 0)) << "the prompt";
    EXPECT_TRUE(book.TextRC(8, 5).isEmpty());
    EXPECT_TRUE(picks.Choose(&bankrupt, &book, 0));
    EXPECT_EQ(book.TextRC(8, 5), QStringLiteral("债务人破产"));
    // The cursor moves down only for an accepted choice: had a refusal moved it, the text would
    // not have landed in row 8.
    EXPECT_EQ(book.Row(), 9);
    EXPECT_EQ(picks.GroupOfAction(5), 1);
}
