// Build-time helper: writes a header that holds the built-in club addresses in
// their enciphered form, so the program never carries them in plain text.
// Usage: talvern_encipher_tool OUT.h NAME KEY PLAIN [NAME KEY PLAIN ...]
// where KEY is "settings" or "account-path" (enciphered with that key word) or
// "plain" (written as it is).

#include "core/textcipher.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2 || (argc - 2) % 3 != 0) {
        std::fprintf(stderr, "usage: %s OUT.h [NAME KEY PLAIN]...\n", argv[0]);
        return 2;
    }
    QByteArray text = "#pragma once\n// Generated at build time from the club address build "
                      "settings.\n\nnamespace talvern::clubbuiltin {\n";
    for (int i = 2; i + 2 < argc; i += 3) {
        const QByteArray keyName(argv[i + 1]);
        const QByteArray value(argv[i + 2]);
        if (value.contains('"') || value.contains('\\')) {
            std::fprintf(stderr, "quote or backslash in %s\n", argv[i]);
            return 2;
        }
        if (keyName == "plain") {
            text += "inline constexpr char " + QByteArray(argv[i]) + "[] = \"" + value + "\";\n";
            continue;
        }
        if (keyName != "settings" && keyName != "account-path") {
            std::fprintf(stderr, "unknown key word %s\n", argv[i + 1]);
            return 2;
        }
        const talvern::KeyWord key =
            keyName == "settings" ? talvern::keywords::Settings : talvern::keywords::AccountPath;
        const QByteArray enciphered = talvern::EncipherText(value, key);
        text += "inline constexpr char " + QByteArray(argv[i]) + "[] = \"" + enciphered + "\";\n";
    }
    text += "} // namespace talvern::clubbuiltin\n";
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
