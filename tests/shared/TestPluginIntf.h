// The interface of the test plug-in: a module-side object and the module's own values.
#pragma once

#include "QvlIntf.h"

class ITestGreeter : public virtual IQvUnknown {
public:
    QV_INTERFACE_ID(0x1E57A001, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01)
    virtual QString Greet(const QString& name) = 0;
    virtual QString ModuleAppPath() = 0;
    virtual bool ModuleMdiForms() = 0;

protected:
    ~ITestGreeter() = default;
};

extern "C" {
using TQvlTestGetGreeter = HRESULT (*)(ITestGreeter** greeter);
using TQvlTestDestroyed = int (*)();
}
