// The list of the itemised "其他" expenses of one side of A03 (TfrmExA0300List): the items with
// their book, declared and (once confirmed) provisional figures and remarks, a total row, and
// the editors below a header whose sections lead to them. An item is added or changed by its
// name; a read-only return shows the list alone.
#pragma once

#include "UnitReportA0300.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QHeaderView;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace Fgn2004 {

class TfrmExA0300List : public QDialog {
public:
    // `side` 1 operating, 2 management; `audit` shows the provisional figures.
    TfrmExA0300List(QWidget* parent, int side, const TA0300ExList& items, bool audit, bool readOnly);

    // The working list, in its order.
    const TA0300ExList& Items() const { return m_items; }

    QGroupBox* gbList = nullptr;
    QTreeWidget* rlList = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModify = nullptr;
    QPushButton* btnDelete = nullptr;
    QWidget* pnlEdit = nullptr;
    QHeaderView* hcEdit = nullptr;
    QComboBox* reProject = nullptr;
    QLineEdit* rnAccount = nullptr;
    QLineEdit* rnDeclare = nullptr;
    QLineEdit* rnAudit = nullptr;
    QLineEdit* reRemark = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList();
    void RowSelected();
    void EditorChanged();
    void Store();
    void Delete();
    void PlaceEditors();
    int IndexOf(const QString& name) const;

    TA0300ExList m_items;
    bool m_audit;
    bool m_readOnly;
};

// Shows the list of a side (1 operating, 2 management) of an A03 instance; an error "无效调用" for
// another report's instance. True when the user changed the list of a return that may be
// changed: the side's list is then the dialog's, its line 24 cleared and the declaration
// modified; the caller computes.
bool ShowExA0300List(TQvReportData* data, int side);

}  // namespace Fgn2004
