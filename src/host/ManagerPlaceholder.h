// Tab 0 until the taxpayer manager window takes its place: a page of the main window that
// says what will be shown there.
#pragma once

#include "QvForms.h"

class TTaxpayerManagerPlaceholder : public TQvForm {
    Q_OBJECT
public:
    explicit TTaxpayerManagerPlaceholder(QWidget* parent = nullptr);
};
