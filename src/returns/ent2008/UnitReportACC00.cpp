/*
 * Fills the cover from the declaration's header, into fixed sheet cells on loading and into child
 * elements on writing. Both methods read the header afresh and add nothing when there is none, so
 * no copy of the identity has to be kept in step.
 */
#include "UnitReportACC00.h"

#include "F1Book.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"
#include "XmlUtils.h"

void TReportACC00::LoadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::LoadBook(data, book);
    const TDeclareHeaderRec* header = data ? HeaderOf(data->Declare) : nullptr;
    if (!book || !header)
        return;
    book->SetNumberRC(6, 5, GetYear(data));
    book->SetTextRC(9, 4, header->TaxpayerName);
    book->SetTextRC(10, 3, header->TaxpayerId);
    book->SetTextRC(11, 3, header->LegalRep);
    book->SetTextRC(12, 3, header->AddressPhone);
    if (header->ReportDate > 1)
        book->SetNumberRC(13, 3, header->ReportDate);
    // Cleared last, so that the cells filled above do not count as the user's edits.
    book->SetModified(false);
}

std::int32_t TReportACC00::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t)
{
    const TDeclareHeaderRec* header = data ? HeaderOf(data->Declare) : nullptr;
    if (!node || !header)
        return 0;
    SetXmlChildText(node, "ssnd", QString::number(GetYear(data)));
    SetXmlChildText(node, "nsrmc", header->TaxpayerName);
    SetXmlChildText(node, "nsrsbh", header->TaxpayerId);
    SetXmlChildText(node, "fddbr", header->LegalRep);
    SetXmlChildText(node, "lxdh", header->AddressPhone);
    // A date of 1 or less counts as not set: the element is still written, but empty, whereas
    // LoadBook leaves the cell alone.
    SetXmlChildText(node, "sbrq", header->ReportDate > 1 ? DateToYYYYMMDD(header->ReportDate) : QString());
    // The tax office's part is filled in there.
    for (const char* name : {"zgswjgMc", "zgswjgDm", "slswryDm", "swlxdh", "slrq"})
        SetXmlChildText(node, name, QString());
    return 0;
}
