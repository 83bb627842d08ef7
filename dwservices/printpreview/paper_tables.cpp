// The default paper tables of the page-setup dialog, text for text as the DataPane's print settings know
// them (the odd "Envelope #12 4 x 11 1/276" included: it is the name the codes were published with).
#include "dwservices/printpreview/paper_tables.h"

#include <array>
#include <string_view>

namespace {

// Turns two fixed text tables into one-based arrays of code and text records. A text's place in
// its table is its code, so inserting, removing or reordering a line silently shifts the code of
// each text after it. Both public functions go through tableOf and build a fresh array on each
// call, so a caller may change what it gets.
constexpr std::array<std::string_view, 42> kSizes = {
    "Default", "Letter 8 1/2 x 11 in", "LetterSmall 8 1/2 x 11 in", "Tabloid 17 x 11 in", "Ledger 17 x 11 in",
    "Legal 8 1/2 x 14 in", "Statement 5 1/2 x 8 1/2 in", "Executive 7 1/4 x 10 1/2 in", "A3 297 x 420 mm",
    "A4 210 x 297 mm", "A4 Small 210 x 297 mm", "A5 148 x 210 mm", "B4 250 x 354", "B5 182 x 257 mm",
    "Folio 8 1/2 x 13 in", "Quarto 215 x 275 mm", "10 x 14 in", "11 x 17 in", "Note 8 1/2 x 11 in",
    "Envelope #9 3 7/8 x 8 7/8", "Envelope #10 4 1/8 x 9 1/2", "Envelope #11 4 1/2 x 10 3/8",
    "Envelope #12 4 x 11 1/276", "Envelope #14 5 x 11 1/2", "C size sheet", "D size sheet", "E size sheet",
    "Envelope DL 110 x 220 mm", "Envelope C5 162 x 229 mm", "Envelope C3 324 x 458 mm", "Envelope C4 229 x 324 mm",
    "Envelope C6 114 x 162 mm", "Envelope C65 114 x 229 mm", "Envelope B4 250 x 353 mm", "Envelope B5 176 x 250 mm",
    "Envelope B6 176 x 125 mm", "Envelope 110 x 230 mm", "Envelope Monarch 3.875 x 7.5 in",
    "6 3/4 Envelope 3 5/8 x 6 1/2 in", "US Std Fanfold 14 7/8 x 11 in", "German Std Fanfold 8 1/2 x 12 in",
    "German Legal Fanfold 8 1/2 x 13 in",
};

// The stated size must match the texts: too many fail to compile, but too few leave empty texts at
// the end.
constexpr std::array<std::string_view, 13> kSources = {
    "Default",  "Upper",    "Lower",    "Middle",         "Manual",  "Envelope", "Envelope manual",
    "Auto",     "Tractor",  "Smallfmt", "Largefmt",       "Large capacity", "Cassette",
};

template <size_t N>
vr::Array<s_paperattrib> tableOf(const std::array<std::string_view, N>& texts)
{
    vr::Array<s_paperattrib> out;
    // The slot is one ahead of the code: "Upper" is texts[1], so it lands in slot 2 with the value
    // 1.
    for (size_t i = 0; i < N; ++i)
        out[static_cast<long>(i + 1)] = s_paperattrib{static_cast<int16_t>(i), std::string(texts[i])};
    return out;
}

}  // namespace

namespace paper_tables {

vr::Array<s_paperattrib> defaultSizes() { return tableOf(kSizes); }
vr::Array<s_paperattrib> defaultSources() { return tableOf(kSources); }

}  // namespace paper_tables
