// The declaration kind 2004: identity, icons, accepted taxpayers, the loaded data of a
// declaration and its data stream, the edit window, saving, the caption, activating a report
// and the refresh from the taxpayer's parameters.
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "FgnCommon.h"
#include "QvConst.h"
#include "QvDate.h"
#include "QvDeclareCommands.h"
#include "QvDialogs.h"
#include "QvGbk.h"
#include "QvParamValues.h"
#include "QvTaxpayerId.h"
#include "ReportEINFO.h"
#include "StandCodeItem.h"
#include "StreamOperation.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"

#include <QBuffer>
#include <QApplication>
#include <QFile>
#include <QWidget>
#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

namespace Fgn2004 {

namespace {

// A text of the stream's header as its fixed-width field gives it back once written, so that what
// a load holds is what the next save writes: bytes GBK cannot read come back as "?", a text longer
// than the field is cut on a character boundary.
QString HeaderText(const QString& text, int width) { return GbkFieldText(text, width); }
// The widths of the header's name field and of the enterprise page's name, in GBK bytes.
constexpr int HeaderNameBytes = 48;
constexpr int PageNameBytes = StreamStringBytes;

// The header's taxpayer id field: the stored id and, for a declaration after the first, "-" and
// its number. The number is always the field's 17th byte, where the reader looks for it: an id
// shorter than 15 bytes (cut short on a two-byte character, or a short id) is completed with
// blanks.
QByteArray TaxpayerIdField(const QString& id, std::uint8_t sequence)
{
    const QByteArray stored = GbkEncode(StoredTaxpayerId(id));
    return sequence == 0 ? stored : stored.leftJustified(15, ' ') + '-' + QByteArray::number(sequence);
}

// The header's taxpayer id field read at the stream's place: the id it stores and the number.
std::pair<QString, std::uint8_t> ReadTaxpayerIdField(QIODevice* stream)
{
    return SplitTaxpayerIdField(HeaderText(ReadStreamFixedString(stream, 17), 17));
}

}  // namespace

QString StoredTaxpayerId(const QString& id) { return HeaderText(id.left(15), 15); }

std::pair<QString, std::uint8_t> SplitTaxpayerIdField(const QString& text)
{
    const QByteArray field = GbkEncode(text);
    if (field.size() != 17)
        return {StoredTaxpayerId(text), 0};
    const char number = field.at(16);
    return {RightTrimmed(GbkDecode(GbkCutBytes(field, 15))),
            static_cast<std::uint8_t>(number >= '0' && number <= '9' ? number - '0' : 1)};
}

QString LoadedTaxpayerId(const QString& fieldId, const QString& pageId)
{
    return !pageId.isEmpty() && StoredTaxpayerId(pageId) == fieldId ? pageId : fieldId;
}

TStreamReturn StreamReturnOf(const QByteArray& stream)
{
    QByteArray bytes = stream;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TStreamReturn held;
    if (in.size() < HeaderSize)
        return held;
    ReadStreamInteger(&in);
    held.Version = ReadStreamInteger(&in);
    ReadStreamInteger(&in);
    held.Year = ReadStreamWord(&in);
    ReadStreamWord(&in);
    std::tie(held.FieldId, held.Sequence) = ReadTaxpayerIdField(&in);
    held.TaxpayerId = held.FieldId;
    held.CollectionType = HeaderText(ReadStreamFixedString(&in, 1), 1);
    held.TaxpayerName = HeaderText(ReadStreamFixedString(&in, HeaderNameBytes), HeaderNameBytes);
    // The first information page carries the whole id, as the load takes it.
    in.seek(HeaderSize);
    auto page = std::make_shared<TRepEINFOData>();
    if (ReadStreamPage(&in, held.Version, page.get())) {
        held.TaxpayerId = LoadedTaxpayerId(held.FieldId, page->TaxpayerId);
        held.Page = std::move(page);
    }
    return held;
}

TTaxpayerIdentity TStreamReturn::Taxpayer() const
{
    // The page keeps the name whole within its 255 bytes, where the header's 48 keep its beginning.
    const QString header = TaxpayerName.trimmed();
    const QString page = Page ? Page->EnterpriseName.trimmed() : QString();
    if (!page.isEmpty() && (header.isEmpty() || HeaderText(page, HeaderNameBytes).trimmed() == header))
        return {TaxpayerId, page, {}, PageNameBytes};
    return {TaxpayerId, header, {}, HeaderNameBytes};
}

bool TStreamReturn::PageCarriesId() const { return Page && !Page->TaxpayerId.isEmpty() && Page->TaxpayerId == TaxpayerId; }

bool ReadStreamPage(QIODevice* in, std::int32_t version, TRepEINFOData* page)
{
    while (in->pos() + 8 <= in->size()) {
        const std::int32_t id = ReadStreamInteger(in);
        if (id == EndMarker)
            return false;
        const std::int32_t length = ReadStreamInteger(in);
        if (id == IdEINFO) {
            TBlockDevice block(in, length);
            ReadEINFOBlock(&block, *page, version, length);
            return true;
        }
        in->seek(in->pos() + length);
    }
    return false;
}

namespace {

// Where the id field stands in a data stream's header: after the magic, the data version, the
// state, the year and two bytes.
constexpr qint64 IdFieldAt = 16;
constexpr std::uint8_t IdFieldWidth = 17;

}  // namespace

QByteArray StreamWithSequence(QByteArray stream, std::uint8_t sequence)
{
    if (stream.size() < IdFieldAt + IdFieldWidth)
        return stream;
    QBuffer io(&stream);
    io.open(QIODevice::ReadWrite);
    io.seek(IdFieldAt);
    const QString id = ReadTaxpayerIdField(&io).first;
    io.seek(IdFieldAt);
    WriteStreamFixedBytes(&io, TaxpayerIdField(id, sequence), IdFieldWidth);
    io.close();
    return stream;
}

TDeclareHeaderRec* HeaderOf(const TDeclareRec* decl)
{
    return decl ? static_cast<TDeclareHeaderRec*>(decl->PluginData) : nullptr;
}

TLevyplanDecalre::TLevyplanDecalre(IQvDeclares* declares) : TCustomDeclare(declares)
{
    Code = DeclareCode;
    Name = QStringLiteral("外资企业所得税年度申报(已废止)");
    PeriodKind = 0;
    Reports = TCustomReports::Create<TLevyplanReports>(this);
    LoadKindIcons(QStringLiteral(":/fgn2004/icons"));
}

TLevyplanDecalre::~TLevyplanDecalre() = default;

void* TLevyplanDecalre::FindInterface(const QUuid& iid) { return TCustomDeclare::FindInterface(iid); }

TLevyplanDecalre* TLevyplanDecalre::Instance(TDeclareRec* decl)
{
    auto* declare2 = decl && decl->Declare ? QvQuery<IQvDeclare2>(decl->Declare) : nullptr;
    return declare2 && declare2->GetCode() == DeclareCode ? static_cast<TLevyplanDecalre*>(declare2) : nullptr;
}

bool TLevyplanDecalre::AcceptsTaxpayerKind(IQvTaxpayerKind* kind)
{
    return kind && kind->GetCode() == QStringLiteral("10");
}

bool TLevyplanDecalre::AcceptsTaxpayer(TTaxpayerRec* taxpayer)
{
    if (!taxpayer || !taxpayer->Params)
        return false;
    return OffersRegisterType(ParamValueCode(taxpayer->Params->GetValueText(QStringLiteral("ZCLX"))));
}

bool TLevyplanDecalre::OffersRegisterType(const QString& type)
{
    return type.startsWith(u'2') || type.startsWith(u'3');
}

// After the end marker the register's copy of a declaration carries the register's own notes: this
// marker, the length of what follows and the edition of the taxpayer for which the user kept
// reports (TDeclareHeaderRec::KeptForEdition). A data file filed or backed up never holds them,
// and every reader of the data stream stops at the end marker.
constexpr std::int32_t NotesMarker = 0x4E4F5445;

// --- loaded data -----------------------------------------------------------------------------

void TLevyplanDecalre::InitDeclareHeader(TDeclareRec* decl)
{
    FreeDeclareData(decl);
    auto* header = new TDeclareHeaderRec;
    header->Year = GetDeclareYear(decl);
    decl->PluginData = header;
    if (!decl->ReportDataList)
        decl->ReportDataList = new TReportDataList;
    RefreshCaption(decl);
}

void TLevyplanDecalre::FreeDeclareData(TDeclareRec* decl)
{
    if (!decl)
        return;
    FreeReportDataList(decl);
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header)
        return;
    ClearWindowTrees(decl);
    for (TReportActionList* list : {header->Actions, header->GroupActions}) {
        if (list) {
            FreeObjects(*list);
            delete list;
        }
    }
    delete header;
    decl->PluginData = nullptr;
}

bool TLevyplanDecalre::EnsureDeclareData(TDeclareRec* decl, bool load)
{
    if (HeaderOf(decl))
        return true;
    IQvFramer* framer = GetFramer();
    if (!decl || !load || !framer || !framer->GetTaxpayers())
        return false;
    const bool loaded = framer->GetTaxpayers()->LoadDeclarationData(decl) == 0 && HeaderOf(decl);
    decl->Modified = 0;
    RefreshCaption(decl);
    return loaded;
}

bool TLevyplanDecalre::CheckStream(QIODevice* stream, QString* error)
{
    const qint64 start = stream->pos();
    const qint64 size = stream->size();
    auto fail = [&](const QString& text) {
        stream->seek(start);
        if (error)
            *error = text;
        return false;
    };
    if (size - start < HeaderSize)
        return fail(QStringLiteral("数据长度不足%1字节，不是完整的申报数据。").arg(HeaderSize));
    if (static_cast<std::uint32_t>(ReadStreamInteger(stream)) != StreamMagic)
        return fail(QStringLiteral("数据不是外资企业所得税年度申报数据。"));
    stream->seek(start + HeaderSize);
    while (stream->pos() + 4 <= size) {
        const std::int32_t id = ReadStreamInteger(stream);
        if (id == EndMarker)
            break;
        if (stream->pos() + 4 > size)
            return fail(QStringLiteral("报表数据块的长度不完整。"));
        const std::int32_t length = ReadStreamInteger(stream);
        if (length < 0 || stream->pos() + length > size)
            return fail(QStringLiteral("报表数据块(%1)的长度超出了数据的范围。").arg(id));
        stream->seek(stream->pos() + length);
    }
    stream->seek(start);
    return true;
}

std::int32_t TLevyplanDecalre::SaveToStream(TDeclareRec* decl, QIODevice* stream) { return WriteStream(decl, stream, true); }

std::int32_t TLevyplanDecalre::WriteStream(TDeclareRec* decl, QIODevice* stream, bool withNotes)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header || !stream)
        return 0;
    const qint64 start = stream->pos();
    WriteStreamInteger(stream, static_cast<std::int32_t>(StreamMagic));
    WriteStreamInteger(stream, static_cast<std::int32_t>(header->DataVersion));
    WriteStreamInteger(stream, header->State);
    WriteStreamWord(stream, header->Year);
    WriteStreamByte(stream, header->Reserved);
    WriteStreamByte(stream, header->LockFlag);
    WriteStreamFixedBytes(stream, TaxpayerIdField(header->TaxpayerId, header->Sequence), 17);
    WriteStreamFixedString(stream, header->CollectionType, 1);
    WriteStreamFixedString(stream, header->TaxpayerName, HeaderNameBytes);
    WriteStreamFixedBytes(stream, header->Reserved26, 26);
    while (stream->pos() < start + HeaderSize)
        WriteStreamByte(stream, 0xFF);
    if (decl->ReportDataList) {
        for (TQvReportData* data : std::as_const(*decl->ReportDataList)) {
            WriteStreamInteger(stream, data->Report->GetDataCode(data));
            const qint64 lengthAt = stream->pos();
            WriteStreamInteger(stream, 0);
            data->Report->SaveToStream(data, stream, static_cast<std::int32_t>(header->DataVersion));
            const qint64 end = stream->pos();
            stream->seek(lengthAt);
            WriteStreamInteger(stream, static_cast<std::int32_t>(end - lengthAt - 4));
            stream->seek(end);
        }
    }
    WriteStreamInteger(stream, EndMarker);
    if (withNotes && header->KeptForEdition != 0) {
        WriteStreamInteger(stream, NotesMarker);
        WriteStreamInteger(stream, 1);
        WriteStreamByte(stream, header->KeptForEdition);
    }
    return static_cast<std::int32_t>(stream->pos() - start);
}

std::int32_t TLevyplanDecalre::LoadFromStream(TDeclareRec* decl, QIODevice* stream) { return ReadStream(decl, stream, true); }

void TLevyplanDecalre::RememberStoredRecord(TDeclareRec* decl)
{
    if (TDeclareHeaderRec* header = HeaderOf(decl))
        header->Stored = TDeclareHeaderRec::TStoredRecord{decl->SB, decl->SE, decl->DT, decl->AT, decl->ST, decl->Flags};
}

std::int32_t TLevyplanDecalre::ReadStream(TDeclareRec* decl, QIODevice* stream, bool fromRegister)
{
    if (!decl || !stream)
        return 0;
    QString problem;
    if (!CheckStream(stream, &problem)) {
        ShowErrorMessage(QApplication::activeWindow(), QStringLiteral("申报数据已损坏，未能读入：\r\n") + problem);
        return 0;
    }
    // The register's data read for the first time comes with the record as the register holds
    // it; read again (changes discarded), the record's fields come back with the reports.
    const TDeclareHeaderRec* loaded = HeaderOf(decl);
    const std::optional<TDeclareHeaderRec::TStoredRecord> stored = loaded ? loaded->Stored : std::nullopt;
    if (fromRegister && stored) {
        decl->SB = stored->SB;
        decl->SE = stored->SE;
        decl->DT = stored->DT;
        decl->AT = stored->AT;
        decl->ST = stored->ST;
        decl->Flags = stored->Flags;
    }
    InitDeclareHeader(decl);
    TDeclareHeaderRec* header = HeaderOf(decl);
    header->Stored = stored;
    if (fromRegister && !loaded)
        RememberStoredRecord(decl);
    const qint64 start = stream->pos();
    ReadStreamInteger(stream);
    header->DataVersion = static_cast<std::uint32_t>(ReadStreamInteger(stream));
    header->State = static_cast<std::uint8_t>(ReadStreamInteger(stream));
    ReadStreamWord(stream);
    header->Year = GetDeclareYear(decl);
    ReadStreamByte(stream);
    header->Reserved = 0;
    ReadStreamByte(stream);
    header->LockFlag = GetDeclareStatus(decl) == QvStatusConfirmed ? 0xFF : 0;
    // The field holds 15 characters of the id; the enterprise page read below holds it whole.
    std::tie(header->TaxpayerId, header->Sequence) = ReadTaxpayerIdField(stream);
    header->CollectionType = HeaderText(ReadStreamFixedString(stream, 1), 1);
    header->TaxpayerName = HeaderText(ReadStreamFixedString(stream, HeaderNameBytes), HeaderNameBytes);
    header->Reserved26 = ReadStreamFixedBytes(stream, 26);
    stream->seek(start + HeaderSize);

    const qint64 size = stream->size();
    const std::int32_t version = static_cast<std::int32_t>(header->DataVersion);
    header->Loading = true;
    std::int32_t id = stream->pos() + 4 <= size ? ReadStreamInteger(stream) : EndMarker;
    while (id != EndMarker) {
        const std::int32_t length = ReadStreamInteger(stream);
        const qint64 next = stream->pos() + length;
        IQvReport* report = FindReport(id);
        // A declaration has one information page: a further one (a damaged stream) is kept as it
        // is, like a block of no report, by the placeholder.
        if (id == IdEINFO && FindReportData(decl, IdEINFO))
            report = FindReport(0);
        // Each report reads from its block alone; a block of no report is kept as it is.
        TBlockDevice block(stream, length);
        if (TQvReportData* data = report ? report->CreateReportData(decl) : nullptr) {
            if (report->GetCode() == 0)
                report->SetInteger(data, 0, 0, id);
            report->LoadFromStream(data, &block, length, version);
        }
        stream->seek(next);
        id = stream->pos() + 4 <= size ? ReadStreamInteger(stream) : EndMarker;
    }
    // The return's id is the one its enterprise page carries whole: the header's field keeps what
    // it holds of it, and so does a head office's schedule an earlier build stored. The register's
    // id reaches them all afterwards, when the return may be edited (TaxpayerChanged).
    if (TQvReportData* page = FindReportData(decl, IdEINFO); const TRepEINFOData* info = EINFOOf(page)) {
        header->TaxpayerId = LoadedTaxpayerId(header->TaxpayerId, info->TaxpayerId);
        static_cast<TReportEINFO*>(page->Report)->CompleteHeadOfficeId(page);
    }
    if (stream->pos() + 9 <= size && ReadStreamInteger(stream) == NotesMarker) {
        const std::int32_t length = ReadStreamInteger(stream);
        if (length >= 1 && stream->pos() + length <= size) {
            const std::uint8_t edition = ReadStreamByte(stream);
            header->KeptForEdition = edition <= AreaModeCount ? edition : 0;
            stream->seek(stream->pos() + length - 1);
        }
    }
    header->DataVersion = DataVersion;
    header->State = 0;
    RefreshCaption(decl);
    TaxpayerChanged(decl);
    header->Loading = false;
    if (TQvReportData* summary = FindReportData(decl, IdA1000))
        summary->Report->Recalculate(summary);
    return static_cast<std::int32_t>(stream->pos() - start);
}

// --- window, saving, caption -----------------------------------------------------------------

void TLevyplanDecalre::CreateEditWindow(TDeclareRec* decl)
{
    if (decl->EditWindow || !EnsureDeclareData(decl, true))
        return;
    // Only the edit-window library the host has loaded is used; without it there is no window.
    TNewDeclareEditWindowEntry create = BindNewDeclareEditWindow();
    if (!create) {
        ShowErrorMessage(QApplication::activeWindow(),
                         QStringLiteral("申报数据编辑窗口模块（sheetdesk）没有加载，不能打开申报数据“%1”。\r\n\r\n"
                                        "请检查软件的完整性，必要时重新安装本软件。")
                             .arg(decl->Caption));
        return;
    }
    create(decl, &decl->EditWindow);
    IDeclareEditWindow* window = decl->EditWindow;
    if (!window)
        return;
    for (int n = 30000; n <= 30028; ++n)
        window->AddImage(nullptr, QStringLiteral(":/fgn2004/icons/X%1.svg").arg(n));
    BuildEditWindowCommands(decl);
}

std::int32_t TLevyplanDecalre::OpenDeclare(TDeclareRec* decl)
{
    if (!decl)
        return 0;
    const bool opening = !decl->EditWindow;
    if (opening)
        CreateEditWindow(decl);
    RefreshCaption(decl);
    if (auto* reference = decl->EditWindow ? QvQuery<IQvComponentReference>(decl->EditWindow) : nullptr)
        if (QWidget* form = reference->GetComponent())
            form->show();
    if (opening && HeaderOf(decl)) {
        // A new declaration is opened as the register has just stored it.
        if (!HeaderOf(decl)->Stored)
            RememberStoredRecord(decl);
        SettleKeptReports(decl);
    }
    return 0;
}

std::int32_t TLevyplanDecalre::CloseDeclare(TDeclareRec* decl)
{
    if (HeaderOf(decl))
        FreeDeclareData(decl);
    return TCustomDeclare::CloseDeclare(decl);
}

bool TLevyplanDecalre::StoreDeclaration(TDeclareRec* decl, bool tellFailure)
{
    IQvFramer* framer = GetFramer();
    if (framer && framer->GetTaxpayers() && framer->GetTaxpayers()->SaveDeclaration(decl) != 0) {
        if (tellFailure)
            ShowErrorMessage(QApplication::activeWindow(), QStringLiteral("申报数据未能保存到数据库中。"));
        return false;
    }
    RememberStoredRecord(decl);
    decl->Modified = 0;
    RefreshCaption(decl);
    return true;
}

bool TLevyplanDecalre::SaveDeclare(TDeclareRec* decl)
{
    if (!decl || GetRightsLevel(decl) < 2)
        return false;
    if (GetDeclareStatus(decl) < QvStatusDeclared)
        ReadBackActiveReport(decl);
    return StoreDeclaration(decl);
}

void TLevyplanDecalre::DiscardChanges(TDeclareRec* decl)
{
    const auto answer = AskWarning(
        QApplication::activeWindow(),
        QStringLiteral("你确认要放弃自上次执行〔保存〕功能后所有的修改结果么？\r\n\r\n选择〔确定〕将放弃当前的所有修改并将重新读入数据；\r\n"
                       "选择〔取消〕将返回编辑界面继续操作。"),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    IQvFramer* framer = GetFramer();
    if (answer != QMessageBox::Ok || !framer || !framer->GetTaxpayers())
        return;
    framer->GetTaxpayers()->LoadDeclarationData(decl);
    decl->Modified = 0;
    if (decl->EditWindow)
        BuildEditWindowCommands(decl);
    RefreshCaption(decl);
}

void TLevyplanDecalre::RefreshCaption(TDeclareRec* decl)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header)
        return;
    decl->Caption = ReturnCaption(GetDeclareYear(decl), header->Sequence);
    IDeclareEditWindow* window = decl->EditWindow;
    auto* reference = window ? QvQuery<IQvComponentReference>(window) : nullptr;
    QWidget* form = reference ? reference->GetComponent() : nullptr;
    if (!form)
        return;
    QString caption = decl->Caption + u'-' + header->TaxpayerName;
    const std::uint8_t area = GetAreaMode(decl);
    if (area == 1)
        caption += QStringLiteral("（北京版）");
    else if (area == 2)
        caption += QStringLiteral("（深圳版）");
    form->setWindowTitle(caption);
    form->setWindowIcon(GetDeclareIcon(decl));
}

void TLevyplanDecalre::ActivateReport(TQvReportData* data)
{
    TCustomDeclare::ActivateReport(data);
    // The window's caption names the area's edition.
    if (data && data->Declare && data->Declare->EditWindow)
        RefreshCaption(data->Declare);
}

TLevyplanDecalre::TShownForm TLevyplanDecalre::ReadBackShownForm(TDeclareRec* decl)
{
    ReadBackActiveReport(decl);
    TShownForm shown{GetActiveReportData(decl)};
    TF1Book* book = decl && decl->EditWindow ? decl->EditWindow->GetReportBook() : nullptr;
    if (!shown.Report || !book)
        return shown;
    shown.Row = book->Row();
    shown.Col = book->Col();
    shown.TopRow = book->TopRow();
    shown.LeftCol = book->LeftCol();
    shown.FixedRows = book->FixedRows();
    shown.FixedCols = book->FixedCols();
    for (int i = 0; i < book->SelectionCount(); ++i)
        shown.Selection.push_back(book->SelectionEx(i));
    return shown;
}

void TLevyplanDecalre::ShowChangedForms(TDeclareRec* decl, const TShownForm& shown, TQvReportData* report)
{
    if (!decl || !decl->EditWindow || !decl->ReportDataList)
        return;
    TQvReportData* active = GetActiveReportData(decl);
    TF1Book* book = decl->EditWindow->GetReportBook();
    if (active && book) {
        active->Report->LoadBook(active, book);
        // Nothing was typed: the sheet is the data.
        book->SetModified(false);
    }
    if (!report || !decl->ReportDataList->contains(report))
        report = shown.Report && decl->ReportDataList->contains(shown.Report) ? shown.Report : active;
    if (!report)
        return;
    ActivateReport(report);
    if (!book || report != shown.Report || GetActiveReportData(decl) != report)
        return;
    // The user's place, within the sheet as it now is.
    const auto row = [book](int r) { return std::clamp(r, 1, std::max(1, book->MaxRow())); };
    const auto col = [book](int c) { return std::clamp(c, 1, std::max(1, book->MaxCol())); };
    book->SetActiveCell(row(shown.Row), col(shown.Col));
    for (std::size_t i = 0; i < shown.Selection.size(); ++i) {
        const TF1RangeRef& r = shown.Selection[i];
        if (i == 0)
            book->SetSelection(row(r.StartRow), col(r.StartCol), row(r.EndRow), col(r.EndCol));
        else
            book->AddSelection(row(r.StartRow), col(r.StartCol), row(r.EndRow), col(r.EndCol));
    }
    book->SetFixedRows(shown.FixedRows);
    book->SetFixedCols(shown.FixedCols);
    book->SetTopRow(row(shown.TopRow));
    book->SetLeftCol(col(shown.LeftCol));
}

void TLevyplanDecalre::EndEdit(TDeclareRec* decl, QString& editString, bool& cancel)
{
    TCustomDeclare::EndEdit(decl, editString, cancel);
    if (!cancel && decl && !decl->Modified) {
        decl->Modified = 1;
        RefreshCaption(decl);
    }
}

std::int32_t TLevyplanDecalre::TaxpayerChanged(TDeclareRec* decl)
{
    if (!decl || !decl->Taxpayer || !HeaderOf(decl))
        return 0;
    // What was typed into the shown sheet counts; the register's data then reach it.
    const TShownForm shown = ReadBackShownForm(decl);
    TakeRegisterData(decl);
    RefreshReportSet(decl);
    RefreshCaption(decl);
    ShowChangedForms(decl, shown);
    return 0;
}

void TLevyplanDecalre::TakeRegisterData(TDeclareRec* decl)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!decl || !decl->Taxpayer || !header)
        return;
    const bool editable = GetRightsLevel(decl) >= 2 && GetDeclareStatus(decl) < QvStatusDeclared;
    TQvReportData* page = FindReportData(decl, IdEINFO);
    TRepEINFOData* info = EINFOOf(page);
    IQvParams* params = decl->Taxpayer->Params;
    if (editable && info)
        static_cast<TReportEINFO*>(page->Report)->TakeTaxpayerId(page, NormalizedTaxpayerId(decl->Taxpayer->NSRSBH));
    if (editable && info && params) {
        auto text = [&](const char* name) { return params->GetValueText(QString::fromLatin1(name)); };
        auto phone = [&](const char* fixed, const char* mobile) {
            const QString value = text(fixed);
            return value.isEmpty() ? text(mobile) : value;
        };
        info->CollectionCode = text("GSDAH");
        info->ArchiveCode = text("GSDAH");
        info->EnterpriseName = header->TaxpayerName = text("NSRMC");
        info->Address = text("ZCDZ");
        info->PostCode = text("ZCDZYB");
        info->Phone = text("ZCDZDH");
        info->LegalRep = text("FDDBR");
        info->LegalRepPhone = phone("FDDBR_GDDH", "FDDBR_YDDH");
        info->LegalRepMail = text("FDDBR_DZYX");
        info->FinanceChief = text("CWFZR");
        info->FinanceChiefPhone = phone("CWFZR_GDDH", "CWFZR_YDDH");
        info->FinanceChiefMail = text("CWFZR_DZYX");
        // An older register keeps the type's name after its code.
        info->EconomicType = ParamValueCode(text("ZCLX"));
        info->TradeCode = ChangeShorTradeCodeToLong(text("GBHY"));
        info->BankAccount = text("KHYH") + u' ' + text("YHZH");
        info->RegisterDate = ParamsValueDate(params, QStringLiteral("KYRQ"));
        info->OpeningDate = ParamsValueDate(params, QStringLiteral("SCJYRQ"));
        info->RegisteredCapital = ParamsValueFloat(params, QStringLiteral("ZCZB"));
        info->Employees = ParamsValueInteger(params, QStringLiteral("CYRS"));
        info->ForeignEmployees = ParamsValueInteger(params, QStringLiteral("WJCYRS"));
        info->OperatingPeriod = text("SCJYQX");
        info->FilerName = text("BSR");
        info->FilerPhone = phone("BSR_GDDH", "BSR_YDDH");
        info->FilerMail = text("BSR_DZYX");
        info->ApprovingAuthority = text("PZSLJG");
        info->ApprovalNumber = text("PZSLZM");
        info->BusinessScope = text("JYFW");
        info->AccountingSystem = text("SYKJZD");
        info->NonIndependent = text("HSFS") != QStringLiteral("独立核算");
        info->EnterpriseType = header->CollectionType;
        info->Summarized = header->Consolidated != 0;
        page->Report->Recalculate(page);
    }
}

HRESULT TLevyplanDecalre::DoAction(std::int32_t reserved, const QVariant& command)
{
    if (const std::optional<TRestoreRequest> restore = RestoreRequestOf(command))
        return PlaceRestored(restore->Decl, restore->Stream, restore->Skip);
    const QVariantList args = command.toList();
    if (command.typeId() != QMetaType::QVariantList || args.isEmpty() || args[0].typeId() != QMetaType::QString ||
        args[0].toString().compare(QStringLiteral("Import"), Qt::CaseInsensitive) != 0)
        return 1;
    return ImportOldData(args.value(1).toString(), args.value(2).toString()) ? 0 : 1;
}

}  // namespace Fgn2004
