// The relations table ACC01 of the related-party report set: one line per related party. What its
// description cannot say: the country column kept by codes and shown by names (typed as either,
// or picked), the relation types kept as the letters A .. H and shown as eight full-width
// positions (typed as letters, or picked), and the relation types in the body.
#pragma once

#include "AccPickers.h"
#include "UnitFormReport.h"

// The letters A .. H that a text holds, in this order: each as a plain or full-width capital or
// small letter; any other character is ignored.
QString RelationLettersFromText(const QString& text);
// Eight positions: the full-width capital of each letter the text holds, else a full-width space.
QString RelationDisplayText(const QString& text);

class TReportACC01 : public TFormReport {
public:
    using TFormReport::TFormReport;

    // The parties of the relations table of the declaration an instance belongs to, in order.
    static QList<TRelatedParty> PartiesOf(TQvReportData* data);

    void StartEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void CreateActions(TQvReportData* data) override;
    void ExecuteAction(TReportAction* sender) override;
    void ShowCellHelp(TQvReportData* data) override;
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved) override;

protected:
    QString ShownText(int column, const QString& stored) const override;
    QString StoredText(int column, const QString& shown) const override;
    QStringList XmlTexts(int column, const QString& stored) const override;

private:
    // The book and the column when the current cell is the country or relation cell of a party row
    // of the shown instance; null otherwise.
    TF1Book* PartyCellBook(TQvReportData* data, int column) const;
};
