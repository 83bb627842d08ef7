// The one layout of a DataPane's bands and rows, in the pane's own units: the screen, the print preview and
// the printed page all draw from it, and pagination (Page, PageCount, FirstRowOnPage, ScrollNextPage) reads
// it. A layout is a list of pages; each page holds runs of bands (a group header, a run of equal-height
// detail rows, a trailer, the summary) placed from the top of the page's body; the header and footer bands
// frame every page. The screen's layout is a single page of unbounded height, so a grid of a million rows
// with fixed-height details is one run and costs nothing to lay out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vr::dp {

class PaneModel;
class PaneData;

// A printed page in the pane's units (vertical and horizontal units differ for units 0). The report is drawn
// at `zoom` percent inside the margins, so a page holds its printable size divided by the zoom. The zoom is
// the preview's zoom times print.scale (a percent of the printed size), so the preview shows what prints.
struct PageSetup {
    long width = 0;
    long height = 0;
    long marginLeft = 0;
    long marginRight = 0;
    long marginTop = 0;
    long marginBottom = 0;
    bool landscape = false;
    double widthInches = 8.5;
    double heightInches = 11.0;
    long zoom = 100;  // preview zoom (1-1000) x print.scale (1-1000) / 100, at least 1
    // The report's own units that fit across and down inside the margins at the zoom.
    long contentWidth() const { return std::max(1L, (width - marginLeft - marginRight) * 100 / zoom); }
    long contentHeight() const { return std::max(1L, (height - marginTop - marginBottom) * 100 / zoom); }
};

// The page the print attributes ask for: paper size code (0 and unknown codes: letter), orientation, margins,
// and the preview's zoom times print.scale, which the paper prints at too (what the preview shows is what
// prints).
PageSetup pageSetupOf(const PaneModel& model);
// print.scale as a percent of the printed size: 1-1000; 0, unset and bad values print at 100.
long printScaleOf(const PaneModel& model);

// What the printer itself is asked for beyond the page. Each code is checked here: a value out of its range,
// negative or not a number leaves the printer's own default (0 below), so no setting can fail a print.
struct PrinterOptions {
    long paperSource = 0;  // print.paper.source 1-12 (upper, lower, middle, manual, envelope, envelope
                           // manual, auto, tractor, small format, large format, large capacity, cassette)
    long duplex = 0;  // print.duplex 1 one-sided, 2 long edge, 3 short edge
    long dotsPerInch = 0;  // print.quality: 1 high 600, 2 medium 300, 3 low 150, 4 draft 75, or 72-9600 dpi
};
PrinterOptions printerOptionsOf(const PaneModel& model);

// Units a pane measures per inch along an axis (units 0 differ across and down).
double unitsPerInch(const PaneModel& model, bool horizontal);

struct BandRun {
    int band = 0;  // index into PaneLayout::bandNames()
    long firstRow = 0;  // 0 for a band without a row (header, summary, footer)
    long rows = 1;  // detail rows in the run, each `height` high
    long y = 0;  // from the top of the page's body
    long height = 0;  // per row
    // A band broken across pages (nested reports that outgrow a page) is one run per page: `offset` is the
    // part of the band shown on the pages before, `continued` says the band goes on on the next page.
    long offset = 0;
    bool continued = false;
    bool slice() const { return offset > 0 || continued; }
    long bottom() const { return y + rows * height; }
};

// The height an autosized band needs in a row, and where a page may end inside it.
struct BandSize {
    long height = 0;
    // The greatest y in (from, limit] of the band at which a page may end without cutting a nested row, or
    // `from` or less when none. Empty: the band is never broken (it goes to the next page whole).
    std::function<long(long from, long limit)> breakAt;
};

struct LayoutPage {
    size_t firstRun = 0;
    size_t runCount = 0;
    long firstRow = 0;  // 0 when the page shows no detail row
    long lastRow = 0;
    long bodyHeight = 0;  // the height its runs take
};

class PaneLayout {
public:
    // The height a band needs in a row when it is autosized (height.autosize=yes); nullopt keeps the
    // band's declared height. Text measuring and nested reports live with the view.
    using AutoHeight = std::function<std::optional<BandSize>(const std::string& band, long row)>;

    // Lays the rows out. With a page, bands are packed onto pages of that size; without, one page.
    static PaneLayout build(const PaneModel& model, const PaneData& data, const std::optional<PageSetup>& page,
                            const AutoHeight& autoHeight = {});

    const std::vector<std::string>& bandNames() const { return m_bandNames; }
    const std::vector<BandRun>& runs() const { return m_runs; }
    const std::vector<LayoutPage>& pages() const { return m_pages; }
    long headerHeight() const { return m_header; }
    long footerHeight() const { return m_footer; }
    // The height of the body of the one screen page.
    long bodyHeight() const { return m_pages.empty() ? 0 : m_pages.front().bodyHeight; }
    long pageCount() const { return static_cast<long>(m_pages.size()); }
    // Pages across: the width of the widest object over the printable width.
    long pageCountAcross() const { return m_pagesAcross; }
    // The 1-based page across that holds report x (a view scrolled across to x shows it), within the count.
    long pageAcrossAt(long x) const
    {
        return m_pageWidth > 0 ? std::clamp(1 + std::max(0L, x) / m_pageWidth, 1L, m_pagesAcross) : 1;
    }
    // 1-based page that shows the row (the last page for a row past the end, 1 without rows).
    long pageOfRow(long row) const;
    // Within one page: the run at body y (the last run above it when past the end), or -1.
    long runAt(size_t page, long y) const;
    // The body y of a row's top on its page; -1 when the row is not laid out.
    long yOfRow(long row) const;
    // The row (and band run) at body y of a page: row 0 outside every detail row.
    long rowAt(size_t page, long y) const;
    // The run that holds a detail row, -1 when none.
    long runOfRow(long row) const;

private:
    std::vector<std::string> m_bandNames;
    std::vector<BandRun> m_runs;
    std::vector<LayoutPage> m_pages;
    std::vector<long> m_detailRuns;  // indexes of the runs where detail rows start, in row order
    long m_header = 0;
    long m_footer = 0;
    long m_pagesAcross = 1;
    long m_pageWidth = 0;  // report units across one page; 0 for the one screen page
    friend class LayoutBuilder;
};

}  // namespace vr::dp
