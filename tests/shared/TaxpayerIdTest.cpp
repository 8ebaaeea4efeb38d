// The one rule by which a file's taxpayer is found among the register's: ids whole and case aside,
// an extended id the same enterprise only where nothing says otherwise, and the id kept the whole one.
#include "QvTaxpayerId.h"
#include "TestTaxpayers.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A register of the taxpayers given.
class TRegister : public TTestTaxpayersBase {
public:
    explicit TRegister(std::vector<TTaxpayerRec*> taxpayers) : m_taxpayers(std::move(taxpayers)) {}
    std::int32_t GetCount() override { return std::int32_t(m_taxpayers.size()); }
    TTaxpayerRec* GetItem(std::int32_t index) override { return m_taxpayers[std::size_t(index)]; }

private:
    std::vector<TTaxpayerRec*> m_taxpayers;
};

}  // namespace

TEST(TaxpayerRule, EveryRelationOfTwoIds)
{
    using M = TTaxpayerMatch;
    const QString name = QStringLiteral("上海浦江精工有限公司");
    const QString spaced = QStringLiteral(" 上海浦江　精工 有限公司");
    const QString other = QStringLiteral("上海浦东机电有限公司");
    const struct {
        const char* What;
        TTaxpayerIdentity File, Registered;
        bool MadeFor;
        M Expected;
    } cases[] = {
        {"the same id", {"310115600112233", name, {}}, {"310115600112233", name, {}}, false, M::SameId},
        {"the same id, other names", {"310115600112233", other, {}}, {"310115600112233", name, {}}, false, M::Ask},
        {"the same id, the same NID, renamed", {"310115600112233", other, "N1"}, {"310115600112233", name, "N1"}, true, M::Ask},
        {"the same id, a name missing", {"310115600112233", {}, {}}, {"310115600112233", name, {}}, false, M::SameId},
        {"lower case and blanks", {" 91310115ma1h7abc1a ", {}, {}}, {"91310115MA1H7ABC1A", name, {}}, false, M::SameId},
        {"extended to 17, names agree", {"310115600112233", name, {}}, {"31011560011223301", name, {}}, false, M::ExtendedId},
        {"cut back from 17, names agree", {"31011560011223301", name, {}}, {"310115600112233", name, {}}, false, M::ExtendedId},
        {"18 kept as 15, blanks in a name", {"913101156001199", spaced, {}}, {"91310115600119931H", name, {}}, false, M::ExtendedId},
        {"20 kept as 15", {"31011519800101123X01", name, {}}, {"310115198001011", name, {}}, false, M::ExtendedId},
        {"extended, names differ", {"310115600117701", name, {}}, {"31011560011770102", other, {}}, false, M::Ask},
        {"names differ, the same NID", {"310115600117701", name, "N1"}, {"31011560011770102", other, "N1"}, false, M::Ask},
        {"有限公司 become 有限责任公司", {"310115600117701", name, {}}, {"31011560011770102", QStringLiteral("上海浦江精工有限责任公司"), {}}, false, M::Ask},
        {"extended, a name missing", {"310115600112233", {}, {}}, {"31011560011223301", name, {}}, false, M::Ask},
        {"a name missing, the same NID", {"310115600112233", {}, "N1"}, {"31011560011223301", name, "N1"}, false, M::ExtendedId},
        {"a name missing, other NIDs", {"310115600112233", {}, "N1"}, {"31011560011223301", name, "N2"}, false, M::Ask},
        {"a name missing, the file made for it", {"31011560011223301", name, {}}, {"310115600112233", {}, {}}, true, M::ExtendedId},
        {"sharing 15 characters: codes", {"91310115MA1H7ABC1A", name, {}}, {"91310115MA1H7ABD2E", name, {}}, false, M::Other},
        {"sharing 15 characters: 17", {"31011560011770102", name, {}}, {"31011560011770199", name, {}}, false, M::Other},
        {"sharing 15 characters, the same NID", {"31011560011770102", name, "N1"}, {"31011560011770199", name, "N1"}, true, M::Other},
        {"16 beginning with 15", {"310115600112233", name, {}}, {"3101156001122330", name, {}}, false, M::Other},
        {"19 beginning with 15", {"310115600112233", name, {}}, {"3101156001122330123", name, {}}, false, M::Other},
        {"14 within 17", {"31011560011223", name, {}}, {"31011560011223301", name, {}}, false, M::Other},
        {"another id", {"310115600112233", name, "N1"}, {"440300600112233", name, "N1"}, true, M::Other},
        {"no id in the file", {{}, name, "N1"}, {"310115600112233", name, "N1"}, true, M::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(MatchTaxpayer(c.File, c.Registered, c.MadeFor), c.Expected);
        // The rule is the same whichever side is the file's.
        EXPECT_EQ(MatchTaxpayer(c.Registered, c.File, c.MadeFor), c.Expected);
    }
}

// Names are forms of one name whatever the width of their letters, digits, brackets and blanks, and
// their letters' case; a character more or less, or another word, is another name.
TEST(TaxpayerRule, NamesAreComparedAsFormsOfOneName)
{
    const struct {
        const char* A;
        const char* B;
        bool Same;
    } cases[] = {
        {"上海浦江(精密)机械有限公司", "上海浦江（精密）机械有限公司", true},
        {"ＡＢＣ（上海）有限公司", "ABC(上海)有限公司", true},
        {"abc电子有限公司", "ABC电子有限公司", true},
        {"上海浦江精工 有限公司", "上海浦江精工　有限公司", true},
        {"第１分公司", "第1分公司", true},
        {"上海浦江精工有限公司", "上海浦江精工有限责任公司", false},
        {"上海浦江(精密)机械有限公司", "上海浦江[精密]机械有限公司", false},
        {"ABC电子有限公司", "ABD电子有限公司", false},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.A), b = QString::fromUtf8(c.B);
        EXPECT_EQ(SameTaxpayerName(a, b), c.Same) << c.A << " / " << c.B;
        // Under ids of one enterprise, names in another form are the same taxpayer; other names
        // are asked about.
        EXPECT_EQ(MatchTaxpayer({"310115600112233", a, {}}, {"31011560011223301", b, {}}),
                  c.Same ? TTaxpayerMatch::ExtendedId : TTaxpayerMatch::Ask)
            << c.A << " / " << c.B;
    }
    EXPECT_EQ(TaxpayerDifference({"310115600112233", QStringLiteral("甲"), {}}, {"310115600112233", QStringLiteral("乙"), {}}),
              QStringLiteral("纳税人识别号相同，名称不同"));
    EXPECT_EQ(TaxpayerDifference({"310115600112233", QStringLiteral("甲"), {}}, {"31011560011223301", {}, {}}),
              QStringLiteral("纳税人识别号一个是另一个的开头部分，无法确定是否为同一纳税人"));
}

// The enterprise keeps the whole id whichever side holds it; the register's is never cut back.
TEST(TaxpayerRule, TheWholeIdIsKept)
{
    const struct {
        const char* File;
        const char* Registered;
        const char* Kept;
    } cases[] = {
        {"310115600112233", "31011560011223301", "31011560011223301"},
        {"31011560011223301", "310115600112233", "31011560011223301"},
        {"913101156001199", "91310115600119931H", "91310115600119931H"},
        {" 91310115ma1h7abc1a", "91310115MA1H7ABC1A", "91310115MA1H7ABC1A"},
        {"440300600112233", "310115600112233", "440300600112233"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeptTaxpayerId(QString::fromLatin1(c.File), QString::fromLatin1(c.Registered)), QString::fromLatin1(c.Kept))
            << c.File << " / " << c.Registered;
    EXPECT_EQ(TaxpayerCaption({" 91310115ma1h7abc1a", QStringLiteral("上海浦江精工有限公司 "), {}}),
              QStringLiteral("91310115MA1H7ABC1A 上海浦江精工有限公司"));
    EXPECT_EQ(TaxpayerCaption({"310115600112233", {}, {}}), QStringLiteral("310115600112233"));
}

// The register's taxpayer a file finds: the same id before one under an extended id, one the rule
// cannot tell only where nothing better is held, none of another taxpayer's.
TEST(TaxpayerRule, TheRegistersTaxpayerOfAFile)
{
    const QString name = QStringLiteral("上海浦江精工有限公司");
    TTaxpayerRec extended{"N1", "31011560011223301", name};
    TTaxpayerRec cut{"N2", "310115600112233", name};
    TTaxpayerRec code{"N3", " 91310115MA1H7ABC1A", QStringLiteral("上海浦东机电有限公司")};
    TRegister store({&extended, &cut, &code});
    const struct {
        const char* What;
        TTaxpayerIdentity File;
        TTaxpayerRec* Found;
        TTaxpayerMatch Match;
    } cases[] = {
        {"the same id before an extended one", {"310115600112233", name, {}}, &cut, TTaxpayerMatch::SameId},
        {"extended from the file's", {"31011560011223301", name, {}}, &extended, TTaxpayerMatch::SameId},
        {"lower case and blanks", {"91310115ma1h7abc1a ", {}, {}}, &code, TTaxpayerMatch::SameId},
        {"a 20-character id extending one", {"31011560011223300001", name, {}}, &cut, TTaxpayerMatch::ExtendedId},
        {"a name missing", {"31011560011223300001", {}, {}}, &cut, TTaxpayerMatch::Ask},
        {"the same NID, a name missing", {"31011560011223300001", {}, "N2"}, &cut, TTaxpayerMatch::ExtendedId},
        {"sharing 15 characters", {"91310115MA1H7ABD2E", {}, {}}, nullptr, TTaxpayerMatch::Other},
        {"another name", {"31011560011223300001", QStringLiteral("上海申联贸易有限公司"), {}}, &cut, TTaxpayerMatch::Ask},
        {"another id", {"440300600112233", name, {}}, nullptr, TTaxpayerMatch::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TTaxpayerMatch match = TTaxpayerMatch::SameId;
        QList<TTaxpayerRec*> others{&code};
        EXPECT_EQ(FindRegisteredTaxpayer(&store, c.File, &match, &others), c.Found);
        EXPECT_EQ(match, c.Match);
        EXPECT_EQ(others, QList<TTaxpayerRec*>());
    }
    EXPECT_EQ(FindRegisteredTaxpayer(nullptr, {"310115600112233", name, {}}), nullptr);
}

// 甲 holds the 15-character id that 乙's id was extended from: 乙's file of the 15 characters is
// neither taken for 甲 by its id nor for 乙 by its name; both are named for the user to decide. A
// file of 甲's name is 甲's.
TEST(TaxpayerRule, AnIdOfOneTaxpayerAndANameOfAnother)
{
    const QString jia = QStringLiteral("上海甲精工有限公司"), yi = QStringLiteral("上海乙机电有限公司");
    TTaxpayerRec first{"N1", "310115600600003", jia};
    TTaxpayerRec second{"N2", "31011560060000301", yi};
    for (const bool secondFirst : {false, true}) {
        TRegister store(secondFirst ? std::vector{&second, &first} : std::vector{&first, &second});
        TTaxpayerMatch match = TTaxpayerMatch::Other;
        QList<TTaxpayerRec*> others;
        EXPECT_EQ(FindRegisteredTaxpayer(&store, {"310115600600003", QStringLiteral("上海乙机电有限公司 "), "N2"}, &match, &others), &second);
        EXPECT_EQ(match, TTaxpayerMatch::Ask);
        EXPECT_EQ(others, QList<TTaxpayerRec*>{&first});
        EXPECT_EQ(FindRegisteredTaxpayer(&store, {"310115600600003", jia, {}}, &match, &others), &first);
        EXPECT_EQ(match, TTaxpayerMatch::SameId);
        EXPECT_EQ(others, QList<TTaxpayerRec*>());
        // Another form of 甲's name under 甲's id: both are asked about, 甲 first, whichever the
        // register lists first.
        EXPECT_EQ(FindRegisteredTaxpayer(&store, {"310115600600003", QStringLiteral("上海甲精工有限责任公司"), {}}, &match, &others), &first);
        EXPECT_EQ(match, TTaxpayerMatch::Ask);
        EXPECT_EQ(others, QList<TTaxpayerRec*>{&second});
    }
}

// A name read from a file's field is the register's name where the field holds the register's as it
// holds any name: cut to its GBK bytes on a character boundary, a character GBK cannot hold as "?"
// or left out; one name cut at the field's end in two forms is one name; a name cut shorter, or
// another ending within the field, is another.
TEST(TaxpayerRule, NamesAreComparedAsTheFilesHoldThem)
{
    const QString branch = QStringLiteral("上海浦江国际精密机械设备制造有限公司北京朝阳区分公司");  // 26 characters
    const QString spaced = QStringLiteral("上海浦江精工") + QChar(0x00A0) + QStringLiteral("有限公司");
    const QString zeroWidth = QStringLiteral("上海浦江精工") + QChar(0x200B) + QStringLiteral("有限公司");
    const struct {
        const char* What;
        QString File;
        int Bytes;
        QString Registered;
        bool Same;
    } cases[] = {
        {"26 characters cut to 48 bytes", branch.left(24), 48, branch, true},
        {"cut to 24 characters and 1 byte free", branch.left(23) + u'A', 48, branch.left(23) + QStringLiteral("A分公司"), true},
        {"cut a character shorter", branch.left(23), 48, branch, false},
        {"24 characters, whole", branch.left(24), 48, branch.left(24), true},
        {"another ending within the field", QStringLiteral("上海浦江精工机械有限公司"), 48, QStringLiteral("上海浦江精工机械有限责任公司"), false},
        {"a no-break space written as ?", QStringLiteral("上海浦江精工?有限公司"), 255, spaced, true},
        {"a zero-width space left out", QStringLiteral("上海浦江精工有限公司"), 255, zeroWidth, true},
        {"a question mark of its own", QStringLiteral("上海浦江精工?有限公司"), 0, spaced, false},
        {"brackets of another width, cut",
         QStringLiteral("上海浦江(精密)国际机械设备制造有限公司北京朝阳区分"), 48,
         QStringLiteral("上海浦江（精密）国际机械设备制造有限公司北京朝阳区分公司"), true},
        {"the whole name in the field, another form", QStringLiteral("上海浦江(精密)机械有限公司"), 48,
         QStringLiteral("上海浦江（精密）机械有限公司"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const TTaxpayerIdentity file{"310115600112233", c.File, {}, c.Bytes};
        EXPECT_EQ(SameTaxpayerName(file, TTaxpayerIdentity{"31011560011223301", c.Registered, {}}), c.Same);
        EXPECT_EQ(MatchTaxpayer(file, {"31011560011223301", c.Registered, {}}), c.Same ? TTaxpayerMatch::ExtendedId : TTaxpayerMatch::Ask);
        EXPECT_EQ(MatchTaxpayer({"31011560011223301", c.Registered, {}}, file), c.Same ? TTaxpayerMatch::ExtendedId : TTaxpayerMatch::Ask);
    }
    EXPECT_TRUE(SameTaxpayerName(zeroWidth, QStringLiteral("上海浦江精工 有限公司")));

    // The name kept: the register's whole where the file holds only what its field can of it; the
    // file's own form, or another name, where the file holds it whole.
    const QString id = QStringLiteral("310115600112233");
    EXPECT_EQ(KeptTaxpayerName({id, branch.left(24), {}, 48}, {id, branch, {}}), branch);
    EXPECT_EQ(KeptTaxpayerName({id, QStringLiteral("上海浦江精工?有限公司"), {}, 255}, {id, spaced, {}}), spaced);
    EXPECT_EQ(KeptTaxpayerName({id, QStringLiteral("上海浦江精工有限公司"), {}, 255}, {id, zeroWidth, {}}), zeroWidth);
    EXPECT_EQ(KeptTaxpayerName({id, QStringLiteral("上海浦江(精密)机械有限公司"), {}, 255}, {id, QStringLiteral("上海浦江（精密）机械有限公司"), {}}),
              QStringLiteral("上海浦江(精密)机械有限公司"));
    EXPECT_EQ(KeptTaxpayerName({id, QStringLiteral("上海浦江精工有限责任公司"), {}, 48}, {id, QStringLiteral("上海浦江精工有限公司"), {}}),
              QStringLiteral("上海浦江精工有限责任公司"));
}

// The unified code an old id became holds it at its 3rd to 17th characters: one enterprise, kept
// under the code whichever side holds it, named in a question as such; a code holding other
// characters, or the old id's 15 at another place, is another enterprise.
TEST(TaxpayerRule, TheUnifiedCodeHoldingTheOldIdIsTheSameEnterprise)
{
    const QString name = QStringLiteral("上海浦江精工有限公司");
    const QString old = QStringLiteral("310115600112233"), code = QStringLiteral("91") + old;
    const QString unified = code + SocialCreditCheckCharacter(code);
    EXPECT_TRUE(CodeHoldsTaxpayerId(unified, old));
    EXPECT_FALSE(CodeHoldsTaxpayerId(unified.left(17) + u'0', old.left(14) + u'9'));
    EXPECT_TRUE(TaxpayerIdsOfOneEnterprise(old, unified.toLower()));
    EXPECT_FALSE(TaxpayerIdsOfOneEnterprise(old, QStringLiteral("9131011560011223") + u'9' + u'X'));
    EXPECT_FALSE(TaxpayerIdsOfOneEnterprise(QStringLiteral("31011560011223301"), unified));
    EXPECT_EQ(MatchTaxpayer({old, name, {}}, {unified, name, {}}), TTaxpayerMatch::ExtendedId);
    EXPECT_EQ(MatchTaxpayer({unified, name, {}}, {old, name, {}}), TTaxpayerMatch::ExtendedId);
    EXPECT_EQ(MatchTaxpayer({old, QStringLiteral("上海浦江精工有限责任公司"), {}}, {unified, name, {}}), TTaxpayerMatch::Ask);
    EXPECT_EQ(KeptTaxpayerId(old, unified), unified);
    EXPECT_EQ(KeptTaxpayerId(unified, old), unified);
    EXPECT_EQ(TaxpayerDifference({old, QStringLiteral("上海浦江精工有限责任公司"), {}}, {unified, name, {}}),
              QStringLiteral("纳税人识别号一个是包含另一个的统一社会信用代码，名称不同"));

    TTaxpayerRec held{"N1", unified, name};
    TTaxpayerRec same{"N2", old, QStringLiteral("上海浦东机电有限公司")};
    TRegister store({&held, &same});
    TTaxpayerMatch match = TTaxpayerMatch::Other;
    QList<TTaxpayerRec*> others;
    EXPECT_EQ(FindRegisteredTaxpayer(&store, {old, name, {}}, &match, &others), &held);
    EXPECT_EQ(match, TTaxpayerMatch::Ask);
    EXPECT_EQ(others, QList<TTaxpayerRec*>{&same});
    TRegister codeOnly({&held});
    EXPECT_EQ(FindRegisteredTaxpayer(&codeOnly, {old, name, {}}, &match, &others), &held);
    EXPECT_EQ(match, TTaxpayerMatch::ExtendedId);
    TTaxpayerRec oldOnly{"N3", old, name};
    TRegister olds({&oldOnly});
    EXPECT_EQ(FindRegisteredTaxpayer(&olds, {unified, name, {}}, &match, &others), &oldOnly);
    EXPECT_EQ(match, TTaxpayerMatch::ExtendedId);
}
