// A new declaration of the 2004 return: its default period, the details dialog, the numbering
// of several annual declarations of one taxpayer and year (also of one the register restores),
// and the previous year's figures.
#include "DeclareDetail.h"
#include "FgnReports.h"
#include "QvDate.h"
#include "QvDeclareCommands.h"
#include "QvDialogs.h"
#include "ReportEINFO.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <QBuffer>

#include <array>

namespace Fgn2004 {

namespace {

bool IsOfThisKind(const TDeclareRec* d) { return d->Declare && d->Declare->GetCode() == DeclareCode; }

}  // namespace

TDeclareRec* TLevyplanDecalre::ChoosePreviousYear(TDeclareRec* decl)
{
    if (!decl->Taxpayer || !decl->Taxpayer->Declarations)
        return nullptr;
    const int year = GetDeclareYear(decl) - 1;
    const int sequence = HeaderOf(decl)->Sequence;
    TDeclareRec* choice = nullptr;
    for (TDeclareRec* d : std::as_const(*decl->Taxpayer->Declarations)) {
        if (d == decl || !IsOfThisKind(d) || GetDeclareYear(d) != year)
            continue;
        if (!choice) {
            choice = d;
            EnsureDeclareData(choice, true);
            if (HeaderOf(choice) && HeaderOf(choice)->Sequence == sequence)
                break;
            continue;
        }
        EnsureDeclareData(d, true);
        const TDeclareHeaderRec* dh = HeaderOf(d);
        const TDeclareHeaderRec* ch = HeaderOf(choice);
        if (dh && dh->Sequence == sequence) {
            choice = d;
            break;
        }
        if (dh && ch && std::abs(dh->Sequence - sequence) < std::abs(ch->Sequence - sequence))
            choice = d;
    }
    return choice && HeaderOf(choice) ? choice : nullptr;
}

void TLevyplanDecalre::CarryOver(TDeclareRec* decl, TDeclareRec* previous)
{
    // The statements of the 2007 forms carry their closing balances too: a return from 2008 on
    // follows one that holds them.
    auto copyFirst = [](std::int32_t id) {
        return id == IdEINFO || (id >= IdA0000 && id <= IdA1000) || (id >= IdA1002 && id <= IdA1200) || id == IdA1400 ||
               id == IdA1500 || id == IdB0000 || (id >= IdAFF10 && id <= IdA1310) || (id >= IdAFF01 && id <= IdAFFF4);
    };
    // The enterprise page stands first: the forms after it take its rates as last year's left
    // them.
    for (TQvReportData* data : TReportDataList(*decl->ReportDataList)) {
        const std::int32_t id = data->Report->GetCode();
        TReportDataList sources;
        GetReportDataList(previous, id, &sources);
        if (sources.isEmpty())
            continue;
        if (copyFirst(id)) {
            data->Report->AssignData(sources.first(), data);
        } else if (id == IdA1001) {
            data->Report->AssignData(sources.first(), data);
            for (int i = 1; i < sources.size(); ++i)
                data->Report->AssignData(sources[i], data->Report->CreateReportData(decl));
        } else if (id == IdA0A01 || id == IdB0B01) {
            // Each quarter from the same quarter.
            for (TQvReportData* source : std::as_const(sources))
                if (source->Report->GetInteger(source, 0, 0) == data->Report->GetInteger(data, 0, 0))
                    data->Report->AssignData(source, data);
        }
    }
    if (HeaderOf(previous)->CollectionType != QStringLiteral("B")) {
        for (std::int32_t id : {IdA130A, IdA130B}) {
            TReportDataList sources;
            GetReportDataList(previous, id, &sources);
            IQvReport* report = FindReport(id);
            for (TQvReportData* source : std::as_const(sources))
                report->AssignData(source, report->CreateReportData(decl));
        }
    }
    // Last year's page holds the register as it was while that return could change: once it is
    // declared, later changes of the register no longer reach it. The register's fields are
    // today's; what the properties, rate and investment dialogs set stays last year's.
    TakeRegisterData(decl);
    // Every form holding a copy of the enterprise's rates takes last year's, those last year's
    // return had not (another type, consolidation) as well as the others.
    GiveEnterpriseRates(decl);
    for (TQvReportData* data : std::as_const(*decl->ReportDataList))
        data->Report->Recalculate(data);
}

TLevyplanDecalre::TYearNumbers TLevyplanDecalre::NumbersOfYear(TDeclareRec* decl, int year, int sequence)
{
    TYearNumbers numbers;
    std::array<bool, MaxSequence + 1> held{};
    if (decl && decl->Taxpayer && decl->Taxpayer->Declarations)
        for (TDeclareRec* d : std::as_const(*decl->Taxpayer->Declarations)) {
            // The register's record of a return restored over it is the same return.
            if (d == decl || (!decl->DID.isNull() && d->DID == decl->DID) || !IsOfThisKind(d) || GetDeclareYear(d) != year)
                continue;
            ++numbers.Returns;
            // A closed return's number is in its data.
            const TDeclareHeaderRec* header = EnsureDeclareData(d, true) ? HeaderOf(d) : nullptr;
            const int number = header ? header->Sequence : 0;
            if (number >= 0 && number <= MaxSequence)
                held[number] = true;
            if (number == sequence)
                numbers.Taken = true;
        }
    for (int number = 1; number <= MaxSequence && numbers.NextFree < 0; ++number)
        if (!held[number])
            numbers.NextFree = number;
    return numbers;
}

QString TLevyplanDecalre::ReturnCaption(int year, int sequence)
{
    return sequence != 0 ? QStringLiteral("%1年度第%2份所得税申报表").arg(year).arg(ChineseNumeral(sequence + 1))
                         : QStringLiteral("%1年度所得税申报表").arg(year);
}

QString TLevyplanDecalre::QuestionTaxpayer(TDeclareRec* decl)
{
    const TDeclareHeaderRec* header = HeaderOf(decl);
    return header ? header->TaxpayerId + u'-' + header->TaxpayerName : QString();
}

namespace {

// What every question about several returns of a year says of them.
QString SeveralReturnsRule()
{
    return QStringLiteral("同一纳税人进行多份年度申报的情况仅仅适用于一些存在特殊情况的纳税人进行年度所得税申报，具体情况请咨询主管税务机关。\r\n\r\n");
}

}  // namespace

QString TLevyplanDecalre::SeveralReturnsQuestion(TDeclareRec* decl, int existing, int year)
{
    return QStringLiteral("当前系统中已经存在%1份纳税人%2的%3年度企业所得税申报表，当前申报没有选择同一纳税人进行多份年度申报的选项。\r\n")
               .arg(QString::number(existing), QuestionTaxpayer(decl), QString::number(year)) +
           SeveralReturnsRule() + QStringLiteral("你确实需要进行多份年度申报么？\r\n");
}

QString TLevyplanDecalre::TakenNumberQuestion(TDeclareRec* decl, int year, int sequence)
{
    return QStringLiteral("当前系统中已经存在纳税人%1的%2，同一年度的多份申报表不能使用相同的序号。\r\n")
               .arg(QuestionTaxpayer(decl), ReturnCaption(year, sequence)) +
           SeveralReturnsRule() + QStringLiteral("你需要改用下一个未使用的序号么？\r\n");
}

QString TLevyplanDecalre::TakenPlaceQuestion(TDeclareRec* decl, const TYearNumbers& numbers, int year, int sequence)
{
    return sequence == 0 ? SeveralReturnsQuestion(decl, numbers.Returns, year) : TakenNumberQuestion(decl, year, sequence);
}

HRESULT TLevyplanDecalre::PlaceRestored(TDeclareRec* decl, QIODevice* stream, bool skip)
{
    if (!decl || !decl->Taxpayer || !stream || !stream->seek(0))
        return E_NOTIMPL;
    // A damaged stream has no place to tell; loading it says what is wrong.
    const QByteArray bytes = stream->readAll();
    QBuffer check;
    check.setData(bytes);
    check.open(QIODevice::ReadOnly);
    if (!CheckStream(&check, nullptr))
        return E_NOTIMPL;
    // The header the record is counted by among the taxpayer's returns; the year is the row's, as
    // a load takes it, the number the data's.
    InitDeclareHeader(decl);
    TDeclareHeaderRec* header = HeaderOf(decl);
    header->TaxpayerId = decl->Taxpayer->NSRSBH;
    header->TaxpayerName = decl->Taxpayer->NSRMC;
    header->Sequence = StreamReturnOf(bytes).Sequence;
    const int year = GetDeclareYear(decl);
    const TYearNumbers numbers = NumbersOfYear(decl, year, header->Sequence);
    HRESULT answer = QvRestorePlaced;
    if (numbers.Taken) {
        answer = QvRestoreLeftOut;
        if (!skip && numbers.NextFree >= 0) {
            const QString text = TakenPlaceQuestion(decl, numbers, year, header->Sequence) +
                                 QStringLiteral("选择〔是〕系统将自动为你建立多份申报的序号，恢复的申报数据改为%1；\r\n"
                                                "选择〔否〕将不恢复该申报数据。")
                                     .arg(ReturnCaption(year, numbers.NextFree));
            if (AskQuestion(QApplication::activeWindow(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
                QMessageBox::Yes) {
                header->Sequence = static_cast<std::uint8_t>(numbers.NextFree);
                stream->seek(0);
                stream->write(StreamWithSequence(bytes, header->Sequence));
                answer = QvRestoreRenumbered;
            }
        }
    }
    RefreshCaption(decl);
    return answer;
}

bool TLevyplanDecalre::NewDeclare(TDeclareRec* decl)
{
    if (!decl)
        return false;
    const int year = QDate::currentDate().year() - 1;
    const QDate end(year, 12, 31);
    decl->CT = decl->LT = NowSerial();
    decl->ST = (decl->ST & ~0xFFFF) | (static_cast<std::int32_t>(DateToSerial(end)) & 0xFFFF);
    decl->SB = DateToSerial(QDate(year, 1, 1));
    decl->SE = DateToSerial(end);
    InitDeclareHeader(decl);
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (decl->Taxpayer)
        header->TaxpayerId = decl->Taxpayer->NSRSBH;
    FindReport(IdEINFO)->CreateReportData(decl);
    TaxpayerChanged(decl);
    auto fail = [&] {
        CloseDeclare(decl);
        return false;
    };
    if (!ShowDeclareDetail(decl))
        return fail();
    SetDeclareStatus(decl, QvStatusUndeclared);
    // The dialog asked before the return took a year and number another return has; a number
    // chosen for a year of which the taxpayer has no return is asked here.
    if (decl->Taxpayer && decl->Taxpayer->Declarations) {
        const int newYear = GetDeclareYear(decl);
        if (header->Sequence != 0 && NumbersOfYear(decl, newYear, header->Sequence).Returns == 0) {
            const auto answer = AskYesNoCancel(
                QApplication::activeWindow(),
                QStringLiteral("当前选择了为纳税人%1建立%2年度第%3份企业所得税申报表，在当前系统中却并未发现该纳税人当年的年度申报表。\r\n")
                        .arg(QuestionTaxpayer(decl), QString::number(newYear), QString::number(header->Sequence + 1)) +
                    SeveralReturnsRule() +
                    QStringLiteral("你确实需要忽略该情况强行建立多份年度申报么？\r\n选择〔是〕系统将忽略当前申报需要错误并继续建立申报报表；\r\n"
                                   "选择〔否〕系统将自动修正为单份年度申报模式并建立申报报表；\r\n选择〔取消〕将放弃当前申报的建立。"));
            if (answer == QMessageBox::Cancel)
                return fail();
            if (answer == QMessageBox::No)
                header->Sequence = 0;
        }
    }
    TDeclareRec* previous = ChoosePreviousYear(decl);
    RefreshReportSet(decl);
    if (previous)
        CarryOver(decl, previous);
    decl->Modified = 0;
    RefreshCaption(decl);
    return true;
}

}  // namespace Fgn2004
