// Tab 0 of the main window: the taxpayers by kind on the left, the selected taxpayer's
// declarations on the right, the notes strip below them, and the program's menu, toolbar and
// commands. Closing it closes the program.
#pragma once

#include "QvForms.h"
#include "exImageList.h"

#include <QVariant>

class TQvFramer;
class IQvTaxpayerKind;
class QAction;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDeclareTree;
class TQvNotes;
class TTaxpayerTree;
struct TTaxpayerRec;
struct TDeclareRec;

class TTaxpayerManager : public TQvForm {
    Q_OBJECT
public:
    // The framer of the run is taken from TQvFramer::Instance(); without one the window is
    // empty and its commands do nothing.
    explicit TTaxpayerManager(QWidget* parent = nullptr);
    ~TTaxpayerManager() override;

    // A command of the framer: "Import" (restore from the folder in `argument`), "Homepage",
    // "Feedback", "TaxpayerEdited" (the taxpayer record in `argument` changed), "WindowClosed"
    // (an edit window is gone: what it left of its declaration, a discard read back among it).
    Q_INVOKABLE void ExecuteHostCommand(const QString& verb, const QVariant& argument);

    // True when the taxpayer record (or, without one, the user) has at least `level`; else
    // shows the rights message when asked to.
    bool HasRights(TTaxpayerRec* taxpayer, int level, bool showMessage);

    // Creates a taxpayer of `kind` through the parameter editor.
    void NewTaxpayer(IQvTaxpayerKind* kind);
    // The selector handed to the backup: taxpayer part "," declaration part.
    QString BackupSelector() const;

    TTaxpayerTree* vtTaxpayers() const { return m_taxpayers; }
    TDeclareTree* vtDeclares() const { return m_declares; }
    QTreeWidget* vtNotes() const { return m_notesTree; }
    QWidget* InfoPanel() const { return m_infoPanel; }
    QSplitter* MainSplitter() const { return m_mainSplitter; }
    QLineEdit* tpQuickSearchEdit() const { return m_search; }
    QToolButton* FindButton() const { return m_findButton; }
    TQvNotes* Notes() const { return m_notes; }
    TexImageList& ExImages() { return m_images; }
    QMenu* TaxpayerKindMenu() const { return m_kindMenu; }
    QMenu* TaxpayerMenu() const { return m_taxpayerMenu; }
    QMenu* DeclareMenu() const { return m_declareMenu; }

    QAction *actNewTaxpayer, *actNewTaxpayerOfKind, *actEditTaxpayer, *actDeleteTaxpayer,
        *actTaxpayerPermits, *actImport, *actExport, *actUserManager, *actViewLog, *actSettings,
        *actHelp, *actHomepage, *actFeedback, *actAbout, *actExit, *actNewDeclare, *actOpenDeclare,
        *actDeleteDeclare, *actDeclare, *actAllowDeclare;

    // The maker's home page and support address.
    static QString HomepageAddress();
    static QString FeedbackAddress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    QWidget* CreateTaxpayerPane();
    QWidget* CreateDeclarePane();
    void ReadLayout();
    void WriteLayout();
    void BuildTaxpayerTree();
    void TaxpayerSelectionChanged();
    void UpdateTaxpayerActions();
    void UpdateDeclareActions();
    // The declarations' lines as their records stand, and the commands that follow them.
    void RefreshDeclares();
    void RebuildDeclares();
    static QString NothingFoundText(const QString& text);
    void QuickSearchChanged(const QString& text);

    void DoNewTaxpayer();
    void DoNewTaxpayerOfKind();
    void DoEditTaxpayer();
    void TaxpayerDoubleClicked(QTreeWidgetItem* item);
    void DoDeleteTaxpayer();
    void DoTaxpayerPermits();
    void DoRestore(const QVariant& source);
    void DoBackup();
    void DoHelp();
    void DoNewDeclare();
    void DoOpenDeclare();
    void DoDeleteDeclare();
    void DoDeclare(bool confirm);
    void DeclareContextMenu(const QPoint& position);
    void TaxpayerContextMenu(const QPoint& position);

    TTaxpayerRec* SelectedTaxpayer() const;
    IQvTaxpayerKind* SelectedKind() const;

    TQvFramer* m_framer;
    QString m_programFolder;
    TexImageList m_images;
    TTaxpayerTree* m_taxpayers = nullptr;
    TDeclareTree* m_declares = nullptr;
    QTreeWidget* m_notesTree = nullptr;
    QWidget* m_infoPanel = nullptr;
    QSplitter* m_mainSplitter = nullptr;
    QSplitter* m_rightSplitter = nullptr;
    QLineEdit* m_search = nullptr;
    QToolButton* m_findButton = nullptr;
    QMenu* m_kindMenu = nullptr;
    QMenu* m_taxpayerMenu = nullptr;
    QMenu* m_declareMenu = nullptr;
    TQvNotes* m_notes = nullptr;
    // The record of a new taxpayer whose editing was cancelled, kept for the next attempt.
    TTaxpayerRec* m_pending = nullptr;
    int m_leftPanePercent = 35;
    int m_infoPaneHeight = 46;
    bool m_layoutApplied = false;
};
