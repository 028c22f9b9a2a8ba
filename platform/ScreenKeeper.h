// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Keeps the screen on while a test runs, as media players and presentation programs do. Every desktop
// Debian ships is asked on the session bus through the service it offers: the screen saver
// (org.freedesktop.ScreenSaver: xscreensaver's systemd helper, light-locker, GNOME's proxy, KDE), the
// session manager's idle inhibit (org.gnome.SessionManager: mate-, gnome- and cinnamon-session, whose
// idle timer the screen saver service does not reach) and the power manager's
// (org.freedesktop.PowerManagement: Xfce's and KDE's, which may suspend the machine on idle). On X the
// server's own screen saver and DPMS timers are suspended too (a kiosk with no desktop at all).

#include <QObject>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace platform {

class ScreenKeeper : public QObject {
public:
    // The desktop services asked, in the order they are asked.
    enum class Service { ScreenSaver, SessionManager, PowerManagement };
    static constexpr int kServiceCount = 3;
    // How long an answer to Inhibit is listened for: well past any stall a desktop recovers from (Qt's own
    // default, 25 s, dropped the answer of a desktop busy for half a minute, and with it the cookie).
    static constexpr std::chrono::milliseconds kAnswerTimeout = std::chrono::minutes(5);
    // Inhibits of one service still unanswered at a time: a desktop that stopped answering is not asked
    // again and again by every test started meanwhile.
    static constexpr int kMaxUnanswered = 4;

    explicit ScreenKeeper(QObject* parent = nullptr);
    // Releases what is held.
    ~ScreenKeeper() override;
    ScreenKeeper(const ScreenKeeper&) = delete;
    ScreenKeeper& operator=(const ScreenKeeper&) = delete;

    // Both are idempotent. Nothing waits for the desktop: each answer is taken when it comes, and an
    // answer that comes after its hold was released (the result, "Очистить", the close, whatever the
    // order) is released at once, also when a later hold has begun meanwhile.
    void Hold();
    void Release();
    bool Held() const { return held_; }

    // The tests' seam: the time an answer is listened for, shortened so that a desktop that never answers
    // takes less than the real five minutes. Returns the time it replaces.
    static std::chrono::milliseconds SetAnswerTimeout(std::chrono::milliseconds timeout);

private:
    void Ask(Service service);
    void SuspendXScreenSaver(bool suspend);

    bool held_ = false;
    // Every hold has a number of its own, so that a late answer to an earlier one is told apart.
    std::uint64_t hold_ = 0;
    std::array<std::optional<std::uint32_t>, kServiceCount> cookies_;
    std::array<int, kServiceCount> unanswered_{};
    bool xSuspended_ = false;
};

}  // namespace platform
