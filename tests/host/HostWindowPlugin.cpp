// A module window for the hosting tests: a hosted form that lives in a library and stands for a
// declaration, the way the edit windows do.
#include "DeclareEditIntf.h"
#include "QvForms.h"
#include "QvlObj.h"

#include <QLabel>

namespace {

class TTestHostedForm : public TQvForm, public TQvInterfacedObject, public IFramedChildWindow {
public:
    explicit TTestHostedForm(TDeclareRec* decl) : m_decl(decl)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(decl ? decl->Caption : QStringLiteral("窗口"));
        setCentralWidget(new QLabel(windowTitle(), this));
        SetFramedChild(this, static_cast<IFramedChildWindow*>(this));
        AfterConstruction();
    }
    IQvFramer* GetFramer() override { return nullptr; }
    TDeclareRec* GetDeclareRec() override { return m_decl; }
    bool ConfirmClose() override { return true; }
    HRESULT Reserved() override { return E_NOTIMPL; }

protected:
    void* FindInterface(const QUuid& iid) override
    {
        if (iid == IFramedChildWindow::IID)
            return static_cast<IFramedChildWindow*>(this);
        return TQvInterfacedObject::FindInterface(iid);
    }

private:
    TDeclareRec* m_decl;
};

}  // namespace

QV_EXPORT QWidget* QvlTestNewHostedForm(TDeclareRec* decl) { return new TTestHostedForm(decl); }
