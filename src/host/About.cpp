/*
 * Builds and shows the modal About dialog of the host. The constructor fills everything once: a
 * banner, a version label from the update record in the program folder, a tab of the program's own
 * version fields, and a tab with a row per loaded module. The same update record supplies the
 * label and the release dates in the module rows. The ShowAbout functions create the dialog and
 * run it until it is closed.
 */
#include "About.h"

#include "DialogButtons.h"
#include "HostVersion.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "QvModules.h"
#include "QvlIntf.h"
#include "UpdateInfo.h"
#include "exFileVersionSupport.h"
#include "exImageList.h"
#include "exSystemSupport.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A module whose version cannot be read yields a placeholder text instead of an exception, so one
// bad module does not stop the list from being built. Exceptions of other types still reach the
// caller.
QString ModuleVersionText(HMODULE module)
{
    TFileVersion version;
    try {
        version.LoadFromModule(module);
    } catch (const ELastOSError&) {
        return QStringLiteral("未知");
    }
    return version.ToString();
}

}  // namespace

TfrmAbout::TfrmAbout(IQvFramer* framer, const QString& programFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于 ") + ApplicationTitle());
    // Set before the child widgets are made, because the smaller font of the module list is
    // derived from font() further down.
    setFont(QToolTip::font());
    auto* layout = new QVBoxLayout(this);

    auto* banner = new QLabel(this);
    banner->setPixmap(QPixmap(QStringLiteral(":/pictures/ABOUT.svg")));
    layout->addWidget(banner);

    const TUpdateInfo update = TUpdateInfo::Load(programFolder);
    m_version = new QLabel(this);
    // Without an update record the label stays empty but keeps its place in the layout.
    if (update.Exists) {
        QString text = QStringLiteral("版本：") + update.Ver;
        if (update.HasSp)
            text += QStringLiteral("\n\n") + update.Sp;
        m_version->setText(text);
    }
    layout->addWidget(m_version);

    auto* pages = new QTabWidget(this);
    m_product = new QTreeWidget(pages);
    m_product->setRootIsDecorated(false);
    m_product->setHeaderLabels({QStringLiteral("项目"), QStringLiteral("信息数据")});
    const TProgramVersion& version = ProgramVersion();
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("产品名称"), version.ProductName},
        {QStringLiteral("产品版本"), version.ProductVersion},
        {QStringLiteral("公司名称"), version.CompanyName},
        {QStringLiteral("版权信息"), version.LegalCopyright},
        {QStringLiteral("合法商标"), version.LegalTrademarks},
        {QStringLiteral("文件描述"), version.FileDescription},
        {QStringLiteral("文件版本"), version.FileVersion},
        {QStringLiteral("内部名称"), version.InternalName},
        {QStringLiteral("源文件名"), version.OriginalFilename},
        {QStringLiteral("备注信息"), version.Comments},
    };
    // Each item adds itself to the tree given as its parent, which then owns it, so the pointer
    // need not be kept.
    for (const auto& [item, value] : rows)
        new QTreeWidgetItem(m_product, {item, value});
    m_product->resizeColumnToContents(0);
    pages->addTab(m_product, QStringLiteral("Pellago·企业版"));

    m_kinds = new QTreeWidget(pages);
    m_kinds->setRootIsDecorated(false);
    QFont smaller = font();
    // pointSizeF() is -1 for a font sized in pixels; the test leaves such a font alone and keeps
    // the reduced size above zero. A 9 point font becomes 8.
    if (smaller.pointSizeF() > 1)
        smaller.setPointSizeF(smaller.pointSizeF() - 1);
    m_kinds->setFont(smaller);
    m_kinds->setHeaderLabels({QStringLiteral("文件"), QStringLiteral("名称"), QStringLiteral("版本"),
                              QStringLiteral("发布日期")});
    m_kinds->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    m_kinds->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    // With no framer or no declares the tab is still added, showing its headings and no rows.
    if (IQvDeclares* declares = framer ? framer->GetDeclares() : nullptr) {
        for (int i = 0; i < declares->GetCount(); ++i) {
            HMODULE module = declares->GetModule(i);
            IQvDeclare* declare = declares->GetItem(i);
            if (!module || !declare)
                continue;
            const QString fileName = QFileInfo(ModuleFileName(module)).fileName();
            // Dates are looked up by bare file name, without the folder; an invalid date leaves
            // the cell blank.
            const QDateTime date = update.FileDate(fileName);
            auto* row = new QTreeWidgetItem(
                m_kinds, {fileName, declare->GetName(), ModuleVersionText(module),
                          date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString()});
            row->setIcon(0, declare->GetIcon());
            row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Done after the rows are in, since the widths are measured from the contents.
    for (int column = 0; column < 4; ++column)
        m_kinds->resizeColumnToContents(column);
    pages->addTab(m_kinds, QStringLiteral("已加载税种列表"));
    layout->addWidget(pages, 1);

    AddDialogButtons(this, QStringLiteral("关闭(&O)"), false);
    resize(480, 420);
}

// The base class paints first so that the icon and text land on top. The position is taken from
// the current height: at 420 the icon's top is at 395, and the text starts at x = 27.
void TfrmAbout::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The maker's entry at the bottom left.
    QPainter painter(this);
    const QPoint at(5, height() - 25);
    LoadResourceIcon(QStringLiteral("XCOMPANY")).paint(&painter, QRect(at, QSize(16, 16)));
    painter.drawText(QRect(at.x() + 22, at.y(), 200, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Korvansoft"));
}

void ShowAbout(IQvFramer* framer, QWidget* parent, const QString& programFolder)
{
    TfrmAbout dialog(framer, programFolder, parent);
    // exec() blocks until the dialog closes, so the dialog can live on the stack and is gone
    // before its parent could delete it.
    dialog.exec();
}

void ShowAbout(IQvFramer* framer, QWidget* parent) { ShowAbout(framer, parent, AppPath()); }
