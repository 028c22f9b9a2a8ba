// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The question box's text as an assistive technology reads it piece by piece: the character, word,
// sentence, line or paragraph at, before and after any offset, at once, within the text.

#include "platform/Accessibility.h"
#include "support/TestMain.h"
#include "vcl/AccessibleControls.h"
#include "vcl/ComCtrls.h"

#include <QAccessible>
#include <QTest>

#include <limits>
#include <memory>

using namespace platform;
using namespace vcl;

namespace {

// Two paragraphs, the first of two sentences and long enough to wrap in the box.
const QString kFirst = QStringLiteral("Какое устройство выводит текст на экран? Выберите один ответ из четырёх.");
// Has no newline of its own, so the end of the whole text falls in this paragraph: it takes
// offsets 73 to 85, after the 72 characters of the first paragraph and the newline.
const QString kSecond = QStringLiteral("Второй абзац");

// Which of the interface's three requests Ask makes. It travels through the data tables as an int
// and is cast back in knownPieces.
enum class Side { At, Before, After };

// One answer: the text and its half-open range, so that end is the offset just past the last
// character and the next piece can start there.
struct TPiece {
    QString text;
    int start = 0;
    int end = 0;
};

}  // namespace

// Qt Test runs the slots in the order declared and feeds each from its _data namesake, where there
// is one. initTestCase builds one window and one box which the tests share, so a test that edits
// the text must put it back, as the last one does.
class TestAccessibleText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void answersEveryOffsetAndBoundary_data();
    void answersEveryOffsetAndBoundary();
    void piecesCoverTheText_data();
    void piecesCoverTheText();
    void knownPieces_data();
    void knownPieces();
    void minusOneIsTheEndEverywhere();

private:
    TPiece Ask(Side side, int offset, QAccessible::TextBoundaryType boundary) const {
        TPiece piece;
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(box_)->textInterface();
        // -100 is neither an offset in the text nor the -1 of a refused request, so a call that
        // leaves the range unset fails the range checks instead of passing by luck.
        piece.start = piece.end = -100;
        piece.text = side == Side::At       ? text->textAtOffset(offset, boundary, &piece.start, &piece.end)
                     : side == Side::Before ? text->textBeforeOffset(offset, boundary, &piece.start, &piece.end)
                                            : text->textAfterOffset(offset, boundary, &piece.start, &piece.end);
        return piece;
    }
    // In QString units, as the interface's offsets are: 72 + 1 for the newline + 12 = 85.
    int Count() const { return int(kFirst.size() + 1 + kSecond.size()); }
    QString Whole() const { return kFirst + QLatin1Char('\n') + kSecond; }

    // Owns the box too, as its parent; box_ is a plain pointer that is good only while the window
    // lives.
    std::unique_ptr<QWidget> window_;
    TRichEdit* box_ = nullptr;
};

void TestAccessibleText::initTestCase() {
    // Comes before the first request for the box's interface, because Qt keeps the interface it
    // has once made for an object.
    RegisterAccessibleControls();
    window_ = std::make_unique<QWidget>();
    box_ = new TRichEdit(window_.get());
    box_->setPlainText(Whole());
    // The narrow box wraps the first paragraph, so that the line rows ask for something other than
    // the paragraph rows do.
    box_->setGeometry(0, 0, 160, 200);
    window_->resize(200, 220);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // The expected ranges are all worked out from Count(), so a different count here would make
    // the later results meaningless.
    QCOMPARE(QAccessible::queryAccessibleInterface(box_)->textInterface()->characterCount(), Count());
}

namespace {

// Every boundary Qt names, from the character to the whole text.
QList<QAccessible::TextBoundaryType> Boundaries() {
    QList<QAccessible::TextBoundaryType> all;
    // Relies on the enum's values running without a gap from CharBoundary to NoBoundary.
    for (int b = QAccessible::CharBoundary; b <= QAccessible::NoBoundary; ++b) all << QAccessible::TextBoundaryType(b);
    return all;
}

const char* NameOf(QAccessible::TextBoundaryType boundary) {
    switch (boundary) {
    case QAccessible::CharBoundary: return "character";
    case QAccessible::WordBoundary: return "word";
    case QAccessible::SentenceBoundary: return "sentence";
    case QAccessible::ParagraphBoundary: return "paragraph";
    case QAccessible::LineBoundary: return "line";
    case QAccessible::NoBoundary: return "whole text";
    }
    return "?";
}

}  // namespace

void TestAccessibleText::answersEveryOffsetAndBoundary_data() {
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("offset");
    const int count = Count();
    // With 85 characters the offsets that must be answered are -1 to 85. 86 and -2 lie just
    // outside, and the two int limits would show arithmetic on an offset that overflows before it
    // is checked.
    const QList<QPair<const char*, int>> offsets = {{"0", 0},
                                                    {"inside", 5},
                                                    {"last character", count - 1},
                                                    {"the end", count},
                                                    {"-1", -1},
                                                    {"past the end", count + 1},
                                                    {"-2", -2},
                                                    {"INT_MAX", std::numeric_limits<int>::max()},
                                                    {"INT_MIN", std::numeric_limits<int>::min()}};
    for (QAccessible::TextBoundaryType boundary : Boundaries())
        for (const auto& [name, offset] : offsets)
            QTest::addRow("%s at %s", NameOf(boundary), name) << int(boundary) << offset;
}

void TestAccessibleText::answersEveryOffsetAndBoundary() {
    QFETCH(int, boundary);
    QFETCH(int, offset);
    const auto type = QAccessible::TextBoundaryType(boundary);
    const int count = Count();
    const TPiece at = Ask(Side::At, offset, type);
    const TPiece before = Ask(Side::Before, offset, type);
    const TPiece after = Ask(Side::After, offset, type);
    // A refused request gives an empty text and the range -1..-1 for all three sides, whatever the
    // boundary.
    if (offset < -1 || offset > count) {
        for (const TPiece& piece : {at, before, after}) {
            QVERIFY(piece.text.isEmpty());
            QCOMPARE(piece.start, -1);
            QCOMPARE(piece.end, -1);
        }
        return;
    }
    // From here on -1 is treated as 85, so its row must meet the same conditions as the row for
    // the end.
    const int resolved = offset == -1 ? count : offset;
    for (const TPiece& piece : {at, before, after}) {
        QVERIFY2(0 <= piece.start && piece.start <= piece.end && piece.end <= count,
                 qPrintable(QStringLiteral("%1..%2").arg(piece.start).arg(piece.end)));
        QCOMPARE(piece.text, Whole().mid(piece.start, piece.end - piece.start));
    }
    // Inside the text the piece must hold the offset itself. An offset equal to a piece's end
    // belongs to the next piece.
    if (resolved < count) {
        QVERIFY(at.start <= resolved && resolved < at.end);
    } else if (type == QAccessible::CharBoundary) {
        QVERIFY(at.text.isEmpty());  // no character after the last
        QCOMPARE(at.start, count);
    } else {
        QCOMPARE(at.end, count);  // the last piece holds the end
        QVERIFY(!at.text.isEmpty());
    }
    // The pieces before and after are the neighbours of the one at the offset.
    const int atStart = at.text.isEmpty() ? resolved : at.start;
    // At the end of the text the character piece is empty, so its neighbours are measured from the
    // offset: the one before ends at 85 and there is none after.
    const int atEnd = at.text.isEmpty() ? resolved : at.end;
    // For the sentence at 85 the piece is 73..85, so the one before must end at 73 and the one
    // after be empty. The whole text starts at 0 and ends at 85, and so has no neighbour on either
    // side.
    if (atStart > 0) {
        QCOMPARE(before.end, atStart);
        QVERIFY(!before.text.isEmpty());
    } else {
        QVERIFY(before.text.isEmpty());
    }
    if (atEnd < count) {
        QCOMPARE(after.start, atEnd);
        QVERIFY(!after.text.isEmpty());
    } else {
        QVERIFY(after.text.isEmpty());
    }
}

void TestAccessibleText::piecesCoverTheText_data() {
    QTest::addColumn<int>("boundary");
    for (QAccessible::TextBoundaryType boundary : Boundaries()) QTest::addRow("%s", NameOf(boundary)) << int(boundary);
}

// Walking from the start piece by piece, as a reader's "next word" does, reaches the end and reads the
// whole text once.
void TestAccessibleText::piecesCoverTheText() {
    QFETCH(int, boundary);
    QString read;
    int offset = 0;
    for (int steps = 0; offset < Count(); ++steps) {
        // Pieces of at least one character need at most 85 steps. An empty piece would leave the
        // offset where it is, and without this limit the loop would never end.
        QVERIFY2(steps <= Count(), "the walk does not end");
        const TPiece piece = Ask(Side::At, offset, QAccessible::TextBoundaryType(boundary));
        // Each piece must start where the last ended; a gap or an overlap fails here, at the piece
        // that causes it.
        QCOMPARE(piece.start, offset);
        read += piece.text;
        offset = piece.end;
    }
    QCOMPARE(read, Whole());
    QCOMPARE(offset, Count());
}

void TestAccessibleText::knownPieces_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<QString>("expected");
    const int count = Count();
    const QString firstSentence = QStringLiteral("Какое устройство выводит текст на экран? ");
    // The separator belongs to the piece before it: the first sentence keeps its trailing space
    // (0..41) and the second the newline (41..73).
    const QString secondSentence = kFirst.mid(firstSentence.size()) + QLatin1Char('\n');
    // Offset 2 is in the middle of the word, so the answer has to reach back to its start. Unlike
    // a sentence, a word leaves out the space after it.
    QTest::addRow("the first word") << int(Side::At) << 2 << int(QAccessible::WordBoundary) << QStringLiteral("Какое");
    QTest::addRow("the first sentence") << int(Side::At) << 0 << int(QAccessible::SentenceBoundary) << firstSentence;
    QTest::addRow("the sentence after the first")
        << int(Side::After) << 3 << int(QAccessible::SentenceBoundary) << secondSentence;
    QTest::addRow("the sentence at the end") << int(Side::At) << count << int(QAccessible::SentenceBoundary) << kSecond;
    // The end lies in the last sentence, 73..85, so the one before it is 41..73.
    QTest::addRow("the sentence before the end")
        << int(Side::Before) << -1 << int(QAccessible::SentenceBoundary) << secondSentence;
    QTest::addRow("the paragraph at the end")
        << int(Side::At) << count << int(QAccessible::ParagraphBoundary) << kSecond;
    QTest::addRow("the paragraph before the end")
        << int(Side::Before) << count << int(QAccessible::ParagraphBoundary) << kFirst + QLatin1Char('\n');
    // Asked for with Before, since the character at the end itself is empty.
    QTest::addRow("the last character") << int(Side::Before) << count << int(QAccessible::CharBoundary)
                                        << kSecond.right(1);
    QTest::addRow("the whole text") << int(Side::At) << 7 << int(QAccessible::NoBoundary) << Whole();
}

void TestAccessibleText::knownPieces() {
    QFETCH(int, side);
    QFETCH(int, offset);
    QFETCH(int, boundary);
    QFETCH(QString, expected);
    // Compares the text alone; the ranges are checked in answersEveryOffsetAndBoundary.
    QCOMPARE(Ask(Side(side), offset, QAccessible::TextBoundaryType(boundary)).text, expected);
}

// A client's -1 is the end of the text in every offset it gives, as in the text requests above.
void TestAccessibleText::minusOneIsTheEndEverywhere() {
    QAccessibleInterface* object = QAccessible::queryAccessibleInterface(box_);
    QAccessibleTextInterface* text = object->textInterface();
    const int count = Count();
    // Moves the cursor away from the end first, so that the check below proves that -1 moved it.
    text->setCursorPosition(0);
    text->setCursorPosition(-1);
    QCOMPARE(text->cursorPosition(), count);
    text->setSelection(0, 3, -1);
    int start = 0, end = 0;
    text->selection(0, &start, &end);
    QCOMPARE(start, 3);
    QCOMPARE(end, count);
    text->removeSelection(0);
    // Without this, two null rectangles would pass the comparison that follows.
    QVERIFY(!text->characterRect(count).isNull());
    QCOMPARE(text->characterRect(-1), text->characterRect(count));
    object->editableTextInterface()->insertText(-1, QStringLiteral("!"));
    QCOMPARE(box_->toPlainText(), Whole() + QStringLiteral("!"));
    // The text now has 86 characters and count is still 85, the offset of the added mark. Here -1
    // means 86, so only the mark goes and the shared text is as it was.
    object->editableTextInterface()->deleteText(count, -1);
    QCOMPARE(box_->toPlainText(), Whole());
}

KOMPTEST_MAIN(TestAccessibleText)
#include "tst_accessibletext.moc"
