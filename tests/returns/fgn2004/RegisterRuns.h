// The register's backup, restore and the previous version's import as the user works them in the
// program, and a program run over a register kept in a folder of its own.
#pragma once

#include "FgnProgram.h"
#include "LegacyDataFiles.h"

namespace {

// The questions shown since the messages were last cleared.
[[maybe_unused]] QStringList Questions() { return ShownMessagesWithKind().filter(QRegularExpression(QStringLiteral("^question: "))); }

// The restore wizard once its file is chosen: 跳过已经存在的纳税人和申报数据 ticked or not, the
// restore run (its questions answered as the test answers message boxes) and the wizard closed.
[[maybe_unused]] TModalDriver::TStep RestoreWith(bool skip)
{
    return [skip](QWidget* window) {
        SetChecked(Usable<QCheckBox>(window, QStringLiteral("cbSkipExists")), skip);
        ClickEnabled(Usable<QPushButton>(window, QStringLiteral("OkBtn")), QStringLiteral("确定"));
        ClickEnabled(Usable<QPushButton>(window, QStringLiteral("CancelBtn")), QStringLiteral("关闭"));
    };
}

// The backup wizard (纳税人管理 → 备份) with every taxpayer of the register chosen (its tree's root
// ticked from the keyboard), confirmed.
[[maybe_unused]] TModalDriver::TStep BackUpEveryTaxpayer()
{
    return [](QWidget* window) {
        auto* tree = Usable<QTreeWidget>(window, QStringLiteral("Tree"));
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        if (root->checkState(0) != Qt::Checked) {
            tree->setCurrentItem(root);
            QTest::keyClick(tree, Qt::Key_Space);
        }
        EXPECT_EQ(root->checkState(0), Qt::Checked) << root->text(0).toStdString();
        ClickEnabled(Usable<QPushButton>(window, QStringLiteral("OkBtn")), QStringLiteral("确定"));
    };
}

// The register's restore (纳税人管理 → 恢复) of `file`, every question answered `answer`; the
// questions it asked.
[[maybe_unused]] QStringList RestoreIntoRegister(TProgramRun& run, const QString& file, bool skip, QMessageBox::StandardButton answer)
{
    ClearShownMessages();
    {
        TAnsweringWith answering(answer);
        run.ClickManager(run.manager->actImport, {ChooseFile(file), RestoreWith(skip)});
    }
    return Questions();
}

// Runs `work` in the program of `programFolder` over the register kept in the folder `data`.
[[maybe_unused]] int RunOver(const QString& programFolder, const QString& data, const std::function<void(TProgramRun&)>& work)
{
    const QByteArray saved = qgetenv("QVDECLARE_DATA");
    qputenv("QVDECLARE_DATA", QFile::encodeName(data));
    const int exit = RunProgram(programFolder, work);
    qputenv("QVDECLARE_DATA", saved);
    return exit;
}

// A copy of the register kept in `from` (the program closed) in the new folder `to`.
[[maybe_unused]] QString CopyRegister(const QString& from, const QString& to)
{
    EXPECT_TRUE(QDir().mkpath(to));
    for (const QFileInfo& file : QDir(from).entryInfoList(QDir::Files))
        if (file.suffix() != QStringLiteral("lock")) {
            EXPECT_TRUE(QFile::copy(file.filePath(), to + u'/' + file.fileName())) << file.fileName().toStdString();
        }
    return to;
}

// The notes of the taxpayer manager and the first one's item, once it is there.
[[maybe_unused]] QTreeWidgetItem* NoteItem(TProgramRun& run)
{
    auto* notes = run.manager->findChild<QTreeWidget*>(QStringLiteral("vtNotes"));
    return notes ? notes->topLevelItem(0) : nullptr;
}

// The import dialog of the previous version's files with every file that can be taken chosen: each
// row's box ticked from the keyboard, the taxpayer editor confirmed where it comes up (the id it
// offers added to *offered), and the import confirmed.
[[maybe_unused]] TModalDriver::TStep ImportEveryFile(QStringList* offered)
{
    return [offered](QWidget* window) {
        auto* list = window->findChild<QTreeWidget*>(QStringLiteral("lvFiles"));
        ASSERT_NE(list, nullptr) << window->metaObject()->className();
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = list->topLevelItem(row);
            if (!(item->flags() & Qt::ItemIsUserCheckable))
                continue;
            list->setCurrentItem(item);
            TModalDriver editor({[offered](QWidget* editor) {
                EXPECT_EQ(editor->windowTitle(), QStringLiteral("确认纳税人基本信息"));
                if (auto* id = editor->findChild<QLineEdit*>(QStringLiteral("NSRSBH")))
                    *offered << id->text();
                ClickEnabled(editor->findChild<QPushButton*>(QStringLiteral("OkButton")), QStringLiteral("确认纳税人基本信息"));
                // Refused: the taxpayer is not imported.
                if (auto* dialog = qobject_cast<QDialog*>(editor); dialog && dialog->isVisible())
                    dialog->reject();
            }});
            QTest::keyClick(list, Qt::Key_Space);
        }
        ClickEnabled(window->findChild<QPushButton*>(QStringLiteral("OkButton")), QStringLiteral("导入"));
    };
}

// The note of the previous version's files clicked once it is there and every file imported
// (ImportEveryFile), every question answered `answer`, the messages shown since cleared before;
// the ids the taxpayer editor offered.
[[maybe_unused]] QStringList ImportFromNote(TProgramRun& run, QMessageBox::StandardButton answer)
{
    QStringList offered;
    EXPECT_TRUE(WaitFor([&] { return NoteItem(run) != nullptr; }, 10000)) << "no note of the previous version's files";
    auto* notes = run.manager->findChild<QTreeWidget*>(QStringLiteral("vtNotes"));
    if (!notes || !NoteItem(run))
        return offered;
    ClearShownMessages();
    TAnsweringWith answering(answer);
    run.Drive({ImportEveryFile(&offered)},
              [&] { QTest::mouseClick(notes->viewport(), Qt::LeftButton, {}, notes->visualItemRect(NoteItem(run)).center()); });
    return offered;
}

}  // namespace

// The previous version's import in the program: the legacy data notes provider beside the return,
// which finds the files in the user's documents folder.
class FgnLegacyImport : public TProgramTest {
protected:
    FgnLegacyImport() : TProgramTest({QStringLiteral("Levyplan_FGN_2004"), QStringLiteral("ratebook"), QStringLiteral("transv")}) {}

    TLegacyDataFolder documents;
};
