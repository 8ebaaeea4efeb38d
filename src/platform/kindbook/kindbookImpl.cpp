/*
 * Provides a catalogue of taxpayer kinds, built in code with one entry, code "10", whose
 * parameters come from the static table below. QvlGetTaxpayerKinds creates the catalogue, a caller
 * picks a kind by index or code, and InitParams hands the kind's rows to a parameter set one
 * Define at a time, in table order. The catalogue owns its kinds, so a kind pointer must not be
 * used after the catalogue is gone.
 */
#include "kindbookImpl.h"

namespace {

constexpr auto S = QvParamString;

// The parameters of an enterprise taxpayer (kind "10"), in editor order.
const TKindParamDef EnterpriseParams[] = {
    {"NSRSBH", u"纳税人识别号", u"基本信息", S, true, 20, u"15 至 20 位的纳税人识别号"},
    {"NSRMC", u"纳税人名称", u"基本信息", S, true, 100, nullptr},
    {"GSDAH", u"国税档案号", u"基本信息", S, false, 20, nullptr},
    {"SZDQ", u"所在地区", u"基本信息", S, false, 6, u"6 位行政区划代码"},
    {"ZCLX", u"登记注册类型", u"基本信息", S, false, 40, u"从列表中选择，保存其代码（如 310 中外合资经营企业保存为 310）"},
    {"GBHY", u"国标行业", u"基本信息", S, false, 40, nullptr},
    {"SYKJZD", u"适用会计制度", u"基本信息", S, false, 40, u"从列表中选择：企业会计制度或企业会计准则"},
    {"HSFS", u"核算方式", u"基本信息", S, false, 20, u"如：独立核算"},
    {"ZCDZ", u"注册地址", u"地址电话", S, false, 100, nullptr},
    {"ZCDZYB", u"注册地址邮政编码", u"地址电话", S, false, 6, nullptr},
    {"ZCDZDH", u"注册地址电话", u"地址电话", S, false, 30, nullptr},
    {"JYDZ", u"经营地址", u"地址电话", S, false, 100, nullptr},
    {"JYDZDH", u"经营地址电话", u"地址电话", S, false, 30, nullptr},
    {"LXDZ", u"联系地址", u"地址电话", S, false, 100, nullptr},
    {"LXDH", u"联系电话", u"地址电话", S, false, 30, nullptr},
    {"FDDBR", u"法定代表人", u"人员", S, false, 30, nullptr},
    {"FDDBR_GDDH", u"法定代表人固定电话", u"人员", S, false, 30, nullptr},
    {"FDDBR_YDDH", u"法定代表人移动电话", u"人员", S, false, 30, nullptr},
    {"FDDBR_DZYX", u"法定代表人电子邮箱", u"人员", S, false, 60, nullptr},
    {"CWFZR", u"财务负责人", u"人员", S, false, 30, nullptr},
    {"CWFZR_GDDH", u"财务负责人固定电话", u"人员", S, false, 30, nullptr},
    {"CWFZR_YDDH", u"财务负责人移动电话", u"人员", S, false, 30, nullptr},
    {"CWFZR_DZYX", u"财务负责人电子邮箱", u"人员", S, false, 60, nullptr},
    {"BSR", u"办税人员", u"人员", S, false, 30, nullptr},
    {"BSR_GDDH", u"办税人员固定电话", u"人员", S, false, 30, nullptr},
    {"BSR_YDDH", u"办税人员移动电话", u"人员", S, false, 30, nullptr},
    {"BSR_DZYX", u"办税人员电子邮箱", u"人员", S, false, 60, nullptr},
    {"KHYH", u"开户银行", u"银行与代理", S, false, 60, nullptr},
    {"YHZH", u"银行账号", u"银行与代理", S, false, 40, nullptr},
    {"SWDLR", u"税务代理人名称", u"银行与代理", S, false, 100, nullptr},
    {"SWDLR_SBH", u"税务代理人识别号", u"银行与代理", S, false, 20, nullptr},
    {"JBR", u"经办人", u"银行与代理", S, false, 30, nullptr},
    {"JYFW", u"经营范围", u"登记信息", S, false, 200, nullptr},
    {"PZSLJG", u"批准设立机关", u"登记信息", S, false, 60, nullptr},
    {"PZSLZM", u"批准设立证明文号", u"登记信息", S, false, 60, nullptr},
    {"SCJYQX", u"生产经营期限", u"登记信息", S, false, 30, nullptr},
    {"ZCZB", u"注册资本", u"登记信息", QvParamFloat, false, 0, u"单位：元"},
    {"CYRS", u"从业人数", u"登记信息", QvParamInteger, false, 0, nullptr},
    {"WJCYRS", u"其中：外籍从业人数", u"登记信息", QvParamInteger, false, 0, nullptr},
    {"KYRQ", u"开业日期", u"登记信息", QvParamDatetime, false, 0, nullptr},
    {"SWDJRQ", u"税务登记日期", u"登记信息", QvParamDatetime, false, 0, nullptr},
    {"SCJYRQ", u"生产经营日期", u"登记信息", QvParamDatetime, false, 0, nullptr},
};

// Null stands for a text the row lacks, such as the hint of NSRMC, and gives a null QString.
QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

}  // namespace

// The icon arguments are bare file names: "Kind10.svg" becomes the Qt resource path
// ":/icons/Kind10.svg". The rows in params hold plain pointers to their texts, so those texts must
// outlive the kind, as string literals do.
TQvTaxpayerKind::TQvTaxpayerKind(const QString& code, const QString& name, const QString& iconName,
                                 const QString& taxpayerIconName, QList<TKindParamDef> params)
    : m_code(code),
      m_name(name),
      m_icon(QStringLiteral(":/icons/%1").arg(iconName)),
      m_taxpayerIcon(QStringLiteral(":/icons/%1").arg(taxpayerIconName)),
      m_params(std::move(params))
{
}

void* TQvTaxpayerKind::FindInterface(const QUuid& iid)
{
    // The cast to the interface must come before the result turns into void*: with two base
    // classes the interface part can lie at another address than the object itself.
    if (iid == IQvTaxpayerKind::IID)
        return static_cast<IQvTaxpayerKind*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

void TQvTaxpayerKind::InitParams(IQvParams* params)
{
    if (!params)
        return;
    for (const TKindParamDef& def : std::as_const(m_params)) {
        // A fresh item for each row keeps one row's settings out of the next.
        TParamItem item;
        item.Name = QLatin1String(def.Name);
        item.Caption = Text(def.Caption);
        item.Group = Text(def.Group);
        item.Hint = Text(def.Hint);
        item.Required = def.Required;
        item.DataType = def.DataType;
        item.MaxLength = def.MaxLength;
        // The result is ignored, so a row whose name the set refuses is left out without a
        // message. TQvParams accepts "FDDBR_GDDH" but would refuse a name with a space or a
        // leading digit.
        params->Define(item);
    }
}

TQvTaxpayerKinds::TQvTaxpayerKinds()
{
    m_kinds.append(new TQvTaxpayerKind(QStringLiteral("10"), QStringLiteral("单位纳税人"),
                                       QStringLiteral("Kind10.svg"), QStringLiteral("Taxpayer10.svg"),
                                       QList<TKindParamDef>(std::begin(EnterpriseParams),
                                                            std::end(EnterpriseParams))));
}

TQvTaxpayerKinds::~TQvTaxpayerKinds() { qDeleteAll(m_kinds); }

void* TQvTaxpayerKinds::FindInterface(const QUuid& iid)
{
    if (iid == IQvTaxpayerKinds::IID)
        return static_cast<IQvTaxpayerKinds*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

IQvTaxpayerKind* TQvTaxpayerKinds::GetItem(std::int32_t index)
{
    // With the single kind, index 0 finds it, while -1 and 1 give null.
    return index >= 0 && index < m_kinds.size() ? m_kinds[index] : nullptr;
}

IQvTaxpayerKind* TQvTaxpayerKinds::FindKind(const QString& code)
{
    for (TQvTaxpayerKind* kind : std::as_const(m_kinds)) {
        // Codes are compared exactly, so "10" matches and "010" does not.
        if (kind->GetCode() == code)
            return kind;
    }
    return nullptr;
}

QV_EXPORT HRESULT QvlGetTaxpayerKinds(QWidget* appHandle, IQvTaxpayerKinds** kinds)
{
    Q_UNUSED(appHandle);
    // A null target is refused before anything is allocated. Each successful call builds a
    // separate catalogue, so compare kinds from two calls by code, not by pointer.
    if (!kinds)
        return E_NOINTERFACE;
    *kinds = new TQvTaxpayerKinds();
    return S_OK;
}
