// The ledger schedules (S0001-S0012): their stream blocks, computations and titles, the grid
// they show, their hints and the delete command, and the row commands of the three with lines.
#include "Ent2008Window.h"
#include "QvGbk.h"
#include "TestUtil.h"
#include "UnitLevyplanConst.h"
#include "UnitReportLedger.h"

#include <QBuffer>
#include <QMessageBox>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// A 2008 return of a Guangdong taxpayer (outside Shenzhen) with its ledgers, open in a window.
struct TLedgerDeclaration : TEnt2008Window {
    explicit TLedgerDeclaration(bool open = true)
        : TEnt2008Window(open, [](TDeclareHeaderRec* h) { h->AreaCode = QStringLiteral("440106"); })
    {
    }
    // A new instance of a ledger; `show` shows it as its panel entry does.
    TQvReportData* New(const char* code, bool show = false)
    {
        TQvReportData* data = Add(QLatin1String(code));
        if (show)
            Kind->ActivateReport(data);
        return data;
    }
    static TLedgerReport* Ledger(TQvReportData* data) { return dynamic_cast<TLedgerReport*>(data->Report); }
    static int Column(TQvReportData* data, char name) { return Ledger(data)->Form().ColumnOf(QString(QChar(name))); }
    // A cell by its line and column name: stored, then the ledger computed.
    static void Set(TQvReportData* data, int line, char column, double value)
    {
        Ledger(data)->Store(data, line, Column(data, column), TFormValue::OfAmount(CurrencyOfDouble(value)));
        Ledger(data)->Recalculate(data);
    }
    static double Get(TQvReportData* data, int line, char column)
    {
        return Ledger(data)->Value(data, line, Column(data, column)).AsDouble();
    }
    static void SetText(TQvReportData* data, int line, char column, const QString& text)
    {
        SetFormCellText(Ledger(data)->FormData(data)->Values, {line, Column(data, column)}, text);
        Ledger(data)->Recalculate(data);
    }
    static QByteArray Block(TQvReportData* data)
    {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        data->Report->SaveToStream(data, &out, 0);
        return bytes;
    }
    // The messages of the declaration's check, texts only.
    QStringList Messages()
    {
        TReportExInfoList messages;
        Kind->CheckDeclare(&Decl, &messages);
        QStringList texts;
        for (TReportExInfo* info : messages)
            texts.append(info->Text);
        ClearReportExInfoList(&messages);
        return texts;
    }
};

// A text as the stream keeps it in a short field: its GBK length in one byte, then the bytes.
QByteArray ShortText(const QString& text)
{
    const QByteArray bytes = GbkEncode(text);
    return QByteArray(1, char(bytes.size())) + bytes;
}

const QString HintGuangdong =
    QStringLiteral("本台账报表仅仅适用于广东国税下属机关，该信息与企业基本信息的“所在区域”和报表属性“税种主管机关性质”关联确定。");
const QString HintAddDelete = QStringLiteral("本报表可以通过“添加报表”或者“删除报表”功能进行添加和删除。");

}  // namespace

TEST(Ent2008Ledgers, ANewInstanceWritesItsBlockAsTheStreamHasItWithTheYearsOfTheDeclaration)
{
    TLedgerDeclaration d(false);
    const struct {
        const char* Code;
        int Size;       // bytes of a new instance's block
        int YearsAt;    // the five years, 2008 down to 2004
    } ledgers[] = {
        {"S0002", 184, 0}, {"S0003", 8 + 10 + 120 + 1, 8}, {"S0004", 256, 0}, {"S0005", 296, 0},
        {"S0006", 336, 0}, {"S0007", 152, 16}, {"S0010", 8 + 16 + 16 + 10 + 240 + 3, 40},
        {"S0011", 10 + 120 + 1, 0}, {"S0012", 10 + 120 + 1, 0},
        // The line lists: an empty list is its length 1 and the end byte, after the item name.
        {"S0001", 4 + 1, -1}, {"S0008", 2 + 4 + 1, -1}, {"S0009", 2 + 4 + 1, -1},
    };
    for (const auto& l : ledgers) {
        SCOPED_TRACE(l.Code);
        TQvReportData* data = d.New(l.Code);
        ASSERT_NE(TLedgerDeclaration::Ledger(data), nullptr) << "a ledger report";
        const QByteArray block = TLedgerDeclaration::Block(data);
        EXPECT_EQ(block.size(), l.Size);
        if (l.YearsAt >= 0)
            EXPECT_EQ(block.mid(l.YearsAt, 10), QByteArray::fromHex("d807d707d607d507d407"));
        else
            EXPECT_EQ(block.right(5), QByteArray::fromHex("0100000000"));
        EXPECT_EQ(data->Name, ReportName(LevyplanCodeTable().IndexOfId(data->Report->GetDataCode(data))));
    }
}

TEST(Ent2008Ledgers, FieldsStandWhereTheStreamPutsThemAndReadBackWithTheTitle)
{
    TLedgerDeclaration d(false);
    // S0003: the total first, the amounts by year, the item name last.
    TQvReportData* spending = d.New("S0003");
    d.Set(spending, 5, 'c', 90000);
    d.Set(spending, 1, 'd', 300.5);  // the accounting amortisation of the previous year
    d.Set(spending, 2, 'd', 100);
    d.SetText(spending, 4, 'n', QStringLiteral("厂房大修"));
    QByteArray block = TLedgerDeclaration::Block(spending);
    EXPECT_EQ(qFromLittleEndian<qint64>(block.constData()), 900000000);
    EXPECT_EQ(qFromLittleEndian<qint64>(block.constData() + 18 + 8 * 3), 3005000);
    EXPECT_EQ(qFromLittleEndian<qint64>(block.constData() + 18 + 8 * 5), 2005000) << "the adjustment is stored";
    EXPECT_EQ(block.mid(138), ShortText(QStringLiteral("厂房大修")));

    // S0010: the date, the lives, residual values, years, amounts; the asset and the two methods.
    TQvReportData* asset = d.New("S0010");
    d.SetText(asset, 1, 'n', QStringLiteral("数控机床"));
    d.SetText(asset, 6, 't', QStringLiteral("直线法"));
    d.SetText(asset, 7, 't', QStringLiteral("双倍余额递减法"));
    TLedgerDeclaration::Ledger(asset)->Store(asset, 7, d.Column(asset, 'e'), TFormValue::OfRatio(10));
    d.Set(asset, 6, 'f', 5000);
    d.Set(asset, 6, 'h', 80000);
    d.Set(asset, 7, 'h', 120000);
    block = TLedgerDeclaration::Block(asset);
    double life = 0;
    std::memcpy(&life, block.constData() + 16, 8);
    EXPECT_EQ(life, 10);
    EXPECT_EQ(qFromLittleEndian<qint64>(block.constData() + 24), 50000000);
    EXPECT_EQ(qFromLittleEndian<qint64>(block.constData() + 50 + 8 * 5), -400000000) << "A(0, 5) = A(0, 3) - A(0, 4)";
    EXPECT_EQ(block.mid(290), ShortText(QStringLiteral("数控机床")) + ShortText(QStringLiteral("直线法"))
                                  + ShortText(QStringLiteral("双倍余额递减法")));

    // Saved and loaded into another return: the same values and the titles of the items.
    const QByteArray stream = d.Stream();
    TLedgerDeclaration again(false);
    again.Load(stream);
    TQvReportData* spendingAgain = again.Kind->FindReportData(&again.Decl, ReportIdOfCode(QStringLiteral("S0003")));
    TQvReportData* assetAgain = again.Kind->FindReportData(&again.Decl, ReportIdOfCode(QStringLiteral("S0010")));
    ASSERT_TRUE(spendingAgain && assetAgain);
    EXPECT_EQ(TLedgerDeclaration::Block(spendingAgain), TLedgerDeclaration::Block(spending));
    EXPECT_EQ(TLedgerDeclaration::Block(assetAgain), block);
    EXPECT_EQ(spendingAgain->Name, QStringLiteral("表⒊金额较大支出〔厂房大修〕分期税前扣除明细表"));
    EXPECT_EQ(assetAgain->Name, QStringLiteral("表⒑资产〔数控机床〕税法与会计差异明细表"));
}

TEST(Ent2008Ledgers, EachLedgerComputesItsDerivedRowsPerYear)
{
    TLedgerDeclaration d(false);
    const struct {
        const char* Code;
        char Column;  // a year column
        std::vector<std::pair<int, double>> Entered;   // line, amount
        std::vector<std::pair<int, double>> Expected;  // line, value
    } cases[] = {
        // Growth below 1 yuan of last year's costs counts as none.
        {"S0005", 'c', {{1, 1000}, {2, 0.5}, {5, 400}}, {{3, 0}, {4, 500}, {6, 0}, {7, 400}}},
        {"S0005", 'd', {{1, 120}, {2, 100}, {5, 40}}, {{3, 0.2}, {4, 60}, {6, 40}, {7, 0}}},
        {"S0005", 'e', {{1, 105}, {2, 100}, {5, 40}}, {{3, 0.05}, {4, 52.5}, {6, 0}, {7, 40}}},
        {"S0005", 'f', {{1, 110}, {2, 100}, {5, 200}}, {{3, 0.1}, {4, 55}, {6, 55}, {7, 145}}},
        // Half a ten-thousandth goes to the even neighbour.
        {"S0005", 'g', {{1, 0.0001}}, {{4, 0}}},
        {"S0006", 'c', {{2, 30}, {5, 50}}, {{6, 30}, {7, 20}}},
        {"S0006", 'd', {{2, 80}, {5, 50}}, {{6, 50}, {7, 0}}},
        {"S0004", 'e', {{1, 10}, {3, 25}, {4, 30}}, {{5, 5}}},
        {"S0003", 'g', {{1, 70}, {2, 100}}, {{3, -30}}},
        {"S0007", 'h', {{1, 70}, {2, 20}}, {{3, 50}}},
        {"S0010", 'l', {{6, 70}, {7, 20}}, {{8, 50}}},
        {"S0011", 'c', {{1, 100}, {2, 160}}, {{3, 60}, {4, 60}}},
        {"S0012", 'f', {{1, 100}, {2, 40}}, {{3, -60}, {4, -60}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Code) + " " + c.Column);
        TQvReportData* data = d.New(c.Code);
        for (const auto& [line, amount] : c.Entered)
            d.Set(data, line, c.Column, amount);
        for (const auto& [line, value] : c.Expected)
            EXPECT_DOUBLE_EQ(d.Get(data, line, c.Column), value) << "line " << line;
    }
}

TEST(Ent2008Ledgers, AnInstanceIsTitledByItsItemAndItsCommandFollows)
{
    TLedgerDeclaration d;
    const struct {
        const char* Code;
        int Line;
        char Column;
        const char* Item;
        const char* Title;
    } cases[] = {
        {"S0003", 4, 'n', "  研发中心装修 ", "表⒊金额较大支出〔研发中心装修〕分期税前扣除明细表"},
        {"S0008", 1, 'c', "原材料甲", "表⒏存货〔原材料甲〕税法与会计差异明细表"},
        {"S0009", 1, 'c', "乙公司", "表⒐投资〔乙公司〕税法与会计差异明细表"},
        {"S0011", 5, 'n', "存货跌价准备", "表⒒跌价或减值准备〔存货跌价准备〕税法与会计差异明细表"},
        {"S0012", 5, 'n', "产品质量保证", "表⒓预提费用、预计负债〔产品质量保证〕税法与会计差异明细表"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        TQvReportData* data = d.New(c.Code);
        const QString plain = data->Name;
        d.SetText(data, c.Line, c.Column, QString::fromUtf8(c.Item));
        EXPECT_EQ(data->Name, QString::fromUtf8(c.Title));
        EXPECT_EQ(data->Report->GetAction(data, 0)->Caption(), QString::fromUtf8(c.Title));
        d.SetText(data, c.Line, c.Column, QStringLiteral("   "));
        EXPECT_EQ(data->Name, plain) << "an empty item gives the ledger's name back";
    }
    EXPECT_EQ(d.New("S0003")->Name, QStringLiteral("表⒊金额较大支出分期税前扣除明细表"));

    // Typed into the grid: the title follows once the grid is read.
    TQvReportData* spending = d.New("S0003", true);
    d.Book().SetTextRC(4, 3, QStringLiteral("广告牌"));
    d.Show("A0000");
    EXPECT_EQ(spending->Name, QStringLiteral("表⒊金额较大支出〔广告牌〕分期税前扣除明细表"));
}

TEST(Ent2008Ledgers, TheGridShowsTheYearsTheEntriesAndTheTemplatesFormulas)
{
    TLedgerDeclaration d;
    TQvReportData* development = d.New("S0005", true);
    TF1Book& book = d.Book();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(book.NumberRC(5, 3 + i), 2008 - i) << "row 5, column " << 3 + i;
    EXPECT_EQ(book.TextRC(2, 3), QStringLiteral("测试公司"));
    EXPECT_EQ(book.TextRC(3, 3), QStringLiteral("110101234567890"));
    // Typed in the grid and read back when another schedule is shown; the derived rows come from
    // the template's formulas on screen and from the computation in the block.
    book.SetNumberRC(6, 3, 120);
    book.SetNumberRC(7, 3, 100);
    book.SetNumberRC(10, 3, 40);
    book.Recalc();
    EXPECT_DOUBLE_EQ(book.NumberRC(8, 3), 0.2);
    EXPECT_DOUBLE_EQ(book.NumberRC(11, 3), 40);
    d.Show("A0000");
    EXPECT_DOUBLE_EQ(d.Get(development, 4, 'c'), 60);
    EXPECT_DOUBLE_EQ(d.Get(development, 6, 'c'), 40);

    // A confirmed return keeps the block whatever the grid holds when it is hidden.
    d.Kind->ActivateReport(development);
    const QByteArray before = TLedgerDeclaration::Block(development);
    d.Decl.Flags = QvStatusConfirmed;
    book.SetNumberRC(6, 3, 999);
    d.Show("A0000");
    d.Decl.Flags = QvStatusUndeclared;
    EXPECT_EQ(TLedgerDeclaration::Block(development), before);
}

TEST(Ent2008Ledgers, WhileShownALedgerOffersItsDeleteCommandAndItsHints)
{
    AutoAnswerMessages(QMessageBox::Ok);
    TLedgerDeclaration d;
    d.New("S0004");
    TQvReportData* wages = d.New("S0004");
    d.New("S0008", true);
    IReportAction* remove = d.Kind->GetAction(&d.Decl, cmdDeleteLedger);
    EXPECT_EQ(remove->Caption(), QStringLiteral("删除 表⒏存货税法与会计差异明细表"));
    EXPECT_TRUE(remove->Enabled());
    EXPECT_EQ(d.Messages().mid(0, 4),
              (QStringList{QString::fromUtf16(TipInsertRows),
                           QStringLiteral("本表每个填录的行次都需要录入有效的“日期”项目信息后才能正确保存。"), HintGuangdong,
                           HintAddDelete}));
    d.Kind->ActivateReport(wages);
    EXPECT_EQ(d.Messages().mid(0, 2), (QStringList{HintGuangdong, HintAddDelete}));
    EXPECT_FALSE(d.Messages().contains(QString::fromUtf16(TipInsertRows)));
    EXPECT_FALSE(d.Kind->GetAction(&d.Decl, CmdInsertRow)->Enabled()) << "no rows to add in a fixed ledger";

    // The command deletes the shown instance after the question, and only that one.
    ClearShownMessages();
    d.Run(cmdDeleteLedger, 5);
    EXPECT_EQ(ShownMessages().size(), 1);
    EXPECT_EQ(d.Codes().count(QStringLiteral("S0004")), 1);
    EXPECT_EQ(d.Codes().count(QStringLiteral("S0008")), 1);
    EXPECT_EQ(d.Decl.Modified, 1);
    // Cancelled, nothing goes.
    d.Kind->ActivateReport(d.Data("S0004"));
    AutoAnswerMessages(QMessageBox::Cancel);
    d.Run(cmdDeleteLedger, 5);
    EXPECT_EQ(d.Codes().count(QStringLiteral("S0004")), 1);
    // Another schedule shown: the command is back to its own caption and disabled.
    d.Show("A0000");
    EXPECT_EQ(remove->Caption(), QStringLiteral("删除当前台账报表"));
    EXPECT_FALSE(remove->Enabled());
    EXPECT_FALSE(d.Messages().contains(HintAddDelete));
    // A user who may only read sees the command disabled.
    d.Taxpayer.Rights = 1;
    d.Kind->ActivateReport(d.Data("S0004"));
    EXPECT_FALSE(remove->Enabled());
    d.Taxpayer.Rights = 4;
    ClearShownMessages();
}

namespace {

// A line of a list ledger: its text in `textColumn`, dates by column, amounts by column.
TFormListLine ListLine(TQvReportData* data, char textColumn, const QString& text,
                       std::initializer_list<std::pair<char, QDate>> dates, std::initializer_list<std::pair<char, double>> amounts)
{
    const TFormDescription& form = TLedgerDeclaration::Ledger(data)->Form();
    TFormListLine line = NewFormListLine(form, *form.ShownList(), 0);
    line.Texts[form.ColumnOf(QString(QChar(textColumn)))] = text;
    for (const auto& [column, date] : dates)
        line.Values[form.ColumnOf(QString(QChar(column)))] = TFormValue::OfRatio(DateToSerial(date));
    for (const auto& [column, amount] : amounts)
        line.Values[form.ColumnOf(QString(QChar(column)))] = TFormValue::OfAmount(CurrencyOfDouble(amount));
    return line;
}

QStringList ColumnTexts(TF1Book& book, int col, int first, int last)
{
    QStringList texts;
    for (int row = first; row <= last; ++row)
        texts.append(book.TextRC(row, col));
    return texts;
}

}  // namespace

TEST(Ent2008Ledgers, ListLinesShowWithTwoSpareRowsAndTheRowCommandsKeepEveryColumnOfALine)
{
    AutoAnswerMessages(QMessageBox::Ok);
    TLedgerDeclaration d;
    TQvReportData* income = d.New("S0001");
    QList<TFormListLine>& lines = *TLedgerDeclaration::Ledger(income)->Lines(income);
    for (int i = 1; i <= 11; ++i)
        lines.append(ListLine(income, 'b', QStringLiteral("收入%1").arg(i), {{'c', QDate(2008, 1, i)}, {'e', QDate(2009, 2, i)}},
                              {{'d', i}, {'f', i * 10.0}, {'g', i * 100.0}, {'h', i * 1000.0}}));
    d.Kind->ActivateReport(income);
    TF1Book& book = d.Book();
    // Eleven lines in rows 6-16, two empty rows below, numbered to 13.
    EXPECT_EQ(book.TextRC(16, 2), QStringLiteral("收入11"));
    EXPECT_EQ(ColumnTexts(book, 2, 17, 18), (QStringList{QString(), QString()}));
    EXPECT_EQ(book.NumberRC(18, 1), 13);
    EXPECT_EQ(book.NumberRC(19, 1), 0);

    // From the heading the new row goes to the first line's row; every column of the lines
    // moves with them.
    d.Run(CmdInsertRow, 3);
    EXPECT_EQ(book.Row(), 6);
    EXPECT_EQ(book.TextRC(6, 2), QString());
    const auto expectLine = [&book](int row, int i) {
        EXPECT_EQ(book.TextRC(row, 2), QStringLiteral("收入%1").arg(i)) << row;
        EXPECT_EQ(book.NumberRC(row, 3), DateToSerial(QDate(2008, 1, i))) << row;
        EXPECT_EQ(book.NumberRC(row, 4), i) << row;
        EXPECT_EQ(book.NumberRC(row, 5), DateToSerial(QDate(2009, 2, i))) << row;
        EXPECT_EQ(book.NumberRC(row, 6), i * 10) << row;
        EXPECT_EQ(book.NumberRC(row, 7), i * 100) << row;
        EXPECT_EQ(book.NumberRC(row, 8), i * 1000) << row;
    };
    expectLine(7, 1);
    expectLine(17, 11);
    // From below the rows, to the last row.
    d.Run(CmdInsertRow, 40);
    EXPECT_EQ(book.Row(), 19);
    EXPECT_EQ(book.NumberRC(20, 1), 15);
    // The first line deleted: the others move up with all their columns.
    d.Run(CmdDeleteRow, 7);
    expectLine(7, 2);
    d.Show("A0000");
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.first().Texts.value(0), QStringLiteral("收入2"));

    // Saved and loaded: the same lines.
    TLedgerDeclaration again(false);
    again.Load(d.Stream());
    TQvReportData* incomeAgain = again.Kind->FindReportData(&again.Decl, ReportIdOfCode(QStringLiteral("S0001")));
    ASSERT_NE(incomeAgain, nullptr);
    EXPECT_EQ(*TLedgerDeclaration::Ledger(incomeAgain)->Lines(incomeAgain), lines);
}

TEST(Ent2008Ledgers, ListRowCommandsRefuseOutsideTheRowsAndBelowTheTemplatesTenRows)
{
    AutoAnswerMessages(QMessageBox::Ok);
    TLedgerDeclaration d;
    d.New("S0008", true);
    TF1Book& book = d.Book();
    const int maxRow = book.MaxRow();
    ClearShownMessages();
    d.Run(CmdDeleteRow, 9);
    d.Run(CmdDeleteRow, 3);
    EXPECT_EQ(ShownMessages(), (QStringList{QString::fromUtf16(MsgTooFewRows), QString::fromUtf16(MsgCannotDeleteRow)}));
    EXPECT_EQ(book.MaxRow(), maxRow);
    d.Run(CmdInsertRow, 12);
    EXPECT_EQ(book.MaxRow(), maxRow + 1);
    EXPECT_EQ(book.FormulaRC(12, 12), QStringLiteral("J12-K12")) << "the new row computes its sales adjustment";
    EXPECT_EQ(book.FormulaRC(12, 15), QStringLiteral("M12-N12"));
    ClearShownMessages();
    d.Run(CmdDeleteRow, 12);
    EXPECT_TRUE(ShownMessages().isEmpty());
    EXPECT_EQ(book.MaxRow(), maxRow);
    ClearShownMessages();
}

TEST(Ent2008Ledgers, ARowWithAmountsButNoDateOrSummaryIsKeptAndNamedInTheCheck)
{
    const struct {
        const char* Code;
        int Row;           // a data row
        int AmountColumn;
        const char* Missing;
        int FirstRow;      // where the line shows once the grid is shown again
    } cases[] = {
        {"S0001", 8, 4, "摘要", 6},
        {"S0008", 10, 4, "日期", 9},
        {"S0009", 8, 5, "日期", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        TLedgerDeclaration d;
        TQvReportData* data = d.New(c.Code, true);
        d.Book().SetNumberRC(c.Row, c.AmountColumn, 1234.56);
        if (QLatin1String(c.Code) != u"S0001")
            d.Book().SetTextRC(c.Row, 3, QStringLiteral("领用"));
        d.Show("A0000");
        ASSERT_EQ(TLedgerDeclaration::Ledger(data)->Lines(data)->size(), 1) << "the typed amount is not dropped";
        EXPECT_TRUE(d.Errors().contains(QStringLiteral("第 %1 行已填有数据，但“%2”未填写，请补全或删除该行。")
                                            .arg(c.FirstRow)
                                            .arg(QString::fromUtf8(c.Missing))))
            << d.Errors().join(u'\n').toStdString();
        // It stays through saving and loading, in its row.
        TLedgerDeclaration again;
        again.Load(d.Stream());
        again.Kind->ActivateReport(again.Kind->FindReportData(&again.Decl, ReportIdOfCode(QLatin1String(c.Code))));
        EXPECT_DOUBLE_EQ(again.Book().NumberRC(c.FirstRow, c.AmountColumn), 1234.56);
    }
}

TEST(Ent2008Ledgers, TheInvestmentsSharesShowAsANumberAndARatioAsAPercentage)
{
    TLedgerDeclaration d;
    TQvReportData* investment = d.New("S0009");
    TFormListLine line = ListLine(investment, 'c', QStringLiteral("增持"), {{'b', QDate(2008, 6, 30)}}, {{'e', 500}});
    line.Values[TLedgerDeclaration::Column(investment, 'd')] = TFormValue::OfRatio(0.25);
    TLedgerDeclaration::Ledger(investment)->Lines(investment)->append(line);
    d.Kind->ActivateReport(investment);
    EXPECT_EQ(d.Book().DisplayTextRC(7, 4), QStringLiteral("25.000000%"));
    // Shares are a number; a ratio typed as a percentage is a ratio.
    ASSERT_TRUE(d.TypeInto(7, 4, QStringLiteral("2")));
    EXPECT_EQ(d.Book().DisplayTextRC(7, 4), QStringLiteral("2.000000"));
    ASSERT_TRUE(d.TypeInto(8, 2, QStringLiteral("2008-09-30")));
    ASSERT_TRUE(d.TypeInto(8, 4, QStringLiteral("40%")));
    EXPECT_EQ(d.Book().DisplayTextRC(8, 4), QStringLiteral("40.000000%"));
    d.Show("A0000");
    const QList<TFormListLine>& lines = *TLedgerDeclaration::Ledger(investment)->Lines(investment);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines[0].Values.value(TLedgerDeclaration::Column(investment, 'd')).AsDouble(), 2);
    EXPECT_DOUBLE_EQ(lines[1].Values.value(TLedgerDeclaration::Column(investment, 'd')).AsDouble(), 0.4);
    d.Kind->ActivateReport(investment);
    EXPECT_EQ(d.Book().DisplayTextRC(7, 4), QStringLiteral("2.000000"));
    EXPECT_EQ(d.Book().DisplayTextRC(8, 4), QStringLiteral("40.000000%"));
}

TEST(Ent2008Ledgers, AnItemNameLongerThanItsShortFieldIsNamedBeforeItWouldBeCut)
{
    TLedgerDeclaration d;
    TQvReportData* provision = d.New("S0011", true);
    const QString tooLong = QStringLiteral("“跌价或减值准备名称：”超过了 255 个字节（127 个汉字），保存时将被截短，请缩短后再保存。");
    const QString fits = QString(127, QChar(0x8D44));  // 254 bytes
    d.SetText(provision, 5, 'n', fits);
    EXPECT_FALSE(d.Errors().contains(tooLong));
    d.SetText(provision, 5, 'n', fits + QStringLiteral("产"));  // 256 bytes
    EXPECT_TRUE(d.Errors().contains(tooLong)) << d.Errors().join(u'\n').toStdString();
    // What the stream would keep is cut on a character boundary.
    EXPECT_EQ(TLedgerDeclaration::Block(provision).mid(130), ShortText(fits));
}
