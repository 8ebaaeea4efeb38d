/*
 * Checks the kindbook module's list of taxpayer kinds and the parameter definitions that its one
 * kind, code 10, puts into a set. The kinds come from an exported function; the set to be filled
 * comes from the separate params module, so the second test exercises both together. The caller
 * frees the kinds list and the set, while a kind fetched from the list is never freed by itself.
 */
#include "QvModules.h"
#include "QvParamValues.h"
#include "TestUtil.h"

#include <QApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

template <class F>
F Export(const char* module, const char* name)
{
    // The handle is not released here: the returned function has to stay callable after this
    // helper ends.
    HMODULE handle = LoadModule(ModuleFileOf(QStringLiteral(QV_BIN_DIR), QLatin1String(module)));
    return ResolveFunction<F>(handle, name);
}

// Every parameter the host and the declaration plug-ins read from a taxpayer's set.
const char* const ReadByTheSystem[] = {
    "NSRMC", "NSRSBH", "SZDQ", "JYDZ", "JYDZDH", "LXDZ", "LXDH", "ZCDZ", "ZCDZDH", "ZCDZYB",
    "ZCLX", "GBHY", "SYKJZD", "KHYH", "YHZH", "FDDBR", "FDDBR_GDDH", "FDDBR_YDDH", "CWFZR",
    "CWFZR_GDDH", "CWFZR_YDDH", "BSR", "BSR_GDDH", "BSR_YDDH", "JBR", "SWDLR", "SWDLR_SBH",
    "GSDAH", "FDDBR_DZYX", "CWFZR_DZYX", "BSR_DZYX", "JYFW", "PZSLJG", "PZSLZM", "SCJYQX",
    "HSFS", "CYRS", "WJCYRS", "ZCZB", "KYRQ", "SWDJRQ", "SCJYRQ"};

}  // namespace

TEST(Kindbook, OffersTheEnterpriseKindWithItsIcons)
{
    auto get = Export<TQvlGetTaxpayerKinds>("kindbook", "QvlGetTaxpayerKinds");
    ASSERT_NE(get, nullptr);
    IQvTaxpayerKinds* kinds = nullptr;
    ASSERT_EQ(get(nullptr, &kinds), S_OK);
    ASSERT_EQ(kinds->GetCount(), 1);
    IQvTaxpayerKind* kind = kinds->GetItem(0);
    EXPECT_EQ(kind->GetCode(), QStringLiteral("10"));
    EXPECT_EQ(kind->GetName(), QStringLiteral("单位纳税人"));
    EXPECT_EQ(kinds->FindKind(QStringLiteral("10")), kind);
    // Asking again must give the same object, not a new one, so callers may compare kinds by
    // pointer.
    EXPECT_EQ(kinds->GetItem(0), kind);
    EXPECT_EQ(kinds->FindKind(QStringLiteral("20")), nullptr);
    EXPECT_EQ(kinds->GetItem(1), nullptr);
    EXPECT_FALSE(kind->GetIcon().pixmap(16).isNull());
    EXPECT_FALSE(kind->GetTaxpayerIcon().pixmap(32).isNull());
    EXPECT_EQ(QvQuery<IQvTaxpayerKind>(kind), kind);
    kinds->Free();
}

TEST(Kindbook, InitParamsDefinesEveryParameterTheSystemReadsAndKeepsValues)
{
    IQvTaxpayerKinds* kinds = nullptr;
    Export<TQvlGetTaxpayerKinds>("kindbook", "QvlGetTaxpayerKinds")(nullptr, &kinds);
    IQvParams* params = nullptr;
    Export<TQvlNewParams>("params", "QvlNewParams")(&params);
    ASSERT_TRUE(kinds && params);

    TParamItem name;
    // NSRMC gets a value before InitParams runs, which lets the check below show that defining a
    // parameter already in the set keeps its value.
    name.Name = QStringLiteral("NSRMC");
    name.Value = QStringLiteral("某某有限公司");
    params->Define(name);
    kinds->FindKind(QStringLiteral("10"))->InitParams(params);

    // Matches one character from U+4E00 to U+9FFF, so a caption left empty or in Latin letters
    // fails.
    static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    for (const char* wanted : ReadByTheSystem) {
        SCOPED_TRACE(wanted);
        const TParamItem* item = params->FindItem(QLatin1String(wanted));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->Caption.contains(chinese));
        EXPECT_FALSE(item->Group.isEmpty());
        EXPECT_FALSE(ParamTypeName(item->DataType).isEmpty());
    }
    // The loop proves that no listed name is missing, and the equal count that nothing else was
    // defined. A parameter added to the kind therefore has to be added to ReadByTheSystem too.
    EXPECT_EQ(params->GetCount(), int(std::size(ReadByTheSystem)));
    EXPECT_EQ(params->GetValueText(QStringLiteral("NSRMC")), QStringLiteral("某某有限公司"));
    EXPECT_TRUE(params->FindItem(QStringLiteral("NSRSBH"))->Required);
    EXPECT_EQ(params->FindItem(QStringLiteral("CYRS"))->DataType, QvParamInteger);
    EXPECT_EQ(params->FindItem(QStringLiteral("ZCZB"))->DataType, QvParamFloat);
    EXPECT_EQ(params->FindItem(QStringLiteral("KYRQ"))->DataType, QvParamDatetime);

    // Preparing a set twice changes nothing.
    kinds->GetItem(0)->InitParams(params);
    EXPECT_EQ(params->GetCount(), int(std::size(ReadByTheSystem)));
    params->Free();
    kinds->Free();
}
