/*
 * Checks the host program's small windows and what feeds them: the update file, splash screen,
 * settings, choice of taxpayer kind, about box, error messages and translated buttons. Most tests
 * write files into a temporary folder, build the form on that folder and read its widgets. Some
 * state outlives a form: the settings file, the error reporter's single instance and the last kind
 * chosen. Tests that touch the settings file therefore remove it first and last, and those that
 * expect message boxes have them answered automatically, since a modal box would otherwise wait
 * for a user.
 */
#include "About.h"
#include "FramerImpl.h"
#include "HostStartup.h"
#include "HostTestUtil.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "QvGbk.h"
#include "QvIniFile.h"
#include "Setting.h"
#include "Splash.h"
#include "TaxpayerKindSel.h"
#include "UpdateInfo.h"

#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(UpdateInfo, EditionVersionAndFileDates)
{
    struct TCase {
        QByteArray content;  // empty: no file
        QString edition;
        bool exists;
    };
    // A missing sp attribute gives the default edition, while an empty one gives an empty edition.
    // The GBK case shows that the encoding named in the XML declaration is followed. A file that
    // cannot be parsed counts as absent, so Exists is false and the default edition returns.
    const TCase cases[] = {
        {QByteArray(), QStringLiteral("企业版"), false},
        {"<update Ver=\"3.1\"/>", QStringLiteral("企业版"), true},
        {"<update sp=\"\"/>", QString(), true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><update sp=\"北京版\"/>", QStringLiteral("北京版"), true},
        {"<?xml version=\"1.0\" encoding=\"GBK\"?><update sp=\"" + GbkEncode(QStringLiteral("深圳版")) + "\"/>",
         QStringLiteral("深圳版"), true},
        {"<update sp=\"broken\"", QStringLiteral("企业版"), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        // A new folder for each case keeps the previous update.xml from being found by the case
        // that writes none.
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        if (!c.content.isEmpty())
            WriteWholeFile(folder + QStringLiteral("update.xml"), c.content);
        const TUpdateInfo info = TUpdateInfo::Load(folder);
        EXPECT_EQ(info.Exists, c.exists);
        EXPECT_EQ(info.Edition(), c.edition);
    }

    QTemporaryDir dir;
    // Entries are found at any depth and in either case of the element name. For libent.so the
    // first entry has date 0 and is passed over, the nested one is taken, and the last, with date
    // 1, is not reached.
    WriteWholeFile(dir.path() + QStringLiteral("/update.xml"),
                   "<update Ver=\"2.0\"><File Name=\"libent.so\" Date=\"0\"/>"
                   "<group><FILE Name=\"libent.so\" Date=\"1520517888\"/></group>"
                   "<File Name=\"libnr.so\" Date=\"0\"/><File Name=\"libent.so\" Date=\"1\"/></update>");
    const TUpdateInfo info = TUpdateInfo::Load(dir.path() + u'/');
    EXPECT_EQ(info.Ver, QStringLiteral("2.0"));
    EXPECT_EQ(info.FileDate(QStringLiteral("libent.so")), QDateTime(QDate(2025, 5, 1), QTime(8, 24, 0)))
        << "the first entry with a date, after one without";
    // Its only entry has date 0, which counts as no date, just like a file that is not listed.
    EXPECT_FALSE(info.FileDate(QStringLiteral("libnr.so")).isValid());
    EXPECT_FALSE(info.FileDate(QStringLiteral("libother.so")).isValid());
}

TEST(UpdateInfo, PackedFileDates)
{
    struct TCase {
        qint64 packed;
        QDateTime expected;
    };
    // The upper 16 bits hold the date as years since 1980, month and day; the lower 16 hold hour,
    // minute and seconds halved. 0x5AA1 is 45, 5, 1, so 2025-05-01, and 0x4300 is 8, 24, 0. In the
    // third case the stored 29 becomes 58 seconds. Fields that form no real date or time, such as
    // month 0 in a plain 0, give an invalid QDateTime.
    const TCase cases[] = {
        {0x5AA14300, QDateTime(QDate(2025, 5, 1), QTime(8, 24, 0))},
        {0x00210000, QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0))},
        {0x00210000 | (23 << 11) | (59 << 5) | 29, QDateTime(QDate(1980, 1, 1), QTime(23, 59, 58))},
        {0, QDateTime()},
        {0x5AA0C300, QDateTime()},  // day 0
        {0x5AA1F800, QDateTime()},  // hour 31
        {-1, QDateTime()},          // year 2107, month 15
        {0x1FFFFFFFFLL, QDateTime()},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PackedFileDateToDateTime(c.packed), c.expected) << std::hex << c.packed;
}

// Three stages share one folder: nothing in it, then an update.xml, then a picture as well. A new
// form is built after each change to the folder.
TEST(Splash, ShowsTheVersionAndTheEditionOrItsPicture)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    {
        TSplashForm splash(folder);
        EXPECT_EQ(splash.size(), QSize(500, 300));
        EXPECT_EQ(splash.VersionLabel()->text(), QStringLiteral("1.0.0.0  Linux"));
        EXPECT_FALSE(splash.Picture().isNull());
    }
    WriteWholeFile(folder + QStringLiteral("update.xml"), "<update Ver=\"2.1\" sp=\"北京版\"/>");
    {
        TSplashForm splash(folder);
        EXPECT_EQ(splash.VersionLabel()->text(), QStringLiteral("版本：2.1\n北京版"));
        splash.grab().save(TestOutputPath(QStringLiteral("host-splash.png")));
    }
    QPixmap own(40, 30);
    own.fill(Qt::red);
    // The file name has no suffix from which Qt could tell the format, so BMP is named. With this
    // picture in place the label shows only the version, without the edition line.
    own.save(folder + QStringLiteral("resources"), "BMP");
    TSplashForm splash(folder);
    EXPECT_EQ(splash.VersionLabel()->text(), QStringLiteral("版本：2.1"));
    EXPECT_EQ(splash.Picture().size(), QSize(40, 30));
}

namespace {

// A user known only by its code, which is enough for the settings form to decide whether the log
// group is enabled: SA may change it, WD may not.
class TTestUser : public TQvUser {
public:
    explicit TTestUser(const QString& code) : m_code(code) {}
    QString GetUserCode() override { return m_code; }

private:
    QString m_code;
};

}  // namespace

TEST(Settings, LoadsDefaultsSavesAndLeavesTheLogDaysToTheAdministrator)
{
    // Without a stored file the first form shows the defaults: 20 log days and both update boxes
    // checked.
    QFile::remove(SettingsFileName());
    // A program folder with its updater.
    QTemporaryDir program;
    const QString folder = program.path() + u'/';
    WriteWholeFile(UpdaterFileName(folder), "#!/bin/sh\n");
    QFile::setPermissions(UpdaterFileName(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TTestUser writer(QStringLiteral("WD"));
    TSettingsForm form(&writer, nullptr, folder);
    EXPECT_EQ(form.LogDaysEdit->value(), 20);
    EXPECT_TRUE(form.LiveUpdate->isChecked());
    EXPECT_TRUE(form.LiveUpdateRetry->isChecked());
    // The form is never shown, so isVisible would be false for each box; isHidden tells that this
    // one was hidden itself. Its value is still saved, as the 1 read back below shows.
    EXPECT_TRUE(form.LiveUpdateRetry->isHidden());
    EXPECT_FALSE(form.gbLog->isEnabled());
    EXPECT_TRUE(form.LiveUpdate->isEnabled());

    TTestUser admin(QStringLiteral("SA"));
    TSettingsForm adminForm(&admin, nullptr, folder);
    EXPECT_TRUE(adminForm.gbLog->isEnabled());
    // The spin box cuts 75 down to its maximum, so 60 is what gets stored and what the next form
    // loads.
    adminForm.LogDaysEdit->setValue(75);  // beyond the range
    adminForm.LiveUpdate->setChecked(false);
    ASSERT_TRUE(adminForm.SaveSettings());
    const TQvIniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Settings"), QStringLiteral("LogDays"), QString()), QStringLiteral("60"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Settings"), QStringLiteral("LiveUpdate"), QString()), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Settings"), QStringLiteral("LiveUpdateRetry"), QString()), QStringLiteral("1"));
    TSettingsForm again(&admin, nullptr, folder);
    EXPECT_EQ(again.LogDaysEdit->value(), 60);
    EXPECT_FALSE(again.LiveUpdate->isChecked());

    // Without the updater the choice is not offered and what is stored stays as it was.
    TQvIniFile(SettingsFileName()).WriteInteger(QStringLiteral("Settings"), QStringLiteral("LiveUpdate"), 1);
    // This folder has no updater. The box shows unchecked although 1 is stored, so saving must
    // leave LiveUpdate alone; writing the box's state would turn the stored 1 into 0.
    QTemporaryDir bare;
    TSettingsForm noUpdater(&admin, nullptr, bare.path() + u'/');
    EXPECT_FALSE(noUpdater.gbUpdate->isEnabled());
    EXPECT_FALSE(noUpdater.LiveUpdate->isChecked()) << "no update happens, so none is shown";
    ASSERT_TRUE(noUpdater.SaveSettings());
    EXPECT_EQ(TQvIniFile(SettingsFileName()).ReadString(QStringLiteral("Settings"), QStringLiteral("LiveUpdate"), QString()),
              QStringLiteral("1"));
    QFile::remove(SettingsFileName());
}

TEST(Settings, AFileThatCannotBeWrittenIsReportedAndTheDialogStays)
{
    QFile::remove(SettingsFileName());
    // A folder under the file's own name makes the write fail.
    ASSERT_TRUE(QDir().mkpath(SettingsFileName()));  // a folder in the file's place
    AutoAnswerMessages(QMessageBox::Ok);
    ClearShownMessages();
    TSettingsForm form(nullptr);
    form.show();
    // Accepting tries to save; the failure brings one message that names the file, and the form
    // stays open so that the input is not lost.
    form.accept();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages()[0].contains(SettingsFileName()));
    StopAnsweringMessages();
    // The folder must go, or later tests could not write their settings file there.
    EXPECT_EQ(RemoveTestFolder(SettingsFileName()), QString());
}

namespace {

// The least framer that the kind choice needs: it hands out Kinds, and the other getters return
// null.
class TKindsFramer : public TQvInterfacedObject, public IQvFramer {
public:
    // Not owned; the test keeps the list alive longer than the framer.
    IQvTaxpayerKinds* Kinds = nullptr;
    std::int32_t GetVersion() override { return 0x00010000; }
    QWidget* GetAppHandle() override { return nullptr; }
    QWidget* GetMainHandle() override { return nullptr; }
    IQvParams* NewParams() override { return nullptr; }
    void CloseMainForm() override {}
    IQvUnknown* GetReserved() override { return nullptr; }
    IQvParamsEditor* GetParamsEditor() override { return nullptr; }
    IQvParamParsers* GetParamParsers() override { return nullptr; }
    IQvUser* GetUser() override { return nullptr; }
    IQvTaxpayerKinds* GetTaxpayerKinds() override { return Kinds; }
    IQvTaxpayers* GetTaxpayers() override { return nullptr; }
    IQvDeclares* GetDeclares() override { return nullptr; }
    IQvDatabase* GetDatabase() override { return nullptr; }
    IQvNotes* GetNotes() override { return nullptr; }
    HRESULT Execute(const QVariant&) override { return E_NOTIMPL; }
    HRESULT EditTaxpayer(TTaxpayerRec*) override { return S_OK; }
    void LogEvent(const QString&, std::int32_t) override {}
};

// Answers the next modal kind dialog: clicks the button at `index` (or none) and accepts or
// cancels; tells which button was checked when the dialog came up.
void AnswerKindDialog(int index, bool accept, int* checkedOnArrival)
{
    // This must be queued before ChooseTaxpayerKind is called, since that call blocks while its
    // dialog is open. The timer then fires inside the dialog's own event loop. The pointer is
    // copied into the lambda, so the integer it points to must still exist at that time.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<TTPKindDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < dialog->Buttons().size(); ++i)
            if (dialog->Buttons()[i]->isChecked())
                *checkedOnArrival = i;
        // With -1 nothing is clicked, so accepting takes the button that was already checked.
        if (index >= 0)
            dialog->Buttons()[index]->click();
        accept ? dialog->accept() : dialog->reject();
    });
}

}  // namespace

TEST(KindChoice, OneKindNeedsNoQuestionAndTheDialogRemembersTheChoice)
{
    TTestKinds kinds;
    TKindsFramer framer;
    // No list and an empty list both give null, and a single kind is returned at once. No answer
    // is queued for these calls, so a dialog here would hang the test.
    EXPECT_EQ(ChooseTaxpayerKind(&framer, nullptr), nullptr);
    framer.Kinds = &kinds;
    EXPECT_EQ(ChooseTaxpayerKind(&framer, nullptr), nullptr);
    kinds.Add(QStringLiteral("10"), QStringLiteral("单位纳税人"));
    EXPECT_EQ(ChooseTaxpayerKind(&framer, nullptr), kinds.Kinds[0].get());

    kinds.Add(QStringLiteral("20"), QStringLiteral("个体工商户"));
    kinds.Add(QStringLiteral("30"), QStringLiteral("非居民企业"));
    QWidget owner;
    int checked = -1;
    // The first dialog opens on button 0 and button 2 is chosen. The second opens on 2 and is
    // cancelled, which returns null. The third is accepted without a click and still gives kind 2,
    // so cancelling did not lose the remembered choice.
    AnswerKindDialog(2, true, &checked);
    EXPECT_EQ(ChooseTaxpayerKind(&framer, &owner), kinds.Kinds[2].get());
    EXPECT_EQ(checked, 0);
    AnswerKindDialog(-1, false, &checked);
    EXPECT_EQ(ChooseTaxpayerKind(&framer, &owner), nullptr);
    EXPECT_EQ(checked, 2);
    AnswerKindDialog(-1, true, &checked);
    EXPECT_EQ(ChooseTaxpayerKind(&framer, &owner), kinds.Kinds[2].get());
}

TEST(About, ListsTheProgramAndTheLoadedDeclarationKinds)
{
    TTestProgramFolder folder;
    // The entry for libdeclares.so supplies the date in the last column of the kind list; its
    // packed value is 0x5AA14300, which reads as 2025-05-01 08:24:00.
    WriteWholeFile(folder.Path() + QStringLiteral("update.xml"),
                   "<update Ver=\"2.5\" sp=\"测试版\"><File Name=\"libdeclares.so\" Date=\"1520517888\"/></update>");
    auto* framer = NewStubFramer(folder);
    {
        // The inner block destroys the form before the framer it was given is freed.
        TfrmAbout about(framer, folder.Path());
        // The title keeps its fixed edition name even though update.xml names another one, which
        // appears only in the version label.
        EXPECT_EQ(about.windowTitle(), QStringLiteral("关于 Pellago·企业版"));
        EXPECT_EQ(about.VersionLabel()->text(), QStringLiteral("版本：2.5\n\n测试版"));
        ASSERT_EQ(about.ProductList()->topLevelItemCount(), 10);
        EXPECT_EQ(about.ProductList()->topLevelItem(0)->text(0), QStringLiteral("产品名称"));
        EXPECT_EQ(about.ProductList()->topLevelItem(9)->text(0), QStringLiteral("备注信息"));
        ASSERT_EQ(about.KindList()->topLevelItemCount(), 1);
        const QTreeWidgetItem* row = about.KindList()->topLevelItem(0);
        EXPECT_EQ(row->text(0), QStringLiteral("libdeclares.so"));
        EXPECT_EQ(row->text(1), QStringLiteral("企业所得税年度纳税申报表"));
        EXPECT_EQ(row->text(2), QStringLiteral("1.0.0.0"));
        EXPECT_EQ(row->text(3), QStringLiteral("2025-05-01 08:24:00"));
    }
    framer->Free();
}

TEST(ErrorReporter, AnErrorIsShownOnceAndLoggedEveryTime)
{
    AutoAnswerMessages(QMessageBox::Ok);
    ClearShownMessages();
    // The instance is shared by the whole process, so it is reset first; a text reported earlier
    // could otherwise count as already shown.
    TQvErrorReporter::Instance().Reset();
    TQvErrorReporter::Instance().Report(QStringLiteral("无法读取申报数据"));
    TQvErrorReporter::Instance().Report(QStringLiteral("无法读取申报数据"));
    TQvErrorReporter::Instance().Report(QStringLiteral("另一个错误"));
    // Three reports give two messages, because the repeated text is not shown again while a
    // different one is.
    EXPECT_EQ(ShownMessages(), (QStringList{"无法读取申报数据", "另一个错误"}));
    StopAnsweringMessages();
}

TEST(Translations, StandardButtonsSpeakChinese)
{
    InstallChineseTranslations();
    // Translate returns the source text when it finds no translation, so a different result proves
    // that one is installed without tying the test to its wording.
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}
