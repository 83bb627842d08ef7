// The edit mask language as a person types through it, shared by the edit mask control and a DataPane
// cell's editor. Numeric masks ("###", "##0.00#", "###,###.00") hold a number shown in the mask's format;
// string masks ("!!!-###", "(###) ###-####", "@@-@@") place characters at the mask's positions and keep its
// other characters, the literals, where they stand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vr::editmask {

// Only "#", "0", "," and "." (and a leading "-"), with at least one "#": a number's picture on a column of
// numbers. A leading "-" lets the number be negative: the sign shows for a negative number only ("-#,##0.00"
// shows -1.25 as "-1.25", 12.5 as "12.50"). On a column of text every mask is a string mask.
bool isNumeric(const std::string& mask);
// A numeric mask that a number can fill (a point at most): the edit mask control holds a number under it, and
// a text under any other ("##.##.####" holds 31.12.2026).
bool fitsANumber(const std::string& mask);
// The display picture a numeric mask shows its number in: the mask without its leading sign, the number's
// own sign shown before it when negative.
std::string numberPicture(const std::string& mask);
// Position kinds of a string mask: '#' digit, 'a' letter or digit, 'x' any, '!' any upper-cased,
// '^' any lower-cased; nullopt for a literal. "@" and "X"/"A" are positions too.
std::optional<char> positionKind(char maskChar);
// A string mask with at least one position: a mask without any has nowhere to put a character, and a named
// format in brackets ("[general]") is no mask.
bool hasPositions(const std::string& mask);
// A string mask's positions and literals are characters (UTF-8), in any script: "##°" shows 12 as "12°", and
// "@@@" holds "日本語". A character is one as a person sees it: a flag, a letter with its combining accent or an
// emoji with its skin tone holds one position. A `#` takes the digits 0 to 9; an `a` also any character beyond
// ASCII.

// A text as the mask shows it in the edit mask control. Numeric masks a number fills keep the number of the
// text ("100%" gives "100", 1.5 under "##0.00#" gives "1.50"; a text without digits stays empty). String masks
// show the characters their positions hold for the text (positionCharacters), or, for a text that is no entry
// of the mask, what of it fits its positions; a text that fills no position stays empty. A mask without a
// position leaves the text as it is.
std::string shown(const std::string& mask, const std::string& text);
// A string mask's positions holding the characters in order, the literals at their places up to the first
// position left empty: "5551234567" under "+1 (###) ###-####" shows "+1 (555) 123-4567", "a" under "(xx)-"
// "(a".
std::string shownAt(const std::string& mask, const std::vector<std::string>& characters);

// The characters a string mask's positions hold for a text, in order and in the case the mask turns them to.
// A literal is known by its place in the mask, never by what character it is. A text in the mask's own form
// (each literal at its place, at least one position reached) reads place by place: "(555) 123-4567" under
// "(###) ###-####" gives "5551234567", "(a" under "(xx)-" gives "a". Otherwise a text of the positions'
// characters alone is that, as a value is stored: "DAVE" under "ID: aaaa" gives "DAVE", "b9" under "!!-99"
// "B9". Any other text reads by place from the mask's start, a run of literals it does not carry left out
// whole and a literal of the mask that its position does not take standing between positions: "555 1234567"
// under "(###) ###-####" gives "5551234567", "(a)-" under "(xx)-" "a)". Nullopt when the text holds a
// character that fits neither, or more than the positions take.
std::optional<std::string> positionsOf(const std::string& mask, const std::string& text);
// The same characters each apart, one a position: side by side, two may read as one (two regional indicators
// are a flag), which they are not while each holds a position of its own.
std::optional<std::vector<std::string>> positionCharacters(const std::string& mask, const std::string& text);
// The characters a string mask's positions hold for a stored value, which holds the positions' characters
// alone: "a-b" under "x-x-x" holds "a", "-" and "b" (shown "a---b"), where the text "a-b" holds "a" and "b". A
// value in the mask's own form (one kept as it was imported, "SKU-12-US" under "SKU-##-xx") is read by place.
// Nullopt for any other value ("3.1.2026" under "##.##.####"): it does not fit, and shows as it is held.
std::optional<std::vector<std::string>> storedCharacters(const std::string& mask, const std::string& value);

// A spin's step: the number of the text moved by steps times the increment (a useless increment steps by
// 1) within "min~max" (either side may be empty), shown as the numeric mask shows it (plainly under any
// other mask). A text without a number starts at the bottom of the range, or 0.
std::string spun(const std::string& mask, const std::string& text, int32_t steps, double increment,
                 const std::string& minMax);

}  // namespace vr::editmask
