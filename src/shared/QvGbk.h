// 8-bit text of the system: every stored 8-bit text is GBK.
#pragma once

#include <QByteArray>
#include <QString>

// GBK bytes of a text; a character GBK cannot hold becomes '?'.
QByteArray GbkEncode(const QString& text);
// The text of GBK bytes; stops at the first zero byte when zeroTerminated is set.
QString GbkDecode(const QByteArray& bytes, bool zeroTerminated = false);
// The text of bytes that are UTF-8 when they read as UTF-8, else GBK (texts written by hand
// today, or kept from a time when every text was GBK).
QString Utf8OrGbkDecode(const QByteArray& bytes);
// Number of GBK bytes of a text (a Chinese character counts 2).
int GbkByteLength(const QString& text);
// The GBK bytes of a text cut to at most maxBytes, never inside a character.
QByteArray GbkCut(const QString& text, int maxBytes);
// The same cut on bytes already in GBK.
QByteArray GbkCutBytes(const QByteArray& bytes, int maxBytes);
// A text as a field of maxBytes GBK bytes gives it back once written: cut on a character boundary,
// a character GBK cannot hold read back as "?" (a zero-width one left out).
QString GbkFieldText(const QString& text, int maxBytes);
