// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Another program's X selections (its clipboard, its primary selection, the data of its drop), read within
// a bound of time. Qt's own X clipboard waits 5 s for each request to an owner that does not answer, and a
// paste makes two (the formats, then the text); a drop whose source never sends its data waits 5 s too.

#include <QString>

#include <optional>

namespace platform {

enum class TSelection { Clipboard, Primary, Drop };

// The longest one read may hold the window, in milliseconds. An owner on the same desktop answers in a few;
// the rest of the second it may be held for is left to laying the text out and painting it.
constexpr int kSelectionReadMs = 500;

// Whether another program's selections are read here rather than through Qt's clipboard: Qt runs on X11
// and the display opened for the reads.
bool ReadsSelections();
// Whether another program owns the selection: asked of the X server alone, which always answers.
bool SelectionOwnedElsewhere(TSelection selection);
// The selection's text, at most `longest` characters of it (no more is fetched). None when nobody owns
// it, the owner gives no text, or it gives none within kSelectionReadMs; an owner that once let the time
// pass is not asked again while it holds the selection, so that further pastes cost nothing.
std::optional<QString> ReadSelectionText(TSelection selection, qsizetype longest);

}  // namespace platform
