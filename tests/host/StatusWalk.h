// The status of an open return of the 2008 generation changed as the user changes it, and the
// grid following it at once: a filed return refuses typing, one set back takes it, without F5
// and without closing and opening it again.
#pragma once

#include "DeclareCommands.h"
#include "ProgramRun.h"

// The status chosen in a properties dialog of the 2008 generation, as an administrator does: 0
// being filled in, 1 filed and awaiting confirmation, 2 confirmed.
inline void ChooseDeclareStatus(QWidget* dialog, int option)
{
    auto* status = Usable<QGroupBox>(dialog, QStringLiteral("rgiDeclareStatus"));
    ASSERT_NE(status, nullptr);
    SetChecked(status->findChildren<QRadioButton*>().value(option));
}

// Walks the open return through its status changes, typing into the cell (row, col) of the report
// `show` shows after each: set to filed in the properties (Ctrl+U) it refuses typing; set back by
// 撤销申报 (its question answered Yes) it takes it; filed with the key into `package` (where the
// return files; else set to filed in the properties again) it refuses it; set back to 填录中 in
// the properties it takes it. The cell keeps the last figure it took. The report is shown again
// only after the properties, which show the cover; the status commands leave it shown.
inline void ExpectTypingFollowsStatus(TProgramRun& run, const std::function<void()>& show, int row, int col,
                                      const QString& package = {})
{
    double kept = 0;
    const auto type = [&](const QString& text, bool takes, const char* after) {
        SCOPED_TRACE(after);
        const bool taken = run.TypeIntoCell(row, col, text);
        EXPECT_EQ(taken, takes);
        if (taken)
            kept = text.toDouble();
        else if (run.Book()->IsEditing())
            run.Book()->CancelEdit();
        EXPECT_EQ(run.Book()->NumberRC(row, col), kept);
    };
    const auto status = [&] { return run.OpenDecl()->Flags & QvStatusMask; };
    const auto setInProperties = [&](int option) {
        run.RunCommand(cmdProperties, {Accept([option](QDialog* dialog) { ChooseDeclareStatus(dialog, option); })});
        show();
    };

    show();
    type(QStringLiteral("101"), true, "being filled in");
    setInProperties(1);
    ASSERT_EQ(status(), QvStatusDeclared);
    type(QStringLiteral("102"), false, "set to filed in the properties");
    run.RunCommand(cmdUndoDeclared);
    ASSERT_EQ(status(), QvStatusUndeclared);
    type(QStringLiteral("103"), true, "set back by 撤销申报");
    if (package.isEmpty()) {
        setInProperties(1);
    } else {
        run.FocusGrid();
        run.Drive({ChooseFile(package)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
    }
    ASSERT_EQ(status(), QvStatusDeclared);
    type(QStringLiteral("104"), false, "filed");
    setInProperties(0);
    ASSERT_EQ(status(), QvStatusUndeclared);
    type(QStringLiteral("105"), true, "set back to 填录中 in the properties");
}
