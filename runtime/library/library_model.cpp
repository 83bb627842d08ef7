// Small helpers of the definition model and its error type.
#include "runtime/library/library_model.h"

#include <algorithm>
#include <iterator>

#include "runtime/library/library_error.h"
#include "runtime/library/names.h"

namespace vr::library {

const char* entryKindName(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Window: return "window";
    case EntryKind::Menu: return "menu";
    case EntryKind::UserObject: return "userobject";
    case EntryKind::DataPane: return "datapane";
    }
    // Reached only when the value matches none of the four cases, so a caller gets a usable word
    // and not a null pointer.
    return "window";
}

namespace {

// The lists a pointer names, by their code (0 stands for a pointer kept as its text).
constexpr std::string_view kLists[] = {"", "entries", "controls", "pages", "items"};
constexpr char kProperty = 5;  // "/properties/" and the rest of the pointer as it is

// Leading zeros are refused because text() prints the number afresh, so "007" would come back as
// "7". Nine digits at most keep the value far from overflow. On failure n may hold a partial
// value.
bool isPosition(std::string_view s, uint64_t& n)
{
    if (s.empty() || s.size() > 9 || (s.size() > 1 && s[0] == '0')) return false;
    n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + uint64_t(c - '0');
    }
    return true;
}

}  // namespace

// Packs a pointer as pairs of a list code and a position in 7-bit groups, lowest first, with the
// high bit set while more follow. "/entries/3/controls/200" becomes the bytes 01 03 02 C8 01,
// since 200 is 72 + 1 * 128.
Place::Place(std::string_view pointer)
{
    if (pointer.empty()) return;
    std::string code;
    size_t at = 0;
    while (at < pointer.size()) {
        if (pointer[at] != '/') break;
        const size_t nameEnd = pointer.find('/', at + 1);
        if (nameEnd == std::string_view::npos) break;
        const std::string_view name = pointer.substr(at + 1, nameEnd - at - 1);
        if (name == "properties") {
            // The rest may itself contain slashes, so it runs to the end of the code and nothing
            // can follow it.
            code += kProperty;
            code.append(pointer.substr(nameEnd + 1));
            at = pointer.size();
            break;
        }
        size_t list = 1;
        while (list < std::size(kLists) && kLists[list] != name) ++list;
        const size_t end = std::min(pointer.find('/', nameEnd + 1), pointer.size());
        uint64_t n = 0;
        if (list == std::size(kLists) || !isPosition(pointer.substr(nameEnd + 1, end - nameEnd - 1), n)) break;
        code += char(list);
        // The body runs at least once, so position 0 still takes one byte.
        do {
            code += char((n & 0x7f) | (n > 0x7f ? 0x80 : 0));
            n >>= 7;
        } while (n);
        at = end;
    }
    // Any break above leaves at short of the end, and the partly built code is then dropped for
    // the whole pointer. List codes start at 1, so a leading zero byte marks this form
    // unambiguously.
    if (at < pointer.size()) code = std::string(1, '\0').append(pointer);  // not made of lists: kept as it is
    m_code = std::move(code);
}

std::string Place::text() const
{
    if (m_code.empty()) return std::string();
    if (m_code[0] == '\0') return m_code.substr(1);
    std::string out;
    size_t i = 0;
    while (i < m_code.size()) {
        const char tag = m_code[i++];
        if (tag == kProperty) {
            out.append("/properties/").append(m_code, i);
            break;
        }
        uint64_t n = 0;
        for (int shift = 0; i < m_code.size(); shift += 7) {
            const auto byte = static_cast<unsigned char>(m_code[i++]);
            n |= uint64_t(byte & 0x7f) << shift;
            if (!(byte & 0x80)) break;
        }
        out.append("/").append(kLists[size_t(tag)]).append("/").append(std::to_string(n));
    }
    return out;
}

const EntryDef* Library::find(std::string_view name) const
{
    // Index keys must be in lower case for this lookup to match.
    auto it = index.find(lowerAscii(name));
    return it == index.end() ? nullptr : &entries[it->second];
}

std::string LibraryError::text() const
{
    // Empty parts are skipped along with their separator.
    std::string out = file;
    if (!place.empty()) out += (out.empty() ? "" : ": ") + place;
    if (!message.empty()) out += (out.empty() ? "" : ": ") + message;
    return out;
}

}  // namespace vr::library
