/*
 * Enciphers by XORing each byte with the high byte of a 16-bit running key, then packs the result
 * three bytes to four characters of a 64-character alphabet. Deciphering unpacks first and runs
 * the same key steps. The key always advances from the enciphered byte, which both directions see,
 * so the two stay in step and DecipherText(EncipherText(p, k), k) gives p back.
 */
#include "textcipher.h"

#include <array>

namespace talvern {

namespace {

// Our own order of the 64 characters; character i stands for the value i.
constexpr char kAlphabet[] = "Tq7Lr2Mx+VbK9dNsE0fWcY4hG/jP1zHkA5uQn8Z3mRoBtX6iCgUeFwJlSyDvOpaI";

constexpr std::uint16_t kMultiplier = 52845;
constexpr std::uint16_t kIncrement = 22719;

// Built at compile time from zeroed entries, so any byte outside the alphabet decodes to 0, as
// does the alphabet's first character.
struct DecodeTable {
    std::array<std::uint8_t, 256> value{};
    constexpr DecodeTable() {
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    }
};
constexpr DecodeTable kDecode;

std::uint16_t advance(std::uint8_t enciphered, std::uint16_t k) {
    // The sum and product are taken in int and the cast keeps them modulo 65536.
    return static_cast<std::uint16_t>((enciphered + k) * kMultiplier + kIncrement);
}

QByteArray pack(const QByteArray& bytes) {
    QByteArray out;
    // An upper bound: 5 bytes reserve 8 characters, though only 4 + 3 are written.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        const qsizetype n = std::min<qsizetype>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (qsizetype j = 0; j < n; ++j)
            v |= std::uint32_t(static_cast<std::uint8_t>(bytes[i + j])) << (8 * j);
        // n bytes need n + 1 six-bit characters: 3 give 4, 2 give 3, 1 gives 2.
        for (qsizetype k = 0; k < n + 1; ++k)
            out.append(kAlphabet[(v >> (6 * k)) & 0x3F]);
    }
    return out;
}

QByteArray unpack(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size() / 4 * 3 + 2);
    for (qsizetype i = 0; i < text.size(); i += 4) {
        const qsizetype n = std::min<qsizetype>(4, text.size() - i);
        std::uint32_t v = 0;
        for (qsizetype k = 0; k < n; ++k)
            v |= std::uint32_t(kDecode.value[static_cast<std::uint8_t>(text[i + k])]) << (6 * k);
        // n characters give n - 1 bytes, undoing pack's n + 1; pack never writes a group of one
        // character.
        for (qsizetype j = 0; j < n - 1; ++j)
            out.append(static_cast<char>((v >> (8 * j)) & 0xFF));
    }
    return out;
}

} // namespace

QByteArray EncipherText(const QByteArray& plain, KeyWord key) {
    QByteArray scrambled(plain.size(), '\0');
    std::uint16_t k = key;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(static_cast<std::uint8_t>(plain[i]) ^ (k >> 8));
        scrambled[i] = static_cast<char>(c);
        // The key advances from the enciphered byte, not the plain one.
        k = advance(c, k);
    }
    return pack(scrambled);
}

QByteArray DecipherText(const QByteArray& text, KeyWord key) {
    QByteArray plain = unpack(text);
    std::uint16_t k = key;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // The enciphered byte is read before it is overwritten, so the key advances exactly as in
        // EncipherText.
        const auto c = static_cast<std::uint8_t>(plain[i]);
        plain[i] = static_cast<char>(c ^ (k >> 8));
        k = advance(c, k);
    }
    return plain;
}

} // namespace talvern
