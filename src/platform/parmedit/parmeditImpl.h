// The parameter editor handed to the host: remembers the captions and icon for the next Edit.
#pragma once

#include "QvlObj.h"

class TQvParamsEditor : public TQvInterfacedObject, public IQvParamsEditor {
public:
    void SetFramer(IQvFramer* framer) override { m_framer = framer; }
    void SetCaption(const QString& text) override { m_caption = text; }
    void SetIcon(const QIcon& icon) override { m_icon = icon; }
    // Modal; true when the user confirmed valid values, which are then in params.
    bool Edit(IQvParams* params) override;
    void SetCaptions(const QString& caption, const QString& title) override;

protected:
    void* FindInterface(const QUuid& iid) override;

private:
    IQvFramer* m_framer = nullptr;
    QString m_caption;
    QString m_title;
    QIcon m_icon;
};
