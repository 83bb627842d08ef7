// The line edit's side of an edit mask: a validator for numeric masks, the widget's own input mask for
// string masks.
#include "runtime/ui/qt/mask_input.h"

#include <algorithm>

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

// A string mask in the widget's own mask language: every position optional, case turned as the mask asks,
// every other character a literal.
QString widgetInputMask(const std::string& mask)
{
    QString out;
    for (char c : mask) {
        const auto kind = editmask::positionKind(c);
        if (!kind) {
            out += QLatin1Char('\\');
            out += QLatin1Char(c);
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

// Where the next character typed into an edit that follows a string mask goes: the first position after the
// last one filled (the widget shows an empty one as a blank), the end when none is left.
int typedEnd(const QLineEdit& edit)
{
    const std::string mask = bytes(edit.property(kFollowed).toString());
    const QString shown = edit.displayText();
    const int size = static_cast<int>(std::min<qsizetype>(static_cast<qsizetype>(mask.size()), shown.size()));
    auto position = [&mask](int i) { return editmask::positionKind(mask[static_cast<size_t>(i)]).has_value(); };
    int last = -1;
    for (int i = 0; i < size; ++i)
        if (position(i) && shown[i] != QLatin1Char(' ')) last = i;
    for (int i = last + 1; i < size; ++i)
        if (position(i)) return i;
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
    if (auto* old = dynamic_cast<const NumericMaskValidator*>(edit.validator())) {
        edit.setValidator(nullptr);
        delete old;
    }
    if (!edit.findChild<QObject*>(QStringLiteral("vr_mask_caret"), Qt::FindDirectChildrenOnly))
        edit.installEventFilter(new MaskCaret(&edit));
    if (editmask::isNumeric(mask)) {
        edit.setInputMask(QString());
        edit.setValidator(new NumericMaskValidator(mask, &edit));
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
