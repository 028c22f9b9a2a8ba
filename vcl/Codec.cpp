// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/Codec.h"

#include <QStringEncoder>

#include <stdexcept>

namespace vcl {

namespace {

constexpr const char* kCodePage = "windows-1251";

// Bytes 0x80 to 0xBF as the system's Windows-1251 codec decodes them (0x98, unassigned, to U+0098);
// below them is ASCII, above them the Russian alphabet. Decoding by table needs no codec: the codec's
// library and data (a megabyte of memory) load only when text goes the other way.
constexpr char16_t kBytes80ToBF[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

}  // namespace

QString ToQString(const AnsiString& text) {
    const std::string& bytes = text.Bytes();
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* to = out.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // 0xC0 to 0xFF are the Russian alphabet, U+0410 to U+044F, in order.
        *to++ = QChar(byte < 0x80    ? char16_t(byte)
                      : byte >= 0xC0 ? char16_t(0x0410 + (byte - 0xC0))
                                     : kBytes80ToBF[byte - 0x80]);
    }
    return out;
}

AnsiString ToAnsi(const QString& text) {
    QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) throw std::runtime_error("Windows-1251 codec is not available");
    const QByteArray encoded = encoder.encode(text);
    // The codec puts its substitute byte 0x1A for each character it lacks, one byte per character (a
    // character outside the Basic Multilingual Plane too); the classic conversion puts '?'.
    std::string bytes(encoded.constData(), static_cast<size_t>(encoded.size()));
    size_t at = 0;
    for (qsizetype i = 0; i < text.size() && at < bytes.size(); ++i, ++at) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        if (bytes[at] == '\x1A' && text.at(i) != u'\x1A') bytes[at] = '?';
    }
    return AnsiString::FromBytes(bytes);
}

bool RepresentableInAnsi(const QString& text) {
    QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) return false;
    // Round trip: a character the code page lacks comes back as something else.
    return ToQString(AnsiString::FromBytes(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) ==
           text;
}

}  // namespace vcl
