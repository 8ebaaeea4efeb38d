// Common routines of the 2004 return: the taxpayer's area edition, text lines and tokens, the
// district of a taxpayer id, and what the data-entry dialogs share (input checks and the
// description of a rate setting over the Ratebook lists).
#pragma once

#include "QvlIntf.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class QSpinBox;
class QDateEdit;
struct TQvReportData;

namespace Fgn2004 {

// The edition of a declaration's taxpayer by its district parameter "SZDQ": 1 (Beijing) for
// "11...", 2 (Shenzhen) for "4403...", else 0; 0 without a declaration or taxpayer. With a null
// declaration the report data's declaration is used.
std::uint8_t GetAreaMode(const TDeclareRec* decl, const TQvReportData* data = nullptr);
inline constexpr int AreaModeCount = 3;

// The lines of a text cut at CR, LF and NUL; empty lines are left out, the text ends at its
// first NUL. Each line is UTF-8, or GBK where it is not UTF-8.
QStringList SplitLines(const QByteArray& text);
// The text up to the first delimiter, trimmed; it and the delimiter leave `s`.
QString FetchTrimmedToken(QString& s, QChar delimiter);

// Declaration data files (".etf") are read whole; none is larger than this.
inline constexpr qint64 MaxDataFileSize = 64ll * 1024 * 1024;
// The whole file into *bytes; false when it cannot be read or is larger than MaxDataFileSize.
bool ReadDataFile(const QString& fileName, QByteArray* bytes);

// Whether a taxpayer id of `length` characters is one the return takes: the 15 and 17 characters
// of the forms' time, the 18 of the unified social credit code and the 20 of an individual's id
// number with two more. The return carries every one of them whole.
bool IsTaxpayerIdLength(qsizetype length);
// The longest of them, which an entry field of an id takes.
inline constexpr int MaxTaxpayerIdLength = 20;

// The district code of a taxpayer id (its first six characters, those after the first two of an
// 18-character unified social credit code) as one known to the code tables, replacing characters
// 5-6, then 3-4, then 1-2 by "00" until one is known (at worst "000000"); a shorter id is
// returned as it is.
QString DistrictOfTaxpayerId(const QString& id);

// The rate-code and reduction-code lists of the Ratebook module in the program folder ("code=name"
// lines); empty when the module is missing.
QStringList RateCodeItems();
QStringList RatgCodeItems();
// Four lines describing a rate setting (rate code as the rate dialog stores it) and the rates
// as fractions.
QString DescribeRate(const QString& rateCode, double enterpriseApplicable, double enterpriseActual,
                     double localApplicable, double localActual);
QString DescribeRate(const QString& rateCode, double enterpriseApplicable, double enterpriseActual,
                     double localApplicable, double localActual, const QStringList& rateItems,
                     const QStringList& reductionItems);

// A taxpayer's income-tax rate setting as the rate dialog of the Ratebook module edits it.
struct TRateSetting {
    QString RateCode = QStringLiteral("000");     // applicable-rate code, 3 characters
    QString ReductionCode = QStringLiteral("00");  // reduction situation, 2 characters
    std::uint8_t ReductionType = 0;                // reduction kind 0..9 (one digit)
    QString ReductionYear = QStringLiteral("0");   // year within the reduction period, 1 character
    QString ApprovalText;                          // the approval document of the relief
    // Enterprise tax applicable and actual, local tax applicable and actual (fractions).
    std::array<double, 4> Rates{};
};
// Copies the rate codes and the approval text between two holders of a rate setting (the
// enterprise page, an establishment, the dialog's setting).
template <class From, class To>
void CopyRateCodes(const From& from, To& to)
{
    to.RateCode = from.RateCode;
    to.ReductionCode = from.ReductionCode;
    to.ReductionType = from.ReductionType;
    to.ReductionYear = from.ReductionYear;
    to.ApprovalText = from.ApprovalText;
}
// The rate text of the dialog's buffer: the codes (7 characters) and the approval text.
QString RateSettingText(const TRateSetting& setting);
// DescribeRate of a setting, made (`set`) or not.
QString DescribeRateSetting(const TRateSetting& setting, bool set);
// The codes and the approval text of a rate text; missing characters give the defaults ("0"
// for the year, 0 for a kind that is no digit). The rates are left as they are.
void TakeRateSettingText(const QString& text, TRateSetting& setting);
// Shows the Ratebook module's rate dialog over the setting; true when the user accepted, the
// setting then changed. `kind` 1 for the enterprise's own rates, 0 for an establishment's. False
// (with a message) when the module or its dialog is missing.
bool ConfigureRates(TRateSetting& setting, bool editable, int kind);

// Input checks of the data-entry dialogs: a wrong entry is named in an error message, the
// focus goes to the control (when enabled) and the answer is false.
// The industry check takes the first six characters of the text as a code of the code
// tables' industry list.
bool CheckIndustryCode(QLineEdit* edit);
bool CheckFilled(QLineEdit* edit, const QString& caption);
bool CheckIntegerRange(QSpinBox* edit, int value, int min, int max, const QString& caption);
bool CheckDateRange(QDateEdit* picker, QDate min, QDate max, const QString& caption);

// The pieces of the data-entry dialogs' rows.
// A line edit named `name` that takes at most `maxLength` characters.
QLineEdit* NewEdit(QWidget* parent, const char* name, int maxLength);
// A field of a grid with its caption before it: the caption at `column` (its mnemonic goes to
// the field), the field after it over `span` columns. AddGridCaption sets the caption alone, for
// a field that stands in a layout with its button.
QLabel* AddGridCaption(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field);
void AddGridField(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field, int span = 1);
// A button appended to a row of buttons: named `name`, never the dialog's default button.
QPushButton* AddRowButton(QBoxLayout* row, QWidget* parent, const QString& caption, const QString& name);
// A field whose value is chosen, never typed: a double click or any key but those that move on
// (tab, back tab, return, enter, escape) runs `pick` instead.
void PickOnTyping(QLineEdit* edit, std::function<void()> pick);

}  // namespace Fgn2004
