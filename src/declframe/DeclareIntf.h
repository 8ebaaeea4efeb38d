// The declaration and report interfaces of the 2008 framework and the records that travel with
// their calls. A declaration kind answers IQvDeclare and its continuation IQvDeclare2 with one
// object; its reports are reached through IQvReports (the list) and IQvReport (one report, which
// serves every instance of its code in every declaration).
#pragma once

#include "QvlIntf.h"
#include "ReportActionIntf.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <cstdint>

class IQvReports;
class IQvReport;
class TF1Book;
class TCustomReportAction;
class TReportAction;
struct _xmlNode;

// One report instance within one declaration. Made by the report that creates it and released
// by the same report; several instances of one report may exist in one declaration.
struct TQvReportData {
    TDeclareRec* Declare = nullptr;  // the owning declaration; null for an instance made without one
    IQvReport* Report = nullptr;     // the report that made the instance and interprets Block
    QString Name;                    // display name from the report code table
    std::uint8_t Active = 0;         // 255 while shown in the edit window
    void* Block = nullptr;           // the report's own data; layout belongs to the report class
    QList<TCustomReportAction*>* Actions = nullptr;  // built on first use; entry 0 shows the report
    std::uint16_t ErrorCount = 0;
    std::uint16_t DoubtCount = 0;
    std::uint16_t HintCount = 0;
    QString Errors;  // numbered texts of the last check
    QString Doubts;
    QString Hints;
};
using PQvReportData = TQvReportData*;

// Kinds of check messages.
inline constexpr std::uint8_t QvMsgError = 0;
inline constexpr std::uint8_t QvMsgDoubt = 1;
inline constexpr std::uint8_t QvMsgHint = 2;
inline constexpr std::uint8_t QvMsgOperationHint = 3;  // counted nowhere; listed apart by the window

// One check message. The actions belong to their report instances; the list only refers to them.
struct TReportExInfo {
    std::uint8_t Kind = QvMsgError;
    QList<IReportAction*> Actions;
    QString Text;
};
using PReportExInfo = TReportExInfo*;

// One node of an action tree handed to the edit window.
struct TActionItemRec {
    IReportAction* Action = nullptr;  // null: a separator
    std::int32_t Level = 0;
    QObject* Item = nullptr;      // the window's menu or toolbar item (owned by the window)
    std::uint8_t DropDown = 0;    // toolbar node with children: non-zero makes a split button
    QList<TActionItemRec*>* Children = nullptr;
};
using PActionItemRec = TActionItemRec*;

// One group of the edit window's report panel.
struct TReportGroupRec {
    std::int32_t Index = 0;
    IReportAction* Action = nullptr;
    QObject* MenuItem = nullptr;  // owned by the window
    QObject* Group = nullptr;     // owned by the window
    QList<TActionItemRec*>* Items = nullptr;
};
using PReportGroupRec = TReportGroupRec*;

// One line of the print-all list.
struct TPrintItems {
    std::int32_t Level = 0;
    QString Caption;
    TQvReportData* ReportData = nullptr;  // null for a heading line
    std::int32_t Copies = 1;
};

using TReportDataList = QList<TQvReportData*>;
using TReportExInfoList = QList<TReportExInfo*>;
using TActionItemList = QList<TActionItemRec*>;
using TReportGroupList = QList<TReportGroupRec*>;
using TPrintItemList = QList<TPrintItems*>;

// Releasing the trees: the plug-in builds them, the window frees them when it rebuilds. The
// window's own items go with their node only when freeItems is set; the actions never do.
inline void ClearActionItems(TActionItemList& list, bool freeItems);
inline void FreeActionItem(TActionItemRec* item, bool freeItems)
{
    if (!item)
        return;
    if (item->Children) {
        ClearActionItems(*item->Children, freeItems);
        delete item->Children;
    }
    if (freeItems)
        delete item->Item;
    delete item;
}

inline void ClearActionItems(TActionItemList& list, bool freeItems)
{
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        FreeActionItem(list[i], freeItems);
    list.clear();
}

inline void FreeReportGroup(TReportGroupRec* group)
{
    if (!group)
        return;
    if (group->Items) {
        ClearActionItems(*group->Items, false);
        delete group->Items;
    }
    delete group->Group;
    delete group->MenuItem;
    delete group;
}

inline void ClearReportGroups(TReportGroupList& list)
{
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        FreeReportGroup(list[i]);
    list.clear();
}

// Continues IQvDeclare with the report-level operations; a declaration object answers both
// identities with the same object.
class IQvDeclare2 : public IQvDeclare {
public:
    QV_INTERFACE_ID(0x70800009, 0x524F, 0x46A6, 0xA1, 0xC4, 0x7F, 0xE3, 0x5E, 0xDD, 0x57, 0x0E)
    virtual IQvReports* GetReports() = 0;
    // The first report with that code; the placeholder (item 0) when none has it; null when the
    // list is empty.
    virtual IQvReport* FindReport(std::int32_t code) = 0;
    virtual std::int32_t Reserved26(const QVariant& v) = 0;
    virtual std::int32_t Reserved27(const QVariant& v) = 0;
    virtual std::int32_t Reserved28(const QVariant& a, const QVariant& b) = 0;
    virtual std::int32_t ImportData(TDeclareRec* decl) = 0;
    virtual std::int32_t Reserved30(const QVariant& a, const QVariant& b) = 0;
    virtual std::int32_t ExportData(TDeclareRec* decl) = 0;
    virtual IReportAction* GetAction(TDeclareRec* decl, std::int32_t index) = 0;
    virtual TQvReportData* FindReportData(TDeclareRec* decl, std::int32_t code) = 0;
    virtual std::int32_t GetReportDataList(TDeclareRec* decl, std::int32_t code, TReportDataList* list) = 0;
    virtual TQvReportData* GetActiveReportData(TDeclareRec* decl) = 0;
    virtual void ActivateReport(TQvReportData* data) = 0;
    virtual void BuildReportTree(TDeclareRec* decl, TReportGroupList* list) = 0;
    virtual void GetPrintItems(TDeclareRec* decl, TPrintItemList* list) = 0;
    virtual void AddReportNode(TDeclareRec* decl, TReportGroupRec* node) = 0;
    virtual void SelectionChanged(TDeclareRec* decl) = 0;
    virtual void CheckDeclare(TDeclareRec* decl, TReportExInfoList* messages) = 0;
    virtual void StartEdit(TDeclareRec* decl, QString& editString, bool& cancel) = 0;
    virtual void EndEdit(TDeclareRec* decl, QString& editString, bool& cancel) = 0;

protected:
    ~IQvDeclare2() = default;
};

// The report list of a declaration kind. Item 0 is always the placeholder report.
class IQvReports : public virtual IQvUnknown {
public:
    QV_INTERFACE_ID(0x097903DF, 0x9FD4, 0x41A5, 0xB2, 0x1B, 0xA4, 0x84, 0x74, 0x0A, 0x67, 0xF8)
    virtual std::int32_t LoadReports() = 0;
    virtual std::int32_t FreeReports() = 0;
    virtual IQvFramer* GetFramer() = 0;
    virtual std::int32_t GetCount() = 0;
    virtual IQvDeclare2* GetDeclare() = 0;
    virtual IQvReport* GetItem(std::int32_t index) = 0;

protected:
    ~IQvReports() = default;
};

// One report of a declaration kind. IQvReports and IQvReport share one identity: a caller asks
// for either only when it knows which object it holds.
class IQvReport : public virtual IQvUnknown {
public:
    QV_INTERFACE_ID(0x097903DF, 0x9FD4, 0x41A5, 0xB2, 0x1B, 0xA4, 0x84, 0x74, 0x0A, 0x67, 0xF8)
    virtual IQvReports* GetReports() = 0;
    virtual IQvFramer* GetFramer() = 0;
    virtual std::int32_t GetCode() = 0;
    virtual QString GetNotes() = 0;
    virtual std::uint16_t GetFrozenCols() = 0;
    virtual std::uint16_t GetFrozenRows() = 0;
    virtual TQvReportData* CreateReportData(TDeclareRec* decl) = 0;
    virtual void AllocData(TQvReportData* data) = 0;
    virtual void FreeReportData(TQvReportData* data) = 0;
    virtual void FreeData(TQvReportData* data) = 0;
    virtual void AssignData(TQvReportData* source, TQvReportData* dest) = 0;
    virtual void CopyData(TQvReportData* source, TQvReportData* dest) = 0;
    virtual std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size,
                                        std::int32_t version) = 0;
    virtual std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) = 0;
    virtual std::int32_t LoadFromFile(TQvReportData* data, const QString& fileName) = 0;
    virtual std::int32_t SaveToFile(TQvReportData* data, const QString& fileName, std::int32_t version) = 0;
    virtual std::int32_t Reserved20() = 0;
    virtual std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved) = 0;
    virtual std::int32_t Reserved22() = 0;
    virtual std::int32_t WriteXmlFile(TQvReportData* data, const QString& path, std::int32_t reserved) = 0;
    virtual void ShowReport(TQvReportData* data) = 0;
    virtual void HideReport(TQvReportData* data) = 0;
    virtual IReportAction* GetAction(TQvReportData* data, std::int32_t index) = 0;
    virtual std::int32_t GetDataCode(TQvReportData* data) = 0;
    virtual void LoadBook(TQvReportData* data, TF1Book* book) = 0;
    virtual void ReadBook(TQvReportData* data, TF1Book* book) = 0;
    virtual void CreateActions(TQvReportData* data) = 0;
    virtual void StartEdit(TQvReportData* data, QString& editString, bool& cancel) = 0;
    virtual void EndEdit(TQvReportData* data, QString& editString, bool& cancel) = 0;
    virtual void ExecuteAction(TReportAction* sender) = 0;
    virtual void ShowCellHelp(TQvReportData* data) = 0;
    virtual void CheckReport(TQvReportData* data, TReportExInfoList* messages) = 0;
    // Col first, Row second; what they address is defined by each report.
    virtual std::int32_t GetInteger(TQvReportData* data, std::int32_t col, std::int32_t row) = 0;
    virtual double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) = 0;
    virtual QString GetText(TQvReportData* data, std::int32_t col, std::int32_t row) = 0;
    virtual void SetInteger(TQvReportData* data, std::int32_t col, std::int32_t row, std::int32_t value) = 0;
    virtual void SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value) = 0;
    virtual void SetText(TQvReportData* data, std::int32_t col, std::int32_t row, const QString& text) = 0;
    virtual void Recalculate(TQvReportData* data) = 0;

protected:
    ~IQvReport() = default;
};
