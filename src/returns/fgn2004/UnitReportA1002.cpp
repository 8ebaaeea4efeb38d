// The distribution of the taxable income among head office and branches (A1002): its form lays
// out the sheet (the total, nine rows of classes, the five methods' ratios with the amounts the
// sheet works out, the totals row); this class reads the classes back and finds the method,
// keeps the two sets, streams and files them, and has the summary A10 compute again. The stored
// set holds the classes that have a rate and the ratios of one method: the sheet takes typing
// only where it keeps it (a class's actual rate and ratios once its rate is there, the ratios of
// the method already typed; a key or a paste elsewhere is refused with a message saying why),
// and a class's rate is cleared only after its figures.
#include "UnitReportA1002.h"

#include "F1Book.h"
#include "FgnConst.h"
#include "NumberFormat.h"
#include "QvDialogs.h"
#include "ReportChecks.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"
#include "XmlUtils.h"

#include <QApplication>
#include <QBuffer>
#include <algorithm>
#include <optional>
#include <utility>
#include <libxml/tree.h>

namespace Fgn2004 {

namespace {

constexpr int TotalRow = 4, TotalColumn = 2;
constexpr int FirstRow = 7;
// The columns of a class's applicable and actual rate (A, B).
constexpr int RateColumn = 1, LevyColumn = 2;
constexpr int ClassRows = 9;
constexpr std::uint16_t LinesEnd = 0xFFFF;
constexpr double WholeShare = 1.0;
constexpr double ShareTolerance = 0.00001;

const char16_t* const MethodNames[DistributionMethods] = {u"按收入比例", u"按成本及费用比例", u"按资产比例", u"按职工比例",
                                                          u"按工资数额比例"};
const char* const RatioElements[DistributionMethods] = {"ASRBL_BL", "CBJFYBL_BL", "ZCBL_BL", "ZGBL_BL", "GZSEBL_BL"};
const char* const AmountElements[DistributionMethods] = {"ASRBL_SE", "CBJFYBL_SE", "ZCBL_SE", "ZGBL_SE", "GZSEBL_SE"};

// The sheet column of a method's ratio (C, E, G, I, K).
int RatioColumn(int method) { return 2 * method + 1; }
// The method whose ratio column `col` is (0 for another column).
int MethodOfColumn(int col)
{
    return col >= RatioColumn(1) && col <= RatioColumn(DistributionMethods) && col % 2 == 1 ? (col - 1) / 2 : 0;
}

bool IsClassRow(int row) { return row >= FirstRow && row < FirstRow + ClassRows; }
QString ColumnLetter(int col) { return QString(QChar(u'A' + col - 1)); }
QString MethodName(int method) { return QString::fromUtf16(MethodNames[method - 1]); }

// The method whose ratios the sheet holds: the first with a ratio in a class row (0 for none).
int TypedMethod(TF1Book* book)
{
    for (int m = 1; m <= DistributionMethods; ++m)
        for (int r = FirstRow; r < FirstRow + ClassRows; ++r)
            if (book->NumberRC(r, RatioColumn(m)) != 0)
                return m;
    return 0;
}

// Why cells refuse what is typed: a text, with "%1" for the rows it names and "%2" for "该行" or
// "这些行" where it names rows, and the rows.
struct TRefusal {
    QString Text;
    QList<int> Rows;
};

QString RefusalMessage(TRefusal refusal)
{
    if (refusal.Rows.isEmpty())
        return refusal.Text;
    std::sort(refusal.Rows.begin(), refusal.Rows.end());
    QStringList rows;
    for (const int row : refusal.Rows)
        rows << QString::number(row);
    return refusal.Text.arg(rows.join(u'、'), refusal.Rows.size() == 1 ? QStringLiteral("该行") : QStringLiteral("这些行"));
}

// Why a cell of the sheet takes no typing; nothing when it does. A class without its rate is not
// kept, nor the ratios of a second method.
std::optional<TRefusal> TypingRefused(TF1Book* book, int row, int col)
{
    const int method = MethodOfColumn(col);
    if (!IsClassRow(row) || (col != LevyColumn && method == 0))
        return std::nullopt;
    if (book->NumberRC(row, RateColumn) == 0)
        return TRefusal{QStringLiteral("第%1行没有填写机构类别的适用税率（A列），%2不参加分配：请先在A列填写适用税率，"
                                       "再填写%2的实际征收率和分配比例。"),
                        {row}};
    const int typed = TypedMethod(book);
    if (method != 0 && typed != 0 && typed != method)
        return TRefusal{QStringLiteral("本表已%1（%2列）填写分配比例，只能按一种方法分配，%3列的比例不能填写。"
                                       "改用%4分配时，请先清除%2列的比例。")
                            .arg(MethodName(typed), ColumnLetter(RatioColumn(typed)), ColumnLetter(col), MethodName(method)),
                        {}};
    return std::nullopt;
}

// Tells the user why cells refused what was typed, once the program waits for the user again. A
// paste puts its figures into cell after cell before that: all it had refused is told in one
// message, each reason once with every row it was refused for.
void TellRefusal(const TRefusal& refusal)
{
    static QList<TRefusal> pending;
    if (pending.isEmpty())
        QMetaObject::invokeMethod(qApp, [] {
            QStringList texts;
            for (const TRefusal& told : std::exchange(pending, {}))
                texts << RefusalMessage(told);
            ShowInfoMessage(QApplication::activeWindow(), texts.join(QStringLiteral("\r\n")));
        }, Qt::QueuedConnection);
    const auto same = std::find_if(pending.begin(), pending.end(), [&](const TRefusal& r) { return r.Text == refusal.Text; });
    if (same == pending.end())
        pending.append(refusal);
    else
        for (const int row : refusal.Rows)
            if (!same->Rows.contains(row))
                same->Rows.append(row);
}

// Whether a class row holds an actual rate or a ratio.
bool HasClassFigures(TF1Book* book, int row)
{
    if (book->NumberRC(row, LevyColumn) != 0)
        return true;
    for (int m = 1; m <= DistributionMethods; ++m)
        if (book->NumberRC(row, RatioColumn(m)) != 0)
            return true;
    return false;
}

// Whether a text typed into a class's rate cell clears it: nothing, or what gives 0 there as the
// cell reads it ("0", "０", "0%", "=0", "=A1-A1").
bool ClearsRate(TF1Book* book, int row, const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return true;
    const std::optional<double> rate = book->TypedNumber(row, RateColumn, typed);
    return rate && *rate == 0;
}

QByteArray SetBytes(const TA1002Set& set)
{
    QByteArray lines;
    QBuffer list(&lines);
    list.open(QIODevice::WriteOnly);
    std::uint16_t ordinal = 0;
    for (const TRepA1002Line& line : set.Lines) {
        WriteStreamWord(&list, ++ordinal);
        WriteStreamDouble(&list, line.RateClass);
        WriteStreamDouble(&list, line.LevyRate);
        WriteStreamDouble(&list, line.Ratio);
    }
    WriteStreamWord(&list, LinesEnd);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    WriteStreamDouble(&out, set.Total);
    WriteStreamByte(&out, set.InUse ? 1 : 0);
    WriteStreamByte(&out, set.Method);
    WriteStreamInteger(&out, static_cast<std::int32_t>(lines.size()));
    out.write(lines);
    return bytes;
}

// One sub-block from the stream, read within `end`; leaves the stream at the sub-block's end. A
// method beyond the five, or one not in use, distributes nothing.
void ReadSet(QIODevice* in, qint64 end, TA1002Set& set)
{
    set = TA1002Set();
    if (end - in->pos() < 4) {
        in->seek(end);
        return;
    }
    const qint64 length = ReadStreamInteger(in);
    const qint64 setEnd = in->pos() + std::clamp<qint64>(length, 0, end - in->pos());
    if (setEnd - in->pos() >= 14) {
        set.Total = ReadStreamDouble(in);
        const bool inUse = ReadStreamByte(in) != 0;
        const std::uint8_t method = ReadStreamByte(in);
        set.Method = method <= DistributionMethods ? method : 0;
        set.InUse = inUse && set.Method != 0;
        const qint64 listLength = ReadStreamInteger(in);
        const qint64 listEnd = in->pos() + std::clamp<qint64>(listLength, 0, setEnd - in->pos());
        while (listEnd - in->pos() >= 2 && ReadStreamWord(in) != LinesEnd && listEnd - in->pos() >= 24) {
            TRepA1002Line line;
            line.RateClass = ReadStreamDouble(in);
            line.LevyRate = ReadStreamDouble(in);
            line.Ratio = ReadStreamDouble(in);
            set.Lines.append(line);
        }
    }
    in->seek(setEnd);
}

// The rows and column totals of a set; a set not in use has none.
void ComputeSet(TA1002Set& set)
{
    set.Rows.clear();
    set.ColumnTotals.fill(0);
    for (TRepA1002Line& line : set.Lines) {
        line.Income = 0;
        if (!set.InUse)
            continue;
        const int m = set.Method;
        std::array<double, DistributionRowValues> row{};
        row[0] = line.RateClass;
        row[1] = line.LevyRate;
        row[2 * m] = line.Ratio;
        // The amount as the sheet's formula gives it: the product to the cent.
        line.Income = row[2 * m + 1] = RoundHalfAway(set.Total * line.Ratio, 2);
        set.ColumnTotals[2 * m] += row[2 * m];
        set.ColumnTotals[2 * m + 1] += row[2 * m + 1];
        set.Rows.append(row);
    }
}

}  // namespace

class TReportA1002 : public TFgnFormReport {
public:
    using TFgnFormReport::TFgnFormReport;

    TFgnFormData* NewFormData() const override { return new TRepA1002Data; }
    void CopyData(TQvReportData* source, TQvReportData* dest) override
    {
        const TRepA1002Data* from = A1002Of(source);
        if (!from || !dest)
            return;
        if (!A1002Of(dest))
            AllocData(dest);
        TRepA1002Data* to = A1002Of(dest);
        to->Declared = from->Declared;
        to->Audit = from->Audit;
    }
    // A new declaration starts with an empty distribution.
    void AssignData(TQvReportData*, TQvReportData*) override {}
    // The classes typed, the distributed total aside (the summary hands it in).
    bool HoldsEntries(TQvReportData* data) override
    {
        const TRepA1002Data* block = A1002Of(data);
        return block && !block->Declared.Lines.isEmpty();
    }

    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t) override
    {
        const TRepA1002Data* block = A1002Of(data);
        if (!block || !stream)
            return 0;
        qint64 written = 0;
        for (const TA1002Set* set : {&block->Declared, IsConfirmed(data) ? &block->Audit : &block->Declared}) {
            const QByteArray bytes = SetBytes(*set);
            WriteStreamInteger(stream, static_cast<std::int32_t>(bytes.size()));
            written += 4 + stream->write(bytes);
        }
        return static_cast<std::int32_t>(written);
    }
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t) override
    {
        TRepA1002Data* block = A1002Of(data);
        if (!block || !stream)
            return 0;
        TBlockDevice in(stream, size);
        ReadSet(&in, in.size(), block->Declared);
        ReadSet(&in, in.size(), block->Audit);
        Recalculate(data);
        return static_cast<std::int32_t>(in.pos());
    }

    void Recalculate(TQvReportData* data) override
    {
        TRepA1002Data* block = A1002Of(data);
        if (!block)
            return;
        ComputeSet(block->Declared);
        if (IsConfirmed(data))
            ComputeSet(block->Audit);
        else
            block->Audit = block->Declared;
        if (TQvReportData* summary = FindReportData(data, IdA1000); summary && summary->Report)
            summary->Report->Recalculate(summary);
    }

    void LoadBook(TQvReportData* data, TF1Book* book) override
    {
        TCustomReport::LoadBook(data, book);
        const TRepA1002Data* block = A1002Of(data);
        if (!book || !block)
            return;
        const TA1002Set& set = IsConfirmed(data) ? block->Audit : block->Declared;
        book->SetNumberRC(TotalRow, TotalColumn, set.Total);
        for (qsizetype i = 0; i < set.Lines.size() && i < ClassRows; ++i) {
            const int row = FirstRow + static_cast<int>(i);
            book->SetNumberRC(row, RateColumn, set.Lines[i].RateClass);
            book->SetNumberRC(row, LevyColumn, set.Lines[i].LevyRate);
            if (set.Method != 0)
                book->SetNumberRC(row, RatioColumn(set.Method), set.Lines[i].Ratio);
        }
    }
    // The method is the last whose ratios over the classes add up to 100 %. While none does, the
    // classes are kept with the ratios of the last method that has any, so that nothing typed is
    // lost and the checks can say why nothing is distributed.
    void ReadBook(TQvReportData* data, TF1Book* book) override
    {
        TRepA1002Data* block = A1002Of(data);
        if (!block || !book || IsReadOnly(data))
            return;
        TA1002Set set;
        set.Total = book->NumberRC(TotalRow, TotalColumn);
        int typed = 0;
        for (int m = 1; m <= DistributionMethods; ++m) {
            double sum = 0;
            bool any = false;
            for (int r = FirstRow; r < FirstRow + ClassRows; ++r)
                if (book->NumberRC(r, RateColumn) != 0) {
                    const double ratio = book->NumberRC(r, RatioColumn(m));
                    sum += ratio;
                    any = any || ratio != 0;
                }
            if (std::abs(sum - WholeShare) < ShareTolerance)
                set.Method = static_cast<std::uint8_t>(m);
            if (any)
                typed = m;
        }
        set.InUse = set.Method != 0;
        if (!set.InUse)
            set.Method = static_cast<std::uint8_t>(typed);
        for (int r = FirstRow; r < FirstRow + ClassRows; ++r)
            if (book->NumberRC(r, RateColumn) != 0)
                set.Lines.append({book->NumberRC(r, RateColumn), book->NumberRC(r, LevyColumn),
                                  set.Method != 0 ? book->NumberRC(r, RatioColumn(set.Method)) : 0.0});
        block->Declared = set;
        block->Audit = set;
        Recalculate(data);
    }

    // Which 0: whether a method is in use; 1: the method in use (0 for none); of the audit set for
    // AuditColumn.
    std::int32_t GetInteger(TQvReportData* data, std::int32_t which, std::int32_t kind) override
    {
        const TRepA1002Data* block = A1002Of(data);
        if (!block)
            return 0;
        const TA1002Set& set = kind == AuditColumn ? block->Audit : block->Declared;
        return which == 0 ? (set.InUse ? 1 : 0) : which == 1 && set.InUse ? set.Method : 0;
    }
    // Index -1: the total (declared for DeclaredColumn, else audited); 0 .. 11 the declared
    // column totals.
    double GetFloat(TQvReportData* data, std::int32_t index, std::int32_t kind) override
    {
        const TRepA1002Data* block = A1002Of(data);
        if (!block)
            return 0;
        if (index == -1)
            return kind == DeclaredColumn ? block->Declared.Total : block->Audit.Total;
        return kind == DeclaredColumn && index >= 0 && index < DistributionRowValues ? block->Declared.ColumnTotals[index] : 0;
    }
    // Only what the stored set keeps takes typing (TypingRefused): a key typed into another cell,
    // or a figure pasted there, is refused and the user told why at once (the cell's help says it
    // too).
    void StartEdit(TQvReportData* data, QString& editString, bool& cancel) override
    {
        TFgnFormReport::StartEdit(data, editString, cancel);
        TF1Book* book = WindowBook(data);
        if (cancel || !book)
            return;
        const std::optional<TRefusal> refused = TypingRefused(book, book->Row(), book->Col());
        if (!refused)
            return;
        cancel = true;
        TellRefusal(*refused);
    }
    // A class's rate is not cleared while the class holds figures, which would be lost with it.
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override
    {
        TFgnFormReport::EndEdit(data, editString, cancel);
        TF1Book* book = WindowBook(data);
        if (cancel || !book || book->Col() != RateColumn || !IsClassRow(book->Row()) ||
            !ClearsRate(book, book->Row(), editString) || !HasClassFigures(book, book->Row()))
            return;
        cancel = true;
        TellRefusal({QStringLiteral("第%1行填有实际征收率或分配比例，没有适用税率的行不参加分配，这些数据不能保存。"
                                    "请先清除%2的实际征收率和分配比例，再清除适用税率。"),
                     {book->Row()}});
    }
    void GetCellHint(TQvReportData* data, int col, int row, QString& item, QString& nature, QString& hint,
                     QString& annotation, QString& references) override
    {
        TFgnFormReport::GetCellHint(data, col, row, item, nature, hint, annotation, references);
        TF1Book* book = WindowBook(data);
        if (book && !IsReadOnly(data))
            if (const std::optional<TRefusal> refused = TypingRefused(book, row, col)) {
                const QString why = RefusalMessage(*refused);
                annotation = annotation.isEmpty() ? why : annotation + u'\n' + why;
            }
    }

    void SetFloat(TQvReportData*, std::int32_t, std::int32_t, double) override {}
    void SetText(TQvReportData*, std::int32_t, std::int32_t, const QString&) override {}

    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override
    {
        TReportChecks checks(data, messages);
        const TRepA1002Data* block = A1002Of(data);
        if (!checks.Active() || !block || block->Declared.InUse || block->Declared.Lines.isEmpty())
            return;
        const TA1002Set& set = block->Declared;
        if (set.Method == 0) {
            checks.Error(QStringLiteral("分配情况表填写了机构类别，但没有填写分配比例，应纳税所得额没有按比例分配。"));
            return;
        }
        double sum = 0;
        for (const TRepA1002Line& line : set.Lines)
            sum += line.Ratio;
        checks.Error(QStringLiteral("分配情况表%1的比例合计为%2%，不是100%，没有一种方法的比例合计为100%，"
                                    "应纳税所得额没有按比例分配。请核对各类机构的分配比例。")
                         .arg(QString::fromUtf16(MethodNames[set.Method - 1]), QString::number(sum * 100, 'f', 2)));
    }

    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t kind) override
    {
        const TRepA1002Data* block = A1002Of(data);
        if (!block || TFgnFormReport::WriteXml(data, node, kind) != 0)
            return 1;
        xmlNode* body = FilingBodyOf(node);
        const TA1002Set& set = kind == 1 ? block->Audit : block->Declared;
        xmlNode* income = QvXml::AddChild(body, "YNSSDE");
        QvXml::AddTextChild(income, "YNSESZE", FilingNumberText(set.Total, 2));
        QvXml::SetAttribute(QvXml::AddChild(body, "SB_WZ_NDSDS_A1002"), "COUNT", QStringLiteral("0"));
        xmlNode* classes = QvXml::AddChild(body, "SB_WZ_NDSDS_A1002_BCZL");
        QvXml::SetAttribute(classes, "COUNT", QString::number(set.Rows.size()));
        for (const auto& row : set.Rows) {
            xmlNode* item = QvXml::AddChild(classes, "ITEM");
            QvXml::AddTextChild(item, "SB_LM", FilingNumberText(row[0] * 100, 2) + QStringLiteral("%税率的机构"));
            QvXml::AddTextChild(item, "SJZSL", FilingNumberText(row[1], 4));
            for (int m = 0; m < DistributionMethods; ++m) {
                QvXml::AddTextChild(item, RatioElements[m], FilingNumberText(row[2 + 2 * m], 4));
                QvXml::AddTextChild(item, AmountElements[m], FilingNumberText(row[3 + 2 * m], 2));
            }
        }
        xmlNode* totals = QvXml::AddChild(income, "SB_WZ_NDSDS_A1002_HJ");
        for (int m = 0; m < DistributionMethods; ++m) {
            QvXml::AddTextChild(totals, RatioElements[m], FilingNumberText(set.ColumnTotals[2 + 2 * m], 4));
            QvXml::AddTextChild(totals, AmountElements[m], FilingNumberText(set.ColumnTotals[3 + 2 * m], 2));
        }
        return 0;
    }
};

TRepA1002Data* A1002Of(const TQvReportData* data) { return ScheduleDataOf<TRepA1002Data>(data, IdA1002); }

namespace {
const TFgnFormClass<TReportA1002> Registered("A1002");
}

}  // namespace Fgn2004
