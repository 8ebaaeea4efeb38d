// The declaration details dialog: period of a new declaration, the investor's region by
// registration type, the fields locked by status and rights, and the status an administrator sets.
#include "NonresWindow.h"
#include "QvDate.h"
#include "TestUtil.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace Nonres;

// The dialog reads the declaration when it is built and writes to it in Apply, so the info is set
// before the one and checked after the other.
TEST(NonresDetails, NewDeclarationTakesTheChosenYearAsItsPeriod)
{
    TNonresDeclaration d(2009, QvStatusNew);
    d.Info()->RegisterType = QStringLiteral("310");
    TfrmDeclareDetail dialog(&d.Decl);
    EXPECT_TRUE(dialog.edtReportYear->isEnabled()) << "the year is chosen once, when the declaration is new";
    EXPECT_FALSE(dialog.rgiDeclareStatus->button(1)->isEnabled()) << "a new declaration has no status to choose";
    // Changing the year moves both dates to the first and the last day of that year.
    dialog.edtReportYear->setValue(2008);
    EXPECT_EQ(dialog.edtBegindate->date(), QDate(2008, 1, 1));
    EXPECT_EQ(dialog.edtEndDate->date(), QDate(2008, 12, 31));
    // The field holds the code, a tab and the name; what is stored is the part before the tab.
    dialog.edtAreaCode->setText(QStringLiteral("840\t美国"));
    // The B class is chosen before the deeming method, whose buttons belong to it.
    dialog.rgiEnterpriseType->button(1)->click();
    EXPECT_TRUE(dialog.rgiBCollectType->button(2)->isEnabled()) << "the deeming method belongs to the B class";
    dialog.rgiBCollectType->button(2)->click();
    dialog.ckCZDB->setChecked(true);
    // CheckBeforeClose gives the text of the objection, so an empty string means that Apply may
    // follow.
    ASSERT_EQ(dialog.CheckBeforeClose(), QString());
    dialog.Apply();
    const TDeclareInfoRec* info = d.Info();
    EXPECT_EQ(info->Year, 2008);
    EXPECT_EQ(SerialToDate(d.Decl.SB), QDate(2008, 1, 1));
    EXPECT_EQ(SerialToDate(d.Decl.SE), QDate(2008, 12, 31));
    // The low 16 bits of ST hold the day number of the period's last day, so the rest of the field
    // is masked out.
    EXPECT_EQ(d.Decl.ST & 0xFFFF, static_cast<std::int32_t>(DateToSerial(QDate(2008, 12, 31))) & 0xFFFF);
    EXPECT_EQ(info->CollectionType, QStringLiteral("B"));
    // The stored method counts from 1 and the buttons from 0, so button 2 gives 3.
    EXPECT_EQ(info->BCollectKind, 3);
    EXPECT_EQ(info->InvestorArea, QStringLiteral("840"));
    EXPECT_EQ(info->RepOffice, 1);
    EXPECT_EQ(info->Consolidation, 0);
    EXPECT_EQ(info->ReportDate, 0) << "no filling date unless ticked";
}

// The first digit of the registration type decides: 3 takes a typed region, 2 a choice from a
// short list, and 1 has the field locked and stores 156.
TEST(NonresDetails, RegionFollowsTheRegistrationType)
{
    const struct {
        const char* RegisterType;
        const char* Region;  // typed into the region field; null: taken from the list
        bool Accepted;
        const char* Stored;
    } cases[] = {
        {"310", "840", true, "840"},
        {"310", "344", false, nullptr},
        {"310", "156", false, nullptr},
        {"310", "", false, nullptr},
        {"210", nullptr, true, "446"},
        {"110", "", true, "156"},
    };
    for (const auto& c : cases) {
        TNonresDeclaration d;
        d.Info()->RegisterType = QString::fromLatin1(c.RegisterType);
        TfrmDeclareDetail dialog(&d.Decl);
        const bool gat = c.RegisterType[0] == '2';
        // The dialog is never shown here, so isVisible would be false for every field; isVisibleTo
        // tells whether it would appear with the dialog.
        EXPECT_EQ(dialog.edtGat->isVisibleTo(&dialog), gat) << c.RegisterType;
        EXPECT_EQ(dialog.edtAreaCode->isEnabled(), c.RegisterType[0] != '1') << c.RegisterType;
        if (c.Region)
            dialog.edtAreaCode->setText(QString::fromLatin1(c.Region) + u'\t');
        else {
            // Setting the index from code does not send activated, which Qt keeps for a choice
            // made by the user, so the signal is sent by hand.
            dialog.edtGat->setCurrentIndex(1);
            emit dialog.edtGat->activated(1);
        }
        EXPECT_EQ(dialog.CheckBeforeClose().isEmpty(), c.Accepted) << c.RegisterType << " " << (c.Region ? c.Region : "list");
        // Refused rows have no stored value, and Apply is not called for them.
        if (c.Accepted) {
            dialog.Apply();
            EXPECT_EQ(d.Info()->InvestorArea, QString::fromLatin1(c.Stored)) << c.RegisterType;
        }
    }
}

// Compares rights 3, 4 and 1 on one declaration. A new dialog is built after each change of the
// rights, as it sets its locks when it is made.
TEST(NonresDetails, DeclaredDeclarationIsLockedAndOnlyAnAdministratorSetsTheStatus)
{
    TNonresDeclaration d(2009, QvStatusDeclared);
    d.Taxpayer.Rights = 3;
    d.Info()->CollectionType = QStringLiteral("A");
    {
        TfrmDeclareDetail dialog(&d.Decl);
        for (QWidget* w : std::initializer_list<QWidget*>{dialog.edtReportYear, dialog.edtBegindate, dialog.rdRepDate,
                                                           dialog.rgiEnterpriseType->button(1), dialog.ckHZNS})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_FALSE(dialog.rgiDeclareStatus->button(0)->isEnabled());
        EXPECT_TRUE(dialog.btnOK->isEnabled());
        // click() does nothing on a disabled button but setChecked still works, so this puts a
        // changed choice into the locked dialog and shows that Apply itself ignores it.
        dialog.rgiEnterpriseType->button(1)->setChecked(true);
        dialog.Apply();
        EXPECT_EQ(GetDeclareStatus(&d.Decl), QvStatusDeclared);
        EXPECT_EQ(d.Info()->CollectionType, QStringLiteral("A")) << "OK changes nothing";
    }

    // An administrator confirms: the lock byte and both times, the declare time kept.
    d.Taxpayer.Rights = 4;
    // A known time, so that the check below can tell a kept declare time from a newly set one.
    d.Decl.DT = 40000;
    TfrmDeclareDetail dialog(&d.Decl);
    EXPECT_TRUE(dialog.rgiDeclareStatus->button(2)->isEnabled());
    // Button 2 is the confirmed status. Apply then has to set the lock byte too, as the confirm
    // command does.
    dialog.rgiDeclareStatus->button(2)->click();
    dialog.Apply();
    EXPECT_EQ(GetDeclareStatus(&d.Decl), QvStatusConfirmed);
    EXPECT_EQ(d.Info()->LockFlag, 0xFF);
    EXPECT_EQ(d.Decl.DT, 40000);
    EXPECT_GT(d.Decl.AT, 40000);

    // A read-only user cannot press OK.
    d.Taxpayer.Rights = 1;
    TfrmDeclareDetail readOnly(&d.Decl);
    EXPECT_FALSE(readOnly.btnOK->isEnabled());
}

// Runs the details dialog through the window's command, so that the report list has to follow the
// new type as well as the info.
TEST(NonresDetails, PropertiesCommandAppliesTheNewCollectionType)
{
    TNonresWindow w(QStringLiteral("A"));
    w.Open();
    w.Info()->RegisterType = QStringLiteral("310");
    {
        // The command returns when the dialog has closed, so the choice is made by the filler
        // while Execute is still running.
        TDialogFiller filler([](QDialog* dialog) {
            auto* details = qobject_cast<TfrmDeclareDetail*>(dialog);
            ASSERT_NE(details, nullptr);
            details->rgiEnterpriseType->button(2)->click();
        });
        w.Action(cmdProperties)->Execute();
        EXPECT_EQ(filler.Names, QStringList{QStringLiteral("TfrmDeclareDetail")});
    }
    EXPECT_EQ(w.Info()->CollectionType, QStringLiteral("C"));
    // Going from A to C adds the B form and keeps the A forms.
    EXPECT_NE(w.Data("B0000"), nullptr) << "the B form joins";
    EXPECT_NE(w.Data("A0000"), nullptr);
    EXPECT_TRUE(w.Decl.Modified);
}

// Sets the details and the options one after the other, saves, and reads the stored bytes into a
// second window, so a field the stream does not keep shows up here.
TEST(NonresDetails, DetailsAndOptionsSurviveSavingAndReopening)
{
    TNonresWindow w(QStringLiteral("A"));
    w.Open();
    w.Info()->RegisterType = QStringLiteral("310");
    {
        TDialogFiller filler([](QDialog* dialog) {
            auto* details = qobject_cast<TfrmDeclareDetail*>(dialog);
            ASSERT_NE(details, nullptr);
            details->rgiEnterpriseType->button(1)->click();  // B class
            details->rgiBCollectType->button(1)->click();    // by costs and expenses
            details->edtAreaCode->setText(QStringLiteral("392\t"));
            // The box is ticked together with the date, because without it no filling date is
            // stored.
            details->rdRepDateSet->setChecked(true);
            details->rdRepDate->setDate(QDate(2010, 5, 20));
            details->ckCZDB->setChecked(true);
            details->ckHZNS->setChecked(true);
        });
        w.Action(cmdProperties)->Execute();
    }
    {
        // Then both classes: the deeming method stays as chosen.
        TDialogFiller filler([](QDialog* dialog) { qobject_cast<TfrmDeclareDetail*>(dialog)->rgiEnterpriseType->button(2)->click(); });
        w.Action(cmdProperties)->Execute();
    }
    // The style is chosen before the statements are added: style 1 leads to set 2, F0701 to F0704.
    w.Info()->StatementStyle = 1;
    w.Action(cmdAddStatements)->Execute();
    w.Action(cmdAddRelatedParty)->Execute();
    w.Action(cmdSave)->Execute();
    // The stored bytes are loaded below, so there has to have been a save.
    ASSERT_EQ(w.Keeping.Saves, 1);

    // Another run reads the stored declaration.
    TNonresWindow reopened(QStringLiteral("A"));
    // Emptied so that 392 can come from nowhere but the stream.
    reopened.Info()->InvestorArea.clear();
    reopened.Load(w.Keeping.Saved);
    reopened.Open();
    const TDeclareInfoRec* info = reopened.Info();
    EXPECT_EQ(info->CollectionType, QStringLiteral("C"));
    // Button 1 was stored as method 2, and the later change to type C did not touch it.
    EXPECT_EQ(info->BCollectKind, 2);
    EXPECT_EQ(info->InvestorArea, QStringLiteral("392"));
    EXPECT_EQ(SerialToDate(info->ReportDate), QDate(2010, 5, 20));
    EXPECT_EQ(info->RepOffice, 1);
    EXPECT_EQ(info->Consolidation, 1);
    EXPECT_EQ(info->StatementStyle, 1);
    EXPECT_EQ(info->StatementsKind, 2);
    EXPECT_EQ(info->RelatedParty, 1);
    EXPECT_NE(reopened.Data("F0701"), nullptr);
    EXPECT_TRUE(reopened.Action(cmdClearRelatedParty)->Visible());

    // The details dialog shows them again.
    TfrmDeclareDetail dialog(&reopened.Decl);
    // The way back from the stored value to the button: method 2 is button 1.
    EXPECT_EQ(dialog.rgiBCollectType->checkedId(), 1);
    EXPECT_TRUE(dialog.rdRepDateSet->isChecked());
    EXPECT_EQ(dialog.rdRepDate->date(), QDate(2010, 5, 20));
    EXPECT_TRUE(dialog.ckCZDB->isChecked() && dialog.ckHZNS->isChecked());
}
