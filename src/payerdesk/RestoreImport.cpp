#include "RestoreImport.h"

#include "ExchangeDates.h"
#include "QvConst.h"
#include "QvDeclareCommands.h"
#include "QvTaxpayerId.h"
#include "payerdeskImpl.h"

#include <QBuffer>
#include <memory>
#include <vector>

namespace {

constexpr char16_t kIndent[] = u"　　";

struct TLogLine {
    TLogTone Tone;
    QString Text;
};

QString Indented(const QString& text) { return QString::fromUtf16(kIndent) + text; }

using TColumnValues = QList<std::pair<const char*, QVariant>>;

// The value of a column among an element's values; null when the element does not give it.
QVariant* ValueOf(TColumnValues& values, const char* column)
{
    for (auto& [name, value] : values)
        if (qstrcmp(name, column) == 0)
            return &value;
    return nullptr;
}

}  // namespace

struct TRestoreImport::TPlannedDeclaration {
    QString DID;
    IQvDeclare* Kind = nullptr;
    TDeclareRec* Loaded = nullptr;  // the taxpayer's loaded record of this DID, if any
    TTaxpayerRec* FormerOwner = nullptr;  // another taxpayer the declaration belonged to
    QList<std::pair<const char*, QVariant>> Values;
};

// Where each declaration of one taxpayer goes, as its kind tells (QvDeclareCommands.h). The kind
// sees the taxpayer's declarations and those placed before it in this restore, so that a kind that
// gives each declaration a place of its own (the 2004 return's year and number) takes none into a
// place another has, from the register or from the backup itself.
class TRestoreImport::TPlacing {
public:
    TPlacing(TQvTaxpayers* store, TTaxpayerRec* local, const QString& nid, const QString& nsrsbh, const QString& name,
             bool skip)
        : m_store(store), m_local(local), m_skip(skip)
    {
        m_among.NID = nid;
        m_among.NSRSBH = local ? local->NSRSBH : nsrsbh;
        m_among.NSRMC = local ? local->NSRMC : name;
    }
    ~TPlacing()
    {
        for (const auto& decl : m_records)
            if (decl->PluginData && decl->Declare)
                decl->Declare->CloseDeclare(decl.get());
    }
    TPlacing(const TPlacing&) = delete;
    TPlacing& operator=(const TPlacing&) = delete;

    // The kind's answer for `plan`, whose data and caption become those the kind gave it; *caption
    // is the caption the kind named. E_NOTIMPL where the kind has no such rule.
    HRESULT Place(TPlannedDeclaration& plan, QString* caption);

private:
    TQvTaxpayers* m_store;
    TTaxpayerRec* m_local;
    bool m_skip;
    // The taxpayer as the kinds see it: its declarations, listed at the first one placed, and
    // those placed since.
    TTaxpayerRec m_among;
    std::vector<std::unique_ptr<TDeclareRec>> m_records;
};

IQvDeclare* DeclarationKindOf(IQvDeclares* declares, const TExchangeRecord& declaration)
{
    bool ok = false;
    const int code = declaration.Text(ExchangeColumn::BID).trimmed().toInt(&ok);
    return ok && declares ? declares->FindByID(code) : nullptr;
}

TRestoreSelection DefaultSelection(const TExchangeData& data)
{
    TRestoreSelection selection;
    for (const TExchangeKind& kind : data.Kinds)
        for (const TExchangeTaxpayer& taxpayer : kind.Taxpayers) {
            if (taxpayer.Skip > 0)
                continue;
            bool any = false;
            for (const TExchangeRecord& declaration : taxpayer.Declarations)
                if (declaration.Skip == 0) {
                    selection.Declarations.insert(&declaration);
                    any = true;
                }
            if (any)
                selection.Taxpayers.append(&taxpayer);
        }
    return selection;
}

HRESULT TRestoreImport::TPlacing::Place(TPlannedDeclaration& plan, QString* caption)
{
    QVariant* data = ValueOf(plan.Values, "DS");
    // Without data of its own a declaration keeps the register's, and so its place.
    if (!data)
        return E_NOTIMPL;
    if (!m_among.Declarations) {
        m_among.Declarations = std::make_unique<QList<TDeclareRec*>>();
        if (m_local && !m_local->Declarations)
            m_store->LoadDeclarations(m_local, false);
        if (m_local && m_local->Declarations)
            *m_among.Declarations = *m_local->Declarations;
    }
    auto decl = std::make_unique<TDeclareRec>();
    decl->DID = QUuid::fromString(plan.DID);
    decl->Declare = plan.Kind;
    decl->Taxpayer = &m_among;
    if (const QVariant* st = ValueOf(plan.Values, "ST"))
        decl->ST = st->toInt();
    if (const QVariant* sb = ValueOf(plan.Values, "SB"))
        decl->SB = sb->toDouble();
    if (const QVariant* se = ValueOf(plan.Values, "SE"))
        decl->SE = se->toDouble();
    if (const QVariant* flags = ValueOf(plan.Values, "FLAGS"))
        decl->Flags = flags->toInt();
    if (const QVariant* shown = ValueOf(plan.Values, "CAPTION"))
        decl->Caption = shown->toString();
    QByteArray bytes = data->toByteArray();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadWrite);
    const HRESULT answer = plan.Kind->DoAction(0, RestoreCommand(decl.get(), &stream, m_skip));
    stream.close();
    TDeclareRec* placed = decl.get();
    m_records.push_back(std::move(decl));
    if (answer != QvRestorePlaced && answer != QvRestoreRenumbered && answer != QvRestoreLeftOut)
        return E_NOTIMPL;
    *caption = placed->Caption;
    if (answer == QvRestoreLeftOut)
        return answer;
    *data = bytes;
    if (QVariant* shown = ValueOf(plan.Values, "CAPTION"))
        *shown = placed->Caption;
    else
        plan.Values.append({"CAPTION", placed->Caption});
    m_among.Declarations->append(placed);
    return answer;
}

TRestoreImport::TRestoreImport(TQvTaxpayers* store, QString datFile, TRestoreOptions options, TLog log,
                               TProgress progress, TAsk ask)
    : m_store(store), m_dat(datFile), m_options(options), m_log(std::move(log)), m_progress(std::move(progress)),
      m_ask(std::move(ask))
{
}

bool TRestoreImport::Run(const TRestoreSelection& selection)
{
    if (!m_store || !m_dat.open(QIODevice::ReadOnly))
        return false;
    const int total = int(selection.Taxpayers.size());
    // Each taxpayer is one unit; the disk is waited for about twice a second, not after each.
    TUnitBatch batch(m_store->Tables());
    const auto committed = [this](bool ok) {
        if (!ok)
            m_log(TLogTone::Error, QStringLiteral("错误: 无法写入数据库, 此前列出的纳税人可能未能导入"));
    };
    for (int i = 0; i < total; ++i) {
        if (m_progress)
            m_progress(i, total);
        ImportTaxpayer(*selection.Taxpayers[i], selection);
        committed(batch.Tick());
    }
    committed(batch.Finish());
    if (m_progress)
        m_progress(total, total);
    m_dat.close();
    return true;
}

bool TRestoreImport::ColumnValues(const TExchangeRecord& element, std::span<const TColumnSpec> columns,
                                  QList<std::pair<const char*, QVariant>>* values, QString* error)
{
    for (const TExchangeField& field : element.Fields) {
        const TColumnSpec& column = columns[std::size_t(field.Column)];
        const QString name = QLatin1String(column.Name);
        switch (column.Kind) {
        case TColumnKind::Blob: {
            // An empty or missing blob leaves the column as it is.
            if (field.Size <= 0)
                break;
            QByteArray bytes;
            if (m_dat.seek(field.Data))
                bytes = m_dat.read(field.Size);
            if (bytes.size() != field.Size) {
                *error = QStringLiteral("无法读取 %1 的数据").arg(name);
                return false;
            }
            values->append({column.Name, bytes});
            break;
        }
        case TColumnKind::DateTime: {
            const auto serial = ReadDateTimeText(field.Text);
            if (!serial) {
                *error = QStringLiteral("%1 的日期 \"%2\" 不存在").arg(name, field.Text);
                return false;
            }
            values->append({column.Name, *serial});
            break;
        }
        case TColumnKind::Integer: {
            bool ok = true;
            const QString text = field.Text.trimmed();
            const int number = text.isEmpty() ? 0 : text.toInt(&ok);
            if (!ok) {
                *error = QStringLiteral("%1 的值 \"%2\" 不是整数").arg(name, field.Text);
                return false;
            }
            values->append({column.Name, number});
            break;
        }
        case TColumnKind::Text:
            values->append({column.Name, field.Text});
            break;
        }
    }
    return true;
}

void TRestoreImport::ImportTaxpayer(const TExchangeTaxpayer& element, const TRestoreSelection& selection)
{
    namespace C = ExchangeColumn;
    const QString nsrsbh = element.Text(C::NSRSBH);
    const TTaxpayerIdentity restored{nsrsbh, element.Text(C::NSRMC), element.Text(C::NID).trimmed()};
    m_log(TLogTone::Heading, QStringLiteral("%1 %2").arg(nsrsbh, element.Text(C::NSRMC)));
    const auto fail = [this](const QString& reason) {
        m_log(TLogTone::Error, QStringLiteral("错误: %1, 该纳税人的数据未导入").arg(reason));
    };
    const auto ask = [this](const QString& question) { return m_ask && m_ask(question); };
    const auto leftOut = [this](const QString& why) {
        m_log(TLogTone::Skipped, QStringLiteral("跳过: %1, 该纳税人及其申报数据未导入").arg(why));
    };

    TRegisterTables tables = m_store->Tables();
    // The register's taxpayer by the one rule; else the one of the same NID; else a new one.
    TTaxpayerMatch match = TTaxpayerMatch::Other;
    QList<TTaxpayerRec*> others;
    TTaxpayerRec* local = FindRegisteredTaxpayer(m_store, restored, &match, &others);
    // Another taxpayer of this pair, which the register of the pair held apart: not this one.
    if (local && !IsSameTaxpayer(match) && m_created.contains(local->NID)) {
        local = nullptr;
        match = TTaxpayerMatch::Other;
    }
    others.removeIf([this](const TTaxpayerRec* other) { return m_created.contains(other->NID); });
    // The name's taxpayer stands alone once the others, taxpayers of this pair, are passed over.
    if (local && match == TTaxpayerMatch::Ask && others.isEmpty())
        if (const TTaxpayerMatch alone = MatchTaxpayer(restored, IdentityOf(*local)); IsSameTaxpayer(alone))
            match = alone;
    QList<TLogLine> lines;
    QString nid = restored.Nid;
    QString keptId = NormalizedTaxpayerId(nsrsbh);
    bool writeTaxpayer = true;
    // What 是 does to the register's taxpayer `taxpayer`, as a question says it: the id it keeps
    // whole, and whether the restore writes its basic information or only completes its id.
    const auto onYes = [&](const TTaxpayerRec& taxpayer) {
        const QString id = KeptTaxpayerId(nsrsbh, taxpayer.NSRSBH);
        const QString completed = CompletedId(nsrsbh, taxpayer);
        return !m_options.SkipExists
            ? QStringLiteral("选择〔是〕将用要恢复的纳税人覆盖系统中的纳税人“%1”，纳税人识别号为“%2”；\r\n")
                  .arg(TaxpayerCaption(IdentityOf(taxpayer)), id)
            : completed.isEmpty()
            ? QStringLiteral("选择〔是〕将作为系统中的纳税人“%1”恢复其中没有的申报数据，该纳税人的基本信息不变；\r\n")
                  .arg(TaxpayerCaption(IdentityOf(taxpayer)))
            : QStringLiteral("选择〔是〕将作为系统中的纳税人“%1”恢复其中没有的申报数据，该纳税人的纳税人识别号补全为“%2”，"
                             "其他基本信息不变；\r\n")
                  .arg(TaxpayerCaption(IdentityOf(taxpayer)), completed);
    };
    const QString onNo = QStringLiteral("选择〔否〕将不恢复该纳税人及其申报数据。");
    if (local && IsSameTaxpayer(match)) {
        nid = local->NID;
    } else if (local && match == TTaxpayerMatch::Ask) {
        // The ids are one enterprise's but the names differ or nothing tells, or the id points to
        // one taxpayer and the name to another: asked whatever 跳过 says, naming each taxpayer the
        // file could be and what 是 does to each.
        const QString registered = TaxpayerCaption(IdentityOf(*local));
        QString question = QStringLiteral("要恢复的纳税人“%1”与系统中的纳税人“%2”%3")
                               .arg(TaxpayerCaption(restored), registered, TaxpayerDifference(restored, IdentityOf(*local)));
        QString leftAlone;
        for (const TTaxpayerRec* other : std::as_const(others)) {
            question += QStringLiteral("；与系统中的纳税人“%1”%2")
                            .arg(TaxpayerCaption(IdentityOf(*other)), TaxpayerDifference(restored, IdentityOf(*other)));
            leftAlone += QStringLiteral("系统中的纳税人“%1”不变；\r\n").arg(TaxpayerCaption(IdentityOf(*other)));
        }
        if (!ask(question + QStringLiteral("。\r\n\r\n") + onYes(*local) + leftAlone + onNo))
            return leftOut(QStringLiteral("不能确定是否为系统中的纳税人(%1)").arg(registered));
        nid = local->NID;
        match = NormalizedTaxpayerId(nsrsbh) == NormalizedTaxpayerId(local->NSRSBH) ? TTaxpayerMatch::SameId
                                                                                   : TTaxpayerMatch::ExtendedId;
    } else if (const auto other = nid.isEmpty() ? std::nullopt : tables.ReadTaxpayer(nid)) {
        // The register knows the taxpayer of this NID under an id and name the rule does not find
        // the same (corrected since, or the entry reused for another enterprise): it is that
        // taxpayer only when the user says so, whatever 跳过 says.
        local = m_store->FindByNid(nid);
        if (!local)
            return fail(QStringLiteral("纳税人编号已被另一纳税人(%1 %2)使用").arg(other->NSRSBH, other->NSRMC));
        const QString registered = TaxpayerCaption(IdentityOf(*local));
        if (!ask(QStringLiteral("要恢复的纳税人“%1”与系统中纳税人编号相同的纳税人“%2”的纳税人识别号或名称不同。\r\n\r\n")
                     .arg(TaxpayerCaption(restored), registered) +
                 onYes(*local) + onNo))
            return leftOut(QStringLiteral("未覆盖纳税人编号相同的纳税人(%1)").arg(registered));
        if (!m_options.SkipExists)
            lines.append({TLogTone::Replaced, QStringLiteral("替换: 纳税人编号相同的纳税人(%1)被覆盖").arg(registered)});
        match = TTaxpayerMatch::Other;
    } else {
        local = nullptr;
        if (nid.isEmpty())
            return fail(QStringLiteral("缺少纳税人编号(NID)"));
        lines.append({TLogTone::Created, QStringLiteral("导入: 该纳税人被创建并导入基本信息")});
    }
    if (local) {
        // One enterprise keeps its whole id, never the cut one, whichever way it was found.
        keptId = KeptTaxpayerId(nsrsbh, local->NSRSBH);
        writeTaxpayer = !m_options.SkipExists;
        if (m_options.SkipExists)
            lines.append({TLogTone::Skipped, QStringLiteral("跳过: 该纳税人已存在(未导入纳税人信息)")});
        else if (IsSameTaxpayer(match))
            lines.append({TLogTone::Overwritten, QStringLiteral("导入: 该纳税人基本信息已经被覆盖")});
    }
    QList<std::pair<const char*, QVariant>> taxpayerValues;
    QString reason;
    // A taxpayer left as it is takes the whole id where the register holds an older one of it.
    if (!writeTaxpayer && local && IsSameTaxpayer(match) && !CompletedId(nsrsbh, *local).isEmpty()) {
        if (const auto row = tables.ReadTaxpayer(nid)) {
            writeTaxpayer = true;
            taxpayerValues = {{"NSRSBH", keptId}, {"NSRXX", ParamsWithId(row->NSRXX, keptId)}};
            lines.append({TLogTone::Overwritten, QStringLiteral("导入: 该纳税人的纳税人识别号已补全为%1").arg(keptId)});
        }
    } else if (writeTaxpayer) {
        if (!ColumnValues(element, TaxpayerColumns(), &taxpayerValues, &reason))
            return fail(reason);
        // The NID column keeps the register's id, whatever the element says; the id is the one
        // kept, in the column and in the parameters.
        taxpayerValues.removeIf([](const auto& value) { return qstrcmp(value.first, "NID") == 0; });
        if (keptId != nsrsbh) {
            if (QVariant* id = ValueOf(taxpayerValues, "NSRSBH"))
                *id = keptId;
            if (QVariant* params = ValueOf(taxpayerValues, "NSRXX"))
                *params = ParamsWithId(params->toByteArray(), keptId);
        }
    }

    QList<TPlannedDeclaration> planned;
    IQvFramer* framer = m_store->GetFramer();
    IQvDeclares* declares = framer ? framer->GetDeclares() : nullptr;
    TPlacing placing(m_store, local, nid, keptId, element.Text(C::NSRMC), m_options.SkipExists);
    if (m_options.OnlyTaxpayers)
        lines.append({TLogTone::Skipped, Indented(QStringLiteral("跳过申报数据(在导入选项中设置)"))});
    else
        for (const TExchangeRecord& declaration : element.Declarations) {
            if (!selection.Declarations.contains(&declaration))
                continue;
            const QString caption = declaration.Text(C::CAPTION);
            lines.append({TLogTone::Heading, Indented(caption)});
            IQvDeclare* kind = DeclarationKindOf(declares, declaration);
            if (!kind) {
                lines.append({TLogTone::Error, Indented(QStringLiteral("错误: 未找到对应的税种"))});
                continue;
            }
            const QUuid id = QUuid::fromString(declaration.Text(C::DID).trimmed());
            if (id.isNull()) {
                lines.append({TLogTone::Error, Indented(QStringLiteral("错误: 申报数据编号(DID)无效"))});
                continue;
            }
            TPlannedDeclaration plan;
            plan.DID = GuidToRegistryString(id);
            plan.Kind = kind;
            const auto owner = tables.DeclarationOwner(plan.DID);
            // The declaration now belongs to another taxpayer of the register: it comes back to
            // the taxpayer of the backup.
            if (owner && *owner != nid)
                plan.FormerOwner = m_store->FindByNid(*owner);
            if (TTaxpayerRec* holder = plan.FormerOwner ? plan.FormerOwner : local; holder && holder->Declarations)
                for (TDeclareRec* decl : std::as_const(*holder->Declarations))
                    if (GuidToRegistryString(decl->DID) == plan.DID)
                        plan.Loaded = decl;
            TLogLine done{TLogTone::Created, Indented(QStringLiteral("导入: 该申报数据被创建并导入"))};
            if (owner) {
                if (m_options.SkipExists) {
                    lines.append({TLogTone::Skipped, Indented(QStringLiteral("跳过: 该申报数据已存在"))});
                    continue;
                }
                if (plan.Loaded && plan.Loaded->EditWindow) {
                    lines.append({TLogTone::Error, Indented(QStringLiteral("错误: 该申报数据已存在且正在编辑中"))});
                    continue;
                }
                if (owner && *owner != nid) {
                    const QString former = plan.FormerOwner ? TaxpayerCaption(IdentityOf(*plan.FormerOwner)) : *owner;
                    // A return another taxpayer holds is moved to this one only when the user says
                    // so, the question naming that taxpayer and the return.
                    const auto held = tables.ReadDeclaration(plan.DID);
                    const QString heldCaption = held && !held->CAPTION.isEmpty() ? held->CAPTION : caption;
                    const QString target = local ? TaxpayerCaption(IdentityOf(*local))
                                                 : TaxpayerCaption({keptId, element.Text(C::NSRMC), {}});
                    if (!ask(QStringLiteral("要恢复的申报数据“%1”在系统中属于纳税人“%2”，不属于要恢复的纳税人“%3”。\r\n\r\n"
                                            "选择〔是〕将该申报数据从纳税人“%2”移至纳税人“%3”，并用要恢复的申报数据覆盖；\r\n"
                                            "选择〔否〕将不恢复该申报数据，纳税人“%2”的“%1”不变。")
                                 .arg(heldCaption, former, target))) {
                        lines.append({TLogTone::Skipped,
                                      Indented(QStringLiteral("跳过: 该申报数据属于纳税人(%1), 未恢复").arg(former))});
                        continue;
                    }
                    done = {TLogTone::Replaced,
                            Indented(QStringLiteral("替换: 该申报数据原属于纳税人(%1), 已归入本纳税人").arg(former))};
                } else {
                    done = {TLogTone::Overwritten, Indented(QStringLiteral("导入: 该申报数据已存在并被覆盖"))};
                }
            }
            if (!ColumnValues(declaration, DeclareColumns(), &plan.Values, &reason))
                return fail(QStringLiteral("申报数据“%1”中 %2").arg(caption, reason));
            // Its kind tells where it goes among the taxpayer's declarations.
            QString placed;
            const HRESULT place = placing.Place(plan, &placed);
            if (place == QvRestoreLeftOut) {
                lines.append({TLogTone::Skipped, Indented(QStringLiteral("跳过: 该纳税人已经有申报数据“%1”").arg(placed))});
                continue;
            }
            lines.append(done);
            if (place == QvRestoreRenumbered)
                lines.append({TLogTone::Replaced,
                              Indented(QStringLiteral("改名: 该纳税人已经有同名的申报数据, 该申报数据改为“%1”").arg(placed))});
            // The declaration belongs to the taxpayer it is imported for, under its own id.
            plan.Values.removeIf([](const auto& value) {
                return qstrcmp(value.first, "TPID") == 0 || qstrcmp(value.first, "DID") == 0;
            });
            plan.Values.append({"TPID", nid});
            planned.append(plan);
        }

    const bool written = tables.InOneUnit([&] {
        if (writeTaxpayer && !tables.WriteColumns("QVT_NSR", "NID", nid, taxpayerValues))
            return false;
        for (const TPlannedDeclaration& plan : std::as_const(planned))
            if (!tables.WriteColumns("QVT_SBB", "DID", plan.DID, plan.Values))
                return false;
        return true;
    });
    if (!written)
        return fail(QStringLiteral("无法写入数据库"));

    for (const TLogLine& line : std::as_const(lines))
        m_log(line.Tone, line.Text);
    TTaxpayerRec* taxpayer = local;
    if (!taxpayer) {
        taxpayer = new TTaxpayerRec;
        taxpayer->NID = nid;
        taxpayer->Params = framer ? framer->NewParams() : nullptr;
        RefreshTaxpayer(taxpayer);
        m_store->Adopt(taxpayer);
        m_created.insert(nid);
    } else if (writeTaxpayer) {
        RefreshTaxpayer(taxpayer);
    }
    for (const TPlannedDeclaration& plan : std::as_const(planned))
        LeaveFormerTaxpayer(taxpayer, plan);
    RefreshDeclarations(taxpayer, planned);
    GiveTaxpayerToDeclarations(taxpayer);
}

QString TRestoreImport::CompletedId(const QString& nsrsbh, const TTaxpayerRec& taxpayer) const
{
    const QString kept = KeptTaxpayerId(nsrsbh, taxpayer.NSRSBH);
    return m_options.SkipExists && m_options.CompleteIds && TaxpayerIdsOfOneEnterprise(nsrsbh, taxpayer.NSRSBH) &&
                   kept != NormalizedTaxpayerId(taxpayer.NSRSBH)
        ? kept
        : QString();
}

void TRestoreImport::GiveTaxpayerToDeclarations(TTaxpayerRec* taxpayer)
{
    // Those read while the restore placed its declarations as well as those open or read before.
    if (taxpayer->Declarations)
        for (TDeclareRec* decl : std::as_const(*taxpayer->Declarations))
            if (decl && decl->PluginData && decl->Declare)
                decl->Declare->TaxpayerChanged(decl);
}

void TRestoreImport::LeaveFormerTaxpayer(TTaxpayerRec* taxpayer, const TPlannedDeclaration& plan)
{
    if (!plan.FormerOwner || !plan.Loaded || !plan.FormerOwner->Declarations)
        return;
    plan.FormerOwner->Declarations->removeOne(plan.Loaded);
    // Refilled in the new taxpayer's list when that is loaded; otherwise read from the register
    // when the list is next needed.
    if (!taxpayer->Declarations) {
        if (plan.Loaded->Declare)
            plan.Loaded->Declare->CloseDeclare(plan.Loaded);
        m_store->Retire(plan.Loaded);
    }
}

QByteArray TRestoreImport::ParamsWithId(const QByteArray& document, const QString& id) const
{
    IQvFramer* framer = m_store->GetFramer();
    IQvParams* params = framer ? framer->NewParams() : nullptr;
    if (!params)
        return document;
    QByteArray bytes = document;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    TParamItem* item = params->LoadFromStream(&in) ? params->FindItem(QStringLiteral("NSRSBH")) : nullptr;
    if (item)
        item->Value = id;
    const bool saved = item && params->SaveToStream(&out);
    params->Free();
    return saved ? written : document;
}

void TRestoreImport::RefreshTaxpayer(TTaxpayerRec* taxpayer)
{
    const auto row = m_store->Tables().ReadTaxpayer(taxpayer->NID);
    if (!row)
        return;
    taxpayer->NSRSBH = row->NSRSBH;
    taxpayer->NSRMC = row->NSRMC;
    taxpayer->NSRXZ = row->NSRXZ;
    if (taxpayer->Params && !row->NSRXX.isEmpty()) {
        QBuffer buffer;
        buffer.setData(row->NSRXX);
        buffer.open(QIODevice::ReadOnly);
        taxpayer->Params->LoadFromStream(&buffer);
    }
}

void TRestoreImport::RefreshDeclarations(TTaxpayerRec* taxpayer, const QList<TPlannedDeclaration>& planned)
{
    // Declarations that are not loaded are read from the register when they are next needed.
    if (!taxpayer->Declarations)
        return;
    TRegisterTables tables = m_store->Tables();
    for (const TPlannedDeclaration& plan : planned) {
        const auto row = tables.ReadDeclaration(plan.DID);
        if (!row)
            continue;
        // The record of the declaration: the one found before, or one the taxpayer's list took
        // when placing the declarations loaded it during the restore; either is listed once.
        TDeclareRec* decl = plan.Loaded;
        for (TDeclareRec* held : std::as_const(*taxpayer->Declarations))
            if (!decl && GuidToRegistryString(held->DID) == plan.DID)
                decl = held;
        const bool listed = decl && taxpayer->Declarations->contains(decl);
        if (decl) {
            if (decl->Declare)
                decl->Declare->CloseDeclare(decl);
            *decl = TDeclareRec();
            if (!listed)
                taxpayer->Declarations->append(decl);
        } else {
            decl = new TDeclareRec;
            taxpayer->Declarations->append(decl);
        }
        decl->Declare = plan.Kind;
        decl->Taxpayer = taxpayer;
        FillDeclareRecord(*decl, *row, QUuid::fromString(plan.DID));
    }
}
