// Small routines that the declaration kinds and the report schedules share: number formats,
// amount rounding and comparison, cell helpers of the book, the declaration state and the
// user's rights, check messages, small text parsers, and the folders and archives of the filing
// and backup packages.
#pragma once

#include "DeclareIntf.h"
#include "FilingFolders.h"
#include "StreamOperation.h"

#include <QPoint>
#include <QString>

class QDate;
class TF1Book;

// --- numbers ---------------------------------------------------------------------------------

// "yyyymmdd" of a day serial.
QString DateToYYYYMMDD(double dateTime);
// Four decimals, C locale, rounded half away from zero (FixedDecimalText).
QString FloatToStr4(double value);
// Two decimals of an amount, C locale; the cent is rounded half away from zero.
QString CurrToStr2(TQvCurrency value);
// An amount rounded to whole cents, halves away from zero.
TQvCurrency RoundCurrency(TQvCurrency value);
// A number taken from a cell or another report as an amount: times 10000, rounded to the
// nearest integer with ties to even (in extended precision, as the stored amounts were made).
TQvCurrency CurrencyOfFloat(double value);
double FloatOfCurrency(TQvCurrency value);
// -1 when A is below B by more than the tolerance, 1 when above by more, else 0.
int CompareFloat(double a, double b, double tolerance = 0.005);

// --- cells of a book (each keeps the book's current cell) -------------------------------------

void MergeBookRange(TF1Book* book, int col1, int row1, int col2, int row2);
void UnmergeBookCell(TF1Book* book, int col, int row);
// A check-box cell: "R" when ticked, "o" when not.
void SetBookCheckCell(TF1Book* book, int col, int row, bool checked);
bool IsBookCellChecked(TF1Book* book, int col, int row);

// --- declaration state -----------------------------------------------------------------------

// The year of the day serial held in the low 16 bits of ST.
std::uint16_t GetDeclareYear(const TDeclareRec* decl);
std::uint8_t GetDeclareStatus(const TDeclareRec* decl);
// Sets the status with the times it implies; nothing when the status is already that value.
void SetDeclareStatus(TDeclareRec* decl, std::uint8_t status);
// The stored rights level 1..4 of the declaration's taxpayer; 0 for anything else.
std::uint8_t GetRightsLevel(const TDeclareRec* decl);
bool IsReadOnlyUser(const TDeclareRec* decl);
// Whether the declaration's reports may be changed: read-write rights or more, and not declared.
bool IsDeclareEditable(const TDeclareRec* decl);
// The period a details dialog sets: begin and end, and for a new declaration (`key` given) the
// day of its period key in the low 16 bits of ST.
void SetDeclarePeriod(TDeclareRec* decl, const QDate& begin, const QDate& end, const QDate* key);
// Applies the status option of a details dialog: 0 "申报数据填录中", 1 "已申报并待确认", 2
// "已完成申报结果确认". Leaving a declared status and the two others need administrator rights,
// option 0 read-write rights; the declare and confirm times and the lock flag follow. True when
// option 0 was applied, so that the caller applies the dialog's own fields too.
bool ApplyDetailStatusOption(TDeclareRec* decl, int option, std::uint8_t* lockFlag);
// A text parameter of a taxpayer (empty without parameters), or another one when it is empty.
QString ParamText(IQvParams* params, const QString& name);
QString ParamTextOr(IQvParams* params, const QString& name, const QString& fallback);
// False without a declaration; else true below read-write rights or once declared.
bool IsReportReadOnly(const TQvReportData* data);
bool IsDeclareConfirmed(const TQvReportData* data);
// Whether a printer queue exists. Page set-up, preview and the print dialog (which also writes PDF
// files) need none; only printing straight to paper does, and the sheet view says so then.
bool HasPrinter();
// An area code of Guangdong outside Shenzhen: "44" followed by anything but "03".
bool IsGuangdongOutsideShenzhen(const QString& areaCode);

// --- check messages --------------------------------------------------------------------------

// A new message; with an instance it carries the instance's command 0 and is counted there.
TReportExInfo* NewReportExInfo(TQvReportData* data, std::uint8_t kind, const QString& msg);
// Counts an error, doubt or hint on the instance and appends "n.msg" to its numbered text.
void AddReportMessage(TQvReportData* data, std::uint8_t kind, const QString& msg);
void DisposeReportExInfo(TReportExInfo* info);
// Disposes every message, the last first; the list object stays.
void ClearReportExInfoList(TReportExInfoList* list);

// --- text parsers ----------------------------------------------------------------------------

// A cell name of one column letter: "C12" gives (3, 12); a first character outside A..Z gives (0, 0); "AB3" gives (1, 0).
QPoint ParseShortCellName(const QString& name);
QChar StrFirstChar(const QString& s, QChar defaultChar);
// The text up to the first delimiter (all of it without one); it and the delimiter leave `s`.
QString FetchToken(QString& s, QChar delimiter, bool doTrim);
// The folder trimmed, with a trailing '/' unless empty.
QString FolderWithSlash(const QString& folder);

// --- file dialogs ----------------------------------------------------------------------------

// The file and folder dialogs of the returns open in the folder where the user last chose a file
// or folder in one of them (remembered for the user), else in the home folder; never in the
// program's working folder.
// A file to read; empty when none was chosen.
QString ChooseFileToOpen(const QString& title, const QString& filter);
// A file to write, the dialog proposing `proposedName` (a name alone in the folder above, a path
// where it says) and adding `suffix` to a name typed without one; empty when none was chosen.
QString ChooseFileToSave(const QString& title, const QString& proposedName, const QString& filter,
                         const QString& suffix = QString());

// --- folders and archives (the filing library) -----------------------------------------

// The folder dialog, opening in `folder` when it names one (else as the file dialogs above); true
// with the chosen folder in `folder`.
bool BrowseForFolder(const QString& title, QString& folder);
