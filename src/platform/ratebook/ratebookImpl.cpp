// The lists follow the income tax law of foreign-invested enterprises and foreign enterprises
// and its implementing rules. Rates: codes of three digits, the first digit naming the group
// ("x00" is the group's own line); "000" stands for no rate chosen. Reductions: codes of two
// digits, "x0" naming the group; "00" is no reduction.
#include "QvlIntf.h"
#include "RateBook.h"

namespace {

const QStringList RateCodeItems = {
    QStringLiteral("000=法定税率（企业所得税30%，地方所得税3%）"),
    QStringLiteral("100=法定税率"),
    QStringLiteral("101=企业所得税税率30%，地方所得税税率3%"),
    QStringLiteral("200=经济特区、经济技术开发区等地区的减低税率"),
    QStringLiteral("201=设在经济特区的外商投资企业，减按15%的税率征收"),
    QStringLiteral("202=在经济特区设立机构、场所从事生产经营的外国企业，减按15%的税率征收"),
    QStringLiteral("203=设在经济技术开发区的生产性外商投资企业，减按15%的税率征收"),
    QStringLiteral("204=设在沿海经济开放区和经济特区、经济技术开发区所在城市老市区的生产性外商投资企业，减按24%的税率征收"),
    QStringLiteral("205=设在沿海经济开放区和经济特区、经济技术开发区所在城市老市区，从事国家鼓励项目的生产性外商投资企业，减按15%的税率征收"),
    QStringLiteral("300=国务院规定的其他减低税率"),
    QStringLiteral("301=从事能源、交通、港口、码头或者国家鼓励的其他项目的外商投资企业，减按15%的税率征收"),
    QStringLiteral("302=设在国家高新技术产业开发区的高新技术企业，减按15%的税率征收"),
    QStringLiteral("303=产品出口企业减半征收后的税率，不低于10%"),
    QStringLiteral("304=先进技术企业延长减半征收后的税率，不低于10%"),
};

const QStringList RatgCodeItems = {
    QStringLiteral("00=无减免优惠情况"),
    QStringLiteral("10=生产性外商投资企业定期减免税"),
    QStringLiteral("11=经营期在十年以上的生产性外商投资企业，从开始获利的年度起，第一年和第二年免征、第三年至第五年减半征收"),
    QStringLiteral("12=从事港口码头建设的中外合资经营企业，经营期在十五年以上的，第一年至第五年免征、第六年至第十年减半征收"),
    QStringLiteral("13=在海南经济特区从事基础设施建设或者农业开发经营的外商投资企业，经营期在十五年以上的，第一年至第五年免征、第六年至第十年减半征收"),
    QStringLiteral("14=从事农业、林业、牧业的外商投资企业和设在经济不发达的边远地区的外商投资企业，减免期满后十年内减征15%至30%"),
    QStringLiteral("20=产品出口企业和先进技术企业的优惠"),
    QStringLiteral("21=产品出口企业减免期满后，当年出口产品产值达到当年企业产品产值70%以上的，减半征收"),
    QStringLiteral("22=先进技术企业减免期满后，延长三年减半征收"),
    QStringLiteral("30=其他减免优惠"),
    QStringLiteral("31=外国投资者将分得的利润再投资，退还再投资部分已缴纳的所得税"),
    QStringLiteral("32=地方所得税减免"),
    QStringLiteral("33=国务院规定的其他减免税"),
};

}  // namespace

QV_EXPORT const QStringList* GetRateCodeItems() { return &RateCodeItems; }
QV_EXPORT const QStringList* GetRatgCodeItems() { return &RatgCodeItems; }
