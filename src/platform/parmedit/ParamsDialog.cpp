#include "ParamsDialog.h"

#include "QvDate.h"
#include "QvDateField.h"
#include "QvDialogs.h"
#include "QvParamValues.h"
#include "QvTaxpayerId.h"
#include "StandCodeItem.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <map>

namespace {

const QString IdNumberName = QStringLiteral("NSRSBH");

// The editor widgets the parsers may name, by class name.
QWidget* CreateWidget(const QString& className)
{
    static const std::map<QString, std::function<QWidget*()>> factories = {
        {QStringLiteral("QLineEdit"), [] { return new QLineEdit; }},
        {QStringLiteral("QSpinBox"), [] { return new QSpinBox; }},
        {QStringLiteral("QDoubleSpinBox"), [] { return new QDoubleSpinBox; }},
        {QStringLiteral("QComboBox"), [] { return new QComboBox; }},
        {QStringLiteral("QDateEdit"), [] { return new QDateEdit; }},
        {QStringLiteral("QDateTimeEdit"), [] { return new QDateTimeEdit; }},
        {QStringLiteral("TDateField"), [] { return new TDateField; }},
    };
    const auto found = factories.find(className);
    return found == factories.end() ? nullptr : found->second();
}

void MakeReadOnly(QWidget* editor)
{
    if (editor->metaObject()->indexOfProperty("readOnly") >= 0)
        editor->setProperty("readOnly", true);
    else
        editor->setEnabled(false);
}

QString CaptionOf(const TParamItem& item) { return item.Caption.isEmpty() ? item.Name : item.Caption; }

// What the editor of a text with choices says below it while the text is none of them.
QString UnknownChoiceNote(const QString& text, const QStringList& choices)
{
    return QStringLiteral("“%1”不是可以选择的内容，申报表不能识别，请从列表中选择：%2。")
        .arg(text.trimmed(), choices.join(QStringLiteral("、")));
}

bool IsChoiceOrEmpty(const QString& text, const QStringList& choices)
{
    return text.trimmed().isEmpty() || choices.contains(text.trimmed());
}

// The choices of a parameter that holds a code of a code table, each its code and name
// ("310 中外合资经营企业"): the registration types for "ZCLX"; empty for any other parameter.
QStringList CodeChoices(const QString& name)
{
    QStringList choices;
    if (name == u"ZCLX")
        if (const QStringList* items = GetEconomicItems())
            for (const QString& item : *items)
                choices << CodeItemName(item) + u' ' + CodeItemValue(item);
    return choices;
}

// The choice of the code a text holds (the code alone or with a name); empty when none.
QString ChoiceOfCode(const QString& text, const QStringList& choices)
{
    const QString code = ParamValueCode(text);
    for (const QString& choice : choices)
        if (choice.section(u' ', 0, 0) == code)
            return choice;
    return QString();
}

// What the editor of a coded parameter says while its text holds no code of the table.
QString UnknownCodeNote(const QString& text, const QString& caption)
{
    return QStringLiteral("“%1”不是可以选择的%2，申报表不能识别，请从列表中选择。").arg(text.trimmed(), caption);
}

}  // namespace

TParamsDialog::TParamsDialog(IQvParams* params, IQvParamParsers* parsers, QWidget* parent)
    : QDialog(parent), m_params(params), m_parsers(parsers)
{
    setObjectName(QStringLiteral("ParamsDialog"));
    auto* layout = new QVBoxLayout(this);

    auto* header = new QHBoxLayout;
    m_iconLabel = new QLabel(this);
    m_iconLabel->setFixedSize(32, 32);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("TitleLabel"));
    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    m_titleLabel->setFont(titleFont);
    header->addWidget(m_iconLabel);
    header->addWidget(m_titleLabel, 1);
    layout->addLayout(header);

    m_pages = new QTabWidget(this);
    layout->addWidget(m_pages, 1);
    BuildPages();

    auto* buttons = new QDialogButtonBox(this);
    if (m_params->GetReadOnly()) {
        buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    } else {
        QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
        ok->setDefault(true);
        ok->setObjectName(QStringLiteral("OkButton"));
        buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(600, 500);
}

void TParamsDialog::SetTitle(const QString& title, const QIcon& icon)
{
    m_titleLabel->setText(title);
    m_iconLabel->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(32, 32));
    m_iconLabel->setVisible(!icon.isNull());
    if (!icon.isNull())
        setWindowIcon(icon);
}

void TParamsDialog::BuildPages()
{
    const bool readOnly = m_params->GetReadOnly();
    QList<QString> groups;
    QList<QFormLayout*> forms;
    for (int i = 0; i < m_params->GetCount(); ++i) {
        TParamItem* item = m_params->GetItem(i);
        const QString group = item->Group.isEmpty() ? QStringLiteral("其他") : item->Group;
        int page = groups.indexOf(group);
        if (page < 0) {
            auto* content = new QWidget;
            auto* form = new QFormLayout(content);
            form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
            form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
            auto* scroll = new QScrollArea;
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidget(content);
            page = m_pages->addTab(scroll, group);
            groups.append(group);
            forms.append(form);
        }
        TRow row;
        row.Item = item;
        row.Page = page;
        row.Parser = m_parsers ? m_parsers->FindParser(item) : nullptr;
        row.Coded = !CodeChoices(item->Name).isEmpty();
        const QStringList choices = row.Coded ? CodeChoices(item->Name) : ParamValueChoices(item->Name);
        QWidget* field = nullptr;
        QWidget* editor = nullptr;
        if (!choices.isEmpty() && row.Parser && row.Parser->GetEditorClassName() == u"QLineEdit") {
            field = NewChoiceEditor(row, choices, readOnly);
            editor = row.Editor;
        } else {
            field = editor = NewEditor(row, readOnly);
            row.Input = editor;
        }
        editor->setObjectName(item->Name);
        editor->setToolTip(item->Hint);
        QString label = CaptionOf(*item).toHtmlEscaped();
        if (item->Required && !readOnly)
            label += QStringLiteral("<span style=\"color:#c00000\">*</span>");
        auto* caption = new QLabel(label + QStringLiteral("："));
        caption->setTextFormat(Qt::RichText);
        caption->setBuddy(editor);
        forms[page]->addRow(caption, field);
        row.Editor = editor;
        m_rows.append(row);
    }
}

QWidget* TParamsDialog::NewEditor(TRow& row, bool readOnly)
{
    QWidget* editor = row.Parser ? CreateWidget(row.Parser->GetEditorClassName()) : nullptr;
    if (editor) {
        row.Parser->InitEditor(editor);
        row.Parser->LoadEditor(editor, row.Item);
    } else {
        // Without a parser that can edit it the parameter is shown, never changed.
        auto* line = new QLineEdit(row.Parser ? row.Parser->FormatValue(row.Item)
                                              : ParamValueText(ParamEffectiveValue(*row.Item),
                                                               row.Item->DataType));
        row.Parser = nullptr;
        editor = line;
        readOnly = true;
    }
    if (readOnly)
        MakeReadOnly(editor);
    return editor;
}

// A text parameter whose usual texts are known: an editable list of them (the user may keep
// another text), with a note below while the text is none of them. The parser fills and reads
// the list's text field as it would its own line. A coded parameter's list shows each code with
// its name, and so does its field for the code it holds; the code alone is kept (Apply).
QWidget* TParamsDialog::NewChoiceEditor(TRow& row, const QStringList& choices, bool readOnly)
{
    auto* field = new QWidget;
    auto* layout = new QVBoxLayout(field);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* combo = new QComboBox;
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);  // what is typed stays as typed
    combo->addItems(choices);
    auto* note = new QLabel;
    note->setObjectName(row.Item->Name + QStringLiteral("Note"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color:#c00000"));
    layout->addWidget(combo);
    layout->addWidget(note);
    const bool coded = row.Coded;
    const QString caption = CaptionOf(*row.Item);
    const auto showNote = [note, choices, coded, caption](const QString& text) {
        if (IsChoiceOrEmpty(text, choices) || (coded && !ChoiceOfCode(text, choices).isEmpty()))
            note->clear();
        else
            note->setText(coded ? UnknownCodeNote(text, caption) : UnknownChoiceNote(text, choices));
        note->setVisible(!note->text().isEmpty());
    };
    connect(combo, &QComboBox::editTextChanged, note, showNote);
    combo->setCurrentIndex(-1);
    row.Input = combo->lineEdit();
    row.Parser->InitEditor(row.Input);
    combo->lineEdit()->setFrame(false);  // the list draws the frame
    row.Parser->LoadEditor(row.Input, row.Item);
    if (const QString shown = coded ? ChoiceOfCode(combo->currentText(), choices) : QString(); !shown.isEmpty())
        combo->lineEdit()->setText(shown);
    showNote(combo->currentText());
    if (readOnly)
        MakeReadOnly(combo);
    row.Editor = combo;
    return field;
}

void TParamsDialog::ShowRow(const TRow& row)
{
    m_pages->setCurrentIndex(row.Page);
    row.Editor->setFocus();
}

bool TParamsDialog::Validate(const TRow& row, const TParamItem& edited)
{
    if (auto* field = qobject_cast<TDateField*>(row.Editor); field && !field->HasValidEntry()) {
        ShowWarningMessage(this, QStringLiteral("“%1”的“%2”不是有效的日期，请按照〔　%3　〕的格式重新输入。")
                                     .arg(CaptionOf(edited), field->text().trimmed(),
                                          NormalisedDateText(QDate::currentDate())));
        ShowRow(row);
        return false;
    }
    const QString text = ParamValueText(ParamEffectiveValue(edited), edited.DataType);
    if (edited.Required && text.trimmed().isEmpty()) {
        ShowWarningMessage(this, QStringLiteral("请填写“%1”。").arg(CaptionOf(edited)));
        ShowRow(row);
        return false;
    }
    if (edited.Name == IdNumberName && !text.isEmpty()) {
        const QString problem = TaxpayerIdProblem(text, CaptionOf(edited));
        if (!problem.isEmpty()) {
            ShowWarningMessage(this, problem);
            ShowRow(row);
            return false;
        }
    }
    return true;
}

bool TParamsDialog::Apply()
{
    if (m_params->GetReadOnly())
        return false;
    // Everything is checked on copies first, so a refused dialog changes nothing.
    QList<TParamItem> edited;
    for (const TRow& row : std::as_const(m_rows)) {
        TParamItem copy = *row.Item;
        if (row.Parser)
            row.Parser->SaveEditor(row.Input, &copy);
        // A coded parameter keeps the code of the choice; a text of no code stays as it is.
        if (row.Coded && copy.Value.typeId() == QMetaType::QString
            && !ChoiceOfCode(copy.Value.toString(), CodeChoices(copy.Name)).isEmpty())
            copy.Value = ParamValueCode(copy.Value.toString());
        // The id is kept as the tax office writes it, whatever the user typed around it.
        if (copy.Name == IdNumberName && copy.Value.isValid())
            copy.Value = NormalizedTaxpayerId(copy.Value.toString());
        if (!Validate(row, copy))
            return false;
        edited.append(copy);
    }
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i].Item->Value = edited[i].Value;
    return true;
}

void TParamsDialog::accept()
{
    if (Apply())
        QDialog::accept();
}
