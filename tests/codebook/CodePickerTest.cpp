// The pickers as the plug-ins open them: modal dialogs driven offscreen through their controls.
#include "StandCodeItem.h"

#include "TestUtil.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Opens a picker with `open` and, once it shows, runs `use` on it; the picker is cancelled
// afterwards unless `use` closed it. Answers what `open` answered.
QString RunPicker(const std::function<QString()>& open, const std::function<void(QDialog&)>& use)
{
    // Set only once a modal dialog was really found, so that a picker which never opened fails the
    // test instead of skipping the checks in `use` unnoticed.
    bool shown = false;
    // The timer has to be queued before open() is called, because open() blocks in the dialog's
    // own event loop until the picker closes. That loop is what fires the timer, and so `use` runs
    // while the dialog is up.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        use(*dialog);
        // A dialog that `use` already accepted or cancelled is hidden by now and must be left
        // alone, or its result would be overwritten.
        if (dialog->isVisible())
            dialog->reject();
    });
    // A second way out: after 20 seconds whichever dialog is modal gets rejected, so a picker left
    // open ends in a failed check rather than blocking the run. The timer is a local object and
    // stops when this function returns, so it cannot close the picker of a later call.
    QTimer guard;
    guard.setSingleShot(true);
    guard.callOnTimeout([] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    guard.start(20000);
    const QString code = open();
    EXPECT_TRUE(shown) << "the picker was not shown modally";
    return code;
}

// The image is written for people to look at; only the saving is checked, nothing compares the
// pixels.
void SaveScreenshot(QDialog& dialog, const QString& name)
{
    EXPECT_TRUE(dialog.grab().save(TestOutputPath(name))) << name.toStdString();
}

// Controls are found by object name, which makes names such as btnOk, rtList and rzeFind part of
// what the dialogs must keep. findChild answers null for a name it does not find.
QPushButton* Ok(QDialog& dialog) { return dialog.findChild<QPushButton*>(QStringLiteral("btnOk")); }

// --- tree picker -------------------------------------------------------------------------

QString NodeCode(const QTreeWidgetItem* item) { return item ? item->text(0).section(QStringLiteral("  "), 0, 0) : QString(); }

QTreeWidget* Tree(QDialog& dialog) { return dialog.findChild<QTreeWidget*>(QStringLiteral("rtList")); }

// Codes of the selected node and its parents, from the top; each must be expanded.
QStringList SelectedPath(QTreeWidget* tree)
{
    QStringList path;
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    // Climbs from the selected node to the top and prepends each code, so 010111 ends up as 01,
    // 010100, 010110, 010111. With nothing selected the loop does not run and the path is empty,
    // which is how the tests recognise that no node was preselected.
    for (QTreeWidgetItem* item = selected.isEmpty() ? nullptr : selected.first(); item; item = item->parent()) {
        // The selected node itself may stay collapsed; only the nodes above it have to be open for
        // it to be seen.
        if (item != selected.first()) {
            EXPECT_TRUE(item->isExpanded()) << NodeCode(item).toStdString();
        }
        path.prepend(NodeCode(item));
    }
    return path;
}

// Finds a direct child by its code; a null parent means the top level. The parent is expanded
// first because a node has no children until then. A code not found records a failure and answers
// null, so the test goes on with a null item.
QTreeWidgetItem* Child(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& code)
{
    if (parent)
        parent->setExpanded(true);
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : tree->topLevelItem(i);
        if (NodeCode(item) == code)
            return item;
    }
    ADD_FAILURE() << "no node " << code.toStdString();
    return nullptr;
}

TEST(TreePicker, ShortTradeCodeIsLengthenedAndPreselectedNodeByNode)
{
    // The tree is keyed by six-digit codes, so the short 0111 must first become 010111 before a
    // node can match. The nodes on the way there have not been built yet, and preselecting has to
    // open them level by level.
    const QString code = RunPicker([] { return SelectTradeCode(nullptr, QStringLiteral("0111"), 1); },
                                   [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("请选择经济行业"));
        // The upper levels are filled up with zeros: division 010100, group 010110, then the class
        // 010111.
        EXPECT_EQ(SelectedPath(Tree(dialog)),
                  (QStringList{"01", "010100", "010110", "010111"}));
        EXPECT_EQ(Tree(dialog)->selectedItems().first()->text(0), QStringLiteral("010111  谷物的种植"));
        EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("lblHint"))->isVisible());
        SaveScreenshot(dialog, QStringLiteral("codebook-trade-picker.png"));
        Ok(dialog)->click();
    });
    EXPECT_EQ(code, QStringLiteral("010111"));
}

// Runs the same steps with and without the leaf-only flag. With it OK stays disabled on the group
// 010110, and only the class 010112 can be taken; without it the group itself is a valid answer.
TEST(TreePicker, LeafOnlyRefusesBranches)
{
    for (const int leafOnly : {1, 0}) {
        const QString code = RunPicker([leafOnly] { return SelectTradeCode(nullptr, QString(), leafOnly); },
                                       [leafOnly](QDialog& dialog) {
            QTreeWidget* tree = Tree(dialog);
            EXPECT_FALSE(Ok(dialog)->isEnabled()) << "nothing selected yet";
            EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblHint"))->isVisibleTo(&dialog), leafOnly != 0);
            // The calls run from the inside out, and each one expands the node that the one before
            // it found, so all three levels exist by the time the group is looked up.
            QTreeWidgetItem* group = Child(tree, Child(tree, Child(tree, nullptr, "01"), "010100"), "010110");
            tree->setCurrentItem(group);
            EXPECT_EQ(Ok(dialog)->isEnabled(), leafOnly == 0);
            // Emitting the signal directly runs the picker's handler before the next line, without
            // needing the node's position on the screen.
            emit tree->itemDoubleClicked(group, 0);
            EXPECT_TRUE(dialog.isVisible()) << "a double click on a branch never confirms";
            if (leafOnly) {
                QTreeWidgetItem* leaf = Child(tree, group, "010112");
                tree->setCurrentItem(leaf);
                EXPECT_TRUE(Ok(dialog)->isEnabled());
                emit tree->itemDoubleClicked(leaf, 0);
            } else {
                // For a branch the OK button is the way to confirm even when branches are allowed,
                // since a double click leaves the dialog open in both modes.
                Ok(dialog)->click();
            }
        });
        EXPECT_EQ(code, leafOnly ? QStringLiteral("010112") : QStringLiteral("010110"));
    }
}

TEST(TreePicker, ShortTradeCodeAnswersTheFourDigitCode)
{
    // The long code is accepted for the preselection, but the answer drops the section number:
    // 010111 goes in and 0111 comes out.
    EXPECT_EQ(RunPicker([] { return SelectShortTradeCode(nullptr, QStringLiteral("010111"), 1); },
                        [](QDialog& dialog) { Ok(dialog)->click(); }),
              QStringLiteral("0111"));
    // Cancel answers an empty text, not the code passed in, so a caller must keep its old value
    // when it gets nothing back.
    EXPECT_EQ(RunPicker([] { return SelectShortTradeCode(nullptr, QStringLiteral("0111"), 1); },
                        [](QDialog& dialog) {
                            dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
                        }),
              QString());
}

TEST(TreePicker, ChildrenAreBuiltWhenFirstExpanded)
{
    // The answer is of no interest here; RunPicker cancels the dialog after the checks.
    RunPicker([] { return SelectTradeCode(nullptr, QString(), 0); }, [](QDialog& dialog) {
        QTreeWidget* tree = Tree(dialog);
        EXPECT_EQ(tree->topLevelItemCount(), 20);
        QTreeWidgetItem* mining = tree->topLevelItem(1);
        EXPECT_EQ(NodeCode(mining), QStringLiteral("02"));
        EXPECT_EQ(mining->childCount(), 0);
        // With no children yet, Qt would draw no expand arrow by default; this policy shows one,
        // without which the user could not open the node and so have its children built.
        EXPECT_EQ(mining->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        mining->setExpanded(true);
        EXPECT_EQ(mining->childCount(), 6) << "divisions 06 to 11";
        // A division with a single group and class is one leaf line.
        QTreeWidgetItem* other = Child(tree, mining, "021100");
        // Leaves only this lambda when it fails; RunPicker then still closes the dialog.
        ASSERT_NE(other, nullptr);
        other->setExpanded(true);
        // Zero after expanding, unlike the zero of the mining node above: here there is nothing
        // further to build.
        EXPECT_EQ(other->childCount(), 0);
    });
}

// In the 2011 table the section is a letter that does not appear in the class code, so the prefix
// of 0610 does not lead to B. The chain still has to start at that letter and go on through 06 and
// 061. A lower-case section letter finds its node, and an unknown code leaves the tree without a
// selection.
TEST(TreePicker, Trade2011PreselectsItsSectionChain)
{
    struct TCase {
        const char* current;
        QStringList path;
    };
    const TCase cases[] = {
        {"0111", {"A", "01", "011", "0111"}},
        {"A", {}},  // the first line is never preselected
        {"b", {"B"}},
        {"0610", {"B", "06", "061", "0610"}},
        {"XYZ", {}},
    };
    for (const TCase& c : cases) {
        RunPicker([&c] { return SelectTradeCode2011(nullptr, QString::fromUtf8(c.current), 0); },
                  [&c](QDialog& dialog) {
            EXPECT_EQ(SelectedPath(Tree(dialog)), c.path) << c.current;
            if (QString::fromUtf8(c.current) == QStringLiteral("0111"))
                SaveScreenshot(dialog, QStringLiteral("codebook-trade2011-picker.png"));
        });
    }
    // The answer is the plain four-digit class code, with no section letter before it.
    EXPECT_EQ(RunPicker([] { return SelectTradeCode2011(nullptr, QStringLiteral("0111"), 1); },
                        [](QDialog& dialog) { Ok(dialog)->click(); }),
              QStringLiteral("0111"));
}

TEST(TreePicker, DistrictsAndEconomicTypes)
{
    RunPicker([] { return SelectDistrictCode(nullptr, QStringLiteral("440300"), 0); }, [](QDialog& dialog) {
        QTreeWidget* tree = Tree(dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("请选择所在行政区域"));
        // The district list has 36 lines, of which 31 stand at the top; the other five are the
        // separately planned cities, shown beneath their provinces as 440300 is under 440000.
        EXPECT_EQ(tree->topLevelItemCount(), 31);
        EXPECT_EQ(SelectedPath(tree), (QStringList{"440000", "440300"}));
        EXPECT_EQ(tree->selectedItems().first()->text(0), QStringLiteral("440300  深圳市"));
    });
    EXPECT_EQ(RunPicker([] { return SelectEconomicCode(nullptr, QStringLiteral("141"), 1); },
                        [](QDialog& dialog) {
                            // The full list has three roots, while the foreign one below has two,
                            // as it holds only codes that begin with 2 or 3.
                            EXPECT_EQ(Tree(dialog)->topLevelItemCount(), 3);
                            // The parent of a type is found by putting zeros for its last digits:
                            // 141 lies under 140, and that under 100.
                            EXPECT_EQ(SelectedPath(Tree(dialog)), (QStringList{"100", "140", "141"}));
                            Ok(dialog)->click();
                        }),
              QStringLiteral("141"));
    RunPicker([] { return SelectFgnEcoCode(nullptr, QStringLiteral("351"), 0); }, [](QDialog& dialog) {
        EXPECT_EQ(Tree(dialog)->topLevelItemCount(), 2);
        EXPECT_EQ(SelectedPath(Tree(dialog)), (QStringList{"300", "350", "351"}));
    });
}

// --- country picker ----------------------------------------------------------------------

constexpr int CodeColumn = 2;

QTreeWidget* Countries(QDialog& dialog) { return dialog.findChild<QTreeWidget*>(QStringLiteral("rlCounty")); }

QString SelectedCountry(QDialog& dialog)
{
    const QList<QTreeWidgetItem*> selected = Countries(dialog)->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(CodeColumn);
}

// Reads the rows in the order the list shows at the moment, so the result also tells how it is
// sorted.
QStringList CountryCodes(QDialog& dialog)
{
    QStringList codes;
    QTreeWidget* list = Countries(dialog);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        codes.append(list->topLevelItem(i)->text(CodeColumn));
    return codes;
}

TEST(AreaPicker, OffersChinaOnlyWhenAskedAndNeverThePlaceholder)
{
    for (const bool withChina : {false, true}) {
        RunPicker([withChina] { return SelectAreaCode(nullptr, QString(), withChina); }, [withChina](QDialog& dialog) {
            const QStringList codes = CountryCodes(dialog);
            EXPECT_EQ(codes.contains(QStringLiteral("156")), withChina);
            EXPECT_FALSE(codes.contains(QStringLiteral("000")));
            // The table has 252 lines. Without the placeholder 000 there are 251, and without
            // China 250.
            EXPECT_EQ(codes.size(), withChina ? 251 : 250);
            EXPECT_EQ(codes.first(), QStringLiteral("004")) << "sorted by code";
            EXPECT_FALSE(Ok(dialog)->isEnabled());
        });
    }
}

TEST(AreaPicker, PreselectsAndAnswersTheCode)
{
    // The flag for China is false here; it affects that one row and must not hinder the
    // preselection of another country.
    const QString code = RunPicker([] { return SelectAreaCode(nullptr, QStringLiteral("840"), false); },
                                   [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("请选择国家或地区"));
        EXPECT_EQ(SelectedCountry(dialog), QStringLiteral("840"));
        const QTreeWidgetItem* row = Countries(dialog)->selectedItems().first();
        EXPECT_EQ(row->text(0), QStringLiteral("M"));
        EXPECT_EQ(row->text(1), QStringLiteral("美国"));
        EXPECT_EQ(row->text(3), QStringLiteral("USA"));
        EXPECT_EQ(row->text(4), QStringLiteral("United States"));
        SaveScreenshot(dialog, QStringLiteral("codebook-area-picker.png"));
        Ok(dialog)->click();
    });
    EXPECT_EQ(code, QStringLiteral("840"));
    // OK with nothing selected counts as cancel; a double click on a row confirms.
    EXPECT_EQ(RunPicker([] { return SelectAreaCode(nullptr, QString(), true); },
                        [](QDialog& dialog) { dialog.accept(); }),
              QString());
    // Row 3 is the fourth in code order, which is 012. The double click alone closes the dialog,
    // so RunPicker finds it hidden and does not cancel.
    EXPECT_EQ(RunPicker([] { return SelectAreaCode(nullptr, QString(), true); },
                        [](QDialog& dialog) {
                            QTreeWidget* list = Countries(dialog);
                            list->setCurrentItem(list->topLevelItem(3));
                            emit list->itemDoubleClicked(list->topLevelItem(3), 0);
                        }),
              QStringLiteral("012"));
}

// The search takes the row it names whole before those that begin with it or hold it (美国 is 840,
// not 581 美国本土外小岛屿, which comes first by code); find-next goes through the rows holding
// it in the list's present order.
TEST(AreaPicker, SearchFindsTheRowNamedWholeThenGoesOnInTheListOrder)
{
    RunPicker([] { return SelectAreaCode(nullptr, QString(), true); }, [](QDialog& dialog) {
        auto* find = dialog.findChild<QLineEdit*>(QStringLiteral("rzeFind"));
        auto* next = dialog.findChild<QPushButton*>(QStringLiteral("btnFind"));
        // Blanks around the text and the case of the letters are ignored, so " usa " meets USA.
        find->setText(QStringLiteral(" usa "));
        EXPECT_EQ(SelectedCountry(dialog), QStringLiteral("840")) << "through its alpha-3 column";
        find->setText(QStringLiteral("美国"));
        EXPECT_EQ(SelectedCountry(dialog), QStringLiteral("840"));
        // No row has this as its whole name, so the search falls back to a row that begins with
        // it.
        find->setText(QStringLiteral("美国本"));
        EXPECT_EQ(SelectedCountry(dialog), QStringLiteral("581")) << "begun";
        find->setText(QStringLiteral("中国"));
        EXPECT_EQ(SelectedCountry(dialog), QStringLiteral("156"));
        QStringList found;
        // Each click starts from the selected row: from 156 on to 158, 344 and 446, and the fourth
        // wraps round to 156.
        for (int i = 0; i < 4; ++i) {
            next->click();
            found.append(SelectedCountry(dialog));
        }
        EXPECT_EQ(found, (QStringList{"158", "344", "446", "156"})) << "the last find starts again at the top";
        // After sorting by the Chinese name find-next follows the new order: 中国 now comes after
        // its longer names, so the next row holding it is the first of them again.
        Countries(dialog)->sortByColumn(1, Qt::DescendingOrder);
        // The box already holds 中国, and QLineEdit reports no change when it is given the text it
        // has. Clearing it first makes the second setText a real change, so the search runs again.
        find->setText(QString());
        find->setText(QStringLiteral("中国"));
        EXPECT_EQ(SelectedCountry(dialog), QStringLiteral("156"));
        // 156 is now the last row holding the text, so the step wraps to the top of the new order,
        // where 344 is the first.
        next->click();
        EXPECT_EQ(SelectedCountry(dialog), QStringLiteral("344"));
    });
}

TEST(AreaPicker, TypingKeyByKeyKeepsTheSearchBoxAndEnterTakesTheRowFound)
{
    const QString code = RunPicker([] { return SelectAreaCode(nullptr, QString(), false); }, [](QDialog& dialog) {
        auto* find = dialog.findChild<QLineEdit*>(QStringLiteral("rzeFind"));
        // Each key starts a search that selects a row. If that moved the focus to the list, the
        // letters after the first would miss the box, which is why both the text and the focus are
        // checked after typing.
        find->setFocus();
        QTest::keyClicks(find, QStringLiteral("usa"));
        EXPECT_EQ(find->text(), QStringLiteral("usa"));
        EXPECT_EQ(dialog.focusWidget(), find);
        EXPECT_EQ(SelectedCountry(dialog), QStringLiteral("840"));
        // Enter in the box must close the dialog with the found row; otherwise RunPicker would
        // cancel it and the code would be empty.
        QTest::keyClick(find, Qt::Key_Return);
    });
    EXPECT_EQ(code, QStringLiteral("840"));
}

// --- currency picker ---------------------------------------------------------------------

TEST(WbPicker, ListsTheCurrenciesAndAnswersTheChosenCode)
{
    const QString code = RunPicker([] { return SelectWbCode(nullptr, QStringLiteral("840")); }, [](QDialog& dialog) {
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("lvWB"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("请选择外币币种"));
        EXPECT_EQ(list->topLevelItemCount(), 42);
        // Codes are texts with their leading zeros, so 036 must not turn into 36.
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("036"));
        EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("澳大利亚元"));
        // Fatal, since first() on an empty list is not allowed. It leaves only the lambda, after
        // which the picker is cancelled.
        ASSERT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->selectedItems().first()->text(1), QStringLiteral("美元"));
        EXPECT_TRUE(Ok(dialog)->isEnabled());
        SaveScreenshot(dialog, QStringLiteral("codebook-currency-picker.png"));
        emit list->itemDoubleClicked(list->selectedItems().first(), 0);
    });
    EXPECT_EQ(code, QStringLiteral("840"));
    // With no current code the picker must not choose a row by itself, so OK has nothing to
    // confirm and stays disabled.
    RunPicker([] { return SelectWbCode(nullptr, QString()); }, [](QDialog& dialog) {
        EXPECT_TRUE(dialog.findChild<QTreeWidget*>(QStringLiteral("lvWB"))->selectedItems().isEmpty());
        EXPECT_FALSE(Ok(dialog)->isEnabled());
    });
}

}  // namespace
