/*
 * Tests the params module, which keeps named, typed values and reads and writes them as an XML
 * document with a Params root and one element per parameter. Most tests define or load a set, save
 * it, load the bytes into a second set and compare the two. The fixture creates the sets through
 * the module's exported function and frees them before it unloads the module. Message boxes are
 * answered automatically and recorded, so tests can also check whether a failure was reported.
 */
#include "QvGbk.h"
#include "QvModules.h"
#include "QvParamValues.h"
#include "TestUtil.h"

#include <QBuffer>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

class ParamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_module = LoadModule(ModuleFileOf(QStringLiteral(QV_BIN_DIR), QStringLiteral("params")));
        ASSERT_NE(m_module, nullptr);
        m_new = ResolveFunction<TQvlNewParams>(m_module, "QvlNewParams");
        ASSERT_NE(m_new, nullptr);
        // Without an automatic answer, the message shown for a damaged stream would wait for a
        // user. The record is then cleared so that counts start at zero for this test.
        AutoAnswerMessages(QMessageBox::Ok);
        ClearShownMessages();
    }
    void TearDown() override
    {
        // The sets' code lives in the module, so they have to be freed while it is still loaded.
        for (IQvParams* params : m_sets)
            params->Free();
        UnloadModule(m_module);
    }
    // The fixture owns the returned set and frees it in TearDown; a test must not call Free on it.
    IQvParams* NewParams()
    {
        IQvParams* params = nullptr;
        EXPECT_EQ(m_new(&params), S_OK);
        m_sets.append(params);
        return params;
    }
    // Leaves Value invalid, which means no value; tests that need one set it afterwards. An
    // omitted defaultValue likewise means that there is no default.
    static TParamItem Definition(const char* name, int dataType, const QVariant& defaultValue = QVariant())
    {
        TParamItem item;
        item.Name = QLatin1String(name);
        item.Caption = QStringLiteral("说明");
        item.DataType = dataType;
        item.Default = defaultValue;
        return item;
    }
    static QByteArray Save(IQvParams* params)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(params->SaveToStream(&buffer));
        return buffer.data();
    }
    // Returns the result instead of expecting success, because the tests of damaged documents need
    // the failure.
    static bool Load(IQvParams* params, const QByteArray& document)
    {
        QBuffer buffer;
        // QBuffer ignores setData once it is open, so the data goes in first.
        buffer.setData(document);
        buffer.open(QIODevice::ReadOnly);
        return params->LoadFromStream(&buffer);
    }

    HMODULE m_module = nullptr;
    TQvlNewParams m_new = nullptr;
    QList<IQvParams*> m_sets;
};

}  // namespace

TEST_F(ParamsTest, SetRoundTripsThroughItsXmlStream)
{
    IQvParams* params = NewParams();
    EXPECT_EQ(params->GetCount(), 0);
    // An invalid QVariant stands for an absent value or default. WJCYRS has just a default of 0
    // and reads as "0", while YBNSR holds false against a default of true and must read "0": a
    // value that is set wins even when it is false. Dates are day numbers whose fraction is the
    // time, so 38353.5 is noon on 2005-01-01.
    const struct {
        const char* name;
        int dataType;
        QVariant value;
        QVariant defaultValue;
        const char* text;  // GetValueText
    } cases[] = {
        {"NSRMC", QvParamString, QStringLiteral("北京某某科技有限公司 <A&B> \"甲\""), QVariant(),
         "北京某某科技有限公司 <A&B> \"甲\""},
        {"JYFW", QvParamString, QStringLiteral("第一行\n第二行"), QVariant(), "第一行\n第二行"},
        {"CYRS", QvParamInteger, 25, 0, "25"},
        {"WJCYRS", QvParamInteger, QVariant(), 0, "0"},
        {"ZCZB", QvParamFloat, 12345678.91, QVariant(), "12345678.91"},
        {"LV", QvParamFloat, 0.1, QVariant(), "0.1"},
        {"KYRQ", QvParamDatetime, 38353.0, QVariant(), "2005-01-01"},
        {"SWDJRQ", QvParamDatetime, 38353.5, QVariant(), "2005-01-01T12:00:00"},
        {"YBNSR", QvParamBoolean, false, true, "0"},
        {"SYKJZD", QvParamString, QVariant(), QStringLiteral("企业会计制度"), "企业会计制度"},
        {"HSFS", QvParamString, QVariant(), QVariant(), ""},
    };
    for (const auto& test : cases) {
        TParamItem definition = Definition(test.name, test.dataType, test.defaultValue);
        definition.Value = test.value;
        ASSERT_NE(params->Define(definition), nullptr) << test.name;
    }
    const QByteArray document = Save(params);

    // A fresh set read from the stream knows values, types and defaults without definitions.
    IQvParams* copy = NewParams();
    ASSERT_TRUE(Load(copy, document)) << document.toStdString();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(copy->GetValueText(QLatin1String(test.name)), QString::fromUtf8(test.text));
        const TParamItem* item = copy->FindItem(QLatin1String(test.name));
        // HSFS has neither value nor default, so its definition is not written and the copy does
        // not know the name. The text check above still passes, as an unknown name reads as empty
        // text.
        if (!test.value.isValid() && !test.defaultValue.isValid()) {
            EXPECT_EQ(item, nullptr);  // nothing to keep
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->DataType, test.dataType);
        EXPECT_EQ(item->Value.isValid(), test.value.isValid());
        // The default is compared just for parameters without a value. CYRS, with value 25 and
        // default 0, is checked for its value alone.
        if (test.value.isValid()) {
            EXPECT_EQ(item->Value, test.value);
        } else {
            EXPECT_EQ(item->Default, test.defaultValue);
        }
    }
    // Saving the copy must give the same bytes, which also pins the order of the parameters and
    // the way numbers and dates are written.
    EXPECT_EQ(Save(copy), document);
    EXPECT_TRUE(ShownMessages().isEmpty());
}

TEST_F(ParamsTest, ReadsADocumentWrittenByAnotherProgramInGbk)
{
    // The elements carry no Type attribute, so the values arrive as text whatever they look like.
    // Only the part with Chinese text needs encoding, since ASCII bytes are the same in GBK.
    const QByteArray document = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<Params><NSRSBH>110108123456789</NSRSBH>"
                                + GbkEncode(QStringLiteral("<NSRMC>某某有限公司</NSRMC><CYRS>25</CYRS>"
                                                           "<KYRQ>2005-01-01</KYRQ><ZCZB>壹佰万</ZCZB>"))
                                + "</Params>";
    IQvParams* params = NewParams();
    ASSERT_TRUE(Load(params, document));
    EXPECT_EQ(params->GetCount(), 5);
    EXPECT_EQ(params->GetValueText(QStringLiteral("NSRMC")), QStringLiteral("某某有限公司"));
    EXPECT_EQ(params->FindItem(QStringLiteral("CYRS"))->Value, QVariant(QStringLiteral("25")));

    // Defining the parameters reads the values kept as text again as the defined types; a
    // text that is no number stays as it was.
    params->Define(Definition("CYRS", QvParamInteger));
    params->Define(Definition("KYRQ", QvParamDatetime));
    params->Define(Definition("ZCZB", QvParamFloat));
    EXPECT_EQ(params->FindItem(QStringLiteral("CYRS"))->Value, QVariant(25));
    EXPECT_EQ(params->FindItem(QStringLiteral("KYRQ"))->Value, QVariant(38353.0));
    EXPECT_EQ(params->GetValueText(QStringLiteral("ZCZB")), QStringLiteral("壹佰万"));
    EXPECT_EQ(params->GetValueText(QStringLiteral("NONE")), QString());
}

TEST_F(ParamsTest, DamagedStreamIsReportedAndLeavesTheSetAsItWas)
{
    // In the first and last documents a complete parameter comes before the error. A load that
    // stored values while parsing would leave them behind, so nothing may enter the set until the
    // whole document has been accepted.
    const char* documents[] = {
        "<Params><NSRMC>甲</NSRMC>",                        // cut off
        "<Taxpayer><NSRMC>甲</NSRMC></Taxpayer>",          // another document
        "<Params><NSRMC><B>甲</B></NSRMC></Params>",        // a parameter with children
        "<Params><CYRS Type=\"Money\">1</CYRS></Params>",  // an unknown type
        "PK\x03\x04 not xml",
        "<Params><A>1</A></Params><Params/>",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        IQvParams* fresh = NewParams();
        // Drops the messages from the previous pass, including those from its filled set, so that
        // the count below covers this one load.
        ClearShownMessages();
        EXPECT_FALSE(Load(fresh, QByteArray(document)));
        EXPECT_EQ(fresh->GetCount(), 0);
        EXPECT_EQ(ShownMessages().size(), 1);

        // A set holding values keeps them all.
        IQvParams* filled = NewParams();
        TParamItem name = Definition("NSRMC", QvParamString);
        name.Value = QStringLiteral("乙");
        filled->Define(name);
        EXPECT_FALSE(Load(filled, QByteArray(document)));
        EXPECT_EQ(filled->GetCount(), 1);
        EXPECT_EQ(filled->GetValueText(QStringLiteral("NSRMC")), QStringLiteral("乙"));
    }
    // An empty stream is no damage: a set without values.
    IQvParams* params = NewParams();
    EXPECT_TRUE(Load(params, QByteArray()));
    EXPECT_TRUE(Load(params, QByteArray("<Params/>")));
    EXPECT_EQ(params->GetCount(), 0);
}

TEST_F(ParamsTest, DefineKeepsTheValueAndLoadingReplacesEveryValue)
{
    IQvParams* params = NewParams();
    TParamItem name = Definition("NSRMC", QvParamString);
    name.Value = QStringLiteral("旧名称");
    TParamItem* item = params->Define(name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(params->FindItem(QStringLiteral("NSRMC")), item);
    // Names are case-sensitive: nsrmc is not NSRMC.
    EXPECT_EQ(params->FindItem(QStringLiteral("nsrmc")), nullptr);

    TParamItem redefined = Definition("NSRMC", QvParamString);
    redefined.Caption = QStringLiteral("纳税人名称");
    redefined.Required = true;
    redefined.MaxLength = 80;
    // Defining a known name updates the existing item and returns the same pointer, so pointers
    // held by callers stay usable. The new definition has no value, and the old one is kept rather
    // than cleared.
    EXPECT_EQ(params->Define(redefined), item);
    EXPECT_EQ(item->Caption, QStringLiteral("纳税人名称"));
    EXPECT_TRUE(item->Required);
    EXPECT_EQ(item->Value, QVariant(QStringLiteral("旧名称")));
    EXPECT_EQ(params->GetCount(), 1);

    // Names become element names in the document, so an empty name, a leading digit, a space and a
    // < are refused. The rule is narrower than XML's own, which would accept the Chinese
    // character.
    for (const char* bad : {"", "1ABC", "A B", "A<B", "甲"})
        EXPECT_EQ(params->Define(Definition(bad, QvParamString)), nullptr) << bad;

    TParamItem other = Definition("ZCLX", QvParamString);
    other.Value = QStringLiteral("210");
    params->Define(other);
    // NSRMC is not in this document, so it loses its value but keeps its definition; ZCLX changes
    // from 210 to 310.
    ASSERT_TRUE(Load(params, "<Params><ZCLX>310</ZCLX></Params>"));
    EXPECT_FALSE(params->FindItem(QStringLiteral("NSRMC"))->Value.isValid());
    EXPECT_EQ(params->GetValueText(QStringLiteral("ZCLX")), QStringLiteral("310"));

    params->SetReadOnly(true);
    EXPECT_TRUE(params->GetReadOnly());
    // Reset works on a read-only set too, and clears that flag together with the items.
    params->Reset();
    EXPECT_FALSE(params->GetReadOnly());
    EXPECT_EQ(params->GetCount(), 0);
    EXPECT_EQ(params->GetItem(0), nullptr);
}

TEST_F(ParamsTest, ControlCharactersBecomeReplacementCharactersInTheDocument)
{
    IQvParams* params = NewParams();
    TParamItem name = Definition("NSRMC", QvParamString);
    // XML 1.0 does not allow U+0001 or U+001F even in escaped form, so writing them unchanged
    // would produce a document that the next load refuses.
    name.Value = QStringLiteral("甲\x01乙\x1f丙");
    params->Define(name);
    IQvParams* copy = NewParams();
    ASSERT_TRUE(Load(copy, Save(params)));
    EXPECT_EQ(copy->GetValueText(QStringLiteral("NSRMC")), QStringLiteral("甲\uFFFD乙\uFFFD丙"));

    // A document of another program whose text decodes to half a character pair is still
    // written as a well-formed document that reads back.
    IQvParams* odd = NewParams();
    // Half a surrogate pair is not a valid XML character either. The load accepts it, and the save
    // has to replace it, which is why the set read back holds U+FFFD.
    ASSERT_TRUE(Load(odd, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?><Params><P4>+2D0-</P4></Params>")));
    const QByteArray saved = Save(odd);
    ASSERT_FALSE(saved.isEmpty());
    IQvParams* again = NewParams();
    ASSERT_TRUE(Load(again, saved)) << saved.toStdString();
    EXPECT_EQ(again->GetValueText(QStringLiteral("P4")), QStringLiteral("\uFFFD"));
}

TEST_F(ParamsTest, TypedReadsOfNamedParameters)
{
    IQvParams* params = NewParams();
    ASSERT_TRUE(Load(params, GbkEncode(QStringLiteral(
                                 "<?xml version=\"1.0\" encoding=\"GBK\"?><Params>"
                                 "<CYRS>25</CYRS><ZCZB Type=\"Float\">1000000.5</ZCZB>"
                                 "<KYRQ Type=\"Datetime\">2005-01-01</KYRQ><SWDJRQ>2006-02-03</SWDJRQ>"
                                 "<WJCYRS Type=\"Integer\" Default=\"1\">3</WJCYRS><NSRMC>甲</NSRMC>"
                                 "<PCT>12.5</PCT></Params>"))));
    // Expected results for the typed reads, where 0 stands for whatever cannot be read as the
    // wanted type. Integer reads do not round or cut off: 12.5 and 1000000.5 both give 0. A date
    // read takes a plain number as a day number, so 25 stays 25, and also parses untyped date
    // text: 2006-02-03 is 38353 + 365 + 33 = 38751. The float read of that same text gives 0,
    // whereas KYRQ, typed as Datetime, gives its day number.
    const struct {
        const char* name;
        bool has;
        int integer;
        double number;
        double date;
    } cases[] = {
        {"CYRS", true, 25, 25, 25},
        {"ZCZB", true, 0, 1000000.5, 1000000.5},
        {"KYRQ", true, 0, 38353, 38353},
        {"SWDJRQ", true, 0, 0, 38751},
        {"WJCYRS", true, 3, 3, 3},
        {"NSRMC", true, 0, 0, 0},
        {"PCT", true, 0, 12.5, 12.5},
        {"NONE", false, 0, 0, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const QString name = QLatin1String(test.name);
        EXPECT_EQ(ParamsHasParam(params, name), test.has);
        EXPECT_EQ(ParamsValueInteger(params, name), test.integer);
        EXPECT_DOUBLE_EQ(ParamsValueFloat(params, name), test.number);
        EXPECT_DOUBLE_EQ(ParamsValueDate(params, name), test.date);
    }
    // A null set is allowed here and counts as having no parameters.
    EXPECT_FALSE(ParamsHasParam(nullptr, QStringLiteral("CYRS")));
}

TEST_F(ParamsTest, DatesThatCannotBeShownAsDatesAreKeptAsWritten)
{
    // Day serials beyond the year 9999 (a date typed without separators, a number far beyond):
    // the next save writes them as they were, never as empty.
    const QByteArray document = "<Params><KYRQ Type=\"Datetime\">20250101</KYRQ>"
                                "<SWDJRQ Type=\"Datetime\">1e+105</SWDJRQ></Params>";
    IQvParams* params = NewParams();
    ASSERT_TRUE(Load(params, document));
    // 9999-12-31 is day 2958465, so 20250101 has no calendar form and is shown as the plain
    // number.
    EXPECT_EQ(params->GetValueText(QStringLiteral("KYRQ")), QStringLiteral("20250101"));
    const QByteArray saved = Save(params);
    EXPECT_TRUE(saved.contains("<KYRQ Type=\"Datetime\">20250101</KYRQ>")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("<SWDJRQ Type=\"Datetime\">1e+105</SWDJRQ>")) << saved.toStdString();
    IQvParams* copy = NewParams();
    ASSERT_TRUE(Load(copy, saved));
    // A second round must change nothing, or such values would drift a little with each save.
    EXPECT_EQ(Save(copy), saved);
    EXPECT_TRUE(ShownMessages().isEmpty());
}
