/*
 * Tests the five standard parameter parsers, obtained through the real registry rather than built
 * directly. For each parser the tests create the editor class it names, let it prepare that
 * editor, load a parameter, change the editor and save back. A parameter has a value and a
 * default; what is shown or formatted is the value if set, otherwise the default. Dates are day
 * numbers whose fraction is the time of day, and they are shown without it.
 */
#include "QvDate.h"
#include "QvDateField.h"
#include "QvModules.h"
#include "TestFramer.h"
#include "TestUtil.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The standard parsers as the registry of a program folder holds them.
class StdparamsTest : public ::testing::Test {
protected:
    // Both modules have to be in the folder before the hub is asked for its registry, which
    // arrives filled. The count of 5 stops the test early if stdparams was not picked up.
    void SetUp() override
    {
        m_folder.AddModule(QStringLiteral("parsehub"));
        m_folder.AddModule(QStringLiteral("stdparams"));
        HMODULE hub = LoadModule(ModuleFileOf(m_folder.Path(), QStringLiteral("parsehub")));
        ASSERT_NE(hub, nullptr);
        auto get = ResolveFunction<TQvlGetParamParsers>(hub, "QvlGetParamParsers");
        ASSERT_EQ(get(&m_framer, &m_parsers), S_OK);
        ASSERT_EQ(m_parsers->GetCount(), 5);
    }
    void TearDown() override
    {
        // The pointer is still null when SetUp stopped before the registry was made.
        if (m_parsers)
            m_parsers->Free();
    }
    // With no parser name set, the registry chooses by data type. The parser still belongs to the
    // registry and must not be used after TearDown.
    IQvParamParser* Parser(int dataType)
    {
        TParamItem param;
        param.DataType = dataType;
        return m_parsers->FindParser(&param);
    }
    // A fresh editor of the class the parser names, prepared by the parser.
    std::unique_ptr<QWidget> NewEditor(IQvParamParser* parser)
    {
        // A class name missing from this chain leaves the editor null, which fails the check below
        // and skips InitEditor. A new editor class therefore needs its own branch here.
        const QString className = parser->GetEditorClassName();
        std::unique_ptr<QWidget> editor;
        if (className == u"QSpinBox")
            editor = std::make_unique<QSpinBox>();
        else if (className == u"QLineEdit")
            editor = std::make_unique<QLineEdit>();
        else if (className == u"QComboBox")
            editor = std::make_unique<QComboBox>();
        else if (className == u"QDoubleSpinBox")
            editor = std::make_unique<QDoubleSpinBox>();
        else if (className == u"TDateField")
            editor = std::make_unique<TDateField>();
        EXPECT_TRUE(editor) << className.toStdString();
        if (editor) {
            EXPECT_EQ(parser->InitEditor(editor.get()), 1);
        }
        return editor;
    }

    TTestProgramFolder m_folder;
    TTestFramer m_framer;
    IQvParamParsers* m_parsers = nullptr;
};

// Types into a date field as the user does: the old text selected, then the keys.
std::function<void(QWidget*)> TypeDate(const char* text)
{
    // Only the pointer is captured, so the text must outlive the returned function; the callers
    // pass string literals. With an empty text the Delete key alone leaves the field empty.
    return [text](QWidget* w) {
        auto* field = static_cast<TDateField*>(w);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QString::fromUtf8(text));
    };
}

// An invalid QVariant stands for "not set", so leaving out the last argument gives a parameter
// without a default.
TParamItem Param(int dataType, const QVariant& value, const QVariant& defaultValue = QVariant())
{
    TParamItem param;
    param.Name = QStringLiteral("P");
    param.DataType = dataType;
    param.Value = value;
    param.Default = defaultValue;
    return param;
}

}  // namespace

TEST_F(StdparamsTest, RegistersFiveParsersInTypeOrderWithTheirEditors)
{
    const char* names[] = {"Integer", "String", "Boolean", "Float", "Datetime"};
    const char* editors[] = {"QSpinBox", "QLineEdit", "QComboBox", "QDoubleSpinBox", "TDateField"};
    // Index i holds the parser for data type i + 1, so the two name lists follow the order of the
    // types.
    for (int i = 0; i < 5; ++i) {
        IQvParamParser* parser = m_parsers->GetItem(i);
        EXPECT_EQ(parser->GetName(), QLatin1String(names[i]));
        EXPECT_EQ(parser->GetEditorClassName(), QLatin1String(editors[i]));
        EXPECT_EQ(parser->Reserved1(), 0);
        EXPECT_EQ(parser->Reserved2(), 1);
        EXPECT_EQ(parser->Reserved3(7), 0);
        EXPECT_EQ(parser->Reserved4(), E_NOTIMPL);
    }
    HMODULE std = LoadModule(ModuleFileOf(m_folder.Path(), QStringLiteral("stdparams")));
    auto registerParsers = ResolveFunction<TQvlRegisterParamParser>(std, "QvlRegisterParamParser");
    // Registering into no registry is accepted and answers S_OK.
    EXPECT_EQ(registerParsers(nullptr), S_OK);
    UnloadModule(std);
}

TEST_F(StdparamsTest, FormatsTheEffectiveValueByTheParametersDataType)
{
    // A valid value always hides the default, even an empty string: QString() with a default still
    // gives "". The default 1234.5 gives "1,234.50", and 0.005 rounds up to "0.01". 45657.75 is
    // 2024-12-31 at 18:00 and loses its time. A value unfit for its type and the unknown type 9
    // give an empty text, while an unset boolean reads as no.
    const struct {
        int dataType;
        QVariant value;
        QVariant defaultValue;
        const char* text;
    } cases[] = {
        {QvParamFloat, QVariant(), 1234.5, "1,234.50"},
        {QvParamFloat, -1234567.891, QVariant(), "-1,234,567.89"},
        {QvParamFloat, 0.005, QVariant(), "0.01"},
        {QvParamFloat, QStringLiteral("1234.5"), QVariant(), ""},
        {QvParamFloat, QVariant(), QVariant(), ""},
        {QvParamBoolean, true, false, "是"},
        {QvParamBoolean, QVariant(), true, "是"},
        {QvParamBoolean, QVariant(), QVariant(), "否"},
        {QvParamInteger, 42, 7, "42"},
        {QvParamInteger, QVariant(), QVariant(), ""},
        {QvParamString, QVariant(), QStringLiteral("企业会计制度"), "企业会计制度"},
        {QvParamString, QString(), QStringLiteral("默认"), ""},
        {QvParamDatetime, 45657.75, QVariant(), "2024-12-31"},
        {QvParamDatetime, QVariant(), QVariant(), ""},
        {QvParamDatetime, QStringLiteral("2005-01-01"), QVariant(), "2005-01-01"},
        {QvParamDatetime, QStringLiteral("明天"), QVariant(), ""},
        {9, 1, 1, ""},
    };
    for (const auto& test : cases) {
        TParamItem param = Param(test.dataType, test.value, test.defaultValue);
        // The parameter's data type decides, whichever parser formats it.
        for (int kind = QvParamInteger; kind <= QvParamDatetime; ++kind)
            EXPECT_EQ(Parser(kind)->FormatValue(&param), QString::fromUtf8(test.text))
                << "type " << test.dataType << " via parser " << kind << ": " << test.text;
    }
    EXPECT_EQ(Parser(QvParamString)->FormatValue(nullptr), QString());
}

TEST_F(StdparamsTest, EditorsArePreparedForTheirKind)
{
    // The order of the two entries is relied on by the tests below: index 0 is yes, index 1 is no.
    auto combo = NewEditor(Parser(QvParamBoolean));
    auto* box = static_cast<QComboBox*>(combo.get());
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), QStringLiteral("是"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("否"));
    EXPECT_FALSE(box->isEditable());

    auto amount = NewEditor(Parser(QvParamFloat));
    EXPECT_EQ(static_cast<QDoubleSpinBox*>(amount.get())->decimals(), 2);
    EXPECT_TRUE(amount->property("frame").toBool());
    // The property also holds a vertical part, so only the horizontal bits are compared.
    EXPECT_EQ(amount->property("alignment").value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);

    auto text = NewEditor(Parser(QvParamString));
    TParamItem param = Param(QvParamString, QStringLiteral("一二三四五六七八九十十一"));
    // The text has 12 characters, so loading must cut it to the first 10. The limit comes with the
    // parameter, which InitEditor does not receive; LoadEditor has to set it.
    param.MaxLength = 10;
    EXPECT_TRUE(Parser(QvParamString)->LoadEditor(text.get(), &param));
    EXPECT_EQ(static_cast<QLineEdit*>(text.get())->maxLength(), 10);
    EXPECT_EQ(static_cast<QLineEdit*>(text.get())->text(), QStringLiteral("一二三四五六七八九十"));
}

// Loading an editor, changing it as a user would and saving it back; a value equal to the
// default is cleared.
TEST_F(StdparamsTest, SavedValueEqualToTheDefaultIsCleared)
{
    using TEdit = std::function<void(QWidget*)>;
    // An invalid saved variant means that the value ends up unset. An integer of 12 with default
    // 5, edited to 5, is cleared. An untouched integer without a default becomes 0, since a spin
    // box always holds a number, while a date field can stay empty. The untouched 45000.25 keeps
    // its quarter day, which the field does not show, so saving must not rebuild it from the text.
    // Typing 2024/12/31 gives 45657; the impossible 2024-13-45 leaves 45000.
    const struct {
        const char* name;
        int dataType;
        QVariant value;
        QVariant defaultValue;
        TEdit edit;
        QVariant saved;
    } cases[] = {
        {"integer edited to its default", QvParamInteger, 12, 5,
         [](QWidget* w) { static_cast<QSpinBox*>(w)->setValue(5); }, QVariant()},
        {"integer edited to another number", QvParamInteger, QVariant(), 5,
         [](QWidget* w) { static_cast<QSpinBox*>(w)->setValue(-8); }, -8},
        {"integer untouched without default", QvParamInteger, QVariant(), QVariant(),
         [](QWidget*) {}, 0},
        {"string typed", QvParamString, QVariant(), QStringLiteral("甲"),
         [](QWidget* w) { static_cast<QLineEdit*>(w)->setText(QStringLiteral("乙公司")); },
         QStringLiteral("乙公司")},
        {"string back to its default", QvParamString, QStringLiteral("乙"), QStringLiteral("甲"),
         [](QWidget* w) { static_cast<QLineEdit*>(w)->setText(QStringLiteral("甲")); }, QVariant()},
        {"boolean no equals default false", QvParamBoolean, true, false,
         [](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(1); }, QVariant()},
        {"boolean yes against default false", QvParamBoolean, QVariant(), false,
         [](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(0); }, true},
        {"float edited", QvParamFloat, QVariant(), 1234.5,
         [](QWidget* w) { static_cast<QDoubleSpinBox*>(w)->setValue(99.99); }, 99.99},
        {"float back to its default", QvParamFloat, 7.0, 1234.5,
         [](QWidget* w) { static_cast<QDoubleSpinBox*>(w)->setValue(1234.5); }, QVariant()},
        {"date untouched keeps an empty value", QvParamDatetime, QVariant(), QVariant(),
         [](QWidget*) {}, QVariant()},
        {"date untouched keeps its value", QvParamDatetime, 45000.25, 44000.0,
         [](QWidget*) {}, 45000.25},
        {"date typed", QvParamDatetime, QVariant(), QVariant(), TypeDate("2024/12/31"), 45657.0},
        {"date typed as eight digits", QvParamDatetime, 45000.0, QVariant(), TypeDate("20241231"), 45657.0},
        {"date typed as its default", QvParamDatetime, 45000.0, 45657.0, TypeDate("2024-12-31"), QVariant()},
        {"date emptied", QvParamDatetime, 45000.0, QVariant(), TypeDate(""), QVariant()},
        {"a text that is no date changes nothing", QvParamDatetime, 45000.0, QVariant(), TypeDate("2024-13-45"), 45000.0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        IQvParamParser* parser = Parser(test.dataType);
        // A new editor for each case, so no range, text or selection carries over from the one
        // before.
        auto editor = NewEditor(parser);
        TParamItem param = Param(test.dataType, test.value, test.defaultValue);
        ASSERT_TRUE(parser->LoadEditor(editor.get(), &param));
        // Setting -8 or 1234.5 works only if the parser widened the range: Qt's spin boxes start
        // with a minimum of 0 and a maximum of 99 or 99.99, and setValue clamps to it.
        test.edit(editor.get());
        ASSERT_TRUE(parser->SaveEditor(editor.get(), &param));
        // Validity is compared on its own, because an unset value and an empty string both turn
        // into the same empty text.
        EXPECT_EQ(param.Value.isValid(), test.saved.isValid());
        if (test.saved.isValid()) {
            // Compared as text, so the numeric type in which the parser stores the value does not
            // matter: 45657.0 reads "45657".
            EXPECT_EQ(param.Value.toString(), test.saved.toString());
        }
    }
}

TEST_F(StdparamsTest, EditorsShowTheEffectiveValue)
{
    auto date = NewEditor(Parser(QvParamDatetime));
    // The value is unset, so the field shows the default's day; the half day in 45657.5 is
    // dropped.
    TParamItem day = Param(QvParamDatetime, QVariant(), 45657.5);
    Parser(QvParamDatetime)->LoadEditor(date.get(), &day);
    EXPECT_EQ(static_cast<TDateField*>(date.get())->text(), QStringLiteral("2024-12-31"));
    // A date that is not set shows nothing (not today), and stays unset unless the user sets one.
    TParamItem unset = Param(QvParamDatetime, QVariant(), QVariant());
    // The same editor still shows 2024-12-31 from the load above, so loading an unset date must
    // actively empty it.
    Parser(QvParamDatetime)->LoadEditor(date.get(), &unset);
    EXPECT_EQ(static_cast<TDateField*>(date.get())->text(), QString());
    ASSERT_TRUE(Parser(QvParamDatetime)->SaveEditor(date.get(), &unset));
    // The empty field is saved as unset, not as an invented day.
    EXPECT_FALSE(unset.Value.isValid());

    auto flag = NewEditor(Parser(QvParamBoolean));
    TParamItem yes = Param(QvParamBoolean, QVariant(), true);
    Parser(QvParamBoolean)->LoadEditor(flag.get(), &yes);
    EXPECT_EQ(static_cast<QComboBox*>(flag.get())->currentIndex(), 0);

    auto amount = NewEditor(Parser(QvParamFloat));
    TParamItem capital = Param(QvParamFloat, 5000000.25, QVariant());
    Parser(QvParamFloat)->LoadEditor(amount.get(), &capital);
    // Reading back 5000000.25 also proves the widened range, as an untouched QDoubleSpinBox would
    // have clamped it to 99.99.
    EXPECT_DOUBLE_EQ(static_cast<QDoubleSpinBox*>(amount.get())->value(), 5000000.25);

    // A parser never loads a parameter into an editor of another class.
    TParamItem odd = Param(QvParamInteger, 3);
    // The integer parser gets a QDoubleSpinBox here. It answers true but leaves the editor alone,
    // so true does not prove that the value was loaded: the box keeps 5000000.25 and does not turn
    // to 3.
    EXPECT_TRUE(Parser(QvParamInteger)->LoadEditor(amount.get(), &odd));
    EXPECT_DOUBLE_EQ(static_cast<QDoubleSpinBox*>(amount.get())->value(), 5000000.25);
}
