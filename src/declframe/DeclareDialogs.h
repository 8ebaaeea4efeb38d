// The dialog pieces that the declaration kinds of this generation share: the confirmation of
// taxpayer id and tax authority shown when a declaration is created, the OK and cancel buttons
// and radio groups of their property dialogs, and the check of the main foreign investor's
// region that their OK runs.
#pragma once

#include <QString>
#include <QStringList>

class QButtonGroup;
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
// The region field of a foreign-invested enterprise (code, tab, name): the problem that keeps
// the dialog open, or an empty text. `fromList`: the region comes from the Hong Kong, Macao and
// Taiwan list, which offers only valid codes.
QString InvestorAreaProblem(const QString& areaText, bool fromList);
