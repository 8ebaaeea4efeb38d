// A 2004 declaration's properties dialog and the commands around its status and data: a status
// change that the store refuses, a backup of another taxpayer, opening without the edit
// window's library, and the Shenzhen filing of what the shown sheet holds.
#include "DeclframeFixture.h"
#include "DeclareDetail.h"
#include "FgnFixture.h"
#include "PageFixture.h"
#include "TestDeclares.h"
#include "TestFramer.h"
#include "TestTaxpayers.h"
#include "WizardDriver.h"
#include "ZipEntries.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Fgn2004::HeaderOf;
using Fgn2004::TfrmDeclareDetail;

namespace {

// Works the properties dialog the step is given and answers with OK when it is enabled.
TModalDriver::TStep Properties(const std::function<void(TfrmDeclareDetail*)>& work, bool* okEnabled = nullptr)
{
    return [=](QWidget* window) {
        auto* dialog = qobject_cast<QDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        auto* details = static_cast<TfrmDeclareDetail*>(dialog);
        if (work)
            work(details);
        if (okEnabled)
            *okEnabled = details->btnOK->isEnabled();
        if (details->btnOK->isEnabled())
            details->btnOK->click();
        else
            dialog->reject();
    };
}

// Runs command 25 on the declaration with its dialog worked by `step`.
void RunProperties(TFgnTest& t, TDeclareRec* d, const TModalDriver::TStep& step)
{
    TModalDriver driver({step});
    t.Kind->ShowDeclarationDetails(d);
    EXPECT_EQ(driver.StepsLeft(), 0);
}

// A taxpayer store that notes what it stored and can refuse to write.
class TMemoryStore : public TTestTaxpayersBase {
public:
    QSet<TDeclareRec*> Stored;
    bool Refuse = false;
    std::int32_t SaveDeclaration(TDeclareRec* decl) override
    {
        if (Refuse)
            return 1;
        Stored.insert(decl);
        return 0;
    }
};

// The declarations of a test, stored through the store of a framer.
struct TStored {
    TMemoryStore Store;
    TTestFramer Framer;
    TTestDeclares Declares{&Framer};
    TFgnTest T;
    TStored()
    {
        Framer.Taxpayers = &Store;
        T.Kind->Free();
        T.Kind = new Fgn2004::TLevyplanDecalre(&Declares);
    }
};

}  // namespace

TEST(FgnProperties, ShowAndSetTheDeclarationAndItsPage)
{
    AutoAnswerMessages(QMessageBox::Ok);
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    Fgn2004::TRepEINFOData& page = TFgnTest::Page(d);
    page.OpeningDate = DateToSerial(QDate(2001, 5, 1));
    page.ProfitYear = 2003;
    page.ListingKind = 2;

    // What the dialog shows, and a confirmation without a change changes nothing.
    RunProperties(t, d, Properties([](TfrmDeclareDetail* w) {
        EXPECT_EQ(w->edtReportYear->value(), 2006);
        EXPECT_EQ(w->edtProfitYear->value(), 2003);
        EXPECT_EQ(w->rgiMarket->checkedId(), 2);
        EXPECT_EQ(w->rgiEnterpriseType->checkedId(), 0);
        EXPECT_FALSE(w->ckProgress->isVisible());
    }));
    EXPECT_EQ(d->Modified, 0);

    // Another year sets its period; class B takes the method, disables consolidation without
    // unticking it, and a branch is kept only while it may be one.
    RunProperties(t, d, Properties([](TfrmDeclareDetail* w) {
        w->edtReportYear->setValue(2005);
        EXPECT_EQ(w->edtBegindate->date(), QDate(2005, 1, 1));
        EXPECT_EQ(w->edtEndDate->date(), QDate(2005, 12, 31));
        w->ckParted->setChecked(true);
        w->ckSummarize->setChecked(true);
        EXPECT_FALSE(w->ckParted->isEnabled());
        EXPECT_FALSE(w->ckParted->isChecked());
        w->rgiEnterpriseType->button(1)->click();
        EXPECT_FALSE(w->ckSummarize->isEnabled());
        EXPECT_TRUE(w->ckSummarize->isChecked());
        EXPECT_TRUE(w->ckParted->isEnabled());
        w->rgiBCollectType->button(2)->click();
        w->ckEntConvert->setChecked(true);
        EXPECT_EQ(w->edtConvertYear->minimum(), 2001) << "not before the enterprise opened";
        EXPECT_EQ(w->edtConvertYear->maximum(), 2005);
        w->edtConvertYear->setValue(2002);
    }));
    EXPECT_EQ(d->Modified, 1);
    EXPECT_EQ(GetDeclareYear(d), 2005);
    EXPECT_EQ(d->SB, DateToSerial(QDate(2005, 1, 1)));
    EXPECT_EQ(HeaderOf(d)->CollectionType, QStringLiteral("B"));
    EXPECT_EQ(HeaderOf(d)->Consolidated, 1);
    EXPECT_EQ(page.Year, 2005);
    EXPECT_EQ(page.EnterpriseType, QStringLiteral("B"));
    EXPECT_EQ(page.BCollectMethod, 3);
    EXPECT_TRUE(page.Summarized);
    EXPECT_FALSE(page.IsBranch) << "the tick was taken while it could not apply";
    EXPECT_TRUE(page.Converted);
    EXPECT_EQ(page.ConvertYear, 2002);
    EXPECT_TRUE(TFgnTest::Codes(d).contains(QStringLiteral("B0000")));
}

// Who may change what: a reader looks only; a declared or confirmed return keeps its year,
// number, type and consolidation unless an administrator sets it back to being filled in.
TEST(FgnProperties, RightsAndStatusDecideWhatMayChange)
{
    AutoAnswerMessages(QMessageBox::Ok);
    TFgnTest t(QStringLiteral("310115"), 1);
    TDeclareRec* d = t.NewDecl(2006);
    const QByteArray before = t.Stream(d);
    bool ok = true;
    RunProperties(t, d, Properties([](TfrmDeclareDetail* w) {
        EXPECT_TRUE(w->edtReportYear->isReadOnly());
        EXPECT_FALSE(w->ckSummarize->isEnabled());
        EXPECT_FALSE(w->rgiEnterpriseType->button(1)->isEnabled());
    }, &ok));
    EXPECT_FALSE(ok) << "a reader cannot confirm";

    for (const auto& [rights, status] : {std::pair{3, QvStatusDeclared}, std::pair{4, QvStatusConfirmed}}) {
        t.Taxpayer.Rights = rights;
        d->Flags = status;
        HeaderOf(d)->LockFlag = status == QvStatusConfirmed ? 0xFF : 0;
        d->DT = d->AT = 40000;
        RunProperties(t, d, Properties([](TfrmDeclareDetail* w) {
            EXPECT_TRUE(w->edtReportYear->isReadOnly());
            EXPECT_FALSE(w->ckMult->isEnabled());
            w->edtReportYear->setValue(2004);
            w->ckSummarize->setChecked(true);
        }));
        EXPECT_EQ(GetDeclareStatus(d), status) << rights;
        EXPECT_EQ(GetDeclareYear(d), 2006) << rights;
        EXPECT_EQ(HeaderOf(d)->Consolidated, 0) << rights;
        EXPECT_EQ(d->Modified, 0) << rights;
    }
    EXPECT_EQ(t.Stream(d).mid(Fgn2004::HeaderSize), before.mid(Fgn2004::HeaderSize));

    // An administrator sets a confirmed return back to being filled in: unlocked, without times.
    HeaderOf(d)->LockFlag = 0xFF;
    RunProperties(t, d, Properties([](TfrmDeclareDetail* w) {
        EXPECT_TRUE(w->rgiDeclareStatus->button(0)->isEnabled());
        w->rgiDeclareStatus->button(0)->click();
        EXPECT_FALSE(w->edtReportYear->isReadOnly());
    }));
    EXPECT_EQ(GetDeclareStatus(d), QvStatusUndeclared);
    EXPECT_EQ(d->DT, 0);
    EXPECT_EQ(d->AT, 0);
    EXPECT_EQ(HeaderOf(d)->LockFlag, 0);
    EXPECT_EQ(d->Modified, 1);
}

TEST(FgnProperties, AShenzhenEnterpriseInPreparationHasNoOpeningYet)
{
    AutoAnswerMessages(QMessageBox::Ok);
    TFgnTest t(QStringLiteral("440305"));
    TDeclareRec* d = t.NewDecl(2005);
    Fgn2004::TRepEINFOData& page = TFgnTest::Page(d);
    page.ProfitYear = 2004;
    page.ReductionCode = QStringLiteral("11");
    page.ReductionType = 1;
    page.ActualTaxRate = 0;
    RunProperties(t, d, Properties([](TfrmDeclareDetail* w) {
        EXPECT_FALSE(w->ckProgress->isHidden());
        EXPECT_FALSE(w->ckMult->isEnabled());
        w->ckProgress->setChecked(true);
    }));
    EXPECT_EQ(page.PreparationState, 3);
    EXPECT_EQ(page.OpeningDate, 0);
    EXPECT_EQ(page.ProfitYear, 0);
    EXPECT_EQ(page.ReductionCode, QStringLiteral("00"));
    EXPECT_EQ(page.ReductionType, 0);
    EXPECT_EQ(page.ActualTaxRate, page.TaxRate);
}

// A status that the store refuses to keep is not kept: the declaration stays as it was, and
// the user reads why.
TEST(FgnStatus, AStatusTheStoreRefusesIsNotKept)
{
    QTemporaryDir files;
    TStored s;
    TDeclareRec* d = s.T.NewDecl(2005);
    s.Store.Refuse = true;
    AutoAnswerMessages(QMessageBox::Ok);
    ClearShownMessages();
    {
        TModalDriver driver({ChooseFile(files.filePath(QStringLiteral("年报.etf")))});
        EXPECT_EQ(s.T.Kind->Declare(d), 1);
        EXPECT_EQ(driver.StepsLeft(), 0);
    }
    EXPECT_EQ(GetDeclareStatus(d), QvStatusUndeclared);
    EXPECT_EQ(d->DT, 0);
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages().first().contains(QStringLiteral("申报状态未能记录"))) << ShownMessages().first().toStdString();

    s.Store.Refuse = false;
    {
        TModalDriver driver({ChooseFile(files.filePath(QStringLiteral("年报2.etf")))});
        EXPECT_EQ(s.T.Kind->Declare(d), 0);
    }
    EXPECT_EQ(GetDeclareStatus(d), QvStatusDeclared);
    EXPECT_TRUE(s.Store.Stored.contains(d));

    // Confirming as it stands, and with the tax authority's data: both set back.
    s.Store.Refuse = true;
    const double declared = d->DT;
    Fgn2004::TLevyplanDecalre* kind = s.T.Kind;
    TFgnTest audit;
    TDeclareRec* audited = audit.NewDecl(2005);
    audit.Add(audited, "S0003");
    const QString auditFile = files.filePath(QStringLiteral("审核结果.etf"));
    WriteWholeFile(auditFile, audit.Stream(audited));
    const QStringList codes = TFgnTest::Codes(d);
    for (const auto& [answer, steps] : {std::pair{QMessageBox::Yes, QList<TModalDriver::TStep>{}},
                                        std::pair{QMessageBox::No, QList<TModalDriver::TStep>{ChooseFile(auditFile)}}}) {
        AutoAnswerMessages(answer);
        ClearShownMessages();
        TModalDriver driver(steps);
        EXPECT_EQ(kind->ConfirmDeclare(d), 1);
        EXPECT_EQ(driver.StepsLeft(), 0);
        EXPECT_EQ(GetDeclareStatus(d), QvStatusDeclared) << answer;
        EXPECT_EQ(d->DT, declared) << answer;
        EXPECT_EQ(d->AT, 0) << answer;
        EXPECT_EQ(HeaderOf(d)->LockFlag, 0) << answer;
        EXPECT_EQ(TFgnTest::Codes(d), codes) << answer << ": the data it had";
        EXPECT_TRUE(ShownMessages().last().contains(QStringLiteral("申报状态没有改变"))) << ShownMessages().last().toStdString();
    }
}

// Another taxpayer's backup is taken only when the user says so; it then becomes this
// taxpayer's and counts as a change until saved.
TEST(FgnStatus, AnotherTaxpayersBackupIsTakenOnlyWhenTheUserSaysSo)
{
    QTemporaryDir files;
    TFgnTest other;
    other.Taxpayer.NSRSBH = QStringLiteral("440305700123456");
    TDeclareRec* theirs = other.NewDecl(2005);
    HeaderOf(theirs)->TaxpayerId = other.Taxpayer.NSRSBH;
    other.Add(theirs, "S0003");
    const QString backup = files.filePath(QStringLiteral("他人备份.etf"));
    WriteWholeFile(backup, other.Stream(theirs));

    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2005);
    const QByteArray before = t.Stream(d);
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        AutoAnswerMessages(answer);
        ClearShownMessages();
        TModalDriver driver({ChooseFile(backup)});
        t.Kind->ImportData(d);
        EXPECT_EQ(driver.StepsLeft(), 0);
        ASSERT_EQ(ShownMessages().size(), 1);
        EXPECT_TRUE(ShownMessages().first().contains(QStringLiteral("440305700123456"))) << ShownMessages().first().toStdString();
    }
    EXPECT_TRUE(TFgnTest::Codes(d).contains(QStringLiteral("S0003")));
    EXPECT_EQ(HeaderOf(d)->TaxpayerId, t.Taxpayer.NSRSBH);
    EXPECT_EQ(TFgnTest::Page(d).TaxpayerId, t.Taxpayer.NSRSBH);
    EXPECT_EQ(d->Modified, 1);
    EXPECT_NE(t.Stream(d), before);
}

TEST(FgnStatus, OpeningWithoutTheEditWindowLibraryTellsWhy)
{
    AutoAnswerMessages(QMessageBox::Ok);
    ClearShownMessages();
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2005);
    d->Caption = QStringLiteral("2005年度所得税申报表");
    EXPECT_EQ(t.Kind->OpenDeclare(d), 0);
    EXPECT_EQ(d->EditWindow, nullptr);
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages().first().contains(QStringLiteral("编辑窗口模块"))) << ShownMessages().first().toStdString();
}

// What the user typed into the shown sheet is in the Shenzhen filing, also when errors do not
// stop it.
TEST(FgnStatus, AShenzhenFilingHoldsWhatTheShownSheetHolds)
{
    // A report that keeps the first cell of its sheet as its block.
    class TTypedReport : public Fgn2004::TBlockReport {
    public:
        TTypedReport() : TBlockReport(nullptr, Fgn2004::ReportIdOfIndex(2), 0, 0, 2) {}
        void ReadBook(TQvReportData* data, TF1Book* book) override
        {
            SetBlockBytes(data, book->TextRC(1, 1).toUtf8());
        }
    } typed;
    QTemporaryDir files;
    TFgnTest t(QStringLiteral("440305"));
    QSettings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax")).setValue(QStringLiteral("ErrReport"), 0);
    TDeclareRec* d = t.NewDecl(2006);
    TQvReportData* shown = typed.CreateReportData(d);
    auto* window = new TTestEditWindow(d);  // the declaration's to free when it closes
    d->EditWindow = window;
    shown->Active = 255;
    window->Book.SetTextRC(1, 1, QStringLiteral("typed-1234.56"));
    const QString archive = files.filePath(QStringLiteral("深圳.zip"));
    {
        TModalDriver driver({ChooseFile(archive)});
        EXPECT_EQ(t.Kind->Declare(d), 0);
        EXPECT_EQ(driver.StepsLeft(), 0);
    }
    QSettings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax")).remove(QStringLiteral("ErrReport"));
    const QByteArray data = ZipEntry(archive, QStringLiteral("WZSDSSBB_20060101_20061231_310115600112233.etf"));
    EXPECT_TRUE(data.contains("typed-1234.56")) << ZipEntries(archive).join(u',').toStdString();
}
