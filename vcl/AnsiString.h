// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Single-byte Windows-1251 text, the program's one string type. Every caption and every row of the test
// store is held as such bytes, so a text's length in characters is its length in bytes. Sources stay
// UTF-8: a literal written "..."_ansi is converted to Windows-1251 at compile time, and a character that
// code page cannot hold is a compile error. Conversion to Qt's Unicode happens only at the widget
// boundary (Codec.h).

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace vcl {

// A converted literal: a view of Windows-1251 bytes with static storage.
struct AnsiLiteral {
    std::string_view bytes;
};

class AnsiString {
public:
    AnsiString() = default;
    AnsiString(AnsiLiteral literal) : bytes_(literal.bytes) {}  // NOLINT: literals convert implicitly
    static AnsiString FromBytes(std::string_view bytes) { return AnsiString(std::string(bytes)); }

    int Length() const { return static_cast<int>(bytes_.size()); }
    bool IsEmpty() const { return bytes_.empty(); }
    const std::string& Bytes() const { return bytes_; }

    AnsiString& operator+=(const AnsiString& other) {
        bytes_ += other.bytes_;
        return *this;
    }
    friend AnsiString operator+(AnsiString left, const AnsiString& right) { return left += right; }
    // Exact comparison, byte for byte: no trimming, no case folding, no numeric reading.
    friend bool operator==(const AnsiString&, const AnsiString&) = default;

private:
    explicit AnsiString(std::string bytes) : bytes_(std::move(bytes)) {}
    std::string bytes_;
};

AnsiString IntToStr(int value);

namespace detail {

template <std::size_t N>
struct Utf8Text {
    char text[N]{};
    consteval Utf8Text(const char (&s)[N]) { std::copy_n(s, N, text); }  // NOLINT: used as a literal
};

template <std::size_t N>
struct Cp1251Bytes {
    char data[N]{};
    std::size_t size = 0;
};

// Maps one Unicode code point to its Windows-1251 byte. Only the characters this program writes are
// known; anything else throws, which inside a consteval evaluation stops the compilation.
consteval unsigned char Cp1251Byte(char32_t c) {
    if (c < 0x80) return static_cast<unsigned char>(c);
    if (c >= 0x0410 && c <= 0x044F) return static_cast<unsigned char>(0xC0 + (c - 0x0410));  // А..я
    switch (c) {
    case 0x0401: return 0xA8;  // Ё
    case 0x0451: return 0xB8;  // ё
    case 0x00A0: return 0xA0;  // no-break space
    case 0x00AB: return 0xAB;  // «
    case 0x00BB: return 0xBB;  // »
    case 0x2013: return 0x96;  // –
    case 0x2014: return 0x97;  // —
    case 0x2116: return 0xB9;  // №
    default: throw "character has no Windows-1251 byte";
    }
}

template <std::size_t N>
consteval Cp1251Bytes<N> EncodeCp1251(const Utf8Text<N>& source) {
    Cp1251Bytes<N> out;
    std::size_t i = 0;
    const std::size_t end = N - 1;  // the terminating zero is not text
    while (i < end) {
        const auto lead = static_cast<unsigned char>(source.text[i]);
        char32_t c = 0;
        std::size_t extra = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            c = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            c = lead & 0x0F;
            extra = 2;
        } else {
            throw "malformed or unsupported UTF-8 in a literal";
        }
        if (i + extra >= end + 1) throw "truncated UTF-8 in a literal";
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(source.text[i + k]);
            if ((next & 0xC0) != 0x80) throw "malformed UTF-8 in a literal";
            c = (c << 6) | (next & 0x3F);
        }
        out.data[out.size++] = static_cast<char>(Cp1251Byte(c));
        i += extra + 1;
    }
    return out;
}

template <Utf8Text S>
inline constexpr auto kEncoded = EncodeCp1251(S);

}  // namespace detail

template <detail::Utf8Text S>
constexpr AnsiLiteral operator""_ansi() {
    return AnsiLiteral{std::string_view(detail::kEncoded<S>.data, detail::kEncoded<S>.size)};
}

}  // namespace vcl
