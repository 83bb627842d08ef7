// The characters a person sees in a text, by Qt's grapheme boundaries, which follow no locale, with regional
// indicators paired into flags from the first of each run.
#include "runtime/core/user_characters.h"

#include <algorithm>

#include <QString>
#include <QTextBoundaryFinder>

#include "runtime/core/qt/character_starts.h"
#include "runtime/core/utf8.h"

namespace vr {

namespace {

// A regional indicator (a letter of a flag) starts at `at`: beyond the first plane, two code units.
bool regionalIndicatorAt(const QString& text, qsizetype at)
{
    return at + 1 < text.size() && text[at].unicode() == 0xD83C && text[at + 1].unicode() >= 0xDDE6 &&
           text[at + 1].unicode() <= 0xDDFF;
}

}  // namespace

std::vector<bool> characterStarts(const QString& text)
{
    std::vector<bool> starts(static_cast<size_t>(text.size()) + 1, false);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = 0; at >= 0 && at <= text.size(); at = finder.toNextBoundary())
        starts[static_cast<size_t>(at)] = true;
    starts.front() = starts.back() = true;
    // A run of regional indicators is read in pairs from its first, each pair a flag. The toolkit's tables pair
    // them from elsewhere after a joined emoji sequence, splitting each flag that follows in two.
    for (qsizetype at = 0; at < text.size();) {
        if (!regionalIndicatorAt(text, at)) {
            ++at;
            continue;
        }
        qsizetype next = at;
        for (size_t k = 0; regionalIndicatorAt(text, next); ++k, next += 2)
            if (next > at) starts[static_cast<size_t>(next)] = k % 2 == 0;
        at = next;
    }
    return starts;
}

std::vector<std::string_view> userCharacters(std::string_view text)
{
    std::vector<std::string_view> out;
    // ASCII alone joins nothing but a carriage return and its line feed, and needs no tables
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        for (size_t at = 0; at < text.size();) {
            const size_t length = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
            out.push_back(text.substr(at, length));
            at += length;
        }
        return out;
    }
    std::vector<size_t> byteOf;  // of each code unit of a run: the byte its character starts at, then the run's end
    for (size_t at = 0; at < text.size();) {
        if (utf8WellFormed(text, at) == 0) {
            out.push_back(text.substr(at++, 1));
            continue;
        }
        // The run of well-formed characters from here, split where the characters a person sees begin.
        byteOf.clear();
        size_t end = at;
        for (size_t length; end < text.size() && (length = utf8WellFormed(text, end)) != 0; end += length) {
            byteOf.push_back(end);
            if (length == 4) byteOf.push_back(end);  // beyond the first plane: two code units
        }
        byteOf.push_back(end);
        const QString run = QString::fromUtf8(text.data() + at, static_cast<qsizetype>(end - at));
        const std::vector<bool> starts = characterStarts(run);
        for (size_t from = 0; from + 1 < starts.size();) {
            size_t next = from + 1;
            while (!starts[next]) ++next;
            out.push_back(text.substr(byteOf[from], byteOf[next] - byteOf[from]));
            from = next;
        }
        at = end;
    }
    return out;
}

}  // namespace vr
