// The line edit's side of an edit mask: a validator for numeric masks, the widget's own input mask for
// string masks.
#include "runtime/ui/qt/mask_input.h"

#include <QLineEdit>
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
