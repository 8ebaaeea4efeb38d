// The described 2004 forms in the real program, worked key by key: every cell the user fills in
// (as the forms' own tables list them, fixtures/entry-cells.txt) takes what is typed and every
// computed cell or cell another form fills refuses it; main form A computes the tax to pay or to
// get back from its typed lines, keeps them through saving and reopening and files them; form B
// computes its deemed-profit case and BB1 is filed for each of the four quarters.
#include "EntryCells.h"
#include "FilingElements.h"
#include "FgnProgram.h"
#include "QvDate.h"
#include "QvGbk.h"
#include "TypingSweep.h"
#include "ZipEntries.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QSpinBox>

namespace {


class FgnFormEntry : public TProgramTest {
protected:
    FgnFormEntry() : TProgramTest({QStringLiteral("Levyplan_FGN_2004"), QStringLiteral("ratebook")}) {}
};


// The company's new 2006 return of type A, its form A shown.
void NewReturnShowingFormA(TProgramRun& run)
{
    run.NewTaxpayer(Company, Number, QStringLiteral("310115"), {{"ZCLX", "310"}});
    ASSERT_TRUE(NewFgnReturn(run, 2006, 0));
    run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), FormA); });
}

// A described form and its entry in the report panel (none: shown through the declaration).
struct TSweptForm {
    const char* Code;
    const char16_t* Group;
    const char16_t* Caption;
    // A list that grows a row when its last line is typed into: that line, left out (the lines
    // above it and below the list are swept).
    int GrowingLine = 0;
    // The form's name in fixtures/entry-cells.txt when it is not its code; a form swept as a
    // branch's (added in the branch list first).
    const char* Listed = nullptr;
    bool Branch = false;
};

// The branch whose establishment schedule is swept: its rates are its own.
const TBranch Branch{QStringLiteral("320500600112299"), QStringLiteral("苏州分公司"), QStringLiteral("-50000"),
                     QStringLiteral("24%"), QStringLiteral("24"), {}, {}, {}};

const TSweptForm SweptForms[] = {
    {"A0000", u"年度申报报表", u"A　　外商投资企业和外国企业所得税年度申报表（A类）"},
    {"B0000", u"年度申报报表", u"B　　外商投资企业和外国企业所得税年度申报表（B类）"},
    {"A0A01", u"季度申报报表", u"AA1　第一季度所得税申报表"},
    {"B0B01", u"季度申报报表", u"BB1　第四季度所得税申报表"},
    {"A1500", u"", u""},
    {"A0400", u"年度申报报表", u"A04　固定资产折旧情况表"},
    {"A0100", u"年度申报报表", u"A01　营业收入表"},
    {"A0200", u"年度申报报表", u"A02　营业成本（支出）明细表"},
    {"A0300", u"年度申报报表", u"A03　管理费用、营业费用明细表"},
    {"A0301", u"年度申报报表", u"A0301无形资产、长期待摊费用、其他长期资产摊销情况表"},
    {"A0500", u"年度申报报表", u"A05　财务费用情况表"},
    {"A0700", u"年度申报报表", u"A07　营业外收支情况表"},
    {"A0800", u"年度申报报表", u"A08　其他损益明细表"},
    {"A1100", u"年度申报报表", u"A11　其他应税项目调整明细表"},
    {"A0900", u"年度申报报表", u"A09　年度亏损弥补情况表"},
    {"A1200", u"年度申报报表", u"A12　外国税额扣除计算表"},
    {"A1400", u"年度申报报表", u"A14　以前年度损益调整应纳所得税申报表"},
    {"A0600", u"年度申报报表", u"A06　注册资本到位情况表", 11},
    {"A1001", u"分支机构申报报表", u"A1001〖上海浦江精密机械有限公司〗的所得税情况表"},
    {"A1001", u"分支机构申报报表", u"A1001〖苏州分公司〗的所得税情况表", 0, "A1001-branch", true},
};

// One form per test, so that the tests share out among the program's runs.
class FgnFormSweep : public FgnFormEntry, public ::testing::WithParamInterface<TSweptForm> {};

}  // namespace

TEST_P(FgnFormSweep, EveryCellTheUserFillsTakesTypingAndEveryOtherRefusesIt)
{
    const TSweptForm& f = GetParam();
    const auto form = Description(QLatin1String(f.Code));
    ASSERT_TRUE(form);
    // Whether a cell takes typing is the fixture's word, not the description's.
    const QHash<QString, TEntryCells> listed = ReadEntryCells();
    const QString name = QLatin1String(f.Listed ? f.Listed : f.Code);
    ASSERT_TRUE(listed.contains(name)) << "add the form to fixtures/entry-cells.txt";
    QSet<QString> untyped = listed.value(name).Cells;
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 2));
        // Consolidated, so that the head office's establishment schedule is there too.
        PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) {
                        dialog->findChild<QCheckBox*>(QStringLiteral("ckSummarize"))->setChecked(true);
                    })});
        if (f.Branch)
            run.Drive({[](QWidget* w) {
                          FillBranch(w, Branch);
                          ClickEnabled(w, "btnOK");
                      }},
                      [&] { run.ClickPanelEntry(QString::fromUtf16(f.Group), QStringLiteral("添加汇总合并纳税分支机构...")); });
        if (*f.Caption) {
            run.Drive({}, [&] { run.ClickPanelEntry(QString::fromUtf16(f.Group), QString::fromUtf16(f.Caption)); });
        } else {
            // The rates schedule has no entry of its own in the report panel.
            TDeclareRec* decl = run.OpenDecl();
            for (TQvReportData* data : *decl->ReportDataList)
                if (data->Name.startsWith(QStringLiteral("A15")))
                    run.Drive({}, [&] { QvQuery<IQvDeclare2>(decl->Declare)->ActivateReport(data); });
        }
        TF1Book* book = run.Book();
        ASSERT_TRUE(book && book->TextRC(1, 1) == form->Title) << book->TextRC(1, 1).toStdString();
        run.FocusGrid();
        for (const TFormNamedValue& value : form->Values)
            if (value.Row > 0) {
                const bool entry = untyped.remove(CellName(value.Row, value.Column));
                const double before = book->NumberRC(value.Row, value.Column);
                // A date as the user types it (day 38777 is 2006-03-01).
                const bool date = value.Cell.Format == QLatin1String("date");
                EXPECT_EQ(TypedInto(run, value.Row, value.Column, date ? QStringLiteral("2006-03-01") : QStringLiteral("38777")), entry)
                    << value.Name.toStdString() << (entry ? " refuses typing" : " takes typing");
                EXPECT_EQ(book->NumberRC(value.Row, value.Column), entry ? 38777 : before) << value.Name.toStdString();
            }
        int typed = 0;
        for (const TFormLine& line : form->Lines)
            for (int c = 0; c < line.Cells.size() && line.Number != f.GrowingLine; ++c) {
                const int column = form->SheetColumnOf({line.Number, c});
                const TFormRole role = line.Cells[c].Role;
                if (column == 0 || role == TFormRole::None)
                    continue;
                const QString cell = form->CellName({line.Number, c});
                const bool entry = untyped.remove(CellName(line.Row, column));
                if (form->Columns[c].Text) {
                    EXPECT_EQ(TypedInto(run, line.Row, column, QStringLiteral("ok")), entry) << cell.toStdString();
                    EXPECT_EQ(book->TextRC(line.Row, column), entry ? QStringLiteral("ok") : QString()) << cell.toStdString();
                    continue;
                }
                const double before = book->NumberRC(line.Row, column);
                const bool rate = form->CellFormat({line.Number, c}) == TFormFormat::Ratio;
                const bool date = line.Cells[c].Format == QLatin1String("date");
                const double figure = date ? 38777 + ++typed : rate ? 0.1234 : 1000 + ++typed;
                const QString text = date ? SerialToDate(figure).toString(QStringLiteral("yyyy-MM-dd")) : QString::number(figure);
                // A text that is no number would be read as 0 once the form is left.
                if (entry)
                    EXPECT_TRUE(RefusesText(run, line.Row, column)) << cell.toStdString() << " takes a text that is no number";
                EXPECT_EQ(TypedInto(run, line.Row, column, text), entry)
                    << cell.toStdString() << (entry ? " refuses typing" : " takes typing");
                EXPECT_EQ(book->NumberRC(line.Row, column), entry ? figure : before) << cell.toStdString();
            }
        // The cells the user fills that the description has no cell for; a growing list's last
        // line is left out as above.
        for (const QString& name : std::as_const(untyped)) {
            const auto cell = ParseCellName(name);
            if (const TFormCellRef ref = form->CellAt(cell->Col, cell->Row); ref.Line > 0 && ref.Line == f.GrowingLine)
                continue;
            EXPECT_TRUE(TypedInto(run, cell->Row, cell->Col, QStringLiteral("1234"))) << name.toStdString() << " refuses typing";
        }
        run.CloseTab();
    }), ExitNormal);
}

INSTANTIATE_TEST_SUITE_P(Forms, FgnFormSweep, ::testing::ValuesIn(SweptForms), [](const ::testing::TestParamInfo<TSweptForm>& info) {
    return QString::fromLatin1(info.param.Listed ? info.param.Listed : info.param.Code).remove(u'-').toStdString();
});

TEST_F(FgnFormEntry, MainFormATypedKeyByKeyIsKept)
{
    const QString package = FilePath(QStringLiteral("申报.zip"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewReturnShowingFormA(run);
        // Line 3 (book and declared), the prepaid enterprise and local tax of lines 32 and 33.
        run.TypeIntoCell(13, 3, QStringLiteral("5000"));
        run.TypeIntoCell(13, 4, QStringLiteral("5000"));
        run.TypeIntoCell(42, 4, QStringLiteral("1000.5"));
        run.TypeIntoCell(43, 4, QStringLiteral("200"));
        TF1Book* book = run.Book();
        EXPECT_EQ(book->NumberRC(17, 4), -5000) << "line 7";
        EXPECT_EQ(book->NumberRC(24, 4), 0) << "line 14: no taxable income";
        EXPECT_EQ(book->NumberRC(44, 4), -1200.5) << "line 34";
        EXPECT_EQ(book->NumberRC(47, 4), -1200.5) << "line 37";
        PressOnGrid(run, "Ctrl+S");
        EXPECT_EQ(run.OpenDecl()->Modified, 0);
        run.CloseTab();

        ASSERT_TRUE(run.OpenReturn(QStringLiteral("2006年度所得税申报表")));
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), FormA); });
        book = run.Book();
        EXPECT_EQ(book->NumberRC(13, 3), 5000);
        EXPECT_EQ(book->NumberRC(42, 4), 1000.5);
        EXPECT_EQ(book->NumberRC(47, 4), -1200.5);
        EXPECT_EQ(book->TextRC(3, 6), Number) << "the enterprise page's header";
        WaitFor([] { return false; }, 300);
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("fgn2004-main-form-a.png"))));
        // Every schedule that feeds form A writes its body, so the package is written and the
        // return is declared.
        ClearShownMessages();
        PressOnGrid(run, "Ctrl+M", {ChooseFile(package)});
        EXPECT_FALSE(ShownMessages().join(u'\n').contains(QStringLiteral("没有生成可以申报的表体数据")))
            << ShownMessages().join(u'\n').toStdString();
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);
        run.CloseTab();
    }), ExitNormal);
    EXPECT_TRUE(QFile::exists(package));
}

// An amount cell refuses a text that is no number, with a message, and stays in edit with what
// was typed until the user corrects it or gives up, so that nothing is read as 0 behind the user's
// back; numbers as people type them (full-width, with thousands separators, negative) are taken.
TEST_F(FgnFormEntry, AnAmountCellRefusesATextThatIsNoNumber)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewReturnShowingFormA(run);
        TF1Book* book = run.Book();
        // Line 32, the enterprise tax prepaid: line 34 (tax to pay) is its negative.
        ASSERT_TRUE(run.TypeIntoCell(42, 4, QStringLiteral("120000")));
        for (const char16_t* typed : {u"12O000", u"12abc", u"--5", u"1 2", u"TRUE", u"#N/A", u"'120000"}) {
            const QString text = QString::fromUtf16(typed);
            ClearShownMessages();
            EXPECT_FALSE(run.TypeIntoCell(42, 4, text)) << text.toStdString();
            EXPECT_TRUE(book->IsEditing()) << text.toStdString() << ": the cell stays in edit";
            EXPECT_TRUE(ShownMessages().join(u'\n').contains(QStringLiteral("〔　%1　〕不是数字").arg(text)))
                << text.toStdString() << ": " << ShownMessages().join(u'\n').toStdString();
            run.Press(QKeySequence(Qt::Key_Escape));
            EXPECT_FALSE(book->IsEditing());
            EXPECT_EQ(book->NumberRC(42, 4), 120000) << text.toStdString();
            EXPECT_EQ(book->NumberRC(44, 4), -120000) << text.toStdString() << ": line 34";
        }
        const struct {
            const char16_t* Typed;
            double Value;
        } taken[] = {{u"１２３，４５６．７８", 123456.78}, {u"-5", -5}, {u"1,234.50", 1234.5}, {u"350000", 350000}};
        for (const auto& t : taken) {
            const QString text = QString::fromUtf16(t.Typed);
            ClearShownMessages();
            EXPECT_TRUE(run.TypeIntoCell(42, 4, text)) << text.toStdString();
            EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();
            EXPECT_EQ(book->NumberRC(42, 4), t.Value) << text.toStdString();
            EXPECT_EQ(book->NumberRC(44, 4), -t.Value) << text.toStdString() << ": line 34";
        }
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(QStringLiteral("2006年度所得税申报表")));
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), FormA); });
        EXPECT_EQ(run.Book()->NumberRC(42, 4), 350000);
        EXPECT_EQ(run.Book()->NumberRC(44, 4), -350000);
        run.CloseTab();
    }), ExitNormal);
}

// A formula or a figure typed into an amount cell is taken only when the return can read the
// amount it gives: "=" alone and a formula whose result is a text, a logical or an error would be
// read as 0 or 1, and a figure of 10^13 or more would not come back as typed when the cell is
// edited again, so each is refused with its message, the cell stays in edit and nothing changes;
// white space before a formula (the ideographic space and the full-width forms of input methods
// included) is dropped.
TEST_F(FgnFormEntry, AnAmountCellTakesAFormulaOrFigureOnlyWhenItGivesAnAmountWithinRange)
{
    const QString notANumber = QStringLiteral("在报表的数值数据的输入中存在格式错误：〔　%1　〕不是数字，请重新输入正确的数据！");
    const QString tooLarge = QStringLiteral("在报表的数值数据的输入中存在格式错误：〔　%1　〕超出了数值的允许范围"
                                            "（绝对值应小于10,000,000,000,000），请重新输入正确的数据！");
    const struct {
        const char16_t* Typed;
        const QString* Refusal;  // null: taken
        const char16_t* Shown;   // line 32 as the grid shows it once taken; line 34 is its negative
        const char16_t* Line34;
    } cases[] = {
        {u"=", &notANumber},
        {u"＝", &notANumber},
        {u" = ", &notANumber},
        {u"=\"\"", &notANumber},
        {u"=\"abc\"", &notANumber},
        {u"=A1", &notANumber},  // the form's title
        {u"=1/0", &notANumber},
        {u"=1E308*10", &notANumber},
        {u"=TRUE", &notANumber},
        {u"=1>0", &notANumber},
        {u"=#N/A", &notANumber},
        {u"1.7976931348623157e308", &tooLarge},
        {u"1e13", &tooLarge},
        {u"-10000000000000", &tooLarge},
        {u"=5e12*2", &tooLarge},
        {u" =1+1", nullptr, u"2.00", u"-2.00"},
        {u"　＝１＋１", nullptr, u"2.00", u"-2.00"},
        {u"9999999999999.99", nullptr, u"9,999,999,999,999.99", u"-9,999,999,999,999.99"},
        {u"=-9999999999999.99", nullptr, u"-9,999,999,999,999.99", u"9,999,999,999,999.99"},
        {u"0.1", nullptr, u"0.10", u"-0.10"},
        {u"=0.1+0.2", nullptr, u"0.30", u"-0.30"},
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewReturnShowingFormA(run);
        TF1Book* book = run.Book();
        TDeclareRec* decl = run.OpenDecl();
        // Line 32, the enterprise tax prepaid, saved: line 34 (tax to pay) is its negative.
        ASSERT_TRUE(run.TypeIntoCell(42, 4, QStringLiteral("120000")));
        PressOnGrid(run, "Ctrl+S");
        ASSERT_EQ(decl->Modified, 0);
        for (const auto& c : cases) {
            const QString typed = QString::fromUtf16(c.Typed);
            SCOPED_TRACE(typed.toStdString());
            ClearShownMessages();
            const bool taken = run.TypeIntoCell(42, 4, typed);
            if (c.Refusal) {
                EXPECT_FALSE(taken);
                EXPECT_EQ(ShownMessages(), QStringList{c.Refusal->arg(typed.trimmed())});
                EXPECT_EQ(run.EditorText(), typed) << "the cell stays in edit with what was typed";
                run.Press(QKeySequence(Qt::Key_Escape));
                EXPECT_EQ(book->DisplayTextRC(42, 4), QStringLiteral("120,000.00"));
                EXPECT_EQ(book->DisplayTextRC(44, 4), QStringLiteral("-120,000.00")) << "line 34";
                EXPECT_FALSE(book->Modified());
                EXPECT_EQ(decl->Modified, 0);
                continue;
            }
            EXPECT_TRUE(taken);
            EXPECT_EQ(ShownMessages(), QStringList{});
            EXPECT_EQ(book->DisplayTextRC(42, 4), QString::fromUtf16(c.Shown));
            EXPECT_EQ(book->DisplayTextRC(44, 4), QString::fromUtf16(c.Line34)) << "line 34";
            // Edited again, the cell gives what it holds, and Enter takes that back unchanged.
            run.ClickCell(42, 4);
            run.Press(QKeySequence(Qt::Key_F2));
            EXPECT_TRUE(run.EditorText()) << "F2 opens the cell";
            run.Press(QKeySequence(Qt::Key_Return));
            EXPECT_FALSE(book->IsEditing());
            EXPECT_EQ(ShownMessages(), QStringList{});
            EXPECT_EQ(book->DisplayTextRC(42, 4), QString::fromUtf16(c.Shown));
        }
        // A formula typed with the full-width forms of an input method is kept in ASCII.
        ASSERT_TRUE(run.TypeIntoCell(42, 4, QStringLiteral("　＝１２００００＋３")));
        EXPECT_EQ(book->EntryRC(42, 4), QStringLiteral("=120000+3"));
        // Pasted over lines 32 and 33, each refused figure is named once and neither line changes.
        QApplication::clipboard()->setText(QStringLiteral("=\"abc\"\n1e13\n"));
        run.ClickCell(42, 4);
        ClearShownMessages();
        run.Press(QKeySequence(QKeySequence::Paste));
        EXPECT_EQ(ShownMessages(), (QStringList{notANumber.arg(QStringLiteral("=\"abc\"")), tooLarge.arg(QStringLiteral("1e13"))}));
        EXPECT_EQ(book->DisplayTextRC(42, 4), QStringLiteral("120,003.00"));
        EXPECT_EQ(book->DisplayTextRC(43, 4), QString());
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(QStringLiteral("2006年度所得税申报表")));
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), FormA); });
        EXPECT_EQ(run.Book()->DisplayTextRC(42, 4), QStringLiteral("120,003.00"));
        EXPECT_EQ(run.Book()->DisplayTextRC(44, 4), QStringLiteral("-120,003.00"));
        run.CloseTab();
    }), ExitNormal);
}

// An amount the cell holds already, whatever brought it (an earlier version's data file, a
// restore), is given by F2 with every digit and taken back unchanged by Enter without a word, even
// where typing it would be refused.
TEST_F(FgnFormEntry, AnAmountTakenBackUnchangedIsNeverRefused)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewReturnShowingFormA(run);
        TF1Book* book = run.Book();
        for (const double held : {12345678901234.56, -1e15, 9999999999999.99}) {
            SCOPED_TRACE(held);
            book->SetNumberRC(42, 4, held);  // line 32 as a file brings it
            run.FocusGrid();
            run.ClickCell(42, 4);
            ClearShownMessages();
            run.Press(QKeySequence(Qt::Key_F2));
            const std::optional<QString> text = run.EditorText();
            ASSERT_TRUE(text);
            EXPECT_EQ(ParseNumberText(*text), held) << text->toStdString();
            run.Press(QKeySequence(Qt::Key_Return));
            EXPECT_FALSE(book->IsEditing());
            EXPECT_EQ(ShownMessages(), QStringList{});
            EXPECT_EQ(book->NumberRC(42, 4), held);
        }
    }), ExitNormal);
}

// Every command that reads the shown form ends what is being typed first, as Enter does: a text
// the amount cell refuses shows its message once, the command does not run and the cell stays in
// edit with what was typed; once the user gives the text up (Esc) or corrects it, the command
// runs, with the corrected figure.
TEST_F(FgnFormEntry, ACommandStopsAtATextTheAmountCellRefuses)
{
    const QString group = QStringLiteral("年度申报报表");
    const auto cancel = [](QWidget* window) { EXPECT_TRUE(CancelDialog(window)) << window->windowTitle().toStdString(); };
    const auto key = [](const char* sequence) {
        return [sequence](TProgramRun& run) { run.Press(QKeySequence(QLatin1String(sequence))); };
    };
    const struct {
        const char* Command;
        std::function<void(TProgramRun&)> Act;  // as the user gives it, the cell in edit
        QList<TModalDriver::TStep> Runs;        // the windows that show that it runs
        bool Corrected;                         // the text corrected, else given up with Esc
        std::function<void(TProgramRun&)> Ran;  // what shows that it ran, and back to form A
    } commands[] = {
        {"Ctrl+S", key("Ctrl+S"), {}, true, [](TProgramRun& run) { EXPECT_EQ(run.OpenDecl()->Modified, 0); }},
        {"申报 (Ctrl+M)", key("Ctrl+M"), {cancel}, false, {}},
        {"打印当前申报报表 (Ctrl+P)", key("Ctrl+P"), {cancel}, true, {}},
        {"打印全部申报报表 (menu)", [](TProgramRun& run) { run.ClickMenu(QStringLiteral("系统"), QStringLiteral("打印全部申报报表...")); },
         {cancel}, false, {}},
        {"备份 (Ctrl+B)", key("Ctrl+B"), {cancel}, true, {}},
        {"分支机构信息 (Ctrl+N)", key("Ctrl+N"), {cancel}, false, {}},
        {"属性 (toolbar)", [](TProgramRun& run) { run.ClickButton(QStringLiteral("属性")); }, {cancel}, true, {}},
        {"A01 in the report panel",
         [&](TProgramRun& run) { run.ClickPanelEntry(group, QStringLiteral("A01　营业收入表")); }, {}, false,
         [&](TProgramRun& run) {
             EXPECT_TRUE(run.Book()->TextRC(1, 1).contains(QStringLiteral("营业收入表")));
             run.Drive({}, [&] { run.ClickPanelEntry(group, FormA); });
         }},
        {"关闭报表 (Ctrl+F4)", key("Ctrl+F4"), {}, true,
         [&](TProgramRun& run) {
             // Closed, and saved on the question that closing asks.
             ASSERT_TRUE(WaitFor([&] { return run.window->WinPages()->count() == 1; }));
             ASSERT_TRUE(run.OpenReturn(QStringLiteral("2006年度所得税申报表")));
             run.Drive({}, [&] { run.ClickPanelEntry(group, FormA); });
             EXPECT_EQ(run.Book()->DisplayTextRC(42, 4), QStringLiteral("130,000.00"));
         }},
        // Leaving the tab ends the edit as a command does; the keys are then the manager's.
        {"纳税人管理 tab", [](TProgramRun& run) { run.ClickTab(0); }, {}, true,
         [&](TProgramRun& run) {
             EXPECT_EQ(run.window->WinPages()->currentIndex(), 0);
             EXPECT_TRUE(run.manager->isAncestorOf(QApplication::focusWidget())) << "the manager has the keys";
             run.ClickTab(1);
             EXPECT_FALSE(run.Book()->IsEditing());
         }},
        // Given up, it closes with the program at the end of the run.
        {"退出系统 (Alt+F4)", key("Alt+F4"), {}, false, {}},
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 0));
        // Consolidated, so that the branch list is there.
        PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) { SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize"))); })});
        run.Drive({}, [&] { run.ClickPanelEntry(group, FormA); });
        ASSERT_TRUE(run.TypeIntoCell(42, 4, QStringLiteral("120000")));  // line 32
        PressOnGrid(run, "Ctrl+S");
        int pending = 0;
        for (const auto& c : commands) {
            SCOPED_TRACE(c.Command);
            // A change that only a save would keep: line 33.
            ASSERT_TRUE(run.TypeIntoCell(43, 4, QString::number(++pending)));
            const QString line32 = run.Book()->DisplayTextRC(42, 4);
            ExpectCommandStopsAtRefusedText(run, 42, 4, [&] { c.Act(run); });
            EXPECT_EQ(run.OpenDecl()->Modified, 1) << "not saved";
            EXPECT_EQ(run.window->WinPages()->count(), 2) << "the return is still open";
            EXPECT_TRUE(run.window->isVisible()) << "the program is still running";
            EXPECT_EQ(run.window->WinPages()->currentIndex(), 1) << "the return's tab is still in front";
            EXPECT_TRUE(run.Book()->TextRC(1, 1).contains(QStringLiteral("（A类）"))) << "form A is still shown";
            EXPECT_EQ(run.Book()->DisplayTextRC(42, 4), line32);
            if (c.Corrected) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                TypeKeys(nullptr, QStringLiteral("130000"));
            } else {
                run.Press(QKeySequence(Qt::Key_Escape));
            }
            if (c.Ran || !c.Runs.isEmpty()) {
                ClearShownMessages();
                run.Drive(c.Runs, [&] { c.Act(run); });
                EXPECT_EQ(ShownMessages().filter(QStringLiteral("不是数字")), QStringList{});
                if (c.Ran)
                    c.Ran(run);
                EXPECT_EQ(run.Book()->DisplayTextRC(42, 4), c.Corrected ? QStringLiteral("130,000.00") : line32);
            }
        }
    }), ExitNormal);
}

// PageDown, PageUp, Ctrl+Home, Ctrl+End and the other keys that move the active cell, given while
// a figure is typed into line 32 of form A, put it into line 32 and nowhere else, as Enter does.
TEST_F(FgnFormEntry, AKeyThatMovesTheActiveCellEndsTheEditInItsOwnCell)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewReturnShowingFormA(run);
        ExpectMovingKeysEndTheEditInItsCell(run, 42, 4, QStringLiteral("777777"));
        EXPECT_EQ(run.Book()->DisplayTextRC(42, 4), QStringLiteral("777,777.00"));
        EXPECT_EQ(run.Book()->DisplayTextRC(44, 4), QStringLiteral("-777,777.00")) << "line 34";
    }), ExitNormal);
}

TEST_F(FgnFormEntry, FormBComputesItsCaseAndBB1IsFiledForEachQuarter)
{
    const QString package = FilePath(QStringLiteral("申报B.zip"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 1));
        run.Drive({}, [&] {
            run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("B　　外商投资企业和外国企业所得税年度申报表（B类）"));
        });
        // Lines 1, 2, 10, 18 and 19 typed; the rates of lines 8, 13 and 15 are the page's.
        for (const auto& [row, text] : QList<std::pair<int, QString>>{
                 {11, "1000000"}, {12, "0.1"}, {20, "0.15"}, {28, "20000"}, {29, "1000"}})
            run.TypeIntoCell(row, 4, text);
        TF1Book* book = run.Book();
        const QList<std::pair<int, double>> expected = {{3, 100000}, {9, 30000}, {11, 15000}, {12, 15000}, {14, 3000},
                                                        {16, 3000},  {17, 0},    {20, -5000}, {21, 2000},  {22, -3000}};
        for (const auto& [line, value] : expected)
            EXPECT_EQ(book->NumberRC(line + 10, 4), value) << "line " << line;
        PressOnGrid(run, "Ctrl+M", {ChooseFile(package)});
        run.CloseTab();
    }), ExitNormal);

    const QStringList entries = ZipEntries(package);
    const QByteArray form = ZipEntry(package, QStringLiteral("WZSDSSBBB_20060101_20061231_%1_V10.XML").arg(Number));
    EXPECT_EQ(FiledElements(form, QStringLiteral("YBT_YBTSDSE")), QStringList{QStringLiteral("-3000.00")});
    for (const char* quarter : {"20060101_20060331", "20060401_20060630", "20060701_20060930", "20061001_20061231"}) {
        const QByteArray bb1 = ZipEntry(package, QStringLiteral("WZSDSSBBBB1_%1_%2_V10.XML").arg(QLatin1String(quarter), Number));
        ASSERT_FALSE(bb1.isEmpty()) << quarter << " in " << entries.join(u',').toStdString();
        EXPECT_EQ(FiledElements(bb1, QStringLiteral("SSSQ_Q")), QStringList{QLatin1String(quarter).left(8)});
    }
}
