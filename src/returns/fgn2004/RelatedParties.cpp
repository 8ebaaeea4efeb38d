/*
 * Keeps a declaration's dealings with related enterprises as one binary block, lets the user edit
 * that block in a tabbed dialog and spreads it over worksheet forms. ShowRelating drives the
 * editing: the dialog loads the block, gives it back through Result, and the saved block is what
 * the forms are filled from when their books load. Page 1 of the dialog owns the enterprises and
 * gives each a numeric id; the transaction pages tag their rows with it, so a rename or deletion
 * reaches them at the next Synchronise. On request the block is also turned into two older
 * reports, which are records of their own and are renamed, replaced and refilled in that order.
 */
#include "RelatedParties.h"

#include "DeclareIntf.h"
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "DeclareDialogs.h"
#include "FgnCommon.h"
#include "FgnConst.h"
#include "FgnReports.h"
#include "NumberFormat.h"
#include "QvBinaryStream.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "QvNumbers.h"
#include "ReportActions.h"
#include "StandCodeItem.h"
#include "StreamOperation.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplanCommon.h"
#include "UnitReportA130.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Fgn2004 {

// --- the block ---------------------------------------------------------------------------------

QByteArray SaveA1300Block(const TRepA1300Data& block)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    // The order of the writes is the format: the block has no tags or version, so a field added or
    // moved here must be added or moved in LoadA1300Block in the same way. The 28 figures come
    // first and have no count of their own.
    for (double value : block.NonRelated)
        WriteStreamDouble(&out, value);
    // The count goes ahead of the entries because the loader has no other way to tell where the
    // enterprises end; the trades of an enterprise are counted in the same way inside its entry.
    WriteStreamInteger(&out, static_cast<std::int32_t>(block.Enterprises.size()));
    for (const TRelEnterprise& e : block.Enterprises) {
        // Seven strings in a fixed order. The loader walks the same list of members, so the two
        // lists must stay identical.
        for (const QString* text : {&e.Name, &e.Address, &e.MainBusiness, &e.Manager, &e.Phone, &e.AreaCode, &e.Relations})
            WriteStreamString(&out, *text);
        WriteStreamDouble(&out, e.Capital);
        WriteStreamInteger(&out, static_cast<std::int32_t>(e.Trades.size()));
        for (const TRelTrade& t : e.Trades) {
            WriteStreamWord(&out, t.Kind);
            WriteStreamWord(&out, t.Flags);
            WriteStreamDouble(&out, t.Amount);
            WriteStreamDouble(&out, t.Fee);
            WriteStreamString(&out, t.Content);
        }
    }
    return bytes;
}

// Reads back what SaveA1300Block wrote, in the same order. A read error is caught and ends the
// loading, so the caller gets the entries read up to that point and no exception from a short
// block. Empty bytes give a block in its default state.
TRepA1300Data LoadA1300Block(const QByteArray& bytes)
{
    TRepA1300Data block;
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    // Every count comes from the file: the reader never reads past the block, and an entry is
    // kept only once it was read whole.
    TQvBinaryReader reader(&in, bytes.size());
    try {
        // The figures are read into a local array first and copied over together: if the bytes end
        // after, say, 20 of the 28, the block keeps its default figures and not a mixture.
        std::array<double, 28> figures{};
        for (double& value : figures)
            value = reader.ReadDouble();
        block.NonRelated = figures;
        // A zero or negative count simply skips the loop. A count that is too large ends in the
        // reader's exception when the bytes run out.
        const std::int32_t count = reader.ReadInt32();
        for (std::int32_t i = 0; i < count; ++i) {
            TRelEnterprise e;
            for (QString* text : {&e.Name, &e.Address, &e.MainBusiness, &e.Manager, &e.Phone, &e.AreaCode, &e.Relations})
                *text = ReadBoundedString(reader);
            e.Capital = reader.ReadDouble();
            const std::int32_t trades = reader.ReadInt32();
            // The enterprise goes into the list before its trades are read, so that if the third
            // of five trades is damaged, the enterprise stays with its first two.
            block.Enterprises.append(e);
            for (std::int32_t k = 0; k < trades; ++k) {
                TRelTrade t;
                t.Kind = reader.ReadUInt16();
                t.Flags = reader.ReadUInt16();
                t.Amount = reader.ReadDouble();
                t.Fee = reader.ReadDouble();
                t.Content = ReadBoundedString(reader);
                block.Enterprises.last().Trades.append(t);
            }
        }
    } catch (const TQvStreamError&) {
        // A damaged block ends where its entries stop being whole.
    }
    return block;
}

namespace {

// Reaches the declaration through the record's report. A missing record, report or collection
// gives null, which the callers treat as nothing to read or edit.
IQvDeclare2* OwnerOf(TQvReportData* data)
{
    IQvReports* reports = data && data->Report ? data->Report->GetReports() : nullptr;
    return reports ? reports->GetDeclare() : nullptr;
}

// Amounts to the cent as the lists show them and the block keeps them: halves away from zero.
QString Amount2(double value) { return FixedDecimalText(value, 2); }

// An amount as typed into the dialog's fields (which take "1,234.5" as the grid does) or shown in
// its lists, read as the grid reads it; 0 for an empty field.
double ParseAmount(const QString& text) { return ParseTypedNumber(text, QString()).value_or(0); }

// The options of the related-party information: the older reports A13(A) and A13(B) made from it
// too, and an empty A13(A) for an enterprise without transactions.
const QString OldReportsSetting = QStringLiteral("A1300_CreateOldReports");
const QString EmptyReportsSetting = QStringLiteral("A1300_CreateEmptyReports");

// The position in this table is the position in the Relations string: text k belongs to character
// k, to column k + 1 of the enterprise list and to column 4 + k of the relation form. Reordering
// the texts would change the meaning of stored blocks.
const char16_t* const RelationTexts[8] = {
    u"A.相互间直接或间接持有其中一方的股份总和达到25%或以上的。",
    u"B.直接或间接同为第三者所拥有或控制股份达到25%或以上的。",
    u"C.企业与另一企业之间借贷资金占企业自有资金50%或以上，或企业借贷资金总额的10%或以上是由另一企业担保的。",
    u"D.企业的董事或经理等高级管理人员一半以上或有一名以上（含一名）常务董事是由另一企业所委派的。",
    u"E.企业的生产经营活动必须由另一企业提供的特许权利（包括工业产权、专业技术等）才能正常进行的。",
    u"F.企业生产经营购进的原材料、零部件等（包括价格及交易条件等）是由另一企业所供应并控制的。",
    u"G.企业生产的产品或商品的销售（包括价格及交易条件等）是由另一企业所控制的。",
    u"H.对企业生产经营、交易具有实际控制、或在利益上具有相关联的其它关系，包括家族、亲属关系等。",
};

// One page's set of figures for dealings with parties that are not related. First is the index of
// its first figure in the block's array of 28, and Prefix begins the object names of its edits, as
// in BSN1 to BSN4. Unused Labels stay null.
struct TNonRelatedGroup {
    const char16_t* Page;
    const char16_t* Title;
    const char* Prefix;
    int First;
    const char16_t* Labels[8];
};

// Together the groups must cover the indexes 0 to 27 without a gap: four figures each, and eight
// for the group at 8 (8 to 15). Load and Result use an edit for each index, so an uncovered one
// would be a null pointer. Inside a group the order is foreign before domestic, which the forms
// rely on as well.
const TNonRelatedGroup NonRelatedGroups[] = {
    {u"&2.购（销）商品（产品）情况", u"无关联关系购（销）商品（产品）交易情况", "BSN", 0,
     {u"境外采购支出", u"境外销售收入", u"境内采购支出", u"境内销售收入"}},
    {u"&3.提供（接受）劳务情况", u"无关联关系劳务交易情况", "LSN", 4,
     {u"境外输出劳务收入", u"境外输入劳务支出", u"境内输出劳务收入", u"境内输入劳务支出"}},
    {u"&4.融通资金和担保情况", u"无关联关系融通资金情况", "FIN", 8,
     {u"境外融入", u"境外融出", u"境内融入", u"境内融出", u"境外融入利息", u"境外融出利息", u"境内融入利息",
      u"境内融出利息"}},
    {u"&5.有形资产转让情况", u"无关联关系有形资产转让情况", "TAN", 16,
     {u"境外转让收入", u"境外受让支出", u"境内转让收入", u"境内受让支出"}},
    {u"&6.无形资产转让情况", u"无关联关系无形财产转让情况", "IAN", 20,
     {u"境外转让收入", u"境外受让支出", u"境内转让收入", u"境内受让支出"}},
    {u"&7.其他关联交易情况", u"无关联关系其他交易情况", "QTN", 24,
     {u"境外其他交易收入", u"境外其他交易支出", u"境内其他交易收入", u"境内其他交易支出"}},
};

// Makes a right-aligned field for an amount. The validator takes plain notation only, so exponents
// cannot be typed; the text is turned into a number later by ParseAmount.
QLineEdit* AmountEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    auto* validator = new QDoubleValidator(edit);
    validator->setNotation(QDoubleValidator::StandardNotation);
    edit->setValidator(validator);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// The country edit is chosen from the code tables, never typed into.
// One transaction page: the fields of its list after the enterprise name, as letters: C content,
// O ownership, I inflow, F foreign, A amount, E fee (interest or guarantee fee).
struct TTradeKind {
    // Also the position of the page, since the dialog stores it at Kind - 1. The value is written
    // to the block, so existing kinds must keep their numbers.
    std::uint16_t Kind;
    const char* Prefix;
    // Letter i describes list column i + 1, as column 0 is the enterprise name. "IFA", for
    // example, puts the direction in column 1, foreign or domestic in column 2 and the amount in
    // column 3. The same letters decide which input widgets the page creates.
    const char* Fields;
    const char16_t* Columns[6];
    // The texts shown for a set and a clear inflow flag. TradesOf recognises the set ones by their
    // wording, so a new wording has to be added there too, or the flag is lost on saving.
    const char16_t* Inflow[2];  // set, clear
    const char16_t* OwnershipGroupTitle;
    std::initializer_list<const char16_t*> Suggestions;
    // True for the kinds whose Fields include C. Complete reads the content box on the strength of
    // it, so setting it for a kind without C would use a null pointer.
    bool NeedsContent;
};

// One entry per transaction kind, 1 to 7 without gaps, because the dialog fills its seven page
// slots from this table. Pages keep a reference to their entry, which is why the table has static
// lifetime.
const TTradeKind TradeKinds[] = {
    {1, "BS", "IFA", {u"关联企业名称", u"采购／销售", u"境外／境内", u"交易金额"}, {u"销售", u"采购"}, nullptr, {}, false},
    {2, "LS", "CIFA", {u"关联企业名称", u"劳务内容", u"收入／支出", u"境外／境内", u"交易金额"}, {u"收入", u"支出"}, nullptr,
     {u"市场调查", u"行销", u"管理", u"行政事务", u"技术服务", u"维修", u"设计", u"咨询", u"代理", u"科研", u"法律", u"会计事务"},
     true},
    {3, "FI", "IFAE", {u"关联企业名称", u"融入／融出", u"境外／境内", u"交易金额", u"应计利息"}, {u"融入", u"融出"}, nullptr, {},
     false},
    {4, "GU", "AE", {u"关联担保企业名称", u"担保金额", u"担保费"}, {nullptr, nullptr}, nullptr, {}, false},
    {5, "TA", "COIFA", {u"关联企业名称", u"有形财产内容", u"所有权或使用权", u"转让／受让", u"境外／境内", u"交易金额"},
     {u"收入", u"支出"}, nullptr, {u"房屋建筑物", u"交通工具", u"机器设备", u"工具", u"商品（产品）"}, true},
    {6, "IA", "COIFA", {u"关联企业名称", u"无形财产内容", u"所有权或使用权", u"转让／受让", u"境外／境内", u"交易金额"},
     {u"收入", u"支出"}, nullptr,
     {u"土地使用权", u"版权（著作权）", u"商标", u"牌号", u"专利和专有技术等特许权", u"工业品外观设计或实用新型等工业产权"}, true},
    {7, "QT", "CIFA", {u"关联企业名称", u"其他交易内容", u"收入／支出", u"境外／境内", u"交易金额"}, {u"收入", u"支出"}, nullptr,
     {}, true},
};

// The page for one kind of transaction: a list of rows and a panel to enter them, both shaped by
// the kind's Fields letters. The rows themselves are the data; there is no separate model, and
// TradesOf rebuilds the trades from the row texts. Column 0 carries the enterprise id in its user
// role.
class TTradePage : public QWidget {
public:
    // The page reads an enterprise's area code through areaOf at the moment a name is chosen, so
    // it sees the present state of page 1. The kind must outlive the page, since only a reference
    // is kept.
    TTradePage(const TTradeKind& kind, bool editable, std::function<QString(int)> areaOf)
        : m_kind(kind), m_fields(QLatin1String(kind.Fields)), m_editable(editable), m_areaOf(std::move(areaOf))
    {
        const QString prefix = QLatin1String(kind.Prefix);
        auto* layout = new QVBoxLayout(this);
        m_list = new QTreeWidget(this);
        m_list->setObjectName(prefix + QStringLiteral("List"));
        m_list->setRootIsDecorated(false);
        m_list->setSelectionMode(kind.Kind == 2 ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
        QStringList headers;
        for (int i = 0; i <= m_fields.size(); ++i)
            headers << QString::fromUtf16(kind.Columns[i]);
        m_list->setHeaderLabels(headers);
        connect(m_list->header(), &QHeaderView::sectionClicked, this,
                [this](int column) { m_list->sortItems(column, Qt::AscendingOrder); });
        // Selecting a row copies it into the panel. An emptied selection clears the panel only
        // while the list has the focus, so a selection that vanishes for another reason does not
        // wipe what the user is entering.
        connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
            const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
            if (!selected.isEmpty())
                ShowRow(selected.first());
            else if (m_list->hasFocus())
                Reset();
            Update();
        });
        layout->addWidget(m_list, 1);

        m_panel = new QWidget(this);
        auto* form = new QGridLayout(m_panel);
        form->setContentsMargins(0, 0, 0, 0);
        m_name = new QComboBox(m_panel);
        m_name->setObjectName(prefix + QStringLiteral("Name"));
        form->addWidget(new QLabel(QStringLiteral("关联企业名称："), m_panel), 0, 0);
        form->addWidget(m_name, 0, 1);
        // The activated signal comes only from a choice by the user. Choosing an enterprise with
        // area code 156 presets 境内, any other code 境外; showing a stored row sets the index in
        // code, so the row's own choice is not overruled.
        connect(m_name, &QComboBox::activated, this, [this] {
            if (m_foreign)
                SetChoice(m_foreign, m_areaOf(m_name->currentData().toInt()) == QLatin1String("156") ? 1 : 0);
            Update();
        });
        m_amount = AmountEdit(m_panel, prefix + QStringLiteral("Amount"));
        form->addWidget(new QLabel(kind.Kind == 4 ? QStringLiteral("担保金额：") : QStringLiteral("交易金额："), m_panel), 1, 0);
        form->addWidget(m_amount, 1, 1);
        // The textEdited signal is not sent for text set by code. ShowRow and Reset therefore do
        // not trigger it, and the buttons are brought up to date once after them.
        connect(m_amount, &QLineEdit::textEdited, this, [this] { Update(); });
        if (m_fields.contains(u'E')) {
            m_fee = AmountEdit(m_panel, kind.Kind == 4 ? QStringLiteral("GUFee") : QStringLiteral("FIInterest"));
            form->addWidget(new QLabel(kind.Kind == 4 ? QStringLiteral("担保费：") : QStringLiteral("应计利息："), m_panel), 2, 0);
            form->addWidget(m_fee, 2, 1);
            connect(m_fee, &QLineEdit::textEdited, this, [this] { Update(); });
        }
        if (m_fields.contains(u'C')) {
            m_content = new QComboBox(m_panel);
            m_content->setObjectName(prefix + QStringLiteral("Content"));
            m_content->setEditable(true);
            for (const char16_t* text : kind.Suggestions)
                m_content->addItem(QString::fromUtf16(text));
            // Adding items to an editable box makes the first one current, so the choice is
            // removed again. The signal is connected only after that, because Update uses buttons
            // that do not exist yet.
            m_content->setCurrentIndex(-1);
            form->addWidget(new QLabel(QString::fromUtf16(kind.Columns[1]) + u'：', m_panel), 3, 0);
            form->addWidget(m_content, 3, 1);
            connect(m_content, &QComboBox::editTextChanged, this, [this] { Update(); });
        }
        auto* groups = new QHBoxLayout;
        // The groups exist only for the letters of the kind; the pointers of the others stay null,
        // and whatever walks the three groups has to test for that.
        if (m_fields.contains(u'O'))
            m_ownership = Group(prefix + QStringLiteral("Group0"), {u"所有权", u"使用权"}, groups);
        // The radio order puts the default first, since Reset chooses index 0. Kind 1 lists 采购
        // before 销售, the reverse of its Inflow pair; the other kinds start with the text for a set
        // flag.
        if (m_fields.contains(u'I'))
            m_inflow = Group(prefix + QStringLiteral("Group1"), {kind.Kind == 1 ? u"采购" : kind.Inflow[0],
                                                                 kind.Kind == 1 ? u"销售" : kind.Inflow[1]},
                             groups);
        if (m_fields.contains(u'F'))
            m_foreign = Group(prefix + QStringLiteral("Group2"), {u"境外", u"境内"}, groups);
        form->addLayout(groups, 4, 0, 1, 2);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto button = [&](const QString& name, const char16_t* text) {
            return AddRowButton(buttons, m_panel, QString::fromUtf16(text), name);
        };
        m_append = button(prefix + QStringLiteral("Append"), u"添加(&A)");
        m_modify = button(prefix + QStringLiteral("Modify"), u"修改(&M)");
        m_delete = button(prefix + QStringLiteral("Delete"), u"删除(&D)");
        QPushButton* reset = button(prefix + QStringLiteral("Reset"), u"复位(&R)");
        // Both buttons run the same method. Store finds out by itself whether a matching row
        // exists, and Update makes sure that only the fitting button is enabled.
        connect(m_append, &QPushButton::clicked, this, [this] { Store(); });
        connect(m_modify, &QPushButton::clicked, this, [this] { Store(); });
        connect(m_delete, &QPushButton::clicked, this, [this] { Delete(); });
        connect(reset, &QPushButton::clicked, this, [this] { Reset(); });
        form->addLayout(buttons, 5, 0, 1, 2);
        layout->addWidget(m_panel);
        m_panel->setEnabled(editable);
        // Comes last because it ends in Update, which uses the list, the input fields and the
        // three buttons.
        Reset();
    }

    std::uint16_t Kind() const { return m_kind.Kind; }

    // Adds a row for a trade from the block without checking it against the rows already there, so
    // stored rows with equal keys stay separate. The id ties the row to its enterprise even if the
    // name changes later.
    void AddLoaded(const QString& name, int id, const TRelTrade& trade)
    {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, name);
        item->setData(0, Qt::UserRole, id);
        for (int i = 0; i < m_fields.size(); ++i)
            item->setText(i + 1, LoadedText(m_fields[i], trade));
    }

    // The enterprises changed on page 1: new names to choose from; rows of deleted enterprises
    // go, the others take their enterprise's present name.
    void Synchronise(const QList<QPair<QString, int>>& names)
    {
        // Refilling the box drops the chosen name, and the index is set to -1 below so that the
        // user has to choose again. Otherwise the first enterprise would be taken silently.
        m_name->clear();
        QMap<int, QString> byId;
        for (const auto& [name, id] : names) {
            m_name->addItem(name, id);
            byId.insert(id, name);
        }
        m_name->setCurrentIndex(-1);
        // Runs from the bottom up, because deleting a row moves the ones below it and a forward
        // loop would skip the next row.
        for (int row = m_list->topLevelItemCount() - 1; row >= 0; --row) {
            QTreeWidgetItem* item = m_list->topLevelItem(row);
            const int id = item->data(0, Qt::UserRole).toInt();
            if (!byId.contains(id))
                delete item;
            else
                item->setText(0, byId.value(id));
        }
        Update();
    }

    // The trades of enterprise `id`, in list order.
    QList<TRelTrade> TradesOf(int id) const
    {
        QList<TRelTrade> trades;
        for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = m_list->topLevelItem(row);
            if (item->data(0, Qt::UserRole).toInt() != id)
                continue;
            // The trade is rebuilt from the visible texts alone. A property that has no column
            // does not survive a round through the dialog, so a new one needs a letter, a column
            // and a case in each of the field switches.
            TRelTrade t;
            t.Kind = m_kind.Kind;
            for (int i = 0; i < m_fields.size(); ++i) {
                const QString text = item->text(i + 1);
                switch (m_fields[i].unicode()) {
                case u'C':
                    t.Content = text;
                    break;
                case u'O':
                    t.Flags |= text == QStringLiteral("所有权") ? RelOwnership : 0;
                    break;
                case u'I':
                    // One test serves all kinds, as each has its own word for inflow. A kind 1 row
                    // reading 销售 and 境外 gets RelInflow and RelForeign; with 采购 and 境内 it gets
                    // neither.
                    t.Flags |= text == QStringLiteral("销售") || text == QStringLiteral("收入") || text == QStringLiteral("融入")
                                   ? RelInflow
                                   : 0;
                    break;
                case u'F':
                    t.Flags |= text == QStringLiteral("境外") ? RelForeign : 0;
                    break;
                case u'A':
                    t.Amount = ParseAmount(text);
                    break;
                case u'E':
                    t.Fee = ParseAmount(text);
                    break;
                }
            }
            trades.append(t);
        }
        return trades;
    }

private:
    QGroupBox* Group(const QString& name, std::initializer_list<const char16_t*> items, QHBoxLayout* into)
    {
        auto* box = new QGroupBox(m_panel);
        box->setObjectName(name);
        auto* layout = new QHBoxLayout(box);
        for (const char16_t* text : items) {
            auto* radio = new QRadioButton(QString::fromUtf16(text), box);
            layout->addWidget(radio);
            connect(radio, &QRadioButton::clicked, this, [this] { Update(); });
        }
        into->addWidget(box);
        return box;
    }

    // The buttons come back in the order in which Group created them, and SetChoice relies on that
    // for its index.
    static QList<QRadioButton*> Radios(QGroupBox* box) { return box->findChildren<QRadioButton*>(); }

    // An index outside the group changes nothing. Checking one radio button unchecks its
    // neighbours, since they share the box as parent.
    static void SetChoice(QGroupBox* box, int index)
    {
        const QList<QRadioButton*> radios = Radios(box);
        if (index >= 0 && index < radios.size())
            radios[index]->setChecked(true);
    }

    static QString Choice(QGroupBox* box)
    {
        for (QRadioButton* radio : Radios(box))
            if (radio->isChecked())
                return radio->text();
        return {};
    }

    // A text that no button bears leaves the present choice as it is. The texts are compared
    // exactly, so the words of LoadedText must be the words given to Group.
    static void ChooseText(QGroupBox* box, const QString& text)
    {
        for (QRadioButton* radio : Radios(box))
            if (radio->text() == text)
                radio->setChecked(true);
    }

    // The text of one column for a trade from the block. EnteredText produces the same wording
    // from the panel; the two must agree, because Matching compares texts and TradesOf reads flags
    // back from them.
    QString LoadedText(QChar field, const TRelTrade& t) const
    {
        switch (field.unicode()) {
        case u'C':
            return t.Content;
        case u'O':
            return t.Flags & RelOwnership ? QStringLiteral("所有权") : QStringLiteral("使用权");
        case u'I':
            return QString::fromUtf16(t.Flags & RelInflow ? m_kind.Inflow[0] : m_kind.Inflow[1]);
        case u'F':
            return t.Flags & RelForeign ? QStringLiteral("境外") : QStringLiteral("境内");
        case u'A':
            return Amount2(t.Amount);
        case u'E':
            return Amount2(t.Fee);
        }
        return {};
    }

    // The text of one column as the panel would store it. Amounts pass through a number, so
    // "1,234.5" is stored as the amount 1234.5 with two decimals, and an empty field as zero. Only
    // letters of this kind may be asked for, as the other widgets are null.
    QString EnteredText(QChar field) const
    {
        switch (field.unicode()) {
        case u'C':
            return m_content->currentText().trimmed();
        case u'O':
            return Choice(m_ownership);
        case u'I':
            return Choice(m_inflow);
        case u'F':
            return Choice(m_foreign);
        case u'A':
            return Amount2(ParseAmount(m_amount->text()));
        case u'E':
            return Amount2(ParseAmount(m_fee->text()));
        }
        return {};
    }

    // Decides whether the panel can be stored: a chosen enterprise, an amount of at least 1 in
    // absolute value, and content where the kind needs it. Negative amounts pass, so -250 is
    // accepted while 0.99 is not.
    bool Complete() const
    {
        if (m_name->currentIndex() < 0)
            return false;
        const double amount = std::fabs(ParseAmount(m_amount->text()));
        // For financing the amount and the interest count together: an amount of 0 with interest
        // of 500 is a valid row, for instance when only interest accrued.
        if (m_kind.Kind == 3)
            return amount + std::fabs(ParseAmount(m_fee->text())) >= 1;
        return amount >= 1 && (!m_kind.NeedsContent || !m_content->currentText().trimmed().isEmpty());
    }

    // The first row of the chosen name whose key texts (content and choices) are those entered.
    QTreeWidgetItem* Matching() const
    {
        for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = m_list->topLevelItem(row);
            if (item->text(0) != m_name->currentText())
                continue;
            bool same = true;
            // Amount and fee are not part of the key. Entering 200 for an enterprise, 采购 and 境外
            // where such a row holds 100 therefore finds that row, and storing replaces the amount
            // instead of adding a second row.
            for (int i = 0; i < m_fields.size() && same; ++i)
                if (m_fields[i] != u'A' && m_fields[i] != u'E')
                    same = item->text(i + 1) == EnteredText(m_fields[i]);
            if (same)
                return item;
        }
        return nullptr;
    }

    // Sets the buttons from the panel and the selection. Append and Modify exclude each other, as
    // one needs a matching row and the other needs none. It has to run after each change of the
    // panel, the list or the names.
    void Update()
    {
        const bool ready = m_editable && Complete();
        const bool exists = Matching() != nullptr;
        m_append->setEnabled(ready && !exists);
        m_modify->setEnabled(ready && exists);
        m_delete->setEnabled(m_editable && !m_list->selectedItems().isEmpty());
    }

    void Store()
    {
        // Checked again here so that the method does not depend on the state of the button that
        // called it.
        if (!m_editable || !Complete())
            return;
        QTreeWidgetItem* item = Matching();
        if (!item)
            item = new QTreeWidgetItem(m_list);
        item->setText(0, m_name->currentText());
        // The id comes from the box's item data and is what TradesOf looks for; a row without the
        // right id would not be saved with its enterprise.
        item->setData(0, Qt::UserRole, m_name->currentData());
        for (int i = 0; i < m_fields.size(); ++i)
            item->setText(i + 1, EnteredText(m_fields[i]));
        Update();
    }

    void Delete()
    {
        const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
        if (!m_editable || selected.isEmpty())
            return;
        if (m_kind.Kind == 4) {
            delete selected.first();
            return;
        }
        qDeleteAll(selected);
        Update();
    }

    // Copies a row into the panel. A name that is not in the box gives index -1, which leaves the
    // panel incomplete until an enterprise is chosen.
    void ShowRow(QTreeWidgetItem* item)
    {
        m_name->setCurrentIndex(m_name->findText(item->text(0)));
        for (int i = 0; i < m_fields.size(); ++i) {
            const QString text = item->text(i + 1);
            switch (m_fields[i].unicode()) {
            case u'C':
                m_content->setEditText(text);
                break;
            case u'O':
                ChooseText(m_ownership, text);
                break;
            case u'I':
                ChooseText(m_inflow, text);
                break;
            case u'F':
                ChooseText(m_foreign, text);
                break;
            case u'A':
                m_amount->setText(text);
                break;
            case u'E':
                m_fee->setText(text);
                break;
            }
        }
    }

    // Empties the panel and puts each existing group on its first button, so a choice is present
    // from the start and no flag column is stored empty.
    void Reset()
    {
        m_name->setCurrentIndex(-1);
        m_amount->clear();
        if (m_fee)
            m_fee->clear();
        if (m_content)
            m_content->setEditText(QString());
        for (QGroupBox* box : {m_ownership, m_inflow, m_foreign})
            if (box)
                SetChoice(box, 0);
        Update();
    }

    // A reference into the static table of kinds, not a copy.
    const TTradeKind& m_kind;
    const QString m_fields;
    const bool m_editable;
    std::function<QString(int)> m_areaOf;
    QTreeWidget* m_list = nullptr;
    QWidget* m_panel = nullptr;
    QComboBox* m_name = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_fee = nullptr;
    QComboBox* m_content = nullptr;
    QGroupBox* m_ownership = nullptr;
    QGroupBox* m_inflow = nullptr;
    QGroupBox* m_foreign = nullptr;
    QPushButton* m_append = nullptr;
    QPushButton* m_modify = nullptr;
    QPushButton* m_delete = nullptr;
};

// The dialog over the whole block. Enterprises live in m_records under an id; the list on page 1
// shows them and gives their order, and the seven transaction pages refer to them by id alone.
// Nothing is written to the declaration from here: the caller takes the outcome through Result
// after the dialog was accepted.
class TRelatingDialog : public QDialog {
public:
    explicit TRelatingDialog(TQvReportData* data) : QDialog(QApplication::activeWindow())
    {
        setObjectName(QStringLiteral("frmRelating"));
        setWindowTitle(QStringLiteral("关联交易信息维护"));
        // A read-only report or a confirmed declaration can still be opened for viewing; the input
        // panels and OK are then disabled.
        m_editable = !IsReportReadOnly(data) && !IsDeclareConfirmed(data);
        auto* layout = new QVBoxLayout(this);
        m_pages = new QTabWidget(this);
        m_pages->setObjectName(QStringLiteral("PageControl"));
        m_pages->addTab(BuildEnterprisePage(), QStringLiteral("&1.关联基本信息"));
        // Looks into the records when called, so a page gets the area code as last stored on page
        // 1. An unknown id gives an empty code.
        auto areaOf = [this](int id) { return m_records.value(id).AreaCode; };
        for (const TTradeKind& kind : TradeKinds)
            m_trades[kind.Kind - 1] = new TTradePage(kind, m_editable, areaOf);
        for (const TNonRelatedGroup& group : NonRelatedGroups) {
            // The first figure's index gives the kind: 0 is 1, 4 is 2, 8 is 3, 16 is 5, 20 is 6
            // and 24 is 7. Kind 4 does not come out of it, because the financing figures take
            // eight places; its page is added by hand below.
            const int kind = group.First / 4 + 1;
            QWidget* page = BuildNonRelatedPage(group, m_trades[kind - 1]);
            if (kind == 3) {
                // Financing and guarantees share a page, each on its own sheet.
                auto* sheets = new QTabWidget;
                sheets->setObjectName(QStringLiteral("FIPages"));
                sheets->addTab(page, QStringLiteral("&9.融通资金情况"));
                sheets->addTab(m_trades[3], QStringLiteral("&0.关联担保情况"));
                page = sheets;
            }
            m_pages->addTab(page, QString::fromUtf16(group.Page));
        }
        // The transaction pages take over the enterprises only when the user leaves page 1 for
        // another tab, and only after a change, so that their name boxes are not reset at each
        // switch.
        connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
            if (index != 0 && m_changed)
                Synchronise();
        });
        layout->addWidget(m_pages);
        auto* unit = new QLabel(QStringLiteral("金额单位：人民币元"), this);
        unit->setStyleSheet(QStringLiteral("color: red"));
        layout->addWidget(unit);
        m_oldReports = new QCheckBox(QStringLiteral("同时生成原有的 A13(A) 和 A13(B) 报表"), this);
        m_oldReports->setObjectName(QStringLiteral("cbOldReports"));
        m_emptyReports = new QCheckBox(QStringLiteral("为没有关联交易的关联企业生成一个空的 A13(A) 报表"), this);
        m_emptyReports->setObjectName(QStringLiteral("cbEmptyReports"));
        m_oldReports->setChecked(ReadRegInteger(OldReportsSetting, 0) != 0);
        m_emptyReports->setChecked(ReadRegInteger(EmptyReportsSetting, 0) != 0);
        connect(m_oldReports, &QCheckBox::toggled, this, [this] { m_emptyReports->setEnabled(m_oldReports->isChecked()); });
        m_emptyReports->setEnabled(m_oldReports->isChecked());
        m_oldReports->setEnabled(m_editable);
        layout->addWidget(m_oldReports);
        layout->addWidget(m_emptyReports);
        QDialogButtonBox* buttons = OkCancelButtons(this);
        // The button is found by its object name, so the name given by OkCancelButtons must stay
        // the same.
        m_ok = buttons->findChild<QPushButton*>(QStringLiteral("btnOK"));
        layout->addWidget(buttons);
        m_ok->setEnabled(m_editable);
        m_editPanel->setEnabled(m_editable);
        for (QLineEdit* edit : m_nonRelated)
            edit->setEnabled(m_editable);
        // Loading needs the finished pages: it fills the 28 edits and adds rows to the transaction
        // lists.
        Load(ReadRelatedBlock(data));
        UpdateEnterpriseButtons();
        resize(760, 560);
    }

    bool CreatesOldReports() const { return m_oldReports->isChecked(); }
    bool CreatesEmptyReports() const { return m_emptyReports->isChecked(); }
    // The options are kept for the next time.
    void StoreOptions() const
    {
        WriteRegInteger(OldReportsSetting, CreatesOldReports() ? 1 : 0);
        WriteRegInteger(EmptyReportsSetting, CreatesEmptyReports() ? 1 : 0);
    }
    // The enterprises that were renamed: their names as loaded, by their names now.
    QMap<QString, QString> Renamed() const
    {
        QMap<QString, QString> renamed;
        for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
            // The comparison goes by id, so an enterprise that was renamed several times still
            // gives one pair of present and loaded name. New enterprises have no loaded name and
            // are left out. A change of letter case alone counts as a rename, in keeping with
            // RecordsNamed, which also tells case apart.
            const int id = m_list->topLevelItem(row)->data(0, Qt::UserRole).toInt();
            const QString loaded = m_loadedNames.value(id);
            if (!loaded.isEmpty() && loaded != m_records.value(id).Name)
                renamed.insert(m_records.value(id).Name, loaded);
        }
        return renamed;
    }

    // The dialog's state as the block it stands for: the enterprises in list order, each with
    // its transactions kind by kind.
    TRepA1300Data Result() const
    {
        TRepA1300Data block;
        for (int i = 0; i < 28; ++i)
            block.NonRelated[i] = ParseAmount(m_nonRelated[i]->text());
        for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
            const int id = m_list->topLevelItem(row)->data(0, Qt::UserRole).toInt();
            // The record still holds the trades as loaded; they are dropped and collected anew
            // from the pages. Because the loop goes over page 1, rows left from a deleted
            // enterprise are not picked up even if no Synchronise has run since.
            TRelEnterprise e = m_records.value(id);
            e.Trades.clear();
            for (const TTradePage* page : m_trades)
                e.Trades += page->TradesOf(id);
            block.Enterprises.append(e);
        }
        return block;
    }

private:
    QWidget* BuildEnterprisePage()
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        m_list = new QTreeWidget(page);
        m_list->setObjectName(QStringLiteral("BIList"));
        m_list->setRootIsDecorated(false);
        m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_list->setHeaderLabels({QStringLiteral("关联企业名称"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                 QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G"),
                                 QStringLiteral("H")});
        // The header reports clicks only when its sections are clickable. Sorting changes more
        // than the view: Result follows the list order, so it is also the order of the enterprises
        // in the block and on the forms.
        m_list->header()->setSectionsClickable(true);
        connect(m_list->header(), &QHeaderView::sectionClicked, this,
                [this](int column) { m_list->sortItems(column, Qt::AscendingOrder); });
        // As on the transaction pages, losing the selection empties the fields only while the list
        // itself has the focus. The record is fetched by id, since the row shows only the name and
        // the relations.
        connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
            const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
            if (!selected.isEmpty())
                ShowRecord(m_records.value(selected.first()->data(0, Qt::UserRole).toInt()));
            else if (m_list->hasFocus())
                Reset();
            UpdateEnterpriseButtons();
        });
        layout->addWidget(m_list, 1);

        m_editPanel = new QWidget(page);
        auto* grid = new QGridLayout(m_editPanel);
        grid->setContentsMargins(0, 0, 0, 0);
        auto edit = [&](const char* name, const char16_t* label, int row, int col) {
            auto* line = new QLineEdit(m_editPanel);
            line->setObjectName(QLatin1String(name));
            AddGridField(grid, row, col, QString::fromUtf16(label), line);
            // Text set by code counts here as well, so the buttons follow when ShowRecord or Reset
            // changes the fields.
            connect(line, &QLineEdit::textChanged, this, [this] { UpdateEnterpriseButtons(); });
            return line;
        };
        m_name = edit("BIName", u"名称：", 0, 0);
        m_address = edit("BIAddress", u"地址：", 0, 2);
        m_project = edit("BIProject", u"主营项目：", 1, 2);
        m_manager = edit("BIManager", u"企业负责人：", 2, 2);
        m_phone = edit("BIPhone", u"电话：", 3, 2);
        // Not connected to the buttons, because the capital is optional and Complete does not look
        // at it.
        m_capital = AmountEdit(m_editPanel, QStringLiteral("BIRegAmount"));
        AddGridField(grid, 2, 0, QStringLiteral("资本总额："), m_capital);
        m_country = new QLineEdit(m_editPanel);
        m_country->setObjectName(QStringLiteral("BICounty"));
        // The field holds a code, a tab and the name, and FillRecord cuts the code off its front.
        // Typing would break that form, so the text comes from the code table only.
        m_country->setReadOnly(true);
        connect(m_country, &QLineEdit::textChanged, this, [this] { UpdateEnterpriseButtons(); });
        auto* pick = new QToolButton(m_editPanel);
        pick->setText(QStringLiteral("…"));
        connect(pick, &QToolButton::clicked, this, [this] { PickCountry(); });
        PickOnTyping(m_country, [this] { PickCountry(); });
        auto* countryRow = new QHBoxLayout;
        countryRow->addWidget(m_country, 1);
        countryRow->addWidget(pick);
        AddGridCaption(grid, 1, 0, QStringLiteral("国家或地区："), m_country);
        grid->addLayout(countryRow, 1, 1);
        const QString required = QStringLiteral("color: palette(highlight)");
        // Highlights the captions of the name and the country, and below that of the main
        // business. These are the fields Complete asks for, along with a relation; the cast relies
        // on the grid helpers having put a QLabel in front of each field.
        for (int row : {0, 1})
            static_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget())->setStyleSheet(required);
        static_cast<QLabel*>(grid->itemAtPosition(1, 2)->widget())->setStyleSheet(required);

        auto* relations = new QGroupBox(QStringLiteral("关联关系："), m_editPanel);
        relations->setObjectName(QStringLiteral("BIRelations"));
        relations->setStyleSheet(QStringLiteral("QGroupBox { color: palette(highlight) }"));
        auto* relationLayout = new QVBoxLayout(relations);
        for (int i = 0; i < 8; ++i) {
            m_relations[i] = new QCheckBox(QString::fromUtf16(RelationTexts[i]), relations);
            m_relations[i]->setObjectName(QStringLiteral("BIRelation%1").arg(i + 1));
            relationLayout->addWidget(m_relations[i]);
            connect(m_relations[i], &QCheckBox::toggled, this, [this] { UpdateEnterpriseButtons(); });
        }
        grid->addWidget(relations, 4, 0, 1, 4);

        auto* buttons = new QHBoxLayout;
        auto button = [&](const char* name, const char16_t* text, void (TRelatingDialog::*slot)()) {
            auto* b = new QPushButton(QString::fromUtf16(text), m_editPanel);
            b->setObjectName(QLatin1String(name));
            // Otherwise Enter in one of the fields could press one of these buttons in place of
            // the dialog's own default.
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, slot);
            buttons->addWidget(b);
            return b;
        };
        buttons->addStretch(1);
        m_append = button("BIAppend", u"添加(&A)", &TRelatingDialog::Append);
        m_modify = button("BIModify", u"修改(&M)", &TRelatingDialog::Modify);
        m_delete = button("BIDelete", u"删除(&D)", &TRelatingDialog::Delete);
        button("BIReset", u"复位(&R)", &TRelatingDialog::Reset);
        grid->addLayout(buttons, 5, 0, 1, 4);
        layout->addWidget(m_editPanel);
        return page;
    }

    // Puts the transaction page above the group's figures and takes it over as a child through the
    // layout. The edits are stored at First + i, the same index the figure has in the block.
    QWidget* BuildNonRelatedPage(const TNonRelatedGroup& group, TTradePage* trades)
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(trades, 1);
        auto* box = new QGroupBox(QString::fromUtf16(group.Title), page);
        auto* form = new QFormLayout(box);
        // Must fit the number of labels in the table: reading further would take a null text,
        // reading less would leave edits missing.
        const int count = group.First == 8 ? 8 : 4;
        for (int i = 0; i < count; ++i) {
            QLineEdit* edit = AmountEdit(box, QStringLiteral("%1%2").arg(QLatin1String(group.Prefix)).arg(i + 1));
            form->addRow(QString::fromUtf16(group.Labels[i]) + QStringLiteral("："), edit);
            m_nonRelated[group.First + i] = edit;
        }
        layout->addWidget(box);
        return page;
    }

    void Load(const TRepA1300Data& block)
    {
        for (int i = 0; i < 28; ++i)
            m_nonRelated[i]->setText(Amount2(block.NonRelated[i]));
        for (const TRelEnterprise& e : block.Enterprises) {
            // Ids are handed out upwards and not reused after a deletion, so a row left on a
            // transaction page cannot slip to a newer enterprise.
            const int id = m_nextId++;
            m_records.insert(id, e);
            m_loadedNames.insert(id, e.Name);
            auto* item = new QTreeWidgetItem(m_list);
            item->setData(0, Qt::UserRole, id);
            ShowRow(item, e);
            for (const TRelTrade& trade : e.Trades)
                if (trade.Kind >= 1 && trade.Kind <= 7)
                    m_trades[trade.Kind - 1]->AddLoaded(e.Name, id, trade);
        }
        // Makes the first change to a transaction page run Synchronise, which fills the name
        // boxes; until then they are empty.
        m_changed = true;
    }

    void Synchronise()
    {
        // Passes on the names in list order, which becomes the order in the choice boxes.
        QList<QPair<QString, int>> names;
        for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = m_list->topLevelItem(row);
            names.append({item->text(0), item->data(0, Qt::UserRole).toInt()});
        }
        for (TTradePage* page : m_trades)
            page->Synchronise(names);
        m_changed = false;
    }

    static void ShowRow(QTreeWidgetItem* item, const TRelEnterprise& e)
    {
        item->setText(0, e.Name);
        // A Relations string shorter than eight characters is fine: the missing positions give an
        // empty piece and count as not set.
        for (int k = 0; k < 8; ++k)
            item->setText(k + 1, e.Relations.mid(k, 1) == QLatin1String("1") ? QStringLiteral("√") : QString());
    }

    void ShowRecord(const TRelEnterprise& e)
    {
        m_name->setText(e.Name);
        m_address->setText(e.Address);
        m_project->setText(e.MainBusiness);
        m_manager->setText(e.Manager);
        m_phone->setText(e.Phone);
        // A capital of zero is shown as an empty field, and the empty field is read back as zero.
        m_capital->setText(e.Capital == 0 ? QString() : Amount2(e.Capital));
        m_country->setText(e.AreaCode.isEmpty() ? QString() : e.AreaCode + u'\t' + GetAreaCodeName(e.AreaCode));
        for (int k = 0; k < 8; ++k)
            m_relations[k]->setChecked(e.Relations.mid(k, 1) == QLatin1String("1"));
    }

    void PickCountry()
    {
        // The field can ask for the choice without the button, so the right to edit is tested here
        // too.
        if (!m_editable)
            return;
        const QString code = SelectAreaCode(this, m_country->text().left(3), true);
        // Written in the form that ShowRecord uses, with the code as the first three characters.
        // An empty answer leaves the field unchanged.
        if (!code.isEmpty())
            m_country->setText(code + u'\t' + GetAreaCodeName(code));
    }

    // Finds an enterprise by name without regard to letter case, so "Abc" cannot be appended
    // beside "ABC". The first such row in list order wins.
    QTreeWidgetItem* RowNamed(const QString& name) const
    {
        for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = m_list->topLevelItem(row);
            if (item->text(0).compare(name, Qt::CaseInsensitive) == 0)
                return item;
        }
        return nullptr;
    }

    bool Complete() const
    {
        bool related = false;
        for (QCheckBox* box : m_relations)
            related = related || box->isChecked();
        return related && !m_name->text().trimmed().isEmpty() && !m_country->text().trimmed().isEmpty() &&
               !m_project->text().trimmed().isEmpty();
    }

    // The row Modify rewrites: the one of the entered name, else the one row selected, which then
    // takes the new name and keeps its transactions.
    QTreeWidgetItem* ModifiedRow() const
    {
        // The entered name takes precedence over the selection: with row X selected and the name
        // of an existing row Y entered, it is Y that is rewritten.
        if (QTreeWidgetItem* named = RowNamed(m_name->text().trimmed()))
            return named;
        const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
        return selected.size() == 1 ? selected.first() : nullptr;
    }

    // With one row selected and a new name typed, both Append and Modify are enabled: the user may
    // add a second enterprise or rename the selected one. If the name exists already, only Modify
    // remains.
    void UpdateEnterpriseButtons()
    {
        const bool ready = m_editable && Complete();
        const bool exists = RowNamed(m_name->text().trimmed()) != nullptr;
        m_append->setEnabled(ready && !exists);
        m_modify->setEnabled(ready && ModifiedRow() != nullptr);
        m_delete->setEnabled(m_editable && !m_list->selectedItems().isEmpty());
    }

    void FillRecord(TRelEnterprise& e) const
    {
        e.Name = m_name->text().trimmed();
        e.Address = m_address->text().trimmed();
        e.MainBusiness = m_project->text().trimmed();
        e.Manager = m_manager->text().trimmed();
        e.Phone = m_phone->text().trimmed();
        e.AreaCode = m_country->text().left(3);
        e.Capital = ParseAmount(m_capital->text());
        // Builds one character per box, so with only A and C checked the string is "10100000". It
        // is started afresh because Modify passes a record that already has one.
        e.Relations.clear();
        for (QCheckBox* box : m_relations)
            e.Relations += box->isChecked() ? u'1' : u'0';
    }

    void Append()
    {
        // The button's state stands for the tests made in UpdateEnterpriseButtons: editable,
        // complete and no row of this name.
        if (!m_append->isEnabled())
            return;
        const int id = m_nextId++;
        TRelEnterprise e;
        FillRecord(e);
        m_records.insert(id, e);
        auto* item = new QTreeWidgetItem(m_list);
        item->setData(0, Qt::UserRole, id);
        ShowRow(item, e);
        m_changed = true;
        UpdateEnterpriseButtons();
    }

    void Modify()
    {
        QTreeWidgetItem* item = m_modify->isEnabled() ? ModifiedRow() : nullptr;
        if (!item)
            return;
        // The reference goes to the stored record under the row's id. As the id stays, the
        // transactions remain attached to the enterprise under its new name.
        TRelEnterprise& e = m_records[item->data(0, Qt::UserRole).toInt()];
        FillRecord(e);
        ShowRow(item, e);
        m_changed = true;
        UpdateEnterpriseButtons();
    }

    void Delete()
    {
        if (!m_editable)
            return;
        for (QTreeWidgetItem* item : m_list->selectedItems()) {
            // The id is read from the row, so the record has to go before the row does. Its
            // transaction rows follow when the pages are next synchronised.
            m_records.remove(item->data(0, Qt::UserRole).toInt());
            delete item;
        }
        m_changed = true;
        UpdateEnterpriseButtons();
    }

    // A new enterprise is entered from here: nothing is selected any more.
    void Reset()
    {
        // This may bring the selection handler back to this method while the list has the focus.
        // The inner call finds nothing selected, so it sends no further signal and the recursion
        // ends there.
        m_list->clearSelection();
        for (QLineEdit* edit : {m_name, m_address, m_country, m_project, m_capital, m_manager, m_phone})
            edit->clear();
        for (QCheckBox* box : m_relations)
            box->setChecked(false);
        UpdateEnterpriseButtons();
    }

    bool m_editable = true;
    bool m_changed = false;  // page 1 changed since the transaction pages last took its names
    int m_nextId = 0;
    std::array<TTradePage*, 7> m_trades{};
    QMap<int, TRelEnterprise> m_records;
    QMap<int, QString> m_loadedNames;  // the names of the enterprises as the block held them
    QTabWidget* m_pages = nullptr;
    QTreeWidget* m_list = nullptr;
    QWidget* m_editPanel = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_country = nullptr;
    QLineEdit* m_project = nullptr;
    QLineEdit* m_capital = nullptr;
    QLineEdit* m_manager = nullptr;
    QLineEdit* m_phone = nullptr;
    std::array<QCheckBox*, 8> m_relations{};
    std::array<QLineEdit*, 28> m_nonRelated{};
    QPushButton* m_append = nullptr;
    QPushButton* m_modify = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_ok = nullptr;
    QCheckBox* m_oldReports = nullptr;
    QCheckBox* m_emptyReports = nullptr;
};

}  // namespace

// Finds the declaration's A1300 record from any of its reports, so the forms need no copy of the
// data. Without an owner, a declaration or such a record the result is a default block, which the
// forms show as having no entries.
TRepA1300Data ReadRelatedBlock(TQvReportData* anyData)
{
    IQvDeclare2* owner = OwnerOf(anyData);
    TQvReportData* a1300 = owner && anyData->Declare ? owner->FindReportData(anyData->Declare, IdA1300) : nullptr;
    return a1300 ? LoadA1300Block(TBlockReport::BlockBytes(a1300)) : TRepA1300Data();
}

namespace {

// The kind of business of the older reports that a transaction counts under (A13(B)'s line from
// 1); 0 for a guarantee, which they do not know.
int OldBusinessType(const TRelTrade& trade)
{
    switch (trade.Kind) {
    case 1:
        return 1;
    case 3:
        return 2;
    case 2:
        return 3;
    case 5:
    case 6:
        return trade.Flags & RelOwnership ? 4 : 5;
    case 7:
        return 6;
    default:
        return 0;
    }
}

// What the older reports show of one enterprise: per kind of business whether it occurs, the
// sum of its amounts and the last content given.
struct TOldBusiness {
    std::array<bool, A130BLines> Occurs{};
    std::array<double, A130BLines> Sums{};
    std::array<QString, A130BLines> Texts;
    // The number of different kinds of business, not of transactions: three purchases and one sale
    // count as 1.
    int Kinds() const { return static_cast<int>(std::count(Occurs.begin(), Occurs.end(), true)); }
};

TOldBusiness OldBusinessOf(const TRelEnterprise& e)
{
    TOldBusiness business;
    std::array<std::int64_t, A130BLines> cents{};
    for (const TRelTrade& trade : e.Trades) {
        const int type = OldBusinessType(trade);
        if (type == 0)
            continue;
        business.Occurs[type - 1] = true;
        // The amounts are kept to the cent: their sum is exact.
        cents[type - 1] += std::llround(trade.Amount * 100);
        if (!trade.Content.isEmpty())
            business.Texts[type - 1] = trade.Content;
    }
    for (int i = 0; i < A130BLines; ++i)
        business.Sums[i] = static_cast<double>(cents[i]) / 100;
    return business;
}

// The records of the report `code` that belong to the related enterprise `name` (letter case
// counts), in the declaration's order.
QList<TQvReportData*> RecordsNamed(IQvDeclare2* owner, TDeclareRec* decl, std::int32_t code, const QString& name)
{
    TReportDataList all;
    owner->GetReportDataList(decl, code, &all);
    QList<TQvReportData*> named;
    for (TQvReportData* record : std::as_const(all))
        if (record->Report->GetText(record, 0, 0) == name)
            named.append(record);
    return named;
}

// The head of an older report: the enterprise's name, and whatever else the enterprise has.
void WriteOldHead(TA13Head& head, const TRelEnterprise& e)
{
    head.Name = e.Name;
    for (const auto& [to, from] : {std::pair{&head.Address, &e.Address}, std::pair{&head.MainBusiness, &e.MainBusiness},
                                   std::pair{&head.Manager, &e.Manager}, std::pair{&head.Phone, &e.Phone}})
        if (!from->isEmpty())
            *to = *from;
    // Zero and negative capital count as not given and leave the report's figure alone.
    if (e.Capital >= 0.001)
        head.Capital = e.Capital;
}

// The older reports made from the related-party information: per enterprise an A13(A) when it
// had one kind of business (or none, with `empty`), an A13(B) when it had several; a report of
// the enterprise is taken over where there is one. The report of the other form that the new one
// replaces is removed only when the user agrees: it may hold what the user entered. Reports of a
// renamed enterprise (`renamed`: old names by new) take its new name first.
void CreateOldReports(IQvDeclare2* owner, TDeclareRec* decl, const TRepA1300Data& block, bool empty,
                      const QMap<QString, QString>& renamed)
{
    // The map runs from new to old name, hence the search by value and the writing of the key. It
    // has to precede the planning, which looks for existing reports under the present names.
    for (auto it = renamed.begin(); it != renamed.end(); ++it)
        for (const std::int32_t code : {IdA130A, IdA130B})
            for (TQvReportData* record : RecordsNamed(owner, decl, code, it.value()))
                record->Report->SetText(record, 0, 0, it.key());

    // What is to be made for one enterprise. The pointer goes into the caller's block, which must
    // stay unchanged until the plans are carried out.
    struct TPlan {
        const TRelEnterprise* Enterprise;
        TOldBusiness Business;
        std::int32_t Code;
    };
    QList<TPlan> plans;
    QList<TQvReportData*> replaced;
    for (const TRelEnterprise& e : block.Enterprises) {
        const TOldBusiness business = OldBusinessOf(e);
        if (business.Kinds() == 0 && !empty)
            continue;
        // Two or more kinds of business call for A13(B), one or none for A13(A). An enterprise
        // with only guarantees has no kind in this sense and is passed over unless empty reports
        // are wanted.
        const std::int32_t code = business.Kinds() >= 2 ? IdA130B : IdA130A;
        plans.append({&e, business, code});
        replaced += RecordsNamed(owner, decl, code == IdA130A ? IdA130B : IdA130A, e.Name);
    }
    // The question is put once for the whole list. After a refusal the other reports remain and
    // the new ones are still made beside them.
    if (!replaced.isEmpty()) {
        QStringList names;
        for (const TQvReportData* record : std::as_const(replaced))
            names.append(record->Name);
        if (AskYesNo(QApplication::activeWindow(),
                     QStringLiteral("按照关联交易信息生成的报表将代替以下报表：\r\n") + names.join(QStringLiteral("\r\n")) +
                         QStringLiteral("\r\n\r\n选择〔是〕将删除这些报表；\r\n选择〔否〕将保留这些报表。"),
                     false)) {
            // A record in view is hidden first, as deleting it does; the caller shows another.
            for (qsizetype i = replaced.size() - 1; i >= 0; --i) {
                if (replaced[i]->Active)
                    replaced[i]->Report->HideReport(replaced[i]);
                replaced[i]->Report->FreeReportData(replaced[i]);
            }
        }
    }
    for (const TPlan& plan : std::as_const(plans)) {
        const TRelEnterprise& e = *plan.Enterprise;
        // Looked up after the removals, so the list holds only records that still exist. The first
        // one of this name is reused and further ones are left alone.
        const QList<TQvReportData*> named = RecordsNamed(owner, decl, plan.Code, e.Name);
        TQvReportData* record = named.value(0);
        if (!record) {
            IQvReport* report = owner->FindReport(plan.Code);
            // Without a report of exactly this code, nothing can be made for this enterprise and
            // the next plan follows.
            if (!report || report->GetCode() != plan.Code)
                continue;
            record = report->CreateReportData(decl);
        }
        const TOldBusiness& business = plan.Business;
        if (TRepA130AData* a = A130AOf(record)) {
            WriteOldHead(a->Head, e);
            // The type and price are cleared first because an enterprise without business sets
            // neither below, and figures from an earlier run would otherwise remain. The content
            // is kept until there is a new one.
            a->BusinessType.clear();
            a->UnitPrice = 0;
            for (int i = 0; i < A130BLines; ++i)
                if (business.Occurs[i]) {
                    a->BusinessType = TReportA130B::LineKind(i);
                    if (!business.Texts[i].isEmpty())
                        a->Content = business.Texts[i];
                    // The form has no field for a bare sum here, so it is given as one unit at the
                    // full amount: 1,500.00 becomes quantity 1 at a price of 1,500.00, from which
                    // Recalculate derives the amount.
                    a->Quantity = 1;
                    a->UnitPrice = business.Sums[i];
                }
        } else if (TRepA130BData* b = A130BOf(record)) {
            WriteOldHead(b->Head, e);
            for (int i = 0; i < A130BLines; ++i)
                if (business.Occurs[i]) {
                    TA130BLine& line = b->Rows[i];
                    if (!business.Texts[i].isEmpty())
                        line.Content = business.Texts[i];
                    // Both figures get the same sum, so their difference starts at zero. Lines
                    // without business are not touched.
                    line.SelfReported = line.Verified = business.Sums[i];
                }
        }
        // The name of the record, the amount of A13(A), the differences of A13(B).
        record->Report->Recalculate(record);
    }
}

// Returns the declaration's record of this code, or makes one if the report is known under exactly
// that code. Null means that neither was possible.
TQvReportData* FindOrCreate(IQvDeclare2* owner, TDeclareRec* decl, std::int32_t code)
{
    if (TQvReportData* found = owner->FindReportData(decl, code))
        return found;
    IQvReport* report = owner->FindReport(code);
    return report && report->GetCode() == code ? report->CreateReportData(decl) : nullptr;
}

}  // namespace

// Runs the dialog and carries its outcome into the declaration. Returns the A1301 record for the
// caller to show, or null after a cancel or when nothing could be stored.
TQvReportData* ShowRelating(TQvReportData* data)
{
    IQvDeclare2* owner = OwnerOf(data);
    TDeclareRec* decl = data ? data->Declare : nullptr;
    if (!owner || !decl)
        return nullptr;
    TRelatingDialog dialog(data);
    // The state is asked for again after the dialog, so no changes are written to a report that is
    // read-only or a declaration that is confirmed by then.
    if (dialog.exec() != QDialog::Accepted || IsReportReadOnly(data) || IsDeclareConfirmed(data))
        return nullptr;
    decl->Modified = 1;
    TQvReportData* a1300 = FindOrCreate(owner, decl, IdA1300);
    if (!a1300)
        return nullptr;
    // Rewritten in place: the detail forms read the record they already know.
    const TRepA1300Data block = dialog.Result();
    TBlockReport::SetBlockBytes(a1300, SaveA1300Block(block));
    // Makes sure that the forms exist in the declaration; the results are not needed, since the
    // forms take their contents from the A1300 block when their books load. The loop needs the
    // codes from IdA1301 to IdA1307 to be consecutive.
    for (std::int32_t code = IdA1301; code <= IdA1307; ++code)
        FindOrCreate(owner, decl, code);
    // Works on the block just saved, and the names come from the dialog, which alone knows what an
    // enterprise was called when it was loaded.
    if (dialog.CreatesOldReports())
        CreateOldReports(owner, decl, block, dialog.CreatesEmptyReports(), dialog.Renamed());
    // Reached only after OK, so a cancelled dialog does not change the remembered options.
    dialog.StoreOptions();
    return owner->FindReportData(decl, IdA1301);
}

// Carries over the enterprises with their master data and relations, but without their
// transactions and without the figures for unrelated parties. Both records must be A1300 ones and
// the source must have a block; otherwise the destination stays as it is.
void TReportA1300::AssignData(TQvReportData* source, TQvReportData* dest)
{
    if (!source || !dest || !source->Block || source->Report->GetCode() != IdA1300 || dest->Report->GetCode() != IdA1300)
        return;
    TRepA1300Data carried;
    carried.Enterprises = LoadA1300Block(BlockBytes(source)).Enterprises;
    for (TRelEnterprise& e : carried.Enterprises)
        e.Trades.clear();
    SetBlockBytes(dest, SaveA1300Block(carried));
}

// Transactions need no test of their own, as they exist only inside an enterprise. The figures for
// unrelated parties count even without one.
bool TReportA1300::HoldsEntries(TQvReportData* data)
{
    const TRepA1300Data block = LoadA1300Block(BlockBytes(data));
    return !block.Enterprises.isEmpty() ||
           std::any_of(block.NonRelated.begin(), block.NonRelated.end(), [](double value) { return value != 0; });
}

void TRelatedFormReport::ShowReport(TQvReportData* data)
{
    TRemovableReport::ShowReport(data);
    AddToolbarCommands(data, {17, 0, 19, 0});
}

void TRelatedFormReport::ShowCellHelp(TQvReportData* data)
{
    TRemovableReport::ShowCellHelp(data);
    SetCellCommand(data, 17);
}

bool TRelatedFormReport::MayRemove(TQvReportData* data) { return GetAreaMode(nullptr, data) == 0 && GetYear(data) < 2007; }

void TReportA1301::LoadBook(TQvReportData* data, TF1Book* book)
{
    // The base class loads the book first; the entries are then written into the sheet it leaves.
    // The order cannot be turned round.
    TRelatedFormReport::LoadBook(data, book);
    FillRelationForm(book, ReadRelatedBlock(data));
}

namespace {

// Where a form of one kind puts its trades: more than Rows trades on a side insert rows before
// InsertAt; the lists start at First; the columns of each side (0 = none); the non-related
// figures shown at (8, left), (8, right), (11, left), (11, right).
struct TTradeForm {
    std::int32_t Id;
    std::uint16_t Kind;
    int Rows, InsertAt, First;
    // Which worksheet column takes which part of a trade, for the left and the right list. The
    // amount column also takes the totals in the upper part of the form, so it is set for each
    // side.
    int Left[4], Right[4];  // name, content, ownership, amount
    // Indexes into the block's 28 figures, foreign left and right, then domestic left and right;
    // FillTradeForm picks them as side and 2 + side.
    int NonRelated[4];
};

const TTradeForm TradeForms[] = {
    {IdA1301 + 1, 1, 15, 17, 15, {1, 0, 0, 4}, {5, 0, 0, 8}, {0, 1, 2, 3}},
    {IdA1301 + 2, 2, 15, 17, 15, {1, 4, 0, 5}, {6, 9, 0, 10}, {4, 5, 6, 7}},
    {IdA1301 + 3, 3, 10, 24, 22, {1, 0, 0, 4}, {5, 0, 0, 8}, {8, 9, 10, 11}},
    {IdA1301 + 4, 5, 15, 17, 15, {1, 4, 5, 6}, {7, 10, 11, 12}, {16, 17, 18, 19}},
    {IdA1301 + 5, 6, 15, 17, 15, {1, 4, 5, 6}, {7, 10, 11, 12}, {20, 21, 22, 23}},
    {IdA1301 + 6, 7, 15, 17, 15, {1, 4, 0, 5}, {6, 9, 0, 10}, {24, 25, 26, 27}},
};

// Inserts the rows one at a time at the same place, across the used columns, and gives each the
// height of the row above. Row before - 1 must therefore be a normal list row, which holds for the
// InsertAt values of the table.
void InsertRows(TF1Book* book, int before, int count)
{
    for (int i = 0; i < count; ++i) {
        book->InsertRange(before, 1, before, std::max(1, book->MaxCol()), F1ShiftRows);
        book->SetRowHeight(before, book->RowHeight(before - 1));
    }
}

}  // namespace

void FillTradeForm(TF1Book* book, std::int32_t id, const TRepA1300Data& block)
{
    const TTradeForm* form = nullptr;
    for (const TTradeForm& f : TradeForms)
        if (f.Id == id)
            form = &f;
    // An id that is not in the table, such as that of the relation form, leaves the book
    // untouched.
    if (!book || !form)
        return;
    struct TEntry {
        const TRelEnterprise* Owner;
        const TRelTrade* Trade;
    };
    // The entries point into the block and are valid only during this call.
    QList<TEntry> sides[2];
    QList<TEntry> guarantees;
    double totals[2][2] = {};    // side, foreign (0) or domestic (1)
    double interest[2][2] = {};
    for (const TRelEnterprise& e : block.Enterprises)
        for (const TRelTrade& t : e.Trades) {
            // Guarantees have no form of their own and are collected for the lower table of the
            // financing form.
            if (form->Kind == 3 && t.Kind == 4)
                guarantees.append({&e, &t});
            if (t.Kind != form->Kind)
                continue;
            const bool inflow = (t.Flags & RelInflow) != 0;
            // The left list takes the inflow, except on form 1, where purchases stand on the left.
            // A foreign sale of 500 thus goes to side 1 there and ends up in row 7, column 8.
            const int side = (form->Kind == 1 ? !inflow : inflow) ? 0 : 1;
            const int where = t.Flags & RelForeign ? 0 : 1;
            sides[side].append({&e, &t});
            totals[side][where] += t.Amount;
            interest[side][where] += t.Fee;
        }
    // Both lists share the same worksheet rows, so the longer one decides. With 17 trades on one
    // side and room for 15, two rows are inserted for both.
    const int longer = static_cast<int>(std::max(sides[0].size(), sides[1].size()));
    if (longer > form->Rows)
        InsertRows(book, form->InsertAt, longer - form->Rows);
    for (int side = 0; side < 2; ++side) {
        const int* col = side == 0 ? form->Left : form->Right;
        int row = form->First;
        for (const TEntry& entry : std::as_const(sides[side])) {
            book->SetTextRC(row, col[0], entry.Owner->Name);
            if (col[1])
                book->SetTextRC(row, col[1], entry.Trade->Content);
            if (col[2])
                book->SetTextRC(row, col[2], entry.Trade->Flags & RelOwnership ? QStringLiteral("所有权") : QStringLiteral("使用权"));
            book->SetNumberRC(row, col[3], entry.Trade->Amount);
            ++row;
        }
        // Rows 7 to 11 lie above the lists, so inserted rows do not move them: 7 and 8 are
        // foreign, 10 and 11 domestic, each pair with the related total before the unrelated
        // figure.
        book->SetNumberRC(7, col[3], totals[side][0]);
        book->SetNumberRC(10, col[3], totals[side][1]);
        book->SetNumberRC(8, col[3], block.NonRelated[form->NonRelated[side]]);
        book->SetNumberRC(11, col[3], block.NonRelated[form->NonRelated[2 + side]]);
    }
    if (form->Kind != 3)
        return;
    // Only the financing form has interest. It uses the amount columns again, with foreign in rows
    // 14 and 15 and domestic in rows 17 and 18; the unrelated interest is at 12 to 15 in the
    // block, after the four principal figures.
    for (int side = 0; side < 2; ++side) {
        const int col = side == 0 ? 4 : 8;
        book->SetNumberRC(14, col, interest[side][0]);
        book->SetNumberRC(17, col, interest[side][1]);
        book->SetNumberRC(15, col, block.NonRelated[12 + side]);
        book->SetNumberRC(18, col, block.NonRelated[14 + side]);
    }
    // The guarantee table lies below the lists and has moved down by the rows inserted there. With
    // 12 trades on the longer side the shift is 2 and the table starts at row 38 instead of 36.
    // The 10 must equal Rows of the financing entry.
    const int shift = std::max(longer - 10, 0);
    // The table has five rows. With seven guarantees, two rows are inserted before its third row,
    // and the inserted rows take the height of the second.
    if (guarantees.size() > 5)
        InsertRows(book, 38 + shift, static_cast<int>(guarantees.size()) - 5);
    int row = 36 + shift;
    for (const TEntry& entry : std::as_const(guarantees)) {
        book->SetTextRC(row, 1, entry.Owner->Name);
        book->SetNumberRC(row, 5, entry.Trade->Amount);
        book->SetNumberRC(row, 8, entry.Trade->Fee);
        ++row;
    }
}

void TTradeFormReport::LoadBook(TQvReportData* data, TF1Book* book)
{
    // The same order as for the relation form: the base class first, then the entries. The
    // report's own code selects the layout.
    TRelatedFormReport::LoadBook(data, book);
    FillTradeForm(book, data->Report->GetCode(), ReadRelatedBlock(data));
}

void FillRelationForm(TF1Book* book, const TRepA1300Data& block)
{
    if (!book)
        return;
    // Without enterprises the form carries a statement in its first list row, and the rest stays
    // as loaded.
    if (block.Enterprises.isEmpty()) {
        book->SetTextRC(6, 1, QStringLiteral("无关联企业数据申报"));
        return;
    }
    // The form has 15 list rows, from row 6 on. With 17 enterprises two rows are added before row
    // 7 and the list runs to row 22; with 15 or fewer the number is not positive and the loop does
    // nothing.
    const int extra = static_cast<int>(block.Enterprises.size()) - 15;
    for (int i = 0; i < extra; ++i) {
        book->InsertRange(7, 1, 7, std::max(1, book->MaxCol()), F1ShiftRows);
        book->SetRowHeight(7, book->RowHeight(6));
    }
    for (int i = 0; i < block.Enterprises.size(); ++i) {
        const TRelEnterprise& e = block.Enterprises[i];
        const int row = 6 + i;
        book->SetTextRC(row, 1, e.Name);
        book->SetTextRC(row, 2, GetAreaCodeName(e.AreaCode));
        book->SetNumberRC(row, 3, i + 1);
        for (int k = 0; k < 8; ++k)
            if (e.Relations.mid(k, 1) == QLatin1String("1"))
                book->SetTextRC(row, 4 + k, QStringLiteral("√"));
        // The total takes in the amounts of all kinds and both directions, guarantees included,
        // but not interest or guarantee fees.
        double total = 0;
        for (const TRelTrade& t : e.Trades)
            total += t.Amount;
        book->SetNumberRC(row, 12, total);
    }
}

}  // namespace Fgn2004
