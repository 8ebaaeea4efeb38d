/*
 * Keeps a style together with a bit mask, m_defined, that says which of its members count. The
 * setters and the style constructor switch bits on, Intersect switches them off where a further
 * style differs, and ApplyTo and Overlay carry over only members whose bit is set. A value whose
 * bit is clear stays in m_style and can still be read, but is not passed on.
 */
#include "CellFormat.h"

namespace {
// MMergeCells is the highest bit, 1 << 24, so this is (1 << 25) - 1: bits 0 to 24 set. A member
// added above it has to take its place here.
constexpr std::uint32_t AllMembers = (TF1CellFormat::MMergeCells << 1) - 1;

bool ValidSide(int side)
{
    return side >= F1BorderTop && side <= F1BorderRight;
}
} // namespace

TF1CellFormat::TF1CellFormat(const TCellStyle& style, bool merged)
    : m_style(style), m_merge(merged), m_defined(AllMembers)
{
}

int TF1CellFormat::BorderStyle(int side) const
{
    // Any other side number reads as no border instead of indexing past the four array entries.
    return ValidSide(side) ? m_style.Border[side] : F1BorderNone;
}

void TF1CellFormat::SetBorderStyle(int side, int style)
{
    if (!ValidSide(side))
        return;
    m_style.Border[side] = style;
    // Works because the four side bits are consecutive in side order: bottom (2) gives 1 << 4.
    m_defined |= MBorderTop << side;
}

QColor TF1CellFormat::BorderColor(int side) const
{
    return ValidSide(side) ? m_style.BorderColor[side] : QColor(Qt::black);
}

void TF1CellFormat::SetBorderColor(int side, const QColor& color)
{
    if (!ValidSide(side))
        return;
    m_style.BorderColor[side] = color;
    m_defined |= MBorderColorTop << side;
}

void TF1CellFormat::Intersect(const TCellStyle& o, bool merged)
{
    const TCellStyle& s = m_style;
    // Bits are only cleared here, and m_style keeps its first values, so a lost member stays lost:
    // bold, then not bold, then bold again leaves MFontBold undefined.
    auto keepIf = [this](std::uint32_t member, bool same) {
        if (!same)
            m_defined &= ~member;
    };
    keepIf(MNumberFormat, s.NumberFormat == o.NumberFormat);
    keepIf(MLocked, s.Locked == o.Locked);
    for (int side = 0; side < 4; ++side) {
        keepIf(MBorderTop << side, s.Border[side] == o.Border[side]);
        keepIf(MBorderColorTop << side, s.BorderColor[side] == o.BorderColor[side]);
    }
    keepIf(MPatternStyle, s.PatternStyle == o.PatternStyle);
    keepIf(MPatternFG, s.PatternFG == o.PatternFG);
    keepIf(MPatternBG, s.PatternBG == o.PatternBG);
    keepIf(MAlignHorizontal, s.AlignHorizontal == o.AlignHorizontal);
    keepIf(MAlignVertical, s.AlignVertical == o.AlignVertical);
    keepIf(MWordWrap, s.WordWrap == o.WordWrap);
    keepIf(MFontName, s.FontName == o.FontName);
    keepIf(MFontSize, s.FontSize == o.FontSize);
    keepIf(MFontBold, s.FontBold == o.FontBold);
    keepIf(MFontItalic, s.FontItalic == o.FontItalic);
    keepIf(MFontUnderline, s.FontUnderline == o.FontUnderline);
    keepIf(MFontColor, s.FontColor == o.FontColor);
    keepIf(MFontCharSet, s.FontCharSet == o.FontCharSet);
    keepIf(MCheckBox, s.CheckBox == o.CheckBox);
    keepIf(MMergeCells, m_merge == merged);
}

void TF1CellFormat::ApplyTo(TCellStyle& t) const
{
    const TCellStyle& s = m_style;
    // The merge flag is not part of TCellStyle, so a caller of ApplyTo has to handle it
    // separately, as Overlay does.
    auto copy = [this](std::uint32_t member, auto& target, const auto& value) {
        if (m_defined & member)
            target = value;
    };
    copy(MNumberFormat, t.NumberFormat, s.NumberFormat);
    copy(MLocked, t.Locked, s.Locked);
    for (int side = 0; side < 4; ++side) {
        copy(MBorderTop << side, t.Border[side], s.Border[side]);
        copy(MBorderColorTop << side, t.BorderColor[side], s.BorderColor[side]);
    }
    copy(MPatternStyle, t.PatternStyle, s.PatternStyle);
    copy(MPatternFG, t.PatternFG, s.PatternFG);
    copy(MPatternBG, t.PatternBG, s.PatternBG);
    copy(MAlignHorizontal, t.AlignHorizontal, s.AlignHorizontal);
    copy(MAlignVertical, t.AlignVertical, s.AlignVertical);
    copy(MWordWrap, t.WordWrap, s.WordWrap);
    copy(MFontName, t.FontName, s.FontName);
    copy(MFontSize, t.FontSize, s.FontSize);
    copy(MFontBold, t.FontBold, s.FontBold);
    copy(MFontItalic, t.FontItalic, s.FontItalic);
    copy(MFontUnderline, t.FontUnderline, s.FontUnderline);
    copy(MFontColor, t.FontColor, s.FontColor);
    copy(MFontCharSet, t.FontCharSet, s.FontCharSet);
    copy(MCheckBox, t.CheckBox, s.CheckBox);
}

void TF1CellFormat::Overlay(const TF1CellFormat& other)
{
    other.ApplyTo(m_style);
    if (other.m_defined & MMergeCells)
        m_merge = other.m_merge;
    // Members defined only on this side stay defined; where both define one, the value of `other`
    // has already replaced ours.
    m_defined |= other.m_defined;
}
