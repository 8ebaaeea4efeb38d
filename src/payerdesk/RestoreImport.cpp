#include "RestoreImport.h"

#include "ExchangeDates.h"
#include "QvConst.h"
#include "payerdeskImpl.h"

#include <QBuffer>

namespace {

constexpr char16_t kIndent[] = u"　　";

struct TLogLine {
    TLogTone Tone;
    QString Text;
};

QString Indented(const QString& text) { return QString::fromUtf16(kIndent) + text; }

}  // namespace

struct TRestoreImport::TPlannedDeclaration {
    QString DID;
    IQvDeclare* Kind = nullptr;
    TDeclareRec* Loaded = nullptr;  // the taxpayer's loaded record of this DID, if any
    TTaxpayerRec* FormerOwner = nullptr;  // another taxpayer the declaration belonged to
    QList<std::pair<const char*, QVariant>> Values;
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

TRestoreImport::TRestoreImport(TQvTaxpayers* store, QString datFile, TRestoreOptions options, TLog log,
                               TProgress progress)
    : m_store(store), m_dat(datFile), m_options(options), m_log(std::move(log)), m_progress(std::move(progress))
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
    m_log(TLogTone::Heading, QStringLiteral("%1 %2").arg(nsrsbh, element.Text(C::NSRMC)));
    const auto fail = [this](const QString& reason) {
        m_log(TLogTone::Error, QStringLiteral("错误: %1, 该纳税人的数据未导入").arg(reason));
    };

    TRegisterTables tables = m_store->Tables();
    TTaxpayerRec* local = m_store->FindByNsrsbh(nsrsbh);
    QList<TLogLine> lines;
    QString nid;
    bool writeTaxpayer = true;
    if (local) {
        nid = local->NID;
        writeTaxpayer = !m_options.SkipExists;
        lines.append(writeTaxpayer
                         ? TLogLine{TLogTone::Overwritten, QStringLiteral("导入: 该纳税人基本信息已经被覆盖")}
                         : TLogLine{TLogTone::Skipped, QStringLiteral("跳过: 该纳税人已存在(未导入纳税人信息)")});
    } else {
        nid = element.Text(C::NID).trimmed();
        if (nid.isEmpty())
            return fail(QStringLiteral("缺少纳税人编号(NID)"));
        if (const auto other = tables.ReadTaxpayer(nid)) {
            // The register knows this taxpayer under another identification number (corrected
            // since): its row takes the backup's data, and the log says what was replaced.
            local = m_store->FindByNid(nid);
            if (!local)
                return fail(QStringLiteral("纳税人编号已被另一纳税人(%1 %2)使用").arg(other->NSRSBH, other->NSRMC));
            lines.append({TLogTone::Replaced, QStringLiteral("替换: 纳税人编号相同的纳税人(%1 %2)被覆盖")
                                                  .arg(other->NSRSBH, other->NSRMC)});
        } else {
            lines.append({TLogTone::Created, QStringLiteral("导入: 该纳税人被创建并导入基本信息")});
        }
    }
    QList<std::pair<const char*, QVariant>> taxpayerValues;
    QString reason;
    if (writeTaxpayer) {
        if (!ColumnValues(element, TaxpayerColumns(), &taxpayerValues, &reason))
            return fail(reason);
        // The NID column keeps the register's id, whatever the element says.
        taxpayerValues.removeIf([](const auto& value) { return qstrcmp(value.first, "NID") == 0; });
    }

    QList<TPlannedDeclaration> planned;
    IQvFramer* framer = m_store->GetFramer();
    IQvDeclares* declares = framer ? framer->GetDeclares() : nullptr;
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
                    const QString former = plan.FormerOwner
                        ? QStringLiteral("%1 %2").arg(plan.FormerOwner->NSRSBH, plan.FormerOwner->NSRMC) : *owner;
                    lines.append({TLogTone::Replaced,
                                  Indented(QStringLiteral("替换: 该申报数据原属于纳税人(%1), 已归入本纳税人").arg(former))});
                } else {
                    lines.append({TLogTone::Overwritten, Indented(QStringLiteral("导入: 该申报数据已存在并被覆盖"))});
                }
            } else {
                lines.append({TLogTone::Created, Indented(QStringLiteral("导入: 该申报数据被创建并导入"))});
            }
            if (!ColumnValues(declaration, DeclareColumns(), &plan.Values, &reason))
                return fail(QStringLiteral("申报数据“%1”中 %2").arg(caption, reason));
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
    } else if (writeTaxpayer) {
        RefreshTaxpayer(taxpayer);
    }
    for (const TPlannedDeclaration& plan : std::as_const(planned))
        LeaveFormerTaxpayer(taxpayer, plan);
    RefreshDeclarations(taxpayer, planned);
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
        TDeclareRec* decl = plan.Loaded;
        if (decl) {
            if (decl->Declare)
                decl->Declare->CloseDeclare(decl);
            *decl = TDeclareRec();
            if (plan.FormerOwner)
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
