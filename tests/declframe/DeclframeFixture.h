// A small declaration kind with one report and an edit window for the framework's tests.
#pragma once

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "ReportActions.h"
#include "StreamOperation.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanConst.h"
#include "UnitReports.h"

#include <QIODevice>

// The code table of the test kind: the first reports of the 2008 return.
inline const TReportCodeTable& TestCodeTable()
{
    // A function-local static is built on first use and lasts until the program ends, so the
    // pointer that TTestReports hands out stays valid for each kind. The position in the list is
    // the index passed to SetCodeIndex and TestReportId: index 2 is A0101 with id 0x20090002.
    static const TReportCodeTable table({
        {QStringLiteral("EINFO"), QStringLiteral("企业所得税年度申报封面"), 0x20090000},
        {QStringLiteral("A0000"), QStringLiteral("企业所得税年度纳税申报表（A类）"), 0x20090001},
        {QStringLiteral("A0101"), QStringLiteral("附表⒈收入明细表"), 0x20090002},
        {QStringLiteral("A0102"), QStringLiteral("附表⒈金融企业收入明细表"), 0x20090003},
    });
    return table;
}
inline std::int32_t TestReportId(int index) { return TestCodeTable().Id(index); }

// An edit window without a window: its book and lists, and what it was shown.
class TTestEditWindow : public TQvInterfacedObject, public IDeclareEditWindow {
public:
    // Keeps the pointer without owning the record. The test itself has to set the record's
    // EditWindow.
    explicit TTestEditWindow(TDeclareRec* decl) : m_decl(decl) {}
    ~TTestEditWindow() override
    {
        ClearActionItems(ReportToolbar, true);
        // Children may be null. Its items are cleared before the list is deleted, since the list
        // is the way to reach them.
        if (CellItem.Children) {
            ClearActionItems(*CellItem.Children, true);
            delete CellItem.Children;
        }
        // As the edit window does: the check messages it holds go with it.
        ClearReportExInfoList(&Messages);
    }

    TF1Book Book;
    TActionItemList ReportToolbar;
    TActionItemRec CellItem;
    // Holds the text of the latest ShowCellInfo call; an earlier one is overwritten.
    QString CellInfo;
    QString ReportNotes;
    // The groups in the order of the calls, as plain pointers that the window does not own.
    QList<TReportGroupRec*> UpdatedGroups;
    // One list serves the system, edit, view and help menus and the main toolbar, so an item added
    // to one of them appears in all five.
    TActionItemList Unused;
    TReportGroupList Groups;
    TReportExInfoList Messages;

    // There is no host frame, so callers get null.
    IQvFramer* GetFramer() override { return nullptr; }
    TDeclareRec* GetDeclareRec() override { return m_decl; }
    bool ConfirmClose() override { return true; }
    HRESULT Reserved() override { return E_NOTIMPL; }
    TF1Book* GetReportBook() override { return &Book; }
    bool GetReportListHidden() override { return false; }
    void SetReportListHidden(bool) override {}
    TActionItemList* GetSystemMenuItems() override { return &Unused; }
    TActionItemList* GetEditMenuItems() override { return &Unused; }
    TActionItemList* GetViewMenuItems() override { return &Unused; }
    TActionItemList* GetHelpMenuItems() override { return &Unused; }
    TActionItemList* GetMainToolbarItems() override { return &Unused; }
    TActionItemList* GetReportToolbarItems() override { return &ReportToolbar; }
    TReportGroupList* GetReportGroups() override { return &Groups; }
    std::int32_t GetImageBase() override { return 0; }
    TReportExInfoList* GetCheckMessages() override { return &Messages; }
    TActionItemRec* GetCellActionItem() override { return &CellItem; }
    void ShowCellInfo(const QString& html) override { CellInfo = html; }
    void ShowReportNotes(const QString& html) override { ReportNotes = html; }
    void ClearCheckMessages() override {}
    void RefreshCheckMessages() override {}
    void SetFreezePoint(std::int32_t) override {}
    TQvReportData* GetCurrentReport() override { return nullptr; }
    void SetCurrentReport(TQvReportData*) override {}
    // No image is stored, so there is no index to give and the answer is -1.
    std::int32_t AddImage(HMODULE, const QString&) override { return -1; }
    void RebuildMainToolbar() override {}
    void RebuildReportToolbar() override {}
    void RebuildSystemMenu() override {}
    void RebuildEditMenu() override {}
    void RebuildViewMenu() override {}
    void RebuildHelpMenu() override {}
    void UpdateReportGroup(TReportGroupRec* group) override { UpdatedGroups.append(group); }
    void BookCommand() override {}
    void PrintPreview() override {}
    void BookCommandFlag(bool) override {}
    // Goes to the real book, unlike the empty command methods above, so an edit begun in a test
    // does end and the result is the book's own.
    bool EndCellEdit() override { return Book.EndEdit(); }

protected:
    void* FindInterface(const QUuid& iid) override
    {
        // The object has several bases, so its interface part can lie at another address than the
        // object itself. The cast picks that part before the type is lost in void*; returning this
        // directly could give the caller a wrong pointer.
        if (iid == IDeclareEditWindow::IID)
            return static_cast<IDeclareEditWindow*>(this);
        if (iid == IFramedChildWindow::IID)
            return static_cast<IFramedChildWindow*>(this);
        return TQvInterfacedObject::FindInterface(iid);
    }

private:
    // Not owned: the declaration releases the window, not the other way round.
    TDeclareRec* m_decl;
};

// The block of the test report: one amount (cell C4) and one name (cell B4).
struct TTestBlock {
    // LoadBook and ReadBook convert this value to and from the floating-point number that a cell
    // holds.
    TQvCurrency Amount = 0;
    QString Name;
};

// Report A0101 with a block of an amount and a name.
template <class Base = TCustomReport>
class TTestReport : public Base {
public:
    // Base is a template parameter, so the same block can be put on another report class. The
    // this-> is needed because members of such a base are not found by their bare names.
    explicit TTestReport(IQvReports* reports) : Base(reports)
    {
        this->SetCodeIndex(2);
        this->FrozenRows = 3;
        this->FrozenCols = 2;
    }
    // The cast is unchecked, so it holds only for instances whose Block came from AllocData below,
    // not for those of the placeholder.
    static TTestBlock* BlockOf(TQvReportData* data) { return static_cast<TTestBlock*>(data->Block); }

    void AllocData(TQvReportData* data) override
    {
        Base::AllocData(data);
        // Assigned after the base has run, so that the base cannot overwrite it.
        data->Block = new TTestBlock;
    }
    void FreeData(TQvReportData* data) override
    {
        delete BlockOf(data);
        // After this a repeated call deletes null, which does nothing.
        data->Block = nullptr;
    }
    // Copies the contents and not the pointer, so each instance keeps a block of its own and
    // FreeData never deletes one twice. The target must already have been allocated.
    void CopyData(TQvReportData* source, TQvReportData* dest) override { *BlockOf(dest) = *BlockOf(source); }
    // Reads the amount and then the name, the order in which SaveToStream writes them; a change to
    // one needs the same change to the other. The two numbers passed in are ignored, and the
    // result is how far the stream has moved.
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t, std::int32_t) override
    {
        const qint64 start = stream->pos();
        BlockOf(data)->Amount = ReadStreamCurrency(stream);
        BlockOf(data)->Name = ReadStreamString(stream);
        return static_cast<std::int32_t>(stream->pos() - start);
    }
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t) override
    {
        // The size is taken from the stream position, so it is right for a name of whatever
        // length.
        const qint64 start = stream->pos();
        WriteStreamCurrency(stream, BlockOf(data)->Amount);
        WriteStreamString(stream, BlockOf(data)->Name);
        return static_cast<std::int32_t>(stream->pos() - start);
    }
    void LoadBook(TQvReportData* data, TF1Book* book) override
    {
        // The base fills the book first, so the cells written afterwards win. The arguments are
        // row and then column: (4, 3) is C4 and (4, 2) is B4.
        Base::LoadBook(data, book);
        book->SetNumberRC(4, 3, FloatOfCurrency(BlockOf(data)->Amount));
        book->SetTextRC(4, 2, BlockOf(data)->Name);
    }
    // An error for a negative amount, a doubt above a billion, a hint without a name.
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override
    {
        Base::CheckReport(data, messages);
        // Without a list the message is still built and then disposed of, so a check run just for
        // its result passes each finding through NewReportExInfo too.
        auto add = [&](std::uint8_t kind, const QString& text) {
            TReportExInfo* info = NewReportExInfo(data, kind, text);
            if (messages)
                messages->append(info);
            else
                DisposeReportExInfo(info);
        };
        // The conditions are independent: an amount of -1 with an empty name gives both an error
        // and a hint.
        if (BlockOf(data)->Amount < 0)
            add(QvMsgError, QStringLiteral("金额不能为负"));
        // The limit itself passes; the doubt begins above it.
        if (BlockOf(data)->Amount > 10000000000000)
            add(QvMsgDoubt, QStringLiteral("金额过大"));
        if (BlockOf(data)->Name.isEmpty())
            add(QvMsgHint, QStringLiteral("未填名称"));
    }
    void ReadBook(TQvReportData* data, TF1Book* book) override
    {
        // The reverse of LoadBook, on the same two cells. What the block held before is replaced.
        BlockOf(data)->Amount = CurrencyOfFloat(book->NumberRC(4, 3));
        BlockOf(data)->Name = book->TextRC(4, 2);
    }
};

class TTestReports : public TCustomReports {
public:
    explicit TTestReports(IQvDeclare2* owner) : TCustomReports(owner) {}
    const TReportCodeTable* CodeTable() const override { return &TestCodeTable(); }
    std::int32_t LoadReports() override
    {
        // The base puts the placeholder at position 0. The test report is appended after it, so it
        // is item 1 and the count is 2.
        TCustomReports::LoadReports();
        Items.append(new TTestReport<>(this));
        return GetCount();
    }
};

// A declaration kind with the commands 0..32, all without handlers.
class TTestDeclare : public TCustomDeclare {
public:
    explicit TTestDeclare(const QString& contentResource = QString()) : TCustomDeclare(nullptr, contentResource)
    {
        Reports = TCustomReports::Create<TTestReports>(this);
        Code = 20090001;
        Name = QStringLiteral("测试申报");
        // Created in rising order, so a command's position in the list equals its number, which
        // GetAction relies on when it uses the number as an index.
        for (int i = 0; i <= 32; ++i)
            CreateReportAction(nullptr, &Commands, nullptr, nullptr, QKeySequence(), i, -1, true, false, true, false,
                               QChar(), QString(), QStringLiteral("命令%1").arg(i), QString());
    }
    // This body runs before the TCustomDeclare destructor, so the actions are gone by the time the
    // base is taken down.
    ~TTestDeclare() override { FreeObjects(Commands); }

    TReportActionList Commands;

    bool AcceptsTaxpayerKind(IQvTaxpayerKind*) override { return true; }
    bool AcceptsTaxpayer(TTaxpayerRec*) override { return true; }
    std::int32_t Reserved13() override { return 0; }
    std::int32_t TaxpayerChanged(TDeclareRec*) override { return 0; }
    bool NewDeclare(TDeclareRec*) override { return true; }
    std::int32_t OpenDeclare(TDeclareRec*) override { return 0; }
    bool SaveDeclare(TDeclareRec*) override { return true; }
    std::int32_t LoadFromStream(TDeclareRec*, QIODevice*) override { return 0; }
    std::int32_t SaveToStream(TDeclareRec*, QIODevice*) override { return 0; }
    std::int32_t Declare(TDeclareRec*) override { return 0; }
    std::int32_t ConfirmDeclare(TDeclareRec*) override { return 0; }
    std::int32_t ImportData(TDeclareRec*) override { return 0; }
    std::int32_t ExportData(TDeclareRec*) override { return 0; }
    TReportAction* GetAction(TDeclareRec*, std::int32_t index) override
    {
        // A number outside 0 to 32 gives null, so callers can ask without knowing the count.
        return index >= 0 && index < Commands.size() ? static_cast<TReportAction*>(Commands[index]) : nullptr;
    }
    void ActivateReport(TQvReportData* data) override
    {
        // The active report is hidden before the new one is shown. If data is the active instance
        // itself, it is hidden and then shown again.
        if (TQvReportData* active = GetActiveReportData(data->Declare))
            active->Report->HideReport(active);
        data->Report->ShowReport(data);
    }
    void BuildReportTree(TDeclareRec*, TReportGroupList*) override {}
    void GetPrintItems(TDeclareRec* decl, TPrintItemList* list) override
    {
        // A missing declaration or instance list adds nothing. The items are created with new and
        // passed on with the list, in the order of the instances.
        if (decl && decl->ReportDataList) {
            for (TQvReportData* data : *decl->ReportDataList)
                list->append(new TPrintItems{0, data->Name, data, 1});
        }
    }
};

// A declaration record of the test kind that releases its instances.
struct TTestDeclaration {
    // Decl points at this member, so a declaration must not be copied: the copy would refer to the
    // first one's taxpayer and share its instance list.
    TTaxpayerRec Taxpayer;
    TDeclareRec Decl;
    // The kind must outlive the declaration, as the destructor below still calls the kind's
    // reports. Tests get this by declaring the kind first, since locals are destroyed in reverse
    // order.
    explicit TTestDeclaration(TTestDeclare* kind, int rights = 2, int status = QvStatusUndeclared)
    {
        Taxpayer.Rights = rights;
        Decl.Taxpayer = &Taxpayer;
        Decl.Declare = kind;
        Decl.Flags = status;
        Decl.ReportDataList = new TReportDataList;
    }
    ~TTestDeclaration()
    {
        // The loop ends because FreeReportData takes the instance out of the list. The call goes
        // through the instance's own report, which knows the type behind Block.
        while (!Decl.ReportDataList->isEmpty()) {
            TQvReportData* data = Decl.ReportDataList->last();
            data->Report->FreeReportData(data);
        }
        delete Decl.ReportDataList;
        // Null when no window was set or when CloseDeclare has already freed it.
        if (Decl.EditWindow)
            Decl.EditWindow->Free();
    }
};
