// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rich-text box: its lines, the paste and its context menu.

#include "support/TestMain.h"
#include "vcl/ComCtrls.h"

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTest>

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
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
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

KOMPTEST_MAIN(TestComCtrls)
#include "tst_comctrls.moc"
