// The line edit's side of an edit mask: a validator for numeric masks, the widget's own input mask for
// string masks.
#include "runtime/ui/qt/mask_input.h"

#include <algorithm>
#include <optional>

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QValidator>
#include <QVariant>

#include "runtime/builtins/edit_mask_text.h"
#include "runtime/ui/qt/convert.h"

namespace vr::ui {

namespace {

// The property that names the mask an edit follows.
constexpr const char* kFollowed = "vr_edit_mask";

class NumericMaskValidator : public QValidator {
public:
    NumericMaskValidator(const std::string& mask, QObject* parent) : QValidator(parent)
    {
        bool point = false;
        for (char c : mask) {
            if (c == '.') point = true;
            else if (c == '#' || c == '0') ++(point ? m_fraction : m_whole);
        }
        m_negative = !mask.empty() && mask.front() == '-';
    }
    State validate(QString& input, int&) const override
    {
        int whole = 0, fraction = 0;
        bool point = false;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input[i];
            if (c.isDigit() && c.unicode() < 128) ++(point ? fraction : whole);
            else if (c == QLatin1Char('.') && !point && m_fraction > 0) point = true;
            else if (c == QLatin1Char(',') && !point) continue;
            else if (c == QLatin1Char('-') && i == 0 && m_negative) continue;
            else return Invalid;
        }
        return whole <= m_whole && fraction <= m_fraction ? Acceptable : Invalid;
    }

private:
    int m_whole = 0, m_fraction = 0;
    bool m_negative = false;
};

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

// A string mask the widget's own mask language cannot hold: what is typed keeps only what fits the mask's
// positions, with the mask's literals between the characters placed (none after the last, so that
// Backspace takes the last character typed). A character that fits no position is refused.
class StringMaskValidator : public QValidator {
public:
    StringMaskValidator(const std::string& mask, QObject* parent) : QValidator(parent), m_mask(mask) {}
    State validate(QString& input, int& pos) const override
    {
        const auto taken = editmask::positionsOf(m_mask, bytes(input));
        if (!taken) return Invalid;
        const QString mask = qstr(m_mask), placed = qstr(*taken);
        // the characters placed before the caret stay before it
        const auto before = editmask::positionsOf(m_mask, bytes(input.left(pos)));
        const qsizetype keep = before ? qstr(*before).size() : placed.size();
        QString out;
        qsizetype next = 0;
        int caret = 0;
        QString pending;  // literals shown once a character is placed after them
        for (const QChar mc : mask) {
            if (next >= placed.size()) break;
            if (!kindAt(mc)) {
                pending += mc;
                continue;
            }
            out += pending + placed[next++];
            pending.clear();
            if (next <= keep) caret = static_cast<int>(out.size());
        }
        input = out;
        pos = caret;
        return Acceptable;
    }

private:
    std::string m_mask;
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

// A click past what was typed into a string mask leaves the caret at the end of it, where the next character
// goes: the widget would leave it among the empty positions, or after the last, where a key types nothing.
// The widget places the caret as it takes the press; a key or the release ends the click.
class MaskCaret : public QObject {
public:
    explicit MaskCaret(QLineEdit* edit) : QObject(edit)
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
            break;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::FocusOut: m_clicking = false; break;
        default: break;
        }
        return false;
    }

private:
    bool m_clicking = false;
};

}  // namespace

void followMask(QLineEdit& edit, const std::string& mask)
{
    const QString wanted = qstr(mask);
    if (edit.property(kFollowed).toString() == wanted) return;
    edit.setProperty(kFollowed, wanted);
    // the validator of the mask followed before goes with it
    if (const QValidator* old = edit.validator();
        dynamic_cast<const NumericMaskValidator*>(old) || dynamic_cast<const StringMaskValidator*>(old)) {
        edit.setValidator(nullptr);
        delete old;
    }
    if (!edit.findChild<QObject*>(QStringLiteral("vr_mask_caret"), Qt::FindDirectChildrenOnly))
        edit.installEventFilter(new MaskCaret(&edit));
    if (editmask::isNumeric(mask)) {
        edit.setInputMask(QString());
        edit.setValidator(new NumericMaskValidator(mask, &edit));
    } else if (editmask::hasPositions(mask) && !widgetCanHold(mask)) {
        edit.setInputMask(QString());
        edit.setValidator(new StringMaskValidator(mask, &edit));
    } else {
        edit.setInputMask(editmask::hasPositions(mask) ? widgetInputMask(mask) : QString());
    }
}

std::string typedText(const QLineEdit& edit)
{
    std::string t = bytes(edit.text());
    if (!edit.inputMask().isEmpty() && t == editmask::literals(bytes(edit.property(kFollowed).toString()))) t.clear();
    return t;
}

}  // namespace vr::ui
