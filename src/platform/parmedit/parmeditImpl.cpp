/*
 * Opens the parameter dialog modally on a given set, taking the parsers and parent window from the
 * framer when one is set.
 */
#include "parmeditImpl.h"

#include "ParamsDialog.h"
#include "QvDialogs.h"

#include <QApplication>

void* TQvParamsEditor::FindInterface(const QUuid& iid)
{
    if (iid == IQvParamsEditor::IID)
        return static_cast<IQvParamsEditor*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

void TQvParamsEditor::SetCaptions(const QString& caption, const QString& title)
{
    m_caption = caption;
    m_title = title;
}

bool TQvParamsEditor::Edit(IQvParams* params)
{
    if (!params)
        return false;
    // Without a framer there are no parsers, and the dialog then shows its parameters as read-only
    // text.
    IQvParamParsers* parsers = m_framer ? m_framer->GetParamParsers() : nullptr;
    QWidget* parent = m_framer ? m_framer->GetMainHandle() : nullptr;
    if (!parent)
        parent = QApplication::activeWindow();
    TParamsDialog dialog(params, parsers, parent);
    // Window caption and heading stand in for each other, so setting one fills both.
    dialog.setWindowTitle(m_caption.isEmpty() ? m_title : m_caption);
    dialog.SetTitle(m_title.isEmpty() ? m_caption : m_title, m_icon);
    return dialog.exec() == QDialog::Accepted;
}

QV_EXPORT HRESULT QvlGetParamsEditor(IQvParamsEditor** editor)
{
    if (!editor)
        return E_NOINTERFACE;
    *editor = new TQvParamsEditor();
    return S_OK;
}
