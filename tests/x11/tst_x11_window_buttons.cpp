// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's own buttons under one real window manager (KOMPTEST_WM names its command line; the build
// runs this once for each window manager Debian has that a school desktop uses): the window manager allows
// closing and minimizing the window and, where it honours the window's hints (KOMPTEST_WM_HONOURS_HINTS),
// nothing that maximizes it. Where it offers maximizing all the same (openbox), using it restores the
// window to its stored size, and every control of the test screen still comes into view. The window
// manager's own word is the window's _NET_WM_ALLOWED_ACTIONS, from which it draws its title bar's buttons.
// Run by x11-session.sh --no-wm: this test starts the window manager itself.

#include "platform/WindowSystem.h"
#include "support/TestMain.h"
#include "support/TestWindow.h"

#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kWait = 20000;

xcb_connection_t* Connection() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

xcb_atom_t Atom(const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(Connection(), xcb_intern_atom(Connection(), 0, uint16_t(strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QString AtomName(xcb_atom_t atom) {
    std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> reply(
        xcb_get_atom_name_reply(Connection(), xcb_get_atom_name(Connection(), atom), nullptr), &std::free);
    if (!reply) return {};
    return QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

// The actions the window manager allows on the window, by name.
QStringList AllowedActions(const QWidget* window) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(Connection(),
                               xcb_get_property(Connection(), 0, xcb_window_t(window->winId()),
                                                Atom("_NET_WM_ALLOWED_ACTIONS"), XCB_ATOM_ATOM, 0, 64),
                               nullptr),
        &std::free);
    QStringList names;
    if (!reply || reply->format != 32) return names;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) names << AtomName(atoms[i]);
    names.sort();
    return names;
}

// What the window manager's maximize button does on a maximized window: the EWMH request to leave the
// maximized state.
void AskToRestore(const QWidget* window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = Atom("_NET_WM_STATE");
    message.data.data32[0] = 0;  // remove
    message.data.data32[1] = Atom("_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = Atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 1;  // from an application, as a pager or a button would be
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root;
    xcb_send_event(Connection(), 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(Connection());
}

// Scrolls the form so that a strip of the control (its left or right edge, or all of it) is in its view:
// false when no position of the scroll bars shows it.
enum class Part { Whole, LeftEdge, RightEdge };
bool ScrollIntoView(TBForm1* f, const QWidget* control, Part part = Part::Whole) {
    const auto where = [&] {
        QRect at(control->mapTo(f, QPoint(0, 0)), control->size());
        if (part == Part::LeftEdge) at.setWidth(8);
        if (part == Part::RightEdge) at.setLeft(at.right() - 7);
        return at;
    };
    QRect view = f->rect();
    for (QScrollBar* bar : f->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        if (!bar->isHidden()) {
            if (bar->orientation() == Qt::Horizontal)
                view.setBottom(bar->y() - 1);
            else
                view.setRight(bar->x() - 1);
        }
    for (QScrollBar* bar : f->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
        if (bar->isHidden()) continue;
        const QRect at = where();
        const bool horizontal = bar->orientation() == Qt::Horizontal;
        const int before = horizontal ? view.left() - at.left() : view.top() - at.top();
        const int beyond = horizontal ? at.right() - view.right() : at.bottom() - view.bottom();
        if (before > 0)
            bar->setValue(bar->value() - before);
        else if (beyond > 0)
            bar->setValue(bar->value() + beyond);
    }
    return view.contains(where());
}

}  // namespace

class TestX11WindowButtons : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void offersTheLayoutsButtons();

private:
    QProcess wm_;
    QTemporaryDir home_;
};

void TestX11WindowButtons::initTestCase() {
    const QStringList command = qEnvironmentVariable("KOMPTEST_WM").split(u' ', Qt::SkipEmptyParts);
    QVERIFY2(!command.isEmpty(), "KOMPTEST_WM names the window manager's command line");
    QVERIFY2(!platform::WindowManagerRuns(), "a window manager runs already");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home_.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    wm_.setProcessEnvironment(environment);
    wm_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm_.setStandardOutputFile(QProcess::nullDevice());
    wm_.start(command.front(), command.mid(1));
    QVERIFY2(wm_.waitForStarted(), qPrintable(command.front()));
    QTRY_VERIFY_WITH_TIMEOUT(platform::WindowManagerRuns() || wm_.state() != QProcess::Running, kWait);
    QVERIFY2(wm_.state() == QProcess::Running, "the window manager ended");
    // Some announce themselves before they manage windows (openbox, KWin): a little time for the rest.
    QTest::qWait(1000);
}

void TestX11WindowButtons::cleanupTestCase() {
    wm_.terminate();
    if (!wm_.waitForFinished(5000)) wm_.kill();
}

void TestX11WindowButtons::offersTheLayoutsButtons() {
    const bool honours = qEnvironmentVariable("KOMPTEST_WM_HONOURS_HINTS") == QStringLiteral("1");
    TestWindow w;
    TBForm1* f = w.Form();
    QTRY_VERIFY_WITH_TIMEOUT(f->windowState() & Qt::WindowMaximized, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(AllowedActions(f).contains(QStringLiteral("_NET_WM_ACTION_CLOSE")), kWait);
    const QStringList actions = AllowedActions(f);
    qInfo("allowed: %s", qPrintable(actions.join(u' ')));
    QVERIFY2(actions.contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE")), qPrintable(actions.join(u' ')));
    const bool maximizes = actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ")) ||
                           actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_VERT"));
    if (honours) QVERIFY2(!maximizes, qPrintable(actions.join(u' ')));
    if (!maximizes) return;

    // Offered all the same: the button restores the window, to its stored 747x829 with the frame, smaller
    // than the test screen. Started and every question shown, every control comes into view.
    w.Start(1);
    for (int n = 1; n <= testdata::QuestionCount; ++n) w.Show(n);
    AskToRestore(f);
    QTRY_VERIFY_WITH_TIMEOUT(!(f->windowState() & Qt::WindowMaximized), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(f->width() < 800, kWait);
    qInfo("restored to %dx%d, frame %dx%d", f->width(), f->height(), f->frameGeometry().width(),
          f->frameGeometry().height());
    QVERIFY(f->geometry().intersects(f->screen()->availableGeometry()));
    // The wheel turned sideways over the window, by the X server's pointer, scrolls it sideways.
    auto* sideways = f->findChild<QScrollBar*>(QStringLiteral("HorzScrollBar"));
    QVERIFY(sideways && !sideways->isHidden());
    const int before = sideways->value();
    const QPoint middle = f->mapToGlobal(f->rect().center());
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(middle.x()),
                   QString::number(middle.y()), QStringLiteral("click"), QStringLiteral("7")});
    QVERIFY(xdotool.waitForFinished(kWait) && xdotool.exitCode() == 0);
    QTRY_VERIFY_WITH_TIMEOUT(sideways->value() > before, kWait);
    TestWindow::Click(f->Button4);
    QVERIFY(f->Lab2->isVisible());
    for (QWidget* control : std::initializer_list<QWidget*>{f->P(19), f->P(24), f->Lab2, f->Lab3, f->Button5})
        QVERIFY2(ScrollIntoView(f, control), qPrintable(control->objectName()));
    // The answer group and the question box, wider than the restored window: both their edges.
    for (QWidget* control : std::initializer_list<QWidget*>{f->GroupBox1, f->RichEdit1})
        for (const Part part : {Part::LeftEdge, Part::RightEdge})
            QVERIFY2(ScrollIntoView(f, control, part), qPrintable(control->objectName()));
}

KOMPTEST_MAIN(TestX11WindowButtons)
#include "tst_x11_window_buttons.moc"
