// The quarterly return as a declaration: its quarter and rounding helpers, the reports of each
// collection type, the details dialog's quarter, its edit window and print list, and filing.
#include "DeclareCommands.h"
#include "NonresDialogs.h"
#include "NonresFiling.h"
#include "QuarterFixture.h"
#include "QvGbk.h"
#include "TestUtil.h"
#include "ZipEntries.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Nonres;
using namespace QuarterTest;

namespace {

// Lists the entries of every group with the given index, each as its action's caption followed at
// once by its menu character, so a caption ending in "（A类）" with the character 1 reads "（A类）1". An
// item without an action is a separator and gives "-". Empty places in Groups are skipped.
QStringList GroupEntries(TNonresWindow& w, int index)
{
    QStringList entries;
    for (TReportGroupRec* group : w.Window->Groups)
        if (group && group->Index == index)
            for (TActionItemRec* item : *group->Items)
                entries << (item->Action ? OwnAction(item->Action)->Caption() + OwnAction(item->Action)->MenuChar()
                                         : QStringLiteral("-"));
    return entries;
}

// Decodes the GBK text and drops each line break together with the blanks around it. Elements
// written on separate indented lines then adjoin, so a check can match several of them, and their
// order, as one string. Blanks within a line stay.
QString Flat(const QByteArray& gbk) { return GbkDecode(gbk).remove(QRegularExpression(QStringLiteral("\\s*\\n\\s*"))); }

}  // namespace

// GetDeclareQuarter is tried on the last day of March and the first of April, where the quarter
// changes from 1 to 2. RoundFloat2 is tried on values whose third decimal decides.
TEST(NonresQuarter, QuarterOfThePeriodKeyAndRoundingToCents)
{
    const struct {
        QDate Key;
        int Quarter;
    } keys[] = {{{2009, 1, 1}, 1}, {{2009, 3, 31}, 1}, {{2009, 4, 1}, 2}, {{2009, 9, 1}, 3}, {{2009, 12, 1}, 4}};
    for (const auto& k : keys) {
        TDeclareRec decl;
        // Only ST is filled in, so the quarter has to come from the period key and not from the
        // period's dates SB and SE.
        decl.ST = static_cast<std::int32_t>(DateToSerial(k.Key));
        EXPECT_EQ(GetDeclareQuarter(&decl), k.Quarter) << k.Key.toString().toStdString();
    }
    // Halves go away from zero: 0.005 becomes 0.01 and -0.005 becomes -0.01. As doubles 1.255 and
    // 2.675 lie slightly below the half, yet must give 1.26 and 2.68. 150.0045 must give 150.00:
    // rounding it first to 150.005 and then to cents would wrongly give 150.01.
    const struct {
        double Value;
        double Rounded;
    } values[] = {{0.005, 0.01}, {150.0045, 150.0}, {1.255, 1.26}, {-0.005, -0.01}, {2.675, 2.68}, {12.3449, 12.34}};
    for (const auto& v : values)
        EXPECT_DOUBLE_EQ(RoundFloat2(v.Value), v.Rounded) << v.Value;
}

TEST(NonresQuarter, NewDeclarationCoversThePreviousQuarter)
{
    // The first row crosses the year: a day in February 2010 gives the last quarter of 2009. The
    // key is the first day of some month inside the period, but not of the same one in each row:
    // May gives February, the second month, while December gives September, the third.
    const struct {
        QDate Today;
        QDate Begin;
        QDate End;
        QDate Key;
    } cases[] = {
        {{2010, 2, 15}, {2009, 10, 1}, {2009, 12, 31}, {2009, 10, 1}},
        {{2010, 5, 20}, {2010, 1, 1}, {2010, 3, 31}, {2010, 2, 1}},
        {{2010, 4, 1}, {2010, 1, 1}, {2010, 3, 31}, {2010, 1, 1}},
        {{2010, 12, 31}, {2010, 7, 1}, {2010, 9, 30}, {2010, 9, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Today.toString(Qt::ISODate).toStdString());
        TDeclareRec decl;
        SetPreviousQuarterPeriod(&decl, c.Today);
        EXPECT_EQ(SerialToDate(decl.SB), c.Begin);
        // SE is compared with its time of day, because the period runs to 23:59:59; a comparison
        // of dates alone would also pass for an end at midnight, which leaves out the last day.
        EXPECT_EQ(SerialToDateTime(decl.SE), QDateTime(c.End, QTime(23, 59, 59))) << "the end of the quarter's last day";
        EXPECT_EQ(SerialToDate(decl.ST), c.Key);
        // Year and quarter are taken back from the record and must agree with the period's first
        // day. For a period from October 2009 that is 2009 and (10 - 1) / 3 + 1 = 4.
        EXPECT_EQ(GetDeclareYear(&decl), c.Begin.year());
        EXPECT_EQ(GetDeclareQuarter(&decl), (c.Begin.month() - 1) / 3 + 1);
    }
}

TEST(NonresQuarter, CollectionTypeChoosesTheForms)
{
    // The cover EINFO comes first for each type. Type C is the union of the other two, with the A
    // form before the B form.
    const struct {
        const char* Type;
        QStringList Codes;
    } cases[] = {
        {"A", {"EINFO", "A0A01"}},
        {"B", {"EINFO", "B0B01"}},
        {"C", {"EINFO", "A0A01", "B0B01"}},
    };
    for (const auto& c : cases) {
        TQuarterWindow w(QString::fromLatin1(c.Type));
        EXPECT_EQ(w.Codes(), c.Codes) << c.Type;
        EXPECT_EQ(w.Decl.Declare->GetCode(), 20090003);
    }
    TQuarterWindow w;
    w.Kind->RefreshDeclareCaption(&w.Decl);
    // The caption names the year but no quarter, so returns for different quarters of one year
    // carry the same caption.
    EXPECT_EQ(w.Decl.Caption, QStringLiteral("2009年度非居民企业所得税季度申报表"));
    // Only the low seven bits of the kind are compared; a higher bit may be set without failing
    // the check.
    EXPECT_EQ(w.Kind->GetKind() & 0x7F, 2) << "a quarterly kind";
}

TEST(NonresQuarter, DetailsDialogChoosesTheQuarter)
{
    TNonresDeclaration d(2009, QvStatusNew, QuarterKind());
    // The key is set before the dialog is built, since the dialog takes the quarter it proposes
    // from it: 1 October gives 4.
    d.Decl.ST = static_cast<std::int32_t>(DateToSerial(QDate(2009, 10, 1)));
    d.Info()->RegisterType = QStringLiteral("310");
    TfrmDeclareDetail dialog(&d.Decl);
    ASSERT_NE(dialog.edtReportJ, nullptr);
    EXPECT_EQ(dialog.edtReportYear->value(), 2009);
    EXPECT_EQ(dialog.edtReportJ->value(), 4) << "the quarter of the proposed period";
    EXPECT_TRUE(dialog.edtReportJ->isEnabled());
    EXPECT_FALSE(dialog.ckCZDB->isVisibleTo(&dialog)) << "no representative-office flag in the quarterly return";
    // The dialog stands at quarter 4, and the order 2, 3, 1 makes each step a real change,
    // forwards as well as back. QSpinBox signals a change only when the value differs, so
    // repeating the current quarter would not exercise the dates' following it.
    const struct {
        int Quarter;
        QDate Begin;
        QDate End;
    } quarters[] = {{2, {2009, 4, 1}, {2009, 6, 30}}, {3, {2009, 7, 1}, {2009, 9, 30}}, {1, {2009, 1, 1}, {2009, 3, 31}}};
    for (const auto& q : quarters) {
        dialog.edtReportJ->setValue(q.Quarter);
        EXPECT_EQ(dialog.edtBegindate->date(), q.Begin);
        EXPECT_EQ(dialog.edtEndDate->date(), q.End);
    }
    dialog.edtReportJ->setValue(2);
    dialog.edtAreaCode->setText(QStringLiteral("840\t美国"));
    // An empty string means that the details may be accepted. It is asserted first because Apply
    // then writes the entries into the declaration.
    ASSERT_EQ(dialog.CheckBeforeClose(), QString());
    dialog.Apply();
    // The date is read from the low 16 bits of ST. For quarter 2 the key is 1 June, unlike SB,
    // which holds the quarter's first day, 1 April; both fall in the same quarter, so
    // GetDeclareQuarter still gives 2.
    EXPECT_EQ(SerialToDate(d.Decl.ST & 0xFFFF), QDate(2009, 6, 1)) << "the first day of the quarter's last month";
    EXPECT_EQ(d.Info()->Reserved, 2);
    EXPECT_EQ(d.Info()->Year, 2009);
    EXPECT_EQ(GetDeclareQuarter(&d.Decl), 2);
    EXPECT_EQ(SerialToDate(d.Decl.SB), QDate(2009, 4, 1));

    // Once created, the year and the quarter stay.
    TNonresDeclaration old(2009, QvStatusUndeclared, QuarterKind());
    TfrmDeclareDetail later(&old.Decl);
    EXPECT_FALSE(later.edtReportJ->isEnabled());
}

TEST(NonresQuarter, PanelToolbarAndPrintList)
{
    TQuarterWindow w(QStringLiteral("C"));
    // The figure is set before the window opens and is the one looked for after saving and reading
    // back, at the end of the test.
    w.Set("A0A01", Declared, 3, 5000);
    w.Open();
    EXPECT_EQ(GroupEntries(w, 0), (QStringList{QStringLiteral("企业税务登记信息...I"), QStringLiteral("-"),
                                               QStringLiteral("非居民企业所得税季度纳税申报表（A类）1"), QStringLiteral("-"),
                                               QStringLiteral("非居民企业所得税季度纳税申报表（B类）2")}));
    EXPECT_EQ(w.Window->Groups.size(), 1) << "only the quarterly group";
    // The window opens on the A form, although the cover stands before it in the report set.
    EXPECT_EQ(w.ActiveCode(), QStringLiteral("A0A01"));
    for (TActionItemRec* item : *w.Window->GetMainToolbarItems())
        EXPECT_NE(item->Action, w.Action(cmdLossHistory)) << "no loss history in the quarterly return";

    TPrintItemList items;
    // The items handed out are the caller's to delete, so their captions are copied before
    // qDeleteAll. The first item is the whole set, then one for each form; the cover has no item
    // of its own.
    w.Kind->GetPrintItems(&w.Decl, &items);
    QStringList captions;
    for (TPrintItems* item : items)
        captions << item->Caption;
    qDeleteAll(items);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("非居民企业所得税季度申报报表集"), QStringLiteral("非居民企业所得税季度纳税申报表（A类）"),
                                     QStringLiteral("非居民企业所得税季度纳税申报表（B类）")}));

    // Saved from the window and read back: the figures and the quarter.
    ASSERT_TRUE(w.Kind->SaveDeclare(&w.Decl));
    w.Kind->LoadThroughStore(&w.Decl, true);
    // The window was made without naming a quarter, and the return read back is one for quarter 4,
    // which Reserved holds.
    EXPECT_EQ(InfoOf(&w.Decl)->Reserved, 4);
    EXPECT_DOUBLE_EQ(w.Get("A0A01", Declared, 3), 5000);
}

TEST(NonresQuarter, FilingWritesBothMessagesIntoTheZip)
{
    TQuarterWindow w(QStringLiteral("C"), 4);
    w.Info()->InvestorArea = QStringLiteral("840");
    // The report date appears twice in the message: as the plain day 20100115 in tbrq and with a
    // time of zeros, 20100115000000, in sbrq.
    w.Info()->ReportDate = DateToSerial(QDate(2010, 1, 15));
    w.Set("A0A01", Declared, 3, 10000);
    w.Set("A0A01", Declared, 7, 0.25);
    w.Set("A0A01", Declared, 9, 0.25);
    w.Set("B0B01", Declared, 1, 2000);
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("310101234567890(2009-4).ZIP"));
    QString error;
    ASSERT_TRUE(w.Kind->DeclareTo(&w.Decl, zip, false, &error)) << error.toStdString();
    const QString a = QStringLiteral("taxML_sbbQysds2008FjmJdA_20091001_20091231_310101234567890_v10.xml");
    const QString b = QStringLiteral("taxML_sbbQysds2008FjmJdB_20091001_20091231_310101234567890_v10.xml");
    // Type C has two forms and so gives two messages, A before B. Both names carry the first and
    // last day of quarter 4 and the taxpayer's number.
    ASSERT_EQ(ZipEntries(zip), (QStringList{a, b}));
    const QString text = Flat(ZipEntry(zip, a));
    // Some parts span several elements, so they also fix the order in which these are written, for
    // example tbrq directly before sssq.
    for (const QString& part :
         {QStringLiteral("xsi:type=\"slSbbtjQysds2008FjmJdARequest\""), QStringLiteral("<nsrsbh>310101234567890</nsrsbh>"),
          QStringLiteral("<tbrq>20100115</tbrq><sssq><rqQ>20091001</rqQ><rqZ>20091231</rqZ></sssq>"), QStringLiteral("<gjDm>840</gjDm>"),
          QStringLiteral("<ynssde>10000.00</ynssde><fdsl>0.25</fdsl><ynsdse>2500.00</ynsdse>"),
          QStringLiteral("<headAffix><sbfsDm>34</sbfsDm><zsxmDm>04</zsxmDm><pzzlDm>308</pzzlDm><lsbBz>N</lsbBz><sbrq>20100115000000</sbrq>")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<!--"))) << "the cover is attached";
    EXPECT_TRUE(Flat(ZipEntry(zip, b)).contains(QStringLiteral("<pzzlDm>312</pzzlDm>")));
    // A successful DeclareTo also moves the open declaration to the filed status.
    EXPECT_EQ(GetDeclareStatus(&w.Decl), QvStatusDeclared);
}

TEST(NonresQuarter, BackupRestoresTheQuarterAndItsForms)
{
    QTemporaryDir dir;
    TQuarterWindow source(QStringLiteral("C"), 3);
    source.Set("B0B01", Declared, 1, 1234.56);
    source.SetText("A0A01", Remarks, 5, QStringLiteral("备注"));
    // The whole content is kept as a byte stream, to be compared with the target's after the
    // restore. That covers the figure, the remark and everything else the stream holds, not just
    // single cells.
    const QByteArray saved = source.Stream();
    const QString file = dir.filePath(QStringLiteral("q.zip"));
    QString error;
    ASSERT_TRUE(source.Kind->ExportTo(&source.Decl, file, &error)) << error.toStdString();
    // The entry's name gives the number and the year but not the quarter.
    EXPECT_EQ(ZipEntries(file), QStringList{QStringLiteral("310101234567890(2009).etf")});

    // The target starts as type A and so has no B form. The restore must take over the backup's
    // type C and bring in the B form with its figure; the quarter is the same on both sides.
    TQuarterWindow target(QStringLiteral("A"), 3);
    ASSERT_TRUE(target.Kind->ImportFrom(&target.Decl, file, &error)) << error.toStdString();
    EXPECT_EQ(target.Info()->Reserved, 3);
    EXPECT_EQ(target.Info()->CollectionType, QStringLiteral("C"));
    EXPECT_EQ(target.Stream(), saved);
}

// A backup of another quarter of the same year is asked about, the question naming both quarters:
// 否 leaves the return exactly as it was; 是 takes the figures, and the return stays a return of
// its own quarter (the quarter its data and filing name). A backup of the return's own quarter is
// taken without a question.
TEST(NonresQuarter, ABackupOfAnotherQuarterIsTakenOnlyOnYes)
{
    QTemporaryDir dir;
    const auto backupOf = [&](int quarter, double tax) {
        TQuarterWindow source(QStringLiteral("C"), quarter);
        source.Set("B0B01", Declared, 1, tax);
        const QString file = dir.filePath(QStringLiteral("q%1.zip").arg(quarter));
        QString error;
        EXPECT_TRUE(source.Kind->ExportTo(&source.Decl, file, &error)) << error.toStdString();
        return file;
    };
    const QString second = backupOf(2, 1234.56), third = backupOf(3, 777);

    TQuarterWindow target(QStringLiteral("C"), 3);
    target.Set("B0B01", Declared, 1, 99);
    // Cleared after Set so that the flag tells the outcomes apart: it stays 0 when the restore is
    // declined and becomes 1 when it is taken.
    target.Decl.Modified = 0;
    const QByteArray before = target.Stream();
    // Runs one restore with the answer prepared beforehand, because the question comes up inside
    // ImportFrom. The message list is cleared first, so ShownMessages afterwards holds only this
    // restore's. Declining returns false but leaves the error text empty: it is not a failure.
    const auto restore = [&](const QString& file, QMessageBox::StandardButton answer) {
        ClearShownMessages();
        AutoAnswerMessages(answer);
        QString error;
        const bool taken = target.Kind->ImportFrom(&target.Decl, file, &error);
        EXPECT_EQ(error, QString());
        return taken;
    };

    // Declining comes first, while the target still has its own content to compare with.
    EXPECT_FALSE(restore(second, QMessageBox::No));
    const QStringList asked = ShownMessages();
    ASSERT_EQ(asked.size(), 1) << asked.join(u'\n').toStdString();
    for (const char* period : {"“310101234567890", "2009年第2季度", "”的申报数据，不是当前“", "2009年第3季度"})
        EXPECT_TRUE(asked.first().contains(QString::fromUtf8(period))) << period << "\n" << asked.first().toStdString();
    EXPECT_EQ(target.Stream(), before);
    EXPECT_EQ(target.Decl.Modified, 0);

    EXPECT_TRUE(restore(second, QMessageBox::Yes));
    EXPECT_EQ(ShownMessages().size(), 1);
    EXPECT_DOUBLE_EQ(target.Get("B0B01", Declared, 1), 1234.56);
    EXPECT_EQ(target.Info()->Reserved, 3);
    EXPECT_EQ(GetDeclareQuarter(&target.Decl), 3);
    EXPECT_EQ(target.Decl.Modified, 1);

    // The prepared answer is No and the restore is still taken, which shows that the answer was
    // not used.
    EXPECT_TRUE(restore(third, QMessageBox::No));
    EXPECT_EQ(ShownMessages(), QStringList());
    EXPECT_DOUBLE_EQ(target.Get("B0B01", Declared, 1), 777);
}

// The quarter's B form keeps its rates in four decimals and files them as kept.
TEST(NonresQuarter, FiledRatesAreTheKeptFourDecimals)
{
    // None of the rates survives rounding to two decimals: 0.0313 would become 0.03 and -0.2813
    // would become -0.28. The negative ones show that the sign is kept too.
    const struct {
        double rate;
        const char* filed;
    } cases[] = {{0.0313, "0.0313"}, {-0.0313, "-0.0313"}, {0.1501, "0.1501"}, {-0.2813, "-0.2813"}};
    for (const auto& c : cases) {
        TQuarterWindow w(QStringLiteral("B"), 4);
        w.Info()->InvestorArea = QStringLiteral("840");
        w.Info()->ReportDate = DateToSerial(QDate(2010, 1, 15));
        w.Set("B0B01", Declared, 1, 2000);
        w.Set("B0B01", Declared, 2, c.rate);
        w.Set("B0B01", Declared, 22, c.rate);
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("310101234567890(2009-4).ZIP"));
        QString error;
        ASSERT_TRUE(w.Kind->DeclareTo(&w.Decl, zip, false, &error)) << error.toStdString();
        const QString text =
            Flat(ZipEntry(zip, QStringLiteral("taxML_sbbQysds2008FjmJdB_20091001_20091231_310101234567890_v10.xml")));
        // The closing tag is part of the text looked for, so a rate filed with further decimals,
        // such as 0.03130, would not match.
        for (const char* element : {"swjgHdlrl", "sjzsl"})
            EXPECT_TRUE(text.contains(QStringLiteral("<%1>%2</%1>").arg(QLatin1String(element), QLatin1String(c.filed))))
                << c.rate << " " << element << "\n" << text.toStdString();
    }
}
