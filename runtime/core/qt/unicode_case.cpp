// Unicode lower case by Qt's character tables, which follow no locale.
#include "runtime/core/unicode_case.h"

#include <QString>

#include "runtime/core/ascii.h"
#include "runtime/core/utf8.h"

namespace vr {

std::string lowerUnicode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            out += lowerAscii(static_cast<char>(byte));
            ++at;
            continue;
        }
        // The longest run of well-formed characters beyond ASCII is lowered as one text (a letter's lower
        // case may take more characters than it); a byte that starts none is kept.
        size_t end = at;
        for (size_t length; end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80 &&
                            (length = utf8WellFormed(text, end)) != 0;)
            end += length;
        if (end == at) {
            out += text[at++];
            continue;
        }
        const QByteArray lowered =
            QString::fromUtf8(text.data() + at, static_cast<qsizetype>(end - at)).toLower().toUtf8();
        out.append(lowered.constData(), static_cast<size_t>(lowered.size()));
        at = end;
    }
    return out;
}

}  // namespace vr
