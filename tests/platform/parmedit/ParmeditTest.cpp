/*
 * Drives the parameter editor dialog end to end: it is opened through the modules' exported
 * functions, worked by simulated input, and judged by the messages it shows and the values left in
 * the parameter set. Edit blocks while its dialog is open, so a test first stores values, then
 * arms an action with WhenModal, and only then calls EditAsHost, inside which the action runs. The
 * actions report back through locals captured by reference, which are read once EditAsHost has
 * returned. Within one test the same parameter set serves all cases of a loop, so values carry
 * over from case to case unless they are set again.
 */
#include "QvDate.h"
#include "QvModules.h"
#include "TestFramer.h"
#include "TestUtil.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// F is the exported function's pointer type. The export is looked up by a string, so the compiler
// cannot check that F matches it; each call has to name the right pair. The module handle is not
// kept for a later unload.
template <class F>
F Export(const QString& folder, const char* module, const char* name)
{
    HMODULE handle = LoadModule(ModuleFileOf(folder, QLatin1String(module)));
    return ResolveFunction<F>(handle, name);
}

// Runs `act` on the modal dialog once it is shown; a dialog still open after it is closed so a
// failing test never hangs.
void WhenModal(std::function<void(QDialog*)> act)
{
    // The dialog does not exist yet when this is called, so a timer polls for it from the event
    // loop that the dialog itself runs. Arm it directly before the call that opens the dialog: the
    // timer polls until a modal dialog appears, and whatever `act` captured by reference must
    // still be alive then.
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto shared = std::make_shared<std::function<void(QDialog*)>>(std::move(act));
    QObject::connect(timer, &QTimer::timeout, [timer, shared] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before the action runs, because an action may spin the event loop
        // (QTest::qWaitFor does) and the next tick would then run it a second time on the same
        // dialog. The timer is deleted later, not here, since this code is running inside its own
        // signal.
        timer->stop();
        timer->deleteLater();
        (*shared)(dialog);
        // This also ends the dialog when an ASSERT fails inside the action, which leaves only the
        // lambda, and when the editor refused the OK click. The reject then makes Edit return
        // false. With the dialog as context object, the queued call is dropped if the dialog is
        // destroyed first.
        if (dialog->isVisible() && QApplication::activeModalWidget() == dialog)
            QTimer::singleShot(0, dialog, &QDialog::reject);
    });
    timer->start();
}

// Text as a Chinese input method gives it: committed into the focused field.
void CommitText(QWidget* field, const QString& text)
{
    // A line edit replaces its selected text with the committed string, so a caller that wants to
    // overwrite the field selects everything first. sendEvent delivers at once; the field has the
    // text when this returns.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field, &event);
}

template <class W>
W* EditorOf(QDialog* dialog, const char* name)
{
    // The search covers all descendants, including those on tab pages not in front, and matches
    // both object name and class, so an editor of another class counts as missing. A function that
    // returns a value cannot use ASSERT, so after the failure is recorded the null still goes back
    // to the caller.
    W* editor = dialog->findChild<W*>(QLatin1String(name));
    EXPECT_NE(editor, nullptr) << name;
    return editor;
}

// The editor of a program folder with the parsers, a set of kind "10" and a framer.
class ParmeditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.AddModule(QStringLiteral("parsehub"));
        m_folder.AddModule(QStringLiteral("stdparams"));
        auto getParsers = Export<TQvlGetParamParsers>(m_folder.Path(), "parsehub", "QvlGetParamParsers");
        ASSERT_EQ(getParsers(&m_framer, &m_framer.ParamParsers), S_OK);
        const QString bin = QStringLiteral(QV_BIN_DIR);
        ASSERT_EQ(Export<TQvlGetTaxpayerKinds>(bin, "kindbook", "QvlGetTaxpayerKinds")(nullptr, &m_kinds), S_OK);
        ASSERT_EQ(Export<TQvlNewParams>(bin, "params", "QvlNewParams")(&m_params), S_OK);
        ASSERT_EQ(Export<TQvlGetParamsEditor>(bin, "parmedit", "QvlGetParamsEditor")(&m_editor), S_OK);
        // The framer already holds its parsers at this point, and the editor gets the framer
        // before any test calls Edit.
        m_editor->SetFramer(&m_framer);
        m_kind = m_kinds->FindKind(QStringLiteral("10"));
        // Message boxes are answered with OK by themselves; otherwise a refused entry would block
        // the test inside the click on OkButton.
        AutoAnswerMessages(QMessageBox::Ok);
        ClearShownMessages();
    }
    void TearDown() override
    {
        // The editor goes first and the parsers last, so the framer handed to the editor keeps its
        // parsers for as long as the editor exists.
        m_editor->Free();
        m_params->Free();
        m_kinds->Free();
        m_framer.ParamParsers->Free();
    }
    // Prepares the set and opens the editor as the host does.
    bool EditAsHost()
    {
        // Values the test stored beforehand survive this, which is why SetValue may be called
        // before the definitions exist.
        m_kind->InitParams(m_params);
        m_editor->SetCaptions(QStringLiteral("纳税人基本信息"), QStringLiteral("纳税人基本信息"));
        // Called after SetCaptions, this changes the window title only; the heading inside the
        // dialog keeps the plain text, as the read-only test checks.
        if (m_params->GetReadOnly())
            m_editor->SetCaption(QStringLiteral("纳税人基本信息 (只读)"));
        m_editor->SetIcon(m_kind->GetIcon());
        return m_editor->Edit(m_params);
    }
    // Works both before the first InitParams, when the parameter has to be defined, and in later
    // rounds of a loop, when the item is there and only its value is replaced.
    void SetValue(const char* name, const QVariant& value)
    {
        if (TParamItem* item = m_params->FindItem(QLatin1String(name))) {
            item->Value = value;  // a definition keeps the value a parameter has
            return;
        }
        TParamItem item;
        item.Name = QLatin1String(name);
        item.Value = value;
        m_params->Define(item);
    }

    // What the field of a text with choices showed and said when the editor opened over
    // `stored`, the items of its list, and what it said once `typed` was committed over its
    // text (null: nothing typed) and the item `picked` clicked in its list (-1: none); the
    // editor is then confirmed, with no message shown.
    struct TChoiceEntry {
        QStringList Items;
        QString ShownBefore;
        QString NoteBefore;
        QString NoteAfter;
    };
    TChoiceEntry EditChoice(const char* name, const QString& stored, const char* typed, int picked)
    {
        // The name and the identification number are required, so without them the click on OK
        // would be refused with a message and the entry under test would never be stored.
        SetValue("NSRMC", QStringLiteral("甲公司"));
        SetValue("NSRSBH", QStringLiteral("110108600012345"));
        SetValue(name, stored);
        ClearShownMessages();
        TChoiceEntry entry;
        WhenModal([&](QDialog* dialog) {
            // The object names tie the two together: the field bears the parameter's name and its
            // note the same name followed by "Note".
            auto* combo = EditorOf<QComboBox>(dialog, name);
            auto* label = dialog->findChild<QLabel*>(QLatin1String(name) + QStringLiteral("Note"));
            ASSERT_TRUE(combo && label);
            for (int i = 0; i < combo->count(); ++i)
                entry.Items << combo->itemText(i);
            dialog->show();
            QApplication::setActiveWindow(dialog);
            entry.ShownBefore = combo->currentText();
            // isVisible is true only while every ancestor is visible too, so a note is counted
            // only when it is really on show; a hidden one reads as an empty string.
            entry.NoteBefore = label->isVisible() ? label->text() : QString();
            if (typed) {
                combo->setFocus();
                ASSERT_TRUE(QTest::qWaitFor([combo] { return combo->hasFocus(); }));
                combo->lineEdit()->selectAll();
                CommitText(combo->lineEdit(), QString::fromUtf8(typed));
            }
            if (picked >= 0) {
                combo->showPopup();
                QAbstractItemView* list = combo->view();
                ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
                // The row may lie outside the visible part of the list (row 33 of 41 is one that
                // is picked), so it is scrolled into view before its rectangle is taken.
                // visualRect gives viewport coordinates, hence the click on the viewport and not
                // on the view.
                const QModelIndex index = list->model()->index(picked, 0);
                list->scrollTo(index);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
                ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }));
            }
            // Read before OK is clicked: once the dialog closes, the label is no longer visible
            // and any note would read as empty.
            entry.NoteAfter = label->isVisible() ? label->text() : QString();
            dialog->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        });
        EXPECT_TRUE(EditAsHost());
        EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();
        return entry;
    }

    TTestProgramFolder m_folder;
    TTestFramer m_framer;
    IQvTaxpayerKinds* m_kinds = nullptr;
    // Found in m_kinds and not freed on its own in TearDown.
    IQvTaxpayerKind* m_kind = nullptr;
    IQvParams* m_params = nullptr;
    IQvParamsEditor* m_editor = nullptr;
};

}  // namespace

TEST_F(ParmeditTest, OpensWithTheKindsFieldsInGroupsAndCancelChangesNothing)
{
    SetValue("NSRMC", QStringLiteral("北京某某科技有限公司"));
    SetValue("NSRSBH", QStringLiteral("110108600012345"));
    // EditAsHost returning false could also mean that no dialog came up; this flag proves that the
    // checks in the action were reached.
    bool checked = false;
    WhenModal([&](QDialog* dialog) {
        checked = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("纳税人基本信息"));
        auto* pages = dialog->findChild<QTabWidget*>();
        ASSERT_NE(pages, nullptr);
        QStringList groups;
        for (int i = 0; i < pages->count(); ++i)
            groups << pages->tabText(i);
        EXPECT_EQ(groups, QStringList({"基本信息", "地址电话", "人员", "银行与代理", "登记信息"}));
        // Every parameter of the set needs a widget bearing its name, whichever page it is on.
        for (int i = 0; i < m_params->GetCount(); ++i)
            EXPECT_NE(dialog->findChild<QWidget*>(m_params->GetItem(i)->Name), nullptr);
        EXPECT_EQ(EditorOf<QLineEdit>(dialog, "NSRMC")->text(), QStringLiteral("北京某某科技有限公司"));
        EXPECT_EQ(EditorOf<QLineEdit>(dialog, "NSRSBH")->maxLength(), 20);
        EXPECT_NE(EditorOf<QSpinBox>(dialog, "CYRS"), nullptr);

        dialog->show();
        dialog->grab().save(TestOutputPath(QStringLiteral("parmedit.png")));
        // Index 4 is the last of the five groups checked above, 登记信息.
        pages->setCurrentIndex(4);
        dialog->grab().save(TestOutputPath(QStringLiteral("parmedit-registration.png")));

        // The edit is made and then cancelled, so the old name found in the set afterwards shows
        // that typing alone does not write to it.
        EditorOf<QLineEdit>(dialog, "NSRMC")->setText(QStringLiteral("改过的名称"));
        dialog->reject();
    });
    EXPECT_FALSE(EditAsHost());
    EXPECT_TRUE(checked);
    EXPECT_EQ(m_params->GetValueText(QStringLiteral("NSRMC")), QStringLiteral("北京某某科技有限公司"));
    EXPECT_FALSE(QImage(TestOutputPath(QStringLiteral("parmedit.png"))).isNull());
}

TEST_F(ParmeditTest, ConfirmingChecksRequiredFieldsAndTheIdentificationNumber)
{
    // Each refused row breaks one rule. "110108-6000123456" has 17 characters, within 15 to 20, so
    // only the "-" can be at fault; "91350100M000100Y44" differs from an accepted code only in its
    // last digit. The lower-case code has 18 characters and two blanks, exactly the 20 the field
    // admits, so nothing is cut off before it is trimmed.
    const struct {
        const char* id;
        const char* name;
        const char* message;  // empty: accepted
        const char* stored = nullptr;  // the id kept, when not as typed
    } cases[] = {
        {"11010860001234", "甲公司", "“纳税人识别号”应为 15 至 20 位，现在是 14 位。"},
        {"", "甲公司", "请填写“纳税人识别号”。"},
        {"110108600012345", "", "请填写“纳税人名称”。"},
        {"110108600012345", "甲公司", ""},
        {"11010860001234567890", "乙公司", ""},
        // Unified social credit codes: typed in lower case with blanks around, kept as printed.
        {" 91350100m000100y43 ", "丙公司", "", "91350100M000100Y43"},
        {"911100001000228860", "丁公司", ""},
        {"91350100M000100Y44", "丙公司",
         "“纳税人识别号”不是有效的统一社会信用代码：按前 17 位计算，最后一位校验码应为“3”，现在是“4”。"
         "请核对营业执照上的代码。"},
        {"9135010OM000100Y43", "丙公司", "“纳税人识别号”是 18 位的统一社会信用代码，前 17 位中不能有字母 I、O、S、V、Z。"},
        {"110108-6000123456", "甲公司", "“纳税人识别号”只能由字母和数字组成，“-”不能用在其中。"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.id);
        ClearShownMessages();
        QStringList afterOk;
        bool stayedOpen = false;
        WhenModal([&](QDialog* dialog) {
            EditorOf<QLineEdit>(dialog, "NSRSBH")->setText(QString::fromUtf8(test.id));
            EditorOf<QLineEdit>(dialog, "NSRMC")->setText(QString::fromUtf8(test.name));
            EditorOf<QSpinBox>(dialog, "CYRS")->setValue(36);
            dialog->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
            afterOk = ShownMessages();
            // Has to be noted inside the action, because WhenModal rejects a dialog that is still
            // open right after it.
            stayedOpen = dialog->isVisible() && dialog->result() != QDialog::Accepted;
        });
        // Taken anew for each case, since an accepted case leaves its number in the set for the
        // next one. Before the first InitParams the parameter may not exist, and an invalid
        // QVariant is compared instead.
        const QVariant before = m_params->FindItem(QStringLiteral("NSRSBH"))
                                    ? m_params->FindItem(QStringLiteral("NSRSBH"))->Value
                                    : QVariant();
        const bool confirmed = EditAsHost();
        if (*test.message) {
            EXPECT_FALSE(confirmed);
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(afterOk, QStringList(QString::fromUtf8(test.message)));
            EXPECT_EQ(m_params->FindItem(QStringLiteral("NSRSBH"))->Value, before);
        } else {
            EXPECT_TRUE(confirmed);
            EXPECT_TRUE(afterOk.isEmpty());
            EXPECT_EQ(m_params->GetValueText(QStringLiteral("NSRSBH")),
                      QString::fromUtf8(test.stored ? test.stored : test.id));
            EXPECT_EQ(m_params->GetValueText(QStringLiteral("NSRMC")), QString::fromUtf8(test.name));
            EXPECT_EQ(m_params->GetValueText(QStringLiteral("CYRS")), QStringLiteral("36"));
            // Untouched dates stay empty.
            EXPECT_EQ(m_params->GetValueText(QStringLiteral("KYRQ")), QString());
        }
    }
}

TEST_F(ParmeditTest, DatesAreTypedInTheUsualFormsAndATextThatIsNoDateIsRefused)
{
    // The order matters: the accepted rows store 18 March 2005, and the refused row, coming last,
    // expects to find that date still in the set.
    const struct {
        const char* typed;
        const char* shown;     // after leaving the field
        const char* message;   // empty: accepted
    } cases[] = {
        {"2005-03-18", "2005-03-18", ""},
        {"2005/3/18", "2005-03-18", ""},
        {"20050318", "2005-03-18", ""},
        {"2005-13-45", "2005-13-45", "“开业日期”的“2005-13-45”不是有效的日期，请按照〔　"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.typed);
        SetValue("NSRMC", QStringLiteral("甲公司"));
        SetValue("NSRSBH", QStringLiteral("110108600012345"));
        ClearShownMessages();
        QString shown;
        QStringList afterOk;
        WhenModal([&](QDialog* dialog) {
            auto* pages = dialog->findChild<QTabWidget*>();
            auto* date = EditorOf<QLineEdit>(dialog, "KYRQ");
            ASSERT_TRUE(pages && date);
            // A field on a page that is not in front cannot take the focus, and the wait below
            // would run out, so the page holding the date is brought up first.
            for (int i = 0; i < pages->count(); ++i)
                if (pages->widget(i)->isAncestorOf(date))
                    pages->setCurrentIndex(i);
            dialog->show();
            QApplication::setActiveWindow(dialog);
            date->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([date] { return date->hasFocus(); }));
            date->selectAll();  // what the field shows is typed over
            QTest::keyClicks(date, QString::fromLatin1(test.typed));
            // Leaving the field is what rewrites the text: "2005/3/18" and "20050318" both become
            // "2005-03-18", while "2005-13-45" stays as typed. The text is therefore read after
            // Tab and before OK.
            QTest::keyClick(date, Qt::Key_Tab);  // on to the next field
            shown = date->text();
            dialog->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
            afterOk = ShownMessages();
        });
        const bool confirmed = EditAsHost();
        EXPECT_EQ(shown, QLatin1String(test.shown));
        if (*test.message) {
            EXPECT_FALSE(confirmed);
            ASSERT_EQ(afterOk.size(), 1);
            // Only the start of the message is compared; the list of accepted forms that follows
            // is left open.
            EXPECT_TRUE(afterOk.first().startsWith(QString::fromUtf8(test.message))) << afterOk.first().toStdString();
            EXPECT_EQ(m_params->FindItem(QStringLiteral("KYRQ"))->Value.toDouble(), DateToSerial(QDate(2005, 3, 18)))
                << "the date stored before stays";
        } else {
            EXPECT_TRUE(confirmed);
            EXPECT_TRUE(afterOk.isEmpty()) << afterOk.join(u'\n').toStdString();
            // A date is kept as a day number, not as text: 2005-03-18 is 38429, whichever form was
            // typed.
            EXPECT_EQ(m_params->FindItem(QStringLiteral("KYRQ"))->Value.toDouble(), DateToSerial(QDate(2005, 3, 18)));
        }
    }
}

TEST_F(ParmeditTest, ReadOnlySetIsShownButNeverChanged)
{
    SetValue("NSRMC", QStringLiteral("甲公司"));
    // Set before EditAsHost, which picks the window title by it. The identification number is left
    // empty here, yet no message is expected, as there is no OK button to set off the checks.
    m_params->SetReadOnly(true);
    WhenModal([&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("纳税人基本信息 (只读)"));
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("TitleLabel"))->text(),
                  QStringLiteral("纳税人基本信息"));
        EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("OkButton")), nullptr);
        auto* name = EditorOf<QLineEdit>(dialog, "NSRMC");
        EXPECT_TRUE(name->isReadOnly());
        EXPECT_TRUE(EditorOf<QSpinBox>(dialog, "CYRS")->isReadOnly());
        dialog->grab().save(TestOutputPath(QStringLiteral("parmedit-readonly.png")));
        dialog->accept();  // even a forced accept stores nothing
    });
    // Edit reports false although the dialog was accepted, so a host never takes a read-only set
    // for a changed one.
    EXPECT_FALSE(EditAsHost());
    EXPECT_EQ(m_params->GetValueText(QStringLiteral("NSRMC")), QStringLiteral("甲公司"));
}

// 适用会计制度 is chosen from the texts the returns tell apart; another text may be kept (an
// older one stays as stored), and while the field holds one the dialog says so below it.
TEST_F(ParmeditTest, TheAccountingStandardIsAChoiceAndAnUnknownTextIsNamedAtEntry)
{
    const QString choices = QStringLiteral("企业会计制度、企业会计准则、新企业会计准则");
    const auto note = [&](const char* text) {
        // Both places are filled by one call of arg, so a "%2" within the text would not be
        // replaced in a second pass.
        return QStringLiteral("“%1”不是可以选择的内容，申报表不能识别，请从列表中选择：%2。").arg(QString::fromUtf8(text), choices);
    };
    // Where a row has both a typed text and a picked item, the pick comes second and wins: "会计制度"
    // is typed, item 0 is clicked, "企业会计制度" is kept and the note is gone. EditChoice stores the
    // starting value anew for each row, so these rows do not depend on their order.
    const struct {
        const char* stored;
        const char* typed;  // committed over the field's text; null: nothing typed
        int picked;         // the item then clicked in the list; -1: none
        const char* noteAfter;  // the note shown before confirming; null: none
        const char* kept;
    } cases[] = {
        {"执行小企业会计准则", nullptr, -1, "执行小企业会计准则", "执行小企业会计准则"},
        {"执行小企业会计准则", "企业会计准则", -1, nullptr, "企业会计准则"},
        {"", "企业会计准则（2006）", -1, "企业会计准则（2006）", "企业会计准则（2006）"},
        {"执行小企业会计准则", "会计制度", 0, nullptr, "企业会计制度"},
        {"企业会计制度", nullptr, 2, nullptr, "新企业会计准则"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.kept);
        const TChoiceEntry entry = EditChoice("SYKJZD", QString::fromUtf8(test.stored), test.typed, test.picked);
        EXPECT_EQ(entry.Items, QStringList({"企业会计制度", "企业会计准则", "新企业会计准则"}));
        EXPECT_EQ(entry.ShownBefore, QString::fromUtf8(test.stored));
        // An empty field is no unknown text, so it opens without a note although the list has no
        // empty item.
        const bool storedKnown = !*test.stored || entry.Items.contains(QString::fromUtf8(test.stored));
        EXPECT_EQ(entry.NoteBefore, storedKnown ? QString() : note(test.stored));
        EXPECT_EQ(entry.NoteAfter, test.noteAfter ? note(test.noteAfter) : QString());
        EXPECT_EQ(m_params->GetValueText(QStringLiteral("SYKJZD")), QString::fromUtf8(test.kept));
    }
}

// 登记注册类型 is chosen from the registration types, each shown with its name, and only its
// code is kept; a register's older text of code and name shows as the choice and keeps its
// code; a text of no code stays as typed, named below the field.
TEST_F(ParmeditTest, TheRegistrationTypeIsChosenByNameAndKeptAsItsCode)
{
    const auto note = [](const char* text) {
        return QStringLiteral("“%1”不是可以选择的登记注册类型，申报表不能识别，请从列表中选择。").arg(QString::fromUtf8(text));
    };
    // What is kept depends on whether a listed type is recognised. "310" opens as "310 中外合资经营企业"
    // and is kept as "310"; "210" typed over another choice is kept as the new code. "外资企业" is a
    // type's name without its code, and "399 其他" starts like a code but is not in the list, so
    // both are kept whole, with a note.
    const struct {
        const char* stored;
        const char* typed;
        int picked;
        const char* shownBefore;
        const char* noteAfter;
        const char* kept;
    } cases[] = {
        {"310", nullptr, -1, "310 中外合资经营企业", nullptr, "310"},
        {"310 中外合资经营企业", nullptr, -1, "310 中外合资经营企业", nullptr, "310"},
        {"", nullptr, 33, "", nullptr, "330"},
        {"110", "210", -1, "110 国有企业", nullptr, "210"},
        {"", "外资企业", -1, "", "外资企业", "外资企业"},
        {"399 其他", nullptr, -1, "399 其他", "399 其他", "399 其他"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.stored);
        const TChoiceEntry entry = EditChoice("ZCLX", QString::fromUtf8(test.stored), test.typed, test.picked);
        EXPECT_EQ(entry.Items.size(), 41);
        // Pins the item that the row with index 33 clicks, so that "330" is the code to expect
        // there. value() gives an empty string when the list is too short, so the check fails
        // without an out-of-range access.
        EXPECT_EQ(entry.Items.value(33), QStringLiteral("330 外资企业"));
        EXPECT_EQ(entry.ShownBefore, QString::fromUtf8(test.shownBefore));
        // Of the stored texts only "399 其他" is unknown, so it alone has a note as soon as the
        // dialog opens; the note for "外资企业" appears after typing.
        EXPECT_EQ(entry.NoteBefore, QString::fromUtf8(test.stored) == u"399 其他" ? note("399 其他") : QString());
        EXPECT_EQ(entry.NoteAfter, test.noteAfter ? note(test.noteAfter) : QString());
        EXPECT_EQ(m_params->GetValueText(QStringLiteral("ZCLX")), QString::fromUtf8(test.kept));
    }
}
