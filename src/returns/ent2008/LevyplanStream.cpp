// What the 2008 return adds to loading its data stream: the report options taken from the
// instances the stream holds, the stored name and id as the cover's block keeps them, and what
// the stored data lacks of the taxpayer's identity.
#include "UnitLevyplan.h"

#include "DeclareStream.h"
#include "QvTaxpayerId.h"
#include "StreamOperation.h"
#include "UnitFormReport.h"
#include "UnitLevyplanCommon.h"
#include "UnitReports.h"

#include <QBuffer>
#include <QIODevice>

namespace {

// The report options are kept in the cover's block. Options its reader left unset are taken
// from the instances the stream holds, so that the report set applied after loading never
// drops a schedule the stream brought.
void TakeOptionsFromInstances(TLevyplanDecalre* kind, TDeclareRec* decl, TDeclareHeaderRec* header)
{
    auto holds = [&](TReportPresence presence, int variant = -1) {
        for (std::int32_t id : ReportIdsWhere([&](const TLevyplanReportDef& def) {
                 return def.Presence == presence && (variant < 0 || def.Variant == variant);
             }))
            if (kind->FindReportData(decl, id))
                return true;
        return false;
    };
    if (header->ACollectKind == 0)
        for (std::uint8_t k = 1; k <= 3; ++k)
            if (holds(TReportPresence::ClassAKind, k))
                header->ACollectKind = k;
    if (header->RelatedParty == 0 && holds(TReportPresence::RelatedParty))
        header->RelatedParty = 1;
    if (header->StatementsKind == 0)
        header->StatementsKind = holds(TReportPresence::Statements, 2)   ? 2
                                 : holds(TReportPresence::Statements, 1) ? 1
                                                                         : 0;
    if (header->Consolidation == 0 && holds(TReportPresence::Consolidated))
        header->Consolidation = 1;
    const bool a = holds(TReportPresence::ClassA) || holds(TReportPresence::ClassAKind);
    const bool b = holds(TReportPresence::ClassB);
    if (a && b)
        header->CollectionType = QStringLiteral("C");
    else if (b && !a)
        header->CollectionType = QStringLiteral("B");
}

// A text as a short text of the stream keeps it (trailing blanks and control characters go,
// what GBK lacks is replaced, at most 255 bytes): the name and the id are held so once loaded,
// as the cover's block writes them, so the header's own fields write what reading gives back.
QString StoredShortText(const QString& text)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    WriteStreamString(&buffer, text);
    buffer.seek(0);
    return ReadStreamString(&buffer);
}

// The area code belongs to the cover's block too; a block that ends before it (an older one, or
// none yet) leaves the taxpayer's registered area, as at creation. The filing mode depends on it.
// What the stored data lacks of the taxpayer's identity comes from the taxpayer's record: the
// area when none is stored, and the whole id when only its first 15 characters are (the header's
// id field is 15 characters wide, today's ids have up to 20).
void TakeIdentityFromTaxpayer(TDeclareRec* decl, TDeclareHeaderRec* header)
{
    if (!header || !decl->Taxpayer)
        return;
    if (header->AreaCode.isEmpty() && decl->Taxpayer->Params)
        header->AreaCode = decl->Taxpayer->Params->GetValueText(QStringLiteral("SZDQ"));
    const QString id = NormalizedTaxpayerId(decl->Taxpayer->NSRSBH);
    if (id.size() > header->TaxpayerId.size() && TaxpayerIdsExtend(NormalizedTaxpayerId(header->TaxpayerId), id))
        header->TaxpayerId = id;
}
}  // namespace

void TLevyplanDecalre::StreamLoaded(TDeclareRec* decl, bool fromBlocks)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (fromBlocks) {
        header->TaxpayerName = StoredShortText(header->TaxpayerName);
        header->TaxpayerId = StoredShortText(header->TaxpayerId);
        TakeOptionsFromInstances(this, decl, header);
    }
    TakeIdentityFromTaxpayer(decl, header);
}
