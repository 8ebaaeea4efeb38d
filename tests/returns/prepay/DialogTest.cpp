// The property dialogs: periods, the enterprise type's captions, the states by status and rights,
// the refused duplicate period and what OK writes.
#include "PrepayFixture.h"

#include <gtest/gtest.h>
#include "PropFrm.h"
#include "QvDialogs.h"
#include "SettingsUnit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace Levyplan;

namespace {

// The lookup goes by Qt object name and by type, so a widget of another class under the same name
// counts as missing and is reported with its name.
template <class T>
T* Child(QWidget* dialog, const char* name)
{
    T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

TRadioGroup* Group(QWidget* dialog, const char* name) { return Child<TRadioGroup>(dialog, name); }

// Clicks choice `index` of a radio group as the user would.
void Choose(QWidget* dialog, const char* name, int index)
{
    // The index counts from 0 while the captions count from 1: index 1 of "rgCalc" is the choice
    // marked "&2.". The assertion below leaves this helper but not the test that called it.
    const QList<QAbstractButton*> buttons = Group(dialog, name)->findChildren<QAbstractButton*>();
    ASSERT_LT(index, buttons.size());
    buttons[index]->click();
}

QString Caption(QWidget* dialog, const char* group, int index)
{
    return Group(dialog, group)->findChildren<QAbstractButton*>().value(index)->text();
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A message box would otherwise wait for a user. The list of shown messages is emptied as
        // well, so that a test reads back just those it caused itself.
        AutoAnswerMessages(QMessageBox::Ok);
        ClearShownMessages();
    }
    void TearDown() override { StopAnsweringMessages(); }
};

}  // namespace

TEST_F(DialogTest, AQuarterChosenSetsThePeriodAndOkWritesIt)
{
    TPrepayWorld world;
    TDeclareRec* decl = world.Add(world.Quarterly, QDate(2009, 7, 1), QDate(2009, 9, 30));
    // The stored month lies inside the quarter, not at its start, so the dialog has to work out
    // the quarter from the month: month 8 gives quarter 3, which is index 2 of the list.
    decl->ST = static_cast<std::int32_t>(DateToSerial(QDate(2009, 8, 1)));
    TVatPropForm form(decl, nullptr);
    EXPECT_EQ(Child<QComboBox>(&form, "Session2")->currentIndex(), 2) << "August is in quarter 3";
    Child<QComboBox>(&form, "Session2")->setCurrentIndex(3);
    EXPECT_EQ(Child<QDateEdit>(&form, "edBegin")->date(), QDate(2009, 10, 1));
    EXPECT_EQ(Child<QDateEdit>(&form, "edEnd")->date(), QDate(2009, 12, 31));
    Child<QCheckBox>(&form, "cbBranch")->click();
    Choose(&form, "rgCalc", 1);
    Child<QCheckBox>(&form, "cbFinance")->click();
    // Accepting checks the input and sets the dialog's result; writing to the record is the
    // separate Save() call, so both are needed before the record is looked at.
    form.accept();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    form.Save();
    // A quarter is stored by the first day of its last month: quarter 4 of 2009 gives 1 December
    // 2009, while the caption counts the quarter itself, "2009-4".
    EXPECT_EQ(PeriodDate(decl->ST), QDate(2009, 12, 1));
    EXPECT_EQ(decl->Caption, "企业所得税季报(2009-4)");
    EXPECT_EQ(decl->Modified, 1);
    TXmlNode options = DeclareOptions(decl);
    EXPECT_EQ(QvXml::Attribute(options, "Branch"), "0") << "a head office is written, though 0";
    EXPECT_EQ(QvXml::Attribute(options, "CType"), "1");
    EXPECT_EQ(QvXml::Attribute(options, "CWBB"), "1");
    EXPECT_FALSE(QvXml::HasAttribute(options, "Id"));
    EXPECT_FALSE(QvXml::HasAttribute(options, "TransRegional"));
}

TEST_F(DialogTest, TheMethodCaptionsFollowTheTypeAndTheYear)
{
    TPrepayWorld world;
    TDeclareRec* decl = world.AddQuarter(2011, 2, {{"CType", "2"}, {"Branch", "1"}});
    TVatPropForm form(decl, nullptr);
    EXPECT_EQ(Caption(&form, "rgCalc", 0), "&1.据实预缴");
    // Moving the year from 2011 to 2012 crosses the change of forms, so the captions have to be
    // replaced in the open dialog without touching which choice is selected.
    Child<QSpinBox>(&form, "Session1")->setValue(2012);
    EXPECT_EQ(Caption(&form, "rgCalc", 0), "&1.按照实际利润额预缴");
    EXPECT_EQ(Group(&form, "rgCalc")->ItemIndex(), 2) << "the chosen method stays";
    Choose(&form, "rgTypes", 1);
    EXPECT_EQ(Caption(&form, "rgCalc", 2), "&3.按税务机关核定应纳所得税额");
    // A deemed-profit enterprise cannot be consolidated; the mark stays and is written.
    EXPECT_FALSE(Child<QCheckBox>(&form, "cbBranch")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(&form, "cbBranch")->isChecked());
    EXPECT_FALSE(Group(&form, "rgBranch")->isEnabled());
    form.accept();
    form.Save();
    // Disabling a box does not drop its option: "Branch" is still written as 1, next to the "Id"
    // of 1 that comes from the enterprise type chosen above.
    EXPECT_EQ(QvXml::Attribute(DeclareOptions(decl), "Branch"), "1");
    EXPECT_EQ(QvXml::Attribute(DeclareOptions(decl), "Id"), "1");
}

TEST_F(DialogTest, ADeclaredReturnOpensReadOnlyAndOnlyAnAdministratorSetsTheStatus)
{
    TPrepayWorld world;
    TDeclareRec* decl = world.AddQuarter(2011, 2);
    decl->Flags = QvStatusDeclared;
    decl->DT = DateToSerial(QDate(2011, 7, 10));
    {
        // The dialogs live in blocks of their own, so each is gone before the rights change and
        // the next one is built from the new value.
        TVatPropForm form(decl, nullptr);
        for (const char* name : {"Session1", "Session2", "edBegin", "edEnd", "rgTypes", "rgCalc"})
            EXPECT_FALSE(Child<QWidget>(&form, name)->isEnabled()) << name;
        EXPECT_EQ(Child<QLineEdit>(&form, "edConfirmed")->text(), "尚未进行申报确认");
        EXPECT_EQ(Child<QLineEdit>(&form, "edDeclared")->text(), "2011-07-10 00:00:00");
        EXPECT_TRUE(Group(&form, "rgStatus")->isEnabled());
        // Taking the status back to choice 0 releases the period fields at once, in the open
        // dialog, before anything is saved.
        Choose(&form, "rgStatus", 0);
        EXPECT_TRUE(Child<QWidget>(&form, "Session1")->isEnabled());
    }
    // With rights of 2 the status is locked but OK still works; with rights of 1, further down, OK
    // is disabled too.
    world.Taxpayer.Rights = 2;
    {
        TVatPropForm form(decl, nullptr);
        EXPECT_FALSE(Group(&form, "rgStatus")->isEnabled());
        EXPECT_TRUE(Child<QPushButton>(&form, "btnOK")->isEnabled());
    }
    world.Taxpayer.Rights = 1;
    TVatPropForm readOnly(decl, nullptr);
    EXPECT_FALSE(Child<QPushButton>(&readOnly, "btnOK")->isEnabled());
}

TEST_F(DialogTest, APeriodAnotherReturnHasIsRefusedAndTheDialogStays)
{
    TPrepayWorld world;
    world.AddQuarter(2011, 1);
    TDeclareRec* decl = world.AddQuarter(2011, 2);
    TVatPropForm form(decl, nullptr);
    Child<QComboBox>(&form, "Session2")->setCurrentIndex(0);
    // The result is set beforehand, so that finding it still Rejected after accept() shows that
    // the duplicate stopped the dialog from being accepted.
    form.setResult(QDialog::Rejected);
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(ShownMessages(), QStringList{"该申报所属期已经存在, 请重新指定申报所属期。"});
    EXPECT_EQ(PeriodDate(decl->ST), QDate(2011, 6, 1)) << "nothing written";

    // Withholding reports may share a month but not a day.
    TDeclareRec* first = world.Add(world.Withholding, QDate(2012, 5, 10), QDate(2012, 5, 10));
    TDeclareRec* second = world.Add(world.Withholding, QDate(2012, 5, 11), QDate(2012, 5, 11));
    ASSERT_NE(first, nullptr);
    TVatwPropForm withholding(second, nullptr);
    // The day fixes the period as its whole month: 20 May 2012 gives 1 to 31 May. The other report
    // lies in that month too, on the 10th, and still does not block this one.
    Child<QDateEdit>(&withholding, "edSession")->setDate(QDate(2012, 5, 20));
    EXPECT_EQ(Child<QDateEdit>(&withholding, "edBegin")->date(), QDate(2012, 5, 1));
    EXPECT_EQ(Child<QDateEdit>(&withholding, "edEnd")->date(), QDate(2012, 5, 31));
    withholding.accept();
    ASSERT_EQ(withholding.result(), QDialog::Accepted);
    withholding.Save();
    EXPECT_EQ(second->Caption, "扣缴所得税报告表(2012-5-20)");
    EXPECT_EQ(QvXml::Attribute(DeclareOptions(second), "Id"), "2");
    TVatwPropForm again(second, nullptr);
    // Now the day itself is the one the first report has, so the same dialog that took the 20th
    // must refuse the 10th.
    Child<QDateEdit>(&again, "edSession")->setDate(QDate(2012, 5, 10));
    again.setResult(QDialog::Rejected);
    again.accept();
    EXPECT_EQ(again.result(), QDialog::Rejected);
}

TEST_F(DialogTest, TheYearReachesTheCurrentYear)
{
    TPrepayWorld world;
    const int year = QDate::currentDate().year();
    TDeclareRec* decl = world.AddQuarter(year, 1);
    TVatPropForm form(decl, nullptr);
    // A QSpinBox pulls a value outside its range to the nearest bound, so an upper limit left in
    // the past would show here as an earlier year.
    EXPECT_EQ(Child<QSpinBox>(&form, "Session1")->value(), year);
}
