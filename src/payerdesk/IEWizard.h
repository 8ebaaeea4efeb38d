// The backup and restore wizard: a dialog listing taxpayer kinds, taxpayers and declarations in
// a tree with check boxes; in backup mode it writes the chosen ones into an archive, in restore
// mode it imports the chosen ones of an archive or of a folder holding an interchange pair.
#pragma once

#include "ExchangePair.h"
#include "QvFiles.h"
#include "RestoreImport.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QVariant>
#include <memory>

class IQvFramer;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QProgressDialog;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

enum class TWizardMode { Backup, Restore };

// Backup: the argument is the selector ("First,Second"). Restore: empty asks for a file; a text
// naming a folder restores the pair there without showing the dialog; any other text is handed
// to the declaration kinds to convert. True when the dialog closed with OK or a restore ran.
bool RunWizard(IQvFramer* framer, const QVariant& argument, TWizardMode mode);

class TIEForm : public QDialog {
    Q_OBJECT
public:
    // Kinds of tree nodes.
    enum TNodeKind { RootNode = 0, KindNode = 1, TaxpayerNode = 2, DeclarationNode = 3 };

    TIEForm(IQvFramer* framer, TWizardMode mode, QWidget* parent = nullptr);
    ~TIEForm() override;

    // Builds the tree for the mode; false when the wizard is to end (cancelled or no data).
    bool Build(const QVariant& argument);
    // True when the restore source was a folder: the import runs at once, without the dialog.
    bool IsFolderRestore() const { return m_folderRestore; }
    // The import of the checked nodes; false when the pair is missing.
    bool Import();
    bool RestoreRan() const { return m_restoreRan; }
    // Not while a backup or an import runs.
    void reject() override;

private:
    void CreateControls();
    void AddKindIcons();
    bool BuildBackup(const QVariant& selector);
    bool BuildRestore(const QVariant& source);
    bool ChooseBackupFile();
    // Asks the declaration kinds to convert a source into the pair folder.
    bool ConvertWithKinds(const QString& source);
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, TNodeKind kind, const QString& key, const QString& caption,
                             const QString& info, int image);
    void UpdateStatus();
    void RunBackup();
    // A line of the restore's log; the lines reach the window with the progress, in one go.
    void Log(TLogTone tone, const QString& text);
    void FlushLog();
    void ShowProgress(int done, int total);
    void OnOk();

    IQvFramer* m_framer;
    TWizardMode m_mode;
    QTreeWidget* m_tree = nullptr;
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_fileEdit = nullptr;
    QToolButton* m_fileButton = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_restorePanel = nullptr;
    QCheckBox* m_skipExists = nullptr;
    QCheckBox* m_onlyTaxpayers = nullptr;
    QPlainTextEdit* m_descEdit = nullptr;
    QTextEdit* m_logEdit = nullptr;
    QList<std::pair<TLogTone, QString>> m_pendingLog;
    QWidget* m_logPage = nullptr;
    QProgressBar* m_progress = nullptr;
    QProgressDialog* m_progressWindow = nullptr;  // the folder restore's, while it runs
    QElapsedTimer m_progressShown;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QList<QIcon> m_images;
    bool m_busy = false;     // building the tree: no status updates
    bool m_working = false;  // a backup or an import runs
    bool m_folderRestore = false;
    bool m_restoreRan = false;
    QString m_pairFolder;
    std::unique_ptr<TQvWorkFolder> m_workFolder;
    TExchangeData m_data;
};
