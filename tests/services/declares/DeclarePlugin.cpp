// A declaration plug-in for the registry's tests. QV_TEST_KIND_COUNT kinds are registered in
// one call (3: "ABC" 3001, "企业所得税季报" 3002, "扣缴所得税报告表" 3101); -1 builds a library
// without the registration export.
#include "QvlObj.h"
#include "TestDeclare.h"

namespace {
int g_destroyed = 0;

// The registry looks only at codes and names; the other operations answer "not done".
class TTestDeclare : public TTestDeclareBase {
public:
    TTestDeclare(IQvDeclares* declares, std::int32_t code, const QString& name)
        : TTestDeclareBase(code, name)
    {
        Declares = declares;
        PeriodKind = 3;
    }
    ~TTestDeclare() override { ++g_destroyed; }

    bool NewDeclare(TDeclareRec*) override { return false; }
    std::int32_t OpenDeclare(TDeclareRec*) override { return 1; }
    bool SaveDeclare(TDeclareRec*) override { return false; }
    std::int32_t LoadFromStream(TDeclareRec*, QIODevice*) override { return 1; }
    std::int32_t SaveToStream(TDeclareRec*, QIODevice*) override { return 1; }
    std::int32_t Declare(TDeclareRec*) override { return 1; }
    std::int32_t ConfirmDeclare(TDeclareRec*) override { return 1; }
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
