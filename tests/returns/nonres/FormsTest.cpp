// The forms of the non-resident return: the committed templates are what the descriptions give,
// and the B-class return computes the tax by each deeming method, keeps its names and remarks,
// and blanks and locks the sections of the methods it does not use.
#include "F1Book.h"
#include "FormTemplate.h"
#include "NonresFixture.h"
#include "TestUtil.h"
#include "UnitFormReport.h"
#include "UnitReportB0000.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Nonres;

namespace {

QByteArray Resource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Kinds of GetFloat and GetText on B0000.
constexpr int Names = 0;
constexpr int Book = 1;
constexpr int Declared = 2;
constexpr int Remarks = 3;

struct TBDeclaration : TNonresDeclaration {
    explicit TBDeclaration(int method = 1)
    {
        Info()->CollectType = QStringLiteral("B");
        Info()->DeemedMethod = static_cast<std::uint8_t>(method);
        Kind->ApplyCollectType(&Decl);
    }
    TQvReportData* B() { return Kind->FindReportData(&Decl, ReportIdOfIndex(riB0000)); }
    void Set(int line, double value, int kind = Declared) { B()->Report->SetFloat(B(), kind, line, value); }
    double Get(int line, int kind = Declared) { return B()->Report->GetFloat(B(), kind, line); }
};

}  // namespace

TEST(NonresForms, TemplatesAreWhatTheDescriptionsGive)
{
    const QStringList names = QDir(QStringLiteral(":/nonres/forms")).entryList({QStringLiteral("*.form")});
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        const QString code = name.chopped(5);
        const auto form = LoadFormDescription(QStringLiteral(":/nonres/forms"), code);
        ASSERT_TRUE(form) << code.toStdString();
        EXPECT_EQ(Resource(QStringLiteral(":/nonres/F1BOOK/%1.json").arg(code)), FormTemplateJson(*form).toUtf8())
            << "run formgen on src/returns/nonres/forms";
    }
    EXPECT_EQ(LoadFormDescription(QStringLiteral(":/nonres/forms"), QStringLiteral("B0000"))->BlockSize, 512);
}

TEST(NonresForms, EachDeemingMethodComputesTheTax)
{
    const struct {
        const char* Case;
        int Method;
        QList<std::pair<int, double>> Entries;  // line, declared amount or rate
        QList<std::pair<int, double>> Expected;
    } cases[] = {
        {"by income", 1, {{1, 100000}, {2, 0.15}}, {{3, 15000}, {11, 15000}, {37, 3750}, {39, 0}, {40, 3750}, {42, 0}}},
        {"three projects, cents rounded half away from zero", 1, {{1, 333.33}, {2, 0.1}, {4, 100.5}, {5, 0.05}, {7, 1000}, {8, 0.2}},
         {{3, 33.33}, {6, 5.03}, {9, 200}, {10, 1433.83}, {11, 238.36}, {37, 59.59}}},
        {"a loss is no taxable income", 1, {{1, -100}, {2, 0.1}}, {{3, 0}, {11, 0}, {37, 0}}},
        {"by costs", 2, {{33, 200000}, {34, 0.1}, {38, 0.2}, {41, 1000}}, {{35, 20000}, {37, 5000}, {39, 4000}, {40, 1000}, {42, 3000}}},
        {"by expenditure, prepaid more than due", 3, {{29, 80000}, {30, 0.15}, {38, 0.25}, {41, 5000}},
         {{31, 12000}, {37, 3000}, {39, 3000}, {40, 0}, {42, -2000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TBDeclaration d(c.Method);
        ASSERT_NE(d.B(), nullptr);
        EXPECT_DOUBLE_EQ(d.Get(36), 0.25) << "the legal rate of a new block";
        for (const auto& [line, value] : c.Entries)
            d.Set(line, value);
        for (const auto& [line, value] : c.Expected)
            EXPECT_DOUBLE_EQ(d.Get(line), value) << "line " << line;
    }
    TBDeclaration d;
    d.Set(1, 5000, Book);
    d.Set(4, 700, Book);
    EXPECT_DOUBLE_EQ(d.Get(10, Book), 5700) << "the book column totals too";
}

TEST(NonresForms, NamesAndRemarksTravelWithTheBlock)
{
    TBDeclaration d;
    TQvReportData* b = d.B();
    b->Report->SetText(b, Names, 1, QStringLiteral("承包工程"));
    b->Report->SetText(b, Names, 27, QStringLiteral("会议费"));
    b->Report->SetText(b, Remarks, 42, QStringLiteral("已预缴两次"));
    b->Report->SetText(b, Remarks, 43, QStringLiteral("no line 43"));
    d.Set(1, 1234.5);
    EXPECT_EQ(b->Report->GetText(b, Names, 2), QString()) << "line 2 has no name";
    const QByteArray bytes = d.Stream();

    TNonresDeclaration e;
    e.Load(bytes);
    TQvReportData* loaded = e.Kind->FindReportData(&e.Decl, ReportIdOfIndex(riB0000));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Report->GetText(loaded, Names, 1), QStringLiteral("承包工程"));
    EXPECT_EQ(loaded->Report->GetText(loaded, Names, 27), QStringLiteral("会议费"));
    EXPECT_EQ(loaded->Report->GetText(loaded, Remarks, 42), QStringLiteral("已预缴两次"));
    EXPECT_DOUBLE_EQ(loaded->Report->GetFloat(loaded, Declared, 1), 1234.5);
    EXPECT_EQ(e.Stream(), bytes) << "written back byte for byte";
    // The block: 512 bytes of amounts and rates, then 48 texts of 2-byte length and GBK bytes.
    QByteArray block = bytes.mid(128 + 8 + 8);  // past the header, EINFO's empty block, B0000's id and length
    EXPECT_EQ(block.mid(496, 8), QByteArray::fromHex("000000000000d03f")) << "the rate of line 20, 0.25";
    EXPECT_EQ(block.mid(512, 10), QByteArray::fromHex("0800b3d0b0fcb9a4b3cc")) << "the first name in GBK";
}

TEST(NonresForms, TheSectionsOfTheOtherMethodsAreBlankedAndLocked)
{
    const struct {
        int Method;
        QStringList Locked;
        QStringList Open;
    } cases[] = {
        {1, {"E19", "F37", "B33", "F41", "G42"}, {"C8", "F8", "F9", "G8", "F45"}},
        {2, {"C8", "F9", "E19", "G38"}, {"E39", "F40", "F41", "F45"}},
        {3, {"C8", "F15", "E39", "F41"}, {"E19", "F36", "F37", "B33", "F45"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Method);
        TBDeclaration d(c.Method);
        d.Set(33, 900);  // the converted income of the cost method, F40
        TF1Book book;
        d.B()->Report->LoadBook(d.B(), &book);
        const auto locked = [&](const QString& name) {
            const QPoint at = ParseShortCellName(name);
            book.SetSelection(at.y(), at.x(), at.y(), at.x());
            return book.GetCellFormat().ProtectionLocked();
        };
        for (const QString& name : c.Locked)
            EXPECT_TRUE(locked(name)) << name.toStdString();
        for (const QString& name : c.Open)
            EXPECT_FALSE(locked(name)) << name.toStdString();
        // What a blanked section held is 0 once the book is read back.
        d.B()->Report->ReadBook(d.B(), &book);
        EXPECT_DOUBLE_EQ(d.Get(33), c.Method == 2 ? 900 : 0);
    }
}
