/*
 * Reads an interchange pair, an XML document and a .dat of binary blocks, and lets the user tick
 * the declarations to keep. LoadInterchange fills the list sorted by taxpayer and year, and
 * ticking a row runs ItemChanged, which first has ConfirmTaxpayer ask about a new taxpayer.
 * RewriteInterchange then writes the choice back into the same two files. The tree rows,
 * m_declarations and m_taxpayers are tied together by indexes, so neither vector may be reordered
 * or shortened while the rows exist.
 */
#include "TransvForm.h"

#include "LegacyFiles.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "QvFiles.h"
#include "QvTaxpayerId.h"
#include "QvlIntf.h"
#include "XmlUtils.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The list item's declaration (an index into the form's declarations); none for a failed file.
constexpr int DeclarationRole = Qt::UserRole + 1;
constexpr int ColumnId = 0, ColumnName = 1, ColumnType = 2, ColumnYear = 3, ColumnFile = 4;

const QString ExchangeXml = QStringLiteral("Qvdata.xml");
const QString ExchangeDat = QStringLiteral("Qvdata.dat");

QIcon TransvIcon(const QString& name) { return QIcon(QStringLiteral(":/transv/icons/%1.svg").arg(name)); }

QString ChildText(TXmlNode parent, const char* name) { return QvXml::Text(XmlChild(parent, name, false)); }

// Searches at all depths and lists the matches in document order, a match before any further ones
// inside it.
void CollectElements(TXmlNode node, const QString& name, QList<TXmlNode>* found)
{
    for (TXmlNode child : QvXml::Elements(node)) {
        if (QvXml::Name(child) == name)
            found->append(child);
        CollectElements(child, name, found);
    }
}

// The place of a blob element's bytes in the .dat (an absent attribute counts as 0); false when
// it is no number or lies outside the .dat.
bool BlobPlace(TXmlNode blob, qint64 datSize, qint64* offset, qint64* size)
{
    bool ok = true;
    const auto number = [blob, &ok](const char* name) {
        const QString text = QvXml::Attribute(blob, name).trimmed();
        bool valid = true;
        const qint64 value = text.isEmpty() ? 0 : text.toLongLong(&valid);
        ok = ok && valid && value >= 0;
        return value;
    };
    *offset = number("Data");
    *size = number("Size");
    // Comparing Size with what is left behind Data avoids the overflow that adding two large
    // numbers could cause. For a .dat of 100 bytes, Data 80 with Size 30 fails because only 20 are
    // left. A null blob gives false too.
    return blob && ok && *offset <= datSize && *size <= datSize - *offset;
}

// A missing or unreadable year counts as 0 and therefore sorts first.
int YearOf(TXmlNode sbb) { return QvXml::Attribute(sbb, "Y").trimmed().toInt(); }

}  // namespace

// Owns Params and releases it through Free, so copying is ruled out: two copies would free it
// twice. Kind is only borrowed, and Node points into the form's document.
struct TTransvForm::TTaxpayer {
    TTaxpayerState State = TTaxpayerState::New;
    TXmlNode Node = nullptr;
    IQvTaxpayerKind* Kind = nullptr;
    IQvParams* Params = nullptr;

    TTaxpayer() = default;
    TTaxpayer(const TTaxpayer&) = delete;
    TTaxpayer& operator=(const TTaxpayer&) = delete;
    ~TTaxpayer()
    {
        if (Params)
            Params->Free();
    }
};

// One row of the list. Taxpayer is an index into m_taxpayers, and Checked is the accepted answer,
// which lags behind the row's check box while a taxpayer is being confirmed.
struct TTransvForm::TDeclaration {
    TXmlNode Node = nullptr;
    int Taxpayer = -1;
    bool Checked = false;
};

TTransvForm::TTransvForm(IQvFramer* framer, const QString& folder, QWidget* parent)
    : QDialog(parent), m_framer(framer), m_folder(folder)
{
    BuildForm();
}

// Defined here because destroying the vector of unique_ptr needs the complete TTaxpayer, which the
// header only declares.
TTransvForm::~TTransvForm() = default;

void TTransvForm::BuildForm()
{
    setObjectName(QStringLiteral("TTransvForm"));
    setWindowTitle(QStringLiteral("导入原有涉外企业所得税申报系统报表数据"));
    resize(720, 400);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("现有的申报数据列表 (勾选前面的复选框以导入该数据)"), this);
    layout->addWidget(label);

    lvFiles = new QTreeWidget(this);
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    lvFiles->setHeaderLabels({QStringLiteral("纳税人识别号"), QStringLiteral("名称"), QStringLiteral("类"),
                              QStringLiteral("年度"), QStringLiteral("文件")});
    lvFiles->setRootIsDecorated(false);
    lvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    lvFiles->setAllColumnsShowFocus(true);
    lvFiles->setColumnWidth(ColumnId, 180);
    lvFiles->setColumnWidth(ColumnName, 240);
    lvFiles->setColumnWidth(ColumnType, 30);
    lvFiles->setColumnWidth(ColumnYear, 50);
    label->setBuddy(lvFiles);
    layout->addWidget(lvFiles, 1);

    cbDisable = new QCheckBox(QStringLiteral("下次启动时不再检测"), this);
    cbDisable->setObjectName(QStringLiteral("cbDisable"));
    // The box says "do not check again", so it is the opposite of the stored switch, both here and
    // when it is written.
    cbDisable->setChecked(!LegacyCheckEnabled());
    layout->addWidget(cbDisable);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OkButton = new QPushButton(TransvIcon(QStringLiteral("X30002")), QStringLiteral("导入(&I)"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(TransvIcon(QStringLiteral("X30003")), QStringLiteral("取消(&C)"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The switch is written at once, whatever the dialog's answer.
    connect(cbDisable, &QCheckBox::clicked, this, [this](bool checked) {
        // A failed write only warns; the box stays as the user set it.
        if (!SetLegacyCheckEnabled(!checked))
            ShowWarningMessage(this, QStringLiteral("设置没有保存成功, 请检查设置文件是否可以写入:\n") + SettingsFileName());
    });
    connect(lvFiles, &QTreeWidget::itemChanged, this, &TTransvForm::ItemChanged);
    UpdateOkButton();
}

// Both files must be readable before anything is listed, so a failure adds no rows. The .dat has
// to stay open while the taxpayers are added, since their basic information is read from it.
bool TTransvForm::LoadInterchange(QString* error)
{
    const QDir folder(m_folder);
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    QFile xml(folder.filePath(ExchangeXml));
    if (!xml.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取 %1: %2").arg(ExchangeXml, xml.errorString()));
    QString reason;
    m_document = TXmlDocument::Parse(&xml, "GBK", &reason);
    if (m_document.IsNull())
        return fail(QStringLiteral("%1 格式错误, %2").arg(ExchangeXml, reason));
    QFile dat(folder.filePath(ExchangeDat));
    if (!dat.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取 %1: %2").arg(ExchangeDat, dat.errorString()));

    QList<TXmlNode> taxpayers;
    CollectElements(m_document.Root(), QStringLiteral("NSR"), &taxpayers);
    // The stable sort leaves taxpayers with the same number, compared without case, in document
    // order.
    std::stable_sort(taxpayers.begin(), taxpayers.end(), [](TXmlNode a, TXmlNode b) {
        return ChildText(a, "NSRSBH").compare(ChildText(b, "NSRSBH"), Qt::CaseInsensitive) < 0;
    });
    // Setting up a row emits itemChanged, at first even before its DeclarationRole is set, when
    // the role would read as index 0. The flag makes ItemChanged ignore all of this.
    m_filling = true;
    for (TXmlNode nsr : std::as_const(taxpayers))
        AddTaxpayer(nsr, dat.size(), &dat);
    m_filling = false;
    UpdateOkButton();
    return true;
}

// Registers one taxpayer with its state and basic information, then adds a row for each of its
// declarations. A taxpayer without declarations gets a record but no row.
void TTransvForm::AddTaxpayer(TXmlNode nsr, qint64 datSize, QFile* dat)
{
    auto taxpayer = std::make_unique<TTaxpayer>();
    taxpayer->Node = nsr;
    const QString id = ChildText(nsr, "NSRSBH");
    const QString name = ChildText(nsr, "NSRMC");
    // A taxpayer the register holds by the one rule is not confirmed as a new one, nor is one the
    // rule cannot tell from a taxpayer of the register: the restore asks the user about it.
    TTaxpayerMatch match = TTaxpayerMatch::Other;
    FindRegisteredTaxpayer(m_framer ? m_framer->GetTaxpayers() : nullptr, {id, name, ChildText(nsr, "NID")}, &match);
    if (match != TTaxpayerMatch::Other)
        taxpayer->State = TTaxpayerState::Known;

    // The basic information as converted, defined by the taxpayer's kind so that the editor
    // shows it with its captions.
    IQvTaxpayerKinds* kinds = m_framer ? m_framer->GetTaxpayerKinds() : nullptr;
    taxpayer->Kind = kinds ? kinds->FindKind(ChildText(nsr, "NSRXZ")) : nullptr;
    taxpayer->Params = m_framer ? m_framer->NewParams() : nullptr;
    if (taxpayer->Params) {
        if (taxpayer->Kind)
            taxpayer->Kind->InitParams(taxpayer->Params);
        qint64 offset = 0, size = 0;
        // A missing, empty or misplaced block is no error: Params keep what InitParams gave them
        // and the taxpayer is listed all the same.
        if (BlobPlace(XmlChild(nsr, "NSRXX", false), datSize, &offset, &size) && size > 0 && dat->seek(offset)) {
            QByteArray bytes = dat->read(size);
            QBuffer stream(&bytes);
            stream.open(QIODevice::ReadOnly);
            taxpayer->Params->LoadFromStream(&stream);
        }
    }

    QList<TXmlNode> declarations;
    // Only direct children count here, so a declaration is never credited to a taxpayer further up
    // the tree.
    for (TXmlNode child : QvXml::Elements(nsr))
        if (QvXml::Name(child) == QLatin1String("SBB"))
            declarations.append(child);
    std::stable_sort(declarations.begin(), declarations.end(), [](TXmlNode a, TXmlNode b) { return YearOf(a) < YearOf(b); });
    // Taken before the push_back, so it is the position the new taxpayer gets.
    const int index = int(m_taxpayers.size());
    m_taxpayers.push_back(std::move(taxpayer));
    for (TXmlNode sbb : std::as_const(declarations)) {
        auto* item = new QTreeWidgetItem(lvFiles, {id, name, QvXml::Attribute(sbb, "C"), QvXml::Attribute(sbb, "Y"),
                                                   QvXml::Attribute(sbb, "F")});
        item->setIcon(ColumnId, TransvIcon(QStringLiteral("X30001")));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(ColumnId, Qt::Unchecked);
        // The size before the push_back below is the index of this row's declaration; the two
        // lines must stay together.
        item->setData(ColumnId, DeclarationRole, int(m_declarations.size()));
        m_declarations.push_back({sbb, index, false});
    }
}

// The row only informs. It has no check box, and its index -1 makes ItemChanged turn it down.
void TTransvForm::AddFailedFile(const QString& fileName, const QString& reason)
{
    auto* item = new QTreeWidgetItem(lvFiles, {QString(), QStringLiteral("无法导入: ") + reason, QString(), QString(), fileName});
    item->setIcon(ColumnId, style()->standardIcon(QStyle::SP_MessageBoxWarning));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setData(ColumnId, DeclarationRole, -1);
    item->setToolTip(ColumnName, reason);
    for (int column = 0; column < lvFiles->columnCount(); ++column)
        item->setForeground(column, palette().brush(QPalette::Disabled, QPalette::Text));
}

// Gives one name per declaration, ticked or not, so a file that yielded several declarations
// appears several times.
QStringList TTransvForm::ConvertedFileNames() const
{
    QStringList names;
    for (const TDeclaration& declaration : m_declarations)
        names.append(QvXml::Attribute(declaration.Node, "F"));
    return names;
}

// Runs for any change of a row, not just a tick, so it filters by column, by index and finally by
// comparing with the stored Checked.
void TTransvForm::ItemChanged(QTreeWidgetItem* item, int column)
{
    const int index = item->data(ColumnId, DeclarationRole).toInt();
    if (m_filling || column != ColumnId || index < 0 || index >= int(m_declarations.size()))
        return;
    TDeclaration& declaration = m_declarations[index];
    const bool checked = item->checkState(ColumnId) == Qt::Checked;
    if (checked == declaration.Checked)
        return;
    if (checked) {
        // Unchecked while the question is open; checked only once the taxpayer may be imported.
        const QSignalBlocker blocker(lvFiles);
        // With the list's signals blocked, setting the box back does not call this method again.
        // The model still reports the change to the view, so the user sees it.
        item->setCheckState(ColumnId, Qt::Unchecked);
        // On a refusal Checked is still false and the box is already cleared, so the two agree.
        if (!ConfirmTaxpayer(*m_taxpayers[declaration.Taxpayer])) {
            UpdateOkButton();
            return;
        }
        item->setCheckState(ColumnId, Qt::Checked);
    }
    declaration.Checked = checked;
    UpdateOkButton();
}

// Asks at most until the first yes: the Confirmed state lets the taxpayer's other declarations
// pass without a question. After a cancel the state remains New and the next tick asks again.
bool TTransvForm::ConfirmTaxpayer(TTaxpayer& taxpayer)
{
    if (taxpayer.State != TTaxpayerState::New)
        return true;
    IQvParamsEditor* editor = m_framer ? m_framer->GetParamsEditor() : nullptr;
    // Without an editor or Params a new taxpayer cannot be confirmed, so its declarations cannot
    // be chosen.
    if (!editor || !taxpayer.Params)
        return false;
    editor->SetCaptions(QStringLiteral("确认纳税人基本信息"), QStringLiteral("纳税人基本信息"));
    if (taxpayer.Kind)
        editor->SetIcon(taxpayer.Kind->GetIcon());
    if (!editor->Edit(taxpayer.Params))
        return false;
    taxpayer.State = TTaxpayerState::Confirmed;
    return true;
}

// Import needs at least one accepted declaration; with an empty list the button is disabled.
void TTransvForm::UpdateOkButton()
{
    OkButton->setEnabled(std::any_of(m_declarations.begin(), m_declarations.end(),
                                     [](const TDeclaration& declaration) { return declaration.Checked; }));
}

// The .dat is only appended to and the XML is replaced last. If a step before that fails, the XML
// on disk still points at blocks that are unchanged.
bool TTransvForm::RewriteInterchange(QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (m_document.IsNull())
        return fail(QStringLiteral("没有读入 %1").arg(ExchangeXml));
    QFile dat(QDir(m_folder).filePath(ExchangeDat));
    // ReadWrite does not truncate the file, which matters because the other blocks are still
    // referenced by their offsets.
    if (!dat.open(QIODevice::ReadWrite))
        return fail(QStringLiteral("无法写入 %1: %2").arg(ExchangeDat, dat.errorString()));
    for (const TDeclaration& declaration : m_declarations)
        if (!declaration.Checked)
            QvXml::SetAttribute(declaration.Node, "Skip", QStringLiteral("1"));
    // The confirmed basic information goes at the end of the .dat; the converted one stays there
    // unreferenced.
    for (const auto& taxpayer : m_taxpayers) {
        // Known taxpayers, and new ones for which nothing was confirmed, keep their converted
        // block.
        if (taxpayer->State != TTaxpayerState::Confirmed)
            continue;
        QByteArray bytes;
        QBuffer block(&bytes);
        block.open(QIODevice::WriteOnly);
        if (!taxpayer->Params->SaveToStream(&block))
            return fail(QStringLiteral("纳税人 %1 的基本信息无法保存").arg(ChildText(taxpayer->Node, "NSRSBH")));
        // The old end of the file is the new block's offset. With 1000 bytes present and a block
        // of 200, Data is 1000 and Size 200, and the next confirmed taxpayer starts at 1200.
        const qint64 offset = dat.size();
        if (!dat.seek(offset) || dat.write(bytes) != bytes.size())
            return fail(QStringLiteral("无法写入 %1: %2").arg(ExchangeDat, dat.errorString()));
        TXmlNode blob = XmlChild(taxpayer->Node, "NSRXX", true);
        QvXml::SetAttribute(blob, "Blob", QStringLiteral("1"));
        QvXml::SetAttribute(blob, "Data", QString::number(offset));
        QvXml::SetAttribute(blob, "Size", QString::number(bytes.size()));
        // The register lists the taxpayer by the number and name the user confirmed.
        for (const char* name : {"NSRSBH", "NSRMC"})
            if (const QString value = taxpayer->Params->GetValueText(QLatin1String(name)).trimmed(); !value.isEmpty())
                SetXmlChildText(taxpayer->Node, name, value);
    }
    // Flushed before the XML is written, so that a write error shows up while the old XML is still
    // in place.
    if (!dat.flush())
        return fail(QStringLiteral("无法写入 %1: %2").arg(ExchangeDat, dat.errorString()));
    dat.close();
    // An empty result counts as a failure and is not written, which keeps the existing XML from
    // being replaced by nothing.
    const QByteArray xml = m_document.Serialize("GB2312");
    QString reason;
    if (xml.isEmpty() || !WriteFileAtomically(QDir(m_folder).filePath(ExchangeXml), xml, &reason))
        return fail(QStringLiteral("无法写入 %1: %2").arg(ExchangeXml, reason));
    return true;
}

// The number and name are read from the document, so after RewriteInterchange they are the
// confirmed ones; before it they are those that were converted.
QList<TChosenDeclaration> TTransvForm::ChosenDeclarations() const
{
    QList<TChosenDeclaration> chosen;
    for (const TDeclaration& declaration : m_declarations)
        if (declaration.Checked) {
            const TXmlNode taxpayer = m_taxpayers[declaration.Taxpayer]->Node;
            chosen.append({ChildText(taxpayer, "NSRSBH"), ChildText(taxpayer, "NSRMC"), ChildText(taxpayer, "NID"),
                           ChildText(declaration.Node, "DID"), ChildText(declaration.Node, "CAPTION"),
                           QvXml::Attribute(declaration.Node, "F")});
        }
    return chosen;
}
