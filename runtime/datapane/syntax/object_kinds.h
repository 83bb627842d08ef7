// What each kind of DataPane object has: its attributes and the answers for those it does not set.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vr::dp {

// Object kinds of the syntax: column, compute, text, line, rectangle, ellipse, oval, roundrectangle, bitmap,
// report, groupbox, button, graph, ole, tableblob.
bool isObjectKind(std::string_view kindLower);

// The answer for an attribute (lower case) not set on an object of this kind: its default text, "?" when it
// applies without a value, nullopt when the kind has no such attribute.
std::optional<std::string> attributeFallback(std::string_view kindLower, std::string_view attrLower);

// Coordinates and sizes: numbers in the syntax, fractions rounded.
bool isCoordinateAttribute(std::string_view attrLower);

// The edit styles of a column and their attribute prefixes ("dddw." ...).
bool isEditStylePrefix(std::string_view prefixLower);

// DataPane-level attributes ("units", "print.copies", ...): how Modify checks a value, and the Describe
// answer when the definition does not set one.
enum class PaneValue { Text, YesNo, Integer, NonNegative, Zoom, Units, Orientation };
struct PaneAttributeInfo {
    PaneValue value;
    std::string_view fallback;
};
std::optional<PaneAttributeInfo> paneAttribute(std::string_view attrLower);

}  // namespace vr::dp
