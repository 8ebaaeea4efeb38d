// The edit window as the declaration plug-ins see it. The window library implements it; the
// plug-ins keep the interface in the declaration record (TDeclareRec::EditWindow).
#pragma once

#include "DeclareEditIntf.h"
#include "DeclareIntf.h"

class TF1Book;

// Continues IFramedChildWindow (the part the host uses) with the operations of the plug-ins.
class IDeclareEditWindow : public IFramedChildWindow {
public:
    QV_INTERFACE_ID(0x6CB47665, 0xF7E0, 0x4AFA, 0xBB, 0x1C, 0xA3, 0xC0, 0x33, 0x68, 0x6E, 0x9C)
    virtual TF1Book* GetReportBook() = 0;
    virtual bool GetReportListHidden() = 0;
    virtual void SetReportListHidden(bool value) = 0;
    // The window's item lists: the plug-in fills one and calls the matching rebuild operation.
    virtual TActionItemList* GetSystemMenuItems() = 0;
    virtual TActionItemList* GetEditMenuItems() = 0;
    virtual TActionItemList* GetViewMenuItems() = 0;
    virtual TActionItemList* GetHelpMenuItems() = 0;
    virtual TActionItemList* GetMainToolbarItems() = 0;
    virtual TActionItemList* GetReportToolbarItems() = 0;
    virtual TReportGroupList* GetReportGroups() = 0;  // null entries separate groups
    // Images from 30000 on are the plug-in's own: image n is at GetImageBase() + n - 30000.
    virtual std::int32_t GetImageBase() = 0;
    virtual TReportExInfoList* GetCheckMessages() = 0;
    // The window's own action item of the current cell, filled during SelectionChanged.
    virtual TActionItemRec* GetCellActionItem() = 0;
    virtual void ShowCellInfo(const QString& html) = 0;
    virtual void ShowReportNotes(const QString& html) = 0;
    virtual void ClearCheckMessages() = 0;
    virtual void RefreshCheckMessages() = 0;
    virtual void SetFreezePoint(std::int32_t value) = 0;
    virtual TQvReportData* GetCurrentReport() = 0;
    virtual void SetCurrentReport(TQvReportData* report) = 0;
    // Adds an icon to the window's image list; its index, -1 when it cannot be loaded.
    virtual std::int32_t AddImage(HMODULE module, const QString& name) = 0;
    virtual void RebuildMainToolbar() = 0;
    virtual void RebuildReportToolbar() = 0;
    virtual void RebuildSystemMenu() = 0;
    virtual void RebuildEditMenu() = 0;
    virtual void RebuildViewMenu() = 0;
    virtual void RebuildHelpMenu() = 0;
    virtual void UpdateReportGroup(TReportGroupRec* group) = 0;  // null: every group
    virtual void BookCommand() = 0;                  // page set-up of the book
    virtual void PrintPreview() = 0;
    virtual void BookCommandFlag(bool showDialog) = 0;  // prints the book
    // Ends what is being typed into the grid as Enter ends it (without moving on); false when
    // the entry is refused: the cell stays in edit with what was typed and the refusal's message
    // has been shown. Every command of the declaration runs only after it.
    virtual bool EndCellEdit() = 0;

protected:
    ~IDeclareEditWindow() = default;
};

// The component reference that an edit window also answers: the window object itself, through
// which a plug-in shows the window.
class IQvComponentReference : public virtual IQvUnknown {
public:
    QV_INTERFACE_ID(0xE28B1858, 0xEC86, 0x4559, 0x8F, 0xCD, 0x6B, 0x4F, 0x82, 0x41, 0x51, 0xED)
    virtual QWidget* GetComponent() = 0;

protected:
    ~IQvComponentReference() = default;
};
