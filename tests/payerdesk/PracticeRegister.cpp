/*
 * Builds made-up taxpayers whose number, name and parameter values all follow from an index, so a
 * run can be repeated. TPracticeParams loads the modules once and keeps a single parameter set,
 * which Document refills and serializes for each taxpayer. WritePracticeTaxpayers stores that
 * document beside the number and name made from the same index. Because the set is shared, one
 * TPracticeParams must not make two documents at the same time.
 */
#include "PracticeRegister.h"

#include "QvConst.h"
#include "QvModules.h"

#include <QBuffer>
#include <QSqlQuery>

namespace {

// What an enterprise writes into its parameters; the index makes each taxpayer's differ.
QVariant PracticeValue(const QString& name, int dataType, int index)
{
    const QString n = QString::number(index);
    // The data type decides first, and only the other types reach the name tests. The remainders
    // bound the values however large the index grows: integers run from 20 to 499, so index 480
    // gives 20 again.
    switch (dataType) {
    case QvParamInteger:
        return 20 + index % 480;
    case QvParamFloat:
        return 1000000.0 + 2500.5 * (index % 4000);
    case QvParamDatetime:
        return 38000.0 + index % 5000;
    default:
        break;
    }
    // This exact name also ends in SBH, so it has to be tested before that suffix for the document
    // to repeat the number in the NSRSBH column.
    if (name == QLatin1String("NSRSBH"))
        return PracticeTaxpayerNumber(index);
    if (name == QLatin1String("NSRMC"))
        return PracticeTaxpayerName(index);
    if (name == QLatin1String("SZDQ"))
        return QStringLiteral("110108");
    // Index 300 gives street number 1 (300 % 300 + 1), floor 21 (300 % 28 + 1) and room 300.
    if (name.endsWith(QLatin1String("DZ")))
        return QStringLiteral("北京市海淀区中关村南大街%1号星河科技大厦%2层%3室").arg(index % 300 + 1).arg(index % 28 + 1).arg(n);
    if (name.endsWith(QLatin1String("DH")) || name.endsWith(QLatin1String("GDDH")))
        return QStringLiteral("010-8%1").arg(index % 10000000, 7, 10, QLatin1Char('0'));
    if (name.endsWith(QLatin1String("YDDH")))
        return QStringLiteral("139%1").arg(index % 100000000, 8, 10, QLatin1Char('0'));
    if (name.endsWith(QLatin1String("DZYX")))
        return QStringLiteral("finance%1@xinghe-trade.com.cn").arg(n);
    if (name == QLatin1String("JYFW"))
        return QStringLiteral("销售日用品、电子产品、计算机软硬件及辅助设备、通讯设备；技术开发、技术咨询、"
                              "技术服务、技术转让；货物进出口、代理进出口；会议服务；企业管理咨询。");
    if (name == QLatin1String("KHYH"))
        return QStringLiteral("中国工商银行股份有限公司北京中关村支行");
    if (name == QLatin1String("YHZH"))
        return QStringLiteral("0200 0045 1920 %1").arg(index, 7, 10, QLatin1Char('0'));
    if (name.endsWith(QLatin1String("SBH")))
        return QStringLiteral("91110108MA0%1").arg(index, 7, 10, QLatin1Char('0'));
    if (name == QLatin1String("SWDLR"))
        return QStringLiteral("北京正信税务师事务所有限公司");
    return QStringLiteral("星河%1").arg(name.left(4));
}

}  // namespace

// Padding to ten digits keeps the length at 18: index 7 gives 911101080000000007.
QString PracticeTaxpayerNumber(int index) { return QStringLiteral("91110108%1").arg(index, 10, 10, QLatin1Char('0')); }

QString PracticeTaxpayerName(int index) { return QStringLiteral("北京星河商贸有限公司第%1分公司").arg(index); }

TPracticeParams::TPracticeParams(const QString& programFolder)
{
    HMODULE params = LoadModule(ModuleFileOf(programFolder, QStringLiteral("params")));
    HMODULE kindbook = LoadModule(ModuleFileOf(programFolder, QStringLiteral("kindbook")));
    m_newParams = ResolveFunction<TQvlNewParams>(params, "QvlNewParams");
    auto getKinds = ResolveFunction<TQvlGetTaxpayerKinds>(kindbook, "QvlGetTaxpayerKinds");
    IQvTaxpayerKinds* kinds = nullptr;
    if (!m_newParams || !getKinds || getKinds(nullptr, &kinds) != S_OK)
        qFatal("the parameter modules of %s do not load", qPrintable(programFolder));
    m_set = NewSet();
    // Document only overwrites items the set already has, so what this call puts there decides
    // which parameters a document holds.
    kinds->FindKind(QStringLiteral("10"))->InitParams(m_set);
    kinds->Free();
}

TPracticeParams::~TPracticeParams()
{
    if (m_set)
        m_set->Free();
}

IQvParams* TPracticeParams::NewSet() const
{
    IQvParams* set = nullptr;
    m_newParams(&set);
    return set;
}

QByteArray TPracticeParams::Document(int index)
{
    for (int i = 0; i < m_set->GetCount(); ++i) {
        TParamItem* item = m_set->GetItem(i);
        item->Value = PracticeValue(item->Name, item->DataType, index);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    m_set->SaveToStream(&buffer);
    return buffer.data();
}

QStringList WritePracticeTaxpayers(const QSqlDatabase& db, TPracticeParams& params, int count)
{
    QStringList nids;
    // transaction() is not const, hence the copy; it shares the connection of db, so the inserts
    // below belong to this transaction.
    QSqlDatabase(db).transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO QVT_NSR (NID, NSRSBH, NSRMC, NSRXZ, NSRXX) VALUES (?, ?, ?, '10', ?)"));
    for (int i = 0; i < count; ++i) {
        const QString nid = NewIdString();
        insert.addBindValue(nid);
        insert.addBindValue(PracticeTaxpayerNumber(i));
        insert.addBindValue(PracticeTaxpayerName(i));
        insert.addBindValue(params.Document(i));
        // qFatal ends the process before the commit, so a half-written register is not committed.
        if (!insert.exec())
            qFatal("the register cannot be written");
        nids.append(nid);
    }
    QSqlDatabase(db).commit();
    return nids;
}
