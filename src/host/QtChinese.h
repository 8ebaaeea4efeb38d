// The Chinese texts of Qt's standard dialogs and controls (file, print, page set-up and print
// preview dialogs, message box buttons, the edit menus of text fields), for systems whose Qt
// ships none: Debian 12's Qt 6.4 has no Chinese catalogue of its base texts (its qt_zh_CN.qm
// only names a qtbase_zh_CN.qm that is not there), so without these the dialogs speak English.
#pragma once

#include <QTranslator>

class TQtChineseTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
