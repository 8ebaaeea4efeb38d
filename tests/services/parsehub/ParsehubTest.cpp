/*
 * Checks how the parser registry collects parsers from a program folder and picks one for a
 * parameter. The fixture copies the hub, further modules and test plug-ins into a temporary
 * folder, then obtains a registry that has already scanned it. Lookups go by the parser's name
 * first and by the data type only when no name is given. Where two parsers share a name, the scan
 * order decides, and the registry frees what it holds.
 */
#include "QvModules.h"
#include "TestFramer.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

namespace {

class ParsehubTest : public ::testing::Test {
protected:
    // Standard modules and test plug-ins are added by different calls but land in the same folder,
    // which has to be complete before the export is called.
    IQvParamParsers* Create(const QStringList& modules, const QStringList& plugins)
    {
        m_folder.AddModule(QStringLiteral("parsehub"));
        for (const QString& module : modules)
            m_folder.AddModule(module);
        for (const QString& plugin : plugins)
            m_folder.AddTestPlugin(plugin);
        HMODULE hub = LoadModule(ModuleFileOf(m_folder.Path(), QStringLiteral("parsehub")));
        EXPECT_NE(hub, nullptr);
        auto get = ResolveFunction<TQvlGetParamParsers>(hub, "QvlGetParamParsers");
        EXPECT_NE(get, nullptr);
        IQvParamParsers* parsers = nullptr;
        EXPECT_EQ(get(&m_framer, &parsers), S_OK);
        return parsers;
    }
    // The name of the parser found for a parameter ("-" when none).
    static QString Found(IQvParamParsers* parsers, const QString& parserName, int dataType)
    {
        TParamItem param;
        param.ParserName = parserName;
        param.DataType = dataType;
        IQvParamParser* parser = parsers->FindParser(&param);
        return parser ? parser->GetName() : QStringLiteral("-");
    }

    TTestProgramFolder m_folder;
    TTestFramer m_framer;
};

}  // namespace

TEST_F(ParsehubTest, FindsTheStandardParsersByNameOrDataType)
{
    IQvParamParsers* parsers = Create({QStringLiteral("stdparams")}, {});
    EXPECT_EQ(parsers->GetFramer(), &m_framer);
    ASSERT_EQ(parsers->GetCount(), 5);
    EXPECT_EQ(parsers->GetItem(5), nullptr);
    EXPECT_EQ(parsers->FindParser(nullptr), nullptr);

    // A name beats the type: "DATETIME" with type 2 gives Datetime, although type 2 alone gives
    // String. Without a name, types 1 to 5 map to the five parsers, and 0 and 6 to none.
    const struct {
        const char* parserName;
        int dataType;
        const char* found;
    } cases[] = {
        {"integer", 0, "Integer"},   {"DATETIME", 2, "Datetime"}, {"", 1, "Integer"},
        {"", 2, "String"},           {"", 3, "Boolean"},          {"", 4, "Float"},
        {"", 5, "Datetime"},         {"", 0, "-"},                {"", 6, "-"},
        {"Custom", 1, "-"},  // a named parser that nobody registered: the type does not help
    };
    for (const auto& test : cases) {
        EXPECT_EQ(Found(parsers, QString::fromUtf8(test.parserName), test.dataType),
                  QString::fromUtf8(test.found))
            << test.parserName << " / " << test.dataType;
    }
    parsers->Free();
}

TEST_F(ParsehubTest, FirstRegisteredNameWinsAndFreeingFreesEveryParser)
{
    IQvParamParsers* parsers = Create({QStringLiteral("stdparams")}, {QStringLiteral("parsertest")});
    // libparsertest.so comes before libstdparams.so in the scan.
    ASSERT_EQ(parsers->GetCount(), 7);
    EXPECT_EQ(parsers->GetItem(0)->GetName(), QStringLiteral("INTEGER"));
    // The plug-in's parser carries no data type, only a name, so type 1 must be resolved through
    // the name "Integer", compared without case. Item 0 then wins over the standard parser behind
    // it.
    EXPECT_EQ(Found(parsers, QString(), 1), QStringLiteral("INTEGER"));
    EXPECT_EQ(Found(parsers, QStringLiteral("custom"), 2), QStringLiteral("Custom"));
    // The plug-in has no rival for Float, so the search goes on to the standard parsers.
    EXPECT_EQ(Found(parsers, QString(), 4), QStringLiteral("Float"));

    TParamItem param;
    param.ParserName = QStringLiteral("Custom");
    EXPECT_EQ(parsers->FindParser(&param), parsers->GetItem(1));

    // This extra load keeps the plug-in in the process after the registry is freed, so that its
    // counter can still be called; UnloadModule below gives it back.
    HMODULE plugin = LoadModule(ModuleFileOf(m_folder.Path(), QStringLiteral("parsertest")));
    auto destroyed = ResolveFunction<int (*)()>(plugin, "QvlTestParsersDestroyed");
    ASSERT_NE(destroyed, nullptr);
    // A null parser is refused with -1.
    EXPECT_EQ(parsers->Register(nullptr), -1);
    parsers->Free();
    // Only the plug-in's own two parsers raise this counter; the five standard ones live in
    // another library.
    EXPECT_EQ(destroyed(), 2);
    UnloadModule(plugin);
}
