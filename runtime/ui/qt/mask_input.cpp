// The line edit's side of an edit mask: the masked edit making each change of a number under a numeric mask
// and of a string mask, shown in the widget's own input mask or, where that cannot hold the mask or a character,
// by the edit's text with a validator that takes no change of the widget's own.
#include "runtime/ui/qt/mask_input.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QValidator>
#include <QVariant>

#include "runtime/builtins/edit_mask_text.h"
#include "runtime/builtins/masked_edit.h"
#include "runtime/core/qt/character_starts.h"
#include "runtime/ui/qt/convert.h"

namespace vr::ui {

namespace {

// The property that names the mask an edit follows, and the one set while it holds a number under it.
constexpr const char* kFollowed = "vr_edit_mask";
constexpr const char* kNumber = "vr_edit_mask_number";

// The kind of position a character of a mask (as the widget holds it) stands for; nullopt for a literal.
std::optional<char> kindAt(QChar c)
{
    return c.unicode() < 0x80 ? editmask::positionKind(static_cast<char>(c.unicode())) : std::nullopt;
}

// The widget's own mask language cannot hold a ";" (it ends the mask there): a mask with one follows the
// mask through a validator instead.
bool widgetCanHold(const std::string& mask) { return mask.find(';') == std::string::npos; }

// A string mask in the widget's own mask language: every position optional, case turned as the mask asks,
// every other character (in any script) a literal.
QString widgetInputMask(const std::string& mask)
{
    QString out;
    for (const QChar c : qstr(mask)) {
        const auto kind = kindAt(c);
        if (!kind) {
            out += QLatin1Char('\\');
            out += c;
            continue;
        }
        switch (*kind) {
        case '#': out += QLatin1Char('0'); break;
        case 'a': out += QLatin1Char('n'); break;
        case '!': out += QLatin1String(">x!"); break;
        case '^': out += QLatin1String("<x!"); break;
        default: out += QLatin1Char('x'); break;
        }
    }
    return out;
}

// Whether a character is one of a mask's literals (as the widget holds the mask, a code unit each).
bool isLiteralIn(const QString& mask, QChar c)
{
    return std::any_of(mask.begin(), mask.end(), [c](QChar m) { return m == c && !kindAt(m); });
}

// The widget's own mask language takes a digit of any script at a digit's place; a `#` takes 0 to 9 only.
// Beside the widget's mask, this refuses a change that puts any other digit there.
class WidgetMaskDigits : public QValidator {
public:
    WidgetMaskDigits(const QString& mask, QObject* parent) : QValidator(parent), m_mask(mask) {}
    State validate(QString& input, int&) const override
    {
        // the widget's text has a place for each of the mask's code units, an empty one holding a blank
        for (qsizetype i = 0; i < std::min(input.size(), m_mask.size()); ++i) {
            const QChar c = input[i];
            if (m_mask[i] == QLatin1Char('#') && c != QLatin1Char(' ') && (c < QLatin1Char('0') || c > QLatin1Char('9')))
                return Invalid;
        }
        return Acceptable;
    }

private:
    QString m_mask;
};

// The characters of a text as a person sees them, each as the code units it takes.
QStringList charactersOf(const QString& text)
{
    QStringList out;
    const std::vector<bool> starts = characterStarts(text);
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = at + 1;
        while (!starts[static_cast<size_t>(end)]) ++end;
        out << text.mid(at, end - at);
        at = end;
    }
    return out;
}

// Whether the widget's own mask language, which holds a code unit in each place, would split a character of
// the text across places (one beyond the first plane of the code, a flag, a letter with its combining accent,
// an emoji sequence), or give a place of its own to a mark that joins the character before it.
bool splitByWidgetMask(const QString& text)
{
    // nothing below the combining accents joins or is joined but a carriage return and its line feed
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300 && c != QLatin1Char('\r'); }))
        return false;
    const std::vector<bool> starts = characterStarts(QLatin1Char('a') + text);
    return std::find(starts.begin(), starts.end(), false) != starts.end();
}

// A string mask followed through a validator, where the widget's own mask language cannot hold the mask (a
// ";", a character of more than one code unit) or what the edit holds (such a character). Each position holds
// one character as a person sees it, however many code units it takes, at the mask's place of the same index;
// no position shows empty, nor a literal after the last character but those a key or a paste just put in. The
// masked edit makes each change; the validator keeps the widget from making one of its own.
class StringMaskValidator : public QValidator {
public:
    StringMaskValidator(const std::string& mask, QObject* parent) : QValidator(parent)
    {
        for (const QString& c : charactersOf(qstr(mask))) {
            const bool position = c.size() == 1 && kindAt(c[0]).has_value();
            m_chars.push_back({c, position});
            if (position) m_at.push_back(m_chars.size() - 1);
        }
    }

    // The text the edit holds now: the next change is measured against it ("" takes a whole text anew).
    void remember(const QString& text) const { m_last = text; }

    // The text that shows the characters at the positions, with the literals after the first `count` of them
    // up to the next position when the caret stands past them.
    QString shownWith(const QStringList& held, size_t count, bool pastLiterals) const
    {
        QString out = laidOut(held);
        if (pastLiterals && count >= static_cast<size_t>(held.size()))
            for (size_t m = held.isEmpty() ? 0 : m_at[static_cast<size_t>(held.size()) - 1] + 1; m < m_chars.size() && !m_chars[m].position; ++m)
                out += m_chars[m].text;
        return out;
    }
    // Where the caret stands after the first `count` characters held, past the literals after them or not.
    int caretAt(const QStringList& held, size_t count, bool pastLiterals) const
    {
        const QString before = laidOut(held.mid(0, static_cast<qsizetype>(count)));
        if (!pastLiterals) return static_cast<int>(before.size());
        if (count < static_cast<size_t>(held.size()))
            return static_cast<int>(laidOut(held.mid(0, static_cast<qsizetype>(count) + 1)).size() - held[static_cast<qsizetype>(count)].size());
        return static_cast<int>(shownWith(held, count, true).size());
    }

    // The characters a text the edit shows holds at the mask's positions, in order.
    QStringList positionsIn(const QString& text) const
    {
        QStringList out;
        const QStringList chars = charactersOf(text);
        for (qsizetype i = 0; i < std::min<qsizetype>(chars.size(), static_cast<qsizetype>(m_chars.size())); ++i)
            if (m_chars[static_cast<size_t>(i)].position) out << chars[i];
        return out;
    }

    // The masked edit makes every change (MaskCaret below): the widget takes none of its own.
    State validate(QString& input, int&) const override { return input == m_last ? Acceptable : Invalid; }

private:
    struct MaskChar {
        QString text;
        bool position;
    };

    // The characters at the mask's positions with the literals between them, none after the last.
    QString laidOut(const QStringList& held) const
    {
        QString out, pending;
        qsizetype next = 0;
        for (const MaskChar& mc : m_chars) {
            if (next >= held.size()) break;
            if (!mc.position) {
                pending += mc.text;
                continue;
            }
            out += pending + held[next++];
            pending.clear();
        }
        return out;
    }

    std::vector<MaskChar> m_chars;
    std::vector<size_t> m_at;  // where each position stands among the mask's characters
    mutable QString m_last;
};

// Where the next character typed into an edit that follows a string mask goes: the first position after the
// last one filled (the widget shows an empty one as a blank), the end when none is left.
int typedEnd(const QLineEdit& edit)
{
    const QString mask = edit.property(kFollowed).toString();
    const QString shown = edit.displayText();
    const int size = static_cast<int>(std::min(mask.size(), shown.size()));
    int last = -1;
    for (int i = 0; i < size; ++i)
        if (kindAt(mask[i]) && shown[i] != QLatin1Char(' ')) last = i;
    for (int i = last + 1; i < size; ++i)
        if (kindAt(mask[i])) return i;
    return size;
}

// How an edit follows its mask: not at all, as a number, through the widget's own mask language, or through
// the string mask validator.
enum class Follow { Plain, Number, WidgetMask, Positions };

Follow followedBy(const QLineEdit& edit)
{
    const QValidator* v = edit.validator();
    if (dynamic_cast<const WidgetMaskDigits*>(v)) return Follow::WidgetMask;
    if (edit.property(kNumber).toBool()) return Follow::Number;
    if (dynamic_cast<const StringMaskValidator*>(v)) return Follow::Positions;
    return edit.inputMask().isEmpty() ? Follow::Plain : Follow::WidgetMask;
}

// The validator of the mask followed before goes with it.
void dropValidator(QLineEdit& edit)
{
    const QValidator* old = edit.validator();
    if (dynamic_cast<const StringMaskValidator*>(old) || dynamic_cast<const WidgetMaskDigits*>(old)) {
        edit.setValidator(nullptr);
        delete old;
    }
}

// The characters an edit that follows a string mask holds at the mask's positions, in order: the widget's own
// mask language shows each at its place, an empty position as a blank, which holds nothing.
QStringList heldBy(const QLineEdit& edit)
{
    if (const auto* v = dynamic_cast<const StringMaskValidator*>(edit.validator())) return v->positionsIn(edit.text());
    const QString mask = edit.property(kFollowed).toString();
    const QString shown = edit.displayText();
    QStringList out;
    for (qsizetype i = 0; i < std::min(mask.size(), shown.size()); ++i)
        if (kindAt(mask[i]) && shown[i] != QLatin1Char(' ')) out << shown.mid(i, 1);
    return out;
}

// What the edit shows, in the mask's own form, as typedText gives it.
std::string typedBy(const QLineEdit& edit)
{
    switch (followedBy(edit)) {
    case Follow::WidgetMask:
    case Follow::Positions: {
        std::vector<std::string> held;
        for (const QString& c : heldBy(edit)) held.push_back(bytes(c));
        return editmask::shownAt(bytes(edit.property(kFollowed).toString()), held);
    }
    case Follow::Plain:
    case Follow::Number: break;
    }
    return bytes(edit.text());
}

// The edit shows `text`; a string mask's validator takes it as a whole text, not as a change of the last. An
// edit that holds what the text does already keeps its caret.
void showTyping(QLineEdit& edit, const editmask::Typing& t);

// A text set on an edit that follows a string mask through the validator, as the masked edit reads it: the
// characters of a text pasted into the empty mask.
editmask::Typing typingOfText(const std::string& mask, const QString& text)
{
    editmask::Typing t = editmask::typingOf(mask, {});
    t.caret = t.anchor = 0;
    return editmask::edited(mask, t, editmask::Gesture::Paste, bytes(text));
}

void showText(QLineEdit& edit, const QString& text)
{
    if (edit.text() == text || typedBy(edit) == bytes(text)) return;
    if (dynamic_cast<const StringMaskValidator*>(edit.validator())) {
        showTyping(edit, typingOfText(bytes(edit.property(kFollowed).toString()), text));
        return;
    }
    edit.setText(text);
}

// The string mask followed through its validator from now on, the edit showing `text`.
void followPositions(QLineEdit& edit, const std::string& mask, const QString& text)
{
    edit.setInputMask(QString());
    dropValidator(edit);
    edit.setValidator(new StringMaskValidator(mask, &edit));
    edit.setText(QString());
    showTyping(edit, typingOfText(mask, text));
}

// An edit that follows a string mask in the widget's own mask language is about to take a character of more
// than one code unit, or a mark joining the character before it, which that language cannot hold in one
// place: from now on it follows the mask through the validator, with what it holds and the caret and the
// selection where they were. The validator shows no empty position: what follows one moves up.
void holdEveryCharacter(QLineEdit& edit, const QString& coming)
{
    if (edit.inputMask().isEmpty()) return;
    const QString mask = edit.property(kFollowed).toString();
    const QString shown = edit.displayText();
    const qsizetype size = std::min(mask.size(), shown.size());
    const QStringList held = heldBy(edit);
    // a mark that joins the character before it joins the last one held, not a literal after it
    const bool joins = !coming.isEmpty() && !characterStarts(QLatin1Char('a') + coming)[1];
    // Where a place of the widget's text stands among the characters held, and whether only literals lie
    // between it and the last of them before it: the caret then stands past those literals.
    auto place = [&](int at, bool& pastLiterals) {
        size_t count = 0;
        bool gap = false;  // an empty position since the last character held
        pastLiterals = false;
        for (qsizetype i = 0; i < std::min<qsizetype>(at, size); ++i) {
            if (!kindAt(mask[i])) {
                pastLiterals = !joins && !gap;
                continue;
            }
            pastLiterals = false;
            gap = shown[i] == QLatin1Char(' ');
            if (!gap) ++count;
        }
        return count;
    };
    const bool selected = edit.hasSelectedText();
    bool startPast = false, endPast = false;
    const size_t start = place(selected ? edit.selectionStart() : edit.cursorPosition(), startPast);
    const size_t end = place(selected ? edit.selectionEnd() : edit.cursorPosition(), endPast);
    const StringMaskValidator layout(bytes(mask), nullptr);
    followPositions(edit, bytes(mask), layout.shownWith(held, end, endPast));
    const auto* v = dynamic_cast<const StringMaskValidator*>(edit.validator());
    const int from = v->caretAt(held, start, startPast), to = v->caretAt(held, end, endPast);
    if (selected) edit.setSelection(from, to - from);
    else edit.setCursorPosition(to);
}

// Whether a text brings a literal of the mask that a place of the widget's own mask language would take as
// its character (any character at an `x` place, a letter or a digit at an `a`, a digit at a `#`): the widget's
// own mask language takes it as a literal at any place of it that it passes ("D" typed before "ID: " goes to
// the "D" of the mask), so the edit then follows the mask through the validator of the positions, which
// reads it by its place.
bool bringsALiteralAPlaceTakes(const QLineEdit& edit, const QString& text)
{
    if (edit.inputMask().isEmpty() || text.isEmpty()) return false;
    const QString mask = edit.property(kFollowed).toString();
    auto takes = [](char kind, QChar c) {
        switch (kind) {
        case '#': return c.isDigit();
        case 'a': return c.isLetterOrNumber();
        default: return c.isPrint() && c != QLatin1Char(' ');
        }
    };
    for (const QChar c : text) {
        if (!isLiteralIn(mask, c)) continue;
        for (const QChar m : mask)
            if (const auto kind = kindAt(m); kind && takes(*kind, c)) return true;
    }
    return false;
}

// The place among the mask's of a point of what an edit that follows a string mask shows: the widget's own
// mask language shows a place for each code unit, the validator of the positions a character each.
qsizetype placeAt(const QLineEdit& edit, int at) { return charactersOf(edit.displayText().left(at)).size(); }

// The edit shows what a masked edit answered, as the person's own edit when its text changed: an empty
// position as a blank, each place as the code units it takes.
// Through the validator, the edit shows no empty position: the places up to the last character held, and the
// literals after it that the caret stands past.
void showTyping(QLineEdit& edit, const editmask::Typing& t)
{
    const auto* validator = dynamic_cast<const StringMaskValidator*>(edit.validator());
    size_t end = t.places.size();
    if (validator) {
        const editmask::Typing blank = editmask::typingOf(bytes(edit.property(kFollowed).toString()), {});
        end = 0;
        for (size_t i = 0; i < std::min(blank.places.size(), t.places.size()); ++i)
            if (blank.places[i].empty() && !t.places[i].empty()) end = i + 1;
        while (t.literalTyped && end < std::min({t.caret, blank.places.size(), t.places.size()}) && !blank.places[end].empty())
            ++end;
    }
    QString shown;
    std::vector<int> at{0};
    for (size_t i = 0; i < t.places.size(); ++i) {
        if (i < end) shown += t.places[i].empty() ? QString(QLatin1Char(' ')) : qstr(t.places[i]);
        at.push_back(static_cast<int>(shown.size()));
    }
    const bool changed = shown != edit.displayText();
    if (validator) validator->remember(shown);
    if (changed) edit.setText(shown);
    const int anchor = at[std::min(t.anchor, at.size() - 1)], caret = at[std::min(t.caret, at.size() - 1)];
    if (anchor == caret) edit.setCursorPosition(caret);
    else edit.setSelection(anchor, caret - anchor);
    if (changed) emit edit.textEdited(edit.text());
}

// Keys that only change the next key: they leave what the caret has passed as it is.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch: return true;
    default: return false;
    }
}

// The gestures of an edit that follows a string mask, or holds a number under a numeric mask, go to the masked edit (runtime/builtins/masked_edit.h), and the edit shows its answer:
// a key, Backspace, Delete, a word's deletion, a paste, a cut or an input method's text, by keys or by the
// context menu; which literals a key passes under any string mask. Undo and redo step through the answers
// shown since the text was last set, and nothing is dropped into the edit. What the masked edit carries from
// one gesture to the next is kept here. A click past what was typed into a string mask leaves the caret at
// the end of it, where the next character goes: the widget would leave it among the empty positions, or
// after the last, where a key types nothing. The widget places the caret as it takes the press; a key or the
// release ends the click. A key, an input method's text or a paste that brings a character the widget's own
// mask would split makes the edit hold it, and one that brings a literal a place would take makes the edit
// read it by its place.
class MaskCaret : public QObject {
public:
    explicit MaskCaret(QLineEdit* edit) : QObject(edit), m_edit(edit)
    {
        setObjectName(QStringLiteral("vr_mask_caret"));
        connect(edit, &QLineEdit::cursorPositionChanged, this, [this, edit](int, int now) {
            if (!m_clicking || edit->inputMask().isEmpty() || edit->hasSelectedText()) return;
            if (const int end = typedEnd(*edit); now > end) edit->setCursorPosition(end);
        });
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            m_clicking = me->button() == Qt::LeftButton && !(me->modifiers() & Qt::ShiftModifier);
            m_passedFrom.reset();
            m_inserting = false;
            break;
        }
        case QEvent::KeyPress: return keyPressed(*static_cast<QKeyEvent*>(e));
        case QEvent::InputMethod: {
            const QString committed = static_cast<QInputMethodEvent*>(e)->commitString();
            if (!committed.isEmpty()) {
                m_passedFrom.reset();
                m_inserting = false;
            }
            if (followedBy(*m_edit) == Follow::WidgetMask &&
                (splitByWidgetMask(committed) || bringsALiteralAPlaceTakes(*m_edit, committed)))
                holdEveryCharacter(*m_edit, committed);
            const auto* ime = static_cast<QInputMethodEvent*>(e);
            if (!committed.isEmpty() && ime->preeditString().isEmpty() && ime->replacementLength() == 0 && carried()) {
                carry(editmask::Gesture::Paste, committed);
                return true;
            }
            break;
        }
        case QEvent::ContextMenu:
            if (!carried()) break;
            contextMenu(static_cast<QContextMenuEvent*>(e)->globalPos());
            return true;
        case QEvent::DragEnter:
            // a drop would change the text behind the masked edit's back
            if (!carried()) break;
            e->ignore();
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::FocusOut: m_clicking = false; break;
        case QEvent::FocusIn:
            m_passedFrom.reset();
            m_inserting = false;
            break;
        default: break;
        }
        return false;
    }

private:
    // Whether the masked edit makes the edit's changes now: a string mask or a number's, on an edit that takes
    // changes.
    bool carried() const
    {
        const Follow follow = followedBy(*m_edit);
        return follow != Follow::Plain && !m_edit->isReadOnly();
    }

    bool keyPressed(const QKeyEvent& ke)
    {
        m_clicking = false;
        if (isModifierKey(ke.key())) return false;
        const Follow follow = followedBy(*m_edit);
        const bool string = follow == Follow::WidgetMask || follow == Follow::Positions;
        const QString text = ke.text();
        // a character beyond the first plane of the code is typed too (its first code unit is not one)
        const bool typing = (string || follow == Follow::Number) && !text.isEmpty() && QChar::isPrint(text.toUcs4().value(0));
        const std::string mask = bytes(m_edit->property(kFollowed).toString());
        if (!typing) {
            m_inserting = false;
            m_passedFrom.reset();
        }
        // a literal the caret stands past, typed, is that literal and changes nothing else
        editmask::Typing keyed = caretIn(*m_edit);
        if (typing && string && editmask::passesLiteral(mask, keyed, bytes(text))) {
            m_passedFrom = keyed.passedFrom;
            return true;
        }
        if (carried() && ke.matches(QKeySequence::Undo)) return stepBack(m_undo, m_redo), true;
        if (carried() && ke.matches(QKeySequence::Redo)) return stepBack(m_redo, m_undo), true;
        std::optional<editmask::Gesture> gesture;
        const bool pasting = ke.matches(QKeySequence::Paste);
        // a line's deletion is Delete over the part of it from the caret
        const bool toEnd = ke.matches(QKeySequence::DeleteEndOfLine), wholeLine = ke.matches(QKeySequence::DeleteCompleteLine);
        if (typing) gesture = editmask::Gesture::Key;
        else if (pasting) gesture = editmask::Gesture::Paste;
        else if (ke.matches(QKeySequence::Cut)) gesture = editmask::Gesture::Cut;
        else if (ke.matches(QKeySequence::DeleteStartOfWord)) gesture = editmask::Gesture::BackspaceWord;
        else if (ke.matches(QKeySequence::DeleteEndOfWord)) gesture = editmask::Gesture::DeleteWord;
        else if (toEnd || wholeLine) gesture = editmask::Gesture::Delete;
        else if (ke.matches(QKeySequence::Delete)) gesture = editmask::Gesture::Delete;
        else if (ke.key() == Qt::Key_Backspace && !(ke.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            gesture = editmask::Gesture::Backspace;
        const QString pasted = pasting && QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
        // a key that would leave a position empty before a character does nothing
        if (typing && follow == Follow::WidgetMask && carried() &&
            editmask::edited(mask, typingIn(*m_edit), editmask::Gesture::Key, bytes(text)) == typingIn(*m_edit))
            return true;
        if (follow == Follow::WidgetMask &&
            (splitByWidgetMask(pasted) || splitByWidgetMask(text) || bringsALiteralAPlaceTakes(*m_edit, pasted + text)))
            holdEveryCharacter(*m_edit, pasted + text);
        // the masked edit answers which literals a key it makes passed
        if (typing && !carried()) m_passedFrom = keyed.passedFrom;
        if (!gesture || !carried()) return false;
        editmask::Typing before = typingIn(*m_edit);
        if (toEnd || wholeLine) before.anchor = before.places.size();
        if (wholeLine) before.caret = 0;
        carry(*gesture, pasting ? pasted : text, before);
        return true;
    }

    // The gesture carried to the masked edit and its answer shown.
    void carry(editmask::Gesture gesture, const QString& text, std::optional<editmask::Typing> from = std::nullopt)
    {
        const bool pasting = gesture == editmask::Gesture::Paste;
        if (pasting && followedBy(*m_edit) == Follow::WidgetMask &&
            (splitByWidgetMask(text) || bringsALiteralAPlaceTakes(*m_edit, text))) {
            // the edit reads it character by character from now on
            holdEveryCharacter(*m_edit, text);
        }
        if (!carried()) return;
        const editmask::Typing before = from ? *from : typingIn(*m_edit);
        if (gesture == editmask::Gesture::Cut && m_edit->hasSelectedText()) m_edit->copy();
        const editmask::Typing after =
            editmask::edited(bytes(m_edit->property(kFollowed).toString()), before, gesture, bytes(text));
        // the answers shown since the text was last set are the ones stepped back through
        if (before.places != m_shown.places) m_undo.clear(), m_redo.clear();
        if (after.places != before.places) {
            m_undo.push_back(before);
            m_redo.clear();
        }
        show(after);
    }

    void show(const editmask::Typing& t)
    {
        m_inserting = t.inserting;
        m_passedFrom = t.passedFrom;
        m_shown = t;
        showTyping(*m_edit, t);
    }

    // Undo (or redo): the answer shown before the last one, the one shown now kept to go back to.
    void stepBack(std::vector<editmask::Typing>& from, std::vector<editmask::Typing>& to)
    {
        const editmask::Typing now = typingIn(*m_edit);
        if (now.places != m_shown.places) m_undo.clear(), m_redo.clear();
        if (from.empty()) return;
        editmask::Typing back = from.back();
        from.pop_back();
        to.push_back(now);
        back.inserting = false;
        back.passedFrom.reset();
        show(back);
    }

    // The edit's own menu, its undo, redo, cut, paste and delete carried to the masked edit.
    void contextMenu(const QPoint& at)
    {
        QMenu* menu = m_edit->createStandardContextMenu();
        const bool current = typingIn(*m_edit).places == m_shown.places;
        for (QAction* a : menu->actions()) {
            // the items are known by their words as the widget words them, in the language it shows
            const QString words = a->text().section(QLatin1Char('\t'), 0, 0);
            auto is = [&](const char* item) { return words == QCoreApplication::translate("QLineEdit", item); };
            std::function<void()> run;
            if (is("&Undo")) {
                a->setEnabled(current && !m_undo.empty());
                run = [this] { stepBack(m_undo, m_redo); };
            } else if (is("&Redo")) {
                a->setEnabled(current && !m_redo.empty());
                run = [this] { stepBack(m_redo, m_undo); };
            } else if (is("Cu&t")) {
                run = [this] { carry(editmask::Gesture::Cut, QString()); };
            } else if (is("&Paste")) {
                run = [this] {
                    carry(editmask::Gesture::Paste, QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString());
                };
            } else if (is("Delete")) {
                run = [this] { carry(editmask::Gesture::Delete, QString()); };
            } else {
                continue;
            }
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, run);
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    }

    // The edit as the masked edit sees it: the caret and the selection's other end as places of the mask.
    editmask::Typing caretIn(const QLineEdit& edit) const
    {
        editmask::Typing t;
        t.caret = static_cast<size_t>(placeAt(edit, edit.cursorPosition()));
        t.anchor = t.caret;
        if (edit.hasSelectedText())
            t.anchor = static_cast<size_t>(
                placeAt(edit, edit.cursorPosition() == edit.selectionStart() ? edit.selectionEnd() : edit.selectionStart()));
        t.inserting = m_inserting;
        t.passedFrom = m_passedFrom;
        return t;
    }
    // And what it shows: a number as typed, or a string mask where the widget's own mask language shows it, a
    // place for each code unit of the mask (an empty position shows a blank).
    editmask::Typing typingIn(const QLineEdit& edit) const
    {
        editmask::Typing t = caretIn(edit);
        if (followedBy(edit) == Follow::Number) {
            editmask::Typing number = editmask::numberTyping(bytes(edit.text()));
            number.caret = t.caret;
            number.anchor = t.anchor;
            return number;
        }
        const QString mask = edit.property(kFollowed).toString();
        const QString shown = edit.displayText();
        if (followedBy(edit) == Follow::Positions) {
            // each character shown stands at the mask's place of the same index
            const QStringList chars = charactersOf(shown);
            const editmask::Typing blank = editmask::typingOf(bytes(mask), {});
            t.places = blank.places;
            for (size_t i = 0; i < t.places.size(); ++i)
                if (blank.places[i].empty() && i < static_cast<size_t>(chars.size())) t.places[i] = bytes(chars[static_cast<qsizetype>(i)]);
            return t;
        }
        for (qsizetype i = 0; i < mask.size(); ++i) {
            const bool position = kindAt(mask[i]).has_value();
            const bool empty = position && (i >= shown.size() || shown[i] == QLatin1Char(' '));
            t.places.push_back(empty ? std::string() : bytes(position ? shown.mid(i, 1) : mask.mid(i, 1)));
        }
        return t;
    }

    QLineEdit* m_edit;
    bool m_clicking = false;
    std::optional<size_t> m_passedFrom;  // the masked edit's: which literals the last key passed
    bool m_inserting = false;   // the masked edit's: keys go in before what the positions hold
    editmask::Typing m_shown;   // its last answer shown
    std::vector<editmask::Typing> m_undo, m_redo;
};

}  // namespace

void followMask(QLineEdit& edit, const std::string& mask, const QString& text, bool number)
{
    const QString wanted = qstr(mask);
    number = number && editmask::isNumeric(mask);
    const bool positions = editmask::hasPositions(mask) && !number;
    // a text that does not fit the string mask shows as it is held until the person changes it
    const bool fits = text.isEmpty() || !positions || editmask::storedCharacters(mask, bytes(text));
    Follow mode = number ? Follow::Number
                  : !positions || !fits        ? Follow::Plain
                  : widgetCanHold(mask) && !splitByWidgetMask(wanted) && !splitByWidgetMask(text) ? Follow::WidgetMask
                                                                                                   : Follow::Positions;
    const bool sameMask = edit.property(kFollowed).toString() == wanted;
    // An edit that took a character the widget's own mask would split keeps to the validator while it shows
    // what it holds.
    if (sameMask && mode == Follow::WidgetMask && followedBy(edit) == Follow::Positions && typedBy(edit) == bytes(text))
        mode = Follow::Positions;
    if (sameMask && followedBy(edit) == mode) {
        showText(edit, text);
        return;
    }
    edit.setProperty(kFollowed, wanted);
    edit.setProperty(kNumber, mode == Follow::Number);
    dropValidator(edit);
    if (!edit.findChild<QObject*>(QStringLiteral("vr_mask_caret"), Qt::FindDirectChildrenOnly))
        edit.installEventFilter(new MaskCaret(&edit));
    switch (mode) {
    case Follow::Number: edit.setInputMask(QString()); break;
    case Follow::Positions: followPositions(edit, mask, text); return;
    case Follow::WidgetMask:
        edit.setInputMask(widgetInputMask(mask));
        edit.setValidator(new WidgetMaskDigits(wanted, &edit));
        break;
    case Follow::Plain: edit.setInputMask(QString()); break;
    }
    showText(edit, text);
}

std::string typedText(const QLineEdit& edit) { return typedBy(edit); }

}  // namespace vr::ui
