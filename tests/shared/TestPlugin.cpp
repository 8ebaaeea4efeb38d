// A module built only for tests: it exports a factory of an object that lives in the module.
#include "QvConst.h"
#include "QvlObj.h"
#include "TestPluginIntf.h"

namespace {
int g_destroyed = 0;

class TTestGreeter : public TQvInterfacedObject, public ITestGreeter {
public:
    ~TTestGreeter() override { ++g_destroyed; }
    QString Greet(const QString& name) override { return QStringLiteral("你好, ") + name; }
    QString ModuleAppPath() override { return AppPath(); }
    bool ModuleMdiForms() override { return MdiForms(); }

protected:
    void* FindInterface(const QUuid& iid) override
    {
        if (iid == ITestGreeter::IID)
            return static_cast<ITestGreeter*>(this);
        return TQvInterfacedObject::FindInterface(iid);
    }
};
}  // namespace

QV_EXPORT HRESULT QvlTestGetGreeter(ITestGreeter** greeter)
{
    *greeter = new TTestGreeter;
    return S_OK;
}

QV_EXPORT int QvlTestDestroyed() { return g_destroyed; }
