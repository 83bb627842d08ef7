// Attribute lists are short (a few dozen entries at most), so lookups compare the stored lower-case keys.
#include "runtime/datapane/syntax/attribute_list.h"

#include "runtime/datapane/syntax/escape.h"

namespace vr::dp {

// Holds the attributes in a vector and finds them by a scan from the front. Lookups build on one
// another: get asks find, and find asks entry. The pointers that entry and find return point into
// the vector, so they must not be kept across a set that appends or a remove.
const Attribute* AttributeList::entry(std::string_view name) const
{
    for (const Attribute& a : m_entries)
        if (equalsIgnoreCase(a.key, name)) return &a;
    return nullptr;
}

const std::string* AttributeList::find(std::string_view name) const
{
    const Attribute* a = entry(name);
    return a ? &a->value : nullptr;
}

std::string AttributeList::get(std::string_view name, std::string_view fallback) const
{
    const std::string* v = find(name);
    return v ? *v : std::string(fallback);
}

// A replaced entry also keeps the spelling of its first name: setting "Color" over "color" changes
// value, quote and expression but leaves name as "color".
void AttributeList::set(std::string_view name, std::string_view value, char quote, bool expression)
{
    for (Attribute& a : m_entries) {
        if (equalsIgnoreCase(a.key, name)) {
            a.value = std::string(value);
            a.quote = quote;
            a.expression = expression;
            return;
        }
    }
    m_entries.push_back(Attribute{std::string(name), lowerAscii(name), std::string(value), quote, expression});
}

bool AttributeList::remove(std::string_view name)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (equalsIgnoreCase(it->key, name)) {
            m_entries.erase(it);
            return true;
        }
    }
    return false;
}

// Order counts here, while the spelling of the name and the kind of quote do not.
bool AttributeList::operator==(const AttributeList& other) const
{
    if (m_entries.size() != other.m_entries.size()) return false;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].key != other.m_entries[i].key || m_entries[i].value != other.m_entries[i].value
            || m_entries[i].expression != other.m_entries[i].expression)
            return false;
    return true;
}

}  // namespace vr::dp
