// A framer for tests: hands out whatever services a test sets and records what it is asked.
#pragma once

#include "QvlObj.h"

#include <QStringList>
#include <functional>

// Works as a switchboard: the getters return the public service pointers as they stand at the
// call, so a test can set or swap a service at any time, and one left unset is answered as null.
// Commands, edited taxpayers, log entries and requests to close the main form are recorded in
// public members and carried out nowhere, for the test to compare afterwards.
class TTestFramer : public TQvInterfacedObject, public IQvFramer {
public:
    // Services handed out; the test owns them.
    QWidget* AppHandle = nullptr;
    QWidget* MainHandle = nullptr;
    IQvParamsEditor* ParamsEditor = nullptr;
    IQvParamParsers* ParamParsers = nullptr;
    IQvUser* User = nullptr;
    IQvTaxpayerKinds* TaxpayerKinds = nullptr;
    IQvTaxpayers* Taxpayers = nullptr;
    IQvDeclares* Declares = nullptr;
    IQvDatabase* Database = nullptr;
    IQvNotes* Notes = nullptr;
    // Makes new parameter sets; null answers null.
    std::function<IQvParams*()> ParamsFactory;

    // What the framer was asked.
    QList<QVariant> ExecutedCommands;
    QStringList LoggedEvents;
    QList<TTaxpayerRec*> EditedTaxpayers;
    int CloseMainFormCalls = 0;

    std::int32_t GetVersion() override { return 0x00010000; }
    QWidget* GetAppHandle() override { return AppHandle; }
    QWidget* GetMainHandle() override { return MainHandle; }
    // Calls the factory anew each time, so whether two calls share a parameter set is up to the
    // test's function.
    IQvParams* NewParams() override { return ParamsFactory ? ParamsFactory() : nullptr; }
    void CloseMainForm() override { ++CloseMainFormCalls; }
    IQvUnknown* GetReserved() override { return nullptr; }
    IQvParamsEditor* GetParamsEditor() override { return ParamsEditor; }
    IQvParamParsers* GetParamParsers() override { return ParamParsers; }
    IQvUser* GetUser() override { return User; }
    IQvTaxpayerKinds* GetTaxpayerKinds() override { return TaxpayerKinds; }
    IQvTaxpayers* GetTaxpayers() override { return Taxpayers; }
    IQvDeclares* GetDeclares() override { return Declares; }
    IQvDatabase* GetDatabase() override { return Database; }
    IQvNotes* GetNotes() override { return Notes; }
    // The command is recorded although the answer is a failure, so a test of code that ignores the
    // result can still check what was sent. TTransverter::Import, for one, would leave a list here
    // holding "Import" and the folder path.
    HRESULT Execute(const QVariant& command) override
    {
        ExecutedCommands.append(command);
        return E_NOTIMPL;
    }
    HRESULT EditTaxpayer(TTaxpayerRec* taxpayer) override
    {
        EditedTaxpayers.append(taxpayer);
        return S_OK;
    }
    void LogEvent(const QString& text, std::int32_t kind) override
    {
        // Kind and text share one string to compare: kind 2 with the text "saved" is kept as
        // "2:saved".
        LoggedEvents.append(QString::number(kind) + u':' + text);
    }

protected:
    void* FindInterface(const QUuid& iid) override
    {
        if (iid == IQvFramer::IID)
            return static_cast<IQvFramer*>(this);
        return TQvInterfacedObject::FindInterface(iid);
    }
};
