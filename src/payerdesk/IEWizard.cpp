/*
 * Runs the dialog that backs up the taxpayer register to an archive or restores it from one.
 * RunWizard creates the form, Build fills the tree, and the check marks in that tree are the
 * selection for both modes. RunBackup writes the chosen nodes as a pair and archives it; Import
 * hands them to TRestoreImport. In a restore the nodes point into m_data, which must stay
 * unchanged while the tree is in use. A folder given as the source is imported right after Build,
 * without showing the dialog.
 */
#include "IEWizard.h"

#include "ArchiveZip.h"
#include "QvConst.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "payerdeskImpl.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Each node carries its TNodeKind, its key in the register or document and, in a restore, the
// address of its element in m_data.
constexpr int KindRole = Qt::UserRole;
constexpr int KeyRole = Qt::UserRole + 1;
constexpr int ElementRole = Qt::UserRole + 2;

const QString OpenErrorText = QStringLiteral("打开文件时发生错误, 请检查文件格式是否正确。");
const QString NoDataText = QStringLiteral("文件内容错误, 未找到任何可供恢复的数据。");

QStringList PairNames() { return {QLatin1String(ExchangeXmlName), QLatin1String(ExchangeDatName)}; }

QString WithDetail(const QString& text, const QString& detail)
{
    return detail.isEmpty() ? text : text + QStringLiteral("\n\n") + detail;
}

QString WithTrailingSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The selector "First,Second": split at the first comma, both parts trimmed.
std::pair<QString, QString> SplitSelector(const QVariant& selector)
{
    // Any argument that is not a string gives two empty parts, which BuildBackup takes as
    // everything. "A12, !2023" gives "A12" and "!2023"; with a second comma the rest stays in the
    // second part.
    if (selector.typeId() != QMetaType::QString)
        return {};
    const QString text = selector.toString();
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return {text.trimmed(), QString()};
    return {text.left(comma).trimmed(), text.mid(comma + 1).trimmed()};
}

// Whether a declaration row matches the second part of the selector.
bool MatchesDeclaration(const QString& second, const TDeclareRow& row)
{
    // "!2023" takes declarations whose ST falls in 2023, "*15" those with BID 15, and any other
    // text the one with that DID. The year is padded to four digits, so 987 is compared as "0987".
    if (second.startsWith(u'!'))
        return QString::number(SerialToDate(row.ST).year()).rightJustified(4, u'0') == second.mid(1);
    if (second.startsWith(u'*'))
        return QString::number(row.BID) == second.mid(1);
    return row.DID == second;
}

int NodeKind(const QTreeWidgetItem* item) { return item->data(0, KindRole).toInt(); }
QString NodeKey(const QTreeWidgetItem* item) { return item->data(0, KeyRole).toString(); }
template <typename T>
const T* NodeElement(const QTreeWidgetItem* item)
{
    // Only BuildRestore sets this role; a node without it gives null. T must be the type stored
    // for that kind of node, since the cast checks nothing.
    return reinterpret_cast<const T*>(item->data(0, ElementRole).value<quintptr>());
}

// Every node of a kind below `item`, in tree order.
QList<QTreeWidgetItem*> NodesOf(QTreeWidgetItem* item, int kind)
{
    // A node comes before the nodes below it, and `item` itself is not included.
    QList<QTreeWidgetItem*> nodes;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (NodeKind(child) == kind)
            nodes.append(child);
        nodes.append(NodesOf(child, kind));
    }
    return nodes;
}

// A partly checked node counts as chosen, so a taxpayer with only some declarations ticked is
// still carried along with them.
bool IsChosen(const QTreeWidgetItem* item) { return item->checkState(0) != Qt::Unchecked; }

}  // namespace

// m_mode has to be set before CreateControls, which picks the label and the restore options by it.
// The form is empty until Build succeeds.
TIEForm::TIEForm(IQvFramer* framer, TWizardMode mode, QWidget* parent)
    : QDialog(parent), m_framer(framer), m_mode(mode)
{
    setObjectName(QStringLiteral("IEForm"));
    setWindowTitle(QStringLiteral("Import and Export"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    CreateControls();
    AddKindIcons();
}

TIEForm::~TIEForm() = default;

void TIEForm::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* range = new QGroupBox(QStringLiteral("范围"), this);
    auto* rangeLayout = new QVBoxLayout(range);
    m_tree = new QTreeWidget(range);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderHidden(true);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_tree->setMinimumSize(460, 280);
    rangeLayout->addWidget(m_tree);
    layout->addWidget(range, 1);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("OptionPages"));
    auto* optionsPage = new QWidget(m_pages);
    auto* optionsLayout = new QVBoxLayout(optionsPage);
    auto* fileRow = new QHBoxLayout;
    // The file is where a backup goes, or where a restore comes from.
    auto* fileLabel = new QLabel(m_mode == TWizardMode::Restore ? QStringLiteral("恢复自(&S)") : QStringLiteral("保存到(&S)"),
                                 optionsPage);
    fileLabel->setObjectName(QStringLiteral("FileLabel"));
    m_fileEdit = new QLineEdit(optionsPage);
    m_fileEdit->setObjectName(QStringLiteral("FileEdit"));
    fileLabel->setBuddy(m_fileEdit);
    m_fileButton = new QToolButton(optionsPage);
    m_fileButton->setText(QStringLiteral("..."));
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(m_fileEdit, 1);
    fileRow->addWidget(m_fileButton);
    optionsLayout->addLayout(fileRow);
    m_status = new QLabel(optionsPage);
    m_status->setObjectName(QStringLiteral("ExportStatic"));
    optionsLayout->addWidget(m_status);
    m_restorePanel = new QWidget(optionsPage);
    auto* restoreLayout = new QVBoxLayout(m_restorePanel);
    restoreLayout->setContentsMargins(0, 0, 0, 0);
    m_skipExists = new QCheckBox(QStringLiteral("跳过已经存在的纳税人和申报数据"), m_restorePanel);
    m_skipExists->setObjectName(QStringLiteral("cbSkipExists"));
    m_skipExists->setChecked(true);
    m_onlyTaxpayers = new QCheckBox(QStringLiteral("仅导入纳税人信息"), m_restorePanel);
    m_onlyTaxpayers->setObjectName(QStringLiteral("cbOnlyTaxpayers"));
    restoreLayout->addWidget(m_skipExists);
    restoreLayout->addWidget(m_onlyTaxpayers);
    optionsLayout->addWidget(m_restorePanel);
    optionsLayout->addStretch(1);
    m_restorePanel->setVisible(m_mode == TWizardMode::Restore);
    m_pages->addTab(optionsPage, QStringLiteral("&T.选项"));

    m_descEdit = new QPlainTextEdit(m_pages);
    m_descEdit->setObjectName(QStringLiteral("DescEdit"));
    m_pages->addTab(m_descEdit, QStringLiteral("&D.描述"));
    m_logEdit = new QTextEdit(m_pages);
    m_logEdit->setObjectName(QStringLiteral("LogEdit"));
    m_logEdit->setReadOnly(true);
    m_logPage = m_logEdit;
    m_pages->addTab(m_logEdit, QStringLiteral("&R.结果"));
    // The result page is addressed by its index, here and in Import. A page added in front of it
    // would shift that index in both places.
    m_pages->setTabVisible(2, false);
    layout->addWidget(m_pages);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("Progress"));
    m_progress->hide();
    layout->addWidget(m_progress);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_okButton = new QPushButton(QStringLiteral("确定(&O)"), this);
    m_okButton->setObjectName(QStringLiteral("OkBtn"));
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("取消(&C)"), this);
    m_cancelButton->setObjectName(QStringLiteral("CancelBtn"));
    m_okButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_cancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);

    connect(m_okButton, &QPushButton::clicked, this, &TIEForm::OnOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_fileButton, &QToolButton::clicked, this, &TIEForm::ChooseBackupFile);
    connect(m_fileEdit, &QLineEdit::textChanged, this, &TIEForm::UpdateStatus);
    // One click on a parent changes many nodes, and filling the tree changes all of them. m_busy
    // holds back the recount of the whole tree while Build runs; Build counts once at the end.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this] {
        if (!m_busy)
            UpdateStatus();
    });
}

// Fills m_images in the order that AddNode's callers count on: 0 for the root, 1 for a
// declaration, then two icons per kind. Kind k has 2k + 2 and its taxpayers 2k + 3, so kind 1 uses
// 4 and 5. A null kind still adds two empty icons, or the later ones would slip.
void TIEForm::AddKindIcons()
{
    m_images = {style()->standardIcon(QStyle::SP_DirHomeIcon), style()->standardIcon(QStyle::SP_FileIcon)};
    IQvTaxpayerKinds* kinds = m_framer->GetTaxpayerKinds();
    for (int k = 0; kinds && k < kinds->GetCount(); ++k) {
        IQvTaxpayerKind* kind = kinds->GetItem(k);
        m_images.append(kind ? kind->GetIcon() : QIcon());
        m_images.append(kind ? kind->GetTaxpayerIcon() : QIcon());
    }
}

// Without a parent the node becomes a top-level one. An image outside the list, such as -1 for an
// unknown kind, leaves it without an icon.
QTreeWidgetItem* TIEForm::AddNode(QTreeWidgetItem* parent, TNodeKind kind, const QString& key,
                                  const QString& caption, const QString& info, int image)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    // All nodes but declarations take their state from their children and pass a click down to
    // them. A state set on such a node therefore holds by itself only while it has no children.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                   | (kind == DeclarationNode ? Qt::NoItemFlags : Qt::ItemIsAutoTristate));
    item->setData(0, KindRole, int(kind));
    item->setData(0, KeyRole, key);
    item->setText(0, caption);
    item->setText(1, info);
    item->setForeground(1, QColor(Qt::gray));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    if (image >= 0 && image < m_images.size())
        item->setIcon(0, m_images[image]);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

void TIEForm::UpdateStatus()
{
    int taxpayers = 0;
    int declarations = 0;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        for (QTreeWidgetItem* item : NodesOf(m_tree->topLevelItem(i), TaxpayerNode))
            taxpayers += IsChosen(item) ? 1 : 0;
        for (QTreeWidgetItem* item : NodesOf(m_tree->topLevelItem(i), DeclarationNode))
            declarations += IsChosen(item) ? 1 : 0;
    }
    m_status->setText(QStringLiteral("已选中 %1 个纳税人 ( %2 个申报)").arg(taxpayers).arg(declarations));
    // A chosen taxpayer without any ticked declaration is enough. The file text must not be empty,
    // which in a restore the placeholder set by BuildRestore ensures.
    m_okButton->setEnabled(!m_fileEdit->text().isEmpty() && taxpayers + declarations > 0);
}

// Has to succeed before the form is shown or Import is called; false means the user cancelled or
// there is nothing to work on.
bool TIEForm::Build(const QVariant& argument)
{
    m_busy = true;
    const bool built = m_mode == TWizardMode::Backup ? BuildBackup(argument) : BuildRestore(argument);
    m_busy = false;
    if (built)
        UpdateStatus();
    return built;
}

bool TIEForm::ChooseBackupFile()
{
    if (m_mode != TWizardMode::Backup)
        return false;
    QFileDialog dialog(this, QStringLiteral("备份..."));
    dialog.setObjectName(QStringLiteral("BackupFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("压缩文件(*.zip)"), QStringLiteral("所有文件(*.*)")});
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    const QString current = m_fileEdit->text();
    // Without a file chosen yet, the suggestion carries today's date, such as Qvdata_20240307.zip
    // for 7 March 2024.
    dialog.selectFile(current.isEmpty()
                          ? QStringLiteral("Qvdata_%1.zip").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))
                          : current);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    m_fileEdit->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
    return true;
}

// Lists the register with the nodes named by the selector ticked. An empty first part takes every
// taxpayer, "*" and a kind's code takes that kind, and any other text the taxpayer with that NID.
// The second part narrows the declarations as in MatchesDeclaration.
bool TIEForm::BuildBackup(const QVariant& selector)
{
    setWindowTitle(QStringLiteral("备份数据"));
    IQvUser* user = m_framer->GetUser();
    m_descEdit->setPlainText(QStringLiteral("%1, 由 %2 创建。")
                                 .arg(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat),
                                      user ? user->GetUserName() : QString()));
    // The file is asked for before the register is read, so cancelling costs nothing. The text
    // decides, not the return value.
    ChooseBackupFile();
    if (m_fileEdit->text().isEmpty())
        return false;

    TRegisterTables tables = TQvTaxpayers::Instance()->Tables();
    auto taxpayers = tables.ReadTaxpayers();
    if (!taxpayers)
        return false;
    // Taxpayers are listed by NSRSBH within each kind, and those with equal numbers keep the order
    // in which they were read.
    std::stable_sort(taxpayers->begin(), taxpayers->end(),
                     [](const TTaxpayerRow& a, const TTaxpayerRow& b) { return a.NSRSBH < b.NSRSBH; });
    const auto [first, second] = SplitSelector(selector);
    IQvDeclares* declares = m_framer->GetDeclares();
    IQvTaxpayerKinds* kinds = m_framer->GetTaxpayerKinds();
    QTreeWidgetItem* root = AddNode(nullptr, RootNode, QString(), QStringLiteral("所有纳税人"), QString(), 0);
    root->setCheckState(0, first.isEmpty() ? Qt::Checked : Qt::Unchecked);
    QTreeWidgetItem* remembered = nullptr;
    for (int k = 0; kinds && k < kinds->GetCount(); ++k) {
        IQvTaxpayerKind* kind = kinds->GetItem(k);
        const QString code = kind->GetCode();
        QTreeWidgetItem* kindItem = AddNode(root, KindNode, code, kind->GetName(), QString(), 2 * k + 2);
        const bool wholeKind = first.isEmpty() || first == u'*' + code;
        for (const TTaxpayerRow& taxpayer : std::as_const(*taxpayers)) {
            // A taxpayer whose NSRXZ matches no kind gets no node, so it cannot be chosen for the
            // backup.
            if (taxpayer.NSRXZ != code)
                continue;
            const bool chosen = wholeKind || first == taxpayer.NID;
            QTreeWidgetItem* taxpayerItem = AddNode(kindItem, TaxpayerNode, taxpayer.NID,
                                                    QStringLiteral("%1 - %2").arg(taxpayer.NSRSBH, taxpayer.NSRMC),
                                                    QString(), 2 * k + 3);
            // This tick lasts only for a taxpayer without listed declarations. Once there are
            // some, their ticks decide: if none matches the second part, the taxpayer ends up
            // unchecked.
            taxpayerItem->setCheckState(0, chosen ? Qt::Checked : Qt::Unchecked);
            if (first == taxpayer.NID)
                remembered = taxpayerItem;
            auto rows = tables.ReadDeclarations(taxpayer.NID, false).value_or(QList<TDeclareRow>());
            // The latest ST comes first.
            std::stable_sort(rows.begin(), rows.end(), [](const TDeclareRow& a, const TDeclareRow& b) { return a.ST > b.ST; });
            for (const TDeclareRow& row : std::as_const(rows)) {
                // Declarations whose BID no registered kind knows are left out of the tree, and so
                // of the backup.
                IQvDeclare* declare = declares ? declares->FindByID(row.BID) : nullptr;
                if (!declare)
                    continue;
                QTreeWidgetItem* item = AddNode(taxpayerItem, DeclarationNode, row.DID, row.CAPTION,
                                                PeriodCaption(double(row.ST), declare), 1);
                const bool matches = !second.isEmpty() && MatchesDeclaration(second, row);
                item->setCheckState(0, chosen && (second.isEmpty() || matches) ? Qt::Checked : Qt::Unchecked);
                // The last match is the one scrolled to. A declaration replaces its taxpayer here,
                // and a kind selected whole replaces both further down.
                if (chosen && matches)
                    remembered = item;
            }
        }
        // The kind's node had to exist before its taxpayers were known; an empty one is taken out
        // again. Deleting the item also detaches it from the tree.
        if (kindItem->childCount() == 0)
            delete kindItem;
        else if (wholeKind)
            remembered = kindItem;
    }
    m_tree->expandAll();
    if (remembered) {
        m_tree->setCurrentItem(remembered);
        m_tree->scrollToItem(remembered);
    }
    return true;
}

// Offers the source to the declaration kinds, the last one first, until one answers 0. That answer
// ends the search, and the result then depends on whether the pair is really in m_pairFolder.
bool TIEForm::ConvertWithKinds(const QString& source)
{
    IQvDeclares* declares = m_framer->GetDeclares();
    const QVariantList command{QStringLiteral("Import"), source, m_pairFolder};
    for (int i = declares ? declares->GetCount() - 1 : -1; i >= 0; --i) {
        IQvDeclare* kind = declares->GetItem(i);
        if (kind && kind->DoAction(0, command) == 0)
            return HasExchangePair(m_pairFolder);
    }
    return false;
}

// Gets a pair into m_pairFolder, reads it into m_data and builds the tree from that. A folder is
// used in place, a picked file is extracted into a work folder, and whatever yields no pair goes
// to ConvertWithKinds.
bool TIEForm::BuildRestore(const QVariant& source)
{
    setWindowTitle(QStringLiteral("恢复数据"));
    // UpdateStatus enables OK only when this text is not empty, so the placeholder keeps the
    // button usable for a source that is not a picked file.
    m_fileEdit->setText(QStringLiteral("Unspecified"));
    m_fileEdit->setReadOnly(true);
    m_fileButton->hide();
    const QString sourceText = source.typeId() == QMetaType::QString ? source.toString() : QString();
    QString conversionSource = sourceText;
    if (sourceText.isEmpty()) {
        const QString file = QFileDialog::getOpenFileName(
            this, QStringLiteral("打开..."), QString(),
            QStringLiteral("压缩文件(*.zip);;ETF格式文件(*.etf);;所有文件(*.*)"));
        if (file.isEmpty() || !QFileInfo(file).isFile())
            return false;
        m_fileEdit->setText(QDir::toNativeSeparators(file));
        conversionSource = m_fileEdit->text();
    }

    if (!sourceText.isEmpty() && QFileInfo(sourceText).isDir()) {
        // This flag makes RunWizard import without showing the dialog, and it also sets
        // CompleteIds and the separate progress window.
        m_folderRestore = true;
        m_pairFolder = WithTrailingSlash(sourceText);
    } else {
        // A private folder of this restore; nothing beside the archive is touched.
        m_workFolder = std::make_unique<TQvWorkFolder>();
        if (!m_workFolder->IsValid()) {
            ShowInfoMessage(this, OpenErrorText);
            return false;
        }
        // The form owns the work folder because Import reads the blob file from it long after this
        // method has returned.
        m_pairFolder = m_workFolder->Path();
        const QString archive = QDir::fromNativeSeparators(m_fileEdit->text());
        if (sourceText.isEmpty() && QFileInfo(archive).isFile()) {
            QString reason;
            // Only Failed ends the restore. Any other result goes on to the pair check below,
            // which may still pass the file to the declaration kinds.
            if (ExtractNamedEntries(archive, m_pairFolder, PairNames(), &reason) == TExtractResult::Failed) {
                ShowInfoMessage(this, WithDetail(OpenErrorText, reason));
                return false;
            }
        }
    }
    // The kinds are asked only when no pair is there yet.
    if (!HasExchangePair(m_pairFolder) && !ConvertWithKinds(conversionSource)) {
        ShowInfoMessage(this, NoDataText);
        return false;
    }
    QString reason;
    // m_data has to be complete before the first node is made, since the nodes keep addresses
    // inside its lists.
    if (!ReadExchangePair(m_pairFolder, &m_data, &reason)) {
        ShowInfoMessage(this, WithDetail(OpenErrorText, reason));
        return false;
    }

    m_descEdit->setReadOnly(true);
    m_descEdit->setPlainText(m_data.Description);
    IQvTaxpayerKinds* kinds = m_framer->GetTaxpayerKinds();
    IQvDeclares* declares = m_framer->GetDeclares();
    QTreeWidgetItem* root = AddNode(nullptr, RootNode, QString(), QStringLiteral("所有纳税人"), QString(), 0);
    for (const TExchangeKind& kind : std::as_const(m_data.Kinds)) {
        int k = -1;
        // Stops at the first registered kind with this code. If there is none, k stays -1 and the
        // nodes are listed without icons.
        for (int i = 0; kinds && i < kinds->GetCount() && k < 0; ++i)
            if (kinds->GetItem(i) && kinds->GetItem(i)->GetCode() == kind.Id)
                k = i;
        QTreeWidgetItem* kindItem = AddNode(root, KindNode, kind.Id, kind.Name, QString(), k >= 0 ? 2 * k + 2 : -1);
        for (const TExchangeTaxpayer& taxpayer : kind.Taxpayers) {
            QTreeWidgetItem* taxpayerItem =
                AddNode(kindItem, TaxpayerNode, taxpayer.Text(ExchangeColumn::NID),
                        taxpayer.Text(ExchangeColumn::NSRMC), QString(), k >= 0 ? 2 * k + 3 : -1);
            taxpayerItem->setData(0, ElementRole, quintptr(&taxpayer));
            for (const TExchangeRecord& declaration : taxpayer.Declarations) {
                IQvDeclare* declare = DeclarationKindOf(declares, declaration);
                // A declaration of an unknown kind is still listed and can be ticked; it only
                // lacks a period caption.
                const QString info = declare
                    ? PeriodCaption(declaration.Text(ExchangeColumn::ST).trimmed().toDouble(), declare)
                    : QStringLiteral("未知申报");
                QTreeWidgetItem* item = AddNode(taxpayerItem, DeclarationNode, declaration.Text(ExchangeColumn::DID),
                                                declaration.Text(ExchangeColumn::CAPTION), info, 1);
                item->setData(0, ElementRole, quintptr(&declaration));
                item->setCheckState(0, declaration.Skip != 0 ? Qt::Unchecked : Qt::Checked);
            }
            // This has to follow the declarations, because clearing the taxpayer clears all nodes
            // below it. Done earlier, their own ticks would bring the taxpayer back.
            if (taxpayer.Skip > 0)
                taxpayerItem->setCheckState(0, Qt::Unchecked);
        }
    }
    m_tree->expandAll();
    return true;
}

void TIEForm::OnOk()
{
    if (m_mode == TWizardMode::Backup)
        RunBackup();
    else
        Import();
}

// Called from within the running backup or restore to show the bar, write out the pending log and
// let the window repaint. The first and last steps are always shown; those between are dropped
// when less than 100 ms have passed.
void TIEForm::ShowProgress(int done, int total)
{
    // The window is brought up to date about ten times a second.
    if (done != 0 && done != total && m_progressShown.isValid() && m_progressShown.elapsed() < 100)
        return;
    m_progressShown.start();
    FlushLog();
    if (isVisible()) {
        m_progress->setVisible(done < total);
        m_progress->setRange(0, total);
        m_progress->setValue(done);
    } else if (m_folderRestore && total > 0) {
        // The folder restore runs without the wizard: a progress window shows only when it takes long.
        if (!m_progressWindow) {
            m_progressWindow = new QProgressDialog(QStringLiteral("正在恢复数据..."), QString(), 0, total, parentWidget());
            m_progressWindow->setWindowTitle(ApplicationTitle());
            m_progressWindow->setMinimumDuration(800);
        }
        m_progressWindow->setValue(done);
        // The last step removes the window, so a later run starts with a new one.
        if (done >= total) {
            delete m_progressWindow;
            m_progressWindow = nullptr;
        }
    }
    // Clicks and keys stay out while the work runs on this thread, so no button can start a second
    // run inside the first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TIEForm::reject()
{
    // Cancel, Escape and the window's close button all end up here. Closing is refused while a
    // backup or import is still on the stack and using the form.
    if (!m_working)
        QDialog::reject();
}

// Writes the chosen nodes as a pair in a work folder, then archives the pair. The rows are read
// again by key, so the archive gets their present contents, and a row that can no longer be read
// is passed over.
void TIEForm::RunBackup()
{
    m_okButton->setEnabled(false);
    m_working = true;
    const QString archive = QDir::fromNativeSeparators(m_fileEdit->text());
    TRegisterTables tables = TQvTaxpayers::Instance()->Tables();
    TQvWorkFolder work;
    // Constructing the writer touches no file, so it may come before the test of the work folder;
    // Open is reached only when that folder is valid.
    TExchangeWriter writer(work.Path());
    QString error;
    bool ok = work.IsValid() && writer.Open(&error);
    if (ok) {
        writer.SetDescription(m_descEdit->toPlainText());
        QTreeWidgetItem* root = m_tree->topLevelItem(0);
        // The total covers every taxpayer in the tree, chosen or not. Kinds without a tick are not
        // stepped through, so the bar may jump at the final call.
        const int total = int(NodesOf(root, TaxpayerNode).size());
        int done = 0;
        for (QTreeWidgetItem* kindItem : NodesOf(root, KindNode)) {
            if (!IsChosen(kindItem))
                continue;
            const TXmlNode kindNode = writer.AddKind(NodeKey(kindItem), kindItem->text(0));
            for (QTreeWidgetItem* taxpayerItem : NodesOf(kindItem, TaxpayerNode)) {
                ShowProgress(done++, total);
                const auto taxpayer = IsChosen(taxpayerItem) ? tables.ReadTaxpayer(NodeKey(taxpayerItem)) : std::nullopt;
                TXmlNode taxpayerNode = nullptr;
                if (!taxpayer)
                    continue;
                // Once a write has failed, ok keeps every later Add from running, while the loop
                // itself goes on to its end.
                ok = ok && writer.AddTaxpayer(kindNode, *taxpayer, &taxpayerNode);
                for (QTreeWidgetItem* item : NodesOf(taxpayerItem, DeclarationNode)) {
                    if (item->checkState(0) != Qt::Checked)
                        continue;
                    if (const auto declaration = tables.ReadDeclaration(NodeKey(item)))
                        ok = ok && writer.AddDeclaration(taxpayerNode, *declaration);
                }
            }
        }
        ShowProgress(total, total);
        if (!ok)
            error = QStringLiteral("无法写入临时文件");
        // Finish has to come before WriteArchive: it closes the blob file and creates the listing,
        // and the archive takes both.
        ok = ok && writer.Finish(&error) && WriteArchive(archive, work.Path(), PairNames(), &error);
    }
    m_progress->hide();
    m_working = false;
    if (!ok) {
        ShowErrorMessage(this, QStringLiteral("备份数据失败: %1").arg(error));
        // The dialog stays open for another try; this enables the OK button again, provided the
        // selection still allows it.
        UpdateStatus();
        return;
    }
    ShowInfoMessage(this, QStringLiteral("成功备份数据到文件：\r\n") + QDir::toNativeSeparators(archive));
    accept();
}

// Lines are only collected here. They reach the page through FlushLog, which ShowProgress, a
// question and the end of the import call.
void TIEForm::Log(TLogTone tone, const QString& text) { m_pendingLog.append({tone, text}); }

void TIEForm::FlushLog()
{
    if (m_pendingLog.isEmpty())
        return;
    // Heading, created, overwritten, skipped, error, replaced (a dark yellow that reads on white).
    static const QColor colours[] = {Qt::black, QColor(0x00, 0x00, 0x80), QColor(0x80, 0x80, 0x00),
                                     QColor(0x00, 0x80, 0x00), Qt::red, QColor(0xC8, 0x96, 0x00)};
    QTextCursor cursor(m_logEdit->document());
    cursor.movePosition(QTextCursor::End);
    // One edit: the log is laid out once for all the lines, not once a line.
    cursor.beginEditBlock();
    QTextBlockFormat block;
    block.setLineHeight(120, QTextBlockFormat::ProportionalHeight);
    for (const auto& [tone, text] : std::as_const(m_pendingLog)) {
        QTextCharFormat format;
        // The tone is the index into the colours, so their order has to follow TLogTone. A new
        // tone needs its colour at the same position.
        format.setForeground(colours[int(tone)]);
        // An empty document already has one block. The first line uses it, as inserting another
        // would leave a blank line at the top.
        if (!m_logEdit->document()->isEmpty())
            cursor.insertBlock(block, format);
        else
            cursor.setBlockFormat(block);
        cursor.insertText(text, format);
    }
    cursor.endEditBlock();
    m_pendingLog.clear();
}

// Runs the restore for the ticked nodes, either from OK or directly from RunWizard for a folder.
// The form stays open afterwards with the log on its result page.
bool TIEForm::Import()
{
    if (!HasExchangePair(m_pairFolder))
        return false;
    m_okButton->setEnabled(false);
    m_logEdit->clear();
    m_pages->setTabVisible(2, true);
    m_pages->setCurrentIndex(2);
    TRestoreSelection selection;
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    // The selection holds pointers into m_data and copies nothing. A taxpayer counts when partly
    // ticked, while a declaration needs its own tick.
    for (QTreeWidgetItem* item : NodesOf(root, TaxpayerNode))
        if (IsChosen(item))
            selection.Taxpayers.append(NodeElement<TExchangeTaxpayer>(item));
    for (QTreeWidgetItem* item : NodesOf(root, DeclarationNode))
        if (item->checkState(0) == Qt::Checked)
            selection.Declarations.insert(NodeElement<TExchangeRecord>(item));
    // In a folder restore nobody has seen the check boxes, so their initial states apply: existing
    // data is skipped and declarations are imported too.
    TRestoreOptions options;
    options.SkipExists = m_skipExists->isChecked();
    options.OnlyTaxpayers = m_onlyTaxpayers->isChecked();
    // A folder the notes provider had a kind convert (the previous version's files) keeps the
    // register's taxpayers as they are, but never under a cut id.
    options.CompleteIds = m_folderRestore;
    TRestoreImport import(
        TQvTaxpayers::Instance(), QDir(m_pairFolder).filePath(QLatin1String(ExchangeDatName)), options,
        [this](TLogTone tone, const QString& text) { Log(tone, text); },
        [this](int done, int total) { ShowProgress(done, total); },
        [this](const QString& question) {
            // The pending lines are written first, so the log is up to date when the question
            // appears. A form that is not shown cannot carry the message, so its parent does.
            FlushLog();
            return AskYesNo(isVisible() ? this : parentWidget(), question, false);
        });
    m_working = true;
    const bool ran = import.Run(selection);
    // ShowProgress may have dropped its last calls, so lines can still be waiting here.
    FlushLog();
    m_working = false;
    m_progress->hide();
    m_logEdit->moveCursor(QTextCursor::Start);
    m_logEdit->ensureCursorVisible();
    // After an import the dialog can only be closed, which counts as rejected. RunWizard reads
    // this flag to learn that the restore ran.
    m_restoreRan = ran;
    // With OK gone, a second import needs a new wizard.
    m_okButton->hide();
    m_cancelButton->setText(QStringLiteral("关闭(&C)"));
    return ran;
}

// Returns true when a backup was completed or a restore ran. Without a framer, a store or open
// tables it returns false before any window is created.
bool RunWizard(IQvFramer* framer, const QVariant& argument, TWizardMode mode)
{
    TQvTaxpayers* store = TQvTaxpayers::Instance();
    if (!framer || !store || !store->Tables().IsOpen())
        return false;
    QWidget* parent = framer->GetMainHandle() ? framer->GetMainHandle() : framer->GetAppHandle();
    TIEForm form(framer, mode, parent);
    if (!form.Build(argument))
        return false;
    // The dialog is not shown for a folder; the import starts at once with the ticks that
    // BuildRestore set from the Skip attributes.
    if (form.IsFolderRestore())
        return form.Import();
    const bool accepted = form.exec() == QDialog::Accepted;
    return accepted || form.RestoreRan();
}
