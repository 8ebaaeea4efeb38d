/*
 * Exercises a declaration kind, its report list and the report instances of a declaration, using
 * TTestDeclare and TTestDeclaration from the fixture. A test builds the kind first, then usually a
 * declaration on it, then instances, which go into the declaration's ReportDataList and are freed
 * through their report when the declaration ends. Lookups, checks, printing and closing are then
 * called on the kind, and their effect is read from the instances, the message list or the test
 * edit window. The placeholder, item 0 of the reports, answers for block ids that the test report
 * does not claim.
 */
#include "DeclframeFixture.h"
#include "QvGbk.h"
#include "TestUtil.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Index 2 of the code table leads to the A0101 report, which allocates the block that BlockOf then
// casts, so the two writes must follow CreateReportData. The instance belongs to the declaration's
// list, not to the caller. The default name keeps CheckReport from adding its missing-name hint.
TQvReportData* NewInstance(TTestDeclare& kind, TDeclareRec* decl, TQvCurrency amount, const QString& name = "x")
{
    TQvReportData* data = kind.FindReport(TestReportId(2))->CreateReportData(decl);
    TTestReport<>::BlockOf(data)->Amount = amount;
    TTestReport<>::BlockOf(data)->Name = name;
    return data;
}

}  // namespace

TEST(DeclareBase, OneObjectAnswersBothDeclarationInterfacesAndListsItsReports)
{
    TTestDeclare kind;
    IQvDeclare* declare = QvQuery<IQvDeclare>(&kind);
    IQvDeclare2* declare2 = QvQuery<IQvDeclare2>(&kind);
    ASSERT_TRUE(declare && declare2);
    // Both queries must lead to the same IQvDeclare part; different addresses would mean two
    // objects behind one kind.
    EXPECT_EQ(static_cast<IQvDeclare*>(declare2), declare);
    EXPECT_EQ(declare->GetCode(), 20090001);
    EXPECT_EQ(declare->DoAction(0, QVariant()), E_NOTIMPL);
    EXPECT_EQ(declare2->Reserved26(QVariant()), 1);
    EXPECT_EQ(declare2->Reserved28(QVariant(), QVariant()), 0);

    IQvReports* reports = declare2->GetReports();
    ASSERT_EQ(reports->GetCount(), 2);
    EXPECT_EQ(reports->GetDeclare(), declare2);
    EXPECT_EQ(reports->GetItem(0)->GetCode(), 0);  // the placeholder
    EXPECT_EQ(reports->GetItem(0)->GetNotes(), QStringLiteral("不识别报表数据"));
    EXPECT_EQ(reports->GetItem(2), nullptr);
    EXPECT_EQ(reports->GetItem(-1), nullptr);
    EXPECT_EQ(declare2->FindReport(0x20090002), reports->GetItem(1));
    EXPECT_EQ(declare2->FindReport(0x12345678), reports->GetItem(0));  // unclaimed ids go to the placeholder
    // Freeing takes the placeholder away as well, so the id that matched above now gives null and
    // not item 0.
    reports->FreeReports();
    EXPECT_EQ(declare2->FindReport(0x20090002), nullptr);
}

TEST(DeclareBase, InstanceLookupsKeepCreationOrder)
{
    TTestDeclare kind;
    TTestDeclaration declaration(&kind);
    TDeclareRec* decl = &declaration.Decl;
    // Starts with one null entry, so a list emptied by the lookup can be told from one that was
    // left alone.
    TReportDataList list{nullptr};
    // A null list is allowed: the call then just returns the count.
    EXPECT_EQ(kind.GetReportDataList(decl, 0x20090002, nullptr), 0);
    EXPECT_EQ(kind.GetReportDataList(decl, 0x20090002, &list), 0);
    EXPECT_TRUE(list.isEmpty());  // emptied even without instances

    TQvReportData* first = NewInstance(kind, decl, 1);
    TQvReportData* second = NewInstance(kind, decl, 2);
    EXPECT_EQ(kind.GetReportDataList(decl, 0x20090002, &list), 2);
    EXPECT_EQ(list, TReportDataList({first, second}));
    EXPECT_EQ(kind.FindReportData(decl, 0x20090002), first);
    // This id is in the code table but has no instance here. Unlike FindReport, the instance
    // lookup does not fall back to the placeholder.
    EXPECT_EQ(kind.FindReportData(decl, 0x20090003), nullptr);
    EXPECT_EQ(kind.GetActiveReportData(decl), nullptr);
    // Set by hand, as no report is shown in this test, and put back to 0 before the instances are
    // freed.
    second->Active = 255;
    EXPECT_EQ(kind.GetActiveReportData(decl), second);
    second->Active = 0;

    TDeclareRec bare;  // no instance list
    EXPECT_EQ(kind.FindReportData(&bare, 0x20090002), nullptr);
    EXPECT_EQ(kind.GetReportDataList(&bare, 0x20090002, &list), 0);
    EXPECT_EQ(kind.GetActiveReportData(&bare), nullptr);

    QString text = "t";
    bool cancel = false;
    kind.StartEdit(decl, text, cancel);  // nothing is shown: cancel stays
    EXPECT_FALSE(cancel);
}

TEST(DeclareBase, CheckDeclareCountsMessagesAndSetsTheCommandImages)
{
    TTestDeclare kind;
    TTestDeclaration declaration(&kind);
    TDeclareRec* decl = &declaration.Decl;
    // The first four instances cover the outcomes of TTestReport::CheckReport: -1 is an error,
    // 20000000000000 exceeds the doubt limit of 10000000000000, the empty name gives a hint, and 1
    // with a name gives nothing.
    TQvReportData* errors = NewInstance(kind, decl, -1);
    TQvReportData* doubts = NewInstance(kind, decl, 20000000000000);
    TQvReportData* hints = NewInstance(kind, decl, 1, "");
    TQvReportData* clean = NewInstance(kind, decl, 1);
    // This one has an error too, but being active outranks it: image 39 and not 36 while
    // undeclared.
    TQvReportData* shown = NewInstance(kind, decl, -5);
    shown->Active = 255;

    TReportExInfoList messages;
    messages.append(new TReportExInfo);  // an old message is released first
    auto imageOf = [&](TQvReportData* data) { return data->Report->GetAction(data, 0)->ImageIndex(); };
    // Images stand in the order errors, doubts, hints, clean, shown. While undeclared, the check
    // result and the active flag decide; once declared or confirmed, all five take the image of
    // the status, whatever the check finds.
    const struct {
        int status;
        std::array<int, 5> images;
    } cases[] = {
        {QvStatusUndeclared, {36, 35, 34, 33, 39}},
        {QvStatusDeclared, {38, 38, 38, 38, 38}},
        {QvStatusConfirmed, {37, 37, 37, 37, 37}},
    };
    // The same list goes through three passes, so leftovers would show: 4 messages a pass would
    // pile up to 12.
    for (const auto& c : cases) {
        decl->Flags = c.status;
        kind.CheckDeclare(decl, &messages);
        EXPECT_EQ(imageOf(errors), c.images[0]);
        EXPECT_EQ(imageOf(doubts), c.images[1]);
        EXPECT_EQ(imageOf(hints), c.images[2]);
        EXPECT_EQ(imageOf(clean), c.images[3]);
        EXPECT_EQ(imageOf(shown), c.images[4]);
    }
    ASSERT_EQ(messages.size(), 4);  // counted afresh on every pass
    EXPECT_EQ(errors->ErrorCount, 1);
    EXPECT_EQ(errors->Errors, QStringLiteral("1.金额不能为负"));
    // The first message comes from the first instance and carries that instance's own action, the
    // same pointer and not a copy.
    EXPECT_EQ(messages[0]->Actions.value(0), errors->Report->GetAction(errors, 0));
    // The test owns the messages and releases them while the instances and actions they refer to
    // still exist.
    ClearReportExInfoList(&messages);
    shown->Active = 0;
}

TEST(DeclareBase, PlaceholderKeepsAnUnknownBlockByteForByte)
{
    TTestDeclare kind;
    TTestDeclaration declaration(&kind);
    IQvReport* placeholder = kind.FindReport(0x20095555);
    ASSERT_EQ(placeholder->GetCode(), 0);

    QByteArray stream = FromHex("0102 03ff 00fe 99");
    QBuffer in(&stream);
    in.open(QIODevice::ReadOnly);
    // Reading starts inside the buffer: 5 bytes from position 1 are 02 03 ff 00 fe, so the leading
    // 01 and the trailing 99 must stay out.
    in.seek(1);
    TQvReportData* held = placeholder->CreateReportData(&declaration.Decl);
    EXPECT_EQ(held->Name, QStringLiteral("不识别的报表数据"));
    EXPECT_EQ(declaration.Decl.ReportDataList->value(0), held);  // written back with the declaration
    EXPECT_EQ(placeholder->LoadFromStream(held, &in, 5, 0x02000009), 5);
    // The placeholder's own code is 0, so the real id of the block is kept in the instance, where
    // GetDataCode finds it.
    placeholder->SetInteger(held, 0, 0, 0x20095555);
    EXPECT_EQ(placeholder->GetDataCode(held), 0x20095555);

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(placeholder->SaveToStream(held, &out, 0x02000009), 5);
    EXPECT_EQ(out.data(), FromHex("02 03ff 00fe"));

    // A copy carries the bytes; a block cut short in its stream keeps the bytes that were there.
    TQvReportData* copy = placeholder->CreateReportData(&declaration.Decl);
    placeholder->CopyData(held, copy);
    // Only fe 99 is left from position 5, so a request for 6 bytes must return 2.
    in.seek(5);
    TQvReportData* cut = placeholder->CreateReportData(&declaration.Decl);
    EXPECT_EQ(placeholder->LoadFromStream(cut, &in, 6, 0), 2);
    TQvReportData* empty = placeholder->CreateReportData(&declaration.Decl);
    EXPECT_EQ(placeholder->LoadFromStream(empty, &in, 0, 0), 0);
    QBuffer again;
    again.open(QIODevice::WriteOnly);
    EXPECT_EQ(placeholder->SaveToStream(copy, &again, 0), 5);
    EXPECT_EQ(placeholder->SaveToStream(cut, &again, 0), 2);
    EXPECT_EQ(placeholder->SaveToStream(empty, &again, 0), 0);
    // Five bytes of the copy, then two of the cut block, then none of the empty one.
    EXPECT_EQ(again.data(), FromHex("02 03ff 00fe  fe99"));
    EXPECT_EQ(placeholder->GetDataCode(copy), 0x20095555);

    // The second call must not add another action, or the size below would be 2.
    placeholder->CreateActions(held);
    placeholder->CreateActions(held);
    ASSERT_EQ(held->Actions->size(), 1);
    EXPECT_EQ(placeholder->GetAction(held, 0)->ImageIndex(), 36);
    EXPECT_EQ(placeholder->GetAction(held, 1), nullptr);
    QString text;
    bool cancel = false;
    // Unknown data cannot be edited: the placeholder refuses by setting cancel.
    placeholder->StartEdit(held, text, cancel);
    EXPECT_TRUE(cancel);
}

TEST(DeclareBase, PlaceholderShowsABlankSheetWithItsNotes)
{
    TTestDeclare kind;
    TTestDeclaration declaration(&kind);
    // Allocated with new because the window is released through the declaration, here by
    // CloseDeclare and otherwise by the TTestDeclaration destructor.
    auto* window = new TTestEditWindow(&declaration.Decl);
    declaration.Decl.EditWindow = window;
    // Text left over from an earlier sheet, which the placeholder must wipe while it shrinks the
    // book to one cell.
    window->Book.SetTextRC(5, 5, "old");
    IQvReport* placeholder = kind.FindReport(0);
    TQvReportData* held = placeholder->CreateReportData(&declaration.Decl);
    placeholder->ShowReport(held);
    EXPECT_EQ(window->Book.MaxRow(), 1);
    EXPECT_EQ(window->Book.MaxCol(), 1);
    EXPECT_EQ(window->Book.TextRC(5, 5), "");
    EXPECT_EQ(window->CellInfo, QStringLiteral("不识别报表数据"));
    EXPECT_EQ(window->ReportNotes, QStringLiteral("不识别报表数据"));
    // Showing the placeholder does not mark its instance as active.
    EXPECT_EQ(held->Active, 0);

    TReportGroupRec group;
    kind.AddReportNode(&declaration.Decl, &group);
    EXPECT_EQ(window->UpdatedGroups, QList<TReportGroupRec*>({&group}));
    EXPECT_EQ(kind.CloseDeclare(&declaration.Decl), 0);  // frees the window
    // The null pointer keeps the declaration's destructor from freeing the window a second time.
    EXPECT_EQ(declaration.Decl.EditWindow, nullptr);
}

TEST(DeclareBase, CellTextsComeFromTheContentResource)
{
    QTemporaryDir temp;
    const QString content = temp.filePath("CONTENT");
    // The fields are code, column, row and quoted text, split by tabs or blanks. Of the seven
    // lines three are dropped: the one with column 0, the one with column x and the one that ends
    // after its column.
    WriteWholeFile(content, GbkEncode(QStringLiteral("A0000\t3\t6\t'一、营业收入（填附表一）'\r\n"
                                                     "ZZZZZ 1 1 'unknown code'\r\n"
                                                     "A0101 0 5 'column 0'\r\n"
                                                     "A0101 x 5 'not a number'\r\n"
                                                     "A0101 2 5 ''\r\n"
                                                     "A0101 2 6 'a\\nb\\Nc'\r\n"
                                                     "A0101 3\r\n")));
    {
        // The inner block ends the life of both kinds, after which the shared table must be empty.
        TTestDeclare kind(content);
        const QList<TCellContent>& cells = CellContents();
        // Lines without a column and row are dropped; a code no report has never matches.
        ASSERT_EQ(cells.size(), 4);
        EXPECT_EQ(cells[0].ReportCode, "A0000");
        EXPECT_EQ(cells[1].ReportCode, "ZZZZZ");
        EXPECT_EQ(cells[0].Column, 3);
        EXPECT_EQ(cells[0].Row, 6);
        EXPECT_EQ(cells[0].Text, QStringLiteral("一、营业收入（填附表一）"));
        EXPECT_EQ(cells[2].Text, "");
        // The file holds a backslash followed by n or N; either pair becomes a CRLF.
        EXPECT_EQ(cells[3].Text, "a\r\nb\r\nc");
        TTestDeclare second(content);  // the table is shared, not read twice
        EXPECT_EQ(CellContents().size(), 4);
    }
    EXPECT_TRUE(CellContents().isEmpty());
}

TEST(DeclareBase, PrintAllWithoutTheWindowLibraryDoesNothing)
{
    TTestDeclare kind;
    TTestDeclaration declaration(&kind);
    kind.PrintAll(&declaration.Decl);  // empty list: no dialog
    NewInstance(kind, &declaration.Decl, 1);
    kind.PrintAll(&declaration.Decl);  // the library is not loaded: silently nothing
    TPrintItemList list;
    EXPECT_FALSE(CallShowPrintAllDialog(&list));
}
