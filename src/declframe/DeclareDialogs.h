// The dialog pieces that the declaration kinds of this generation share: the confirmation of
// taxpayer id and tax authority shown when a declaration is created, the OK and cancel buttons
// and radio groups of their property dialogs, and the check of the main foreign investor's
// region that their OK runs.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QString>
#include <QStringList>

struct TDeclareRec;
struct TQvReportData;
class QButtonGroup;
class QCheckBox;
class QDate;
class QDateEdit;
class QFormLayout;
class QSpinBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QDialog;
class QDialogButtonBox;
class QGroupBox;
class QWidget;

// True when confirmed; `stateTax` tells whether the state tax bureau was chosen.
bool ShowEntAreaConfigure(const QString& taxpayerId, const QString& districtName, bool& stateTax);
// "确定(&O)" (default, accepts) and the cancel button, named btnOK and btnCancel.
QDialogButtonBox* OkCancelButtons(QDialog* dialog, const QString& cancelText = QStringLiteral("放弃(&C)"));
// A group box of radio buttons numbered from 0 in `group`.
QGroupBox* NewRadioGroup(QWidget* parent, const QString& title, const QStringList& items, QButtonGroup*& group,
                         const QString& name);
// A declaration time for the read-only fields; empty for 0.
QString DeclareDateTimeText(double serial);
// The status options of a property dialog ("报表数据状态"), the declaration's status checked;
// ApplyDetailStatusOption applies the chosen one.
QGroupBox* NewDeclareStatusGroup(QWidget* parent, const TDeclareRec* decl, QButtonGroup*& group);
// The declare and confirm times a property dialog shows for a status option.
void ShowStatusTimes(const TDeclareRec* decl, int option, QLineEdit* declared, QLineEdit* confirmed);
// Runs a property dialog of the declaration modally; true when closed with OK, the declaration
// then marked modified.
bool RunPropertyDialog(QDialog& dialog, TDeclareRec* decl);
// The year and period fields of a property dialog (edtReportYear, edtBegindate, edtEndDate).
void NewPeriodFields(QWidget* parent, QSpinBox*& year, QDateEdit*& begin, QDateEdit*& end);
// The read-only times of a property dialog as rows of `form`: created, modified, declared and
// confirmed (the last two edtDeclareDate and edtAllowDate, which ShowStatusTimes fills).
void AddDeclareTimeRows(QFormLayout* form, QWidget* parent, const TDeclareRec* decl, QLineEdit*& declared,
                        QLineEdit*& confirmed);
// The filling date of a property dialog: a tick that sets it and the date (rdRepDateSet, rdRepDate).
QHBoxLayout* NewFillDateRow(QWidget* parent, QCheckBox*& set, QDateEdit*& date);
// The region field of a foreign-invested enterprise (code, tab, name): the problem that keeps
// the dialog open, or an empty text. `fromList`: the region comes from the Hong Kong, Macao and
// Taiwan list, which offers only valid codes.
QString InvestorAreaProblem(const QString& areaText, bool fromList);

// The main foreign investor's region in a property dialog, by the taxpayer's registration type:
// a foreign enterprise (3..) picks a country (the button, or a double click on the field), one
// invested from Hong Kong, Macao or Taiwan (2..) chooses from that list, a domestic one has
// none ("156"). The red hint below it says which applies.
class TInvestorAreaField : public QObject {
public:
    // The widgets are made children of `parent` (edtAreaCode, btnAreaCode, edtGat, lbl14);
    // Row holds the first three for the dialog's layout, Hint goes where the dialog wants it.
    TInvestorAreaField(QWidget* parent, const QString& registerType);

    QHBoxLayout* Row = nullptr;
    QLineEdit* Edit = nullptr;
    QPushButton* Button = nullptr;
    QComboBox* List = nullptr;
    QLabel* Hint = nullptr;

    // Shows a stored region; one invested from Hong Kong, Macao or Taiwan whose region is none
    // of the three shows nothing chosen, so that OK asks for one.
    void Show(const QString& area);
    // Enables and shows the fields as the registration type wants.
    void UpdateState(bool locked);
    // The region to store: "156" for a domestic registration type.
    QString Area() const;
    // The problem that keeps the dialog open, or an empty text (none when the field is disabled).
    QString Problem() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Pick();
    // The code and its name, shown from the start.
    void ShowCode(const QString& code);
    QChar m_kind;  // the registration type's first digit
};

// The declaration details dialog of the kinds of this generation: what every kind's dialog holds
// (the tax office, period, filling date, status, OK; the main investor's region, collection
// type and deeming method where the kind has them), how it is shown and applied, the check of OK
// and its closing. Each kind lays its dialog out and shows and applies its own options.
class TDeclareDetailDialog : public QDialog {
public:
    // The checks of OK: an empty text when the dialog may close.
    QString CheckBeforeClose() const;
    // Applies the dialog to the declaration (what OK does once the checks pass).
    virtual void Apply() = 0;
    // OK: the checks, then, where the options chosen would remove reports holding entries, the
    // question naming them (Cancel keeps the dialog open and the declaration as it was), then
    // Apply.
    void accept() override;

    QLabel* lblInfo = nullptr;
    QSpinBox* edtReportYear = nullptr;
    QDateEdit* edtBegindate = nullptr;
    QDateEdit* edtEndDate = nullptr;
    QLineEdit* edtDeclareDate = nullptr;
    QLineEdit* edtAllowDate = nullptr;
    QLineEdit* edtAreaCode = nullptr;
    QPushButton* btnAreaCode = nullptr;  // the button of the button edit: the region picker
    QComboBox* edtGat = nullptr;
    QLabel* lbl14 = nullptr;
    QButtonGroup* rgiEnterpriseType = nullptr;
    QButtonGroup* rgiBCollectType = nullptr;
    QButtonGroup* rgiDeclareStatus = nullptr;
    QCheckBox* rdRepDateSet = nullptr;
    QDateEdit* rdRepDate = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    TDeclareDetailDialog(TDeclareRec* decl, QWidget* parent);
    // The region's fields for a taxpayer of that registration type, and their labelled row.
    void NewAreaFields(const QString& registerType);
    QLabel* NewAreaLabel();
    // Once the kind's dialog is laid out: the declaration shown (the shared fields, then the
    // kind's), the controls updated and connected (the collection type and the status option
    // update them, the year sets the period).
    void ShowDeclare();
    virtual void ShowKindFields() {}
    // What the kind enables by the rights and the options chosen (at least UpdateSharedControls).
    virtual void UpdateControls() { UpdateSharedControls(); }
    // The period of the year chosen: the whole year.
    virtual void YearChanged();
    // Whether the options chosen take the instance out of the declaration's report set.
    virtual bool RemovesReport(TQvReportData* data) const { return false; }
    // The collection type chosen ("A", "B", "C").
    QString ChosenCollectionType() const;
    // What every kind's dialog enables by the rights and the status option chosen: the status
    // times, the year (a new declaration's only), period and filling date, the collection type,
    // the region, the status options (an administrator's, once the declaration exists) and OK.
    // True when the declaration's own fields are locked.
    bool UpdateSharedControls();
    // Applies the status option, the period (`periodKey` the key of a new declaration's), the
    // year, the collection type, the deeming method, the region and the filling date; false when
    // the status option leaves the declaration as it is.
    bool ApplySharedFields(const QDate& periodKey);

    TDeclareRec* m_decl;
    TInvestorAreaField* m_area = nullptr;
};

// Whether the declaration's data is loaded (its details dialog can be run).
bool HasDeclareData(const TDeclareRec* decl);
// Runs a kind's details dialog on a loaded declaration; true when closed with OK (the
// declaration then marked modified).
template <class Dialog>
bool RunDetailDialog(TDeclareRec* decl)
{
    if (!HasDeclareData(decl))
        return false;
    Dialog dialog(decl, QApplication::activeWindow());
    return RunPropertyDialog(dialog, decl);
}
