#pragma once
// The field rules a record of a club reply must keep before the game uses
// it: a record that breaks one is dropped, so no reply field that breaks
// them ever becomes a request, an address or a file name.

#include <QString>

namespace talvern::replycheck {

// 2 to 12 characters of the allowed text set (Latin and Cyrillic letters,
// digits, "!(),-.?@_").
bool nickname(const QString& s);
// Continent digit, "-", three digits.
bool countryCode(const QString& s);
// Four decimal numbers 0 to 255 joined by dots.
bool ipv4(const QString& s);
bool port(qint64 p); // 1 to 65535
// A text shown as it is: at most maxLength characters, none of them a
// control character.
bool plainText(const QString& s, int maxLength);

} // namespace talvern::replycheck
