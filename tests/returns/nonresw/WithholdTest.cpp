// The withholding report: its computations, its blocks and stream, a new report, the report
// panel, the refused filing, the print list, the form in the grid, the details dialog and the help.
#include "F1Book.h"
#include "HelpArchive.h"
#include "HelpArchiveWriter.h"
#include "StreamOperation.h"
#include "TestUtil.h"
#include "WithholdDialogs.h"
#include "WithholdFixture.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

using namespace NonresW;

namespace {
// Money and rates are held as whole numbers scaled by 10000. Half a unit is added in the direction
// of the sign because the cast truncates toward zero: 6.8271 * 10000 may come out just below
// 68271, and the half still brings it to 68271.
constexpr TFormCurrency Amount(double value) { return static_cast<TFormCurrency>(value * 10000 + (value < 0 ? -0.5 : 0.5)); }
}  // namespace

TEST(NonresWithholdForm, ComputedLines)
{
    // Entered lines (1, 3, 4, 7, 9, 11, 14, 15, 17), then the computed ones expected.
    const struct {
        const char* Case;
        // Line number to value in plain units; Amount scales it. A line that is not named keeps
        // what a new record holds.
        std::map<int, double> In;
        std::map<int, double> Out;
    } cases[] = {
        {"foreign currency and a reduced rate", {{1, 5000}, {3, 1000}, {4, 6.8271}, {7, 1827.10}, {9, 0.1}, {11, 0.05}},
         {{5, 6827.10}, {6, 11827.10}, {8, 10000}, {10, 1000}, {12, 500}, {13, 500}}},
        {"deduction above the income", {{1, 100}, {7, 250}, {9, 0.1}, {11, 0.05}}, {{6, 100}, {8, 0}, {10, 0}, {12, 0}, {13, 0}}},
        {"actual rate above the rate", {{1, 1000}, {9, 0.1}, {11, 0.2}}, {{10, 100}, {12, 200}, {13, 0}}},
        {"designated withholding", {{14, 200000}, {15, 0.15}, {17, 0.25}}, {{16, 30000}, {18, 7500}}},
        {"half a cent rounds away from zero", {{1, 0.05}, {9, 0.1}}, {{8, 0.05}, {10, 0.01}}},
        {"a product of four decimals", {{3, 333.33}, {4, 6.8271}}, {{5, 2275.68}}},
        {"negative designated income", {{14, -1000}, {15, 0.1}, {17, 0.25}}, {{16, 0}, {18, 0}}},
    };
    for (const auto& c : cases) {
        TEX000Data d;
        for (const auto& [line, value] : c.In)
            d.Lines[line] = Amount(value);
        RecalculateEX000(d);
        // The scaled integers are compared exactly, so rounding to the cent is tested too: 333.33
        // * 6.8271 is 2275.677..., which has to be stored as 2275.68.
        for (const auto& [line, value] : c.Out)
            EXPECT_EQ(d.Lines[line], Amount(value)) << c.Case << ", line " << line;
    }
}

// Writes a record whose fields differ from one another and reads it into an empty one, so that two
// fields swapped or shifted in the block show up as unequal values.
TEST(NonresWithholdForm, BlockRoundTripKeepsEveryField)
{
    TEX000Data d;
    for (int i = 1; i <= 20; ++i)
        d.Texts[i] = QStringLiteral("英：Text %1 文本").arg(i);
    d.ContractBegin = DateToSerial(QDate(2009, 3, 1));
    d.ContractEnd = DateToSerial(QDate(2010, 2, 28));
    d.IncomeDate = DateToSerial(QDate(2009, 6, 30));
    d.ContractTotal = 123456789012;  // 12345678.9012
    d.Lines[1] = 50000000;
    d.CurrencyName = QStringLiteral("美元");
    // The line number is added so that neighbouring lines differ in the last decimal and a shift
    // by one line is noticed.
    for (int line = 3; line <= 18; ++line)
        d.Lines[line] = 1234567890123LL + line;  // four decimals that no double holds exactly
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        // The writing buffer lives in its own scope, so it is closed and gone before the bytes are
        // read through a second one.
        WriteEX000Block(d, &out);
    }
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TEX000Data back;
    ReadEX000Block(back, &in);
    // The reader has to consume exactly what the writer wrote. Bytes left over would be taken for
    // the start of whatever follows the block in a longer stream.
    EXPECT_TRUE(in.atEnd());
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(back.Texts[i], d.Texts[i]) << i;
    EXPECT_EQ(back.ContractBegin, d.ContractBegin);
    EXPECT_EQ(back.ContractEnd, d.ContractEnd);
    EXPECT_EQ(back.IncomeDate, d.IncomeDate);
    EXPECT_EQ(back.ContractTotal, d.ContractTotal);
    EXPECT_EQ(back.Lines[1], d.Lines[1]);
    EXPECT_EQ(back.CurrencyName, d.CurrencyName);
    for (int line = 3; line <= 18; ++line)
        EXPECT_EQ(back.Lines[line], d.Lines[line]) << line;
    // Lines 3 to 18 are the last 128 bytes, as held.
    QBuffer tail(&bytes);
    tail.open(QIODevice::ReadOnly);
    tail.seek(bytes.size() - 128);
    EXPECT_EQ(ReadStreamCurrency(&tail), d.Lines[3]);
}

// Runs NewDeclare three times against a taxpayer who already has a report of the year: refused at
// the question, carried through, and cancelled in the dialogs. A call that fails has to leave its
// record without declaration info.
TEST(NonresWithholdDeclare, NewReportAsksFirstAndNeverAboutTheSameYear)
{
    // Taken from the clock, since the caption and the period of the new report are compared with
    // last year further down.
    const int year = QDate::currentDate().year() - 1;
    TWithholdDeclaration existing(year);
    existing.Taxpayer.Declarations = std::make_unique<QList<TDeclareRec*>>();
    // The list holds a plain pointer to the fixture's own record. It puts a report of the same
    // year in front of NewDeclare, the situation in which a second question could be expected.
    existing.Taxpayer.Declarations->append(&existing.Decl);

    // No to the first question: no dialog, no declaration.
    TDeclareRec refused;
    // The kind and the taxpayer are set by the caller before NewDeclare; the info and the report
    // list are what the call itself has to make.
    refused.Declare = existing.Kind;
    refused.Taxpayer = &existing.Taxpayer;
    {
        TDialogAnswerer answerer;
        AutoAnswerMessages(QMessageBox::No);
        // Shown messages add up across calls, so the list is emptied first and the comparison
        // below covers this call alone.
        ClearShownMessages();
        EXPECT_FALSE(existing.Kind->NewDeclare(&refused));
        EXPECT_TRUE(answerer.Names.isEmpty());
        EXPECT_EQ(ShownMessages(), QStringList{NewDeclareQuestion()});
    }
    EXPECT_EQ(Nonres::InfoOf(&refused), nullptr);
    EXPECT_EQ(refused.ReportDataList, nullptr);

    // Yes: the confirmation and the details, and a second report of the same year is made
    // without another question.
    TDeclareRec decl;
    decl.Declare = existing.Kind;
    decl.Taxpayer = &existing.Taxpayer;
    {
        TDialogAnswerer answerer;
        AutoAnswerMessages(QMessageBox::Yes);
        ClearShownMessages();
        // An assertion that stops the test, because the lines below go through the info and the
        // report list, which exist only after success.
        ASSERT_TRUE(existing.Kind->NewDeclare(&decl));
        // The order counts: the area dialog comes before the details.
        EXPECT_EQ(answerer.Names, (QStringList{QStringLiteral("TfrmEntAreaConfigure"), QStringLiteral("TfrmDeclareDetail")}));
        // The one question in the list is also the proof that nothing was asked about the existing
        // report of that year.
        EXPECT_EQ(ShownMessages(), QStringList{NewDeclareQuestion()});
    }
    EXPECT_EQ(decl.Caption, QStringLiteral("%1年度扣缴企业所得税报告表").arg(year));
    EXPECT_EQ(SerialToDate(decl.SB), QDate(year, 1, 1));
    EXPECT_EQ(SerialToDate(decl.SE), QDate(year, 12, 31));
    EXPECT_EQ(GetDeclareYear(&decl), year);
    EXPECT_EQ(GetDeclareStatus(&decl), QvStatusUndeclared);
    EXPECT_EQ(Nonres::InfoOf(&decl)->CollectionType, QStringLiteral("A"));
    QStringList names;
    for (TQvReportData* data : *decl.ReportDataList)
        names << data->Name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("扣缴企业所得税报告表封面"), QStringLiteral("扣缴企业所得税报告表")}));
    EXPECT_FALSE(decl.Modified);
    // Only the record that was really made is closed; the refused one and the cancelled one hold
    // no info.
    existing.Kind->CloseDeclare(&decl);

    // Cancelling the details leaves none.
    TDeclareRec cancelled;
    cancelled.Declare = existing.Kind;
    cancelled.Taxpayer = &existing.Taxpayer;
    {
        TDialogAnswerer answerer(2);
        // Yes gets past the first question, so the failure below comes from the dialogs and not
        // from a refusal.
        AutoAnswerMessages(QMessageBox::Yes);
        EXPECT_FALSE(existing.Kind->NewDeclare(&cancelled));
    }
    EXPECT_EQ(Nonres::InfoOf(&cancelled), nullptr);

    // Every taxpayer is offered the kind, domestic ones too.
    EXPECT_TRUE(existing.Kind->AcceptsTaxpayer(&existing.Taxpayer));
    EXPECT_EQ(existing.Kind->GetCode(), 20090004);
    EXPECT_EQ(existing.Kind->GetKind(), 4);
}

// Saves a filled declaration, loads it into a second one and saves that again, then takes the
// cover block apart to fix where the area code stands and what a block without it yields.
TEST(NonresWithholdStream, DeclarationRoundTripAndTheShorterCover)
{
    TWithholdDeclaration d;
    d.Info()->ReportDate = DateToSerial(QDate(2010, 1, 15));
    d.Info()->RepOffice = 1;  // not a field of this cover: never stored
    TEX000Data& x = *d.Data();
    x.Texts[12] = QStringLiteral("中：环球许可公司");
    x.Texts[13] = QStringLiteral("英：Global Licensing Ltd.");
    x.IncomeDate = DateToSerial(QDate(2009, 6, 30));
    x.ContractTotal = Amount(8000000.5);
    x.Lines[1] = Amount(5000);
    x.CurrencyName = QStringLiteral("美元");
    x.Lines[3] = Amount(1000);
    x.Lines[4] = Amount(6.8271);
    x.Lines[9] = Amount(0.1);
    RecalculateEX000(x);
    const QByteArray first = d.Stream();

    TWithholdDeclaration e;
    e.Load(first);
    EXPECT_EQ(e.Codes(), (QStringList{"EINFO", "EX000"}));
    EXPECT_EQ(e.Info()->ReportDate, d.Info()->ReportDate);
    // The 1 set in the first declaration did not travel; the second keeps its own 0.
    EXPECT_EQ(e.Info()->RepOffice, 0);
    EXPECT_EQ(e.Info()->AreaCode, QStringLiteral("310000"));
    EXPECT_EQ(e.Data()->Texts[13], x.Texts[13]);
    EXPECT_EQ(e.Data()->ContractTotal, x.ContractTotal);
    EXPECT_EQ(e.Data()->Lines[5], Amount(6827.10));
    // Brings the field that is not stored to the same value in both, so that the two streams are
    // made from matching records.
    d.Info()->RepOffice = 0;
    const QByteArray again = e.Stream(), original = d.Stream();
    qsizetype differs = 0;
    // Walks to the first unequal byte instead of comparing the arrays whole, so that a failure
    // tells the offset at which the streams part. With equal streams the walk ends at their full
    // size.
    while (differs < std::min(again.size(), original.size()) && again[differs] == original[differs])
        ++differs;
    EXPECT_EQ(again.size(), original.size());
    EXPECT_EQ(differs, original.size()) << "saved again byte for byte";

    // The cover ends with the area code right after LocalTax (then the whole id, as the annual
    // return keeps it); a block that ends after LocalTax takes the taxpayer's area.
    d.Info()->TaxOfficeKind = 1;
    // Differs from the 310000 of the fixture, so that a stored area code can be told from the
    // taxpayer's own filled in as a substitute.
    d.Info()->AreaCode = QStringLiteral("440300");
    QByteArray cover;
    {
        QBuffer out(&cover);
        out.open(QIODevice::WriteOnly);
        Nonres::WriteCoverBlock(*d.Info(), &out, false);
    }
    QByteArray id;
    {
        QBuffer out(&id);
        out.open(QIODevice::WriteOnly);
        // The id is written through the same stream function so that its stored size is measured,
        // not assumed.
        WriteStreamString(&out, d.Info()->TaxpayerId);
    }
    // The seven bytes are the office kind, 1, and the six characters of the area code. The literal
    // is split in two because the digits would otherwise be read as part of the hex escape.
    EXPECT_EQ(cover.mid(cover.size() - id.size() - 7), QByteArray("\x01" "440300", 7) + id);
    Nonres::TDeclareInfoRec back;
    Nonres::ReadCoverBlock(back, cover, QStringLiteral("310000"), false);
    EXPECT_EQ(back.TaxOfficeKind, 1);
    EXPECT_EQ(back.AreaCode, QStringLiteral("440300"));
    EXPECT_EQ(back.TaxpayerName, d.Info()->TaxpayerName);
    EXPECT_EQ(back.Address, QStringLiteral("上海市浦东新区一号"));
    Nonres::TDeclareInfoRec older;
    // Cutting off the id and the six characters of the area code leaves the office kind as the
    // last byte. The kind is therefore still read as 1, while the area falls back to the 310000
    // passed in.
    Nonres::ReadCoverBlock(older, cover.left(cover.size() - id.size() - 6), QStringLiteral("310000"), false);
    EXPECT_EQ(older.TaxOfficeKind, 1);
    EXPECT_EQ(older.AreaCode, QStringLiteral("310000"));
}

// Opens the edit window on an undeclared report with rights 3 and checks what the user meets
// there: the report panel, the command to declare, and the print list.
TEST(NonresWithholdWindow, PanelDeclareRefusalAndPrintList)
{
    TWithholdDeclaration d(2009, QvStatusUndeclared, 3);
    d.Open();
    // Stops the test if the count is wrong, since the next line takes the first group.
    ASSERT_EQ(d.Window->Groups.size(), 1);
    TReportGroupRec* group = d.Window->Groups.first();
    EXPECT_EQ(group->Action->Caption(), QStringLiteral("扣缴所得税报表"));
    EXPECT_TRUE(group->Action->Visible());
    ASSERT_EQ(group->Items->size(), 3);
    EXPECT_EQ(group->Items->at(0)->Action, d.Kind->GetAction(&d.Decl, cmdTaxpayer));
    // The middle row of the panel carries no action, so code that walks the rows must allow for
    // null.
    EXPECT_EQ(group->Items->at(1)->Action, nullptr);
    EXPECT_EQ(OwnAction(group->Items->at(2)->Action)->ReportData, d.EX000());
    // The numbering starts at the form; the cover's row before it does not use up a character.
    EXPECT_EQ(OwnAction(group->Items->at(2)->Action)->MenuChar(), QChar(u'1'));
    EXPECT_EQ(d.Kind->GetActiveReportData(&d.Decl), d.EX000()) << "the form is shown after the cover";

    // Declaring only says that it is not offered.
    AutoAnswerMessages(QMessageBox::Ok);
    ClearShownMessages();
    TReportAction* declare = d.Kind->GetAction(&d.Decl, cmdDeclare);
    // The command stays visible and enabled although it declares nothing: running it is how the
    // user gets the message.
    ASSERT_TRUE(declare->Visible() && declare->Enabled());
    declare->Execute();
    EXPECT_EQ(ShownMessages(), QStringList{DeclareRefusal()});
    EXPECT_EQ(GetDeclareStatus(&d.Decl), QvStatusUndeclared);
    // Neither the status nor the store may be touched by the refusal.
    EXPECT_EQ(d.Keeping.Saves, 0);

    TPrintItemList items;
    d.Kind->GetPrintItems(&d.Decl, &items);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->Caption, QStringLiteral("扣缴企业所得税报告表"));
    // The first entry is a heading without a report; the form follows one level below it.
    EXPECT_EQ(items[0]->ReportData, nullptr);
    EXPECT_EQ(items[1]->ReportData, d.EX000());
    EXPECT_EQ(items[1]->Level, 1);
    // The list holds plain pointers that GetPrintItems handed over, so they are deleted here.
    qDeleteAll(items);
}

// Follows one record between the block and the grid: loading, typing, reading back, loading again,
// then a changed taxpayer and a confirmed declaration. The steps build on one another, so their
// order matters.
TEST(NonresWithholdForm, GridShowsPrefixesAndTheEnterpriseAndReadsBack)
{
    TWithholdDeclaration d;
    d.Open();
    TF1Book& book = d.Window->Book;
    TQvReportData* data = d.EX000();
    data->Report->LoadBook(data, &book);
    // The letter gives the column and the rest the row: F13 is column 6, row 13.
    for (const char* ref : {"C7", "C9", "C15", "F13", "F15"})
        EXPECT_EQ(book.TextRC(QByteArray(ref).mid(1).toInt(), ref[0] - 'A' + 1), QStringLiteral("英：")) << ref;
    for (const char* ref : {"C14", "F12", "F14"})
        EXPECT_EQ(book.TextRC(QByteArray(ref).mid(1).toInt(), ref[0] - 'A' + 1), QStringLiteral("中：")) << ref;
    EXPECT_EQ(book.TextRC(6, 3), QStringLiteral("中：上海扣缴实业有限公司"));
    EXPECT_EQ(book.TextRC(5, 3), QStringLiteral("310101234567890"));

    // An English name typed without its prefix is stored so and shown with it next time; the
    // lines typed are read back (as saving reads them) and computed; a computed line and the
    // enterprise's own name refuse typing.
    EXPECT_TRUE(d.Type(15, 3, QStringLiteral("Global Licensing Ltd.")));
    // Typed with its prefix, this name must come back with one prefix and not two.
    EXPECT_TRUE(d.Type(13, 6, QStringLiteral("英：Global China")));
    for (const auto& [row, text] : {std::pair(23, "5000"), std::pair(25, "1000"), std::pair(26, "6.8271"), std::pair(31, "0.1")})
        EXPECT_TRUE(d.Type(row, 6, QLatin1String(text))) << row;
    EXPECT_FALSE(d.Type(32, 6, QStringLiteral("1"))) << "line 10";
    EXPECT_FALSE(d.Type(6, 3, QStringLiteral("别的名称")));
    // The record is compared only after this call, which carries the grid into it and computes.
    data->Report->ReadBook(data, &book);
    EXPECT_EQ(d.Data()->Texts[13], QStringLiteral("Global Licensing Ltd."));
    EXPECT_EQ(d.Data()->Lines[4], Amount(6.8271));
    // 1000 * 6.8271 + 5000 = 11827.10, of which a tenth is 1182.71.
    EXPECT_EQ(d.Data()->Lines[10], Amount(1182.71));
    data->Report->LoadBook(data, &book);
    EXPECT_EQ(book.TextRC(15, 3), QStringLiteral("英：Global Licensing Ltd."));
    EXPECT_EQ(book.TextRC(13, 6), QStringLiteral("英：Global China"));
    // The sheet calculates in floating point while the record holds scaled integers, hence the
    // tolerance.
    EXPECT_NEAR(book.NumberRC(32, 6), 1182.71, 1e-9) << "the sheet computes line 10 as stored";

    // The enterprise's new name shows whatever the block holds.
    d.Params.Values[QStringLiteral("NSRMC")] = QStringLiteral("上海新名称有限公司");
    // Changing the parameters is not enough: the declaration has to be told, and the grid loaded
    // again, before the new name is looked for.
    d.Kind->TaxpayerChanged(&d.Decl);
    data->Report->LoadBook(data, &book);
    EXPECT_EQ(book.TextRC(6, 3), QStringLiteral("中：上海新名称有限公司"));

    // A confirmed declaration refuses typing and takes nothing back from the grid.
    SetDeclareStatus(&d.Decl, QvStatusConfirmed);
    // Status and lock flag are set together, as the fixture does for a confirmed declaration.
    d.Info()->LockFlag = 0xFF;
    EXPECT_FALSE(d.Type(23, 6, QStringLiteral("1")));
    // Writes straight into the sheet, past the refusal of typing, so that ReadBook meets a changed
    // cell and has to leave the stored 5000 alone.
    book.SetNumberRC(23, 6, 1);
    data->Report->ReadBook(data, &book);
    EXPECT_EQ(d.Data()->Lines[1], Amount(5000));
}

// Sets dates and calls the calendar handlers directly. An end beyond the year is pulled back to 31
// December, and when the two dates cross, the end is moved to the beginning.
TEST(NonresWithholdDetails, CalendarKeepsThePeriodInItsYear)
{
    TWithholdDeclaration d(2009, QvStatusUndeclared, 3);
    TfrmDeclareDetail dialog(&d.Decl);
    EXPECT_EQ(dialog.edtReportYear->value(), 2009);
    EXPECT_FALSE(dialog.edtReportYear->isEnabled()) << "the year is chosen only while the report is made";
    dialog.edtEndDate->setDate(QDate(2010, 3, 1));
    dialog.EndDateChosen();
    EXPECT_EQ(dialog.edtEndDate->date(), QDate(2009, 12, 31));
    dialog.edtBegindate->setDate(QDate(2009, 5, 1));
    dialog.edtEndDate->setDate(QDate(2009, 4, 1));
    dialog.EndDateChosen();
    EXPECT_EQ(dialog.edtEndDate->date(), QDate(2009, 5, 1));
    dialog.edtBegindate->setDate(QDate(2009, 7, 1));
    // Here the beginning is the date just chosen, 1 July, so the end goes up from 1 May to meet
    // it.
    dialog.BeginDateChosen();
    EXPECT_EQ(dialog.edtEndDate->date(), QDate(2009, 7, 1));
    dialog.rdRepDateSet->setChecked(true);
    // The report date may lie outside the declared year; the limit applies to the period.
    dialog.rdRepDate->setDate(QDate(2010, 2, 3));
    // Accepting is what carries the dates into the declaration and its info.
    dialog.accept();
    EXPECT_EQ(SerialToDate(d.Decl.SB), QDate(2009, 7, 1));
    EXPECT_EQ(SerialToDate(d.Decl.SE), QDate(2009, 7, 1));
    EXPECT_EQ(SerialToDate(d.Info()->ReportDate), QDate(2010, 2, 3));
    EXPECT_EQ(GetDeclareYear(&d.Decl), 2009);
}

// The first part tries to confirm a reversed period with OK, the second opens the dialog with
// rights 1.
TEST(NonresWithholdDetails, APeriodThatEndsBeforeItBeginsIsRefusedAndAReaderChangesNothing)
{
    {
        TWithholdDeclaration d(2009, QvStatusUndeclared);
        const double begin = d.Decl.SB;
        ClearShownMessages();
        AutoAnswerMessages(QMessageBox::Ok);
        TfrmDeclareDetail dialog(&d.Decl);
        // The dialog must be shown, or its being visible after the click would prove nothing.
        dialog.show();
        dialog.edtBegindate->setDate(QDate(2009, 12, 1));
        // The handlers are not called this time, so the dates stay crossed and the check behind OK
        // is reached.
        dialog.edtEndDate->setDate(QDate(2009, 6, 30));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(ShownMessages().size(), 1);
        EXPECT_TRUE(ShownMessages().first().contains(QStringLiteral("所属期起不能晚于所属期止")));
        EXPECT_EQ(d.Decl.SB, begin) << "nothing is applied";
    }
    TWithholdDeclaration reader(2009, QvStatusUndeclared, 1);
    TfrmDeclareDetail dialog(&reader.Decl);
    EXPECT_FALSE(dialog.btnOK->isEnabled());
    EXPECT_FALSE(dialog.rdRepDateSet->isEnabled());
    EXPECT_FALSE(dialog.rdRepDate->isEnabled());
}

// Compares the help sources with the built archive, in both the notes and the cell texts, and then
// walks the workbooks for cells that have no help.
TEST(NonresWithholdHelp, EveryEntryAndComputedCellHasHelpAndTheArchiveCarriesIt)
{
    QList<TReportHelp> reports;
    QString error;
    ASSERT_TRUE(LoadReportHelpSources({QStringLiteral(QV_TEST_SOURCE_DIR "/../src/returns/nonresw/help")}, reports, &error))
        << error.toStdString();
    THelpArchive archive;
    ASSERT_TRUE(archive.Load(QStringLiteral(QV_BIN_DIR "/mimefp.nrkj.dat"), &error)) << error.toStdString();
    // Faults are gathered and reported together at the end, so that one run names all the gaps.
    QStringList faults;
    for (const TReportHelp& report : reports) {
        if (CodeTable().IndexOf(report.Code) < 0 || report.Notes.isEmpty())
            faults << report.Code + QStringLiteral(": 不是本报告表的报表或没有填表说明");
        if (archive.ReadHelpEntry(report.Code) != report.Notes)
            faults << report.Code + QStringLiteral(": 帮助文件中的说明不同");
        QSet<QString> keys;
        for (const TCellHelp& cell : report.Cells) {
            keys.insert(cell.Cell);
            // Cell help is looked up by report code and cell joined with an exclamation mark.
            if (archive.GetHelpText(report.Code + u'!' + cell.Cell) != cell.Html)
                faults << report.Code + u'!' + cell.Cell + QStringLiteral(": 帮助文件中没有");
        }
        TF1Book book;
        // A report for which no workbook can be loaded has no grid to walk; its notes and cell
        // texts have been compared by then.
        if (!LoadReportWorkbook(QStringLiteral(":/nonresw/F1BOOK"), report.Code, &book))
            continue;
        // A cell needs help if it is unlocked, so that it can be typed into, or if its type is
        // negative, which marks a formula.
        for (int row = 1; row <= book.MaxRow(); ++row)
            for (int col = 1; col <= book.MaxCol(); ++col)
                if ((!book.CellStyle(row, col).Locked || book.TypeRC(row, col) < 0) && !keys.contains(book.FormatRCNr(row, col)))
                    faults << report.Code + u'!' + book.FormatRCNr(row, col) + QStringLiteral(": 没有帮助");
    }
    // Without this count an empty list of sources would pass, as the loop would find no faults.
    EXPECT_EQ(reports.size(), 2);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// Exports one declaration to a file and imports it into a separate one. The imported data counts
// as modified, because it has not been saved there yet.
TEST(NonresWithholdStream, BackupRestoresTheReport)
{
    TWithholdDeclaration d;
    d.Data()->Texts[10] = QStringLiteral("US-998877");
    d.Data()->Lines[14] = Amount(200000);
    const QString file = TestOutputPath(QStringLiteral("nonresw-backup.zip"));
    QString error;
    ASSERT_TRUE(d.Kind->ExportTo(&d.Decl, file, &error)) << error.toStdString();
    TWithholdDeclaration e;
    ASSERT_TRUE(e.Kind->ImportFrom(&e.Decl, file, &error)) << error.toStdString();
    EXPECT_EQ(e.Codes(), (QStringList{"EINFO", "EX000"}));
    EXPECT_EQ(e.Data()->Texts[10], QStringLiteral("US-998877"));
    EXPECT_EQ(e.Data()->Lines[14], Amount(200000));
    EXPECT_TRUE(e.Decl.Modified);
}
