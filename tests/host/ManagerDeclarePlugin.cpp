// Declaration kinds for the taxpayer manager's tests: an annual, a quarterly and a half-yearly
// kind, built on the host tests' test declaration. A new declaration starts on the date in the
// application property ManagerNextPeriodProperty (1 January of this year without one) and is
// undeclared; opening, declaring and confirming are recorded as stub calls.
#include "HostStubCalls.h"
#include "HostTestObjects.h"
#include "ManagerTestKinds.h"
#include "QvConst.h"
#include "QvDate.h"

namespace {

class TManagerDeclare : public TTestDeclare {
public:
    TManagerDeclare(IQvDeclares* declares, std::int32_t code, std::uint8_t kind, const QString& name)
        : m_code(code), m_kind(kind)
    {
        Declares = declares;
        Name = name;
    }
    std::int32_t GetCode() override { return m_code; }
    std::uint8_t GetKind() override { return m_kind; }
    bool NewDeclare(TDeclareRec* decl) override
    {
        QDate start = qApp->property(ManagerNextPeriodProperty).toDate();
        if (!start.isValid())
            start = QDate(QDate::currentDate().year(), 1, 1);
        decl->ST = std::int32_t(DateToSerial(start));
        decl->SB = decl->ST;
        decl->CT = decl->LT = NowSerial();
        decl->Flags = QvStatusUndeclared;
        decl->Caption = PeriodCaption(start, m_kind) + Name;
        RecordStubCall(QStringLiteral("NewDeclare ") + decl->Caption);
        return true;
    }
    std::int32_t OpenDeclare(TDeclareRec* decl) override
    {
        RecordStubCall(QStringLiteral("OpenDeclare ") + decl->Caption);
        return 0;
    }
    std::int32_t Declare(TDeclareRec* decl) override
    {
        RecordStubCall(QStringLiteral("Declare ") + decl->Caption);
        decl->Flags = (decl->Flags & ~QvStatusMask) | QvStatusDeclared;
        return 0;
    }
    std::int32_t ConfirmDeclare(TDeclareRec* decl) override
    {
        RecordStubCall(QStringLiteral("ConfirmDeclare ") + decl->Caption);
        decl->Flags = (decl->Flags & ~QvStatusMask) | QvStatusConfirmed;
        return 0;
    }

private:
    std::int32_t m_code;
    std::uint8_t m_kind;
};

}  // namespace

QV_EXPORT HRESULT QvlGetDeclare(IQvDeclares* declares)
{
    for (const TManagerKindDef& def : ManagerKinds)
        declares->Register(new TManagerDeclare(declares, def.Code, def.PeriodKind, QString::fromUtf16(def.Name)));
    return S_OK;
}
