// The B-class annual return of an enterprise taxed on deemed profit: a form report that keeps the
// names of its projects and further expenditure items and a remark per line after its block,
// and blanks and locks the sections of the two deeming methods the declaration does not use.
#pragma once

#include "UnitDeemedForm.h"

namespace Nonres {

class TReportB0000 : public TDeemedFormReport {
public:
    TReportB0000(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form);
    // Command 1 heads the picker of project kinds (disabled), commands 2 .. 15 are the kinds.
    void CreateActions(TQvReportData* data) override;
    // A project name cell of the income section offers the picker.
    void ShowCellHelp(TQvReportData* data) override;
    // A picked kind becomes the selected cell's name; the selection moves a row down.
    void ExecuteAction(TReportAction* sender) override;
    // Its texts: the names of the projects (lines 1, 4, 7) and the further items (lines 26 to
    // 28), and the remarks of lines 1 to 42.
    // The whole body of the B-form message (`node` is its body element): the section of the
    // declaration's deeming method, the tax, and the remarks.
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved) override;
};

// The code of a project kind by its name ("承包工程" 102 .. "其他" 115); empty for another name.
QString ProjectKindCode(const QString& name);

// The cells of the sections a deeming method (1 income, 2 costs, 3 expenditure) leaves unused,
// as cell names and ranges ("G8:G18").
QStringList UnusedCellsOfMethod(int method);

}  // namespace Nonres
