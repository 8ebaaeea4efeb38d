// The outward payments table ACC09 of the related-party report set: nineteen kinds of payment
// abroad and the detail lines under "17.其他". What its description cannot say: the withheld tax
// of an item or a line may be "不适用" (a flag; the amount is then 0), the treaty question is
// answered "是" or "否" from the cell's drop-down or typed (any other text is refused), access by
// kind and item, and the body.
#pragma once

#include "UnitFormReport.h"

class TReportACC09 : public TFormReport {
public:
    TReportACC09(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form);

    // Col the kind (1 paid, 2 paid to related enterprises, 3 withheld tax or 1 when not
    // applicable, 4 the treaty answer), Row the item 1 .. 19.
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    // A treaty answer other than 是 or 否 is refused with a message.
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void CreateActions(TQvReportData* data) override;
    void ExecuteAction(TReportAction* sender) override;
    void ShowCellHelp(TQvReportData* data) override;
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved) override;

    // Whether an item's withheld tax does not apply; its treaty answer (0, 1 是, 2 否).
    bool NotApplicable(const TQvReportData* data, int item) const;
    int TreatyAnswer(const TQvReportData* data, int item) const;

protected:
    void BeforeCompute(TQvReportData* data) override;
    QString ShownText(int column, const QString& stored) const override;
    QString StoredText(int column, const QString& shown) const override;

private:
    // The book when the current cell of the shown instance is in `column` of an item or a
    // detail row; null otherwise.
    TF1Book* AnswerCellBook(TQvReportData* data, int column) const;

    int m_amount[3] = {-1, -1, -1};  // form columns b, c, d
    int m_treaty = -1;               // e: the items' answers
    int m_flagText = -1;             // x and y: a detail line's flag and answer
    int m_answerText = -1;
    int m_name = -1;
};
