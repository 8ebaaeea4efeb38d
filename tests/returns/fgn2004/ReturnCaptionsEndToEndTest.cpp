// Each return of a taxpayer has a caption of its own: whatever gives a return a year and number
// another return of the taxpayer has (the properties' year, the mark of several returns and its
// number, the Shenzhen return keeping its number, the new-return dialog) asks first, and the
// register never lists two returns of one caption. And a dialog that changes the shown form
// leaves the user where they were on it, its headings frozen as they were.
#include "FgnProgram.h"

#include "ZipEntries.h"

#include <QScrollBar>
#include <QTextEdit>

namespace {

QString Second(int year) { return QStringLiteral("%1年度第二份所得税申报表").arg(year); }
QString Third(int year) { return QStringLiteral("%1年度第三份所得税申报表").arg(year); }

QStringList Sorted(QStringList captions)
{
    captions.sort();
    return captions;
}

// The captions of the selected taxpayer's returns the register lists, sorted.
QStringList ListedReturns(TProgramRun& run)
{
    QStringList captions;
    for (TDeclareNode* node : run.manager->vtDeclares()->Nodes())
        if (node->Caption.endsWith(QStringLiteral("所得税申报表")))
            captions << node->Caption;
    return Sorted(captions);
}

// The report year typed over in the properties.
void TypeYear(QDialog* dialog, int year)
{
    TypeOver(Usable<QSpinBox>(dialog, QStringLiteral("edtReportYear")), QString::number(year));
}

// The mark of several returns of a year set with the return's number (from 2), or taken away (0).
void MarkSeveral(QDialog* dialog, int number)
{
    SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckMult")), number != 0);
    if (number != 0)
        TypeOver(Usable<QSpinBox>(dialog, QStringLiteral("edtMult")), QString::number(number));
}

}  // namespace

// For each case a taxpayer's returns are made (a year made twice is its second return, the
// question answered 是), then the change that would give a return the caption another has is
// made: answered 否, the return (or the new-return dialog, left with 放弃) stays as it was; answered
// 是, the return takes the year's next free number. The register's list is read after each and
// after a new start; the question names what stands in the way.
TEST_F(FgnEndToEnd, NoTwoReturnsOfATaxpayerShareACaption)
{
    struct TCase {
        const char* What;
        bool Shenzhen;
        QList<int> Years;                             // the returns made
        QString Open;                                 // the return changed; empty: a new return
        std::function<void(TProgramRun&)> Before;     // done first
        std::function<void(QDialog*)> Change;         // in the properties or the new-return dialog
        QString Asked;  // the caption the question names as taken; empty: the year's first (2007)
        QStringList AfterNo, AfterYes;                // the register's list
    };
    const QString several = QStringLiteral("当前系统中已经存在1份纳税人%1-%2的%3年度企业所得税申报表");
    const TCase cases[] = {
        {"a Shenzhen return of 2007 (its second, moved from 2006) moved to 2008, which has a second", true,
         {2006, 2007, 2008, 2008}, Second(2007),
         [](TProgramRun& run) {
             ASSERT_TRUE(run.OpenReturn(Caption(2006)));
             PressOnGrid(run, "Ctrl+U", {ReportYear(2007)});
             PressOnGrid(run, "Ctrl+S");
             run.CloseTab();
         },
         [](QDialog* dialog) { TypeYear(dialog, 2008); }, Second(2008),
         {Caption(2007), Caption(2008), Second(2007), Second(2008)},
         {Caption(2007), Caption(2008), Second(2008), Third(2008)}},
        {"a second return of 2006 moved to 2007, which has a second", false, {2006, 2006, 2007, 2007}, Second(2006), {},
         [](QDialog* dialog) { TypeYear(dialog, 2007); }, Second(2007),
         {Caption(2006), Caption(2007), Second(2006), Second(2007)},
         {Caption(2006), Caption(2007), Second(2007), Third(2007)}},
        {"the mark of several returns taken from the second return of 2007", false, {2007, 2007}, Second(2007), {},
         [](QDialog* dialog) { MarkSeveral(dialog, 0); }, QString(),
         {Caption(2007), Second(2007)}, {Caption(2007), Second(2007)}},
        {"2006 moved to 2007 marked as its second return, which 2007 has", false, {2006, 2007, 2007}, Caption(2006), {},
         [](QDialog* dialog) {
             TypeYear(dialog, 2007);
             MarkSeveral(dialog, 2);
         },
         Second(2007), {Caption(2006), Caption(2007), Second(2007)}, {Caption(2007), Second(2007), Third(2007)}},
        {"a new second return of 2007, which 2007 has", false, {2007, 2007}, QString(), {},
         [](QDialog* dialog) {
             TypeYear(dialog, 2007);
             MarkSeveral(dialog, 2);
         },
         Second(2007), {Caption(2007), Second(2007)}, {Caption(2007), Second(2007), Third(2007)}},
    };
    const auto taxpayer = [](int i, const TCase& c) {
        return std::pair(QStringLiteral("%1精工%2有限公司").arg(c.Shenzhen ? QStringLiteral("深圳") : QStringLiteral("上海")).arg(i),
                         (c.Shenzhen ? QStringLiteral("440305600") : QStringLiteral("310115600")) + QString::number(445560 + i));
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        int i = 0;
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.What);
            const auto [name, id] = taxpayer(++i, c);
            run.NewTaxpayer(name, id, c.Shenzhen ? QStringLiteral("440305") : QStringLiteral("310115"), {{"ZCLX", "310"}});
            for (const int year : c.Years) {
                ASSERT_TRUE(NewFgnReturn(run, year));
                run.CloseTab();
            }
            if (c.Before)
                c.Before(run);
            const QString asked = c.Asked.isEmpty() ? several.arg(id, name).arg(2007)
                                                    : QStringLiteral("当前系统中已经存在纳税人%1-%2的%3").arg(id, name, c.Asked);
            for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
                SCOPED_TRACE(answer == QMessageBox::No ? "否" : "是");
                ClearShownMessages();
                QStringList told;
                {
                    TAnsweringWith answering(answer);
                    // 否 leaves the dialog open: a return's properties are as they were, so that OK
                    // asks nothing more; the new return is given up.
                    const auto keptAsItWas = [&c](QWidget* window) {
                        auto* dialog = qobject_cast<QDialog*>(window);
                        ASSERT_NE(dialog, nullptr);
                        c.Change(dialog);
                        ConfirmDialog(dialog);
                        ASSERT_TRUE(dialog->isVisible()) << "the dialog stays";
                        ConfirmDialog(dialog);
                        EXPECT_FALSE(dialog->isVisible()) << "confirmed as it was";
                    };
                    const TModalDriver::TStep change = answer == QMessageBox::Yes ? Accept(c.Change)
                                                       : c.Open.isEmpty()          ? ConfirmStaysOpen(c.Change)
                                                                                   : TModalDriver::TStep(keptAsItWas);
                    if (c.Open.isEmpty()) {
                        ASSERT_TRUE(run.SelectNode(Entry));
                        run.ClickManager(run.manager->actNewDeclare, {change});
                    } else if (run.OpenReturn(c.Open)) {
                        PressOnGrid(run, "Ctrl+U", {change});
                    } else {
                        ADD_FAILURE() << "no return " << c.Open.toStdString();
                    }
                    told = ShownMessages();
                }
                if (run.EditForm()) {
                    PressOnGrid(run, "Ctrl+S");
                    run.CloseTab();
                }
                EXPECT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
                EXPECT_TRUE(!told.isEmpty() && told[0].startsWith(asked)) << told.join(u'\n').toStdString();
                EXPECT_EQ(ListedReturns(run), Sorted(answer == QMessageBox::No ? c.AfterNo : c.AfterYes));
            }
        }
    }), ExitNormal);
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        int i = 0;
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.What);
            run.Select(taxpayer(++i, c).first);
            EXPECT_EQ(ListedReturns(run), Sorted(c.AfterYes)) << "after a new start";
        }
    }), ExitNormal);
}

namespace {

// The name of the report shown in the open return's window.
QString ShownReport(TProgramRun& run)
{
    TQvReportData* shown = run.OpenDecl() && run.OpenDecl()->EditWindow ? run.OpenDecl()->EditWindow->GetCurrentReport() : nullptr;
    return shown ? shown->Name : QStringLiteral("(none)");
}

// Where the user is on the shown form, as the grid shows it: the current cell, the scroll
// bars' positions, whether the current cell is in sight and whether the form's frozen heading
// rows stand in sight above it.
struct TGridPlace {
    int Row, Col, Vertical, Horizontal;
    bool InSight, Headings;
    bool operator==(const TGridPlace&) const = default;
};

void PrintTo(const TGridPlace& p, std::ostream* out)
{
    *out << "cell " << p.Row << ',' << p.Col << " scrolled " << p.Vertical << ',' << p.Horizontal
         << (p.InSight ? " in sight" : " out of sight") << (p.Headings ? ", headings frozen" : ", no headings frozen");
}

TGridPlace ShownPlace(TProgramRun& run)
{
    auto* grid = run.Widget<TF1View>("ReportBookView");
    TF1Book* book = run.Book();
    if (!grid || !book)
        return {};
    // The heading rows at the left edge: in the frozen columns, else in the first column shown.
    const int headings = book->FixedRows();
    const int left = book->FixedCols() > 0 ? book->FixedCol() : grid->horizontalScrollBar()->value();
    return {book->Row(), book->Col(), grid->verticalScrollBar()->value(), grid->horizontalScrollBar()->value(),
            grid->RangeShown(book->Row(), book->Col(), book->Row(), book->Col()),
            headings > 0 && grid->RangeShown(book->FixedRow(), left, book->FixedRow() + headings - 1, left)};
}

// The user's place on the shown form in a narrow window scrolled down to its last lines, one of
// its amounts chosen, after each dialog that changes what the form shows: the same cell current
// and the grid scrolled as it was, `headings` frozen or not as before.
void ExpectPlacesKept(TProgramRun& run, const QString& form, bool headings,
                      const QList<std::pair<const char*, std::function<void(TProgramRun&)>>>& dialogs)
{
    ASSERT_EQ(ShownReport(run), form);
    // A narrow window: the form's amounts stand beyond its right edge.
    run.window->resize(560, 780);
    for (const auto& [dialog, open] : dialogs) {
        SCOPED_TRACE(dialog);
        TF1Book* book = run.Book();
        run.FocusGrid();
        run.ClickCell(book->MaxRow() - 2, 4);
        const TGridPlace before = ShownPlace(run);
        ASSERT_TRUE(before.Vertical > 1 && before.InSight && before.Headings == headings) << ::testing::PrintToString(before);
        open(run);
        EXPECT_EQ(ShownReport(run), form);
        EXPECT_EQ(ShownPlace(run), before);
        // Back at the top left for the next dialog.
        run.ClickCell(6, 1);
    }
}

const std::pair<const char*, std::function<void(TProgramRun&)>> PropertiesDialog{
    "the properties", [](TProgramRun& run) { PressOnGrid(run, "Ctrl+U", {Consolidated(true)}); }};
const std::pair<const char*, std::function<void(TProgramRun&)>> RegisterDialog{
    "the register", [](TProgramRun& run) { PressOnGrid(run, "Ctrl+I", {FillTaxpayer({{"ZCDZ", QStringLiteral("星湖街8号")}})}); }};

}  // namespace

// Form A, scrolled down and right to its amounts: each dialog that changes what the form shows
// (the rate settings from the form's button, the properties, the register) leaves the user's
// place as it was.
TEST_F(FgnEndToEnd, ADialogThatChangesTheShownFormKeepsTheUsersPlaceOnIt)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        ShowForm(run, Annual, FormA);
        ExpectPlacesKept(run, FormA, false,
                         {{"the rate settings",
                           [](TProgramRun& run) {
                               ClickReportButton(run, RatesHint, {SetEnterpriseRates(QStringLiteral("24"), QStringLiteral("12"))});
                           }},
                          PropertiesDialog, RegisterDialog});
    }), ExitNormal);
}

// The balance sheet F01 read from a workbook (读入Excel数据) shows its heading rows frozen; after the
// rate settings from the menu, the properties and the register they stand frozen above the user's
// place as before.
TEST_F(FgnEndToEnd, ADialogThatChangesTheShownFormKeepsItsHeadingsFrozen)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2007));
        const QString balanceSheet = QStringLiteral("F01 资产负债表");
        ShowForm(run, QStringLiteral("年度财务决算报表"), balanceSheet);
        run.RunCommand(16, {ChooseFile(QStringLiteral(FGN2004_WORKBOOKS "/layouts/f01-headings.xlsx"))});
        ExpectPlacesKept(run, balanceSheet, true,
                         {{"the rate settings",
                           [](TProgramRun& run) { run.RunCommand(23, {SetEnterpriseRates(QStringLiteral("24"), QStringLiteral("12"))}); }},
                          PropertiesDialog, RegisterDialog});
    }), ExitNormal);
}

namespace {

// A file dialog of the return saving under the name it proposes, in `folder`; *proposed is that
// name.
TModalDriver::TStep SaveAsProposed(const QString& title, const QString& folder, QString* proposed)
{
    return [=](QWidget* window) {
        EXPECT_EQ(window->windowTitle(), title);
        auto* edit = Usable<QLineEdit>(window, QStringLiteral("fileNameEdit"));
        *proposed = edit ? edit->text() : QString();
        ChooseFile(QDir(folder).filePath(*proposed))(window);
    };
}

// The name the open return's backup (Ctrl+B) proposes, the dialog then closed.
QString ProposedBackupName(TProgramRun& run)
{
    QString proposed;
    PressOnGrid(run, "Ctrl+B", {[&proposed](QWidget* window) {
                    if (auto* edit = Usable<QLineEdit>(window, QStringLiteral("fileNameEdit")))
                        proposed = edit->text();
                    if (!CancelDialog(window))
                        qobject_cast<QDialog*>(window)->reject();
                }});
    return proposed;
}

// The open return backed up (Ctrl+B) under the name proposed, in `folder`; that name.
QString BackUpAsProposed(TProgramRun& run, const QString& folder)
{
    QString proposed;
    ClearShownMessages();
    PressOnGrid(run, "Ctrl+B", {SaveAsProposed(QStringLiteral("将备份数据文件保存为"), folder, &proposed)});
    ExpectMessages({QStringLiteral("info: 备份数据到压缩文件")}, QStringLiteral("the backup ") + proposed);
    return proposed;
}

// The open return's caption as its window shows it, its taxpayer's name after it.
QString WindowCaption(TProgramRun& run) { return run.EditForm() ? run.EditForm()->windowTitle().section(u'-', 0, 0) : QString(); }

// The register's restore (纳税人管理 → 恢复) of `file` with "跳过已经存在的纳税人和申报数据" ticked or
// not, its questions answered with `answer`: the lines of its result page that name returns, and
// the questions asked, each up to its choices.
std::pair<QStringList, QStringList> RegisterRestore(TProgramRun& run, const QString& file, bool skip,
                                                    QMessageBox::StandardButton answer = QMessageBox::Yes)
{
    QString log;
    ClearShownMessages();
    {
        TAnsweringWith answering(answer);
        run.ClickManager(run.manager->actImport, {ChooseFile(file), [&](QWidget* wizard) {
                                                      SetChecked(Usable<QCheckBox>(wizard, QStringLiteral("cbSkipExists")), skip);
                                                      ClickEnabled(wizard, "OkBtn");
                                                      if (auto* page = wizard->findChild<QTextEdit*>(QStringLiteral("LogEdit")))
                                                          log = page->toPlainText();
                                                      ClickEnabled(wizard, "CancelBtn");
                                                  }});
    }
    QStringList lines;
    for (const QString& line : log.split(u'\n'))
        if (line.contains(QStringLiteral("申报")))
            lines << line.trimmed();
    QStringList asked;
    for (const QString& text : ShownMessages())
        asked << text.section(QStringLiteral("\r\n"), 0, 0);
    return {lines, asked};
}

}  // namespace

// A return's restore (Ctrl+R) keeps the return's own year and number, whatever return the backup
// is of: the year's first return restored from its second's backup (on 是 to the question naming
// both returns) stays the first, and a return alone in its year too. The second return's backup and package are named as its own, never as
// the first's: saved into one folder, neither replaces the other.
TEST_F(FgnEndToEnd, AReturnsRestoreKeepsItsOwnYearAndNumber)
{
    const QString saved = files.path();
    const QStringList listed{Caption(2006), Caption(2007), Second(2007)};
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        run.CloseTab();
        ASSERT_TRUE(NewFgnReturn(run, 2007));
        run.CloseTab();
        // The year's second return, the question of several returns answered 是.
        ASSERT_TRUE(NewFgnReturn(run, 2007));
        ASSERT_EQ(WindowCaption(run), Second(2007));
        const QString second = BackUpAsProposed(run, saved);
        QString package;
        PressOnGrid(run, "Ctrl+M", {SaveAsProposed(QStringLiteral("将申报数据文件保存为"), saved, &package)});
        EXPECT_EQ(package, Number + QStringLiteral("-1(2007).ZIP"));
        run.CloseTab();
        EXPECT_TRUE(second.startsWith(Number + QStringLiteral("-1(2007)备份"))) << second.toStdString();

        for (const int year : {2007, 2006}) {
            SCOPED_TRACE(year);
            ASSERT_TRUE(run.OpenReturn(Caption(year)));
            const QString own = BackUpAsProposed(run, saved);
            EXPECT_TRUE(own.startsWith(Number + QStringLiteral("(%1)备份").arg(year))) << own.toStdString();
            ClearShownMessages();
            {
                // Another return's backup is asked about, naming both returns; 是 takes its data.
                TAnsweringWith answering(QMessageBox::Yes);
                PressOnGrid(run, "Ctrl+R", {ChooseFileIn(QStringLiteral("请选择需要恢复的备份文件"), QDir(saved).filePath(second))});
            }
            ExpectMessages({QStringLiteral("question: 备份文件中是“%1 %2 %3”的申报数据，不是当前“%1 %2 %4”的申报数据。")
                                .arg(Number, Company, Second(2007), Caption(year))},
                           QStringLiteral("the restore of the second return's backup"));
            EXPECT_EQ(WindowCaption(run), Caption(year));
            EXPECT_EQ(ProposedBackupName(run).section(u'备', 0, 0), own.section(u'备', 0, 0));
            PressOnGrid(run, "Ctrl+S");
            run.CloseTab();
            EXPECT_EQ(ListedReturns(run), listed);
        }
        EXPECT_TRUE(QFile::exists(QDir(saved).filePath(second))) << "the second return's backup is kept beside the others";
    }), ExitNormal);
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(Company);
        EXPECT_EQ(ListedReturns(run), listed) << "after a new start";
        ASSERT_TRUE(run.OpenReturn(Caption(2007)));
        EXPECT_EQ(WindowCaption(run), Caption(2007));
        EXPECT_TRUE(ProposedBackupName(run).startsWith(Number + QStringLiteral("(2007)备份")));
        run.CloseTab();
    }), ExitNormal);
}

// The register's restore puts no return where the taxpayer has one of that year and number: the
// package's data file restored into the register that holds its return, once and again, and a
// register backup holding a second return of 2006 restored where the taxpayer has its own second
// return of 2006 (made after the backup) leave the list as it was while told to skip what exists;
// else each is asked about, and 是 gives it the year's next free number, its caption and its data
// alike, after a new start too. A restored data file's return is captioned as the program's own.
TEST_F(FgnEndToEnd, TheRegistersRestorePutsNoReturnWhereOneOfItsYearAndNumberIs)
{
    const QString package = FilePath(QStringLiteral("申报.zip"));
    const QString dataFile = FilePath(Number + QStringLiteral("(2007).etf"));
    const QString backup = FilePath(QStringLiteral("备份.zip"));
    const QString who = Number + u'-' + Company;
    const QStringList own{Caption(2006), Caption(2007), Second(2006)};
    const QStringList restored = Sorted(own + QStringList{Third(2006), Second(2007)});
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        for (const int year : {2006, 2006, 2007}) {
            ASSERT_TRUE(NewFgnReturn(run, year));
            if (year == 2007)
                PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), package)});
            run.CloseTab();
        }
        WriteWholeFile(dataFile, ZipEntry(package, QFileInfo(dataFile).fileName()));
        // The taxpayer's every return backed up: no one of them chosen in the list.
        ASSERT_TRUE(run.SelectNode(Entry));
        run.ClickManager(run.manager->actExport, {ChooseFile(backup), ClickButtons({QStringLiteral("OkBtn")})});
        ASSERT_TRUE(QFile::exists(backup));
        // The second return of 2006 made anew: the backup's is another return of that year and number.
        ASSERT_TRUE(run.SelectNode(Second(2006)));
        run.ClickManager(run.manager->actDeleteDeclare);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        run.CloseTab();
        ASSERT_EQ(ListedReturns(run), Sorted(own));

        const QString dataFileSkipped = QStringLiteral("跳过: 该纳税人已经有申报数据“%1”").arg(Caption(2007));
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(time);
            const auto [lines, asked] = RegisterRestore(run, dataFile, true);
            EXPECT_EQ(lines, (QStringList{Caption(2007), dataFileSkipped}));
            EXPECT_EQ(asked, QStringList());
            EXPECT_EQ(ListedReturns(run), Sorted(own));
        }
        const auto [skippedLines, none] = RegisterRestore(run, backup, true);
        EXPECT_TRUE(skippedLines.contains(QStringLiteral("跳过: 该纳税人已经有申报数据“%1”").arg(Second(2006))))
            << skippedLines.join(u'\n').toStdString();
        EXPECT_EQ(none, QStringList());
        EXPECT_EQ(ListedReturns(run), Sorted(own));

        // Not skipped: the returns the backup has by their own id are overwritten without a word;
        // the other second return of 2006 is asked about.
        const QString takenSecond = QStringLiteral("当前系统中已经存在纳税人%1的%2，同一年度的多份申报表不能使用相同的序号。").arg(who, Second(2006));
        const auto [refusedLines, askedNo] = RegisterRestore(run, backup, false, QMessageBox::No);
        EXPECT_EQ(askedNo, QStringList{takenSecond});
        EXPECT_EQ(ListedReturns(run), Sorted(own));
        const auto [renumberedLines, askedYes] = RegisterRestore(run, backup, false);
        EXPECT_EQ(askedYes, QStringList{takenSecond});
        EXPECT_TRUE(renumberedLines.contains(QStringLiteral("改名: 该纳税人已经有同名的申报数据, 该申报数据改为“%1”").arg(Third(2006))))
            << renumberedLines.join(u'\n').toStdString();
        const auto [fileLines, askedFile] = RegisterRestore(run, dataFile, false);
        EXPECT_EQ(askedFile, QStringList{QStringLiteral("当前系统中已经存在1份纳税人%1的2007年度企业所得税申报表，当前申报没有选择同一纳税人进行多份年度申报的选项。").arg(who)});
        EXPECT_EQ(ListedReturns(run), restored);
    }), ExitNormal);
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(Company);
        EXPECT_EQ(ListedReturns(run), restored) << "after a new start";
        // Each renumbered return's data holds its number: its window and its names say it.
        for (const auto& [caption, stem] : {std::pair{Third(2006), QStringLiteral("-2(2006)")}, std::pair{Second(2007), QStringLiteral("-1(2007)")}}) {
            SCOPED_TRACE(caption.toStdString());
            ASSERT_TRUE(run.OpenReturn(caption));
            EXPECT_EQ(WindowCaption(run), caption);
            EXPECT_TRUE(ProposedBackupName(run).startsWith(Number + stem));
            run.CloseTab();
        }
    }), ExitNormal);
}
