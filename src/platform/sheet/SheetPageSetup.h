// The page set-up dialog of a book: paper, orientation, scale or fit, margins, header and footer,
// centring, grid lines and headings, title rows. It works without any printer installed.
#pragma once

#include "F1Book.h"
#include "SheetPaint.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

class QV_SHEETVIEW_EXPORT TSheetPageSetupDialog : public QDialog {
    Q_OBJECT

public:
    explicit TSheetPageSetupDialog(const TF1PageSetup& setup, QWidget* parent = nullptr);

    // The set-up as the dialog shows it; margins the user left alone keep their exact value.
    TF1PageSetup Setup() const;

    void accept() override;

    QComboBox* Paper = nullptr;
    QRadioButton* Portrait = nullptr;
    QRadioButton* Landscape = nullptr;
    QRadioButton* ByScale = nullptr;
    QSpinBox* Scale = nullptr;
    QRadioButton* ByFit = nullptr;
    QSpinBox* FitWidth = nullptr;
    QSpinBox* FitHeight = nullptr;
    QDoubleSpinBox* Margins[6] = {}; // top, bottom, left, right, header, footer (centimetres)
    QLineEdit* Header = nullptr;
    QLineEdit* Footer = nullptr;
    QCheckBox* CenterHoriz = nullptr;
    QCheckBox* CenterVert = nullptr;
    QCheckBox* GridLines = nullptr;
    QCheckBox* Headings = nullptr;
    QLineEdit* TitleRows = nullptr;

private:
    TF1PageSetup m_initial;
};

// "1:3" or "$1:$3" into the first and last title row; an empty text gives 0 and 0. False for any
// other text.
QV_SHEETVIEW_EXPORT bool ParseTitleRows(const QString& text, int& first, int& last);
