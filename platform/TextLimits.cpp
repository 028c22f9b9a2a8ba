// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TextLimits.h"

#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <limits>

namespace platform {

namespace {

// The longest text an assistive technology may insert at once; none set, no limit.
int& LongestInsertion() {
    static int longest = std::numeric_limits<int>::max();
    return longest;
}

constexpr char kLongestTextProperty[] = "komptestLongestText";

}  // namespace

void SetLongestAccessibleInsertion(int length) { LongestInsertion() = length; }

int LongestAccessibleInsertion() { return LongestInsertion(); }

void SetLongestText(QTextEdit* box, int length) {
    box->setProperty(kLongestTextProperty, length);
    // The int maximum doubles as "none set", so the first box's length replaces it and later ones
    // can only raise it: 100, 300, then 200 leave 300.
    if (LongestInsertion() == std::numeric_limits<int>::max() || LongestInsertion() < length)
        LongestInsertion() = length;
}

int LongestText(const QTextEdit* box) {
    const QVariant length = box->property(kLongestTextProperty);
    return length.isValid() ? length.toInt() : std::numeric_limits<int>::max();
}

QString FitText(const QTextEdit* box, const QString& text, int replaced) {
    // Qt counts the final paragraph separator too, so an empty document has a count of 1; hence
    // the minus one.
    const qsizetype held = box->document()->characterCount() - 1 - replaced;
    // With a limit of 10, 8 characters held and 3 replaced, 5 stay and 5 fit. A box already over
    // its limit gets 0, not a negative room.
    const qsizetype room = std::max<qsizetype>(0, qsizetype(LongestText(box)) - held);
    if (text.size() <= room) return text;
    qsizetype cut = room;
    // A cut just after a high surrogate would leave half a pair, so the text ends one short of the
    // room.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate()) --cut;
    return text.left(cut);
}

}  // namespace platform
