#pragma once
// Single-byte code pages of dBASE tables and their conversion to and from
// Windows-1251, the program's ANSI code page. The byte tables are derived
// once per code page from the system's converter (iconv; the code-page API on
// Windows), never typed by hand.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvel {

constexpr int kAnsiCodePage = 1251;
// The OEM code page of the systems the companion program runs on: taken when a
// table names no language driver, or one we do not know.
constexpr int kDefaultTableCodePage = 866;

// The code page of a dBASE language driver byte (.dbf byte 29); 0 when the
// byte is 0 or unknown.
int CodePageOfLanguageId(uint8_t languageId);
// The code page of a dBASE 7 language driver name ("DB866RU0" -> 866,
// "DBWINUS0" -> 1252); 0 when the name tells none.
int CodePageOfDriverName(std::string_view driverName);

// Converts between one table code page and Windows-1251, byte by byte.
class CodePageConverter {
public:
    // Throws std::runtime_error when the system cannot convert that code page.
    explicit CodePageConverter(int tableCodePage);

    // Table bytes to ANSI; a character without an ANSI form becomes '?'.
    std::string ToAnsi(std::string_view tableText) const;
    // ANSI bytes to the table's code page; false when a character has no form
    // there (such a key cannot equal any stored key).
    bool FromAnsi(std::string_view ansiText, std::string& tableText) const;
    // The one table text whose ANSI form is ansiText, so that table bytes can
    // be compared with it in place of their conversion; false when another
    // text converts to it too (a character '?' stands for all without an ANSI
    // form) or none does.
    bool OnlyTableForm(std::string_view ansiText, std::string& tableText) const;

private:
    struct Tables {
        std::array<uint8_t, 256> toAnsi{};
        std::array<uint8_t, 256> fromAnsi{};
        std::array<bool, 256> fromAnsiValid{};
        std::array<uint8_t, 256> toAnsiCount{};    // table bytes converted to each ANSI byte (2: more)
        std::array<uint8_t, 256> onlyTableByte{};  // one of them
    };
    static const Tables& TablesFor(int tableCodePage);

    const Tables* tables_;  // none for Windows-1251 itself: bytes pass unchanged
};

}  // namespace tarvel
