/*
 * Turns stored yes/no integers into filing letters and reads four colours from the application's
 * palette at each call, so a changed palette shows next time.
 */
#include "UnitLevyplanConst.h"

#include <QApplication>
#include <QPalette>

QString FlagText(int value) { return value == 1 ? QStringLiteral("Y") : QStringLiteral("N"); }

QColor ButtonFaceColor() { return QApplication::palette().color(QPalette::Button); }
QColor WindowColor() { return QApplication::palette().color(QPalette::Base); }
QColor ButtonShadowColor() { return QApplication::palette().color(QPalette::Dark); }
QColor InfoBackgroundColor() { return QApplication::palette().color(QPalette::ToolTipBase); }
