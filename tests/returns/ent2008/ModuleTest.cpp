// The built plug-in: its export registers the kind, and a new declaration is made through the
// two dialogs of its creation.
#include "DeclframeFixture.h"
#include "Ent2008Fixture.h"
#include "QvModules.h"
#include "TestUtil.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

// Loads the built plug-in as a shared library to see what its entry point registers, then calls
// NewDeclare on a fixture's kind to follow a creation through its dialogs. Those creation tests
// point a bare TDeclareRec at the fixture's kind and taxpayer and set up the answers before the
// call, because the dialogs are modal and the call returns only once they are closed. A refused or
// cancelled creation must leave PluginData null, while a finished one is released with
// CloseDeclare.
TEST(Ent2008Module, ExportRegistersTheKind)
{
    TTestProgramFolder folder;
    folder.AddModule(QStringLiteral("Ent_Levyplan_2008"));
    QString error;
    HMODULE module = LoadModule(folder.Path() + QStringLiteral("libEnt_Levyplan_2008.so"), &error);
    ASSERT_NE(module, nullptr) << error.toStdString();
    auto entry = ResolveFunction<TQvlGetDeclare>(module, "QvlGetDeclare");
    ASSERT_NE(entry, nullptr);
    TTestDeclares declares;
    EXPECT_EQ(entry(&declares), 0);
    ASSERT_EQ(declares.Registered.size(), 1);
    IQvDeclare* kind = declares.Registered.first();
    EXPECT_EQ(kind->GetCode(), 20090001);
    EXPECT_EQ(kind->GetName(), QStringLiteral("企业所得税年度申报表"));
    EXPECT_FALSE(kind->GetIcon().isNull()) << "the icons are resources of the plug-in";
    // The kind comes from the library, so it is released while the library's code is still loaded.
    kind->Free();
    UnloadModule(module);
}

TEST(Ent2008Module, NewDeclarationCoversLastYearAndAsksAboutASecondOne)
{
    TEnt2008Declaration existing(QDate::currentDate().year() - 1);
    TDeclareRec decl;
    decl.Declare = existing.Kind;
    decl.Taxpayer = &existing.Taxpayer;
    // The list starts empty, so the first creation finds no earlier declaration and must ask
    // nothing.
    existing.Taxpayer.Declarations = std::make_unique<QList<TDeclareRec*>>();
    {
        TDialogAnswerer answerer;
        AutoAnswerMessages(QMessageBox::Yes);
        ClearShownMessages();
        ASSERT_TRUE(existing.Kind->NewDeclare(&decl)) << ShownMessages().join(u'\n').toStdString();
        EXPECT_EQ(answerer.Names, (QStringList{QStringLiteral("TfrmEntAreaConfigure"), QStringLiteral("TfrmDeclareDetail")}));
    }
    // Run in 2025, for example, this gives 2024 and a period from 1 January to 31 December 2024.
    const int year = QDate::currentDate().year() - 1;
    EXPECT_EQ(decl.Caption, QStringLiteral("%1年度企业所得税申报表").arg(year));
    EXPECT_EQ(SerialToDate(decl.SB), QDate(year, 1, 1));
    EXPECT_EQ(SerialToDate(decl.SE), QDate(year, 12, 31));
    EXPECT_EQ(GetDeclareStatus(&decl), QvStatusUndeclared);
    EXPECT_EQ(decl.Modified, 0);
    EXPECT_TRUE(HeaderOf(&decl)->TaxpayerId == existing.Taxpayer.NSRSBH);
    EXPECT_TRUE(ShownMessages().isEmpty());

    // A second one of the same year: the question names the count, No drops it.
    existing.Taxpayer.Declarations->append(&decl);
    // The taxpayer's list now holds decl alone, which is the 1 in the expected question; second is
    // not counted.
    TDeclareRec second;
    second.Declare = existing.Kind;
    second.Taxpayer = &existing.Taxpayer;
    {
        TDialogAnswerer answerer;
        AutoAnswerMessages(QMessageBox::No);
        ClearShownMessages();
        EXPECT_FALSE(existing.Kind->NewDeclare(&second));
    }
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages().first().startsWith(QStringLiteral("当前系统中已经存在1份纳税人")));
    EXPECT_EQ(second.PluginData, nullptr);
    EXPECT_EQ(second.ReportDataList, nullptr);

    // Cancelling the first dialog makes nothing.
    {
        TDialogAnswerer answerer(1);
        EXPECT_FALSE(existing.Kind->NewDeclare(&second));
    }
    EXPECT_EQ(second.PluginData, nullptr);
    // The list keeps plain pointers, so it is emptied before the record it points to is closed.
    existing.Taxpayer.Declarations->clear();
    existing.Kind->CloseDeclare(&decl);
}

TEST(Ent2008Module, ANewDeclarationNeedsTheTaxpayersArea)
{
    TEnt2008Declaration existing;
    existing.Params.Values.remove(QStringLiteral("SZDQ"));
    TDeclareRec decl;
    decl.Declare = existing.Kind;
    decl.Taxpayer = &existing.Taxpayer;
    // Present although no dialog is expected: one that opened would show up in Names.
    TDialogAnswerer answerer;
    AutoAnswerMessages(QMessageBox::Ok);
    ClearShownMessages();
    EXPECT_FALSE(existing.Kind->NewDeclare(&decl));
    EXPECT_TRUE(answerer.Names.isEmpty()) << "no dialog opens before the area is there";
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages().first().contains(QStringLiteral("没有填写“所在地区”")));
    EXPECT_EQ(decl.PluginData, nullptr);
}

TEST(Ent2008Module, ANewDeclarationIsStoredWithTheCaptionOfTheYearChosenInItsDetails)
{
    TEnt2008Declaration existing;
    TDeclareRec decl;
    decl.Declare = existing.Kind;
    decl.Taxpayer = &existing.Taxpayer;
    existing.Taxpayer.Declarations = std::make_unique<QList<TDeclareRec*>>();
    // The details get the year 2010; each dialog is confirmed with its OK button.
    QTimer user;
    // NewDeclare blocks in the dialogs' own event loops, where this timer keeps firing and works
    // whichever dialog is active.
    QObject::connect(&user, &QTimer::timeout, [] {
        QDialog* dialog = ActiveModalDialog();
        if (!dialog)
            return;
        // The year goes in before OK is clicked, since that click can close the dialog within the
        // same tick. A dialog without this field is just confirmed.
        if (auto* year = dialog->findChild<QSpinBox*>(QStringLiteral("edtReportYear")))
            year->setValue(2010);
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOK"));
        // A disabled OK is left alone and tried again on the next tick, 10 ms later.
        if (ok && ok->isEnabled())
            ok->click();
    });
    user.start(10);
    AutoAnswerMessages(QMessageBox::Yes);
    ASSERT_TRUE(existing.Kind->NewDeclare(&decl));
    user.stop();
    // Period and caption must both follow the chosen 2010.
    EXPECT_EQ(SerialToDate(decl.SB), QDate(2010, 1, 1));
    EXPECT_EQ(decl.Caption, QStringLiteral("2010年度企业所得税申报表")) << "what the register stores with it";
    existing.Kind->CloseDeclare(&decl);
}
