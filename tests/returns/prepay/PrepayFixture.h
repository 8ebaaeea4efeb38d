// The prepayment kinds over a taxpayer held in memory: the definitions file of the source tree,
// a parameter set of plain texts and a store that keeps each declaration's document as bytes.
// Used by the tests and the benchmark.
#pragma once

#include "LevyXml.h"
#include "LevyplanImpl.h"
#include "QvDate.h"
#include "TestDeclares.h"
#include "TestFramer.h"
#include "TestTaxpayers.h"
#include "TestUtil.h"

#include <QBuffer>
#include <QHash>
#include <memory>

// Texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

class TPrepayParams : public TQvInterfacedObject, public IQvParams {
public:
    QHash<QString, QString> Values;
    bool LoadFromStream(QIODevice*) override { return true; }
    bool SaveToStream(QIODevice*) override { return true; }
    bool GetReadOnly() override { return false; }
    void SetReadOnly(bool) override {}
    void Reset() override { Values.clear(); }
    QString GetValueText(const QString& name) override { return Values.value(name); }
    std::int32_t GetCount() override { return static_cast<std::int32_t>(Values.size()); }
    TParamItem* GetItem(std::int32_t) override { return nullptr; }
    TParamItem* FindItem(const QString& name) override { return Values.contains(name) ? &m_item : nullptr; }
    TParamItem* Define(const TParamItem&) override { return nullptr; }

protected:
    void* FindInterface(const QUuid& iid) override
    {
        return iid == IQvParams::IID ? static_cast<IQvParams*>(this) : TQvInterfacedObject::FindInterface(iid);
    }

private:
    TParamItem m_item;
};

// Keeps what SaveDeclaration writes and hands it to LoadFromStream again.
class TPrepayStore : public TTestTaxpayersBase {
public:
    QHash<const TDeclareRec*, QByteArray> Stored;
    int Loads = 0;
    std::int32_t LoadDeclarationData(TDeclareRec* decl) override
    {
        if (!Stored.contains(decl))
            return 1;
        ++Loads;
        QByteArray bytes = Stored.value(decl);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        decl->Declare->LoadFromStream(decl, &buffer);
        return 0;
    }
    std::int32_t SaveDeclaration(TDeclareRec* decl) override
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        decl->Declare->SaveToStream(decl, &buffer);
        Stored.insert(decl, buffer.data());
        return 0;
    }
};

// The definitions file delivered with the plug-in.
inline QString DefinitionsFile() { return QStringLiteral(QV_PREPAY_SOURCE_DIR "/Levyplan.xml"); }

struct TPrepayWorld {
    TTestFramer Framer;
    TPrepayStore Store;
    TTestDeclares Declares;
    TPrepayParams* Params = new TPrepayParams;
    TTaxpayerRec Taxpayer;
    std::shared_ptr<const Levyplan::TDefinitions> Definitions;
    Levyplan::TCustomDeclare* Monthly = nullptr;
    Levyplan::TCustomDeclare* Quarterly = nullptr;
    Levyplan::TCustomDeclare* Withholding = nullptr;

    explicit TPrepayWorld(std::shared_ptr<const Levyplan::TDefinitions> definitions = nullptr)
    {
        QString error;
        Definitions = definitions ? std::move(definitions) : Levyplan::TDefinitions::Load(DefinitionsFile(), &error);
        if (!Definitions)
            qFatal("%s", qPrintable(error));
        Framer.Taxpayers = &Store;
        Declares.Framer = &Framer;
        Taxpayer.NSRSBH = QStringLiteral("440106555666777");
        Taxpayer.NSRMC = QStringLiteral("广州南岭电子有限公司");
        Taxpayer.Rights = 4;
        Taxpayer.Params = Params;
        Taxpayer.Declarations = std::make_unique<QList<TDeclareRec*>>();
        Params->Values = {{"NSRSBH", Taxpayer.NSRSBH}, {"NSRMC", Taxpayer.NSRMC}, {"FDDBR", QStringLiteral("李明")}};
        Monthly = new Levyplan::TCustomDeclare(&Declares, 3001, QStringLiteral("企业所得税月报"), 3, Definitions);
        Quarterly = new Levyplan::TCustomDeclare(&Declares, 3002, QStringLiteral("企业所得税季报"), 2, Definitions);
        Withholding = new Levyplan::TCustomDeclare(&Declares, 3101, QStringLiteral("扣缴所得税报告表"), 4, Definitions);
    }
    ~TPrepayWorld()
    {
        for (TDeclareRec* decl : *Taxpayer.Declarations) {
            decl->Declare->CloseDeclare(decl);
            delete decl;
        }
        Taxpayer.Declarations->clear();
        Monthly->Free();
        Quarterly->Free();
        Withholding->Free();
        Params->Free();
        Taxpayer.Params = nullptr;
    }

    // A declaration of the period ending with the month of `last`, with the given options, its
    // reports built as after the properties dialog; joined to the taxpayer's list.
    TDeclareRec* Add(Levyplan::TCustomDeclare* kind, QDate first, QDate last,
                     const QList<std::pair<const char*, QString>>& options = {})
    {
        auto* decl = new TDeclareRec;
        decl->Declare = kind;
        decl->Taxpayer = &Taxpayer;
        decl->Flags = QvStatusUndeclared;
        decl->SB = DateToSerial(first);
        decl->SE = DateToSerial(last);
        decl->ST = static_cast<std::int32_t>(DateToSerial(kind->GetCode() == 3101 ? last : QDate(last.year(), last.month(), 1)));
        decl->Caption = kind->GetName();
        kind->NewDocument(decl);
        SetOptions(decl, options);
        kind->BuildReports(decl);
        Taxpayer.Declarations->append(decl);
        return decl;
    }
    static void SetOptions(TDeclareRec* decl, const QList<std::pair<const char*, QString>>& options)
    {
        TXmlNode declare = Levyplan::DeclareOptions(decl);
        if (!declare)
            declare = LevyXml::Append(Levyplan::DataOf(decl)->Document.Root(), QStringLiteral("Declare"));
        LevyXml::RemoveAttributes(declare);
        // As the properties dialog writes them: Branch as text, always; the others as integers.
        for (const auto& [name, value] : options) {
            if (qstrcmp(name, "Branch") == 0)
                QvXml::SetAttribute(declare, name, value);
            else
                LevyXml::SetInteger(declare, name, value.toInt());
        }
    }
    // A quarterly declaration of quarter q of a year.
    TDeclareRec* AddQuarter(int year, int quarter, const QList<std::pair<const char*, QString>>& options = {})
    {
        const QDate first(year, 3 * quarter - 2, 1);
        return Add(Quarterly, first, first.addMonths(3).addDays(-1), options);
    }
    // Saves and releases a declaration's data, as a declaration listed but not opened.
    void Unload(TDeclareRec* decl)
    {
        Store.SaveDeclaration(decl);
        decl->Declare->CloseDeclare(decl);
    }
};

inline QList<int> Codes(const TDeclareRec* decl)
{
    QList<int> codes;
    for (Levyplan::TVatReportData* record : Levyplan::ReportRecords(decl))
        codes << record->Code;
    return codes;
}

inline Levyplan::TVatReportData* Record(const TDeclareRec* decl, int code)
{
    return Levyplan::TCustomDeclare::Of(decl)->FindReportDataByCode(decl, code);
}

inline QString Cell(const TDeclareRec* decl, int code, const char* cell)
{
    Levyplan::TVatReportData* record = Record(decl, code);
    return record ? LevyXml::CellValue(record->Data, QString::fromLatin1(cell)) : QStringLiteral("(no report)");
}

inline void SetCell(const TDeclareRec* decl, int code, const char* cell, const QString& value)
{
    LevyXml::SetCellValue(Record(decl, code)->Data, QString::fromLatin1(cell), value);
}

// A variable-row region of a report as the document stores it.
inline TXmlNode NewRegion(const TDeclareRec* decl, int code, int r1, int rows)
{
    TXmlNode region = LevyXml::Append(Record(decl, code)->Data, QStringLiteral("VarRows"));
    LevyXml::SetInteger(region, "R1", r1);
    LevyXml::SetInteger(region, "Rows", rows);
    return region;
}
