// The schedules that feed main form A in the real program, typed key by key: a manufacturer's
// income, costs and expenses, its amortisation, finance expenses, non-operating items, other
// gains and its development-cost deduction reach main form A, which computes the profit, the
// taxable income and the tax; the expense check names the limit the income allows, and each
// schedule's filing file holds what was typed.
#include "FgnProgram.h"
#include "FilingElements.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const QString SuzhouCompany = QStringLiteral("苏州精工机械制造有限公司");
const QString SuzhouNumber = QStringLiteral("320594600112233");
const QString MainForm = QStringLiteral("A　　外商投资企业和外国企业所得税年度申报表（A类）");

// Main form A's figure of a line as the grid shows it (declared column).
double MainLine(TProgramRun& run, int line) { return run.Book()->NumberRC(line + 10, 4); }

// Types the book and the declared figure of a row (book column `column`, declared the next).
void TypeBoth(TProgramRun& run, int row, int column, const QString& figure)
{
    run.TypeIntoCell(row, column, figure);
    run.TypeIntoCell(row, column + 1, figure);
}

}  // namespace

TEST_F(FgnEndToEnd, TheSchedulesTypedKeyByKeyMakeMainFormAsProfitAndTaxAndFileWhatWasTyped)
{
    const QString folderPath = files.path();
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(SuzhouCompany, SuzhouNumber, QStringLiteral("320594"), {{"ZCLX", "310"}});
        ASSERT_TRUE(NewFgnReturn(run, 2006, 0));
        const auto show = [&](const QString& caption) { run.Drive({}, [&] { run.ClickPanelEntry(Annual, caption); }); };

        // A01: main business income 1 000 and other business income 200 (rows 6 and 8).
        show(QStringLiteral("A01　营业收入表"));
        TypeBoth(run, 6, 3, QStringLiteral("1000"));
        TypeBoth(run, 8, 3, QStringLiteral("200"));
        // A02 of a manufacturer: opening finished goods 500, overheads 300, other expenditure 50.
        show(QStringLiteral("A02　营业成本（支出）明细表"));
        TypeBoth(run, 7, 4, QStringLiteral("500"));
        TypeBoth(run, 17, 4, QStringLiteral("300"));
        TypeBoth(run, 31, 4, QStringLiteral("50"));
        EXPECT_EQ(run.Book()->NumberRC(81, 5), 800) << "line 76, the sheet's total";
        EXPECT_EQ(run.Book()->NumberRC(82, 5), 50) << "line 77";
        show(MainForm);
        EXPECT_EQ(MainLine(run, 1), 1000);
        EXPECT_EQ(MainLine(run, 2), 800);
        EXPECT_EQ(MainLine(run, 8), 200 - 50) << "other business income less A02's line 77";

        // The main business income grows to make the operating income 10 000 000.
        show(QStringLiteral("A01　营业收入表"));
        TypeBoth(run, 6, 3, QStringLiteral("9999800"));
        EXPECT_EQ(run.Book()->NumberRC(9, 4), 10000000) << "line 4";
        // A03: entertainment of 100 000 on the operating side (row 23), no limit figures.
        show(QStringLiteral("A03　管理费用、营业费用明细表"));
        TypeBoth(run, 23, 3, QStringLiteral("100000"));
        // The limit figures' dialog (the schedule's button) shows the income and no limits.
        ClickReportButton(run, QStringLiteral("打开交际应酬费限额扣除计算信息"), {[](QWidget* w) {
                              EXPECT_EQ(w->windowTitle(), QStringLiteral("交际应酬费附加说明"));
                              const QString memo = w->findChild<QPlainTextEdit*>(QStringLiteral("mmInfo"))->toPlainText();
                              EXPECT_TRUE(memo.startsWith(QStringLiteral("当前报表的营业收入总额数据10000000.00。")))
                                  << memo.toStdString();
                              EXPECT_TRUE(memo.contains(QStringLiteral("合计扣除限额为0.00；")));
                              ClickEnabled(w, "btnCancel");
                          }});
        // The other operating expenses itemised (the schedule's button): line 24 is their total,
        // and typing into it opens the list again.
        ClickReportButton(run, QStringLiteral("打开企业其他营业费用详细条目信息"), {[](QWidget* w) {
                              EXPECT_EQ(w->windowTitle(), QStringLiteral("编辑营业费用其他详细条目"));
                              // The headings over the editors whole; the tax office's column is
                              // not one of them before confirmation.
                              const auto* headings = w->findChild<QHeaderView*>(QStringLiteral("hcEdit"));
                              ASSERT_NE(headings, nullptr);
                              QStringList shown;
                              for (int c = 0; c < headings->count(); ++c)
                                  if (!headings->isSectionHidden(c)) {
                                      const QString text = headings->model()->headerData(c, Qt::Horizontal).toString();
                                      shown << text;
                                      EXPECT_GE(headings->sectionSize(c), headings->sectionSizeHint(c)) << text.toStdString();
                                  }
                              EXPECT_EQ(shown, (QStringList{"项目", "账载金额", "依法申报金额", "备注信息"}));
                              w->findChild<QComboBox*>(QStringLiteral("reProject"))->setEditText(QStringLiteral("租赁费"));
                              w->findChild<QLineEdit*>(QStringLiteral("rnAccount"))->setText(QStringLiteral("1000"));
                              w->findChild<QLineEdit*>(QStringLiteral("rnDeclare"))->setText(QStringLiteral("1000"));
                              ClickEnabled(w, "btnAdd");
                              auto* ok = w->findChild<QPushButton*>(QStringLiteral("btnOK"));
                              ASSERT_TRUE(ok->isEnabled());
                              ok->click();
                          }});
        EXPECT_EQ(run.Book()->NumberRC(30, 4), 1000);
        bool listed = false;
        run.Drive({[&](QWidget* w) {
                      listed = w->windowTitle() == QStringLiteral("编辑营业费用其他详细条目");
                      ClickEnabled(w, "btnCancel");
                  }},
                  [&] { run.TypeIntoCell(30, 3, QStringLiteral("5"), false); });
        EXPECT_TRUE(listed);
        EXPECT_EQ(run.Book()->NumberRC(30, 3), 1000);
        // Delete over lines 23 and 24 of both figures (C29:D30) clears line 23 and opens the list
        // of line 24 once (a second list would be a window the driver does not expect).
        TypeBoth(run, 29, 3, QStringLiteral("300"));
        run.ClickCell(29, 3);
        auto* grid = run.Widget<TF1View>("ReportBookView");
        ASSERT_NE(grid, nullptr);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, grid->RangeToPixelsEx(30, 4, 30, 4).center());
        ASSERT_EQ(run.Book()->SelectionEx(0).EndRow, 30);
        run.Drive({[](QWidget* w) {
                      EXPECT_EQ(w->windowTitle(), QStringLiteral("编辑营业费用其他详细条目"));
                      ClickEnabled(w, "btnCancel");
                  }},
                  [&] { run.Press(QKeySequence(Qt::Key_Delete)); });
        EXPECT_EQ(run.Book()->NumberRC(29, 3), 0);
        EXPECT_EQ(run.Book()->NumberRC(29, 4), 0);
        EXPECT_EQ(run.Book()->NumberRC(30, 3), 1000);
        // A0301: organisation costs of 50 000, 10 000 amortised this year (row 14).
        show(QStringLiteral("A0301无形资产、长期待摊费用、其他长期资产摊销情况表"));
        run.TypeIntoCell(14, 3, QStringLiteral("50000"));
        TypeBoth(run, 14, 4, QStringLiteral("10000"));
        // A05 interest paid 3 000; A07 a fixed-asset surplus of 500; A08 a subsidy of 700.
        show(QStringLiteral("A05　财务费用情况表"));
        TypeBoth(run, 6, 3, QStringLiteral("3000"));
        show(QStringLiteral("A07　营业外收支情况表"));
        TypeBoth(run, 7, 3, QStringLiteral("500"));
        show(QStringLiteral("A08　其他损益明细表"));
        TypeBoth(run, 12, 3, QStringLiteral("700"));
        // A11: booked development costs of 100 000, the declared deduction by default.
        show(QStringLiteral("A11　其他应税项目调整明细表"));
        run.TypeIntoCell(6, 3, QStringLiteral("100000"));
        PressOnGrid(run, "Ctrl+Alt+D");
        EXPECT_EQ(run.Book()->NumberRC(6, 4), 50000);

        show(MainForm);
        const QString limit = QStringLiteral("交际应酬费的依法申报金额税前扣除额超标，当前税前扣除额为100000.00，"
                                             "按照营业收入10000000.00的最大可在税前扣除限额为75000.00。");
        EXPECT_TRUE(run.CheckListTexts(0).contains(limit)) << run.CheckListTexts(0).join(u'\n').toStdString();
        EXPECT_EQ(MainLine(run, 4), 101000);
        EXPECT_EQ(MainLine(run, 5), 10000) << "A0301 through A03";
        EXPECT_EQ(MainLine(run, 6), 3000);
        EXPECT_EQ(MainLine(run, 9), 500);
        EXPECT_EQ(MainLine(run, 10), 700);
        EXPECT_EQ(MainLine(run, 15), 50000);
        EXPECT_EQ(MainLine(run, 7), 9999000) << "the main business profit";
        EXPECT_EQ(MainLine(run, 11), 9999000 + 150 + 500 + 700 - 101000 - 10000 - 3000) << "the profit";
        EXPECT_EQ(MainLine(run, 14), MainLine(run, 11)) << "the taxable income";
        EXPECT_EQ(MainLine(run, 16), MainLine(run, 11) - 50000);
        EXPECT_GT(MainLine(run, 17), 0);
        EXPECT_EQ(MainLine(run, 18), std::round(MainLine(run, 16) * MainLine(run, 17) * 100) / 100) << "the tax";
        PressOnGrid(run, "Ctrl+S");

        // Each schedule's filing file holds what was typed.
        TDeclareRec* decl = run.OpenDecl();
        QList<std::pair<QString, QByteArray>> filed;  // by the report's name
        for (TQvReportData* data : *decl->ReportDataList) {
            const QString path = folderPath + QStringLiteral("/%1.xml").arg(data->Report->GetCode());
            if (data->Report->WriteXmlFile(data, path, 0) == 0) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                filed.append({data->Name, file.readAll()});
            }
        }
        const auto elements = [&](const char* form, const char* name) {
            for (const auto& [caption, bytes] : filed)
                if (caption.startsWith(QString::fromUtf8(form)))
                    return FiledElements(bytes, QLatin1String(name));
            ADD_FAILURE() << "no filing file of " << form;
            return QStringList();
        };
        EXPECT_EQ(elements("A01　营", "ZYYWSR"), (QStringList{"9999800.00", "9999800.00", ""}));
        EXPECT_EQ(elements("A01　营", "YYSRHJ"), (QStringList{"10000000.00", "10000000.00", ""}));
        EXPECT_EQ(elements("A02　营", "HJ_ZYYWCB"), (QStringList{"800.00", "800.00", ""}));
        EXPECT_EQ(elements("A02　营", "HJ_QTYWZC"), (QStringList{"50.00", "50.00", ""}));
        EXPECT_EQ(elements("A03　管", "JJYCF"), (QStringList{"100000.00", "100000.00", "", "0.00", "0.00", ""}));
        EXPECT_EQ(elements("A03　管", "CBF"), (QStringList{"0.00", "0.00", "", "10000.00", "10000.00", ""}));
        EXPECT_EQ(elements("A03　管", "QT"), (QStringList{"1000.00", "1000.00", "", "0.00", "0.00", ""}));
        EXPECT_TRUE(elements("A03　管", "PZZL_DM").isEmpty()) << "no HEAD_AFFIX";
        EXPECT_EQ(elements("A0301", "YZ").value(7), QStringLiteral("50000.00"));
        EXPECT_EQ(elements("A0301", "TXJE_YFSB").value(7), QStringLiteral("10000.00"));
        EXPECT_EQ(elements("A05　财", "ZZJE").value(0), QStringLiteral("3000.00"));
        EXPECT_EQ(elements("A05　财", "QYYFSBJE").value(11), QStringLiteral("3000.00")) << "the total";
        EXPECT_EQ(elements("A07　营", "QYYFSBJE").value(1), QStringLiteral("500.00"));
        EXPECT_EQ(elements("A08　其", "BTSR"), (QStringList{"700.00", "700.00", ""}));
        EXPECT_EQ(elements("A11　其", "JSKFF"), (QStringList{"100000.00", "50000.00", ""}));
        EXPECT_EQ(elements("A11　其", "QTTZE_JSHBJZ"), (QStringList{"0.00", "0.0", "0.00", "0.0", "", "0.0"}));
        run.CloseTab();
    }), ExitNormal);
}
