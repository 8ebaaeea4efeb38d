/*
 * Builds a fixed page for the main window: a bold heading over one line of text, held at the top
 * by the stretch below them.
 */
#include "ManagerPlaceholder.h"

#include "exImageList.h"

#include <QLabel>
#include <QVBoxLayout>

TTaxpayerManagerPlaceholder::TTaxpayerManagerPlaceholder(QWidget* parent) : TQvForm(parent)
{
    setWindowTitle(QStringLiteral("纳税人管理"));
    setWindowIcon(LoadResourceIcon(QStringLiteral("MAINICON")));
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(QStringLiteral("纳税人管理"), page);
    QFont font = title->font();
    // The size is relative to the label's own font: 9 points become 15.
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    title->setFont(font);
    auto* text = new QLabel(QStringLiteral("纳税人及其申报数据的列表将显示在这里。"), page);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addStretch(1);
    setCentralWidget(page);
    AfterConstruction();
}
