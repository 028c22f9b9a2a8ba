// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Keeps the screen on while a test runs, as media players and presentation programs do: the desktop's
// idle lock and screen saver are asked to wait (org.freedesktop.ScreenSaver on the session bus), and on
// X the server's own screen saver and DPMS timers are suspended (as in a kiosk with no desktop at all).

#include <QObject>

#include <cstdint>
#include <optional>

namespace vcl {

class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QObject* parent = nullptr);
    // Releases what is held.
    ~ScreenKeeper() override;
    ScreenKeeper(const ScreenKeeper&) = delete;
    ScreenKeeper& operator=(const ScreenKeeper&) = delete;

    // Both are idempotent. Nothing waits for the desktop: its answer is taken when it comes, and an answer
    // that comes after a release is released at once.
    void Hold();
    void Release();
    bool Held() const { return held_; }

private:
    void SuspendXScreenSaver(bool suspend);

    bool held_ = false;
    // Every hold has a number of its own, so that a late answer to an earlier one is told apart.
    std::uint64_t hold_ = 0;
    std::optional<std::uint32_t> cookie_;
    bool xSuspended_ = false;
};

}  // namespace vcl
