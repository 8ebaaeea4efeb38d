// The window in which one opened declaration is edited: the current report in the book, the
// report group bar on the left, the menu bar and two toolbars built from the plug-in's report
// actions, and an information bar with the two help panes and the tree of check messages.
// A declaration plug-in creates it through NewDeclareEditWindow and drives it through
// IDeclareEditWindow; the host shows it as a tab and reaches its declaration through
// IFramedChildWindow.
#pragma once

#include "EditWindowIntf.h"
#include "QvForms.h"
#include "QvlObj.h"

#include <QPointer>
#include <QTextBrowser>

class TexImageList;
class TReportGroupBar;
class TReportActionItem;
class QAction;
class QDateEdit;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// A help pane: a browser without frame or context menu. The banner images come from the
// library's resources when the module folder does not hold them.
class TFlatWebBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit TFlatWebBrowser(QWidget* parent);
    // Shows a page; the previous page stays when the text cannot be shown.
    void LoadPage(const QString& html);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString m_page;  // the page in view
};

class TfrmSingleDeclare : public TQvForm,
                          public TQvInterfacedObject,
                          public IDeclareEditWindow,
                          public IQvComponentReference {
    Q_OBJECT
public:
    explicit TfrmSingleDeclare(TDeclareRec* decl, QWidget* parent = nullptr);
    ~TfrmSingleDeclare() override;

    // Closes the window at once, without the save prompt (the library is being released).
    void FreeWithoutPrompt();

    // IFramedChildWindow
    IQvFramer* GetFramer() override;
    TDeclareRec* GetDeclareRec() override { return m_decl; }
    bool ConfirmClose() override;
    HRESULT Reserved() override { return E_NOTIMPL; }
    // IDeclareEditWindow
    TF1Book* GetReportBook() override { return m_book; }
    bool GetReportListHidden() override { return m_reportListHidden; }
    void SetReportListHidden(bool value) override;
    TActionItemList* GetSystemMenuItems() override { return &m_systemItems; }
    TActionItemList* GetEditMenuItems() override { return &m_editItems; }
    TActionItemList* GetViewMenuItems() override { return &m_viewItems; }
    TActionItemList* GetHelpMenuItems() override { return &m_helpItems; }
    TActionItemList* GetMainToolbarItems() override { return &m_mainToolbarItems; }
    TActionItemList* GetReportToolbarItems() override { return &m_reportToolbarItems; }
    TReportGroupList* GetReportGroups() override { return &m_groups; }
    std::int32_t GetImageBase() override { return m_imageBase; }
    TReportExInfoList* GetCheckMessages() override { return &m_checkMessages; }
    TActionItemRec* GetCellActionItem() override { return &m_cellItem; }
    void ShowCellInfo(const QString& html) override;
    void ShowReportNotes(const QString& html) override;
    void ClearCheckMessages() override;
    void RefreshCheckMessages() override;
    void SetFreezePoint(std::int32_t value) override { m_freezePoint = std::uint32_t(value); }
    TQvReportData* GetCurrentReport() override;
    void SetCurrentReport(TQvReportData* report) override;
    std::int32_t AddImage(HMODULE module, const QString& name) override;
    void RebuildMainToolbar() override;
    void RebuildReportToolbar() override;
    void RebuildSystemMenu() override;
    void RebuildEditMenu() override;
    void RebuildViewMenu() override;
    void RebuildHelpMenu() override;
    void UpdateReportGroup(TReportGroupRec* group) override;
    void BookCommand() override;
    void PrintPreview() override;
    void BookCommandFlag(bool showDialog) override;
    bool EndCellEdit() override;
    // IQvComponentReference
    QWidget* GetComponent() override { return this; }

    int Zoom() const { return m_zoom; }
    void SetZoom(int percent);
    void ZoomStep(bool larger);
    // The operation hint shown and the cycle's tick counter (the timer advances it each second).
    void HintTick();

protected:
    void* FindInterface(const QUuid& iid) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    // Ends what is being typed (EndCellEdit) and marks the declaration changed when the book is;
    // false when the entry is refused.
    bool EndPendingEdit();
    void showEvent(QShowEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolbars();
    void CreateLayout();
    void CreateInfoBar();
    void ApplyRememberedValues();
    void WriteRememberedValues();

    void SetLeftPane(bool wanted);
    void SetInfoBar(bool visible);
    void SetMenuBar(bool visible);
    void ApplyReportView();
    void ApplyFreeze();
    // Runs a change of the book's view without counting it as an edit.
    template <class F>
    void KeepModified(F&& change);

    // The item builder: turns records into items of a toolbar or a menu from index on.
    void BuildItems(QWidget* container, TActionItemList* list, bool toolbar, bool store, int baseLevel, int index);
    void Rebuild(QWidget* container, TActionItemList& list, bool toolbar, int firstIndex);
    void UpdateOneGroup(TReportGroupRec* group);
    void UpdateGroupVisibility();
    // Registers with the window the keys of the commands its menus, toolbars and groups offer.
    void UpdateCommandKeys();
    void BuildAllReportsMenu();
    void BuildMainMenuDropDown();
    TReportGroupRec* ActiveGroup();

    // Book events.
    void BookStartEdit(QString& text, bool& cancel);
    void BookEndEdit(QString& text, bool& cancel);
    void BookDblClick(int row, int col);
    void BookSelChange();
    void PlaceCellHint();
    void DatePicked();
    void ClearCellActionItem();

    void MessageNodeClicked(QTreeWidgetItem* node);
    void UpdateExpanelCaption();
    void ShowCurrentCellHelp();
    QIcon Image(int index) const;
    IQvDeclare2* Declaration() const;

    TDeclareRec* m_decl;
    bool m_reportListHidden = false;
    bool m_reportListWanted = true;
    bool m_infoBarVisible = true;
    bool m_menuBarVisible = true;
    int m_zoom = 100;
    int m_leftWidth = 195;
    int m_infoHeight = 211;
    bool m_sizesApplied = false;
    std::uint32_t m_freezePoint = 0;
    int m_imageBase = 0;
    TQvReportData* m_currentReport = nullptr;
    bool m_discard = false;
    bool m_closingWithoutPrompt = false;

    TReportGroupList m_groups;
    TActionItemList m_systemItems, m_editItems, m_viewItems, m_helpItems;
    TActionItemList m_mainToolbarItems, m_reportToolbarItems;
    TReportExInfoList m_checkMessages;
    QStringList m_operationHints;
    TActionItemRec m_cellItem;
    int m_hintCounter = 0;

    TF1Book* m_book;
    TexImageList* m_images;

    QAction *actClose, *actExitApplication, *actAbout, *actHelp, *actCellHelp, *actWeb, *actEmail;
    QAction *actShowMenuBar, *actShowLeft, *actShowExInfo, *actViewCellHdr, *actFixSize, *actFreeze;
    QAction *actZoomIn, *actZoomOut;
    QMenuBar* stbMainMenu;
    QMenu *tbiSystem, *tbiEdit, *tbiView, *tbiHelp;
    // The menu bar's own entry of 查看: the report groups go in front of it. (The menu's
    // menuAction() is taken over while the main-menu drop-down shows the menu.)
    QAction* m_viewBarItem = nullptr;
    // The commands whose keys the window carries.
    QList<QPointer<QAction>> m_commandKeys;
    QToolBar *stbMain, *stbReport, *stbRepList;
    QAction *tbiMainMenu, *tbiZoom, *stiShowInfo, *stiAllReport, *stiReportCaption, *tbiFormat;
    QMenu *m_mainMenuDrop, *m_allReportsDrop;
    QWidget* rspLeft;
    TReportGroupBar* rgbReplist;
    QSplitter *m_hSplit, *m_vSplit;
    QLabel* rzHintPanel;
    QWidget* m_bookView;
    QToolBar* rpCellHint;
    QDateEdit* rzdtmpckrDate;
    QAction* m_dateAction;
    QToolButton* tbxExpanel;
    QWidget* rspInfobar;
    QTabWidget* InfoPages;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3;
    TFlatWebBrowser *wbCellInfo, *WBReportDoc;
    QTreeWidget* vstReportInfo;
    QTreeWidgetItem* m_roots[4];
    QTimer* ShowTimer;
    QTimer* m_blinkTimer;
    bool m_blinkOn = false;
    bool m_calendarMade = false;  // the date picker's calendar, made when first needed
    bool m_cellBarPutAway = false;  // Esc put the cell's floating bar away until another cell is chosen
};
