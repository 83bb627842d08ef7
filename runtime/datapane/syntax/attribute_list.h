// The ordered attributes of one part of a DataPane definition (the datapane clause, a band, a table column,
// an object): names compare without regard to case, the order of first assignment is kept for the syntax.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vr::dp {

struct Attribute {
    std::string name;    // as written ("font.face", "Background.Color")
    std::string key;     // lower-case name, the lookup key
    std::string value;   // unescaped text; an expression form is "<default>\t<expr>"
    char quote = 0;      // how it was written: 0 bare, '\'' or '"'
    // An expression form: written with a tab separator (~t or the tab itself). A text whose tab was written
    // as part of it (~009) stays text.
    bool expression = false;
};

class AttributeList {
public:
    const std::string* find(std::string_view name) const;
    const Attribute* entry(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    // Value or `fallback` when absent.
    std::string get(std::string_view name, std::string_view fallback = {}) const;
    // Sets or replaces (a replaced attribute keeps its place).
    void set(std::string_view name, std::string_view value, char quote = '"', bool expression = false);
    bool remove(std::string_view name);
    // Room for `count` attributes, so that a list filled from a known number of items grows once.
    void reserve(std::size_t count) { m_entries.reserve(count); }
    const std::vector<Attribute>& entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }

    bool operator==(const AttributeList& other) const;

private:
    std::vector<Attribute> m_entries;
};

}  // namespace vr::dp
