// The kind's report set rules, status commands, command states, report panel and print list.
#include "DeclframeFixture.h"
#include "Ent2008Fixture.h"
#include "LevyplanDialogs.h"
#include "QvDialogs.h"
#include "SheetPrint.h"
#include "TestUtil.h"
#include "UnitReportF2009.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QApplication>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

namespace {



// The edit window of a declaration for the duration of a test.
struct TWindowScope {
    TEnt2008Declaration& D;
    // A plain pointer that the scope never deletes; the tests that use it end with CloseDeclare.
    TTestEditWindow* Window;
    explicit TWindowScope(TEnt2008Declaration& d) : D(d), Window(new TTestEditWindow(&d.Decl))
    {
        // BuildEditWindow takes no window argument and works on Decl.EditWindow, so a scope has to
        // exist before it is called.
        d.Decl.EditWindow = Window;
    }
};

}  // namespace

TEST(Ent2008Kind, IdentityAndTaxpayerKinds)
{
    TEnt2008Declaration d;
    EXPECT_EQ(d.Kind->GetCode(), 20090001);
    EXPECT_EQ(d.Kind->GetName(), QStringLiteral("企业所得税年度申报表"));
    EXPECT_EQ(d.Kind->GetReports()->GetCount(), 51);
    EXPECT_EQ(d.Decl.Caption, QStringLiteral("2008年度企业所得税申报表"));
    EXPECT_FALSE(d.Kind->GetIcon().isNull());
}

TEST(Ent2008Kind, CodeTableIdsAndRuleValues)
{
    // The low digits of these ids are the report's index: A0000 has index 1 and id 0x20090001,
    // HIS_I has 0x31, index 49.
    EXPECT_EQ(ReportIdOfCode("A0000"), 0x20090001);
    EXPECT_EQ(ReportIdOfCode("HIS_I"), 0x20090031);  // the rule value
    // HIS_I is reached by two routes: ReportIdOfCode gives the literal above, while the index and
    // the code table must agree on HisIReportId. A search for its instances has to use the latter.
    EXPECT_EQ(ReportIdOfIndex(HisIReportIndex), HisIReportId);
    EXPECT_EQ(LevyplanCodeTable().IdOf("HIS_I"), HisIReportId);  // the id its instances carry
    // The lookup is case sensitive, and an unknown or empty code yields 0 instead of failing.
    EXPECT_EQ(ReportIdOfCode("a0000"), 0);
    EXPECT_EQ(ReportIdOfCode(""), 0);
    EXPECT_EQ(ReportCode(2), "A0101");
    EXPECT_EQ(ReportName(30), ReportName(33));  // names are display texts, never keys
    EXPECT_EQ(ReportName(0), QStringLiteral("企业所得税年度申报封面"));
    // Index 50 is one past the last code, so the table answers an out-of-range index with an empty
    // code.
    EXPECT_EQ(ReportCode(50), "");
    // Each index must survive the trip to an id and back, HIS_I included.
    for (int index = 0; index < ReportCodeCount; ++index)
        EXPECT_EQ(LevyplanCodeTable().IndexOfId(ReportIdOfIndex(index)), index);
}

TEST(Ent2008Kind, ReportSetFollowsCollectionTypeAndOptions)
{
    TEnt2008Declaration d;
    d.Header()->CollectionType = QStringLiteral("B");
    d.ApplyReportSet();
    // Compared unsorted, so for type B the list order counts as well as the contents.
    EXPECT_EQ(d.Codes(), (QStringList{QStringLiteral("EINFO"), QStringLiteral("B0000"), QStringLiteral("B0100")}));

    d.Header()->CollectionType = QStringLiteral("C");
    // The fixture starts with kind 1; kind 2 brings in A0102 and A0202, and A0101 stays out. Type
    // C joins this set to the two B forms.
    d.Header()->ACollectKind = 2;
    d.ApplyReportSet();
    QStringList codes = d.Codes();
    // Both sides are sorted because only membership matters here, not the order in which the
    // reports were created.
    codes.sort();
    QStringList expected = {QStringLiteral("EINFO"), QStringLiteral("A0000"), QStringLiteral("A0102"), QStringLiteral("A0202"),
                            QStringLiteral("A0300"), QStringLiteral("A0400"), QStringLiteral("A0500"), QStringLiteral("A0600"),
                            QStringLiteral("A0700"), QStringLiteral("A0800"), QStringLiteral("A0900"), QStringLiteral("A1000"),
                            QStringLiteral("A1100"), QStringLiteral("HIS_I"), QStringLiteral("B0000"), QStringLiteral("B0100")};
    expected.sort();
    EXPECT_EQ(codes, expected);

    // The header keeps type C and kind 2 from above, so the next checks show the effect of one
    // added option at a time: statements bring F0501, then the new standard replaces it with
    // F0704.
    d.Header()->StatementsKind = 1;
    d.ApplyReportSet();
    EXPECT_TRUE(d.Codes().contains(QStringLiteral("F0501")));
    d.Header()->NewStandard = 1;
    d.ApplyReportSet();
    EXPECT_FALSE(d.Codes().contains(QStringLiteral("F0501")));
    EXPECT_TRUE(d.Codes().contains(QStringLiteral("F0704")));

    // A declared return keeps its set.
    const QStringList before = d.Codes();
    d.Decl.Flags = QvStatusDeclared;
    d.Header()->CollectionType = QStringLiteral("B");
    // Called on the kind directly: the fixture's own ApplyReportSet makes the status editable for
    // the call and would bypass the rule under test.
    d.Kind->ApplyReportSet(&d.Decl);
    EXPECT_EQ(d.Codes(), before);
}

TEST(Ent2008Kind, StatusCommandsNeedStatusRightsAndYes)
{
    AutoAnswerMessages(QMessageBox::Yes);
    TEnt2008Declaration d(2008, QvStatusUndeclared, 4);
    // 0 means the command was carried out and 1 that it was refused. With Yes as the automatic
    // answer and rights of 4, only the undeclared status can cause this refusal.
    EXPECT_EQ(d.Kind->ConfirmDeclare(&d.Decl), 1);
    d.Decl.Flags = QvStatusDeclared;
    EXPECT_EQ(d.Kind->ConfirmDeclare(&d.Decl), 0);
    EXPECT_EQ(GetDeclareStatus(&d.Decl), QvStatusConfirmed);
    EXPECT_EQ(d.Header()->LockFlag, 0xFF);
    // The way back takes two steps, confirmed to declared and declared to undeclared, each with
    // its own command.
    EXPECT_EQ(d.Kind->UndoConfirmedState(&d.Decl), 0);
    EXPECT_EQ(d.Kind->UndoDeclaredState(&d.Decl), 0);
    EXPECT_EQ(GetDeclareStatus(&d.Decl), QvStatusUndeclared);

    AutoAnswerMessages(QMessageBox::No);
    // The undo steps left the return undeclared, so the status is set again; otherwise the refusal
    // could come from the status and not from the answer No.
    d.Decl.Flags = QvStatusDeclared;
    EXPECT_EQ(d.Kind->ConfirmDeclare(&d.Decl), 1);
    TEnt2008Declaration low(2008, QvStatusDeclared, 2);
    // The automatic answer is shared by all declarations, so it goes back to Yes here and leaves
    // the rights of 2 as the only reason to refuse.
    AutoAnswerMessages(QMessageBox::Yes);
    EXPECT_EQ(low.Kind->ConfirmDeclare(&low.Decl), 1);
}

TEST(Ent2008Kind, OpeningWithoutTheWindowLibraryShowsNothing)
{
    TEnt2008Declaration d;
    d.ApplyReportSet();
    // Success is reported although no window exists afterwards, so a caller cannot take 0 as proof
    // that EditWindow is set.
    EXPECT_EQ(d.Kind->OpenDeclare(&d.Decl), 0);
    EXPECT_EQ(d.Decl.EditWindow, nullptr);
}

TEST(Ent2008Commands, StatesFollowStatusTypeAndRights)
{
    TEnt2008Declaration d(2008, QvStatusUndeclared, 4);
    d.Header()->CollectionType = QStringLiteral("B");
    // Command states do not follow the header, status or rights by themselves; after each change
    // this call has to work them out anew.
    d.Kind->UpdateActionStates(&d.Decl);
    EXPECT_FALSE(d.Kind->GetAction(&d.Decl, cmdAddRelatedParty)->Visible());
    EXPECT_FALSE(d.Kind->GetAction(&d.Decl, cmdAddStatements)->Visible());
    EXPECT_TRUE(d.Kind->GetAction(&d.Decl, cmdDeclare)->Enabled());

    d.Decl.Flags = QvStatusDeclared;
    d.Kind->UpdateActionStates(&d.Decl);
    EXPECT_FALSE(d.Kind->GetAction(&d.Decl, cmdDeclare)->Visible());
    EXPECT_TRUE(d.Kind->GetAction(&d.Decl, cmdUndoDeclared)->Visible());
    EXPECT_TRUE(d.Kind->GetAction(&d.Decl, cmdConfirm)->Enabled());
    EXPECT_EQ(d.Kind->GetAction(&d.Decl, cmdConfirm)->Caption(), QStringLiteral("确认申报结果..."));
    d.Taxpayer.Rights = 2;
    d.Kind->UpdateActionStates(&d.Decl);
    // Status decides whether the command is visible and rights whether it is enabled: with rights
    // of 2 the undo stays in view but cannot be used.
    EXPECT_TRUE(d.Kind->GetAction(&d.Decl, cmdUndoDeclared)->Visible());
    EXPECT_FALSE(d.Kind->GetAction(&d.Decl, cmdUndoDeclared)->Enabled());
    // Page set-up, preview and printing are offered with or without a printer installed (the
    // print dialog writes PDF files; printing to paper says when there is no printer).
    for (int i = 10; i <= 14; ++i)
        EXPECT_TRUE(d.Kind->GetAction(&d.Decl, i)->Enabled()) << i;
    // Rights of 1 switch off the same five commands that rights of 2 still allowed.
    d.Taxpayer.Rights = 1;
    d.Kind->UpdateActionStates(&d.Decl);
    for (int i = 10; i <= 14; ++i)
        EXPECT_FALSE(d.Kind->GetAction(&d.Decl, i)->Enabled()) << i;
    // A number without a command gives null, so code that walks over command numbers has to test
    // the result.
    EXPECT_EQ(d.Kind->GetAction(&d.Decl, 35), nullptr);
}

TEST(Ent2008Commands, ReportPanelGroupsAndMenuChars)
{
    TEnt2008Declaration d;
    d.Header()->RelatedParty = 1;
    d.ApplyReportSet();
    for (int i = 0; i < 10; ++i)
        d.Add("ACC08");  // further foreign-investment tables: the group holds 20 instances
    TWindowScope scope(d);
    // Runs after the reports are added, since the panel is built from the instances that the
    // declaration holds at this moment.
    d.Kind->BuildEditWindow(&d.Decl);
    TReportGroupList& groups = scope.Window->Groups;
    // An assertion that ends the test, because the lines below index into the list.
    ASSERT_EQ(groups.size(), 7);
    // The list may hold null entries, so a loop over the groups must check each one. They also
    // shift positions: the group with Index 2 stands at position 4.
    EXPECT_EQ(groups[1], nullptr);
    EXPECT_EQ(groups[3], nullptr);
    TReportGroupRec* related = groups[4];
    ASSERT_EQ(related->Index, 2);
    // 28, -, 23, 24, -, then the instances.
    ASSERT_EQ(related->Items->size(), 5 + 20);
    EXPECT_EQ(related->Items->at(0)->Action, d.Kind->GetAction(&d.Decl, cmdClearRelatedParty));
    // Instances start at item 5. The tenth, item 14, gets the character 0 and the eleventh, item
    // 15, goes on with A.
    EXPECT_EQ(related->Items->at(5 + 10)->Action->MenuChar(), QChar(u'A'));
    EXPECT_EQ(related->Items->at(5 + 9)->Action->MenuChar(), QChar(u'0'));
    EXPECT_TRUE(d.Decl.ReportDataList->at(0)->Active) << "the first instance is shown";
    EXPECT_EQ(scope.Window->Book.TextRC(2, 1), QStringLiteral("企业所得税年度纳税申报表")) << "with its template";
    // The fixture's destructor closes the declaration once more, so CloseDeclare has to bear a
    // second call.
    d.Kind->CloseDeclare(&d.Decl);
}

TEST(Ent2008Commands, PrintListGroupsTheAttachedReports)
{
    TEnt2008Declaration d;
    d.Add("EINFO");
    d.Add("A0000");
    d.Add("ACC00");
    d.Add("F0501");
    // Added on purpose although the expected lines leave it out: HIS_I is an instance of the
    // declaration but does not belong in the print list.
    d.Add("HIS_I");
    TPrintItemList list;
    d.Kind->GetPrintItems(&d.Decl, &list);
    QStringList lines;
    // A heading has no ReportData and is told by its Caption; the level in front shows the
    // nesting, as in 1 for a heading and 2 for the reports under it.
    for (TPrintItems* item : list)
        lines.append(QStringLiteral("%1 %2").arg(item->Level).arg(item->ReportData ? item->ReportData->Name : item->Caption));
    // The caller owns the items. They can go before the comparison because the lines hold their
    // own texts.
    qDeleteAll(list);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("0 企业所得税年度申报报表集"), QStringLiteral("1 ") + ReportName(0),
                                  QStringLiteral("1 ") + ReportName(1), QStringLiteral("1 附送年度关联业务往来报告表"),
                                  QStringLiteral("2 ") + ReportName(20), QStringLiteral("1 附送财务报表"),
                                  QStringLiteral("2 ") + ReportName(30)}));
}

TEST(Ent2008Commands, DeletingTheOnlyForeignInvestmentTableLeavesAFreshOne)
{
    TEnt2008Declaration d;
    d.Header()->RelatedParty = 1;
    d.ApplyReportSet();
    TWindowScope scope(d);
    d.Kind->BuildEditWindow(&d.Decl);
    TQvReportData* table = d.Kind->FindReportData(&d.Decl, IdACC08);
    // The instance's commands go with it: their objects tell whether it was freed.
    const QPointer<QAction> oldShow = table->Report->GetAction(table, 0)->ActionObject();
    // The delete command is given no table, so the one to delete is made the active report first.
    d.Kind->ActivateReport(table);
    // The question is a real message box: deleting loses data, so it carries the warning icon.
    StopAnsweringMessages();
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Has to be queued before the command runs: the box blocks inside its own event loop, and that
    // loop fires the timer.
    QTimer::singleShot(0, [&icon] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    d.Kind->ExecuteReportAction(d.Kind->GetAction(&d.Decl, cmdDeleteForeignInvestment));
    AutoAnswerMessages(QMessageBox::Ok);
    // The variable began as NoIcon, so this also fails if the callback never found a box.
    EXPECT_EQ(icon, QMessageBox::Warning);
    TReportDataList tables;
    d.Kind->GetReportDataList(&d.Decl, IdACC08, &tables);
    // One table alone would also be the result if nothing had been deleted; the null pointer
    // checked next rules that out.
    ASSERT_EQ(tables.size(), 1);
    EXPECT_TRUE(oldShow.isNull());  // a fresh table, not the deleted one
    EXPECT_EQ(d.Decl.Modified, 1);
    d.Kind->CloseDeclare(&d.Decl);
}

TEST(Ent2008Dialogs, PropertiesApplyTypeOptionsAndInvestorArea)
{
    TEnt2008Declaration d;
    d.Header()->RegisterType = QStringLiteral("110");
    {
        TfrmDeclareDetail dialog(&d.Decl);
        EXPECT_FALSE(dialog.edtAreaCode->isEnabled()) << "a domestic enterprise has no investor area";
        dialog.rgiEnterpriseType->button(1)->click();
        // Both options are ticked after the switch to type B, which disables them. Apply must
        // still store 0 for each, so the type overrules the ticks.
        dialog.ckAccRep->setChecked(true);
        dialog.ckFinRep->setChecked(true);
        EXPECT_FALSE(dialog.ckAccRep->isEnabled());
        // CheckBeforeClose returns the text of the objection; empty means that the dialog may
        // close.
        EXPECT_TRUE(dialog.CheckBeforeClose().isEmpty());
        dialog.Apply();
    }
    EXPECT_EQ(d.Header()->CollectionType, QStringLiteral("B"));
    EXPECT_EQ(d.Header()->RelatedParty, 0);
    EXPECT_EQ(d.Header()->StatementsKind, 0);
    EXPECT_EQ(d.Header()->InvestorArea, QStringLiteral("156"));

    d.Header()->RegisterType = QStringLiteral("310");
    TfrmDeclareDetail foreign(&d.Decl);
    foreign.show();
    // The field holds the code, a tab and the name. For register type 310 the code 344 is refused,
    // an empty field too, and 840 passes.
    foreign.edtAreaCode->setText(QStringLiteral("344\t中国香港"));
    EXPECT_TRUE(foreign.CheckBeforeClose().contains(QStringLiteral("非港澳台")));
    foreign.edtAreaCode->setText(QString());
    EXPECT_TRUE(foreign.CheckBeforeClose().contains(QStringLiteral("〔外资区域〕")));
    foreign.edtAreaCode->setText(QStringLiteral("840\t美国"));
    EXPECT_TRUE(foreign.CheckBeforeClose().isEmpty());
    foreign.edtReportYear->setValue(2009);
    // A new report year moves the end of the period to 31 December of that year.
    EXPECT_EQ(foreign.edtEndDate->date(), QDate(2009, 12, 31));
}

TEST(Ent2008Kind, EveryReportHasASoundTemplateThatPrintsOnePageWide)
{
    for (int index = 0; index < ReportCodeCount; ++index) {
        // A new book for each report, so nothing of the previous template can satisfy the checks.
        TF1Book book;
        EXPECT_TRUE(LoadReportWorkbook(QStringLiteral(":/ent2008/F1BOOK"), ReportCode(index), &book)) << index;
        // Forms with a description, the statements and the outward investment table carry their
        // official title (their own tests check them); the others show the report's name.
        if (index != 0 && !QFile::exists(QStringLiteral(":/ent2008/forms/%1.form").arg(ReportCode(index))) &&
            !StatementLayout(ReportCode(index)) && ReportCode(index) != u"ACC08") {
            EXPECT_EQ(book.TextRC(1, 1), ReportName(index)) << index;
        }
        // Scaled to the paper's width: no page holds only the last columns.
        const TSheetPages pages(book);
        // Without at least one page the loop below would pass without checking anything.
        ASSERT_GT(pages.Count(), 0) << index;
        for (int page = 1; page <= pages.Count(); ++page)
            EXPECT_EQ(pages.PageRange(page).StartCol, 1) << ReportCode(index).toStdString() << " page " << page;
    }
}

namespace {

// Runs `open` with `use` applied to the modal dialog that it shows; cancels what `use` leaves open.
void WithModal(const std::function<void()>& open, const std::function<void(QDialog*)>& use)
{
    // The timer is set before open() because open() does not return until the dialog closes. The
    // callback copies `use`, and a failed ASSERT leaves only the callback, not the test.
    QTimer::singleShot(0, [use] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        use(dialog);
        // A dialog that `use` has accepted is no longer visible; one still open is rejected so
        // that open() can return.
        if (dialog->isVisible())
            dialog->reject();
    });
    open();
}

}  // namespace

TEST(Ent2008Dialogs, HongKongMacaoAndTaiwanInvestorsChooseFromTheListOnly)
{
    TEnt2008Declaration d;
    d.Header()->RegisterType = QStringLiteral("210");
    d.Header()->InvestorArea = QString();
    // Messages pile up across tests, and the count of one below must cover this dialog alone.
    ClearShownMessages();
    AutoAnswerMessages(QMessageBox::Ok);
    TfrmDeclareDetail dialog(&d.Decl);
    dialog.show();
    // Nothing is shown as chosen before the user chooses, and the country picker is not offered.
    EXPECT_EQ(dialog.edtGat->currentIndex(), -1);
    EXPECT_TRUE(dialog.edtAreaCode->isHidden());
    EXPECT_TRUE(dialog.btnAreaCode->isHidden());
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages().first().contains(QStringLiteral("〔外资区域〕")));

    dialog.edtGat->setFocus();
    // The selection starts at -1, so the first key press reaches item 0 and the second item 1,
    // which is stored as 446.
    QTest::keyClick(dialog.edtGat, Qt::Key_Down);  // the first item: 中国香港
    QTest::keyClick(dialog.edtGat, Qt::Key_Down);  // 中国澳门
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(d.Header()->InvestorArea, QStringLiteral("446"));
}

TEST(Ent2008Dialogs, OtherForeignInvestorsPickACountryByButtonOrDoubleClick)
{
    TEnt2008Declaration d;
    d.Header()->RegisterType = QStringLiteral("310");
    d.Header()->InvestorArea = QString();
    AutoAnswerMessages(QMessageBox::Ok);
    TfrmDeclareDetail dialog(&d.Decl);
    dialog.show();
    EXPECT_TRUE(dialog.edtGat->isHidden());
    ASSERT_TRUE(dialog.btnAreaCode->isVisible() && dialog.btnAreaCode->isEnabled());
    const auto pickUsa = [](QDialog* picker) {
        auto* search = picker->findChild<QLineEdit*>();
        ASSERT_NE(search, nullptr);
        QTest::keyClicks(search, QStringLiteral("840"));
        QTest::keyClick(picker, Qt::Key_Return);
    };
    WithModal([&] { QTest::mouseDClick(dialog.edtAreaCode, Qt::LeftButton); }, pickUsa);
    EXPECT_TRUE(dialog.edtAreaCode->text().startsWith(QStringLiteral("840\t"))) << dialog.edtAreaCode->text().toStdString();
    // Emptied so that the second check can pass only through the button, not through the text left
    // by the double click.
    dialog.edtAreaCode->clear();
    WithModal([&] { QTest::mouseClick(dialog.btnAreaCode, Qt::LeftButton); }, pickUsa);
    EXPECT_TRUE(dialog.edtAreaCode->text().startsWith(QStringLiteral("840\t")));
}

TEST(Ent2008Dialogs, APeriodThatEndsBeforeItBeginsIsRefused)
{
    TEnt2008Declaration d;
    d.Header()->RegisterType = QStringLiteral("110");
    ClearShownMessages();
    AutoAnswerMessages(QMessageBox::Ok);
    TfrmDeclareDetail dialog(&d.Decl);
    dialog.show();
    // The period now runs from 1 December to 30 June 2008. OK must show one message and stay open,
    // and the declaration keeps the 1 January start set by the fixture.
    dialog.edtBegindate->setDate(QDate(2008, 12, 1));
    dialog.edtEndDate->setDate(QDate(2008, 6, 30));
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages().first().contains(QStringLiteral("所属期起不能晚于所属期止")));
    EXPECT_EQ(SerialToDate(d.Decl.SB), QDate(2008, 1, 1)) << "nothing is applied";
}
