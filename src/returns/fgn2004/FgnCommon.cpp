/*
 * Supplies helpers that a tax return's code and data-entry dialogs share: area lookup, text
 * splitting, input checks, small widget builders and the income-tax rate setting. A rate setting
 * travels as one fixed-position text: RateSettingText packs it, ConfigureRates passes it through a
 * buffer to the Ratebook module's dialog, and TakeRateSettingText unpacks the answer.
 * DescribeRateSetting puts a set/unset digit before the same codes and DescribeRate reads them
 * back by position, so these functions must agree on the layout. The code lists and the dialog
 * come from one module handle, loaded on first use. The input checks report failures through
 * Refuse.
 */
#include "FgnCommon.h"

#include "StandCodeItem.h"
#include "DeclareIntf.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "QvFiles.h"
#include "QvGbk.h"
#include "QvModules.h"
#include "RateBook.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace Fgn2004 {

std::uint8_t GetAreaMode(const TDeclareRec* decl, const TQvReportData* data)
{
    if (!decl && data)
        decl = data->Declare;
    if (!decl || !decl->Taxpayer || !decl->Taxpayer->Params)
        return 0;
    // The district is matched by prefix, so "440305" gives 2 while "440106" gives 0, because all
    // four digits of "4403" must agree.
    const QString area = decl->Taxpayer->Params->GetValueText(QStringLiteral("SZDQ"));
    if (area.startsWith(QStringLiteral("11")))
        return 1;
    if (area.startsWith(QStringLiteral("4403")))
        return 2;
    return 0;
}

QStringList SplitLines(const QByteArray& text)
{
    // Cutting works on bytes before decoding. That holds for both encodings, since neither UTF-8
    // nor GBK uses the values of CR, LF or NUL inside a multi-byte character.
    const qsizetype end = text.indexOf('\0');
    const QByteArray used = end < 0 ? text : text.left(end);
    QStringList lines;
    qsizetype start = 0;
    // The loop runs one step past the last byte so that a final line without a line break is still
    // taken; the size test comes first and keeps used[i] from being read there. For "a\r\nb", CR
    // closes "a", LF finds i equal to start and adds nothing, and the end closes "b".
    for (qsizetype i = 0; i <= used.size(); ++i) {
        if (i == used.size() || used[i] == '\r' || used[i] == '\n') {
            if (i > start)
                lines.append(Utf8OrGbkDecode(used.mid(start, i - start)));
            start = i + 1;
        }
    }
    return lines;
}

// Without a delimiter the whole text is the token and `s` becomes empty, so repeated calls come to
// an end. With ';', "a ; b" returns "a" and leaves " b"; the blank left over goes when the next
// token is trimmed.
QString FetchTrimmedToken(QString& s, QChar delimiter)
{
    const qsizetype at = s.indexOf(delimiter);
    const QString token = at < 0 ? s : s.left(at);
    s.remove(0, at < 0 ? s.size() : at + 1);
    return token.trimmed();
}

bool ReadDataFile(const QString& fileName, QByteArray* bytes)
{
    return ReadFileBounded(fileName, MaxDataFileSize, bytes);
}

bool IsTaxpayerIdLength(qsizetype length)
{
    return length == 15 || length == 17 || length == 18 || length == MaxTaxpayerIdLength;
}

QString DistrictOfTaxpayerId(const QString& id)
{
    // A unified social credit code names the district of its registration in characters 3 to 8.
    QString code = (id.size() == 18 ? id.mid(2) : id).left(6);
    if (code.size() < 6)
        return id;
    // Each pass blanks one more pair from the right, and the lookup is repeated before the next.
    // If neither 440399 nor 440300 is known, the code becomes 440000, and if that is unknown too,
    // 000000, where the loop ends without a further lookup.
    for (int at = 4; at >= 0 && GetDistrictCodeName(code).isEmpty(); at -= 2)
        code.replace(at, 2, QStringLiteral("00"));
    return code;
}

namespace {

// The Ratebook module of the program folder; it stays loaded once found, as the outside modules
// of the program do.
HMODULE RateBookHandle()
{
    // The static is initialised once, so the first result of LoadModule, a failure included,
    // serves until the program ends.
    static HMODULE module = LoadModule(ModuleFileOf(AppPath(), QString::fromLatin1(RateBookModule)));
    return module;
}

QStringList RateBookList(const char* exportName)
{
    auto items = ResolveFunction<TGetRateCodeItems>(RateBookHandle(), exportName);
    // The list behind the export's result is copied, so callers hold their own and no pointer into
    // the module.
    return items ? *items() : QStringList();
}

// The name of a code in a "code=name" list; empty when the list lacks it.
QString ValueOf(const QStringList& items, const QString& code)
{
    // The '=' belongs to the key so that code "10" does not match an item beginning "100=". The
    // first matching item wins.
    const QString key = code + u'=';
    for (const QString& item : items)
        if (item.startsWith(key))
            return item.mid(key.size());
    return {};
}

// Indexed by the reduction kind digit 0 to 3 of a rate code; the order is part of the format.
const char16_t* const ReductionKinds[] = {u"无减免优惠情况", u"免征企业所得税", u"减半征收企业所得税",
                                          u"延长优惠征收企业所得税"};

// Shows a failed check and puts the focus on the control.
bool Refuse(QWidget* control, const QString& message)
{
    ShowErrorMessage(control ? control->window() : QApplication::activeWindow(), message);
    if (control && control->isEnabled())
        control->setFocus();
    return false;
}

QString RangeMessage(const QString& caption, const QString& min, const QString& max)
{
    return caption + QStringLiteral("未正确输入，请输入") + caption + QStringLiteral("。该数据的正确范围应该是") + min +
           QStringLiteral("－") + max + QStringLiteral("。");
}

// The filter is a child of the edit it watches, so Qt deletes it with the edit. Whatever `pick`
// captures must stay valid for that long.
class TPickOnTypingFilter : public QObject {
public:
    TPickOnTypingFilter(QLineEdit* edit, std::function<void()> pick) : QObject(edit), m_pick(std::move(pick))
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_pick();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Returning false lets these keys reach the edit, so focus movement and the dialog's
            // own keys go on working. For other key presses true stops the event, and the edit
            // does not insert the character.
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
                key == Qt::Key_Escape)
                return false;
            m_pick();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_pick;
};

}  // namespace

QLineEdit* NewEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

QLabel* AddGridCaption(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field)
{
    auto* label = new QLabel(caption, grid->parentWidget());
    label->setBuddy(field);
    grid->addWidget(label, row, column);
    return label;
}

void AddGridField(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field, int span)
{
    AddGridCaption(grid, row, column, caption, field);
    grid->addWidget(field, row, column + 1, 1, span);
}

QPushButton* AddRowButton(QBoxLayout* row, QWidget* parent, const QString& caption, const QString& name)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter in a field
    // could then press one of them.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

void PickOnTyping(QLineEdit* edit, std::function<void()> pick) { new TPickOnTypingFilter(edit, std::move(pick)); }

QStringList RateCodeItems() { return RateBookList(RateCodeItemsExport); }

// Padding and truncation hold each code to its width, so the approval text starts at offset 7.
// Rate "123", reduction "21", kind 2 and year "3" give "1232123" followed by the approval text.
// The modulo keeps the kind to one digit.
QString RateSettingText(const TRateSetting& setting)
{
    return setting.RateCode.leftJustified(3, u' ', true) + setting.ReductionCode.leftJustified(2, u' ', true) +
           QString::number(setting.ReductionType % 10) + StrFirstChar(setting.ReductionYear, u'0') + setting.ApprovalText;
}

void TakeRateSettingText(const QString& text, TRateSetting& setting)
{
    setting.RateCode = text.left(3);
    setting.ReductionCode = text.mid(3, 2);
    bool digit = false;
    const int type = text.mid(5, 1).toInt(&digit);
    setting.ReductionType = digit ? static_cast<std::uint8_t>(type) : 0;
    setting.ReductionYear = StrFirstChar(text.mid(6, 1), u'0');
    setting.ApprovalText = text.mid(RateCodeLength);
}

// False means either that the export could not be resolved, which is reported here, or that the
// dialog did not confirm, which is silent.
bool ConfigureRates(TRateSetting& setting, bool editable, int kind)
{
    auto configure = ResolveFunction<TConfigRateData>(RateBookHandle(), ConfigRateDataExport);
    if (!configure) {
        ShowErrorMessage(QApplication::activeWindow(),
                         QStringLiteral("税率设置模块（%1）无法加载，不能进行企业所得税税率设置。请检查软件的完整性。")
                             .arg(ModuleFileOf(AppPath(), QString::fromLatin1(RateBookModule))));
        return false;
    }
    char buffer[RateBufferSize];
    WriteRateBuffer(buffer, RateSettingText(setting));
    // The dialog works on copies of the rates and on the text buffer. The setting is written only
    // after it returns true, so a cancelled dialog leaves both codes and rates as they were.
    std::array<double, 4> rates = setting.Rates;
    if (!configure(QApplication::activeWindow(), buffer, &rates[0], &rates[1], &rates[2], &rates[3], editable, kind))
        return false;
    setting.Rates = rates;
    TakeRateSettingText(RateBufferText(buffer), setting);
    return true;
}
QStringList RatgCodeItems() { return RateBookList(RatgCodeItemsExport); }

QString DescribeRate(const QString& rateCode, double enterpriseApplicable, double enterpriseActual,
                     double localApplicable, double localActual)
{
    return DescribeRate(rateCode, enterpriseApplicable, enterpriseActual, localApplicable, localActual,
                        RateCodeItems(), RatgCodeItems());
}

// Reads the code by position: set digit, three characters of rate, two of reduction, kind, year.
// "11232123" gives rate "123", reduction "21", kind 2 and year 3.
QString DescribeRate(const QString& rateCode, double enterpriseApplicable, double enterpriseActual,
                     double localApplicable, double localActual, const QStringList& rateItems,
                     const QStringList& reductionItems)
{
    QStringList lines;
    if (!rateCode.startsWith(u'1')) {
        lines << QStringLiteral("……　　没有进行相应的税率信息设置　　……")
              << QStringLiteral("……　　　请通过相应功能进行设置　　　……")
              << QStringLiteral("……　当前显示税率数据为系统默认设置　……");
    } else {
        const QString rate = rateCode.mid(1, 3);
        const QString reduction = rateCode.mid(4, 2);
        // A specific code is shown as its group's name with its own in brackets: "123" is looked
        // up as "100" and then as "123". "000" is its own group and is named once. Reductions work
        // alike, "21" under "20".
        lines << QStringLiteral("企业所得税适用税率：") +
                     (rate == QStringLiteral("000")
                          ? ValueOf(rateItems, rate)
                          : ValueOf(rateItems, rate.left(1) + QStringLiteral("00")) + u'(' + ValueOf(rateItems, rate) + u')');
        if (reduction == QStringLiteral("00")) {
            lines << QStringLiteral("企业所得税减免情况：") + ValueOf(reductionItems, reduction)
                  << QStringLiteral("企业所得税减免类型：无需相关信息");
        } else {
            lines << QStringLiteral("企业所得税减免情况：") + ValueOf(reductionItems, reduction.left(1) + u'0') + u'(' +
                         ValueOf(reductionItems, reduction) + u')';
            // A character that is no digit converts to 0 and so reads as the first kind; digits 4
            // to 9 have no name and leave it blank.
            const int kind = rateCode.mid(6, 1).toInt();
            QString type = QStringLiteral("企业所得税减免类型：") +
                           (kind >= 0 && kind <= 3 ? QString::fromUtf16(ReductionKinds[kind]) : QString());
            bool ok = false;
            // The year is one hexadecimal digit, so "A" stands for year 10. Zero, a missing
            // character or one that is not hexadecimal adds no year.
            const int year = rateCode.mid(7, 1).toInt(&ok, 16);
            if (ok && year != 0)
                type += QStringLiteral("(第%1个年度)").arg(year);
            lines << type;
        }
    }
    // The rates are fractions, so 0.15 prints as 15.00%. This line is added for an unset code as
    // well, where the text above calls the rates defaults.
    lines << QString::asprintf("所得税税率[适｜实]：　企业税[%0.2f%%｜%0.2f%%]　地方税[%0.2f%%｜%0.2f%%]",
                               enterpriseApplicable * 100, enterpriseActual * 100, localApplicable * 100,
                               localActual * 100);
    return lines.join(QStringLiteral("\r\n"));
}

QString DescribeRateSetting(const TRateSetting& setting, bool set)
{
    // left(7) drops the approval text, leaving eight characters with the set digit in front.
    const QString code = (set ? QStringLiteral("1") : QStringLiteral("0")) + RateSettingText(setting).left(7);
    return DescribeRate(code, setting.Rates[0], setting.Rates[1], setting.Rates[2], setting.Rates[3]);
}

bool CheckIndustryCode(QLineEdit* edit)
{
    // Only the first six characters count, so the field may show a name after the code. A leading
    // blank leaves fewer than six after trimming and is refused, as is every entry when there is
    // no industry list.
    const QString code = edit->text().left(6).trimmed();
    const QStringList* items = GetTradeItems();
    const bool known = code.size() == 6 && items && std::any_of(items->begin(), items->end(), [&](const QString& item) {
                           return item.section(u'=', 0, 0) == code;
                       });
    return known || Refuse(edit, QStringLiteral("经济行业代码未选择或者选择错误，请重新选择！"));
}

bool CheckFilled(QLineEdit* edit, const QString& caption)
{
    return !edit->text().trimmed().isEmpty() ||
           Refuse(edit, caption + QStringLiteral("未正确输入，请输入") + caption + QStringLiteral("。"));
}

// `value` is what gets tested; the spin box serves only as the place for message and focus. Both
// bounds are allowed values.
bool CheckIntegerRange(QSpinBox* edit, int value, int min, int max, const QString& caption)
{
    return (min <= value && value <= max) ||
           Refuse(edit, RangeMessage(caption, QString::number(min), QString::number(max)));
}

bool CheckDateRange(QDateEdit* picker, QDate min, QDate max, const QString& caption)
{
    const QDate date = picker->date();
    const QString format = QStringLiteral("yyyy年MM月dd日");
    return (min <= date && date <= max) || Refuse(picker, RangeMessage(caption, min.toString(format), max.toString(format)));
}

}  // namespace Fgn2004
