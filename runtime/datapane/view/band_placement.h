// Where the objects of one band stand in a row once nested reports take their real size: a report with
// height.autosize=yes is as high as its rows, a report with slideup follows the objects above it as they
// are placed, one with slideleft the objects left of it, and the band grows to hold them. The layout (band
// heights, page breaks) and the drawing read the same placement, so the screen, the preview and the paper
// agree.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vr::dp {

class DataPane;
class PaneModel;

// What a nested report draws, in its parent's units.
struct NestedContent {
    long height = 0;  // header, rows, summary and footer
    long width = 0;  // its widest object
    long footer = 0;  // the footer's height
    long rows = 0;  // header and rows without the footer: where a trailing footer starts
    // Below the report's top, where a page may end without cutting a row: the top itself and the end of
    // each row band (never right after the header, which would leave it alone at the foot of a page).
    std::vector<long> breaks;
};

struct PlacedObject {
    size_t index = 0;  // into the model's objects
    long declaredX = 0;
    long declaredY = 0;
    long x = 0;
    long y = 0;
    long width = 0;
    long height = 0;
    bool visible = true;
    bool trailFooter = true;  // a report's footer right after its last row; false: at the foot of its frame
    std::optional<NestedContent> nested;  // a nested report that could be loaded
    long bottom() const { return y + height; }
    long right() const { return x + width; }
};

class BandPlacement {
public:
    // `nested` gives a report object's content (nullopt: it could not be loaded and keeps its declared
    // size); `visible` says whether an object shows in the row (a hidden one takes no room).
    using NestedOf = std::function<std::optional<NestedContent>(size_t index)>;
    using VisibleOf = std::function<bool(size_t index)>;
    static BandPlacement place(const PaneModel& model, const std::string& band, const NestedOf& nested,
                               const VisibleOf& visible);
    // A band of a pane's row: visibility evaluated for the row, reports' engines found by object name.
    static BandPlacement of(DataPane& pane, const std::string& band, long row,
                            const std::function<DataPane*(const std::string&)>& nestedByName);

    // Whether a band holds a nested report (the only objects whose size the data decides).
    static bool holdsReports(const PaneModel& model, const std::string& band);
    // A nested report's size and row ends, scaled to the parent's units.
    static NestedContent contentOf(DataPane& nested, const PaneModel& parent);

    // The band's declared height, grown to hold every report and every object that moved.
    long height() const { return m_height; }
    const std::vector<PlacedObject>& objects() const { return m_objects; }
    const PlacedObject* find(size_t index) const;
    // The greatest y in (from, limit] at which no nested report's row is cut; `from` or less when none.
    long breakAt(long from, long limit) const;

private:
    std::vector<PlacedObject> m_objects;
    long m_height = 0;
};

}  // namespace vr::dp
