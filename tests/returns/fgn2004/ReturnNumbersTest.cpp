// A year whose every number of several returns is taken takes no further return.
#include "DeclareDetail.h"
#include "FgnFixture.h"
#include "WizardDriver.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace Fgn2004;

// Nine returns of 2007 (numbers 0 to 8): a 2006 return moved to 2007 in its properties is told
// that the year's numbers are all taken, and the dialog stays with nothing changed.
TEST(FgnReturnNumbers, AYearWhoseNumbersAreAllTakenTakesNoFurtherReturn)
{
    AutoAnswerMessages(QMessageBox::Yes);
    TFgnTest t;
    for (int sequence = 0; sequence <= MaxSequence; ++sequence)
        t.NewDecl(2007, QStringLiteral("A"), false, static_cast<std::uint8_t>(sequence));
    TDeclareRec* d = t.NewDecl(2006);
    ClearShownMessages();
    bool stayed = false;
    TModalDriver driver({[&stayed](QWidget* window) {
        window->findChild<QSpinBox*>(QStringLiteral("edtReportYear"))->setValue(2007);
        window->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        stayed = window->isVisible();
        static_cast<QDialog*>(window)->reject();
    }});
    bool changed = true;
    EXPECT_FALSE(ShowDeclareDetail(d, &changed));
    EXPECT_EQ(driver.StepsLeft(), 0);
    EXPECT_TRUE(stayed) << "the dialog stays";
    EXPECT_FALSE(changed);
    EXPECT_EQ(ShownMessages(),
              QStringList{QStringLiteral("纳税人310115600112233-上海浦江精密机械有限公司已经有9份2007年度的所得税申报表，"
                                         "申报序号已全部使用，不能再增加该年度的申报表。")});
    EXPECT_EQ(GetDeclareYear(d), 2006);
    EXPECT_EQ(HeaderOf(d)->Sequence, 0);
    EXPECT_EQ(d->Caption, QStringLiteral("2006年度所得税申报表"));
}
