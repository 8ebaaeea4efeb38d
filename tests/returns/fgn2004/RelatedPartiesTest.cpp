// The related-party block of A1300: its stream, the dialog that is the only place it is edited
// (nothing reaches the declaration before OK), and the relationship form A1301 that shows it.
#include "F1Book.h"
#include "FgnFixture.h"
#include "FgnForms.h"
#include "FilingElements.h"
#include "NewAssociate.h"
#include "QvGbk.h"
#include "RelatedParties.h"
#include "StandCodeItem.h"
#include "UnitReportA130.h"
#include "WizardDriver.h"
#include "XmlDoc.h"

#include <QCheckBox>
#include <QDialog>
#include <QMessageBox>
#include <QLineEdit>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <memory>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace Fgn2004;

namespace {

// The fixed fields are filled with the same values for each enterprise, so tests vary only name,
// relations and trades. `relations` is a string of eight characters, one per relation: "10000001"
// stands for the first and the eighth.
TRelEnterprise Enterprise(const QString& name, const QString& relations, QList<TRelTrade> trades = {})
{
    TRelEnterprise e;
    e.Name = name;
    e.Address = QStringLiteral("香港中环皇后大道中1号");
    e.MainBusiness = QStringLiteral("精密零件");
    e.Manager = QStringLiteral("陈志明");
    e.Phone = QStringLiteral("852-2345678");
    e.AreaCode = QStringLiteral("344");
    e.Relations = relations;
    // A fraction of .25 is exact in binary, so the tests can compare the capital with plain
    // equality after a round trip.
    e.Capital = 5000000.25;
    e.Trades = trades;
    return e;
}

// Two enterprises cover both shapes of the list: the first has trades of kinds 1, 4 and 5, with
// and without fee and content, the second has none. A trade is written as kind, flags, amount,
// fee, content.
TRepA1300Data SampleBlock()
{
    TRepA1300Data block;
    // Each of the 28 figures differs (1000.5, 2001, 3001.5 and so on), so a figure that is skipped
    // or stored at the wrong index shows up in the comparison.
    for (int i = 0; i < 28; ++i)
        block.NonRelated[i] = 1000.5 * (i + 1);
    block.Enterprises = {
        Enterprise(QStringLiteral("香港精工控股有限公司"), QStringLiteral("10000001"),
                   {{1, RelForeign, 120000.55, 0, {}}, {4, 0, 30000, 150.75, {}},
                    {5, RelInflow | RelOwnership, 8000, 0, QStringLiteral("机器设备")}}),
        Enterprise(QStringLiteral("上海浦江贸易有限公司"), QStringLiteral("01000000")),
    };
    return block;
}

// Compares field by field. The sizes are asserted before the lists are indexed; a failed ASSERT
// leaves only this helper, and the calling test goes on.
void ExpectSameBlock(const TRepA1300Data& a, const TRepA1300Data& b)
{
    EXPECT_EQ(a.NonRelated, b.NonRelated);
    ASSERT_EQ(a.Enterprises.size(), b.Enterprises.size());
    for (int i = 0; i < a.Enterprises.size(); ++i) {
        const TRelEnterprise& x = a.Enterprises[i];
        const TRelEnterprise& y = b.Enterprises[i];
        // The seven texts are compared as one list, so a failure prints the whole enterprise and
        // not a single field.
        EXPECT_EQ(QStringList({x.Name, x.Address, x.MainBusiness, x.Manager, x.Phone, x.AreaCode, x.Relations}),
                  QStringList({y.Name, y.Address, y.MainBusiness, y.Manager, y.Phone, y.AreaCode, y.Relations}));
        // Doubles are compared exactly, here and for the trades: the stream must give back the
        // same value, not a rounded one.
        EXPECT_EQ(x.Capital, y.Capital);
        ASSERT_EQ(x.Trades.size(), y.Trades.size()) << x.Name.toStdString();
        for (int k = 0; k < x.Trades.size(); ++k) {
            EXPECT_EQ(x.Trades[k].Kind, y.Trades[k].Kind);
            EXPECT_EQ(x.Trades[k].Flags, y.Trades[k].Flags);
            EXPECT_EQ(x.Trades[k].Amount, y.Trades[k].Amount);
            EXPECT_EQ(x.Trades[k].Fee, y.Trades[k].Fee);
            EXPECT_EQ(x.Trades[k].Content, y.Trades[k].Content);
        }
    }
}

// Finds a widget by type and object name at any depth below the window. The check is an EXPECT
// because ASSERT cannot be used in a function that returns a value; a wrong name is reported here
// and the caller receives null.
template <typename T>
T* Child(QWidget* window, const char* name)
{
    T* child = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Fills page 1 with an enterprise, as the country picker leaves it.
void Enter(QWidget* window, const QString& name, const QString& country, std::initializer_list<int> relations)
{
    // Reset comes first because the page may still show a selected enterprise. It empties the
    // fields not set below (address, manager, phone) and clears the relation boxes, so only the
    // relations passed in end up checked.
    Child<QPushButton>(window, "BIReset")->click();
    Child<QLineEdit>(window, "BIName")->setText(name);
    // The field holds code, tab and country name. The dialog stores only the code: "344\t国家" comes
    // back as the area code "344".
    Child<QLineEdit>(window, "BICounty")->setText(country + u'\t' + QStringLiteral("国家"));
    // The blanks around the text are there on purpose: the stored main business must come back
    // without them.
    Child<QLineEdit>(window, "BIProject")->setText(QStringLiteral("  电子元件  "));
    Child<QLineEdit>(window, "BIRegAmount")->setText(QStringLiteral("1234.5"));
    // Relations count from 1, as the box names do, so {1, 8} gives the stored string "10000001".
    // The Latin-1 temporary lives to the end of the full expression, which covers the lookup by
    // its pointer.
    for (int k : relations)
        Child<QCheckBox>(window, QStringLiteral("BIRelation%1").arg(k).toLatin1().constData())->setChecked(true);
}

}  // namespace

// A round trip must give back an equal block, and then each shorter prefix of the same bytes is
// loaded. A prefix may lose what lies behind the cut but must not invent enterprises.
TEST(RelatedBlock, StreamsEveryFieldAndReadsATruncatedBlockAsFarAsItIsWhole)
{
    const TRepA1300Data block = SampleBlock();
    const QByteArray bytes = SaveA1300Block(block);
    ExpectSameBlock(LoadA1300Block(bytes), block);
    // 224 bytes of figures, then the count: an empty list is the smallest block.
    EXPECT_EQ(SaveA1300Block(TRepA1300Data()).size(), 228);
    // Runs from the empty array up to one byte short of the whole, so the cut falls once at each
    // position: inside a figure, a count, a text and a trade.
    for (qsizetype size = 0; size < bytes.size(); ++size) {
        const TRepA1300Data cut = LoadA1300Block(bytes.left(size));
        EXPECT_LE(cut.Enterprises.size(), 2);
        // The figures are read all or none: 28 doubles of 8 bytes make 224 bytes, and with even
        // one byte missing they all keep their defaults.
        if (size < 224) {
            EXPECT_EQ(cut.NonRelated, TRepA1300Data().NonRelated) << size;
        }
    }
}

// Counts and a length byte inside a valid block are overwritten, and the loader has to stop at the
// end of the bytes whatever they claim. Each case says how many enterprises survive and how many
// trades the first one keeps.
TEST(RelatedBlock, CountsReadFromTheBlockNeverTakeTheReaderPastIt)
{
    TRepA1300Data sample = SampleBlock();
    const QByteArray whole = SaveA1300Block(sample);
    // Overwrites four bytes in a fresh copy of the valid block, so the cases do not affect each
    // other. The value is laid down in the byte order of the machine.
    const auto withInteger = [&](int at, std::int32_t value) {
        QByteArray bytes = whole;
        bytes.replace(at, 4, QByteArray(reinterpret_cast<const char*>(&value), 4));
        return bytes;
    };
    // The enterprise count stands at 224, the first enterprise's trade count after its strings and
    // its capital.
    int tradesAt = 224 + 4;
    // Each text is stored as one length byte followed by its GBK bytes, so "344" takes 4 bytes and
    // "10000001" takes 9. Lengths must be taken from the encoded text: a Chinese character is one
    // QChar but two bytes in GBK.
    for (const QString& text : {sample.Enterprises[0].Name, sample.Enterprises[0].Address, sample.Enterprises[0].MainBusiness,
                                sample.Enterprises[0].Manager, sample.Enterprises[0].Phone, sample.Enterprises[0].AreaCode,
                                sample.Enterprises[0].Relations})
        tradesAt += 1 + static_cast<int>(GbkEncode(text).size());
    // The capital, a double of 8 bytes, stands between the last text and the trade count.
    tradesAt += 8;
    // `firstTrades` of -1 means that the number is not checked: with a huge trade count it depends
    // on how many trades the remaining bytes happen to yield.
    const struct {
        const char* what;
        QByteArray bytes;
        qsizetype enterprises;
        qsizetype firstTrades;
    } cases[] = {
        {"whole", whole, 2, 3},
        {"a huge enterprise count", withInteger(224, 0x7FFFFFFF), 2, 3},
        {"a negative enterprise count", withInteger(224, -5), 0, 0},
        // What follows the first enterprise's trades is taken for more of them, as far as it goes.
        {"a huge trade count", withInteger(tradesAt, 1000000000), 1, -1},
        {"a negative trade count", withInteger(tradesAt, -1), 1, 0},
        {"a name longer than the block", whole.left(228) + QByteArray(1, '\xFF') + whole.mid(229, 10), 0, 0},
    };
    // In the last case byte 228, the length of the first name, becomes 255 while only 10 bytes
    // follow. The name cannot be read whole, so no enterprise is kept at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TRepA1300Data read = LoadA1300Block(c.bytes);
        // The figures stand before the first altered byte, so they must come through whole in each
        // case.
        EXPECT_EQ(read.NonRelated, sample.NonRelated);
        ASSERT_EQ(read.Enterprises.size(), c.enterprises);
        if (c.enterprises > 0) {
            EXPECT_EQ(read.Enterprises[0].Name, sample.Enterprises[0].Name);
            if (c.firstTrades >= 0) {
                EXPECT_EQ(read.Enterprises[0].Trades.size(), c.firstTrades);
            }
        }
    }
}

// The block of one return is handed to another through AssignData. The enterprises keep their
// names, addresses, relations and capital, while the 28 non-related figures become zero and the
// trades are dropped.
TEST(RelatedBlock, AFollowingYearTakesOverTheEnterprisesOnly)
{
    TFgnTest t;
    TQvReportData* previous = t.Kind->FindReportData(t.NewDecl(2007), IdA1300);
    TBlockReport::SetBlockBytes(previous, SaveA1300Block(SampleBlock()));
    TQvReportData* next = t.Kind->FindReportData(t.NewDecl(2007), IdA1300);
    next->Report->AssignData(previous, next);
    TRepA1300Data expected = SampleBlock();
    expected.NonRelated = {};
    for (TRelEnterprise& e : expected.Enterprises)
        e.Trades.clear();
    ExpectSameBlock(LoadA1300Block(TBlockReport::BlockBytes(next)), expected);
}

// The dialog is run twice on the same return: first cancelled after an enterprise was appended,
// then confirmed. The first run shows that appending changes only the dialog's own copy, the
// second that OK writes the block and adds the forms.
TEST(RelatedDialog, CancelWritesNothingAndOkWritesTheBlockAndCreatesTheDetailForms)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006);
    // A return of 2006 starts without A1300, so the record found after OK must have been created
    // by the dialog.
    ASSERT_FALSE(TFgnTest::Codes(d).contains(QStringLiteral("A1300")));
    TQvReportData* info = d->ReportDataList->first();
    {
        // The driver takes one function per expected modal window. Its own scope ends it before
        // the next driver is set up for the second run.
        TModalDriver driver({[](QWidget* window) {
            Enter(window, QStringLiteral("香港精工控股有限公司"), QStringLiteral("344"), {1});
            Child<QPushButton>(window, "BIAppend")->click();
            Child<QPushButton>(window, "btnCancel")->click();
        }});
        // Null is the answer for a cancelled dialog; after OK the function returns the record to
        // show, A1301.
        EXPECT_EQ(ShowRelating(info), nullptr);
    }
    EXPECT_FALSE(TFgnTest::Codes(d).contains(QStringLiteral("A1300")));
    EXPECT_EQ(d->Modified, 0);

    TQvReportData* shown = nullptr;
    {
        TModalDriver driver({[](QWidget* window) {
            Enter(window, QStringLiteral("香港精工控股有限公司"), QStringLiteral("344"), {1, 8});
            Child<QPushButton>(window, "BIAppend")->click();
            Enter(window, QStringLiteral("上海浦江贸易有限公司"), QStringLiteral("156"), {2});
            Child<QPushButton>(window, "BIAppend")->click();
            // An edit of the non-related figures. FIN5 belongs to index 12 of the block's 28
            // figures, as checked at the end, and the figures that were not typed stay 0.
            Child<QLineEdit>(window, "FIN5")->setText(QStringLiteral("88.12"));
            Child<QPushButton>(window, "btnOK")->click();
        }});
        shown = ShowRelating(info);
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Report->GetCode(), IdA1301);
    EXPECT_EQ(d->Modified, 1);
    const QStringList codes = TFgnTest::Codes(d);
    // The slice starts at A1300 and takes eight codes, so the test fixes their order and that no
    // other form stands between them.
    EXPECT_EQ(codes.mid(codes.indexOf(QStringLiteral("A1300")), 8),
              (QStringList{"A1300", "A1301", "A1302", "A1303", "A1304", "A1305", "A1306", "A1307"}));
    const TRepA1300Data block = ReadRelatedBlock(info);
    ASSERT_EQ(block.Enterprises.size(), 2);
    const TRelEnterprise& first = block.Enterprises[0];
    EXPECT_EQ(first.Name, QStringLiteral("香港精工控股有限公司"));
    EXPECT_EQ(first.AreaCode, QStringLiteral("344"));
    EXPECT_EQ(first.MainBusiness, QStringLiteral("电子元件")) << "trimmed";
    EXPECT_EQ(first.Relations, QStringLiteral("10000001"));
    EXPECT_EQ(first.Capital, 1234.5);
    EXPECT_EQ(block.Enterprises[1].AreaCode, QStringLiteral("156"));
    EXPECT_EQ(block.NonRelated[12], 88.12);
    EXPECT_EQ(block.NonRelated[0], 0);
}

// The dialog opens on a stored block; one enterprise is rewritten by Modify and the other deleted.
// Append and Modify depend on the name: a name already listed can be modified but not appended,
// and neither blank business nor missing relations are accepted.
TEST(RelatedDialog, EditsEnterprisesByNameAndKeepsTheTransactionsOfThoseThatStay)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2007);
    TQvReportData* a1300 = t.Kind->FindReportData(d, IdA1300);
    ASSERT_NE(a1300, nullptr);
    TBlockReport::SetBlockBytes(a1300, SaveA1300Block(SampleBlock()));
    TQvReportData* info = d->ReportDataList->first();
    TModalDriver driver({[](QWidget* window) {
        auto* list = Child<QTreeWidget>(window, "BIList");
        ASSERT_EQ(list->topLevelItemCount(), 2);
        // Column 0 holds the name and columns 1 to 8 the relations, one each, so "10000001" shows
        // a mark in columns 1 and 8 and nothing in column 2.
        EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("√"));
        EXPECT_EQ(list->topLevelItem(0)->text(2), QString());
        EXPECT_EQ(list->topLevelItem(0)->text(8), QStringLiteral("√"));
        auto* append = Child<QPushButton>(window, "BIAppend");
        auto* modify = Child<QPushButton>(window, "BIModify");
        // Selecting a row shows it; the same name in other letter case can only be modified.
        list->topLevelItem(0)->setSelected(true);
        EXPECT_EQ(Child<QLineEdit>(window, "BIName")->text(), QStringLiteral("香港精工控股有限公司"));
        EXPECT_TRUE(Child<QLineEdit>(window, "BICounty")->text().startsWith(QStringLiteral("344\t")));
        // Enter resets the page and types the second enterprise's name anew, so the buttons are
        // judged by the typed name against the list.
        Enter(window, QStringLiteral("上海浦江贸易有限公司"), QStringLiteral("156"), {3});
        Child<QLineEdit>(window, "BIName")->setText(QStringLiteral("上海浦江贸易有限公司"));
        EXPECT_FALSE(append->isEnabled());
        EXPECT_TRUE(modify->isEnabled());
        // Incomplete: no relation, or no main business.
        Child<QCheckBox>(window, "BIRelation3")->setChecked(false);
        EXPECT_FALSE(modify->isEnabled());
        Child<QCheckBox>(window, "BIRelation3")->setChecked(true);
        // Blanks alone count as an empty main business, just as they are trimmed when stored.
        Child<QLineEdit>(window, "BIProject")->setText(QStringLiteral("   "));
        EXPECT_FALSE(modify->isEnabled());
        Child<QLineEdit>(window, "BIProject")->setText(QStringLiteral("贸易"));
        modify->click();
        EXPECT_EQ(list->topLevelItem(1)->text(3), QStringLiteral("√"));
        // The first enterprise is deleted, with its transactions.
        list->clearSelection();
        // Delete works on the selection, so the old one is cleared first and row 0 is the only row
        // selected.
        list->topLevelItem(0)->setSelected(true);
        Child<QPushButton>(window, "BIDelete")->click();
        EXPECT_EQ(list->topLevelItemCount(), 1);
        Child<QPushButton>(window, "btnOK")->click();
    }});
    ASSERT_NE(ShowRelating(info), nullptr);
    // Modify writes the whole page over the enterprise. Address, manager and phone were left empty
    // by the reset in Enter, so they are expected empty here, while the capital is the 1234.5 that
    // Enter typed.
    TRepA1300Data expected = SampleBlock();
    expected.Enterprises.removeFirst();
    expected.Enterprises[0].Relations = QStringLiteral("00100000");
    expected.Enterprises[0].MainBusiness = QStringLiteral("贸易");
    expected.Enterprises[0].AreaCode = QStringLiteral("156");
    expected.Enterprises[0].Address.clear();
    expected.Enterprises[0].Manager.clear();
    expected.Enterprises[0].Phone.clear();
    expected.Enterprises[0].Capital = 1234.5;
    ExpectSameBlock(ReadRelatedBlock(info), expected);
    // OK must reuse the existing record: the pointer is the same one as before the dialog was
    // opened.
    EXPECT_EQ(t.Kind->FindReportData(d, IdA1300), a1300) << "rewritten in place";
}

// Three enterprises are entered, trades of four kinds are added on their pages, and one enterprise
// is deleted again before OK. The stored trades must carry the choices made on the pages as flags
// and must not include those of the deleted enterprise.
TEST(RelatedDialog, TransactionsAreEnteredPerKindForTheEnterprisesOfPageOne)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2007);
    TQvReportData* info = d->ReportDataList->first();
    TModalDriver driver({[](QWidget* window) {
        Enter(window, QStringLiteral("香港精工控股有限公司"), QStringLiteral("344"), {1});
        Child<QPushButton>(window, "BIAppend")->click();
        Enter(window, QStringLiteral("上海浦江贸易有限公司"), QStringLiteral("156"), {2});
        Child<QPushButton>(window, "BIAppend")->click();
        Enter(window, QStringLiteral("已撤销公司"), QStringLiteral("156"), {3});
        Child<QPushButton>(window, "BIAppend")->click();
        auto* pages = Child<QTabWidget>(window, "PageControl");
        pages->setCurrentIndex(1);

        // QComboBox sends `activated` only for a choice made by the user, so setCurrentIndex alone
        // would not reach a handler of that signal. It is emitted here after the index is set.
        auto pick = [&](const char* combo, int index) {
            auto* name = Child<QComboBox>(window, combo);
            name->setCurrentIndex(index);
            emit name->activated(index);
        };
        // Gives the text of the checked button in the group, or an empty string when none is
        // checked.
        auto choice = [&](const char* group) {
            for (QRadioButton* radio : Child<QGroupBox>(window, group)->findChildren<QRadioButton*>())
                if (radio->isChecked())
                    return radio->text();
            return QString();
        };
        // Goods: the enterprise's country sets abroad or at home; below 1 yuan nothing is added.
        EXPECT_EQ(Child<QComboBox>(window, "BSName")->count(), 3);
        // Index 1 has country 156, which the page marks as at home; index 0 has 344, which it
        // marks as abroad. Picking one after the other shows that the mark follows the enterprise.
        pick("BSName", 1);
        EXPECT_EQ(choice("BSGroup2"), QStringLiteral("境内"));
        pick("BSName", 0);
        EXPECT_EQ(choice("BSGroup2"), QStringLiteral("境外"));
        auto* amount = Child<QLineEdit>(window, "BSAmount");
        amount->setText(QStringLiteral("0.99"));
        // QLineEdit sends `textEdited` only for typing, not for setText, so the signal is emitted
        // by hand after each amount.
        emit amount->textEdited(amount->text());
        EXPECT_FALSE(Child<QPushButton>(window, "BSAppend")->isEnabled());
        amount->setText(QStringLiteral("1234.567"));
        emit amount->textEdited(amount->text());
        Child<QPushButton>(window, "BSAppend")->click();
        // The same enterprise and choices again: only Modify, which replaces the amount.
        EXPECT_FALSE(Child<QPushButton>(window, "BSAppend")->isEnabled());
        // Row and enterprise stay the same and only the amount changes, so the first row ends as
        // 2000.00 and the count does not grow.
        amount->setText(QStringLiteral("2000"));
        emit amount->textEdited(amount->text());
        Child<QPushButton>(window, "BSModify")->click();
        // With sale chosen instead of purchase the entry counts as a new one, and Append takes it
        // with the 2000 still standing in the amount field. The stored sale therefore has the same
        // amount as the purchase.
        Child<QGroupBox>(window, "BSGroup1")->findChildren<QRadioButton*>()[1]->click();  // 销售
        Child<QPushButton>(window, "BSAppend")->click();
        EXPECT_EQ(Child<QTreeWidget>(window, "BSList")->topLevelItemCount(), 2);
        EXPECT_EQ(Child<QTreeWidget>(window, "BSList")->topLevelItem(0)->text(3), QStringLiteral("2000.00"));

        // Financing counts the interest too; services need their content.
        pick("FIName", 2);
        // Neither 0.5 nor 0.6 reaches the limit of 1 yuan, but their sum of 1.1 does, so the row
        // is accepted.
        Child<QLineEdit>(window, "FIAmount")->setText(QStringLiteral("0.5"));
        Child<QLineEdit>(window, "FIInterest")->setText(QStringLiteral("0.6"));
        emit Child<QLineEdit>(window, "FIInterest")->textEdited(QStringLiteral("0.6"));
        Child<QPushButton>(window, "FIAppend")->click();
        EXPECT_EQ(Child<QTreeWidget>(window, "FIList")->topLevelItemCount(), 1);
        pick("LSName", 0);
        Child<QLineEdit>(window, "LSAmount")->setText(QStringLiteral("500"));
        emit Child<QLineEdit>(window, "LSAmount")->textEdited(QStringLiteral("500"));
        EXPECT_FALSE(Child<QPushButton>(window, "LSAppend")->isEnabled());
        // The content is typed with blanks around it and stored as 技术服务, without them.
        Child<QComboBox>(window, "LSContent")->setEditText(QStringLiteral(" 技术服务 "));
        Child<QPushButton>(window, "LSAppend")->click();
        pick("TAName", 0);
        Child<QLineEdit>(window, "TAAmount")->setText(QStringLiteral("8000"));
        Child<QComboBox>(window, "TAContent")->setEditText(QStringLiteral("机器设备"));
        Child<QPushButton>(window, "TAAppend")->click();

        // The third enterprise goes on page 1; its financing row goes with it.
        pages->setCurrentIndex(0);
        // The deletion happens on page 1, while the row that depends on it stands on the financing
        // page. The empty FIList shows that the trades are removed at once and not only on OK.
        auto* list = Child<QTreeWidget>(window, "BIList");
        list->clearSelection();
        list->topLevelItem(2)->setSelected(true);
        Child<QPushButton>(window, "BIDelete")->click();
        pages->setCurrentIndex(3);
        EXPECT_EQ(Child<QTreeWidget>(window, "FIList")->topLevelItemCount(), 0);
        Child<QPushButton>(window, "btnOK")->click();
    }});
    ASSERT_NE(ShowRelating(info), nullptr);
    const TRepA1300Data block = ReadRelatedBlock(info);
    ASSERT_EQ(block.Enterprises.size(), 2);
    const QList<TRelTrade>& trades = block.Enterprises[0].Trades;
    ASSERT_EQ(trades.size(), 4);
    // The trades come back ordered by kind. RelInflow separates the sale from the purchase, and
    // RelForeign comes from the country 344 without any button being clicked for it.
    const struct {
        std::uint16_t kind, flags;
        double amount;
        const char16_t* content;
    } expected[] = {{1, RelForeign, 2000, u""},
                    {1, RelForeign | RelInflow, 2000, u""},
                    {2, RelForeign | RelInflow, 500, u"技术服务"},
                    {5, RelForeign | RelInflow | RelOwnership, 8000, u"机器设备"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(trades[i].Kind, expected[i].kind) << i;
        EXPECT_EQ(trades[i].Flags, expected[i].flags) << i;
        EXPECT_EQ(trades[i].Amount, expected[i].amount) << i;
        EXPECT_EQ(trades[i].Content, QString::fromUtf16(expected[i].content)) << i;
    }
    EXPECT_TRUE(block.Enterprises[1].Trades.isEmpty());
}

// One trade per case is entered and followed through the list and the stored block. The list
// already shows the rounded value, and the stored double must equal the two-digit literal exactly.
TEST(RelatedDialog, AnAmountIsKeptToTheCentWithHalvesAwayFromZero)
{
    // Typed, shown in the list, stored: 0.125 and 1234.125 are exact halves in binary, 2.675 lies
    // just below its half; each goes up, as the forms round.
    const struct {
        const char* typed;
        const char* shown;
        // 2.675 is held as a value slightly below 2.675, so rounding the bare double would give
        // 2.67 instead of 2.68. Rounding halves to even would turn 1234.125 into 1234.12. The
        // negative case goes away from zero, to -1.13.
        double stored;
    } cases[] = {{"1234.567", "1234.57", 1234.57}, {"1234.125", "1234.13", 1234.13}, {"2.675", "2.68", 2.68},
                 {"-1.125", "-1.13", -1.13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new fixture for each case keeps the trade list at one row, so item 0 and trade 0 are
        // the amount just typed.
        TFgnTest t;
        TDeclareRec* d = t.NewDecl(2007);
        TModalDriver driver({[&](QWidget* window) {
            Enter(window, QStringLiteral("香港精工控股有限公司"), QStringLiteral("344"), {1});
            Child<QPushButton>(window, "BIAppend")->click();
            Child<QTabWidget>(window, "PageControl")->setCurrentIndex(1);
            auto* name = Child<QComboBox>(window, "BSName");
            name->setCurrentIndex(0);
            auto* amount = Child<QLineEdit>(window, "BSAmount");
            amount->setText(QLatin1String(c.typed));
            emit amount->textEdited(amount->text());
            Child<QPushButton>(window, "BSAppend")->click();
            EXPECT_EQ(Child<QTreeWidget>(window, "BSList")->topLevelItem(0)->text(3), QLatin1String(c.shown));
            Child<QPushButton>(window, "btnOK")->click();
        }});
        ASSERT_NE(ShowRelating(d->ReportDataList->first()), nullptr);
        EXPECT_EQ(ReadRelatedBlock(d->ReportDataList->first()).Enterprises[0].Trades[0].Amount, c.stored);
    }
}

// With the confirmed status set, the dialog still lists the stored enterprises but its fields and
// OK are disabled. The stored bytes and the Modified mark must be the same afterwards.
TEST(RelatedDialog, AConfirmedDeclarationIsOnlyShown)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2007);
    TQvReportData* a1300 = t.Kind->FindReportData(d, IdA1300);
    const QByteArray stored = SaveA1300Block(SampleBlock());
    TBlockReport::SetBlockBytes(a1300, stored);
    d->Flags = QvStatusConfirmed;
    TModalDriver driver({[](QWidget* window) {
        EXPECT_EQ(Child<QTreeWidget>(window, "BIList")->topLevelItemCount(), 2);
        EXPECT_FALSE(Child<QPushButton>(window, "btnOK")->isEnabled());
        EXPECT_FALSE(Child<QLineEdit>(window, "BIName")->isEnabled());
        EXPECT_FALSE(Child<QLineEdit>(window, "BSN1")->isEnabled());
        // The dialog is accepted directly, past the disabled OK button. Even this way out must
        // give null and write nothing.
        static_cast<QDialog*>(window)->accept();
    }});
    EXPECT_EQ(ShowRelating(d->ReportDataList->first()), nullptr);
    EXPECT_EQ(TBlockReport::BlockBytes(a1300), stored);
    EXPECT_EQ(d->Modified, 0);
}

// The form is filled twice: with an empty block, where row 6 carries a notice instead of an
// enterprise, and with more enterprises than the sheet has rows for, so that the rows below must
// move down.
TEST(RelationForm, ShowsOneRowPerEnterpriseWithItsRelationsAndAllItsTransactions)
{
    TF1Book empty;
    empty.SetMaxRow(20);
    empty.SetMaxCol(12);
    FillRelationForm(&empty, TRepA1300Data());
    EXPECT_EQ(empty.TextRC(6, 1), QStringLiteral("无关联企业数据申报"));

    TF1Book book;
    book.SetMaxRow(22);
    book.SetMaxCol(12);
    // A marker in the last row shows how far the sheet grew. Rows 6 to 21 are needed for 16
    // enterprises, one more than fits above row 22, so the marker ends in row 23.
    book.SetTextRC(22, 1, QStringLiteral("填表说明"));
    TRepA1300Data block = SampleBlock();
    for (int i = 2; i < 16; ++i)
        block.Enterprises.append(Enterprise(QStringLiteral("关联企业%1").arg(i + 1), QStringLiteral("00000000")));
    FillRelationForm(&book, block);
    EXPECT_EQ(book.TextRC(23, 1), QStringLiteral("填表说明")) << "16 enterprises move the rows below by one";
    EXPECT_EQ(book.TextRC(6, 1), QStringLiteral("香港精工控股有限公司"));
    EXPECT_EQ(book.TextRC(6, 2), GetAreaCodeName(QStringLiteral("344")));
    EXPECT_EQ(book.NumberRC(6, 3), 1);
    QStringList marks;
    // The eight relation marks stand in columns 4 to 11, so relation k is in column k + 3.
    for (int col = 4; col <= 11; ++col)
        marks << book.TextRC(6, col);
    EXPECT_EQ(marks, (QStringList{"√", "", "", "", "", "", "", "√"}));
    // The total is 158000.55: the amounts of all three trades, without the guarantee's fee of
    // 150.75. The comparison allows for the last binary digits of the sum.
    EXPECT_DOUBLE_EQ(book.NumberRC(6, 12), 120000.55 + 30000 + 8000) << "guarantees included";
    EXPECT_EQ(book.TextRC(21, 1), QStringLiteral("关联企业16"));
}

// One enterprise gets enough trades of each kind to overflow some lists and not others. The tests
// then check where the lists start and end, how far the rows below move, and that totals and
// non-related figures land in their cells.
TEST(TradeForms, ListTheTradesOfTheirKindSideBySideWithTheTotalsAbove)
{
    TRepA1300Data block;
    // Figure i has the value 100 + i, so a cell's content names its index: 113 in a cell means
    // figure 13.
    for (int i = 0; i < 28; ++i)
        block.NonRelated[i] = 100 + i;
    TRelEnterprise abroad = Enterprise(QStringLiteral("香港精工控股有限公司"), QStringLiteral("10000000"));
    for (int i = 0; i < 20; ++i)
        abroad.Trades.append({1, RelForeign, 10, 0, {}});
    for (int i = 0; i < 3; ++i)
        abroad.Trades.append({1, RelInflow, 7, 0, {}});
    for (int i = 0; i < 12; ++i)
        abroad.Trades.append({3, RelInflow | RelForeign, 1000, 50, {}});
    for (int i = 0; i < 4; ++i)
        abroad.Trades.append({3, 0, 500, 20, {}});
    for (int i = 0; i < 7; ++i)
        abroad.Trades.append({4, 0, 3000, 30, {}});
    abroad.Trades.append({5, RelOwnership, 800, 0, QStringLiteral("机器设备")});
    block.Enterprises = {abroad};
    // Each form gets its own sheet of 50 rows with a marker in the last one. The marker's final
    // row minus 50 is the number of rows inserted.
    auto book = [] {
        auto made = std::make_unique<TF1Book>();
        made->SetMaxRow(50);
        made->SetMaxCol(12);
        made->SetTextRC(50, 1, QStringLiteral("填表说明"));
        return made;
    };

    // Goods: 20 purchases on the left insert 5 rows; the sales still start at row 15.
    auto goods = book();
    FillTradeForm(goods.get(), IdA1301 + 1, block);
    EXPECT_EQ(goods->TextRC(55, 1), QStringLiteral("填表说明"));
    // The purchases fill rows 15 to 34, which is 20 rows where the sheet has 15. The right-hand
    // list shares the inserted rows but has only 3 sales, in rows 15 to 17.
    EXPECT_EQ(goods->TextRC(34, 1), abroad.Name);
    EXPECT_EQ(goods->TextRC(35, 1), QString());
    EXPECT_EQ(goods->TextRC(15, 5), abroad.Name);
    EXPECT_EQ(goods->TextRC(18, 5), QString());
    // Purchases stand in column 4 and sales in column 8; row 7 totals the trades abroad and row 10
    // those at home. The 20 purchases of 10 are abroad and give 200 in row 7, the 3 sales of 7 are
    // at home and give 21 in row 10.
    const struct {
        int row, col;
        double value;
    } goodsCells[] = {{7, 4, 200}, {10, 4, 0}, {7, 8, 0}, {10, 8, 21}, {8, 4, 100}, {8, 8, 101}, {11, 4, 102}, {11, 8, 103}};
    for (const auto& c : goodsCells)
        EXPECT_EQ(goods->NumberRC(c.row, c.col), c.value) << c.row << ',' << c.col;

    // Financing: 12 borrowed in insert 2 rows before 24; the guarantees start at 38 and insert 2
    // more before 40; interest totals and figures below the amounts.
    auto financing = book();
    FillTradeForm(financing.get(), IdA1301 + 3, block);
    // Two rows for the loans and two for the guarantees are inserted, so the marker goes from 50
    // to 54.
    EXPECT_EQ(financing->TextRC(54, 1), QStringLiteral("填表说明"));
    EXPECT_EQ(financing->TextRC(33, 1), abroad.Name);
    EXPECT_EQ(financing->TextRC(34, 1), QString());
    EXPECT_EQ(financing->TextRC(25, 5), abroad.Name);
    EXPECT_EQ(financing->TextRC(26, 5), QString());
    EXPECT_EQ(financing->TextRC(37, 1), QString());
    // Seven guarantees run from row 38 to row 44. Their start already includes the two rows
    // inserted above them for the loans, so the upper list has to be settled first.
    EXPECT_EQ(financing->TextRC(38, 1), abroad.Name);
    EXPECT_EQ(financing->NumberRC(44, 5), 3000);
    EXPECT_EQ(financing->NumberRC(44, 8), 30);
    EXPECT_EQ(financing->TextRC(45, 1), QString());
    EXPECT_EQ(financing->NumberRC(7, 4), 12000);
    EXPECT_EQ(financing->NumberRC(10, 8), 2000);
    // Interest is totalled apart from the amounts: 12 loans at 50 give 600 abroad, and 4 at 20
    // give 80 at home.
    EXPECT_EQ(financing->NumberRC(14, 4), 600);
    EXPECT_EQ(financing->NumberRC(17, 8), 80);
    EXPECT_EQ(financing->NumberRC(15, 8), 113);
    EXPECT_EQ(financing->NumberRC(18, 4), 114);

    // Tangible assets: content and ownership beside the name; a transfer in is on the right.
    auto tangible = book();
    FillTradeForm(tangible.get(), IdA1301 + 4, block);
    // The trade has no RelInflow, which puts it in the right-hand list; without RelForeign its 800
    // is totalled in row 10, at home.
    EXPECT_EQ(tangible->TextRC(15, 7), abroad.Name);
    EXPECT_EQ(tangible->TextRC(15, 10), QStringLiteral("机器设备"));
    EXPECT_EQ(tangible->TextRC(15, 11), QStringLiteral("所有权"));
    EXPECT_EQ(tangible->NumberRC(15, 12), 800);
    EXPECT_EQ(tangible->NumberRC(10, 12), 800);
    EXPECT_EQ(tangible->NumberRC(11, 6), 118);
}

namespace {

// The texts of the elements `name` of a report's filing file, kind 0 the declaration, 1 the
// audit result.
QStringList FiledOf(TQvReportData* data, int kind, const QString& name)
{
    // Goes through the serialized GBK text, so the tests see the values as they stand in the file,
    // already formatted to two decimals where they are amounts.
    TXmlDocument doc = TXmlDocument::Create("SCHEMA");
    EXPECT_EQ(data->Report->WriteXml(data, doc.Root(), kind), 0);
    return FiledElements(doc.Serialize("GBK"), name);
}

// The records of report `id` in the declaration, by their names.
QStringList NamesOf(TDeclareRec* decl, std::int32_t id)
{
    // Keeps the order of the return's list and keeps duplicates, since tests compare the sequence
    // and count reports of the same name.
    QStringList names;
    for (TQvReportData* data : *decl->ReportDataList)
        if (data->Report->GetCode() == id)
            names.append(data->Name);
    return names;
}

// The related-party dialog confirmed with the older reports made too (`empty`: also for an
// enterprise without transactions), after `edit`.
TQvReportData* ConfirmWithOldReports(TDeclareRec* decl, bool empty, const std::function<void(QWidget*)>& edit = {})
{
    // `edit` runs before the options are set and may leave the dialog on any page. The older
    // reports are switched on first, and the option for empty ones is expected to be enabled by
    // then.
    TModalDriver driver({[&](QWidget* window) {
        if (edit)
            edit(window);
        Child<QCheckBox>(window, "cbOldReports")->setChecked(true);
        EXPECT_TRUE(Child<QCheckBox>(window, "cbEmptyReports")->isEnabled());
        Child<QCheckBox>(window, "cbEmptyReports")->setChecked(empty);
        Child<QPushButton>(window, "btnOK")->click();
    }});
    return ShowRelating(decl->ReportDataList->first());
}

// The three names stand for three outcomes, decided by the trades in the block below and not by
// the constant's name: `Goods` in fact has services and a guarantee.
const QString Goods = QStringLiteral("甲技术服务有限公司");
const QString Assets = QStringLiteral("乙设备租赁有限公司");
const QString Guarantor = QStringLiteral("丙担保有限公司");

// Guarantees (kind 4) do not count for the older reports. The first enterprise is left with
// services only and gets an A13(A); the second has assets both owned and used, two lines of the
// form, and gets an A13(B); the third has nothing left to report.
TRepA1300Data OldReportsBlock()
{
    TRepA1300Data block;
    block.Enterprises = {
        Enterprise(Goods, QStringLiteral("10000000"),
                   {{2, RelForeign, 100, 0, QStringLiteral("技术服务")}, {2, 0, 50, 0, QStringLiteral("咨询")}, {4, 0, 9000, 90, {}}}),
        Enterprise(Assets, QStringLiteral("01000000"),
                   {{5, RelOwnership, 800, 0, QStringLiteral("机器设备")}, {5, 0, 200.25, 0, QStringLiteral("厂房")}}),
        Enterprise(Guarantor, QStringLiteral("00100000"), {{4, 0, 5000, 50, {}}}),
    };
    return block;
}

}  // namespace

TEST(OldReports, AnEnterpriseGetsAnA13AForOneKindOfBusinessAndAnA13BForSeveral)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2007);
    TBlockReport::SetBlockBytes(t.Kind->FindReportData(d, IdA1300), SaveA1300Block(OldReportsBlock()));
    // The user's own A13(A) of an enterprise that is no related party of the list stays as it is.
    TQvReportData* own = t.Add(d, QStringLiteral("A130A"));
    own->Report->SetText(own, 0, 0, QStringLiteral("丁自建公司"));
    // Any question would be answered with yes and recorded. The empty message list checked below
    // thus proves that none was asked.
    AutoAnswerMessages(QMessageBox::Yes);
    ClearShownMessages();
    ASSERT_NE(ConfirmWithOldReports(d, false), nullptr);
    EXPECT_TRUE(ShownMessages().isEmpty()) << "nothing of the user's replaced";
    EXPECT_EQ(NamesOf(d, IdA130A), QStringList({QStringLiteral("A13(A)　丁自建公司"), QStringLiteral("A13(A)　") + Goods}));
    EXPECT_EQ(NamesOf(d, IdA130B), QStringList({QStringLiteral("A13(B)　") + Assets}));

    // Services of 100 and 50, the guarantee not counted: one kind, the content of the last.
    TReportDataList a;
    t.Kind->GetReportDataList(d, IdA130A, &a);
    // Index 0 is the user's own report, which was added first; the one made by the dialog follows
    // it.
    const TRepA130AData* goods = A130AOf(a[1]);
    EXPECT_EQ(goods->BusinessType, QStringLiteral("提供劳务业务"));
    EXPECT_EQ(goods->Content, QStringLiteral("咨询"));
    // Several trades are condensed into one line: quantity 1 at a unit price of 100 + 50 = 150,
    // which makes the computed amount 150 as well.
    EXPECT_EQ(goods->Quantity, 1);
    EXPECT_EQ(goods->UnitPrice, 150);
    EXPECT_EQ(a[1]->Report->GetFloat(a[1], 0, 0), 150);
    EXPECT_EQ(goods->Head.Address, QStringLiteral("香港中环皇后大道中1号"));
    EXPECT_EQ(goods->Head.Capital, 5000000.25);
    // Tangible assets owned and used: lines 4 and 5 of A13(B).
    const TRepA130BData* assets = A130BOf(t.Kind->FindReportData(d, IdA130B));
    EXPECT_EQ(assets->Rows[3].SelfReported, 800);
    EXPECT_EQ(assets->Rows[3].Content, QStringLiteral("机器设备"));
    EXPECT_EQ(assets->Rows[4].SelfReported, 200.25);
    // The verified figure starts out equal to the one the enterprise reported.
    EXPECT_EQ(assets->Rows[4].Verified, 200.25);
    EXPECT_EQ(assets->Rows[0].SelfReported, 0);

    // With empty reports the guarantor gets an empty A13(A); made again, the others are taken over.
    ASSERT_NE(ConfirmWithOldReports(d, true), nullptr);
    // The second run adds only the guarantor's report. The existing ones appear once each, so they
    // were reused and not made again.
    EXPECT_EQ(NamesOf(d, IdA130A), QStringList({QStringLiteral("A13(A)　丁自建公司"), QStringLiteral("A13(A)　") + Goods,
                                                QStringLiteral("A13(A)　") + Guarantor}));
    EXPECT_EQ(NamesOf(d, IdA130B).size(), 1);
    // The automatic answer outlives this test, so it is switched off again before the next one.
    AutoAnswerMessages(0);
}

// The enterprise needs an A13(B) while two A13(A) of the same name exist. The test runs once for
// each answer with a fresh return.
TEST(OldReports, AReportOfTheOtherFormIsReplacedOnlyWhenTheUserAgrees)
{
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "yes" : "no");
        TFgnTest t;
        TDeclareRec* d = t.NewDecl(2007);
        TBlockReport::SetBlockBytes(t.Kind->FindReportData(d, IdA1300), SaveA1300Block(OldReportsBlock()));
        // Two A13(A) the user made for the enterprise that now has several kinds of business.
        for (int i = 0; i < 2; ++i) {
            TQvReportData* mine = t.Add(d, QStringLiteral("A130A"));
            mine->Report->SetText(mine, 0, 0, Assets);
        }
        AutoAnswerMessages(answer);
        ClearShownMessages();
        ASSERT_NE(ConfirmWithOldReports(d, false), nullptr);
        // There is a single question although two reports would be removed.
        ASSERT_EQ(ShownMessages().size(), 1);
        EXPECT_TRUE(ShownMessages()[0].contains(QStringLiteral("A13(A)　") + Assets));
        // The answer applies to both reports together: no keeps the two, yes removes the two. The
        // new A13(B) is made in either case.
        EXPECT_EQ(NamesOf(d, IdA130A).count(QStringLiteral("A13(A)　") + Assets), answer == QMessageBox::Yes ? 0 : 2);
        EXPECT_EQ(NamesOf(d, IdA130B), QStringList({QStringLiteral("A13(B)　") + Assets}));
        AutoAnswerMessages(0);
    }
}

// The first run makes the older reports under the old name; the second renames the enterprise in
// the dialog and confirms again. Trades and reports have to follow the new name and leave nothing
// under the old one.
TEST(OldReports, ARenamedEnterpriseKeepsItsTransactionsAndItsReports)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2007);
    TBlockReport::SetBlockBytes(t.Kind->FindReportData(d, IdA1300), SaveA1300Block(OldReportsBlock()));
    ASSERT_NE(ConfirmWithOldReports(d, false), nullptr);
    const QString renamed = QStringLiteral("甲技术服务（香港）有限公司");
    ASSERT_NE(ConfirmWithOldReports(d, false,
                                    [&](QWidget* window) {
                                        auto* list = Child<QTreeWidget>(window, "BIList");
                                        // The selected row tells Modify which enterprise to
                                        // change. The new name is not in the list, so Append is
                                        // enabled as well and would add a fourth enterprise; the
                                        // count of 3 afterwards shows a renaming.
                                        list->topLevelItem(0)->setSelected(true);
                                        Child<QLineEdit>(window, "BIName")->setText(renamed);
                                        EXPECT_TRUE(Child<QPushButton>(window, "BIAppend")->isEnabled());
                                        auto* modify = Child<QPushButton>(window, "BIModify");
                                        ASSERT_TRUE(modify->isEnabled());
                                        modify->click();
                                        EXPECT_EQ(list->topLevelItemCount(), 3);
                                        // The services page lists its trades under the new name.
                                        Child<QTabWidget>(window, "PageControl")->setCurrentIndex(2);
                                        EXPECT_EQ(Child<QTreeWidget>(window, "LSList")->topLevelItem(0)->text(0), renamed);
                                    }),
              nullptr);
    const TRepA1300Data block = ReadRelatedBlock(d->ReportDataList->first());
    EXPECT_EQ(block.Enterprises[0].Name, renamed);
    EXPECT_EQ(block.Enterprises[0].Trades.size(), 3);
    EXPECT_EQ(NamesOf(d, IdA130A), QStringList({QStringLiteral("A13(A)　") + renamed}));
}

// Runs through the ways of the dialog in turn on one return: refused for a confirmed return, one
// named report of each form, and at last the new layout, which leads on to the related-party
// dialog.
TEST(NewReportDialog, MakesANamedA13OrOpensTheRelatedPartyInformation)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2007);
    TQvReportData* info = d->ReportDataList->first();
    {
        d->Flags = QvStatusConfirmed;
        // A driver without functions expects no window, so one that opened would be counted as
        // unexpected.
        TModalDriver driver({});
        EXPECT_EQ(ShowNewAssociate(info), nullptr);
        EXPECT_EQ(driver.UnexpectedWindows(), 0) << "no dialog for a confirmed return";
        // The steps below need a return that can be edited, so the status is set back.
        d->Flags = QvStatusUndeclared;
    }
    for (const bool several : {false, true}) {
        TModalDriver driver({[&](QWidget* window) {
            EXPECT_EQ(window->windowTitle(), QStringLiteral("新建关联企业报表"));
            Child<QCheckBox>(window, "rcNewUI")->setChecked(false);
            auto* ok = Child<QPushButton>(window, "btnOK");
            // A name of blanks alone does not enable OK; the next name is accepted and loses its
            // outer blanks in the report's name.
            Child<QLineEdit>(window, "reName")->setText(QStringLiteral("   "));
            EXPECT_FALSE(ok->isEnabled());
            Child<QLineEdit>(window, "reName")->setText(QStringLiteral(" 戊贸易公司 "));
            // The first button stands for A13(A), the second for A13(B).
            Child<QGroupBox>(window, "rgKind")->findChildren<QRadioButton*>()[several ? 1 : 0]->setChecked(true);
            ASSERT_TRUE(ok->isEnabled());
            ok->click();
        }});
        TQvReportData* made = ShowNewAssociate(info);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Report->GetCode(), several ? IdA130B : IdA130A);
        EXPECT_EQ(made->Name, (several ? QStringLiteral("A13(B)　") : QStringLiteral("A13(A)　")) + QStringLiteral("戊贸易公司"));
        EXPECT_EQ(d->Modified, 1);
    }
    // The new layout is the related-party information, and is what the dialog offers next time.
    TModalDriver driver({[](QWidget* window) {
                             // The loop above left the box unchecked, and a newly opened dialog
                             // must start with that choice.
                             EXPECT_FALSE(Child<QCheckBox>(window, "rcNewUI")->isChecked()) << "the layout last chosen";
                             Child<QCheckBox>(window, "rcNewUI")->setChecked(true);
                             // No name is needed in the new layout, so the field is disabled and
                             // OK closes this dialog and opens the second window, handled by the
                             // next function.
                             EXPECT_FALSE(Child<QLineEdit>(window, "reName")->isEnabled());
                             Child<QPushButton>(window, "btnOK")->click();
                         },
                         [](QWidget* window) {
                             EXPECT_EQ(window->windowTitle(), QStringLiteral("关联交易信息维护"));
                             Child<QPushButton>(window, "btnOK")->click();
                         }});
    TQvReportData* shown = ShowNewAssociate(info);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Report->GetCode(), IdA1301);
}

// A sheet is read into the record, filed, and streamed to a copy. The amount is not a stored
// value: it is worked out as 3 times 2.5 = 7.5 both for the original and for the loaded copy.
TEST(A13Forms, A13AKeepsItsLineAndFilesTheAmountOfQuantityTimesUnitPrice)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2007);
    TQvReportData* data = t.Add(d, QStringLiteral("A130A"));
    TF1Book book;
    book.SetMaxRow(12);
    book.SetMaxCol(8);
    book.SetTextRC(4, 3, QStringLiteral("香港精工控股有限公司  "));
    book.SetNumberRC(6, 3, 1000000.005);
    book.SetTextRC(8, 7, QStringLiteral("852-2345678"));
    book.SetTextRC(10, 2, QStringLiteral("购销业务"));
    book.SetNumberRC(10, 4, DateToSerial(QDate(2007, 3, 1)));
    book.SetNumberRC(10, 5, 3);
    book.SetNumberRC(10, 7, 2.5);
    // Reading the sheet also names the record after the enterprise, with the trailing blanks of
    // the cell removed.
    data->Report->ReadBook(data, &book);
    EXPECT_EQ(data->Name, QStringLiteral("A13(A)　香港精工控股有限公司"));
    EXPECT_EQ(data->Report->GetFloat(data, 0, 0), 7.5);
    EXPECT_EQ(FiledOf(data, 0, QStringLiteral("JE")), QStringList({QStringLiteral("7.50")}));
    // The third decimal is a half and goes up to the next cent in the file.
    EXPECT_EQ(FiledOf(data, 0, QStringLiteral("ZBZE")), QStringList({QStringLiteral("1000000.01")})) << "halves up";
    EXPECT_EQ(FiledOf(data, 0, QStringLiteral("BZ_DM")), QStringList({QStringLiteral("036")}));
    EXPECT_EQ(FiledOf(data, 0, QStringLiteral("QSRQ")), QStringList({QStringLiteral("2007-03-01")}));
    EXPECT_EQ(FiledOf(data, 0, QStringLiteral("MC")), QStringList({QStringLiteral("香港精工控股有限公司")}));

    // Stored without the amount; the reserved bytes only from data version 0x02000006 on.
    for (const std::int32_t version : {0x02000005, 0x02000006}) {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        // The returned size must match the bytes written, and loading must consume exactly that
        // many in the same version. A wrong size for the reserved bytes would show here.
        const std::int32_t size = data->Report->SaveToStream(data, &out, version);
        EXPECT_EQ(size, bytes.size());
        TQvReportData* copy = t.Add(d, QStringLiteral("A130A"));
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        EXPECT_EQ(copy->Report->LoadFromStream(copy, &in, size, version), size);
        EXPECT_EQ(A130AOf(copy)->UnitPrice, 2.5);
        EXPECT_EQ(copy->Report->GetFloat(copy, 0, 0), 7.5);
        EXPECT_EQ(copy->Name, data->Name);
    }
}

// Declared and audit figures share one record, and the kind passed to the filing decides which
// appear. A declaration files zeros for the audit figures, the audit result files their real
// values.
TEST(A13Forms, A13BFilesTheDeclaredFiguresAndTheAuditsOnlyInTheAuditResult)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2007);
    TQvReportData* data = t.Add(d, QStringLiteral("A130B"));
    TF1Book book;
    book.SetMaxRow(15);
    book.SetMaxCol(6);
    book.SetNumberRC(10, 4, 100);
    // Row 12 of the sheet is the third line, Rows[2]. The record keeps 0.125, so the total is
    // 100.125, while the filed text is rounded to 0.13.
    book.SetNumberRC(12, 4, 0.125);
    book.SetTextRC(12, 3, QStringLiteral("技术服务"));
    data->Report->ReadBook(data, &book);
    const TRepA130BData* block = A130BOf(data);
    EXPECT_EQ(block->Rows[0].SelfReported, 100);
    EXPECT_EQ(block->Rows[0].Verified, 100);
    EXPECT_EQ(block->Rows[0].Difference, 0);
    EXPECT_EQ(data->Report->GetFloat(data, DeclaredColumn, 0), 100.125);
    EXPECT_EQ(FiledOf(data, 0, QStringLiteral("ZBJYE")),
              QStringList({"100.00", "0.00", "0.13", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(FiledOf(data, 0, QStringLiteral("HSJYE")), QStringList(6, QStringLiteral("0.00")));
    EXPECT_EQ(FiledOf(data, 1, QStringLiteral("HSJYE")).first(), QStringLiteral("100.00"));
    EXPECT_EQ(FiledOf(data, 0, QStringLiteral("SB_YWWLLX"))[2], QStringLiteral("提供劳务"));
    // Until the enterprise is named the record carries the form's full title; setting the name
    // below changes it to the short form with the enterprise.
    EXPECT_EQ(data->Name, QStringLiteral("A13-B外商投资企业和外国企业与其关联企业业务往来情况年度申报表")) << "no name yet";

    // The next year's declaration keeps the enterprise's head, without the lines.
    data->Report->SetText(data, 0, 0, QStringLiteral("香港精工控股有限公司"));
    TQvReportData* next = t.Add(t.NewDecl(2008), QStringLiteral("A130B"));
    next->Report->AssignData(data, next);
    EXPECT_EQ(next->Name, QStringLiteral("A13(B)　香港精工控股有限公司"));
    EXPECT_EQ(A130BOf(next)->Rows[0].SelfReported, 0);
}

// Each case makes the detail forms, tries to delete A1302, and checks whether it is gone. Then an
// older report is deleted, which must succeed in all four cases.
TEST(RelatedForms, TheDetailFormsMayBeRemovedInTheGeneralEditionBefore2007Only)
{
    const struct {
        // The taxpayer's area code selects the edition: 310115 runs the general one, while the
        // codes starting with 1101 and 4403 run editions that keep their forms even in 2006.
        const char* area;
        int year;
        bool removable;
    } cases[] = {{"310115", 2006, true}, {"310115", 2007, false}, {"110108", 2006, false}, {"440305", 2006, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.area) + " " + std::to_string(c.year));
        TFgnTest t(QString::fromLatin1(c.area));
        TDeclareRec* d = t.NewDecl(c.year);
        // Confirming the dialog without entering anything is enough to create the detail forms; no
        // enterprise is required.
        TModalDriver driver({[](QWidget* window) { Child<QPushButton>(window, "btnOK")->click(); }});
        ASSERT_NE(ShowRelating(d->ReportDataList->first()), nullptr);
        AutoAnswerMessages(QMessageBox::Ok);
        TQvReportData* a1302 = t.Kind->FindReportData(d, IdA1301 + 1);
        ASSERT_NE(a1302, nullptr);
        t.Kind->DeleteReportData(a1302);
        // One comparison covers both directions: the form must be gone where removal is allowed
        // and still be found where it is not.
        EXPECT_EQ(t.Kind->FindReportData(d, IdA1301 + 1) == nullptr, c.removable);
        // The older reports go in every edition and year.
        TQvReportData* old = t.Add(d, QStringLiteral("A130A"));
        t.Kind->DeleteReportData(old);
        EXPECT_EQ(t.Kind->FindReportData(d, IdA130A), nullptr);
        AutoAnswerMessages(0);
    }
}
