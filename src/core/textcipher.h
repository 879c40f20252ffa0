#pragma once
// The program's own text cipher for stored server addresses and passwords:
// a running-key byte stream, then the bytes packed into six-bit characters.
// The same routine and table serve every file and address; only the key word
// differs between its uses.

#include <QByteArray>
#include <cstdint>

namespace talvern {

using KeyWord = std::uint16_t;

// Key words, one per use. Changing any of them makes stored files unreadable.
namespace keywords {
constexpr KeyWord Settings = 0x5A3C;    // path list address, TopTenPath, StatPath
constexpr KeyWord AccountPath = 0x3E71; // the club account script address
constexpr KeyWord Password = 0x61D4;    // local players' passwords in the records file
constexpr KeyWord Account = 0x2B97;     // the world tournament account and its key
constexpr KeyWord UserFile = 0x4C0F;    // the remembered club login
} // namespace keywords

// Plain bytes in, printable characters out ("A"-"Z", "a"-"z", "0"-"9", "+", "/").
QByteArray EncipherText(const QByteArray& plain, KeyWord key);

// The inverse. Characters outside the table count as value 0; a last group of
// a single character carries fewer than eight bits and yields no byte.
QByteArray DecipherText(const QByteArray& text, KeyWord key);

} // namespace talvern
