// The interfaces through which the modules of the system talk to each other.
//
// Every interface is an abstract class of pure virtual operations, in the fixed order of the
// module contract, with its identity as a QUuid constant `IID`. Nothing is reference-counted:
// AddRef and Release answer -1 and do nothing; Free destroys the object and only its owner
// calls it. Objects are asked for an interface by GUID (QueryInterface), never by dynamic_cast.
//
// The interfaces of the declaration framework (IQvDeclare2, IQvReports, IQvReport) and of the
// edit window (IDeclareEditWindow, IFramedChildWindow) are declared beside their modules.
#pragma once

#include <QIcon>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <cstdint>
#include <memory>

class QIODevice;
class QPainter;
class QWidget;

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

// A loaded module, as answered by the module loader (an opaque handle of the dynamic loader).
using HMODULE = void*;

// Period kinds, indexed by the low seven bits of IQvDeclare::GetKind.
inline constexpr int QvPeriodKindCount = 5;
inline const char16_t* const QvPeriodKindNames[QvPeriodKindCount] = {
    u"年报", u"半年报", u"季报", u"月报", u"不定期"};
// The name of a period kind; empty for an index outside 0..4.
QString PeriodKindName(int kind);

class IQvFramer;
class IQvUser;
class IQvTaxpayers;
class IQvDeclares;
class IQvDeclare;
class IQvDatabase;
class IQvTaxpayerKinds;
class IQvTaxpayerKind;
class IQvParams;
class IQvParamsEditor;
class IQvParamParsers;
class IQvParamParser;
class IQvNotes;
class IQvNoteProvider;
class IDeclareEditWindow;
struct TQvReportData;
struct TDeclareRec;

// ---------------------------------------------------------------------------------------------
// Shared records

// One taxpayer of the register; allocated by whoever creates the taxpayer, owned by the
// taxpayer store once it has taken it over.
struct TTaxpayerRec {
    QString NID;      // 32 hexadecimal digits; key of QVT_NSR
    QString NSRSBH;   // taxpayer identification number
    QString NSRMC;    // taxpayer name
    QString NSRXZ;    // taxpayer kind code
    std::int32_t Reserved = 0;
    IQvParams* Params = nullptr;  // owned by the record (freed through IQvUnknown::Free)
    // The declaration records; null until LoadDeclarations creates the list.
    std::unique_ptr<QList<TDeclareRec*>> Declarations;
    std::int32_t Rights = 0;  // the user's rights level on this taxpayer (0..4)
};
using PTaxpayerRec = TTaxpayerRec*;

// One declaration; allocated and owned by the taxpayer store.
struct TDeclareRec {
    QUuid DID;
    IQvDeclare* Declare = nullptr;
    TTaxpayerRec* Taxpayer = nullptr;
    double CT = 0;  // created (day serial, see QvDate.h)
    double LT = 0;  // last changed
    double DT = 0;  // declared
    double AT = 0;  // confirmed
    std::int32_t ST = 0;  // period key: a whole-day serial chosen by the declaration kind
    double SB = 0;  // period begin
    double SE = 0;  // period end
    QString Caption;
    QString Hint;
    std::int32_t Flags = 0;  // bits 0-1: status (QvStatus*), other bits kept as they are
    std::uint8_t Modified = 0;
    QList<TQvReportData*>* ReportDataList = nullptr;  // owned by the declaration's plug-in
    void* PluginData = nullptr;                      // owned by the plug-in; null while unloaded
    IDeclareEditWindow* EditWindow = nullptr;        // the open edit window, if any
};
using PDeclareRec = TDeclareRec*;

// Declaration status, the two low bits of TDeclareRec::Flags.
inline constexpr int QvStatusNew = 0;
inline constexpr int QvStatusUndeclared = 1;
inline constexpr int QvStatusDeclared = 2;
inline constexpr int QvStatusConfirmed = 3;
inline constexpr int QvStatusMask = 3;

// Parameter data types.
inline constexpr int QvParamInteger = 1;
inline constexpr int QvParamString = 2;
inline constexpr int QvParamBoolean = 3;
inline constexpr int QvParamFloat = 4;
inline constexpr int QvParamDatetime = 5;

// One parameter of a taxpayer's parameter set; belongs to the parameter set.
struct TParamItem {
    QString Name;        // such as "NSRSBH"
    QString Caption;     // shown by the editor
    QString Group;       // editor group
    QString Hint;
    bool Required = false;
    QString ParserName;  // empty: the parser follows from DataType
    std::int32_t DataType = QvParamString;
    std::int32_t MaxLength = 0;
    QVariant Default;    // the value while Value is empty
    QVariant Value;      // empty (invalid) while the parameter has its default
};
using PParamItem = TParamItem*;

// One note of the host's notes strip; allocated, filled and freed by its provider.
struct TNoteItem {
    IQvNoteProvider* Provider = nullptr;
    QIcon Icon;              // null: the host's default note icon
    std::int32_t Height = 0; // 0: the default line height
    std::int32_t Kind = 0;
    std::int32_t Reserved = 0;
    QString Text;
    std::uint8_t Link = 0;   // non-zero: a clickable link
};
using PNoteItem = TNoteItem*;

// ---------------------------------------------------------------------------------------------
// Interfaces

#define QV_INTERFACE_ID(l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
    static constexpr QUuid IID{l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8};

class IQvUnknown {
public:
    QV_INTERFACE_ID(0x70800000, 0x524F, 0x46A6, 0xA1, 0xC4, 0x7F, 0xE3, 0x5E, 0xDD, 0x57, 0x0E)
    virtual HRESULT QueryInterface(const QUuid& iid, void** obj) = 0;
    virtual std::int32_t AddRef() = 0;
    virtual std::int32_t Release() = 0;
    virtual void Free() = 0;

protected:
    ~IQvUnknown() = default;
};

// Asks an object for an interface; null when it does not answer it.
template <class I>
I* QvQuery(IQvUnknown* object)
{
    void* result = nullptr;
    if (object && object->QueryInterface(I::IID, &result) == S_OK)
        return static_cast<I*>(result);
    return nullptr;
}

class IQvFramer : public virtual IQvUnknown {
public:
    QV_INTERFACE_ID(0x70800001, 0x524F, 0x46A6, 0xA1, 0xC4, 0x7F, 0xE3, 0x5E, 0xDD, 0x57, 0x0E)
    virtual std::int32_t GetVersion() = 0;  // 0x00010000
    virtual QWidget* GetAppHandle() = 0;
    virtual QWidget* GetMainHandle() = 0;
    virtual IQvParams* NewParams() = 0;
    virtual void CloseMainForm() = 0;
    virtual IQvUnknown* GetReserved() = 0;
    virtual IQvParamsEditor* GetParamsEditor() = 0;
    virtual IQvParamParsers* GetParamParsers() = 0;
    virtual IQvUser* GetUser() = 0;
    virtual IQvTaxpayerKinds* GetTaxpayerKinds() = 0;
    virtual IQvTaxpayers* GetTaxpayers() = 0;
    virtual IQvDeclares* GetDeclares() = 0;
    virtual IQvDatabase* GetDatabase() = 0;
    virtual IQvNotes* GetNotes() = 0;
    // A host command as a list (["Import", folder], ["DoAction", "About"], ["Help", kind code], ...);
    // E_NOTIMPL.
    virtual HRESULT Execute(const QVariant& command) = 0;
    virtual HRESULT EditTaxpayer(TTaxpayerRec* taxpayer) = 0;
    virtual void LogEvent(const QString& text, std::int32_t kind) = 0;

protected:
    ~IQvFramer() = default;
};

class IQvUser : public virtual IQvUnknown {
public:
    QV_INTERFACE_ID(0x70800002, 0x524F, 0x46A6, 0xA1, 0xC4, 0x7F, 0xE3, 0x5E, 0xDD, 0x57, 0x0E)
    virtual IQvFramer* GetFramer() = 0;
    virtual void SetFramer(IQvFramer* framer) = 0;
    virtual QString GetUserName() = 0;
    virtual QString GetUserCode() = 0;  // "SA", "WD", "RW" or "RO"
    virtual std::int32_t Logon() = 0;   // non-zero: the program must end
    virtual std::int32_t ShowUserManager() = 0;
    virtual std::int32_t Reserved() = 0;
    virtual HRESULT EditPermits(TTaxpayerRec* taxpayer) = 0;
    virtual HRESULT ApplyPermits(TTaxpayerRec* taxpayer, const QVariant& reserved) = 0;

protected:
    ~IQvUser() = default;
};

class IQvTaxpayers : public virtual IQvUnknown {
public:
    QV_INTERFACE_ID(0x70800003, 0x524F, 0x46A6, 0xA1, 0xC4, 0x7F, 0xE3, 0x5E, 0xDD, 0x57, 0x0E)
    virtual IQvFramer* GetFramer() = 0;
    virtual void SetFramer(IQvFramer* framer) = 0;
    virtual std::int32_t Open() = 0;
    virtual std::int32_t Clear() = 0;
    virtual std::int32_t AddTaxpayer(TTaxpayerRec* taxpayer) = 0;
    virtual std::int32_t UpdateTaxpayer(TTaxpayerRec* taxpayer) = 0;
    virtual std::int32_t DeleteTaxpayer(TTaxpayerRec* taxpayer) = 0;
    virtual std::int32_t LoadDeclarations(TTaxpayerRec* taxpayer, bool withData) = 0;
    virtual std::int32_t UnloadDeclarations(TTaxpayerRec* taxpayer) = 0;
    virtual TDeclareRec* NewDeclaration(TTaxpayerRec* taxpayer, IQvDeclare* declare) = 0;
    virtual std::int32_t FreeDeclaration(TDeclareRec* decl) = 0;
    virtual std::int32_t LoadDeclarationData(TDeclareRec* decl) = 0;
    virtual std::int32_t SaveDeclaration(TDeclareRec* decl) = 0;
    virtual std::int32_t DeleteDeclaration(TDeclareRec* decl) = 0;
    virtual std::int32_t Restore(const QVariant& source) = 0;
    virtual std::int32_t Backup(const QVariant& selector) = 0;
    virtual std::int32_t GetCount() = 0;
    virtual TTaxpayerRec* GetItem(std::int32_t index) = 0;

protected:
    ~IQvTaxpayers() = default;
};

class IQvDeclares : public virtual IQvUnknown {
public:
    QV_INTERFACE_ID(0x70800008, 0x524F, 0x46A6, 0xA1, 0xC4, 0x7F, 0xE3, 0x5E, 0xDD, 0x57, 0x0E)
    virtual std::int32_t Load() = 0;
    virtual std::int32_t Unload() = 0;
    virtual IQvFramer* GetFramer() = 0;
    virtual std::int32_t GetCount() = 0;
    virtual IQvDeclare* GetItem(std::int32_t index) = 0;
    virtual std::int32_t Register(IQvDeclare* declare) = 0;
    virtual IQvDeclare* FindByName(const QString& name) = 0;
    virtual IQvDeclare* FindByID(std::int32_t id) = 0;
    virtual HMODULE GetModule(std::int32_t index) = 0;

protected:
    ~IQvDeclares() = default;
};

class IQvTaxpayerKind;

class IQvDeclare : public virtual IQvUnknown {
public:
    QV_INTERFACE_ID(0x6CD74E5B, 0xB891, 0x42D6, 0x9E, 0x3B, 0xA6, 0x27, 0x89, 0x60, 0xB7, 0x5A)
    virtual IQvDeclares* GetDeclares() = 0;
    virtual IQvFramer* GetFramer() = 0;
    virtual std::int32_t GetCode() = 0;
    virtual QString GetName() = 0;
    virtual std::uint8_t GetKind() = 0;
    virtual QIcon GetIcon() = 0;
    virtual QIcon GetDeclareIcon(TDeclareRec* decl) = 0;
    virtual bool AcceptsTaxpayerKind(IQvTaxpayerKind* kind) = 0;
    virtual bool AcceptsTaxpayer(TTaxpayerRec* taxpayer) = 0;
    virtual std::int32_t Reserved13() = 0;
    virtual std::int32_t TaxpayerChanged(TDeclareRec* decl) = 0;
    virtual bool NewDeclare(TDeclareRec* decl) = 0;
    virtual std::int32_t OpenDeclare(TDeclareRec* decl) = 0;
    virtual std::int32_t CloseDeclare(TDeclareRec* decl) = 0;
    virtual bool SaveDeclare(TDeclareRec* decl) = 0;
    virtual std::int32_t LoadFromStream(TDeclareRec* decl, QIODevice* stream) = 0;
    virtual std::int32_t SaveToStream(TDeclareRec* decl, QIODevice* stream) = 0;
    virtual std::int32_t Declare(TDeclareRec* decl) = 0;
    virtual std::int32_t ConfirmDeclare(TDeclareRec* decl) = 0;
    virtual HRESULT DoAction(std::int32_t reserved, const QVariant& command) = 0;

protected:
    ~IQvDeclare() = default;
};

class IQvDatabase : public virtual IQvUnknown {
public:
    QV_INTERFACE_ID(0x7226721C, 0x41E3, 0x4C4B, 0xAC, 0xC0, 0x24, 0x21, 0x85, 0x73, 0x1D, 0x07)
    // The name of the open Qt SQL connection (QSqlDatabase::database(name)).
    virtual QString GetConnection() = 0;

protected:
    ~IQvDatabase() = default;
};

class IQvTaxpayerKinds : public virtual IQvUnknown {
public:
    QV_INTERFACE_ID(0x70800010, 0x524F, 0x46A6, 0xA1, 0xC4, 0x7F, 0xE3, 0x5E, 0xDD, 0x57, 0x0E)
    virtual IQvTaxpayerKind* GetItem(std::int32_t index) = 0;
    virtual std::int32_t GetCount() = 0;
    virtual IQvTaxpayerKind* FindKind(const QString& code) = 0;

protected:
    ~IQvTaxpayerKinds() = default;
};

class IQvTaxpayerKind : public virtual IQvUnknown {
public:
    QV_INTERFACE_ID(0x70800011, 0x524F, 0x46A6, 0xA1, 0xC4, 0x7F, 0xE3, 0x5E, 0xDD, 0x57, 0x0E)
    virtual QString GetCode() = 0;
    virtual QString GetName() = 0;
    virtual QIcon GetIcon() = 0;
    virtual QIcon GetTaxpayerIcon() = 0;
    virtual void InitParams(IQvParams* params) = 0;

protected:
    ~IQvTaxpayerKind() = default;
};

// A taxpayer's parameter set. The six operations the system calls come first; the item
// operations after them serve the parameter editor and the kinds that define parameters.
class IQvParams : public virtual IQvUnknown {
public:
    // Not a module interface of its own in the contract; identified for QueryInterface only.
    QV_INTERFACE_ID(0x70800012, 0x524F, 0x46A6, 0xA1, 0xC4, 0x7F, 0xE3, 0x5E, 0xDD, 0x57, 0x0E)
    virtual bool LoadFromStream(QIODevice* stream) = 0;
    virtual bool SaveToStream(QIODevice* stream) = 0;
    virtual bool GetReadOnly() = 0;
    virtual void SetReadOnly(bool value) = 0;
    virtual void Reset() = 0;
    virtual QString GetValueText(const QString& name) = 0;
    virtual std::int32_t GetCount() = 0;
    virtual TParamItem* GetItem(std::int32_t index) = 0;
    virtual TParamItem* FindItem(const QString& name) = 0;
    // Adds a definition, or updates the definition of an existing item keeping its value.
    virtual TParamItem* Define(const TParamItem& definition) = 0;

protected:
    ~IQvParams() = default;
};

class IQvParamsEditor : public virtual IQvUnknown {
public:
    QV_INTERFACE_ID(0x70800020, 0x524F, 0x46A6, 0xA1, 0xC4, 0x7F, 0xE3, 0x5E, 0xDD, 0x57, 0x0E)
    virtual void SetFramer(IQvFramer* framer) = 0;
    virtual void SetCaption(const QString& text) = 0;
    virtual void SetIcon(const QIcon& icon) = 0;
    virtual bool Edit(IQvParams* params) = 0;
    virtual void SetCaptions(const QString& caption, const QString& title) = 0;

protected:
    ~IQvParamsEditor() = default;
};

class IQvParamParsers : public virtual IQvUnknown {
public:
    QV_INTERFACE_ID(0x70800022, 0x524F, 0x46A6, 0xA1, 0xC4, 0x7F, 0xE3, 0x5E, 0xDD, 0x57, 0x0E)
    virtual IQvFramer* GetFramer() = 0;
    virtual std::int32_t GetCount() = 0;
    virtual IQvParamParser* GetItem(std::int32_t index) = 0;
    virtual std::int32_t Register(IQvParamParser* parser) = 0;
    virtual IQvParamParser* FindParser(TParamItem* param) = 0;

protected:
    ~IQvParamParsers() = default;
};

class IQvParamParser : public virtual IQvUnknown {
public:
    QV_INTERFACE_ID(0x70800021, 0x524F, 0x46A6, 0xA1, 0xC4, 0x7F, 0xE3, 0x5E, 0xDD, 0x57, 0x0E)
    virtual QString GetName() = 0;
    virtual QString GetEditorClassName() = 0;
    virtual QString FormatValue(TParamItem* param) = 0;
    virtual std::int32_t Reserved1() = 0;
    virtual std::int32_t InitEditor(QWidget* editor) = 0;
    virtual std::int32_t Reserved2() = 0;
    virtual bool LoadEditor(QWidget* editor, TParamItem* param) = 0;
    virtual bool SaveEditor(QWidget* editor, TParamItem* param) = 0;
    virtual std::int32_t Reserved3(std::int32_t value) = 0;
    virtual HRESULT Reserved4() = 0;

protected:
    ~IQvParamParser() = default;
};

class IQvNotes : public virtual IQvUnknown {
public:
    QV_INTERFACE_ID(0xEF2A65CF, 0x65A4, 0x49E2, 0xBB, 0x82, 0xBE, 0xCB, 0x8C, 0x01, 0xC4, 0xB1)
    virtual IQvFramer* GetFramer() = 0;
    virtual std::int32_t GetCount() = 0;
    virtual std::int32_t Reserved() = 0;
    virtual std::int32_t AddNote(TNoteItem* note) = 0;
    virtual std::int32_t RemoveNote(TNoteItem* note) = 0;
    virtual std::int32_t UpdateNote(TNoteItem* note) = 0;
    virtual std::int32_t RegisterProvider(IQvNoteProvider* provider) = 0;

protected:
    ~IQvNotes() = default;
};

class IQvNoteProvider : public virtual IQvUnknown {
public:
    QV_INTERFACE_ID(0xEF2A65CF, 0x65A4, 0x49E2, 0xBB, 0x82, 0xBE, 0xCB, 0x8C, 0x01, 0xC4, 0xB2)
    virtual IQvNotes* GetNotes() = 0;
    virtual std::int32_t Notify(std::int32_t code) = 0;
    virtual std::int32_t Click(TNoteItem* note) = 0;
    virtual std::int32_t GetNoteWidth(TNoteItem* note) = 0;
    virtual std::int32_t PaintNote(QPainter* canvas, const QRect& rect, TNoteItem* note) = 0;

protected:
    ~IQvNoteProvider() = default;
};

// ---------------------------------------------------------------------------------------------
// Exported factories, resolved by name in the program folder.
extern "C" {
using TQvlGetDeclares = HRESULT (*)(IQvFramer* framer, IQvDeclares** declares);
using TQvlGetDatabase = HRESULT (*)(IQvDatabase** database);
using TQvlNewParams = HRESULT (*)(IQvParams** params);
using TQvlGetParamsEditor = HRESULT (*)(IQvParamsEditor** editor);
using TQvlGetParamParsers = HRESULT (*)(IQvFramer* framer, IQvParamParsers** parsers);
using TQvlRegisterParamParser = HRESULT (*)(IQvParamParsers* parsers);
using TQvlGetTaxpayers = HRESULT (*)(IQvFramer* framer, IQvTaxpayers** taxpayers);
using TQvlGetTaxpayerKinds = HRESULT (*)(QWidget* appHandle, IQvTaxpayerKinds** kinds);
using TQvlGetDeclare = HRESULT (*)(IQvDeclares* declares);
using TQvlGetNotes = HRESULT (*)(IQvNotes* notes);
using TQvlGetNotesName = HRESULT (*)(QStringList* names);
using TLogView = void (*)(IQvFramer* framer);
using TLogEvent = void (*)(std::int32_t kind, const char* userName, const char* text);
using TQvlModuleVersion = const char* (*)();
}

// Marks a function of a module as exported (every other symbol of a module is hidden).
#define QV_EXPORT extern "C" __attribute__((visibility("default")))
