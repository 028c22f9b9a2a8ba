// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Accessibility.h"

#include "platform/Reach.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <limits>

namespace platform {

namespace {

// Where what Qt tells assistive technology goes: the platform's bridge, or a test's listener.
std::function<void(QAccessibleEvent*)>& Listener() {
    static std::function<void(QAccessibleEvent*)> listener;
    return listener;
}

// The component layer's accessible objects for its controls.
TControlAccessibleFactory& Controls() {
    static TControlAccessibleFactory controls = nullptr;
    return controls;
}

// The longest text an assistive technology may insert at once; none set, no limit.
int& LongestInsertion() {
    static int longest = std::numeric_limits<int>::max();
    return longest;
}

// The controls renewed for the display on the way, which no screen reader has seen yet.
QSet<const QObject*>& Unseen() {
    static QSet<const QObject*> unseen;
    return unseen;
}

// A change that only a reader who knows the object needs to hear of: its name, its description, or a
// state other than the focus (an option checked or cleared).
bool ForReadersWhoKnowIt(const QAccessibleEvent* event) {
    switch (event->type()) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged: return true;
    case QAccessible::StateChanged:
        return !static_cast<const QAccessibleStateChangeEvent*>(event)->changedStates().focused;
    default: return false;
    }
}

// Everything Qt tells assistive technology passes here. A new name, description or state of an object
// renewed for the display on the way is not sent: no reader knows the object yet, and the focus that
// ends the display makes it ask the object for all of them (each such change costs a message on the
// accessibility bus).
void Tell(QAccessibleEvent* event) {
    const QAccessible::Event type = event->type();
    if (ForReadersWhoKnowIt(event) && Unseen().contains(event->object())) return;
    if (type == QAccessible::Focus) Unseen().clear();
    if (Listener()) {
        Listener()(event);
        return;
    }
    // On to the platform's bridge, which Qt calls itself when no handler is installed.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(Tell);
}

// Where the pieces of a kind start in a text, in order, from 0 up to the end of the text (the last entry).
// A line is a paragraph: a screen reader reads the line at the caret as the focus arrives, and so reads
// the whole paragraph once, where a line of the layout would be a part of it (and a description with the
// whole, a second time).
QList<int> PieceStarts(const QString& text, QAccessible::TextBoundaryType boundary) {
    QList<int> starts{0};
    const auto add = [&starts](int position) {
        if (position > starts.last()) starts.append(position);
    };
    switch (boundary) {
    case QAccessible::CharBoundary:
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
        const auto type = boundary == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                          : boundary == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                  : QTextBoundaryFinder::Sentence;
        QTextBoundaryFinder finder(type, text);
        for (qsizetype position = finder.toNextBoundary(); position > 0; position = finder.toNextBoundary())
            add(int(position));
        break;
    }
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        for (qsizetype position = text.indexOf(u'\n'); position >= 0; position = text.indexOf(u'\n', position + 1))
            add(int(position + 1));
        break;
    case QAccessible::NoBoundary: break;
    }
    add(int(text.size()));
    return starts;
}

// The piece of text of a kind (a character, word, sentence, line or paragraph) that holds the offset
// (step 0), the one before it (-1) or after it (1); -1 and the end of the text hold the last piece (a
// character none). Workaround for Qt 6.4.2: its default steps through the text and never stops at the end
// for a sentence or a paragraph. Each answer takes one pass over the text.
QString PieceOfText(const QString& text, int offset, QAccessible::TextBoundaryType boundary, int step, int* startOffset,
                    int* endOffset) {
    const int count = int(text.size());
    if (offset == -1) offset = count;
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > count) return {};
    const QList<int> starts = PieceStarts(text, boundary);
    const int pieces = int(starts.size()) - 1;
    // The piece the offset lies in; at the end, the last one, or none after the last character.
    int piece = int(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    if (piece >= pieces) piece = boundary == QAccessible::CharBoundary || pieces == 0 ? pieces : pieces - 1;
    piece += step;
    if (piece < 0 || piece >= pieces) {
        *startOffset = *endOffset = piece < 0 ? 0 : count;
        return {};
    }
    *startOffset = starts.at(piece);
    *endOffset = starts.at(piece + 1);
    return text.mid(*startOffset, *endOffset - *startOffset);
}

// The property of a box whose buttons are labelled by their own text only.
constexpr char kOwnTextOnlyProperty[] = "komptestOwnTextOnly";

// A push button or a radio button, described as Qt describes it; one the user cannot see offers no
// action and takes none (Qt's own would press a hidden button or take the focus to a covered one).
class TButtonAccessible : public QAccessibleWidget, public TCaptionText {
public:
    TButtonAccessible(QAbstractButton* button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

    // A radio button's own text is text to a screen reader, which it reviews by word and by character
    // (without it, Orca takes the whole name as one word).
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface && role() == QAccessible::RadioButton)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString Caption() const override { return Button()->text(); }
    QRect CaptionRect() const override {
        const QStyle* style = Button()->style();
        const int indicator = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, Button()) +
                              style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, Button());
        return rect().adjusted(indicator, 0, 0, 0);
    }

    // Named by its text (the caption), unless given a name of its own: Qt would name a button without one
    // after its group box's title.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return Button()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = Button()->isCheckable();
        state.checked = Button()->isChecked();
        state.pressed = !Button()->isChecked() && Button()->isDown();
        ReportWhatTheUserSees(state, widget());
        return state;
    }

    QStringList actionNames() const override {
        if (!SeenByUser(widget())) return {};
        QStringList names;
        if (widget()->isEnabled()) names << (Button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (!SeenByUser(widget()) || !widget()->isEnabled()) return;
        if (name == pressAction() || name == toggleAction())
            Button()->click();
        else
            QAccessibleWidget::doAction(name);
    }

    // Qt reports a radio button in a titled group box as labelled by the box, and a screen reader then says
    // the box's name with every option it reaches; in a box marked so, a button is labelled by nothing but
    // its text.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        auto relations = QAccessibleWidget::relations(match);
        const QWidget* parentWidget = widget()->parentWidget();
        if (!parentWidget || !parentWidget->property(kOwnTextOnlyProperty).toBool()) return relations;
        const QAccessibleInterface* box = parent();
        relations.removeIf(
            [box](const auto& relation) { return relation.second == QAccessible::Label && relation.first == box; });
        return relations;
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

// The question box's text, to an assistive technology as to the keyboard, through offsets checked here:
// a client may send any offsets, lengths and points. Workaround for Qt 6.4.2 (Debian 12): its own object
// for a QTextEdit crashes on an end before the start (CutText(1, -2)); and it takes seconds on a huge
// InsertText there as in Qt 6.8.2 (Debian 13): 100,000 characters, 5.6 s and 5.8 s. Nothing asked here
// takes longer than the text is long; a text to insert longer than LongestAccessibleInsertion is refused,
// and one the box has no room for is cut (LongestText).
class TTextBoxAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit TTextBoxAccessible(QTextEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Edit()->isReadOnly();
        state.multiLine = true;
        state.selectableText = true;
        ReportWhatTheUserSees(state, widget());
        return state;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Edit()->toPlainText();
        return QAccessibleWidget::text(t);
    }

    // Text.
    int characterCount() const override { return Edit()->document()->characterCount() - 1; }
    QString text(int startOffset, int endOffset) const override {
        const auto [start, end] = Range(startOffset, endOffset);
        return Edit()->toPlainText().mid(start, end - start);
    }
    int cursorPosition() const override { return Edit()->textCursor().position(); }
    void setCursorPosition(int position) override {
        position = AtEnd(position);
        if (!Within(position)) return;
        QTextCursor cursor = Edit()->textCursor();
        cursor.setPosition(position);
        Edit()->setTextCursor(cursor);
    }
    int selectionCount() const override { return Edit()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const QTextCursor cursor = Edit()->textCursor();
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !cursor.hasSelection()) return;
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex != 0) return;
        QTextCursor cursor = Edit()->textCursor();
        cursor.clearSelection();
        Edit()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        startOffset = AtEnd(startOffset);
        endOffset = AtEnd(endOffset);
        if (selectionIndex != 0 || !Within(startOffset) || !Within(endOffset)) return;
        QTextCursor cursor = Edit()->textCursor();
        cursor.setPosition(startOffset);
        cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
        Edit()->setTextCursor(cursor);
    }
    QRect characterRect(int offset) const override {
        offset = AtEnd(offset);
        if (!Within(offset)) return {};
        QTextCursor cursor(Edit()->document());
        cursor.setPosition(offset);
        const QRect caret = Edit()->cursorRect(cursor);
        const QPoint topLeft = Edit()->viewport()->mapToGlobal(caret.topLeft());
        return {topLeft, QSize(Edit()->fontMetrics().averageCharWidth(), caret.height())};
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = Edit()->viewport()->mapFromGlobal(point);
        if (!Edit()->viewport()->rect().contains(local)) return -1;
        return Edit()->cursorForPosition(local).position();
    }
    void scrollToSubstring(int startIndex, int) override {
        startIndex = AtEnd(startIndex);
        if (!Within(startIndex)) return;
        QTextCursor cursor(Edit()->document());
        cursor.setPosition(startIndex);
        const QRect caret = Edit()->cursorRect(cursor);
        if (!Edit()->viewport()->rect().contains(caret))
            Edit()->verticalScrollBar()->setValue(Edit()->verticalScrollBar()->value() + caret.top());
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = Within(offset) ? offset : 0;
        return {};
    }
    // The piece of text of a kind (a character, word, sentence, line or paragraph) that holds the offset,
    // the one before it and the one after it; -1 and the end of the text hold the last piece (a character
    // none). Workaround for Qt 6.4.2: its default steps through the text and never stops at the end for a
    // sentence or a paragraph. Each answer takes one pass over the text.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        return Piece(offset, boundary, 0, startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        return Piece(offset, boundary, -1, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        return Piece(offset, boundary, 1, startOffset, endOffset);
    }

    // Editable text: what the keyboard may do in the box, for offsets inside its text.
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        startOffset = AtEnd(startOffset);
        endOffset = AtEnd(endOffset);
        if (Edit()->isReadOnly() || !Within(startOffset) || !Within(endOffset) || endOffset < startOffset ||
            text.size() > LongestAccessibleInsertion())
            return;
        QTextCursor cursor(Edit()->document());
        cursor.setPosition(startOffset);
        cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
        cursor.insertText(FitText(Edit(), text, endOffset - startOffset));
    }

private:
    QTextEdit* Edit() const { return static_cast<QTextEdit*>(widget()); }
    bool Within(int offset) const { return offset >= 0 && offset <= characterCount(); }
    // -1 stands for the end of the text, in every offset a client gives.
    int AtEnd(int offset) const { return offset == -1 ? characterCount() : offset; }

    QString Piece(int offset, QAccessible::TextBoundaryType boundary, int step, int* startOffset,
                  int* endOffset) const {
        return PieceOfText(Edit()->toPlainText(), offset, boundary, step, startOffset, endOffset);
    }

    // A range inside the text; -1 as its end is the end of the text, and a range out of it is empty.
    std::pair<int, int> Range(int start, int end) const {
        const int count = characterCount();
        if (end == -1) end = count;
        if (start < 0 || start > count || end < start) return {0, 0};
        return {start, std::min(end, count)};
    }
};

// The property a form carries, set by the form itself as it is made.
constexpr char kFormProperty[] = "komptestForm";

// A name a screen reader can file its settings for the application under: Orca 51 makes a settings path
// of it with every character but a Latin letter, a digit and '-' taken out, and a name that leaves
// nothing there (a Russian title) makes it drop every event of the program.
bool UsableAsApplicationName(const QString& name) {
    return std::any_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    });
}

// The application is named by its program name (the window's title is what a reader says of the
// window); failing that by its desktop entry's name, which is Latin by rule.
class TApplicationAccessible : public QAccessibleApplication {
public:
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            for (const QString& name : {QCoreApplication::applicationName(), QGuiApplication::desktopFileName()})
                if (UsableAsApplicationName(name)) return name;
            return QStringLiteral("application");
        }
        return QAccessibleApplication::text(t);
    }
};

// A box whose buttons are labelled by their own text: its name is said once as the focus enters it,
// never with each button. Orca 48 and 51 say the name of the nearest named panel or filler above a radio
// button with every button (orca/generator.py, _generate_radio_button_group: without a member-of
// relation, which Qt does not give, each button is "new" to the group), and Orca 43 shows it twice on the
// braille line; a paragraph is neither, and every Orca says its name as the focus enters it.
class TOwnTextBoxAccessible : public QAccessibleWidget {
public:
    explicit TOwnTextBoxAccessible(QWidget* box) : QAccessibleWidget(box, QAccessible::Paragraph) {}
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (object == qApp) return new TApplicationAccessible;
    if (object->isWidgetType() && object->property(kOwnTextOnlyProperty).toBool())
        return new TOwnTextBoxAccessible(static_cast<QWidget*>(object));
    if (QAccessibleInterface* control = Controls() ? Controls()(object) : nullptr) return control;
    if (IsForm(object)) return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

// How many connections a widget's destroyed signal has (QObject tells its own class alone).
struct Receivers : QObject {
    static int OfDestroyed(const QObject* object) {
        constexpr auto receivers = &Receivers::receivers;
        return (object->*receivers)(SIGNAL(destroyed(QObject*)));
    }
};
int DestroyedReceivers(const QObject* object) { return Receivers::OfDestroyed(object); }

// The accessible object of a plain object, which shows nothing.
class TProbeAccessible : public QAccessibleObject {
public:
    explicit TProbeAccessible(QObject* object) : QAccessibleObject(object) {}
    QAccessibleInterface* parent() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override { return {}; }
};

}  // namespace

int TCaptionText::characterCount() const { return int(Caption().size()); }

QString TCaptionText::text(int startOffset, int endOffset) const {
    const int count = characterCount();
    if (endOffset == -1) endOffset = count;
    if (startOffset < 0 || startOffset > count || endOffset < startOffset) return {};
    return Caption().mid(startOffset, std::min(endOffset, count) - startOffset);
}

QString TCaptionText::textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                   int* endOffset) const {
    return PieceOfText(Caption(), offset, boundary, 0, startOffset, endOffset);
}

QString TCaptionText::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                       int* endOffset) const {
    return PieceOfText(Caption(), offset, boundary, -1, startOffset, endOffset);
}

QString TCaptionText::textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                      int* endOffset) const {
    return PieceOfText(Caption(), offset, boundary, 1, startOffset, endOffset);
}

void TCaptionText::selection(int, int* startOffset, int* endOffset) const { *startOffset = *endOffset = 0; }

QRect TCaptionText::characterRect(int offset) const {
    if (offset < 0 || offset >= characterCount()) return {};
    // The caption's characters in a row from the left of its area, each one average width of its font.
    const QRect area = CaptionRect();
    const int width = std::max(1, area.width() / std::max(1, characterCount()));
    return {area.left() + offset * width, area.top(), width, area.height()};
}

QString TCaptionText::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset >= 0 && offset <= characterCount() ? offset : 0;
    return {};
}

void InstallAccessibleObjects(TControlAccessibleFactory controls) {
    Controls() = controls;
    QAccessible::installFactory(Factory);
    QAccessible::installUpdateHandler(Tell);
}

void LabelButtonsByOwnTextOnly(QWidget* box) { box->setProperty(kOwnTextOnlyProperty, true); }

void MarkAsForm(QWidget* form) { form->setProperty(kFormProperty, true); }

bool IsForm(const QObject* object) {
    return object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow() &&
           object->property(kFormProperty).toBool();
}

QAccessibleInterface* NewButtonAccessible(QAbstractButton* button, QAccessible::Role role) {
    return new TButtonAccessible(button, role);
}

QAccessibleInterface* NewTextBoxAccessible(QTextEdit* box) { return new TTextBoxAccessible(box); }

void SetLongestAccessibleInsertion(int length) { LongestInsertion() = length; }

int LongestAccessibleInsertion() { return LongestInsertion(); }

namespace {
constexpr char kLongestTextProperty[] = "komptestLongestText";
}  // namespace

void SetLongestText(QTextEdit* box, int length) {
    box->setProperty(kLongestTextProperty, length);
    if (LongestInsertion() == std::numeric_limits<int>::max() || LongestInsertion() < length)
        LongestInsertion() = length;
}

int LongestText(const QTextEdit* box) {
    const QVariant length = box->property(kLongestTextProperty);
    return length.isValid() ? length.toInt() : std::numeric_limits<int>::max();
}

QString FitText(const QTextEdit* box, const QString& text, int replaced) {
    const qsizetype held = box->document()->characterCount() - 1 - replaced;
    const qsizetype room = std::max<qsizetype>(0, qsizetype(LongestText(box)) - held);
    if (text.size() <= room) return text;
    qsizetype cut = room;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate()) --cut;
    return text.left(cut);
}

// Controls the user cannot see (hidden, or covered whole by another) take no action.
// What an assistive technology learns of such a control is what the user sees: nothing shown, nothing
// to focus.
void ReportWhatTheUserSees(QAccessible::State& state, const QWidget* control) {
    if (SeenByUser(control)) return;
    state.invisible = true;
    state.focusable = false;
    state.focused = false;
}

void SetAccessibilityListener(std::function<void(QAccessibleEvent*)> listener) { Listener() = std::move(listener); }

void RenewForScreenReaders(QWidget* control) {
    QList<QWidget*> widgets = control->findChildren<QWidget*>();
    widgets.prepend(control);
    // Until the focus is told, or at the latest once the display's events have run.
    Unseen().clear();
    QMetaObject::invokeMethod(
        qApp, [] { Unseen().clear(); }, Qt::QueuedConnection);
    const bool undo = CacheLeavesConnections();
    for (QWidget* widget : widgets) {
        Unseen().insert(widget);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        if (!iface) continue;
        // Registered, so the cache's connection is there; with nothing else connected, it is the only one.
        const bool cacheAlone = DestroyedReceivers(widget) == 1;
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
        // The new object's registration makes the connection again. Where anyone else listens to the
        // widget's end, the connection stays (one more per display, but nobody else's is cut).
        if (undo && cacheAlone) QObject::disconnect(widget, &QObject::destroyed, nullptr, nullptr);
    }
}

bool CacheLeavesConnections() {
    // An object of no window, whose end tells assistive technology nothing: registered, deleted and
    // registered again.
    static const bool leaves = [] {
        QObject probe;
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(new TProbeAccessible(&probe)));
        QAccessible::registerAccessibleInterface(new TProbeAccessible(&probe));
        return DestroyedReceivers(&probe) > 1;
    }();
    return leaves;
}

void ReportCoverageForScreenReaders(QWidget* area) {
    // The controls last reported covered.
    static QList<QPointer<QWidget>> covered;
    covered.removeAll(nullptr);
    for (QWidget* widget : area->findChildren<QWidget*>()) {
        const bool now = widget->isVisible() && !SeenByUser(widget);
        const bool before = covered.contains(widget);
        if (now == before) continue;
        if (now)
            covered.append(widget);
        else
            covered.removeAll(widget);
        if (!widget->isVisible()) continue;  // hidden since: Qt has said so
        QAccessibleEvent event(widget, now ? QAccessible::ObjectHide : QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&event);
    }
}

void FocusForScreenReaders(QWidget* control) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || (focused != control && !control->isAncestorOf(focused))) return;
    QAccessibleEvent event(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

}  // namespace platform
