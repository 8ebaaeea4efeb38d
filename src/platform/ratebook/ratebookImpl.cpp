// The lists follow the income tax law of foreign-invested enterprises and foreign enterprises
// and its implementing rules. Rates: codes of three digits, the first digit naming the group
// ("x00" is the group's own line); "000" stands for no rate chosen. Reductions: codes of two
// digits, "x0" naming the group; "00" is no reduction. The reduction groups follow the schedule
// of the relief counted from the first profit-making year: 1x two years free and three at half
// rate, 2x one free and two at half, 3x free years only, 5x five free and five at half, 6x relief
// that follows the end of such a schedule; 4x does not depend on the profit-making year.
#include "QvlIntf.h"
#include "RateBook.h"
#include "RateConfigDialog.h"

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
};

const QStringList RatgCodeItems = {
    QStringLiteral("00=无减免优惠情况"),
    QStringLiteral("10=自获利年度起两年免征、三年减半征收"),
    QStringLiteral("11=经营期在十年以上的生产性外商投资企业"),
    QStringLiteral("12=其他经批准享受两年免征、三年减半征收的外商投资企业"),
    QStringLiteral("20=自获利年度起一年免征、两年减半征收"),
    QStringLiteral("21=在经济特区设立的从事服务性行业的外商投资企业，外商投资超过五百万美元、经营期在十年以上"),
    QStringLiteral("22=在经济特区和国务院批准的其他地区设立的外资银行、中外合资银行等金融机构，资本或营运资金超过一千万美元、经营期在十年以上"),
    QStringLiteral("30=自获利年度起定期免征"),
    QStringLiteral("31=在国家高新技术产业开发区设立并被认定为高新技术企业的中外合资经营企业，经营期在十年以上，第一年和第二年免征"),
    QStringLiteral("40=不按获利年度计算的减免"),
    QStringLiteral("41=经省、自治区、直辖市人民政府决定免征、减征地方所得税"),
    QStringLiteral("42=国务院规定的其他减免税"),
    QStringLiteral("50=自获利年度起五年免征、五年减半征收"),
    QStringLiteral("51=从事港口码头建设的中外合资经营企业，经营期在十五年以上"),
    QStringLiteral("52=在海南经济特区从事基础设施建设或者农业开发经营的外商投资企业，经营期在十五年以上"),
    QStringLiteral("53=在上海浦东新区从事能源、交通建设项目的外商投资企业，经营期在十五年以上"),
    QStringLiteral("60=定期减免期满后的继续优惠"),
    QStringLiteral("61=产品出口企业减免期满后，当年出口产品产值达到当年企业产品产值70%以上的，减半征收"),
    QStringLiteral("62=先进技术企业减免期满后仍为先进技术企业的，延长三年减半征收"),
    QStringLiteral("63=从事农业、林业、牧业的企业和设在经济不发达的边远地区的企业，减免期满后十年内减征15%至30%"),
};

}  // namespace

QV_EXPORT const QStringList* GetRateCodeItems() { return &RateCodeItems; }
QV_EXPORT const QStringList* GetRatgCodeItems() { return &RatgCodeItems; }

QV_EXPORT bool ConfigRateData(QWidget* parent, char* buffer, double* rate1, double* rate2, double* rate3, double* rate4,
                              bool editable, int kind)
{
    if (!buffer || !rate1 || !rate2 || !rate3 || !rate4)
        return false;
    TfrmRateConfig dialog(parent, RateCodeItems, RatgCodeItems, editable, kind);
    dialog.Show(buffer, {*rate1, *rate2, *rate3, *rate4});
    if (dialog.exec() != QDialog::Accepted || !editable)
        return false;
    const std::array<double, 4> rates = dialog.Take(buffer);
    *rate1 = rates[0];
    *rate2 = rates[1];
    *rate3 = rates[2];
    *rate4 = rates[3];
    return true;
}
