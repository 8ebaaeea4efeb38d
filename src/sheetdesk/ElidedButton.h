// A button of the report panel that may be narrower than its caption: a caption that does not
// fit is cut with "…" at the end and shown whole in the tooltip, in front of the hint. The
// button's own text stays the full caption. The tooltip is kept while the button shows.
#pragma once

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

#include <type_traits>

template <class Button>
class TElidedButton : public Button {
public:
    using Button::Button;

    void SetCaptionText(const QString& caption)
    {
        this->setText(caption);
        UpdateTip();
    }
    // The tooltip of the button when its caption fits.
    void SetHintText(const QString& hint)
    {
        m_hint = hint;
        UpdateTip();
    }
    QString HintText() const { return m_hint; }
    // The caption as drawn at the button's present width.
    QString ShownText() const
    {
        const QString caption = this->text();
        const int room = this->width() - Overhead();
        if (caption.isEmpty() || TextWidth(caption) <= room)
            return caption;
        return this->fontMetrics().elidedText(caption, Qt::ElideRight, qMax(room, 0), Qt::TextShowMnemonic);
    }
    bool IsElided() const { return ShownText() != this->text(); }

    // Room for the "…" alone, so that a long caption never widens the panel.
    QSize minimumSizeHint() const override
    {
        QSize size = Button::sizeHint();
        size.setWidth(qMin(size.width(), Overhead() + this->fontMetrics().horizontalAdvance(QChar(0x2026))));
        return size;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        if constexpr (std::is_base_of_v<QToolButton, Button>) {
            QStyleOptionToolButton option;
            this->initStyleOption(&option);
            option.text = ShownText();
            painter.drawComplexControl(QStyle::CC_ToolButton, option);
        } else {
            QStyleOptionButton option;
            this->initStyleOption(&option);
            option.text = ShownText();
            painter.drawControl(QStyle::CE_PushButton, option);
        }
    }
    void resizeEvent(QResizeEvent* event) override
    {
        Button::resizeEvent(event);
        UpdateTip();
    }
    void showEvent(QShowEvent* event) override
    {
        Button::showEvent(event);
        UpdateTip();
    }
    // A bold (current) entry may no longer fit at the same width.
    void changeEvent(QEvent* event) override
    {
        Button::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            UpdateTip();
    }

private:
    // The caption's width, measured once per caption and font (each paint asks for it).
    int TextWidth(const QString& text) const
    {
        if (text != m_measuredText || this->font() != m_measuredFont) {
            m_measuredText = text;
            m_measuredFont = this->font();
            m_measuredWidth = this->fontMetrics().size(Qt::TextShowMnemonic, text).width();
        }
        return m_measuredWidth;
    }
    // Everything of the button's width that is not its caption: margins, image, padding.
    int Overhead() const { return Button::sizeHint().width() - TextWidth(this->text()); }
    // Measuring the caption is dear (a report panel has dozens of entries): a hidden button's tip
    // waits until it shows.
    void UpdateTip()
    {
        if (!this->isVisible())
            return;
        QString tip = m_hint;
        if (IsElided())
            tip = m_hint.isEmpty() || m_hint == this->text() ? this->text() : this->text() + u'\n' + m_hint;
        if (tip != this->toolTip())
            this->setToolTip(tip);
    }

    QString m_hint;
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable int m_measuredWidth = 0;
};
