// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rich-text box: its lines, the paste and its context menu.

#include "support/TestMain.h"
#include "vcl/ComCtrls.h"

#include <QAccessible>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

using namespace vcl;

class TestComCtrls : public QObject {
    Q_OBJECT

private slots:
    void richEditLinesKeepTextExactly();
    void richEditPaste_data();
    void richEditPaste();
    void richEditContextMenuReadsRussian();
    void qtsOwnPasteOfNothing();
    void textStaysWithinTheLimit_data();
    void textStaysWithinTheLimit();
    void editorSequenceStaysWithinTheLimit();
};

void TestComCtrls::richEditLinesKeepTextExactly() {
    TRichEdit edit(nullptr);
    edit.Lines->Add("first"_ansi);
    edit.Lines->SetText(AnsiString());
    QCOMPARE(edit.Lines->Count(), 0);
    edit.Lines->Add("  два  пробела <b>не</b> разметка "_ansi);
    QCOMPARE(edit.Lines->Count(), 1);
    QCOMPARE(edit.toPlainText(), QStringLiteral("  два  пробела <b>не</b> разметка "));
    QVERIFY(edit.tabChangesFocus());
    QVERIFY(!edit.isReadOnly());
    QCOMPARE(edit.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

// What the clipboard holds before the paste.
using FillClipboard = std::function<void(QClipboard*)>;
Q_DECLARE_METATYPE(FillClipboard)

void TestComCtrls::richEditPaste_data() {
    QTest::addColumn<FillClipboard>("fill");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("pasted");  // what the clipboard gives, as a paste adds it
    // An X clipboard nobody owns reads as data without a single format.
    for (const auto& [name, key, modifiers] : {std::tuple{"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
                                               std::tuple{"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier}}) {
        const struct {
            const char* name;
            FillClipboard fill;
            const char* after;
            const char* pasted;
        } boards[] = {
            {"no formats", [](QClipboard* board) { board->setMimeData(new QMimeData); }, "вопрос", ""},
            {"cleared", [](QClipboard* board) { board->clear(); }, "вопрос", ""},
            {"text", [](QClipboard* board) { board->setText(QStringLiteral(" <b>вставка</b>")); },
             "вопрос <b>вставка</b>", " <b>вставка</b>"},
        };
        for (const auto& b : boards)
            QTest::addRow("%s, %s", name, b.name)
                << b.fill << int(key) << int(modifiers) << QString::fromUtf8(b.after) << QString::fromUtf8(b.pasted);
    }
}

void TestComCtrls::richEditPaste() {
    QFETCH(FillClipboard, fill);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    QFETCH(QString, pasted);
    QClipboard* board = QGuiApplication::clipboard();
    fill(board);
    QWidget window;
    auto* edit = new TRichEdit(&window);
    edit->SetBounds(0, 0, 300, 100);
    edit->Lines->Add("вопрос"_ansi);
    window.show();
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(edit->toPlainText(), after);
    // The context menu offers the paste only when there is text to paste.
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    const QList<QAction*> actions = menu->actions();
    const auto paste = std::find_if(actions.begin(), actions.end(),
                                    [](QAction* a) { return a->objectName() == QStringLiteral("edit-paste"); });
    QVERIFY(paste != actions.end());
    QCOMPARE((*paste)->isEnabled(), !pasted.isEmpty());
    (*paste)->trigger();
    QCOMPARE(edit->toPlainText(), after + pasted);
}

void TestComCtrls::richEditContextMenuReadsRussian() {
    TRichEdit edit(nullptr);
    // The caller owns the menu that createStandardContextMenu returns.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    // Separators are left out, and each text loses its shortcut after the tab and its mnemonic
    // ampersand: "&Копировать\tCtrl+C" would become "Копировать".
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text().section(u'\t', 0, 0).remove(u'&');
    QCOMPARE(texts, (QStringList{"Отменить действие", "Повторить действие", "Вырезать", "Копировать", "Вставить",
                                 "Удалить", "Выделить всё"}));
}

// Qt's own QTextEdit, in a process of its own: where a paste of nothing crashes it, the box pastes by
// itself, and only there.
void TestComCtrls::qtsOwnPasteOfNothing() {
    QProcess probe;
    probe.start(QStringLiteral(KOMPTEST_PASTE_PROBE), QStringList());
    QVERIFY(probe.waitForFinished(60000));
    const bool survived = probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0 &&
                          probe.readAllStandardOutput().startsWith("pasted: вопрос");
    QCOMPARE(TRichEdit::kOwnPaste, !survived);
    if (survived) QSKIP("This Qt's own paste of nothing pastes nothing: the box leaves the paste to it");
}

// Every way text enters the box, each given a text that fills the room left exactly, one character more and
// 5 MB. The keys cannot type 5 MB: for them the box is filled to two characters short of the limit first,
// and the longest text is a key held for 500 repeats.
using EnterText = std::function<void(TRichEdit*, const QString&)>;
Q_DECLARE_METATYPE(EnterText)

namespace {

constexpr int kLimit = 4096;
constexpr qsizetype kFiveMegabytes = 5 * 1024 * 1024;
const QString kQuestion = QStringLiteral("вопрос");

void Paste(TRichEdit* edit, const QString& text, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, key, modifiers);
}

void PasteFromMenu(TRichEdit* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    for (QAction* action : menu->actions())
        if (action->objectName() == QStringLiteral("edit-paste")) action->trigger();
}

void Drop(TRichEdit* edit, const QString& text) {
    QMimeData data;
    data.setText(text);
    const QPoint at = edit->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit->viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit->viewport(), &drop);
}

void Commit(TRichEdit* edit, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(edit, &event);
}

// An input method composing the text: it is laid out as it is composed, then committed.
void Compose(TRichEdit* edit, const QString& text) {
    QInputMethodEvent composing(text, {{QInputMethodEvent::Cursor, int(text.size()), 1, QVariant()}});
    QCoreApplication::sendEvent(edit, &composing);
    QCOMPARE_LE(edit->document()->characterCount() - 1 + edit->textCursor().block().layout()->preeditAreaText().size(),
                kLimit);
    Commit(edit, text);
}

void InsertOverTheBus(TRichEdit* edit, const QString& text) {
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(box && box->editableTextInterface());
    box->editableTextInterface()->insertText(box->textInterface()->cursorPosition(), text);
}

// The keys: the box two characters short of the limit, then as many presses as the text is long (500 at most).
void Keys(TRichEdit* edit, const QString& text, bool held) {
    edit->Lines->SetText(ToAnsi(QString(kLimit - 2, u'x')));
    edit->moveCursor(QTextCursor::End);
    const qsizetype presses = std::min<qsizetype>(text.size() - (kLimit - 2 - kQuestion.size()), 500);
    for (qsizetype i = 0; i < presses; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), held && i > 0);
        QCoreApplication::sendEvent(edit, &press);
    }
}

// The question box at the window's limit with a short question, shown and focused.
TRichEdit* ShownQuestionBox(QWidget& window) {
    auto* edit = new TRichEdit(&window);
    edit->SetMaxLength(kLimit);
    edit->SetBounds(0, 0, 300, 100);
    edit->Lines->Add(ToAnsi(kQuestion));
    window.show();
    edit->setFocus();
    return edit;
}

}  // namespace

void TestComCtrls::textStaysWithinTheLimit_data() {
    QTest::addColumn<EnterText>("enter");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<bool>("refused");  // refused whole rather than cut
    const struct {
        const char* name;
        EnterText enter;
        bool refusesLongerThanTheLimit = false;
    } channels[] = {
        {"Ctrl+V", [](TRichEdit* e, const QString& t) { Paste(e, t, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [](TRichEdit* e, const QString& t) { Paste(e, t, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"context menu", PasteFromMenu},
        {"drop", Drop},
        {"input method commit", Commit},
        {"input method composing", Compose},
        // A text longer than any box holds is refused whole on the bus (the gate does the same before it).
        {"accessibility bus", InsertOverTheBus, true},
        {"typing", [](TRichEdit* e, const QString& t) { Keys(e, t, false); }},
        {"held key", [](TRichEdit* e, const QString& t) { Keys(e, t, true); }},
    };
    const qsizetype room = kLimit - kQuestion.size();
    for (const auto& channel : channels)
        for (const qsizetype length : {room, room + 1, kFiveMegabytes})
            QTest::addRow("%s, %lld characters", channel.name, qlonglong(length))
                << channel.enter << length << (channel.refusesLongerThanTheLimit && length > kLimit);
}

void TestComCtrls::textStaysWithinTheLimit() {
    QFETCH(EnterText, enter);
    QFETCH(qsizetype, length);
    QFETCH(bool, refused);
    QWidget window;
    TRichEdit* edit = ShownQuestionBox(window);
    edit->moveCursor(QTextCursor::End);
    // One word, as the longest to lay out.
    enter(edit, QString(length, u'ж'));
    if (QTest::currentTestFailed()) return;
    const QString text = edit->toPlainText();
    QCOMPARE(text.size(), refused ? kQuestion.size() : std::min<qsizetype>(length + kQuestion.size(), kLimit));
    QVERIFY(text.startsWith(kQuestion) || text.startsWith(u'x'));
}

// The editor's own keys alone, as a candidate in a kiosk may press them: all selected, one letter typed, then
// rounds of select all, copy, to the end, paste twice, each doubling the text until the limit holds it.
void TestComCtrls::editorSequenceStaysWithinTheLimit() {
    QWidget window;
    TRichEdit* edit = ShownQuestionBox(window);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_A);
    for (int round = 0; round < 20; ++round) {
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE_LE(edit->toPlainText().size(), kLimit);
    }
    QCOMPARE(edit->toPlainText(), QString(kLimit, u'a'));
}

KOMPTEST_MAIN(TestComCtrls)
#include "tst_comctrls.moc"
