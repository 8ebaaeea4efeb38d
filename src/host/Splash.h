// The splash window shown while the program starts.
#pragma once

#include <QWidget>

class QLabel;

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(const QString& programFolder, QWidget* parent = nullptr);
    QLabel* VersionLabel() const { return m_version; }
    const QPixmap& Picture() const { return m_picture; }

    // Centres the window on the screen and fades it in.
    void ShowCentred();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QLabel* m_version;
};
