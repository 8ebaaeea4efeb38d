// Cell formats: the stored style of a cell and the cell-format object of a selection.
#pragma once

#include "SheetExport.h"

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>

// Border line styles.
enum TF1BorderStyle {
    F1BorderNone = 0,
    F1BorderThin = 1,
    F1BorderMedium = 2,
    F1BorderDashed = 3,
    F1BorderDotted = 4,
    F1BorderThick = 5,
    F1BorderDouble = 6,
    F1BorderHair = 7,
};

// Border sides as the callers number them.
enum TF1BorderSide { F1BorderTop = 0, F1BorderLeft = 1, F1BorderBottom = 2, F1BorderRight = 3 };

enum TF1PatternStyle { F1PatternNone = 0, F1PatternSolid = 1 };

enum TF1HAlign {
    F1HAlignGeneral = 1, // numbers right, texts left, logicals and errors centred
    F1HAlignLeft = 2,
    F1HAlignCenter = 3,
    F1HAlignRight = 4,
    F1HAlignFill = 5,
    F1HAlignJustify = 6,
    F1HAlignCenterAcrossCells = 7,
};

enum TF1VAlign { F1VAlignTop = 1, F1VAlignCenter = 2, F1VAlignBottom = 3 };

// The charset value that marks a cell as written in Chinese.
inline constexpr int F1CharSetGB2312 = 134;

// What a cell looks like and whether it takes input. A default style is locked, with the
// book's font, no borders and no fill.
struct QV_SHEET_EXPORT TCellStyle {
    QString NumberFormat = QStringLiteral("General");
    bool Locked = true;
    std::array<int, 4> Border{F1BorderNone, F1BorderNone, F1BorderNone, F1BorderNone};
    std::array<QColor, 4> BorderColor{QColor(Qt::black), QColor(Qt::black), QColor(Qt::black),
                                      QColor(Qt::black)};
    int PatternStyle = F1PatternNone;
    QColor PatternFG = QColor(Qt::white);
    QColor PatternBG = QColor(Qt::white);
    int AlignHorizontal = F1HAlignGeneral;
    int AlignVertical = F1VAlignCenter;
    bool WordWrap = false;
    QString FontName;      // empty: the book's font
    double FontSize = 0;   // points; 0: the book's size
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    QColor FontColor = QColor(Qt::black);
    int FontCharSet = 1;   // the default charset
    // A check-box cell: drawn as a box, ticked when the cell's text is "R".
    bool CheckBox = false;

    bool operator==(const TCellStyle&) const = default;
};

// The cell-format object of a selection (GetCellFormat/SetCellFormat). A member is "defined"
// when all cells of the selection share its value or when it was written; SetCellFormat applies
// the defined members only, so reading a format, changing one member and writing it back touches
// nothing else, while a format read from one cell and written to another copies it whole.
class QV_SHEET_EXPORT TF1CellFormat {
public:
    enum TMember : std::uint32_t {
        MNumberFormat = 1u << 0,
        MLocked = 1u << 1,
        MBorderTop = 1u << 2, // one bit per side, in side order
        MBorderColorTop = 1u << 6,
        MPatternStyle = 1u << 10,
        MPatternFG = 1u << 11,
        MPatternBG = 1u << 12,
        MAlignHorizontal = 1u << 13,
        MAlignVertical = 1u << 14,
        MWordWrap = 1u << 15,
        MFontName = 1u << 16,
        MFontSize = 1u << 17,
        MFontBold = 1u << 18,
        MFontItalic = 1u << 19,
        MFontUnderline = 1u << 20,
        MFontColor = 1u << 21,
        MFontCharSet = 1u << 22,
        MCheckBox = 1u << 23,
        MMergeCells = 1u << 24,
    };

    TF1CellFormat() = default;
    // A format with every member defined as in `style`.
    explicit TF1CellFormat(const TCellStyle& style, bool merged = false);

    bool IsDefined(std::uint32_t member) const { return (m_defined & member) == member; }
    // Leaves defined only the members on which `other` agrees.
    void Intersect(const TCellStyle& other, bool merged);
    // Takes over the defined members of `other`.
    void Overlay(const TF1CellFormat& other);
    // Writes the defined members into a style.
    void ApplyTo(TCellStyle& style) const;
    const TCellStyle& Style() const { return m_style; }

    QString NumberFormat() const { return m_style.NumberFormat; }
    void SetNumberFormat(const QString& v) { m_style.NumberFormat = v; m_defined |= MNumberFormat; }
    bool ProtectionLocked() const { return m_style.Locked; }
    void SetProtectionLocked(bool v) { m_style.Locked = v; m_defined |= MLocked; }
    int BorderStyle(int side) const;
    void SetBorderStyle(int side, int style);
    QColor BorderColor(int side) const;
    void SetBorderColor(int side, const QColor& color);
    int PatternStyle() const { return m_style.PatternStyle; }
    void SetPatternStyle(int v) { m_style.PatternStyle = v; m_defined |= MPatternStyle; }
    QColor PatternFG() const { return m_style.PatternFG; }
    void SetPatternFG(const QColor& v) { m_style.PatternFG = v; m_defined |= MPatternFG; }
    QColor PatternBG() const { return m_style.PatternBG; }
    void SetPatternBG(const QColor& v) { m_style.PatternBG = v; m_defined |= MPatternBG; }
    int AlignHorizontal() const { return m_style.AlignHorizontal; }
    void SetAlignHorizontal(int v) { m_style.AlignHorizontal = v; m_defined |= MAlignHorizontal; }
    int AlignVertical() const { return m_style.AlignVertical; }
    void SetAlignVertical(int v) { m_style.AlignVertical = v; m_defined |= MAlignVertical; }
    bool WordWrap() const { return m_style.WordWrap; }
    void SetWordWrap(bool v) { m_style.WordWrap = v; m_defined |= MWordWrap; }
    QString FontName() const { return m_style.FontName; }
    void SetFontName(const QString& v) { m_style.FontName = v; m_defined |= MFontName; }
    double FontSize() const { return m_style.FontSize; }
    void SetFontSize(double v) { m_style.FontSize = v; m_defined |= MFontSize; }
    bool FontBold() const { return m_style.FontBold; }
    void SetFontBold(bool v) { m_style.FontBold = v; m_defined |= MFontBold; }
    bool FontItalic() const { return m_style.FontItalic; }
    void SetFontItalic(bool v) { m_style.FontItalic = v; m_defined |= MFontItalic; }
    bool FontUnderline() const { return m_style.FontUnderline; }
    void SetFontUnderline(bool v) { m_style.FontUnderline = v; m_defined |= MFontUnderline; }
    QColor FontColor() const { return m_style.FontColor; }
    void SetFontColor(const QColor& v) { m_style.FontColor = v; m_defined |= MFontColor; }
    int FontCharSet() const { return m_style.FontCharSet; }
    void SetFontCharSet(int v) { m_style.FontCharSet = v; m_defined |= MFontCharSet; }
    bool CheckBox() const { return m_style.CheckBox; }
    void SetCheckBox(bool v) { m_style.CheckBox = v; m_defined |= MCheckBox; }
    bool MergeCells() const { return m_merge; }
    void SetMergeCells(bool v) { m_merge = v; m_defined |= MMergeCells; }

private:
    TCellStyle m_style;
    bool m_merge = false;
    std::uint32_t m_defined = 0;
};
