#include "CodePickerDialog.h"

#include "exImageList.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int OkRightOffset = 180;
constexpr int CancelRightOffset = 85;
constexpr int ButtonBottomOffset = 29;
constexpr QSize ButtonSize(75, 25);
// Room kept below the body for the buttons.
constexpr int ButtonBand = ButtonBottomOffset + 8;

}  // namespace

TCodePickerDialog::TCodePickerDialog(QWidget* parent, const QString& caption)
    : QDialog(parent)
    , m_images(new TexImageList(QStringLiteral("CodePickerImages"), QSize(16, 16), this))
{
    setWindowTitle(caption);
    setWindowIcon(QApplication::windowIcon());
    setModal(true);
    m_images->Initialize();
    for (int i = 0; i < 8; ++i)
        m_images->AddIcon(QIcon(QStringLiteral(":/codebook/icons/I1000%1.svg").arg(i)));

    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(10, 10, 10, ButtonBand);

    m_ok = new QPushButton(m_images->Icon(int(TPickerImage::OkButton)), QStringLiteral("确定(&O)"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setDefault(true);
    m_ok->resize(ButtonSize);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    m_cancel = new QPushButton(m_images->Icon(int(TPickerImage::CancelButton)), QStringLiteral("放弃(&C)"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->resize(ButtonSize);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QIcon TCodePickerDialog::ItemIcon(TPickerImage normal, TPickerImage selected) const
{
    QIcon icon;
    const QSize size = m_images->ImageSize();
    icon.addPixmap(m_images->Icon(int(normal)).pixmap(size), QIcon::Normal);
    icon.addPixmap(m_images->Icon(int(selected)).pixmap(size), QIcon::Selected);
    return icon;
}

QTreeWidget* TCodePickerDialog::NewReportList(QWidget* parent, const QString& objectName, const QStringList& headers)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    return list;
}

QLabel* TCodePickerDialog::NewHintLabel(const QString& text, const QString& objectName)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(objectName);
    label->setFont(QToolTip::font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    label->setWordWrap(true);
    return label;
}

void TCodePickerDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ShowCurrentItem();
}

void TCodePickerDialog::paintEvent(QPaintEvent*)
{
    // A light body over a slightly darker band that carries the buttons.
    QPainter painter(this);
    const QColor base = palette().color(QPalette::Window);
    QLinearGradient body(0, 0, 0, height());
    body.setColorAt(0, base.lighter(106));
    body.setColorAt(1, base);
    painter.fillRect(rect(), body);
    const int bandTop = height() - ButtonBand + 2;
    painter.fillRect(QRect(0, bandTop, width(), height() - bandTop), base.darker(104));
    painter.setPen(base.darker(125));
    painter.drawLine(0, bandTop, width(), bandTop);
    painter.setPen(base.lighter(115));
    painter.drawLine(0, bandTop + 1, width(), bandTop + 1);
}

void TCodePickerDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_ok->move(width() - OkRightOffset, height() - ButtonBottomOffset);
    m_cancel->move(width() - CancelRightOffset, height() - ButtonBottomOffset);
}

TWaitCursor::TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

TWaitCursor::~TWaitCursor() { QApplication::restoreOverrideCursor(); }
