// A declaration plug-in for the registry's tests. QV_TEST_KIND_COUNT kinds are registered in
// one call (3: "ABC" 3001, "企业所得税季报" 3002, "扣缴所得税报告表" 3101); -1 builds a library
// without the registration export.
#include "QvlObj.h"

namespace {
int g_destroyed = 0;

class TTestDeclare : public TQvInterfacedObject, public IQvDeclare {
public:
    TTestDeclare(IQvDeclares* declares, std::int32_t code, const QString& name)
        : m_declares(declares), m_code(code), m_name(name)
    {
    }
    ~TTestDeclare() override { ++g_destroyed; }

    IQvDeclares* GetDeclares() override { return m_declares; }
    IQvFramer* GetFramer() override { return m_declares->GetFramer(); }
    std::int32_t GetCode() override { return m_code; }
    QString GetName() override { return m_name; }
    std::uint8_t GetKind() override { return 3; }
    QIcon GetIcon() override { return QIcon(); }
    QIcon GetDeclareIcon(TDeclareRec*) override { return QIcon(); }
    bool AcceptsTaxpayerKind(IQvTaxpayerKind*) override { return true; }
    bool AcceptsTaxpayer(TTaxpayerRec*) override { return true; }
    std::int32_t Reserved13() override { return 0; }
    std::int32_t TaxpayerChanged(TDeclareRec*) override { return 0; }
    bool NewDeclare(TDeclareRec*) override { return false; }
    std::int32_t OpenDeclare(TDeclareRec*) override { return 1; }
    std::int32_t CloseDeclare(TDeclareRec*) override { return 0; }
    bool SaveDeclare(TDeclareRec*) override { return false; }
    std::int32_t LoadFromStream(TDeclareRec*, QIODevice*) override { return 1; }
    std::int32_t SaveToStream(TDeclareRec*, QIODevice*) override { return 1; }
    std::int32_t Declare(TDeclareRec*) override { return 1; }
    std::int32_t ConfirmDeclare(TDeclareRec*) override { return 1; }
    HRESULT DoAction(std::int32_t, const QVariant&) override { return E_NOTIMPL; }

protected:
    void* FindInterface(const QUuid& iid) override
    {
        if (iid == IQvDeclare::IID)
            return static_cast<IQvDeclare*>(this);
        return TQvInterfacedObject::FindInterface(iid);
    }

private:
    IQvDeclares* m_declares;
    std::int32_t m_code;
    QString m_name;
};
}  // namespace

QV_EXPORT int QvlTestDeclaresDestroyed() { return g_destroyed; }

#if QV_TEST_KIND_COUNT >= 0
QV_EXPORT HRESULT QvlGetDeclare(IQvDeclares* declares)
{
    const struct {
        std::int32_t code;
        const char16_t* name;
    } kinds[] = {{3001, u"ABC"}, {3002, u"企业所得税季报"}, {3101, u"扣缴所得税报告表"}};
    for (int i = 0; i < QV_TEST_KIND_COUNT; ++i)
        declares->Register(new TTestDeclare(declares, kinds[i].code, QString::fromUtf16(kinds[i].name)));
    // Plug-ins take the application handle through the registry's framer.
    if (IQvFramer* framer = declares->GetFramer())
        framer->GetAppHandle();
    return 0;
}
#endif
