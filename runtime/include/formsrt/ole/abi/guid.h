/*
 * Holds a 128-bit identity in four fields and converts it from and to braced text. The QString
 * overload and literal both go through the one constexpr parse, so run-time text and compile-time
 * constants obey the same rules. parse gathers 16 bytes in text order, then packs them by shifts,
 * independent of the machine's byte order.
 */
#pragma once
// A 128-bit class, interface or library identity, printed and parsed as
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <formsrt/formsrt_export.h>

namespace formsrt::ole {

struct FORMSRT_EXPORT Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    bool operator==(const Guid&) const = default;
    bool isNull() const { return *this == Guid{}; }

    // The braced form; hexadecimal digits in either case. nullopt otherwise.
    static constexpr std::optional<Guid> parse(std::string_view text);
    static std::optional<Guid> parse(const QString& text) { return parse(text.toStdString()); }
    // For identities written once in code: a malformed literal fails to compile.
    static consteval Guid literal(std::string_view text) {
        const auto g = parse(text);
        if (!g)
            throw "malformed GUID literal";
        return *g;
    }
    // Upper-case braced form.
    QString toString() const;
};

constexpr std::optional<Guid> Guid::parse(std::string_view s) {
    // The size test comes first because front() and back() are undefined on an empty view.
    if (s.size() != 38 || s.front() != '{' || s.back() != '}')
        return std::nullopt;
    std::array<std::uint8_t, 16> bytes{};
    std::size_t n = 0;
    // Indexes 0 and 37 are the braces. The hyphens split 32 digits into groups of 8, 4, 4, 4 and
    // 12, all even, so a digit pair never straddles a hyphen and n ends at 16.
    for (std::size_t i = 1; i < 37;) {
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (s[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        int byte = 0;
        for (int k = 0; k < 2; ++k, ++i) {
            const char c = s[i];
            int v = -1;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            if (v < 0)
                return std::nullopt;
            byte = byte * 16 + v;
        }
        bytes[n++] = static_cast<std::uint8_t>(byte);
    }
    Guid g;
    // Most significant byte first: "{00020400-" gives bytes 00 02 04 00 and data1 0x00020400.
    g.data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
              (std::uint32_t{bytes[2]} << 8) | bytes[3];
    g.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    g.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    // The last two groups stay as bytes in text order.
    for (std::size_t i = 0; i < 8; ++i)
        g.data4[i] = bytes[8 + i];
    return g;
}

}  // namespace formsrt::ole
