// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/Codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <stdexcept>

namespace vcl {

namespace {

constexpr const char* kCodePage = "windows-1251";

QStringDecoder& Decoder() {
    static QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) throw std::runtime_error("Windows-1251 codec is not available");
    return decoder;
}

}  // namespace

QString ToQString(const AnsiString& text) {
    return Decoder().decode(QByteArrayView(text.Bytes().data(), text.Length()));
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
