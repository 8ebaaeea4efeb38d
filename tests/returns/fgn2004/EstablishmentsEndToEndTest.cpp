// The consolidated return in the real program: establishments added in the branch list, typed
// key by key, their schedules filled on their own sheets, kept with the return, each filing its
// own file, and carried into the next year's return as they were.
#include "FgnProgram.h"
#include "FilingElements.h"

#include "F1Book.h"
#include "QvDate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

namespace {

// Both the entry that adds a branch and the schedules themselves are clicked under this panel
// heading.
const QString Group = QStringLiteral("分支机构申报报表");

// The figures are chosen to differ per branch: here 200000 − 150000 gives a profit of 50000 at 24
// %, for Shenzhen 90000 − 10000 gives 80000 at 15 %, so a mix-up of the two schedules shows.
const TBranch Suzhou{QStringLiteral("320500600112299"), QStringLiteral("苏州分公司"), QStringLiteral("-50000"),
                     QStringLiteral("24%"), QStringLiteral("24"), QStringLiteral("200000"), QStringLiteral("150000"),
                     QStringLiteral("0.24")};
// One rate is given in full-width digits with a wide space and percent sign; the history row must
// still read 15.00%.
const TBranch Shenzhen{QStringLiteral("440300600112288"), QStringLiteral("深圳分公司"), QStringLiteral("80000"),
                       QStringLiteral("15%"), QStringLiteral("１５　％"), QStringLiteral("90000"), QStringLiteral("10000"),
                       QStringLiteral("0.15")};

// A schedule is named after its establishment, so the same text finds its panel entry and its
// record.
QString ScheduleName(const QString& name) { return QStringLiteral("A1001〖%1〗的所得税情况表").arg(name); }

// The 2005 entry of an establishment's history as the branch list shows it.
QString HistoryRow(const TBranch& b)
{
    // Drops the percent sign before adding the decimals: "24%" becomes "24.00%". The row uses it
    // twice because both rates are equal, giving "2005|-50000.00|24.00%|24.00%" for Suzhou.
    const QString rate = b.Rate.chopped(1) + QStringLiteral(".00%");
    return QStringLiteral("2005|%1.00|%2|%2").arg(b.Loss2005, rate);
}

// Takes the first record with exactly this name, or null when there is none; the establishment's
// name inside it tells the A1001 records apart.
TQvReportData* RecordNamed(TDeclareRec* decl, const QString& name)
{
    for (TQvReportData* data : *decl->ReportDataList)
        if (data->Name == name)
            return data;
    return nullptr;
}

}  // namespace

// The steps build on each other: the schedules exist once the branches are added, the filing reads
// the return saved and opened again, and the 2007 return starts from the figures typed for 2006.
TEST_F(FgnEndToEnd, EstablishmentsAreKeptFiledEachOnItsOwnAndCarriedIntoTheNextYear)
{
    // A failed ASSERT inside the lambda leaves only the lambda; the program's exit code is
    // compared separately at the end.
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) {
                        SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize")));
                    })});
        // Two branches added in the list the branch group opens on a new establishment.
        run.Drive({[&](QWidget* w) {
                      EXPECT_EQ(w->windowTitle(), QStringLiteral("分支机构情况列表"));
                      FillBranch(w, Suzhou);
                      // The list holds the typed 2005 entry alone; the report year's own entry is
                      // not among the rows.
                      EXPECT_EQ(ListRows(w), QStringList{HistoryRow(Suzhou)});
                      // The report year's entry is the schedule's own: 2006 cannot be typed.
                      auto* year = w->findChild<QSpinBox*>(QStringLiteral("rsYear"));
                      TypeOver(year, QStringLiteral("2006"));
                      EXPECT_EQ(year->value(), 2005);
                      // Starts the second establishment within the same dialog, after which the
                      // rows are Shenzhen's only and no longer Suzhou's.
                      ClickEnabled(w, "btnNew");
                      FillBranch(w, Shenzhen);
                      EXPECT_EQ(ListRows(w), QStringList{HistoryRow(Shenzhen)}) << "the actual rate as typed";
                      EXPECT_TRUE(w->grab().save(TestOutputPath(QStringLiteral("fgn2004-establishments.png"))));
                      ClickEnabled(w, "btnOK");
                  }},
                  [&] { run.ClickPanelEntry(Group, QStringLiteral("添加汇总合并纳税分支机构...")); });
        TDeclareRec* decl = run.OpenDecl();
        // After OK the view stands on the schedule of the branch added last.
        EXPECT_EQ(decl->EditWindow->GetCurrentReport()->Name, ScheduleName(Shenzhen.Name));
        const QStringList names = run.ReportNames();
        // The head office has a schedule of its own although nobody added it in the list.
        EXPECT_TRUE(names.contains(ScheduleName(Company))) << names.join(u',').toStdString();
        EXPECT_TRUE(names.contains(ScheduleName(Suzhou.Name)));

        // Each schedule shows its establishment and its own period and takes its own figures.
        for (const TBranch& b : {Suzhou, Shenzhen}) {
            SCOPED_TRACE(b.Name.toStdString());
            run.Drive({}, [&] { run.ClickPanelEntry(Group, ScheduleName(b.Name)); });
            TF1Book* book = run.Book();
            EXPECT_EQ(book->TextRC(3, 6), b.Id);
            EXPECT_EQ(book->TextRC(7, 3), b.Name);
            EXPECT_EQ(book->TextRC(9, 3), QStringLiteral("2003-05-01"));
            EXPECT_EQ(book->NumberRC(5, 3), DateToSerial(QDate(2006, 1, 1)));
            // The rates given in the branch list belong to the 2005 entry, so this year's schedule
            // still starts at 30 %.
            EXPECT_EQ(book->NumberRC(34, 5), 0.3) << "a new establishment's rate";
            run.TypeIntoCell(12, 5, b.Income);
            run.TypeIntoCell(13, 5, b.Cost);
            // Both rates are replaced, so that the next year's return can be seen to take these
            // and not the starting 30 %.
            run.TypeIntoCell(34, 5, b.SheetRate);
            run.TypeIntoCell(35, 5, b.SheetRate);
            EXPECT_EQ(book->NumberRC(32, 5), b.Income.toDouble() - b.Cost.toDouble()) << "line 21";
        }
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("fgn2004-establishment-schedule.png"))));
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();

        // Opened again: every establishment files its own schedule with its own figures.
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        // The tab was closed, so the declaration is fetched anew instead of using the earlier
        // pointer.
        decl = run.OpenDecl();
        for (const TBranch& b : {Suzhou, Shenzhen}) {
            SCOPED_TRACE(b.Name.toStdString());
            const QByteArray filed = ReportFilingFile(RecordNamed(decl, ScheduleName(b.Name)), FilePath(b.Id + QStringLiteral(".xml")));
            // Both branches file the same taxpayer number; the branch's own id is used here just
            // to name the output file.
            EXPECT_EQ(FiledElements(filed, QStringLiteral("NSRSBH")), QStringList{Number});
            EXPECT_EQ(FiledElements(filed, QStringLiteral("SSSQ_Q")), QStringList{QStringLiteral("20060101")});
            // The schedule files three columns, so an element of a line occurs three times, in the
            // order booked amount, declared amount, remark.
            EXPECT_EQ(FiledElements(filed, QStringLiteral("SB_LM")),
                      (QStringList{QStringLiteral("账载金额"), QStringLiteral("企业依法申报金额"), QStringLiteral("备注")}));
            const QString profit = QString::number(b.Income.toDouble() - b.Cost.toDouble(), 'f', 2);
            // Nothing was typed into the booked column or the remarks, hence 0.00 first and an
            // empty text last; the profit, such as 50000.00, stands in the middle.
            EXPECT_EQ(FiledElements(filed, QStringLiteral("YNSSDE_LRZE")), (QStringList{QStringLiteral("0.00"), profit, QString()}));
            // A declared rate is filed with four decimals, 0.24 as 0.2400, while the empty booked
            // one reads 0.00.
            EXPECT_EQ(FiledElements(filed, QStringLiteral("QYSDSSL_SYSL")),
                      (QStringList{QStringLiteral("0.00"), b.SheetRate + QStringLiteral("00"), QString()}));
        }
        EXPECT_FALSE(ReportFilingFile(RecordNamed(decl, ScheduleName(Company)), FilePath(QStringLiteral("head.xml"))).isEmpty());
        run.CloseTab();

        // The next year's return keeps every establishment, its last rates and its history.
        ASSERT_TRUE(run.NewReturnFrom(Entry, {[](QWidget* dialog) {
                                          auto* year = dialog->findChild<QSpinBox*>(QStringLiteral("edtReportYear"));
                                          TypeOver(year, QStringLiteral("2007"));
                                          SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize")));
                                          ClickEnabled(dialog, "btnOK");
                                      }}));
        // The head office and the two branches, each carried over once.
        EXPECT_EQ(run.ReportNames().filter(QStringLiteral("A1001")).size(), 3) << run.ReportNames().join(u',').toStdString();
        run.Drive({}, [&] { run.ClickPanelEntry(Group, ScheduleName(Suzhou.Name)); });
        EXPECT_EQ(run.Book()->TextRC(3, 6), Suzhou.Id);
        // The rate typed for 2006, not the 30 % of a new establishment.
        EXPECT_EQ(run.Book()->NumberRC(34, 5), 0.24);
        EXPECT_EQ(run.Book()->NumberRC(12, 5), 0) << "the amounts are the new year's";
        ClickReportButton(run, QStringLiteral("打开") + Suzhou.Id, {[&](QWidget* w) {
                              auto* tabs = w->findChild<QTabBar*>(QStringLiteral("rtEList"));
                              ASSERT_NE(tabs, nullptr);
                              // One tab per establishment, labelled with its id; the list opens on
                              // the one whose schedule button was clicked.
                              EXPECT_EQ(tabs->count(), 3);
                              EXPECT_EQ(tabs->tabText(tabs->currentIndex()), Suzhou.Id);
                              // The 2006 entry came from the schedule, not from typing in the
                              // list: 200000 − 150000 with both rates at 24 %.
                              EXPECT_EQ(ListRows(w), (QStringList{HistoryRow(Suzhou), QStringLiteral("2006|50000.00|24.00%|24.00%")}));
                              EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("btnDeleteCol"))->isEnabled());
                              // The first tab is the head office; clicking it must switch the
                              // delete button off.
                              QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
                              EXPECT_EQ(tabs->currentIndex(), 0);
                              EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("btnDeleteCol"))->isEnabled())
                                  << "the head office stays";
                              // The head office has no opening date: its entry shows no year until
                              // one is typed.
                              auto* year = w->findChild<QSpinBox*>(QStringLiteral("rsYear"));
                              EXPECT_EQ(year->text().trimmed(), QString());
                              EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lbReason"))->text(), QStringLiteral("请填写年度。"));
                              TypeOver(year, QStringLiteral("2004"));
                              EXPECT_EQ(year->value(), 2004);
                              // With a year given, the entry can be appended.
                              EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("btnAppend"))->isEnabled());
                              ClickEnabled(w, "btnCancel");
                          }});
        run.CloseTab();
    }), ExitNormal);
}

namespace {

// The summary by rate as shown: the heading and the 18 lines of each of its columns (D to G).
QStringList SummaryColumns(TProgramRun& run)
{
    // Each column becomes one string, its heading followed by the amounts with two decimals, so
    // whole summaries can be compared and a mismatch shows the figures.
    QStringList columns;
    for (int col = 4; col <= 7; ++col) {
        QStringList cells{run.Book()->TextRC(4, col)};
        for (int row = 5; row <= 22; ++row)
            cells << QString::number(run.Book()->NumberRC(row, col), 'f', 2);
        columns << cells.join(u' ');
    }
    return columns;
}

}  // namespace

// What was just typed into an establishment's schedule stays when the branch list is opened
// from the schedule's toolbar or a branch is added; once the return is confirmed as it stands,
// the summary by rate shows the declared figures in its audit view and the branch list's audit
// tab the establishment's history, also after opening the return again.
TEST_F(FgnEndToEnd, TheBranchListKeepsWhatWasJustTypedAndConfirmingKeepsTheEstablishments)
{
    const QString summary = QStringLiteral("A10　总、分支机构或营业机构应纳税情况调整汇总表");
    const QString dataFile = FilePath(QStringLiteral("申报.etf"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        TDeclareRec* decl = run.OpenDecl();
        PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) {
                        SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize")));
                    })});
        run.Drive({[&](QWidget* w) {
                      FillBranch(w, Suzhou);
                      ClickEnabled(w, "btnOK");
                  }},
                  [&] { run.ClickPanelEntry(Group, QStringLiteral("添加汇总合并纳税分支机构...")); });
        ASSERT_EQ(decl->EditWindow->GetCurrentReport()->Name, ScheduleName(Suzhou.Name));
        // The rate decides under which heading of the summary the profit appears further down.
        run.TypeIntoCell(34, 5, Suzhou.SheetRate);
        run.TypeIntoCell(35, 5, Suzhou.SheetRate);
        run.TypeIntoCell(12, 5, Suzhou.Income);
        // The list is confirmed without a change, so whatever differs on the sheet afterwards was
        // lost by opening it.
        ClickReportButton(run, QStringLiteral("打开") + Suzhou.Id, {[](QWidget* w) { ClickEnabled(w, "btnOK"); }});
        EXPECT_EQ(run.Book()->NumberRC(12, 5), Suzhou.Income.toDouble()) << "typed before the list was opened";
        run.TypeIntoCell(13, 5, Suzhou.Cost);
        run.Drive({[&](QWidget* w) {
                      FillBranch(w, Shenzhen);
                      ClickEnabled(w, "btnOK");
                  }},
                  [&] { run.ClickPanelEntry(Group, QStringLiteral("添加汇总合并纳税分支机构...")); });
        // Adding Shenzhen moved the view to its schedule, so Suzhou's is opened again before its
        // cells are read.
        run.Drive({}, [&] { run.ClickPanelEntry(Group, ScheduleName(Suzhou.Name)); });
        EXPECT_EQ(run.Book()->NumberRC(13, 5), Suzhou.Cost.toDouble()) << "typed before a branch was added";
        EXPECT_EQ(run.Book()->NumberRC(12, 5), Suzhou.Income.toDouble());

        run.Drive({}, [&] { run.ClickPanelEntry(Group, summary); });
        // Taken before confirming, as the reference for both passes of the loop below.
        const QStringList declared = SummaryColumns(run);
        // Index 1 is column E. Its heading and first amount, 200000 − 150000, are checked so that
        // the later comparisons cannot pass on an empty summary; a missing column would give an
        // empty text and fail here.
        ASSERT_TRUE(declared.value(1).startsWith(QStringLiteral("24%税率的机构 50000.00"))) << declared.value(1).toStdString();
        PressOnGrid(run, "Ctrl+S");
        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), dataFile)});
        run.Drive({}, [&] { run.RunCommand(4); });
        // The mask leaves just the status bits of the flags. The loop makes sense only for a
        // confirmed return, so the test stops here otherwise.
        ASSERT_EQ(decl->Flags & QvStatusMask, QvStatusConfirmed);
        // The first pass looks at the return still open, the second after closing and opening it,
        // with no Ctrl+S in between.
        for (const bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "opened again" : "just confirmed");
            if (reopened) {
                run.CloseTab();
                ASSERT_TRUE(run.OpenReturn(Caption(2006)));
            }
            run.Drive({}, [&] { run.ClickPanelEntry(Group, summary); });
            EXPECT_EQ(SummaryColumns(run), declared);
            run.Drive({}, [&] { run.ClickPanelEntry(Group, ScheduleName(Suzhou.Name)); });
            ClickReportButton(run, QStringLiteral("打开") + Suzhou.Id, {[&](QWidget* w) {
                                  EXPECT_EQ(w->findChild<QTabBar*>(QStringLiteral("rzt"))->currentIndex(), 1) << "the audit tab";
                                  // The audit tab, too, lists the 2005 entry without the report
                                  // year's.
                                  EXPECT_EQ(ListRows(w), QStringList{HistoryRow(Suzhou)});
                                  // Cancelled, so the first pass changes nothing the second one
                                  // looks at.
                                  ClickEnabled(w, "btnCancel");
                              }});
        }
    }), ExitNormal);
}
