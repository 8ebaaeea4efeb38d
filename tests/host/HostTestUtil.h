// Program folders with stand-in modules, library windows and declarations for the host tests.
#pragma once

#include "HostStubCalls.h"
#include "QvlObj.h"
#include "TestUtil.h"

#include <QStringList>
#include <functional>

// The module names the framer binds, and the optional event log.
QStringList StubModuleNames();
// Copies the stand-in library into the folder under each name (lib<name>.so).
void AddStubModules(TTestProgramFolder& folder, const QStringList& names);
// Copies the built program into the folder.
void AddProgram(TTestProgramFolder& folder);

// A module window (from a library, like the edit windows) standing for a declaration.
QWidget* NewLibraryWindow(TDeclareRec* decl);

// A declaration kind that records saves; a save succeeds unless told otherwise.
class TTestDeclare : public TQvInterfacedObject, public IQvDeclare {
public:
    QStringList Saved;
    QStringList FailingSaves;
    QIcon DeclareIcon;

    IQvDeclares* GetDeclares() override { return nullptr; }
    IQvFramer* GetFramer() override { return nullptr; }
    std::int32_t GetCode() override { return 2008; }
    QString GetName() override { return QStringLiteral("测试申报"); }
    std::uint8_t GetKind() override { return 0; }
    QIcon GetIcon() override { return QIcon(); }
    QIcon GetDeclareIcon(TDeclareRec*) override { return DeclareIcon; }
    bool AcceptsTaxpayerKind(IQvTaxpayerKind*) override { return true; }
    bool AcceptsTaxpayer(TTaxpayerRec*) override { return true; }
    std::int32_t Reserved13() override { return 0; }
    std::int32_t TaxpayerChanged(TDeclareRec*) override { return 0; }
    bool NewDeclare(TDeclareRec*) override { return true; }
    std::int32_t OpenDeclare(TDeclareRec*) override { return 0; }
    std::int32_t CloseDeclare(TDeclareRec*) override { return 0; }
    bool SaveDeclare(TDeclareRec* decl) override
    {
        if (FailingSaves.contains(decl->Caption))
            return false;
        Saved.append(decl->Caption);
        decl->Modified = 0;
        return true;
    }
    std::int32_t LoadFromStream(TDeclareRec*, QIODevice*) override { return 0; }
    std::int32_t SaveToStream(TDeclareRec*, QIODevice*) override { return 0; }
    std::int32_t Declare(TDeclareRec*) override { return 0; }
    std::int32_t ConfirmDeclare(TDeclareRec*) override { return 0; }
    HRESULT DoAction(std::int32_t, const QVariant&) override { return E_NOTIMPL; }

protected:
    void* FindInterface(const QUuid& iid) override
    {
        if (iid == IQvDeclare::IID)
            return static_cast<IQvDeclare*>(this);
        return TQvInterfacedObject::FindInterface(iid);
    }
};

// Processes events until `done` holds or the time is up; the result of `done`.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);
