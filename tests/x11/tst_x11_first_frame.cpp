// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every frame the X server shows from the program's start to its first complete first screen, over many
// starts: none may show the window's own colour, which shows only where the main panel does not yet cover
// the window. Xvfb composites nothing, so a picture of the root window is what the screen shows; the
// pictures are taken back to back, as fast as the server gives them (a few milliseconds each), from before
// the program starts. Run by x11-session.sh under each focus policy; the program is the real komptest.

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kStarts = 20;
constexpr qint64 kCompleteWithin = 20000;
constexpr uint32_t kWindowColour = 0x8080ff;  // the layout's, which no control paints
constexpr uint32_t kTopic = 0x000080;         // the topic line's navy, on the first screen only

struct Frame {
    int windowColour = 0;
    int topic = 0;
};

class Screen {
public:
    Screen() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) return;
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }
    ~Screen() { xcb_disconnect(connection_); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    bool Ok() const { return screen_ && screen_->root_depth == 24; }

    // The colours that matter in what the screen shows now.
    Frame Take() {
        Frame frame;
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(connection_,
                                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, 0, 0,
                                              screen_->width_in_pixels, screen_->height_in_pixels, ~0u),
                                nullptr),
            &std::free);
        if (!image) return frame;
        const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
        const int count = xcb_get_image_data_length(image.get()) / 4;
        for (int i = 0; i < count; ++i) {
            const uint32_t rgb = pixels[i] & 0xffffff;
            frame.windowColour += rgb == kWindowColour;
            frame.topic += rgb == kTopic;
        }
        return frame;
    }

private:
    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
};

}  // namespace

class TestX11FirstFrame : public QObject {
    Q_OBJECT

private slots:
    void noFrameShowsTheWindowColour();
};

void TestX11FirstFrame::noFrameShowsTheWindowColour() {
    const QString program = qEnvironmentVariable("KOMPTEST_PROGRAM");
    QVERIFY2(!program.isEmpty(), "KOMPTEST_PROGRAM names the program");
    Screen screen;
    QVERIFY2(screen.Ok(), "no X display of depth 24");
    int badStarts = 0;
    QStringList bad;
    qint64 frames = 0, elapsed = 0;
    for (int start = 1; start <= kStarts; ++start) {
        QVERIFY2(screen.Take().windowColour == 0, "the window colour shows before the program starts");
        QProcess komptest;
        komptest.setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer clock;
        clock.start();
        komptest.start(program, {});
        QVERIFY(komptest.waitForStarted());
        int shown = 0;  // frames with the window's colour
        qint64 firstShown = -1, lastShown = -1;
        for (;;) {
            const Frame frame = screen.Take();
            ++frames;
            if (frame.windowColour) {
                ++shown;
                if (firstShown < 0) firstShown = clock.elapsed();
                lastShown = clock.elapsed();
            } else if (frame.topic > 50) {
                break;  // the first complete frame
            }
            QVERIFY2(clock.elapsed() < kCompleteWithin, "no complete first screen");
            QVERIFY2(komptest.state() == QProcess::Running, "the program ended");
        }
        elapsed += clock.elapsed();
        if (shown) {
            ++badStarts;
            bad << QStringLiteral("start %1: %2 frame(s) from %3 to %4 ms")
                       .arg(start)
                       .arg(shown)
                       .arg(firstShown)
                       .arg(lastShown);
        }
        komptest.terminate();
        QVERIFY(komptest.waitForFinished(10000));
        // The next start begins on a screen without the window.
        QTRY_VERIFY_WITH_TIMEOUT(screen.Take().topic == 0, 10000);
    }
    qInfo("%lld frames in %lld ms over %d starts (%.1f ms a frame)", frames, elapsed, kStarts,
          double(elapsed) / double(frames));
    QVERIFY2(badStarts == 0,
             qPrintable(QStringLiteral("%1 of %2 starts showed the window's colour: ").arg(badStarts).arg(kStarts) +
                        bad.join(QStringLiteral("; "))));
}

QTEST_GUILESS_MAIN(TestX11FirstFrame)
#include "tst_x11_first_frame.moc"
