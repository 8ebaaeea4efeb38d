// The page control of the main window: a tab per hosted window with its icon, a close button
// on the active tab (never on tab 0), a common tab width, hints, and a list of all tabs.
#pragma once

#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

class QToolButton;

// One page: the sheet that holds a hosted window.
class TQvTabSheet : public QWidget {
    Q_OBJECT
public:
    explicit TQvTabSheet(QWidget* parent = nullptr);
    // Puts the window into the sheet, filling it.
    void Host(QWidget* form);
    // Takes the window out of the sheet (it becomes parentless).
    void Release();
    QWidget* HostedForm() const { return m_form; }
    // The tab's own hint; the caption is shown when it is empty.
    QString Hint;

private:
    QPointer<QWidget> m_form;
};

class TQvTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TQvTabBar(QWidget* parent = nullptr);
    void SetTabWidth(int width);
    int TabWidth() const { return m_tabWidth; }
    // The close button of the active tab; null when the active tab has none (tab 0).
    QToolButton* CloseButton() const { return m_closeButton; }

signals:
    void CloseRequested();

protected:
    // Icon and caption left-aligned on one line, the caption cut with an ellipsis.
    void paintEvent(QPaintEvent* event) override;
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;

private:
    void PlaceCloseButton(int index);

    int m_tabWidth = 150;
    QPointer<QToolButton> m_closeButton;
};

class TQvPageControl : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int TabHeight = 24;

    explicit TQvPageControl(QWidget* parent = nullptr);
    TQvTabBar* Bar() const { return m_bar; }
    TQvTabSheet* Sheet(int index) const;
    TQvTabSheet* ActiveSheet() const;
    // The width of every tab for n pages in a window of the given client width.
    static int TabWidthFor(int pageCount, int clientWidth);
    void UpdateTabWidth(int clientWidth);

signals:
    void CloseRequested();

private:
    void FollowHiddenPage(int index);

    TQvTabBar* m_bar;
    QPointer<QWidget> m_lastPage;
    bool m_following = false;
};
