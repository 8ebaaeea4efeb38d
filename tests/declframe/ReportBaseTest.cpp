/*
 * Runs report instances through their life in a test window: showing fills a workbook from a
 * template and the data block, hiding reads the grid back into the block. Around that path the
 * tests check edit locks, declaration commands, Excel export, cell help, template overrides, fixed
 * texts and the single-report file format. The fixture supplies a kind, a declaration, its window
 * and one filled instance; the last test builds its own set for a ledger report. Template folder,
 * help archive and override files outlive a single test, so the tests that set them also put them
 * back.
 */
#include "DeclframeFixture.h"
#include "HelpArchive.h"
#include "HelpArchiveWriter.h"
#include "QvConst.h"
#include "QvGbk.h"
#include "TestUtil.h"

#include <QDir>
#include <QMessageBox>
#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A declaration of the test kind shown in a window, with the fixture templates.
class ReportBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the first ShowReport, which loads its template from this folder.
        SetReportTemplateFolder(FixturePath("declframe/fixtures/templates"));
        Window = new TTestEditWindow(&Declaration.Decl);
        Declaration.Decl.EditWindow = Window;
        Report = Kind.FindReport(TestReportId(2));
        Data = Report->CreateReportData(&Declaration.Decl);
        // Amounts are kept in ten-thousandths: 1234500 appears in the grid as 123.45.
        TTestReport<>::BlockOf(Data)->Amount = 1234500;
        TTestReport<>::BlockOf(Data)->Name = QStringLiteral("主营业务");
    }
    // The folder is shared by the whole process, so it is reset for the tests that follow.
    void TearDown() override { SetReportTemplateFolder(QString()); }

    // Must stay declared before Declaration, whose initializer takes its address; members are
    // built in this order and destroyed in reverse.
    TTestDeclare Kind;
    TTestDeclaration Declaration{&Kind};
    TTestEditWindow* Window = nullptr;
    IQvReport* Report = nullptr;
    TQvReportData* Data = nullptr;
};

// Moves the cursor to the cell and asks the kind to start an edit there; the answer comes back
// through cancel.
bool EditRefused(TTestDeclare& kind, TDeclareRec* decl, TF1Book& book, int row, int col)
{
    book.SetActiveCell(row, col);
    QString text = "1";
    bool cancel = false;
    kind.StartEdit(decl, text, cancel);
    return cancel;
}

}  // namespace

TEST_F(ReportBase, ShownReportIsBoundToItsTemplateAndRefusesLockedCells)
{
    Report->ShowReport(Data);
    TF1Book& book = Window->Book;
    // Active is 255 while an instance is shown and 0 once it is hidden.
    EXPECT_EQ(Data->Active, 255);
    EXPECT_TRUE(Report->GetAction(Data, 0)->Checked());
    EXPECT_EQ(book.Title(), QStringLiteral("附表⒈收入明细表.Report"));
    EXPECT_EQ(book.TextRC(1, 1), QStringLiteral("收入明细表"));
    EXPECT_EQ(book.NumberRC(4, 3), 123.45);
    EXPECT_EQ(book.NumberRC(5, 3), 123.45);  // the template's formula
    // Filling the grid from the block must not count as a change by the user.
    EXPECT_FALSE(book.Modified());
    // The settings every report book gets.
    EXPECT_FALSE(book.ShowEditBar());
    EXPECT_FALSE(book.AllowFormulas());
    EXPECT_FALSE(book.EnableProtection());
    EXPECT_FALSE(book.ShowZeroValues());
    EXPECT_EQ(book.ColWidthUnits(), F1ColWidthUnitsTwips);
    EXPECT_EQ(book.Row(), 1);
    EXPECT_EQ(book.Col(), 1);

    // Only the two input cells of row 4 accept an edit. The heading, the formula in row 5, the
    // label column and a cell far outside the form are refused.
    const struct {
        int row, col;
        bool refused;
    } cells[] = {{4, 3, false}, {4, 4, false}, {3, 3, true}, {5, 3, true}, {4, 2, true}, {9, 9, true}};
    for (const auto& c : cells)
        EXPECT_EQ(EditRefused(Kind, &Declaration.Decl, book, c.row, c.col), c.refused) << c.row << "," << c.col;

    // Hiding reads the grid back and keeps only the first two report toolbar entries.
    book.SetNumberRC(4, 3, 0.03125);
    for (int i = 0; i < 4; ++i)
        Window->ReportToolbar.append(NewActionItem(nullptr, 0));
    Report->HideReport(Data);
    EXPECT_EQ(TTestReport<>::BlockOf(Data)->Amount, 312);
    EXPECT_EQ(Declaration.Decl.Modified, 1);
    EXPECT_EQ(Window->ReportToolbar.size(), 2);
    EXPECT_EQ(Data->Active, 0);
    EXPECT_FALSE(Report->GetAction(Data, 0)->Checked());
}

TEST_F(ReportBase, ReadOnlyReportsRefuseEveryEdit)
{
    // Set before the report is shown, since the checks below look at the state ShowReport leaves
    // behind: in-cell editing off and the grey background.
    Declaration.Taxpayer.Rights = QvRightsReadOnly;
    Report->ShowReport(Data);
    EXPECT_TRUE(EditRefused(Kind, &Declaration.Decl, Window->Book, 4, 3));
    EXPECT_FALSE(Window->Book.AllowInCellEditing());
    EXPECT_EQ(Window->Book.BackColor(), ButtonFaceColor());

    // Showing another instance while one is shown goes through the declaration.
    TQvReportData* other = Report->CreateReportData(&Declaration.Decl);
    Report->ShowReport(other);
    EXPECT_EQ(Data->Active, 0);
    EXPECT_EQ(other->Active, 255);
}

TEST_F(ReportBase, CommandsOfTheDeclarationActOnTheShownReport)
{
    Report->ShowReport(Data);
    // Differs from the block's value, so the 70000 expected below proves that the refresh read the
    // grid back before filling it again.
    Window->Book.SetNumberRC(4, 3, 7);
    Window->Book.SetNumberRC(4, 4, 99);  // not part of the block: the refresh drops it
    TReportAction* refresh = Kind.GetAction(&Declaration.Decl, CmdRefreshReport);
    // ExecuteAction receives nothing but the action, so the declaration to work on travels in this
    // field.
    refresh->DeclareData = &Declaration.Decl;
    Report->ExecuteAction(refresh);
    EXPECT_EQ(TTestReport<>::BlockOf(Data)->Amount, 70000);
    EXPECT_EQ(Window->Book.NumberRC(4, 4), 0);

    EXPECT_EQ(Report->GetAction(Data, -1), nullptr);
    // The report has a single instance command, at index 0; the indexes on either side give null.
    EXPECT_EQ(Report->GetAction(Data, 1), nullptr);
    TQvReportData loose;  // an instance without a declaration has no commands
    EXPECT_EQ(Report->GetAction(&loose, 0), nullptr);
}

TEST_F(ReportBase, ExportWritesTheShownSheetToTheChosenFile)
{
    QTemporaryDir temp;
    const QString target = temp.filePath("附表⒈收入明细表.xlsx");  // the proposed name, in the chosen folder
    QString title;
    // Must be called before the command: the dialog blocks ExecuteAction, and the timer fires
    // inside the dialog's own event loop.
    auto answer = [&](bool accept) {
        // accept is copied because answer has returned by the time the timer fires; title and
        // target live until the end of the test and can be captured by reference.
        QTimer::singleShot(50, [&, accept] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            title = dialog->windowTitle();
            if (!accept) {
                dialog->reject();
                return;
            }
            dialog->selectFile(target);
            // accept is protected in QFileDialog, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    TReportAction* export_ = Kind.GetAction(&Declaration.Decl, CmdExportExcel);
    export_->DeclareData = &Declaration.Decl;
    Report->ExecuteAction(export_);  // nothing is shown: no dialog, nothing to wait for

    Report->ShowReport(Data);
    answer(true);
    Report->ExecuteAction(export_);
    EXPECT_EQ(title, QStringLiteral("将附表⒈收入明细表保存为"));
    // An xlsx file is a ZIP container, and those begin with the letters PK.
    EXPECT_TRUE(ReadWholeFile(target).startsWith("PK"));

    TReportAction* import = Kind.GetAction(&Declaration.Decl, CmdImportExcel);
    import->DeclareData = &Declaration.Decl;
    answer(false);
    Report->ExecuteAction(import);  // cancelled: nothing read, nothing modified
    EXPECT_EQ(title, QStringLiteral("请选择需要读入的Excel文件"));
    EXPECT_EQ(Declaration.Decl.Modified, 0);
}

TEST_F(ReportBase, CellHelpUsesTheReportCodeAndCellReference)
{
    QTemporaryDir temp;
    // The index entry ties a report code and cell to a text: A0101!C4 is column 3, row 4 of this
    // report and leads to entry c4. The leading "ab" of that entry must not reach the window. The
    // entry named like the report code holds the notes for the whole report.
    WriteWholeFile(temp.filePath("mimefp.dat"),
                   BuildHelpArchive({{"A0101", "<p>notes</p>"},
                                     {"c4", "ab<p>第一行的金额</p>"},
                                     {"index", "A0101!C4=c4\n"}}));
    LoadHelpArchive(temp.filePath("mimefp.dat"));
    Report->ShowReport(Data);
    EXPECT_EQ(Window->ReportNotes, "<p>notes</p>");

    // Leftovers of an earlier selection, put here so that the change of cell has something to
    // reset.
    Window->CellItem.Children = new TActionItemList{NewActionItem(nullptr, 1)};
    Window->CellItem.Level = 3;
    Window->Book.SetActiveCell(4, 3);
    Kind.SelectionChanged(&Declaration.Decl);
    const QString head = QStringLiteral("<tr><td bgcolor=\"#C0C0C0\" class = \"Title\">●\u3000报表填写相关辅助信息</td></tr><tr><td>");
    EXPECT_EQ(Window->CellInfo, head + QStringLiteral("<p>第一行的金额</p></td></tr>"));
    EXPECT_EQ(Window->CellItem.Children, nullptr);
    EXPECT_EQ(Window->CellItem.Level, 0);

    // C5 has no line in the index: the heading still appears, with an empty body, and the previous
    // cell's text is gone.
    Window->Book.SetActiveCell(5, 3);
    Kind.SelectionChanged(&Declaration.Decl);
    EXPECT_EQ(Window->CellInfo, head + QStringLiteral("</td></tr>"));
    // The loaded archive is global and would otherwise still answer in later tests.
    FreeHelpArchive();
}

TEST_F(ReportBase, OverrideTemplatesAndFixedCellTexts)
{
    const QString overrideFolder = ReportOverrideFolder();
    ASSERT_TRUE(QDir().mkpath(overrideFolder));
    const QString overrideFile = overrideFolder + QStringLiteral("/A0101.json");
    // This text file lies in the application's folder and takes its base name from the module.
    const QString textFile = AppPath() + QFileInfo(ModulePath()).completeBaseName() + QStringLiteral(".txt");
    WriteWholeFile(overrideFile, R"({"format": 1, "rows": [{"row": 1, "cells": ["替代模板"]}]})");
    // Each line gives report code, column, row and text, in that order: "A0101 4 1" lands in row
    // 1, column 4. The comment line and the line for A0000 must have no effect here.
    WriteWholeFile(textFile, GbkEncode(QStringLiteral("# a comment line\nA0101 4 1 '由文本文件写入'\nA0000 4 2 'other report'\n")));
    Report->ShowReport(Data);
    EXPECT_EQ(Window->Book.TextRC(1, 1), QStringLiteral("替代模板"));
    EXPECT_EQ(Window->Book.TextRC(1, 4), QStringLiteral("由文本文件写入"));
    EXPECT_EQ(Window->Book.TextRC(2, 4), "");
    EXPECT_FALSE(Window->Book.ShowEditBar());  // the settings apply to an override as well
    Report->HideReport(Data);

    // A broken override is reported and the built-in template is used.
    AutoAnswerMessages(QMessageBox::Ok);
    // Drops earlier messages so that the count of one below belongs to the broken file alone.
    ClearShownMessages();
    WriteWholeFile(overrideFile, "{ broken");
    Report->ShowReport(Data);
    EXPECT_EQ(Window->Book.TextRC(1, 1), QStringLiteral("收入明细表"));
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages().first().contains("A0101.json"));
    Report->HideReport(Data);
    // Both the text file and the override folder lie outside any temporary folder, so they have to
    // be removed or they would change the reports of later tests.
    QFile::remove(textFile);
    EXPECT_EQ(RemoveTestFolder(overrideFolder), QString());

    // Fixed texts of the content table replace only texts the code page cannot show.
    QTemporaryDir temp;
    // Column comes before row here as well. The template's cell in row 2, column 2 starts with a
    // snowman, which GBK lacks, so its text is replaced. Column 3 holds text GBK can show and
    // keeps it, although the table names it.
    WriteWholeFile(temp.filePath("CONTENT"),
                   GbkEncode(QStringLiteral("A0101 2 2 '固定文字'\nA0101 3 2 '不应写入'\nA0000 2 2 '别的报表'\n")));
    {
        // The texts are loaded with this second kind but take effect on a report of the fixture's
        // kind, so they are not bound to the kind that read them.
        TTestDeclare withTexts(temp.filePath("CONTENT"));
        Report->ShowReport(Data);
        EXPECT_EQ(Window->Book.TextRC(2, 2), QStringLiteral("固定文字"));
        EXPECT_EQ(Window->Book.TextRC(2, 3), QStringLiteral("保留的文字"));
        Report->HideReport(Data);
    }
}

TEST_F(ReportBase, AMissingTemplateLeavesTheBookAsItWas)
{
    TF1Book book;
    book.SetTextRC(2, 2, "kept");
    // There is no template for this code: the call returns false and must touch neither the cells
    // nor the settings.
    EXPECT_FALSE(LoadReportWorkbook(FixturePath("declframe/fixtures/templates"), "A0102", &book));
    EXPECT_EQ(book.TextRC(2, 2), "kept");
    EXPECT_TRUE(book.ShowEditBar());  // no settings applied
    EXPECT_TRUE(LoadReportWorkbook(FixturePath("declframe/fixtures/templates"), "A0101", &book));
    // Loading the workbook alone leaves the snowman in place; replacing it is a separate step.
    EXPECT_EQ(book.TextRC(2, 2), QStringLiteral("☃ 需替换的文字"));
    EXPECT_FALSE(book.ShowEditBar());
}

TEST_F(ReportBase, SingleReportFileIsByteExact)
{
    QTemporaryDir temp;
    const QString file = temp.filePath("A0101.rpt");
    TTestReport<>::BlockOf(Data)->Amount = 15000;
    TTestReport<>::BlockOf(Data)->Name = QStringLiteral("企业");
    EXPECT_EQ(Report->SaveToFile(Data, file, 0x02000009), 0);
    // After the magic come three little-endian integers: the version argument, the format and the
    // payload length. The payload is 8 bytes of amount (0x3A98 = 15000), a length byte of 4 and
    // the GBK bytes of the name, 13 in all.
    EXPECT_EQ(ReadWholeFile(file), FromHex("bcbcadad 09000002 01000002 0d000000 983a000000000000 04c6f3d2b5"));

    TQvReportData* copy = Report->CreateReportData(&Declaration.Decl);
    // A successful load returns the number of payload bytes read, and 0 stands for a refused file.
    EXPECT_EQ(Report->LoadFromFile(copy, file), 13);
    EXPECT_EQ(TTestReport<>::BlockOf(copy)->Amount, 15000);
    EXPECT_EQ(TTestReport<>::BlockOf(copy)->Name, QStringLiteral("企业"));

    // The last case announces 0x7FFFFFFF bytes, but only 8 + 1 + 2 = 11 follow, and that is the
    // result.
    const struct {
        const char* what;
        const char* hex;
        int result;
    } cases[] = {
        {"wrong magic", "bcbcadac 09000002 01000002 0d000000 983a000000000000 04c6f3d2b5", 0},
        {"wrong format", "bcbcadad 09000002 02000002 0d000000 983a000000000000 04c6f3d2b5", 0},
        {"short header", "bcbcadad 09000002", 0},
        {"negative length", "bcbcadad 09000002 01000002 ffffffff 983a", 0},
        // A length beyond the file: the report reads only the bytes that are there.
        {"length past the end", "bcbcadad 09000002 01000002 ffffff7f 983a000000000000 02c6f3", 11},
    };
    for (const auto& c : cases) {
        WriteWholeFile(file, FromHex(c.hex));
        EXPECT_EQ(Report->LoadFromFile(copy, file), c.result) << c.what;
    }
    EXPECT_EQ(Report->LoadFromFile(copy, temp.filePath("missing")), 0);
}

TEST(ReportVariants, RowAndLedgerCommandsFollowTheShownReport)
{
    // This test does not use the fixture, so it sets the template folder itself and resets it at
    // the end.
    SetReportTemplateFolder(FixturePath("declframe/fixtures/templates"));
    TTestDeclare kind;
    TTestReport<TCustomSSRowReport> ledger(kind.GetReports());
    TTestDeclaration declaration(&kind);
    declaration.Decl.EditWindow = new TTestEditWindow(&declaration.Decl);
    TQvReportData* data = ledger.CreateReportData(&declaration.Decl);
    TTestReport<>::BlockOf(data)->Name = QStringLiteral("台账");
    // Disabled first, so that finding them enabled afterwards can only come from showing the
    // ledger.
    for (int index : {CmdInsertRow, CmdDeleteRow, CmdDeleteLedger})
        kind.GetAction(nullptr, index)->SetEnabled(false);

    ledger.ShowReport(data);
    EXPECT_TRUE(kind.GetAction(nullptr, CmdInsertRow)->Enabled());
    EXPECT_TRUE(kind.GetAction(nullptr, CmdDeleteRow)->Enabled());
    // While the ledger is shown, the delete command names it; hiding brings the general caption
    // back.
    EXPECT_EQ(kind.GetAction(nullptr, CmdDeleteLedger)->Caption(), QStringLiteral("删除 附表⒈收入明细表"));
    EXPECT_TRUE(kind.GetAction(nullptr, CmdDeleteLedger)->Enabled());

    TReportExInfoList messages;
    // A message already in the list: the two hints of the ledger have to be placed in front of it,
    // not after it.
    messages.append(NewReportExInfo(nullptr, QvMsgError, "older"));
    ledger.CheckReport(data, &messages);
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[0]->Text.startsWith(QStringLiteral("本台账报表仅仅适用于广东国税下属机关")));
    EXPECT_TRUE(messages[1]->Text.startsWith(QStringLiteral("本报表可以通过“添加报表”")));
    EXPECT_EQ(messages[1]->Kind, QvMsgOperationHint);
    EXPECT_TRUE(messages[1]->Actions.isEmpty());
    // Emptied so that the check on the hidden ledger starts from nothing.
    ClearReportExInfoList(&messages);

    ledger.HideReport(data);
    EXPECT_EQ(kind.GetAction(nullptr, CmdDeleteLedger)->Caption(), QStringLiteral("删除当前台账报表"));
    EXPECT_FALSE(kind.GetAction(nullptr, CmdDeleteLedger)->Enabled());
    ledger.CheckReport(data, &messages);  // hidden: no hints
    EXPECT_TRUE(messages.isEmpty());

    // The same ledger shown again without the right to edit: its row and delete commands must now
    // be off.
    declaration.Taxpayer.Rights = QvRightsReadOnly;
    ledger.ShowReport(data);
    EXPECT_FALSE(kind.GetAction(nullptr, CmdInsertRow)->Enabled());
    EXPECT_FALSE(kind.GetAction(nullptr, CmdDeleteLedger)->Enabled());
    ledger.FreeReportData(data);  // hides it first
    // Freeing the instance also takes it out of the declaration's list.
    EXPECT_TRUE(declaration.Decl.ReportDataList->isEmpty());
    SetReportTemplateFolder(QString());
}
