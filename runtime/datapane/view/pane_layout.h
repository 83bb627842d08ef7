// The one layout of a DataPane's bands and rows, in the pane's own units: the screen, the print preview and
// the printed page all draw from it, and pagination (Page, PageCount, FirstRowOnPage, ScrollNextPage) reads
// it. A layout is a list of pages; each page holds runs of bands (a group header, a run of equal-height
// detail rows, a trailer, the summary) placed from the top of the page's body; the header and footer bands
// frame every page. The screen's layout is a single page of unbounded height, so a grid of a million rows
// with fixed-height details is one run and costs nothing to lay out; one whose rows are measured (no groups)
// measures a row when its place or the row at a place is asked: from the top down as far as the rows are
// asked in order, and a row far from those measured alone, placed with the rows it does not know counted at
// an estimate (the average of the rows measured first), so that a far jump measures what it shows. Sums
// over blocks of rows give a row's top and the row at a place at a cost that grows with the log of the rows.
// A row measured moves the rows after it by what its height differs from the estimate; answers over rows
// all measured are the ones the whole layout gives, and so is every answer once every row is measured (the
// body's height, the pages). A layout kept for a pane follows the changes of its rows (KeptLayout): a value
// that decides neither a group break nor a measured height moves nothing, and one that decides a row's
// measured height moves that row and what follows it, whatever the number of rows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/datapane/data/pane_data.h"

namespace vr::dp {

class PaneModel;
class LayoutBuilder;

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
    // (not copied: a copy would share the laying out of the pages left with the original)
    PaneLayout() = default;
    PaneLayout(PaneLayout&&) = default;
    PaneLayout& operator=(PaneLayout&&) = default;
    PaneLayout(const PaneLayout&) = delete;
    PaneLayout& operator=(const PaneLayout&) = delete;
    // The height a band needs in a row when it is autosized (height.autosize=yes), nullopt keeping the
    // band's declared height, and what that height reads (unset: anything). Text measuring and nested
    // reports live with the view.
    struct AutoHeight {
        std::function<std::optional<BandSize>(const std::string& band, long row)> measure;
        std::function<HeightReads(const std::string& band)> reads;
        explicit operator bool() const { return static_cast<bool>(measure); }
    };

    // Lays the rows out. With a page, bands are packed onto pages of that size, each page as it is reached;
    // without, one page, whose measured rows are laid out as they are asked for; both unless `atOnce`. A
    // layout with rows or pages left to lay out reads the model, the rows and the measurer given here when
    // asked, so it must not outlive them; it is brought up to date (follow) or built anew before it is asked
    // again after they changed.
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
    // With rows measured as asked, a run is a row (then the summary) and run(i) measures its row.
    size_t runCount() const;
    BandRun run(size_t i) const;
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
    // The body's height as a view down to body y `y` sees it: the row at `y` is measured, and while rows are
    // left the answer counts them at the estimate, and is more than `y` until the last row is measured. Exact
    // once every row is measured.
    long heightPast(long y) const;
    // Whether rows are left to measure, and how many were measured (what a view asked for so far).
    bool rowsLeft() const;
    long rowsLaidOut() const;
    // Measures the rows a view needs: those from `row` down until they reach `height` below its top, or
    // those up from `row` until they reach `height` above its bottom (and the summary below the last row).
    // Rows measured below a row never move it: a view whose top row is measured stays where it is.
    void measureDown(long row, long height) const;
    void measureUp(long row, long height) const;
    // Whether a row's height is measured (every row of a layout laid out whole).
    bool measuredRow(long row) const;
    // What moves rows measured as asked: it changes whenever a row measured moved the rows after it. A
    // view that stands on a row finds that row's top again when it changed.
    unsigned long shifts() const { return m_rest ? m_rest->shifts : 0; }
    // Which build this layout is (no two layouts share one), and where it places a row's top now, measuring
    // nothing (-1 for no such row).
    unsigned long serial() const { return m_serial; }
    long placedTop(long row) const;
    // Printed pages are laid out as they are reached: page(i) lays out the pages down to page i and answers
    // it (null past the last page); pageCount(), pages() and every question about the whole lay out every
    // page first, so no count is answered before it is known.
    const LayoutPage* page(size_t i) const;
    long pageCount() const
    {
        layToPage(std::numeric_limits<size_t>::max());
        return static_cast<long>(m_pages.size());
    }
    // Whether printed pages are left to lay out, and the pages laid out or begun so far (the last of them
    // may still grow): the pages there are at least.
    bool pagesLeft() const { return m_paging != nullptr; }
    // The pages from the top laid out a step further, `rows` more rows placed (a row whole, with its group's
    // bands): a count is laid out a step at a time, so that what waits for it stays answered. Answers whether
    // every page is laid out.
    bool layMore(long rows) const;
    // The rows of such a step: at the rows a person meets (text measured in a font a row decides), a step is
    // a small part of a second.
    static constexpr long kStepRows = 256;
    // How far the pages from the top have come: the rows placed on them, of the rows there are.
    long rowsPaged() const;
    long rowsToPage() const;
    // The page of a row and the count of pages where the pages laid out so far tell them, laying nothing out:
    // nullopt until then (a row not placed yet, pages left).
    std::optional<long> knownPageOfRow(long row) const;
    std::optional<long> knownPageCount() const;
    long pagesBegun() const { return static_cast<long>(m_pages.size()); }
    // The pages there will be as far as the pages laid out tell: the whole count once every page is laid out;
    // before, the rows left at the rows a finished page holds, more than the pages begun.
    long pagesEstimated() const;
    // The pages a view shows far from those laid out from the top cost what they show: a page this far past
    // them is laid out in a stretch of pages from the row the pages laid out put there (the estimate), as
    // though a page began at that row, and the stretch goes on as its pages are asked; a page just before the
    // stretch lays out a stretch from further up, in which the page holding the first stretch's first row
    // keeps its number. The pages from the top stay the ones page(), pageOfRow() and pageCount() answer, and
    // once they are laid out to the stretch (a page number read), the stretch goes.
    static constexpr size_t kNearPages = 8;
    struct NearPage {
        const PaneLayout* layout = nullptr;  // null: no such page
        size_t page = 0;  // within `layout`
        std::shared_ptr<const PaneLayout> holds;  // the stretch, kept while it is drawn
        const LayoutPage* get() const { return layout ? layout->page(page) : nullptr; }
    };
    // The page at `i` of the sheet of pages a view shows (0-based), laid out as above; null past the end.
    NearPage pageNear(size_t i) const;
    // The last page, laid out from a stretch of the last rows when the pages from the top are far from it.
    NearPage lastPageNear() const;
    // The index of that last page.
    size_t lastPageIndexNear() const;
    // The pages the sheet holds: every page once known, else those laid out and an estimate of the rest.
    long pagesNear() const;
    // Changes whenever the pages at the sheet's indexes change (a stretch made, moved or gone): a view that
    // stands on a row finds that row's page again (pageNearOfRow: among the pages laid out, or those a few
    // pages past the pages from the top, laid out; -1 for none).
    unsigned long nearMoves() const { return m_nearMoves; }
    long pageNearOfRow(long row) const;
    // The page of the pages from the top that the sheet's page `i` shows: itself near the top, else the page
    // holding its first row (the last page for the last page of a stretch that reached the end), which lays
    // the pages out down to it.
    size_t exactPageOf(size_t i) const;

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
    // A layout whose rows are measured as asked: each row's height (-1 until measured) and, over blocks of
    // rows (a Fenwick tree, from 1), the measured heights and the count of rows measured; the rows not
    // measured count at the estimate, fixed the first time a place past the rows measured from the top is
    // asked.
    struct Rest {
        const PaneModel* model = nullptr;
        const PaneData* data = nullptr;
        AutoHeight autoHeight;
        long detailHeight = 0;  // a row's height when its measurer answers none
        int detailBand = 0;
        int summaryBand = -1;  // the summary's band index, -1 without one
        bool summaryMeasured = false;
        std::optional<long> summary;  // the summary's height, once asked
        std::vector<long> heights;
        std::vector<long> sums;
        std::vector<long> counts;
        long measured = 0;
        long measuredHeight = 0;
        long prefix = 0;  // rows 1..prefix are all measured
        long prefixBottom = 0;
        long estimate = 0;  // 0 until fixed
        unsigned long shifts = 0;
        bool busy = false;  // measuring: a question asked meanwhile reads what is there
    };
    long rowCountMeasured() const { return static_cast<long>(m_rest->heights.size()); }
    long estimate() const;
    // The top of row `row` (1-based; row n + 1: the bottom of the rows) and the row at y, by the sums.
    long topOf(long row, bool mayEstimate = true) const;
    long rowAtSums(long y) const;
    long summaryHeight() const;
    void measureRow(long row) const;
    // Makes `row` measured: with the rows above it when they are near the rows measured from the top.
    void reachRow(long row) const;
    // The measured row at body y (0 past the rows).
    long reachY(long y) const;
    void rebuildSums();
    bool followMeasured(const PaneModel& model, const std::vector<PaneData::RowChange>& changes);
    // Lays printed pages out down to page `page` (whole), or until row `row` is placed.
    void layToPage(size_t page) const;
    void layToRow(long row) const;
    // The stretch goes once the pages from the top reach it.
    void dropStretchReached() const;
    // The rows a finished page holds on average over the pages laid out from the top and the stretch's (at
    // least 1), and the last row a layout's finished pages hold.
    long rowsPerPage() const;
    static long lastRowDone(const PaneLayout& layout);
    // A stretch before the page `i` that leaves the page holding the stretch's first row where it is.
    NearPage stretchBefore(size_t i) const;
    // Measures every row left (and the summary) and sets the page's figures; lays out every printed page. A
    // layout is measured further as it is asked, so the answers stay const.
    void workOut() const;
    // The height of the body's one page (all of it once workOut ran).
    long laidHeight() const { return m_pages.empty() ? 0 : m_pages.front().bodyHeight; }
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
    std::optional<Rest> m_rest;  // set when rows are measured as asked
    // the printed pages' builder while pages are left to lay out; it reads the model, rows and measurer
    std::shared_ptr<LayoutBuilder> m_paging;
    long m_fromRow = 1;  // the row the printed pages begin at: 1 but in a stretch
    // A stretch of pages far from those laid out from the top, its first page at the sheet's index `first`.
    struct Stretch {
        std::shared_ptr<PaneLayout> pages;
        size_t first = 0;
    };
    std::optional<Stretch> m_stretch;
    unsigned long m_nearMoves = 0;
    unsigned long m_serial = 0;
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
