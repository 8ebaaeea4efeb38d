// The history editor: the dialog base of the schedules that keep figures per year (the profit
// history of A09, the foreign income of A12, the prior-year adjustments of A14) and of the branch
// list. It edits working copies of the declared and the audited figures; the tabs between the two
// are shown only on a confirmed return (opening on the audit tab), otherwise the declared figures
// are edited without a tab strip. Rows are keyed (a year, or a year and a country): the entry row
// under the list adds a row whose key is new, modifies the row of its key, and deletes the
// selected rows; Return in an entry editor (not in a sheet) adds or modifies, Delete in the list deletes. A year
// lies between the first year the enterprise may have figures for (its opening year) and the
// last the dialog allows. When neither adding nor modifying is possible, the dialog says why.
#pragma once

#include <QDialog>
#include <QList>

class QDoubleSpinBox;
class QHeaderView;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
struct TQvReportData;

namespace Fgn2004 {

// The first year an enterprise without an opening date may have figures for: it sets no bound
// of its own.
inline constexpr int NoOpeningYear = 1900;

// The year of the enterprise's opening date on the enterprise page of the instance's
// declaration: `fallback` without the page, NoOpeningYear when the page has no date.
int OpeningYearOf(TQvReportData* data, int fallback);

class THistoryEditor : public QDialog {
public:
    // The tab of the working copy shown.
    enum TTab { DeclaredTab = 0, AuditTab = 1 };

    QTabBar* rzt = nullptr;           // 企业自行申报数据 / 主管机关审核数据
    QTreeWidget* rlList = nullptr;    // the rows of the current copy
    QHeaderView* H1 = nullptr;        // the headings over the entry editors
    QWidget* rzp1 = nullptr;          // the entry row
    QWidget* RzPanel1 = nullptr;      // the row of the list buttons
    QPushButton* btnAppend = nullptr;
    QPushButton* btnModify = nullptr;
    QPushButton* btnDelete = nullptr;
    QLabel* lbReason = nullptr;       // why the entry can be neither added nor saved
    QLabel* lbMemo = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    THistoryEditor(QWidget* parent, const QString& name, const QString& title, const QString& listCaption,
                   const QStringList& listHeadings, const QString& note);

    // Adds an entry editor under its heading (clicking the heading focuses it).
    void AddEntry(const QString& heading, QWidget* editor);
    static QSpinBox* NewYearEdit(QWidget* parent, const char* name);
    static QDoubleSpinBox* NewAmountEdit(QWidget* parent, const char* name);
    // Ends the set-up: the read-only state, the tabs by the confirmed state, the first list.
    void Start(bool readOnly, bool confirmed);

    // The copy the current tab shows.
    TTab CurrentTab() const;
    bool ReadOnly() const { return m_readOnly; }
    bool YearInRange(int year) const { return year >= FirstYear && year <= LastYear; }
    // A row of the list with its key and texts.
    QTreeWidgetItem* AddRow(const QString& key, const QStringList& texts);
    static QString KeyOf(const QTreeWidgetItem* item);
    // The list again from the current copy, the entry row kept.
    void Refresh();

    // What a schedule's dialog says.
    virtual void FillList() = 0;                                // rows of the current copy (AddRow)
    virtual QString EntryKey() const = 0;                       // the key the entry row gives
    virtual QString EntryProblem() const = 0;                   // why it cannot be a row; empty when it can
    virtual bool EntryDiffers(const QTreeWidgetItem* row) const = 0;
    virtual void TakeRow(const QTreeWidgetItem* row) = 0;       // the row into the entry editors
    virtual void StoreEntry() = 0;                              // into the current copy, by its key
    virtual void DeleteRow(const QString& key) = 0;             // from the current copy
    virtual void Commit() = 0;                                  // OK on a return that may be changed

    int FirstYear = 1950;
    int LastYear = 2100;

    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The buttons and the reason line again, after an editor that sends no change of its own
    // (an embedded sheet) was changed.
    void UpdateButtons();

private:
    void Store(QPushButton* button);
    void DeleteSelected();
    QTreeWidgetItem* RowOfKey(const QString& key) const;

    QList<QWidget*> m_editors;
    bool m_readOnly = false;
    bool m_loading = true;
};

}  // namespace Fgn2004
