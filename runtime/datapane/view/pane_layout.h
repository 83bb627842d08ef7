// The one layout of a DataPane's bands and rows, in the pane's own units: the screen, the print preview and
// the printed page all draw from it, and pagination (Page, PageCount, FirstRowOnPage, ScrollNextPage) reads
// it. A layout is a list of pages; each page holds runs of bands (a group header, a run of equal-height
// detail rows, a trailer, the summary) placed from the top of the page's body; the header and footer bands
// frame every page. The screen's layout is a single page of unbounded height, so a grid of a million rows
// with fixed-height details is one run and costs nothing to lay out; one whose rows are measured (no groups)
// measures them as it is asked about them: the rows on screen first, the rows down to a row or a place when
// that row's or place's answer is asked, and every row when the whole is (the body's height, the run count,
// the pages). Every answer is the one the whole layout gives. A layout kept for a pane follows the
// changes of its rows (KeptLayout): a value that decides neither a group break nor a measured height moves
// nothing, and one that decides a row's measured height moves that row and what follows it, whatever the
// number of rows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "runtime/datapane/data/pane_data.h"

namespace vr::dp {

class PaneModel;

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

// What decides a measured band's height in a row, as the one who measures it says: with `known`, the
// values of `columns` (1-based) in that row and those of `allRows` in every row (an aggregate over the pane),
// and nothing else; without, something no list of columns names (a row's number or page, a nested report),
// so that any change lays the pane out anew.
struct HeightReads {
    bool known = false;
    std::vector<int> columns;
    std::vector<int> allRows;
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
    // The height a band needs in a row when it is autosized (height.autosize=yes), nullopt keeping the
    // band's declared height, and what that height reads (unset: anything). Text measuring and nested
    // reports live with the view.
    struct AutoHeight {
        std::function<std::optional<BandSize>(const std::string& band, long row)> measure;
        std::function<HeightReads(const std::string& band)> reads;
        explicit operator bool() const { return static_cast<bool>(measure); }
    };

    // Lays the rows out. With a page, bands are packed onto pages of that size; without, one page, whose
    // measured rows are laid out as they are asked for unless `atOnce`. A layout with rows left to lay out
    // reads the model, the rows and the measurer given here when asked, so it must not outlive them; it is
    // brought up to date (follow) or built anew before it is asked again after they changed.
    static PaneLayout build(const PaneModel& model, const PaneData& data, const std::optional<PageSetup>& page,
                            const AutoHeight& autoHeight = {}, bool atOnce = false);
    // How many layouts were built whole so far (those brought up to date by follow are not counted): what
    // shows that a change laid nothing out again.
    static unsigned long buildCount();

    // Brings the layout up to date with the changes of its rows made since it was built or last followed
    // (oldest first) and answers true, or answers false when it cannot, and must be built anew. A value that
    // decides no group break and no measured height moves nothing. On the screen's one page a value that
    // does, or one row inserted or deleted, lays out again the top-level groups around its row (without
    // groups, the measured row alone) and moves what follows; printed pages are built anew for it, and so is
    // every layout for a value that a measured height reads over every row.
    bool follow(const PaneModel& model, const PaneData& data, const std::vector<PaneData::RowChange>& changes,
                const AutoHeight& autoHeight);

    const std::vector<std::string>& bandNames() const { return m_bandNames; }
    // The runs in stream order, page after page, each with its place.
    size_t runCount() const
    {
        workOut();
        return m_runs.size();
    }
    BandRun run(size_t i) const
    {
        if (i >= m_runs.size()) workOut();
        BandRun r = m_runs[i];
        r.y = yOf(i);
        return r;
    }
    const std::vector<LayoutPage>& pages() const
    {
        workOut();
        return m_pages;
    }
    long headerHeight() const { return m_header; }
    long footerHeight() const { return m_footer; }
    // The height of the body of the one screen page.
    long bodyHeight() const
    {
        workOut();
        return laidHeight();
    }
    // The body's height as far as a view down to body y `y` needs it: the rows are laid out past `y` (or
    // to their end), and while rows are left beyond, the answer is what they would take at the height of
    // the rows laid out so far on average, which is more than `y`. Exact once every row is laid out.
    long heightPast(long y) const;
    // Whether rows are left to lay out, and how many were laid out (what a view asked for so far).
    bool rowsLeft() const { return m_rest.has_value(); }
    long rowsLaidOut() const;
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
    // The body y of a row's top on its page; -1 when the row is not laid out (none such).
    long yOfRow(long row) const;
    // The row (and band run) at body y of a page: row 0 outside every detail row.
    long rowAt(size_t page, long y) const;
    // The run that holds a detail row, -1 when none.
    long runOfRow(long row) const;

private:
    // What a layout whose rows are measured as asked needs to lay out the rest of them.
    struct Rest {
        const PaneModel* model = nullptr;
        const PaneData* data = nullptr;
        AutoHeight autoHeight;
        long laid = 0;  // rows 1..laid are in the runs
        bool busy = false;  // laying out: a question asked meanwhile reads what is there
    };
    // Lays out rows until row `row` is laid out and the rows reach past body y `y`, or every row (and the
    // summary) by default. A layout is laid out further as it is asked, so the answers stay const.
    void workOut(long row = std::numeric_limits<long>::max(), long y = std::numeric_limits<long>::max()) const;
    // The height of the rows laid out so far.
    long laidHeight() const { return m_pages.empty() ? 0 : m_pages.front().bodyHeight; }
    // Extends the moves' tree over runs added after it was made: they moved by nothing of their own.
    void growMoves();
    // The rows laid out, after follow renumbered or laid out rows again.
    void noteLaid();
    // The body y of run i: where it was placed, moved by the heights that changed above it since.
    long yOf(size_t i) const
    {
        long y = m_runs[i].y;
        if (!m_moves.empty())
            for (size_t k = i + 1; k > 0; k &= k - 1) y += m_moves[k];
        return y;
    }
    // Moves the runs from `first` on by `by`: a row whose height changed moves what follows it at a cost that
    // does not grow with the rows.
    void moveFrom(size_t first, long by);
    // Puts the moves into the runs' own places, before runs are replaced.
    void settleMoves();
    // The place of a run in row order: its first row, the summary's after every row.
    long rowPlace(const BandRun& run) const;
    // The first run whose place is at or after `row`.
    size_t firstRunFrom(long row) const;
    // A row inserted (by 1) or deleted (by -1) at `row`: the runs and group starts after it are numbered
    // anew, and the rows noted to lay out again with them.
    void renumber(long row, long by, std::vector<long>& dirty, std::vector<long>& measured);
    // The measured detail of a row measured again, the runs after it moved by what its height changed.
    void remeasure(const PaneModel& model, const PaneData& data, const AutoHeight& autoHeight, long row);
    // Lays out again rows first..last (whole top-level groups, or one measured row without groups) in
    // place of the runs there, moving the runs after them by the height it changed.
    void relayRows(const PaneModel& model, const PaneData& data, const AutoHeight& autoHeight, long first, long last);
    // The detail runs and the screen page's figures, from the runs.
    void indexRuns();

    std::vector<std::string> m_bandNames;
    std::vector<BandRun> m_runs;
    std::vector<LayoutPage> m_pages;
    std::vector<long> m_detailRuns;  // indexes of the runs where detail rows start, in row order
    // The moves of moveFrom not yet in the runs' places, a Fenwick tree over the run indexes (from 1): run
    // i is moved by the sum over its prefix. Empty while nothing moved.
    std::vector<long> m_moves;
    long m_header = 0;
    long m_footer = 0;
    long m_pagesAcross = 1;
    long m_pageWidth = 0;  // report units across one page; 0 for the one screen page
    // What the layout read of the rows, for follow (columns sorted): a value of m_rowColumns (group keys, a
    // measured group band's) lays out again the groups around its row, one of m_detailColumns measures its
    // row's detail again; with m_readsAnything, or a value of m_wholeColumns (a measured summary's, or one a
    // measured band reads over every row), the
    // layout is built anew. Rows inserted and deleted are followed only where m_followsRows says.
    std::vector<int> m_rowColumns;
    std::vector<int> m_detailColumns;
    std::vector<int> m_wholeColumns;
    bool m_readsAnything = false;
    bool m_followsRows = false;
    bool m_onePage = true;
    int m_levels = 0;
    std::optional<Rest> m_rest;  // set while rows are left to lay out
    std::vector<long> m_groupStarts;  // the rows where a top-level group starts, in order
    friend class LayoutBuilder;
};

// A pane's layout kept between uses: built on first use, then brought up to date with the changes of the
// rows since (PaneLayout::follow), and built anew when the pane's layout generation moved (its definition,
// sort, filter or measurer changed), other rows are shown, or the changes cannot be followed.
class KeptLayout {
public:
    // The screen's one page without `pages`, else the pages of the print attributes.
    const PaneLayout& get(const PaneModel& model, const PaneData& data, unsigned long generation, bool pages,
                          const PaneLayout::AutoHeight& autoHeight);

private:
    std::optional<PaneLayout> m_layout;
    unsigned long m_generation = 0;
    const PaneData* m_data = nullptr;
    uint64_t m_changes = 0;
    std::vector<PaneData::RowChange> m_pending;
};

}  // namespace vr::dp
