// The edit-window library as the host and the declaration plug-ins see it: its exports and the
// interface through which the host reaches the declaration of a hosted window.
#pragma once

#include "QvlIntf.h"

#include <QWidget>

struct TPrintItems;

// The leading part of the edit window's interface: all that the host uses of a hosted window.
// IDeclareEditWindow continues it with the operations the declaration plug-ins call.
class IFramedChildWindow : public virtual IQvUnknown {
public:
    QV_INTERFACE_ID(0xA90B8AEA, 0xE797, 0x4076, 0x82, 0xFB, 0x82, 0xE5, 0xCA, 0x2E, 0xBD, 0x6B)
    virtual IQvFramer* GetFramer() = 0;
    virtual TDeclareRec* GetDeclareRec() = 0;
    // The window's own save prompt; false when the user cancelled.
    virtual bool ConfirmClose() = 0;
    virtual HRESULT Reserved() = 0;

protected:
    ~IFramedChildWindow() = default;
};

// A hosted window that stands for an interface object names it in this property (an
// IQvUnknown* held as void*); the host asks that object for IFramedChildWindow. A property is
// used because type information is per module, so the host cannot cast the widget itself.
inline constexpr char QvFramedChildProperty[] = "qvFramedChild";

inline void SetFramedChild(QWidget* form, IQvUnknown* object)
{
    form->setProperty(QvFramedChildProperty, QVariant::fromValue(static_cast<void*>(object)));
}

// The IFramedChildWindow of a hosted window; null when the window does not answer it.
inline IFramedChildWindow* FramedChildOf(const QWidget* form)
{
    if (!form)
        return nullptr;
    auto* object = static_cast<IQvUnknown*>(form->property(QvFramedChildProperty).value<void*>());
    return QvQuery<IFramedChildWindow>(object);
}

// Exports of the edit-window library (libsheetdesk.so), resolved by name.
extern "C" {
using TInitDeclareEdit = std::int32_t (*)(QWidget* appHandle);
using TFreeDeclareEdit = std::int32_t (*)();
using TNewDeclareEditWindow = void (*)(TDeclareRec* decl, IDeclareEditWindow** window);
using TShowPrintAllDialog = bool (*)(QList<TPrintItems*>* items);
}
