// The previous version's data files as the program finds them: written with the 2004 return's own
// stream writer into the folder the previous version kept them in, under the desktop's documents
// folder of the user.
#pragma once

#include "QvConst.h"
#include "QvDate.h"
#include "ReportEINFO.h"
#include "TestUtil.h"
#include "UnitLevyplan.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

// A data file of the previous version: the header and the enterprise page of a declaration of
// `year` of a foreign-invested enterprise (registration type 310, unless another is given), the
// only kind the return is offered to. The header keeps what it stores of `id`, the page the whole,
// or `pageId` where one is given; the header keeps what it stores of `name`, the page the whole, or
// `pageName` where one is given.
inline QByteArray LegacyFile(const QString& id, const QString& name, int year,
                             const QString& economicType = QStringLiteral("310"),
                             const std::optional<QString>& pageId = std::nullopt,
                             const std::optional<QString>& pageName = std::nullopt)
{
    auto* kind = new Fgn2004::TLevyplanDecalre(nullptr);
    TTaxpayerRec taxpayer;
    taxpayer.Rights = QvRightsAdmin;
    TDeclareRec decl;
    decl.Taxpayer = &taxpayer;
    decl.Declare = kind;
    decl.Flags = QvStatusUndeclared;
    decl.ST = static_cast<std::int32_t>(DateToSerial(QDate(year, 12, 31)));
    decl.SB = DateToSerial(QDate(year, 1, 1));
    decl.SE = DateToSerial(QDate(year, 12, 31));
    kind->InitDeclareHeader(&decl);
    Fgn2004::TDeclareHeaderRec* header = Fgn2004::HeaderOf(&decl);
    header->Year = static_cast<std::uint16_t>(year);
    header->TaxpayerId = id;
    header->TaxpayerName = name;
    kind->EnsureReport(&decl, 0);
    Fgn2004::TRepEINFOData* page = Fgn2004::EINFOOf(kind->FindReportData(&decl, Fgn2004::IdEINFO));
    EXPECT_NE(page, nullptr);
    if (page) {
        page->TaxpayerId = pageId.value_or(id);
        page->EnterpriseName = pageName.value_or(name);
        page->Address = QStringLiteral("北京市东城区东长安街1号");
        page->Year = static_cast<std::uint16_t>(year);
        page->EconomicType = economicType;
    }
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    kind->SaveToStream(&decl, &out);
    kind->CloseDeclare(&decl);
    kind->Free();
    return bytes;
}

// The desktop's documents folder of the user, a folder of its own while this lives, and in it the
// folder in which the previous version kept its data files. The desktop's folders are named in the
// test's own configuration folder (XDG_CONFIG_HOME, which the tests' main sets); without one the
// test stops rather than write, and then remove, a file of the user's own or at the root.
class TLegacyDataFolder {
public:
    TLegacyDataFolder()
    {
        const QString config = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
        if (config.isEmpty() || !QDir::isAbsolutePath(config))
            throw TTestFolderError("XDG_CONFIG_HOME names no absolute folder of the test's own");
        m_userDirs = config + QStringLiteral("/user-dirs.dirs");
        QDir().mkpath(QFileInfo(m_userDirs).path());
        WriteWholeFile(m_userDirs, "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(m_documents.path()) + "\"\n");
    }
    ~TLegacyDataFolder() { QFile::remove(m_userDirs); }
    TLegacyDataFolder(const TLegacyDataFolder&) = delete;
    TLegacyDataFolder& operator=(const TLegacyDataFolder&) = delete;

    QString Path() const
    {
        const QString folder = m_documents.path() + QStringLiteral("/所得税相关数据/数据文件/");
        QDir().mkpath(folder);
        return folder;
    }
    void Put(const QString& name, const QByteArray& bytes) const { WriteWholeFile(Path() + name, bytes); }

private:
    QTemporaryDir m_documents;
    QString m_userDirs;
};
