// A layout as lines of text, for comparing one kept for a pane with one built anew: each run's band, first
// row, rows, top and height, then each page's figures and the top and page of every row.
#pragma once

#include <string>
#include <vector>

#include "runtime/datapane/view/pane_layout.h"

inline std::vector<std::string> layoutText(const vr::dp::PaneLayout& layout, long rows)
{
    std::vector<std::string> text;
    for (size_t i = 0; i < layout.runCount(); ++i) {
        const vr::dp::BandRun r = layout.run(i);
        text.push_back(layout.bandNames()[static_cast<size_t>(r.band)] + " " + std::to_string(r.firstRow) + "x" +
                       std::to_string(r.rows) + " at " + std::to_string(r.y) + " h " + std::to_string(r.height) +
                       (r.slice() ? " from " + std::to_string(r.offset) : ""));
    }
    for (const vr::dp::LayoutPage& p : layout.pages())
        text.push_back("page runs " + std::to_string(p.firstRun) + "+" + std::to_string(p.runCount) + " rows " +
                       std::to_string(p.firstRow) + "-" + std::to_string(p.lastRow) + " body " + std::to_string(p.bodyHeight));
    for (long r = 1; r <= rows; ++r)
        text.push_back("row " + std::to_string(r) + " at " + std::to_string(layout.yOfRow(r)) + " page " +
                       std::to_string(layout.pageOfRow(r)));
    return text;
}
