// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/Codec.h"

#include <algorithm>
#include <optional>

namespace vcl {

namespace {

// Bytes 0x80 to 0xBF as Windows-1251 has them (0x98, unassigned, as U+0098, which is how the system's
// codecs read it); below them is ASCII, above them the Russian alphabet. Text goes both ways by this table
// alone: no codec library or its data (a megabyte of memory) is loaded for it.
constexpr char16_t kBytes80ToBF[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

constexpr char16_t kRussianA = 0x0410;  // byte 0xC0; the 64 letters to U+044F follow in order

// The byte that stands for a character, or none.
std::optional<unsigned char> ByteOf(char16_t c) {
    if (c < 0x80) return static_cast<unsigned char>(c);
    if (c >= kRussianA && c < kRussianA + 64) return static_cast<unsigned char>(0xC0 + (c - kRussianA));
    for (unsigned char i = 0; i < 64; ++i)
        if (kBytes80ToBF[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

}  // namespace

QString ToQString(const AnsiString& text) {
    const std::string& bytes = text.Bytes();
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* to = out.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *to++ = QChar(byte < 0x80    ? char16_t(byte)
                      : byte >= 0xC0 ? char16_t(kRussianA + (byte - 0xC0))
                                     : kBytes80ToBF[byte - 0x80]);
    }
    return out;
}

AnsiString ToAnsi(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character outside the Basic Multilingual Plane is one character: one '?', as the classic
        // conversion puts for every character the code page lacks.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        const std::optional<unsigned char> byte = ByteOf(c.unicode());
        bytes += byte ? static_cast<char>(*byte) : '?';
    }
    return AnsiString::FromBytes(bytes);
}

bool RepresentableInAnsi(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return ByteOf(c.unicode()).has_value(); });
}

}  // namespace vcl
