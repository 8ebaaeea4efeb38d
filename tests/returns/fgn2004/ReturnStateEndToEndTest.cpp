// The open return's state after its status or properties change: a filed return set back to be
// filled in takes typing at once, and one that becomes filed refuses it at once; a change of the
// properties discarded on closing (or with the discard command) goes whole, the register holding
// the return as it was stored, after a new start too.
#include "FgnProgram.h"

#include "QvDate.h"

namespace {

const QString Income = QStringLiteral("A01　营业收入表");
const QString SaveFiled = QStringLiteral("将申报数据文件保存为");

// The report year typed in the properties (Ctrl+U) and confirmed.
void SetYear(TProgramRun& run, int year)
{
    PressOnGrid(run, "Ctrl+U", {ReportYear(year)});
}

// The report year the properties show.
int PropertiesYear(TProgramRun& run)
{
    int year = 0;
    PressOnGrid(run, "Ctrl+U", {[&year](QWidget* window) {
                    if (auto* edit = window->findChild<QSpinBox*>(QStringLiteral("edtReportYear")))
                        year = edit->value();
                    CancelDialog(window);
                }});
    return year;
}

// How many returns of the selected taxpayer the register lists as `caption`.
int Listed(TProgramRun& run, const QString& caption)
{
    const QList<TDeclareNode*> nodes = run.manager->vtDeclares()->Nodes();
    return static_cast<int>(std::count_if(nodes.begin(), nodes.end(), [&](TDeclareNode* node) { return node->Caption == caption; }));
}

}  // namespace

// A return filed with Ctrl+M refuses typing at once; set back to 填录中 in its properties it takes
// typing at once, without being opened again; set to 已申报 there it refuses it again.
TEST_F(FgnEndToEnd, TheOpenReturnTakesTypingExactlyWhileItsStatusAllowsIt)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        ShowForm(run, Annual, Income);
        EXPECT_TRUE(run.TypeIntoCell(6, 4, QStringLiteral("100")));
        const struct {
            const char* Step;
            std::function<void()> Do;
            bool Typing;
        } steps[] = {
            {"filed (Ctrl+M)", [&] { PressOnGrid(run, "Ctrl+M", {ChooseFileIn(SaveFiled, FilePath(QStringLiteral("filed.zip")))}); }, false},
            {"set back to 填录中", [&] { SetStatus(run, 0); }, true},
            {"set to 已申报", [&] { SetStatus(run, 1); }, false},
            {"set back again", [&] { SetStatus(run, 0); }, true},
        };
        int typed = 100;
        for (const auto& step : steps) {
            SCOPED_TRACE(step.Step);
            step.Do();
            ShowForm(run, Annual, Income);
            const QString text = QString::number(++typed);
            EXPECT_EQ(run.TypeIntoCell(6, 4, text), step.Typing);
            if (!step.Typing)
                --typed;
            EXPECT_EQ(run.Book()->DisplayTextRC(6, 4), QString::number(typed) + QStringLiteral(".00"));
        }
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
    }), ExitNormal);
}

// A 2005 return (a 2006 one beside it) whose properties change and are then discarded: on closing
// (Ctrl+F4, 否) or with the discard command. The year and the status go back with the forms: the
// register lists the 2005 return once and no other, the properties show 2005, form A's period
// begins on 1 January 2005; after a new start too.
TEST_F(FgnEndToEnd, APropertiesChangeDiscardedGoesWithTheForms)
{
    const QString filling = QStringLiteral("未申报"), filed = QStringLiteral("已申报");
    const struct {
        const char* Change;
        std::function<void(TProgramRun&)> Make;
        bool Close;  // discarded on closing, else with the discard command
        QString Status;  // as stored
    } cases[] = {
        {"the year 2007", [](TProgramRun& run) { SetYear(run, 2007); }, true, filling},
        {"the year of the return beside it", [](TProgramRun& run) { SetYear(run, 2006); }, false, filling},
        {"a filed return set back to 填录中",
         [this](TProgramRun& run) {
             PressOnGrid(run, "Ctrl+M", {ChooseFileIn(SaveFiled, FilePath(QStringLiteral("2005.zip")))});
             SetStatus(run, 0);
         },
         true, filed},
    };
    auto expectStored = [](TProgramRun& run, const QString& status) {
        EXPECT_EQ(Listed(run, Caption(2005)), 1);
        EXPECT_EQ(Listed(run, Caption(2006)), 1);
        EXPECT_EQ(Listed(run, Caption(2007)), 0);
        EXPECT_EQ(run.Status(Caption(2005)), status);
        ASSERT_TRUE(run.OpenReturn(Caption(2005)));
        EXPECT_EQ(PropertiesYear(run), 2005);
        ShowForm(run, Annual, QStringLiteral("A　　外商投资企业和外国企业所得税年度申报表（A类）"));
        EXPECT_EQ(run.Book()->NumberRC(5, 3), DateToSerial(QDate(2005, 1, 1)));
        run.CloseTab();
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        run.CloseTab();
        ASSERT_TRUE(NewFgnReturn(run, 2005));
        run.CloseTab();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Change);
            ASSERT_TRUE(run.OpenReturn(Caption(2005)));
            c.Make(run);
            if (c.Close) {
                TAnsweringWith discard(QMessageBox::No);
                run.CloseTab();
            } else {
                {
                    TAnsweringWith discard(QMessageBox::Ok);
                    run.RunCommand(2);
                }
                run.CloseTab();
            }
            expectStored(run, c.Status);
        }
    }), ExitNormal);
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(Company);
        expectStored(run, filed);
    }), ExitNormal);
}
