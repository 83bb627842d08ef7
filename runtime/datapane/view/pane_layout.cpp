// Builds the band-and-row layout: the band stream (group headers, detail rows, trailers, summary) packed
// onto pages framed by the header and footer bands.
#include "runtime/datapane/view/pane_layout.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <limits>
#include <map>

#include "runtime/core/ascii.h"
#include "runtime/datapane/data/pane_data.h"
#include "runtime/datapane/syntax/pane_model.h"

namespace vr::dp {

namespace {

struct Paper {
    double w, h;
};

// The known paper codes in inches; every other code prints on letter paper.
Paper paperOf(long code)
{
    switch (code) {
    case 3: return {11, 17};
    case 4: return {17, 11};
    case 5: return {8.5, 14};
    case 6: return {5.5, 8.5};
    case 7: return {7.25, 10.5};
    case 8: return {11.69, 16.54};
    case 9:
    case 10: return {8.27, 11.69};
    case 11: return {5.83, 8.27};
    case 12: return {9.84, 13.9};
    case 13: return {7.17, 10.12};
    default: return {8.5, 11};
    }
}

bool autosizedAttr(const AttributeList& attrs)
{
    const std::string* v = attrs.find("height.autosize");
    return v && isYes(*v);
}

// A band is measured per row when it, or a column in it, is autosized. A column object carries its table
// column's name, so the columns are looked up by name rather than every object walked: a definition with
// thousands of texts lays out as fast as one with none.
bool autosized(const PaneModel& model, const std::string& name)
{
    const Band* b = model.band(name);
    if (!b) return false;
    if (autosizedAttr(b->attrs)) return true;
    for (const TableColumn& c : model.columns()) {
        const int oi = model.columnObjectIndex(c.name);
        if (oi < 0) continue;
        const PaneObject& o = model.objects()[static_cast<size_t>(oi)];
        if (o.kind != "column" || !autosizedAttr(o.attrs)) continue;
        const std::string* band = o.attrs.find("band");
        if (band ? vr::equalsIgnoreCase(*band, name) : name == "detail") return true;
    }
    return false;
}

long bandHeight(const Band* b) { return b ? std::max(0L, dp::roundedNumberOr(b->attrs.get("height", "0"), 0)) : 0; }

}  // namespace

double unitsPerInch(const PaneModel& model, bool horizontal)
{
    switch (dp::roundedNumberOr(model.pane().get("units", "0"), 0)) {
    case 1: return 96;
    case 2: return 1000;
    case 3: return 2540;
    default: return horizontal ? 96.0 * 32 / 7 : 96.0 * 4;
    }
}

PageSetup pageSetupOf(const PaneModel& model)
{
    const AttributeList& p = model.pane();
    PageSetup s;
    Paper paper = paperOf(dp::roundedNumberOr(p.get("print.paper.size", "0"), 0));
    s.landscape = dp::roundedNumberOr(p.get("print.orientation", "0"), 0) == 1;
    if (s.landscape) std::swap(paper.w, paper.h);
    s.widthInches = paper.w;
    s.heightInches = paper.h;
    s.width = static_cast<long>(paper.w * unitsPerInch(model, true));
    s.height = static_cast<long>(paper.h * unitsPerInch(model, false));
    s.marginLeft = std::max(0L, dp::roundedNumberOr(p.get("print.margin.left", "0"), 0));
    s.marginRight = std::max(0L, dp::roundedNumberOr(p.get("print.margin.right", "0"), 0));
    s.marginTop = std::max(0L, dp::roundedNumberOr(p.get("print.margin.top", "0"), 0));
    s.marginBottom = std::max(0L, dp::roundedNumberOr(p.get("print.margin.bottom", "0"), 0));
    // the engine refuses zooms out of 1-1000 when they are set; a definition may still hold one
    s.zoom = std::clamp(dp::roundedNumberOr(p.get("print.preview.zoom", "100"), 100), 1L, 1000L);
    s.zoom = std::max(1L, s.zoom * printScaleOf(model) / 100);
    return s;
}

namespace {

// A whole number within [low, high], or 0 for anything else (text, fractions rounded first).
long codeIn(const AttributeList& attrs, const char* name, long low, long high)
{
    const auto n = dp::parseRoundedNumber(attrs.get(name, "0"));
    return n && *n >= low && *n <= high ? static_cast<long>(*n) : 0;
}

}  // namespace

long printScaleOf(const PaneModel& model)
{
    const long scale = codeIn(model.pane(), "print.scale", 1, 1000);
    return scale > 0 ? scale : 100;
}

PrinterOptions printerOptionsOf(const PaneModel& model)
{
    const AttributeList& p = model.pane();
    PrinterOptions o;
    o.paperSource = codeIn(p, "print.paper.source", 1, 12);
    o.duplex = codeIn(p, "print.duplex", 1, 3);
    const long quality = codeIn(p, "print.quality", 1, 9600);
    static constexpr long kLevels[] = {600, 300, 150, 75};
    if (quality >= 1 && quality <= 4) o.dotsPerInch = kLevels[quality - 1];
    else if (quality >= 72) o.dotsPerInch = quality;
    return o;
}

// Walks the band stream once and packs it onto pages, or lays a stretch of rows out again on the screen's
// one page.
class LayoutBuilder {
public:
    LayoutBuilder(PaneLayout& out, const PaneModel& model, const PaneData& data, const std::optional<PageSetup>& page,
                  const PaneLayout::AutoHeight& autoHeight)
        : m_out(&out), m_model(model), m_data(data), m_autoHeight(autoHeight), m_setup(page)
    {
        m_out->m_header = bandHeight(model.band("header"));
        m_out->m_footer = bandHeight(model.band("footer"));
        if (page) {
            m_capacity = page->contentHeight() - m_out->m_header - m_out->m_footer;
            m_capacity = std::max(1L, m_capacity);
            long widest = 0;
            for (const PaneObject& o : model.objects()) {
                const long right = o.kind == "line" ? std::max(dp::roundedNumberOr(o.attrs.get("x1", "0"), 0), dp::roundedNumberOr(o.attrs.get("x2", "0"), 0))
                                                    : dp::roundedNumberOr(o.attrs.get("x", "0"), 0) + dp::roundedNumberOr(o.attrs.get("width", "0"), 0);
                widest = std::max(widest, right);
            }
            const long printable = page->contentWidth();
            m_out->m_pagesAcross = std::max(1L, (widest + printable - 1) / printable);
            m_out->m_pageWidth = printable;
        }
        m_composite = dp::roundedNumberOr(m_model.pane().get("processing", "0"), 0) == 5;
        while (m_model.band("header." + std::to_string(m_levels + 1)) || m_model.band("trailer." + std::to_string(m_levels + 1)))
            ++m_levels;
        // A level that breaks on columns breaks where the top level does (its columns include the top level's);
        // one without columns is a single group.
        for (int l = 1; l <= m_levels; ++l) m_breaksWithTop.push_back(!m_data.groupColumns(l).empty());
        m_detailAuto = autosized(m_model, "detail") && m_autoHeight;
        m_detailHeight = bandHeight(m_model.band("detail"));
    }

    void run(bool atOnce)
    {
        // a composite report shows its nested reports once, with or without rows of its own
        m_rowCount = m_composite ? std::max(1L, m_data.rowCount()) : m_data.rowCount();
        noteReads();
        newPage();
        // Measured rows on the screen's one page are measured as they are asked for: a grid of a million
        // rows shows as soon as the rows on screen are measured. Groups and pages are laid out whole.
        if (!atOnce && m_capacity == 0 && m_levels == 0 && !m_composite && m_detailAuto && m_rowCount > 0) {
            finishPage();
            PaneLayout::Rest rest{&m_model, &m_data, m_autoHeight};
            rest.detailHeight = m_detailHeight;
            rest.detailBand = bandIndex("detail");
            if (m_model.band("summary")) {
                rest.summaryBand = bandIndex("summary");
                rest.summaryMeasured = measured("summary");
            }
            const size_t n = static_cast<size_t>(m_rowCount);
            rest.heights.assign(n, -1);
            rest.sums.assign(n + 1, 0);
            rest.counts.assign(n + 1, 0);
            m_out->m_rest = std::move(rest);
            return;
        }
        beginRows(1, m_rowCount);
        // printed pages are laid out as they are reached (layUntil); the screen's page at once
        if (m_capacity == 0 || atOnce) layUntil(m_out, [] { return false; });
    }

    // Lays the printed pages out from row `row` on, as though a page began there: the rows before it are
    // neither laid out nor counted.
    void runFrom(long row)
    {
        m_rowCount = m_data.rowCount();
        noteReads();
        newPage();
        m_out->m_fromRow = row;
        beginRows(row, m_rowCount, true);
    }
    // A layout of the same pages from row `row` on (runFrom), laid out as its pages are asked.
    std::shared_ptr<PaneLayout> stretchFrom(long row) const
    {
        auto out = std::make_shared<PaneLayout>();
        auto builder = std::make_shared<LayoutBuilder>(*out, m_model, m_data, m_setup, m_autoHeight);
        builder->runFrom(row);
        out->m_paging = std::move(builder);
        return out;
    }
    // A stretch can stand alone where its rows are the report's own: a composite report's pages are its
    // nested reports', which begin only at the top.
    bool stretches() const { return !m_composite && m_rowCount > 0; }

    // Lays the stream out further, step by step, until `enough` answers true or the stream ends (the
    // summary placed, the last page's figures set). Answers whether it ended.
    template <class Enough>
    bool layUntil(PaneLayout* out, const Enough& enough)
    {
        if (m_busy) return m_ended;
        m_out = out;
        m_runs = &out->m_runs;
        m_starts = &out->m_groupStarts;
        m_busy = true;
        while (!m_ended && !enough()) {
            if (m_next <= m_last) {
                stepRows();
            } else {
                place("summary", m_rowCount);
                finishPage();
                m_ended = true;
            }
        }
        m_busy = false;
        return m_ended;
    }
    // The first row not laid out yet.
    long nextRow() const { return m_next; }
    long rowCount() const { return m_rowCount; }

    // The height of a band in a row, measured when it is measured.
    long heightOf(const std::string& name, long row) { return sizeOf(m_model.band(name), name, row).height; }

    // Lays out rows first..last again, whole top-level groups of the screen's page, from body y `y`: the runs
    // into `runs`, the rows where top-level groups start into `starts`. Answers where the rows end.
    long relay(long first, long last, long y, std::vector<BandRun>& runs, std::vector<long>& starts)
    {
        m_rowCount = m_data.rowCount();
        m_runs = &runs;
        m_starts = &starts;
        m_relaying = true;
        m_y = y;
        layRows(first, last);
        return m_y;
    }

private:
    // Group headers, detail rows and trailers of rows first..last, whole top-level groups.
    void layRows(long first, long last)
    {
        beginRows(first, last);
        while (m_next <= m_last) stepRows();
    }

    // `continues`: the rows go on from the row before `first`, whose groups the first row may share.
    void beginRows(long first, long last, bool continues = false)
    {
        m_next = first;
        m_last = last;
        m_keyBase = continues && first > 1 ? first - 1 : first;
        if (last < first) return;
        // m_keys[l][i]: the level-(l+1) group of row m_keyBase + i
        m_keys.assign(static_cast<size_t>(m_levels), {});
        if (m_levels > 0) {
            const std::vector<uint32_t>& all = m_data.rowIds(Buffer::Primary);
            const size_t from = std::min(all.size(), static_cast<size_t>(m_keyBase - 1));
            const size_t to = std::min(all.size(), static_cast<size_t>(last));
            const bool whole = from == 0 && to == all.size();
            std::vector<uint32_t> part;
            if (!whole) part.assign(all.begin() + static_cast<long>(from), all.begin() + static_cast<long>(to));
            for (int l = 0; l < m_levels; ++l) m_data.groupKeys(l + 1, whole ? all : part, m_keys[static_cast<size_t>(l)]);
        }
    }

    bool startsGroup(int level, long row) const
    {
        if (row == 1) return true;
        if (row == m_keyBase) return m_breaksWithTop[static_cast<size_t>(level - 1)];
        const auto& k = m_keys[static_cast<size_t>(level - 1)];
        const size_t i = static_cast<size_t>(row - m_keyBase);
        return k.size() > i && k[i] != k[i - 1];
    }

    // a level's group ends after row `end`: at the stretch's end, where every level breaking on columns
    // breaks with the top level
    bool endsGroup(int level, long end) const
    {
        if (end == m_last) return m_last == m_rowCount || m_breaksWithTop[static_cast<size_t>(level - 1)];
        return startsGroup(level, end + 1);
    }

    // The bands of the next row: its group headers, its detail (with the rows up to the next group break
    // when they are not measured) and the trailers of the groups it ends.
    void stepRows()
    {
        const long r = m_next;
        if (m_levels > 0 && startsGroup(1, r)) m_starts->push_back(r);
        for (int l = 1; l <= m_levels; ++l)
            if (startsGroup(l, r)) place("header." + std::to_string(l), r);
        // the detail rows up to the next group break go as one run: without groups, all of them
        long end = r;
        if (m_detailAuto) {
            place("detail", r);
        } else {
            if (m_levels == 0) end = m_last;
            while (end < m_last) {
                bool breaks = false;
                for (int l = 1; l <= m_levels && !breaks; ++l) breaks = startsGroup(l, end + 1);
                if (breaks) break;
                ++end;
            }
            placeRows(r, end, m_detailHeight);
        }
        for (int l = m_levels; l >= 1; --l)
            if (endsGroup(l, end)) place("trailer." + std::to_string(l), end);
        m_next = end + 1;
    }

    // What the layout reads of the rows: the group keys and what its measured bands say they read.
    void noteReads()
    {
        PaneLayout& o = *m_out;
        o.m_onePage = m_capacity == 0;
        o.m_levels = m_levels;
        for (int l = 1; l <= m_levels; ++l)
            for (int c : m_data.groupColumns(l)) o.m_rowColumns.push_back(c);
        auto readsOf = [&](const std::string& band, std::vector<int>& into) {
            if (!m_autoHeight || !measured(band)) return false;
            const HeightReads reads = m_autoHeight.reads ? m_autoHeight.reads(band) : HeightReads{};
            if (!reads.known) o.m_readsAnything = true;
            into.insert(into.end(), reads.columns.begin(), reads.columns.end());
            o.m_wholeColumns.insert(o.m_wholeColumns.end(), reads.allRows.begin(), reads.allRows.end());
            return true;
        };
        const bool detail = readsOf("detail", o.m_detailColumns);
        for (int l = 1; l <= m_levels; ++l) {
            readsOf("header." + std::to_string(l), o.m_rowColumns);
            readsOf("trailer." + std::to_string(l), o.m_rowColumns);
        }
        // the summary is measured in the last row, which any row inserted or deleted changes
        const bool summary = readsOf("summary", o.m_wholeColumns);
        for (auto* columns : {&o.m_rowColumns, &o.m_detailColumns, &o.m_wholeColumns}) {
            std::sort(columns->begin(), columns->end());
            columns->erase(std::unique(columns->begin(), columns->end()), columns->end());
        }
        // Rows are renumbered only on the screen's one page, where the groups around a row (or the measured
        // row) are laid out again; a grid without either is laid out anew at no cost, and so is one whose
        // heights read values over every row, which a row inserted or deleted changes.
        o.m_followsRows = o.m_onePage && !m_composite && !summary && !o.m_readsAnything && o.m_wholeColumns.empty() &&
                          (m_levels > 0 || detail);
    }

    int bandIndex(const std::string& name)
    {
        auto& names = m_out->m_bandNames;
        auto it = std::find(names.begin(), names.end(), name);
        if (it != names.end()) return static_cast<int>(it - names.begin());
        names.push_back(name);
        return static_cast<int>(names.size() - 1);
    }

    BandSize sizeOf(const Band* b, const std::string& name, long row)
    {
        if (m_autoHeight && measured(name))
            if (auto s = m_autoHeight.measure(name, row)) {
                s->height = std::max(0L, s->height);
                return std::move(*s);
            }
        return BandSize{bandHeight(b), {}};
    }

    // whether a band is measured per row, looked up once per band
    bool measured(const std::string& name)
    {
        auto [it, fresh] = m_measured.try_emplace(name, false);
        if (fresh) it->second = autosized(m_model, name);
        return it->second;
    }

    void newPage()
    {
        if (!m_out->m_pages.empty()) finishPage();
        LayoutPage p;
        p.firstRun = m_out->m_runs.size();
        m_out->m_pages.push_back(p);
        m_y = 0;
    }

    void finishPage()
    {
        LayoutPage& p = m_out->m_pages.back();
        p.runCount = m_out->m_runs.size() - p.firstRun;
        p.bodyHeight = m_y;
        for (size_t i = p.firstRun; i < p.firstRun + p.runCount; ++i) {
            const BandRun& r = m_out->m_runs[i];
            if (m_out->m_bandNames[static_cast<size_t>(r.band)] == "detail") p.lastRow = r.firstRow + r.rows - 1;
        }
    }

    bool pageEmpty() const { return m_out->m_runs.size() == m_out->m_pages.back().firstRun; }

    void place(const std::string& name, long row)
    {
        const Band* b = m_model.band(name);
        if (!b) return;
        const BandSize size = sizeOf(b, name, row);
        const long h = size.height;
        if (h <= 0 && name != "detail") return;
        const long first = name == "summary" ? 0 : row;
        if (m_capacity > 0 && m_y + h > m_capacity && size.breakAt) {
            placeBroken(name, first, size);
            return;
        }
        if (m_capacity > 0 && m_y + h > m_capacity && !pageEmpty()) newPage();
        BandRun run{bandIndex(name), first, 1, m_y, h};
        if (name == "detail") noteDetail(row);
        m_runs->push_back(run);
        m_y += h;
    }

    // A band that may break goes on from page to page: each page shows as much of it as ends at a break
    // the band allows (no nested row cut); where not even one row fits a page, the page is filled.
    void placeBroken(const std::string& name, long row, const BandSize& size)
    {
        const int band = bandIndex(name);
        long offset = 0;
        while (true) {
            const long room = m_capacity - m_y;
            const long rest = size.height - offset;
            if (rest <= room) {
                if (name == "detail") noteDetail(row, offset == 0);
                m_runs->push_back(BandRun{band, row, 1, m_y, rest, offset, false});
                m_y += rest;
                return;
            }
            long cut = room > 0 ? std::min(offset + room, size.breakAt(offset, offset + room)) : offset;
            if (cut <= offset) {
                if (!pageEmpty()) {
                    newPage();
                    continue;
                }
                cut = offset + room;
            }
            if (name == "detail") noteDetail(row, offset == 0);
            m_runs->push_back(BandRun{band, row, 1, m_y, cut - offset, offset, true});
            m_y += cut - offset;
            offset = cut;
            newPage();
        }
    }

    void placeRows(long first, long last, long h)
    {
        const int band = bandIndex("detail");
        while (first <= last) {
            long fit = last - first + 1;
            if (m_capacity > 0) {
                fit = h > 0 ? std::min(fit, (m_capacity - m_y) / h) : fit;
                if (fit <= 0) {
                    if (!pageEmpty()) {
                        newPage();
                        continue;
                    }
                    fit = 1;  // a band taller than the page gets a page of its own, clipped
                }
            }
            noteDetail(first);
            m_runs->push_back(BandRun{band, first, fit, m_y, h});
            m_y += fit * h;
            first += fit;
        }
    }

    // A row is found by the run it starts in (`starts`); the pages a broken row goes on to show it too. Rows
    // laid out again are indexed once they are in place.
    void noteDetail(long row, bool starts = true)
    {
        if (m_relaying) return;
        if (starts) m_out->m_detailRuns.push_back(static_cast<long>(m_out->m_runs.size()));
        LayoutPage& p = m_out->m_pages.back();
        if (p.firstRow == 0) p.firstRow = row;
    }

    PaneLayout* m_out;
    const PaneModel& m_model;
    const PaneData& m_data;
    PaneLayout::AutoHeight m_autoHeight;  // kept: printed pages are laid out as they are reached
    std::optional<PageSetup> m_setup;
    std::map<std::string, bool> m_measured;
    std::vector<BandRun>* m_runs = &m_out->m_runs;
    std::vector<long>* m_starts = &m_out->m_groupStarts;
    bool m_relaying = false;
    bool m_composite = false;
    int m_levels = 0;
    std::vector<bool> m_breaksWithTop;  // per level
    bool m_detailAuto = false;
    long m_detailHeight = 0;
    long m_rowCount = 0;
    long m_capacity = 0;  // 0: one unbounded page
    long m_y = 0;
    // the stretch of rows being laid out: its group keys, its last row and the next row of it
    long m_keyBase = 1;  // the row m_keys begin at: the stretch's first, or the row before it when the rows go on
    long m_last = 0;
    long m_next = 1;
    std::vector<std::vector<long>> m_keys;
    bool m_ended = false;
    bool m_busy = false;  // laying out: a question asked meanwhile reads what is there
};

namespace {

std::atomic<unsigned long> g_builds{0};

}  // namespace

PaneLayout PaneLayout::build(const PaneModel& model, const PaneData& data, const std::optional<PageSetup>& page,
                             const AutoHeight& autoHeight, bool atOnce)
{
    PaneLayout out;
    out.m_serial = g_builds.fetch_add(1, std::memory_order_relaxed) + 1;
    auto builder = std::make_shared<LayoutBuilder>(out, model, data, page, autoHeight);
    builder->run(atOnce);
    if (page && !atOnce) out.m_paging = std::move(builder);
    return out;
}

unsigned long PaneLayout::buildCount() { return g_builds.load(std::memory_order_relaxed); }

namespace {

// A question this many rows or fewer past the rows measured from the top measures the rows down to it; one
// further measures the row it asks about alone.
constexpr long kNearRows = 256;

void addAt(std::vector<long>& tree, size_t i, long by)
{
    for (; i < tree.size(); i += i & (~i + 1)) tree[i] += by;
}

long sumTo(const std::vector<long>& tree, size_t i)
{
    long sum = 0;
    for (; i > 0; i &= i - 1) sum += tree[i];
    return sum;
}

}  // namespace

void PaneLayout::layToPage(size_t page) const
{
    if (!m_paging) return;
    PaneLayout& self = const_cast<PaneLayout&>(*this);
    if (m_paging->layUntil(&self, [&] { return page < std::numeric_limits<size_t>::max() && m_pages.size() > page + 1; }))
        self.m_paging.reset();
    dropStretchReached();
}

void PaneLayout::layToRow(long row) const
{
    if (!m_paging) return;
    PaneLayout& self = const_cast<PaneLayout&>(*this);
    LayoutBuilder& builder = *m_paging;
    if (builder.layUntil(&self, [&] { return builder.nextRow() > row; })) self.m_paging.reset();
    dropStretchReached();
}

void PaneLayout::dropStretchReached() const
{
    if (!m_stretch) return;
    const size_t finished = m_paging ? m_pages.size() - 1 : m_pages.size();
    if (m_paging && finished < m_stretch->first && lastRowDone(*this) < m_stretch->pages->m_fromRow) return;
    PaneLayout& self = const_cast<PaneLayout&>(*this);
    self.m_stretch.reset();
    ++self.m_nearMoves;
}

long PaneLayout::lastRowDone(const PaneLayout& layout)
{
    const size_t finished = layout.m_paging ? layout.m_pages.size() - 1 : layout.m_pages.size();
    for (size_t i = finished; i > 0; --i)
        if (layout.m_pages[i - 1].lastRow > 0) return layout.m_pages[i - 1].lastRow;
    return layout.m_fromRow - 1;
}

long PaneLayout::rowsPerPage() const
{
    long pages = 0, rows = 0;
    auto add = [&](const PaneLayout& l) {
        const long finished = l.pagesBegun() - (l.m_paging ? 1 : 0);
        const long done = lastRowDone(l) - l.m_fromRow + 1;
        if (finished <= 0 || done <= 0) return;
        pages += finished;
        rows += done;
    };
    add(*this);
    if (m_stretch) add(*m_stretch->pages);
    return pages > 0 ? std::max(1L, rows / pages) : 1;
}

PaneLayout::NearPage PaneLayout::pageNear(size_t i) const
{
    const size_t finished = m_paging ? m_pages.size() - 1 : m_pages.size();
    if (!m_paging || !m_paging->stretches() || i < finished + kNearPages) {
        // near the pages from the top: laid out down to it, which takes the stretch away once it reaches it
        if (!page(i)) return {};
        return NearPage{this, i, nullptr};
    }
    PaneLayout& self = const_cast<PaneLayout&>(*this);
    if (m_stretch) {
        const Stretch& stretch = *m_stretch;
        const size_t begun = static_cast<size_t>(stretch.pages->pagesBegun());
        if (i >= stretch.first && i < stretch.first + begun + kNearPages) {
            if (!stretch.pages->page(i - stretch.first)) return {};
            return NearPage{stretch.pages.get(), i - stretch.first, stretch.pages};
        }
        if (i < stretch.first && i + kNearPages >= stretch.first) {
            if (NearPage before = stretchBefore(i); before.layout) return before;
            if (!page(i)) return {};
            return NearPage{this, i, nullptr};
        }
    }
    // a stretch from the row the pages laid out so far put at the page
    const long row = lastRowDone(*this) + static_cast<long>(i - finished) * rowsPerPage() + 1;
    if (row > m_paging->rowCount()) return {};
    self.m_stretch = Stretch{m_paging->stretchFrom(row), i};
    ++self.m_nearMoves;
    const Stretch& stretch = *m_stretch;
    if (!stretch.pages->page(0)) return {};
    return NearPage{stretch.pages.get(), 0, stretch.pages};
}

PaneLayout::NearPage PaneLayout::stretchBefore(size_t i) const
{
    PaneLayout& self = const_cast<PaneLayout&>(*this);
    const Stretch stretch = *m_stretch;
    const long target = stretch.pages->m_fromRow;
    const long perPage = rowsPerPage();
    // from a row further up each time the rows between fill fewer pages than asked
    long back = static_cast<long>(stretch.first - i + 1) * perPage;
    for (int tries = 0; tries < 6; ++tries, back *= 2) {
        const long from = target - back;
        if (from <= lastRowDone(*this) + 1) return {};
        std::shared_ptr<PaneLayout> pages = m_paging->stretchFrom(from);
        const size_t before = static_cast<size_t>(pages->pageOfRow(target) - 1);
        if (before > stretch.first || stretch.first - before > i) continue;
        const size_t first = stretch.first - before;
        if (first < m_pages.size() + kNearPages) return {};
        self.m_stretch = Stretch{pages, first};
        ++self.m_nearMoves;
        if (!pages->page(i - first)) return {};
        return NearPage{pages.get(), i - first, pages};
    }
    return {};
}

PaneLayout::NearPage PaneLayout::lastPageNear() const
{
    if (m_paging && m_paging->stretches()) {
        if (m_stretch && !m_stretch->pages->pagesLeft()) {
            const Stretch& stretch = *m_stretch;
            return NearPage{stretch.pages.get(), static_cast<size_t>(stretch.pages->pageCount() - 1), stretch.pages};
        }
        const long perPage = rowsPerPage(), done = lastRowDone(*this);
        // about the last two pages, where the pages from the top are not near them
        const long from = m_paging->rowCount() - 2 * perPage + 1;
        if (from > done + static_cast<long>(kNearPages) * perPage) {
            PaneLayout& self = const_cast<PaneLayout&>(*this);
            std::shared_ptr<PaneLayout> pages = m_paging->stretchFrom(from);
            const long count = pages->pageCount();
            const size_t finished = m_pages.size() - 1;
            const size_t first = finished + static_cast<size_t>((from - done - 1 + perPage - 1) / perPage);
            self.m_stretch = Stretch{pages, first};
            ++self.m_nearMoves;
            return NearPage{pages.get(), static_cast<size_t>(count - 1), pages};
        }
    }
    const long count = pageCount();
    return NearPage{this, static_cast<size_t>(std::max(0L, count - 1)), nullptr};
}

size_t PaneLayout::lastPageIndexNear() const
{
    const NearPage last = lastPageNear();
    return last.layout == this ? last.page : m_stretch->first + last.page;
}

long PaneLayout::pagesNear() const
{
    if (!m_paging) return static_cast<long>(m_pages.size());
    if (!m_stretch) return pagesEstimated();
    const PaneLayout& pages = *m_stretch->pages;
    const long first = static_cast<long>(m_stretch->first);
    if (!pages.pagesLeft()) return first + pages.pageCount();
    // the stretch's pages, then its rows left at the rows a finished page holds
    const long finished = pages.pagesBegun() - 1;
    const long left = std::max(0L, m_paging->rowCount() - lastRowDone(pages));
    const long perPage = rowsPerPage();
    return first + std::max(pages.pagesBegun() + 1, finished + (left + perPage - 1) / perPage);
}

long PaneLayout::pageNearOfRow(long row) const
{
    if (row < 1) return -1;
    // a row laid out from the top, on a page finished or not, stays on the page it was placed on
    if (!m_paging || row < m_paging->nextRow()) return pageOfRow(row) - 1;
    // a stretch ended by the pages from the top reaching its page before its rows leaves its rows a few pages
    // past them: laid out down to them, as a page that near is
    if (!m_stretch && row - m_paging->nextRow() < static_cast<long>(kNearPages) * rowsPerPage()) {
        layToRow(row);
        return pageOfRow(row) - 1;
    }
    if (!m_stretch || row < m_stretch->pages->m_fromRow || row > lastRowDone(*m_stretch->pages)) return -1;
    return static_cast<long>(m_stretch->first) + m_stretch->pages->pageOfRow(row) - 1;
}

size_t PaneLayout::exactPageOf(size_t i) const
{
    if (!m_stretch || i < m_stretch->first) {
        if (page(i)) return i;
        return static_cast<size_t>(std::max(0L, pageCount() - 1));
    }
    const Stretch stretch = *m_stretch;
    const PaneLayout& pages = *stretch.pages;
    const size_t at = i - stretch.first;
    const size_t begun = static_cast<size_t>(pages.pagesBegun());
    if (!pages.pagesLeft() && at + 1 >= begun) return static_cast<size_t>(std::max(0L, pageCount() - 1));
    // the page holding its first row, or the first row of a page before it, and the pages between
    for (size_t k = std::min(at + 1, begun); k > 0; --k) {
        const LayoutPage* p = pages.page(k - 1);
        if (p && p->firstRow > 0) return static_cast<size_t>(pageOfRow(p->firstRow) - 1) + (at - (k - 1));
    }
    return 0;
}

long PaneLayout::pagesEstimated() const
{
    const long begun = pagesBegun();
    if (!m_paging) return begun;
    // the pages finished (all but the last begun), then the rows not on them at the rows a finished page holds
    const long finished = begun - 1;
    const long rowsOnThem = lastRowDone(*this);
    if (finished <= 0 || rowsOnThem == 0) return begun + 1;
    const long left = std::max(0L, m_paging->rowCount() - rowsOnThem);
    const long perPage = std::max(1L, rowsOnThem / finished);
    return std::max(begun + 1, finished + (left + perPage - 1) / perPage);
}

bool PaneLayout::layMore(long rows) const
{
    if (m_paging) layToRow(m_paging->nextRow() - 1 + std::max(1L, rows));
    return !m_paging;
}

long PaneLayout::rowsPaged() const { return m_paging ? m_paging->nextRow() - 1 : rowsToPage(); }

long PaneLayout::rowsToPage() const
{
    if (m_paging) return m_paging->rowCount();
    return m_pages.empty() ? 0 : std::max(0L, lastRowDone(*this));
}

std::optional<long> PaneLayout::knownPageOfRow(long row) const
{
    // a row placed stays on its page, the last page begun included; one on no page answers the last page
    if (m_paging && (row < 1 || row >= m_paging->nextRow() || runOfRow(row) < 0)) return std::nullopt;
    return pageOfRow(row);
}

std::optional<long> PaneLayout::knownPageCount() const
{
    if (m_paging) return std::nullopt;
    return static_cast<long>(m_pages.size());
}

const LayoutPage* PaneLayout::page(size_t i) const
{
    layToPage(i);
    return i < m_pages.size() ? &m_pages[i] : nullptr;
}

void PaneLayout::workOut() const
{
    layToPage(std::numeric_limits<size_t>::max());
    if (!m_rest || m_rest->busy) return;
    // the whole: every row measured, the summary below them
    while (m_rest->prefix < rowCountMeasured()) measureRow(m_rest->prefix + 1);
    PaneLayout& self = const_cast<PaneLayout&>(*this);
    LayoutPage& page = self.m_pages.front();
    const long n = rowCountMeasured();
    page.firstRun = 0;
    page.runCount = runCount();
    page.firstRow = n > 0 ? 1 : 0;
    page.lastRow = n;
    page.bodyHeight = topOf(n + 1) + summaryHeight();
}

long PaneLayout::estimate() const
{
    Rest& rest = const_cast<Rest&>(*m_rest);
    if (rest.estimate == 0)
        rest.estimate = rest.measured > 0 ? std::max(1L, (rest.measuredHeight + rest.measured - 1) / rest.measured)
                                          : std::max(1L, rest.detailHeight);
    return rest.estimate;
}

long PaneLayout::topOf(long row, bool mayEstimate) const
{
    const Rest& rest = *m_rest;
    const size_t above = static_cast<size_t>(std::clamp(row - 1, 0L, rowCountMeasured()));
    if (above <= static_cast<size_t>(rest.prefix)) return sumTo(rest.sums, above);
    const long unknown = static_cast<long>(above) - sumTo(rest.counts, above);
    return sumTo(rest.sums, above) + (unknown > 0 ? unknown * (mayEstimate ? estimate() : 0) : 0);
}

long PaneLayout::rowAtSums(long y) const
{
    // the rows whose bottom is at or above y, by halves down the tree; the row after them holds y
    const Rest& rest = *m_rest;
    const size_t n = rest.heights.size();
    // inside the rows measured from the top no estimate decides the answer
    const long each = y < rest.prefixBottom ? 0 : estimate();
    size_t step = 1;
    while (step * 2 <= n) step *= 2;
    size_t at = 0;
    long bottom = 0;
    for (; step > 0; step /= 2) {
        const size_t next = at + step;
        if (next > n) continue;
        const long here = bottom + rest.sums[next] + (static_cast<long>(step) - rest.counts[next]) * each;
        if (here <= y) {
            at = next;
            bottom = here;
        }
    }
    // Its one caller, reachY, asks only for a place above the body's bottom, topOf(n + 1), which these sums
    // give at row n (inside the rows measured from the top, the bottom of the last of them), so the walk stops
    // above row n; the bound keeps the answer a row for any other place.
    return std::min(static_cast<long>(at) + 1, static_cast<long>(n));
}

long PaneLayout::summaryHeight() const
{
    Rest& rest = const_cast<Rest&>(*m_rest);
    if (rest.summaryBand < 0) return 0;
    if (!rest.summary) {
        long h = bandHeight(rest.model->band("summary"));
        if (rest.summaryMeasured && rest.autoHeight)
            if (auto s = rest.autoHeight.measure("summary", rowCountMeasured())) h = std::max(0L, s->height);
        rest.summary = h;
    }
    return *rest.summary;
}

void PaneLayout::measureRow(long row) const
{
    Rest& rest = const_cast<Rest&>(*m_rest);
    const size_t i = static_cast<size_t>(row);
    if (rest.busy || row < 1 || i > rest.heights.size() || rest.heights[i - 1] >= 0) return;
    rest.busy = true;
    long h = rest.detailHeight;
    if (auto s = rest.autoHeight.measure("detail", row)) h = std::max(0L, s->height);
    rest.busy = false;
    rest.heights[i - 1] = h;
    addAt(rest.sums, i, h);
    for (size_t k = i; k < rest.counts.size(); k += k & (~k + 1)) ++rest.counts[k];
    ++rest.measured;
    rest.measuredHeight += h;
    // the rows after it moved unless it was placed at its own height
    if (rest.estimate > 0 && h != rest.estimate) ++rest.shifts;
    if (row == rest.prefix + 1)
        while (rest.prefix < static_cast<long>(rest.heights.size()) && rest.heights[static_cast<size_t>(rest.prefix)] >= 0)
            rest.prefixBottom += rest.heights[static_cast<size_t>(rest.prefix++)];
}

void PaneLayout::reachRow(long row) const
{
    if (!m_rest || m_rest->busy) return;
    row = std::clamp(row, 1L, rowCountMeasured());
    if (row - m_rest->prefix > kNearRows) {
        measureRow(row);
        return;
    }
    while (m_rest->prefix < row) measureRow(m_rest->prefix + 1);
}

long PaneLayout::reachY(long y) const
{
    const Rest& rest = *m_rest;
    const long n = rowCountMeasured();
    // down from the rows measured from the top while the place is near them
    const long each = rest.prefix > 0 ? std::max(1L, rest.prefixBottom / rest.prefix) : std::max(1L, rest.detailHeight);
    if (!rest.busy && y >= rest.prefixBottom && (y - rest.prefixBottom) / each < kNearRows)
        for (long k = 0; k < kNearRows && y >= rest.prefixBottom && rest.prefix < n; ++k) measureRow(rest.prefix + 1);
    // else the row the estimate puts there, measured: a row measured there never moves its own top, so
    // each pass either finds y in a measured row or measures the next row down
    while (true) {
        if (y >= topOf(n + 1)) {
            if (rest.busy || rest.heights[static_cast<size_t>(n - 1)] >= 0) return 0;
            measureRow(n);
            continue;
        }
        const long row = rowAtSums(y);
        if (rest.busy || rest.heights[static_cast<size_t>(row - 1)] >= 0) return row;
        measureRow(row);
    }
}

void PaneLayout::measureDown(long row, long height) const
{
    if (!m_rest || row < 1) return;
    const long n = rowCountMeasured();
    reachRow(std::min(row, n));
    const long top = topOf(row);
    for (long r = row; r <= n && topOf(r) < top + height; ++r) measureRow(r);
    if (topOf(n + 1) < top + height) summaryHeight();
}

void PaneLayout::measureUp(long row, long height) const
{
    if (!m_rest || row < 1) return;
    const long n = rowCountMeasured();
    row = std::min(row, n);
    if (row == n) height -= summaryHeight();
    long taken = 0;
    for (long r = row; r >= 1 && taken < height; --r) {
        if (r - m_rest->prefix <= kNearRows) {
            reachRow(r);
            return;
        }
        measureRow(r);
        taken += m_rest->heights[static_cast<size_t>(r - 1)];
    }
}

long PaneLayout::placedTop(long row) const
{
    if (!m_rest) return yOfRow(row);
    return row >= 1 && row <= rowCountMeasured() ? topOf(row) : -1;
}

bool PaneLayout::measuredRow(long row) const
{
    if (!m_rest) return true;
    return row >= 1 && row <= rowCountMeasured() && m_rest->heights[static_cast<size_t>(row - 1)] >= 0;
}

bool PaneLayout::rowsLeft() const { return m_rest && m_rest->measured < rowCountMeasured(); }

size_t PaneLayout::runCount() const
{
    layToPage(std::numeric_limits<size_t>::max());
    if (m_rest) return static_cast<size_t>(rowCountMeasured()) + (summaryHeight() > 0 ? 1 : 0);
    return m_runs.size();
}

BandRun PaneLayout::run(size_t i) const
{
    if (m_rest) {
        const long n = rowCountMeasured();
        if (static_cast<long>(i) < n) {
            const long row = static_cast<long>(i) + 1;
            reachRow(row);
            const long h = m_rest->heights[i];
            return BandRun{m_rest->detailBand, row, 1, topOf(row), std::max(0L, h)};
        }
        return BandRun{m_rest->summaryBand, 0, 1, topOf(n + 1), summaryHeight()};
    }
    BandRun r = m_runs[i];
    r.y = yOf(i);
    return r;
}

long PaneLayout::heightPast(long y) const
{
    if (!m_rest) return laidHeight();
    if (y >= 0) reachY(y);
    const long n = rowCountMeasured();
    const long height = topOf(n + 1) + summaryHeight();
    // once the last row is measured the rows end where they are placed, a view at the end included
    return rowsLeft() && !measuredRow(n) ? std::max(height, y + 1) : height;
}

long PaneLayout::rowsLaidOut() const
{
    if (m_rest) return m_rest->measured;
    return m_pages.empty() ? 0 : m_pages.back().lastRow;
}

bool PaneLayout::follow(const PaneModel& model, const PaneData& data, const std::vector<PaneData::RowChange>& changes,
                        const AutoHeight& autoHeight)
{
    if (m_rest) return followMeasured(model, changes);
    using Kind = PaneData::RowChange::Kind;
    auto reads = [](const std::vector<int>& columns, int column) { return std::binary_search(columns.begin(), columns.end(), column); };
    // rows, numbered as now, whose stretch is laid out again, and those whose detail is measured again
    std::vector<long> dirty, measured;
    for (const PaneData::RowChange& change : changes) {
        switch (change.kind) {
        case Kind::Value:
            if (m_readsAnything || reads(m_wholeColumns, change.column)) return false;
            if (!reads(m_rowColumns, change.column) && !reads(m_detailColumns, change.column)) break;
            if (!m_onePage) return false;
            (reads(m_rowColumns, change.column) ? dirty : measured).push_back(change.row);
            break;
        case Kind::Inserted:
            if (!m_followsRows) return false;
            renumber(change.row, 1, dirty, measured);
            dirty.push_back(change.row);
            break;
        case Kind::Deleted:
            if (!m_followsRows) return false;
            renumber(change.row, -1, dirty, measured);
            // the row that now stands where it was, and with it the one before
            dirty.push_back(change.row);
            break;
        case Kind::Other: return false;
        }
    }
    if (dirty.empty() && measured.empty()) return true;
    const long n = data.rowCount();
    if (n == 0) return false;
    // Whole top-level groups around each row, the one before it too (which the row may now join), and the
    // one after it: their own edges stay where they were, since the rows on either side did not change.
    std::vector<std::pair<long, long>> stretches;
    for (long r : dirty) {
        r = std::clamp(r, 1L, n);
        long first = r, last = r;
        if (m_levels > 0) {
            auto before = std::upper_bound(m_groupStarts.begin(), m_groupStarts.end(), std::max(1L, r - 1));
            first = before == m_groupStarts.begin() ? 1 : *(before - 1);
            auto after = std::upper_bound(m_groupStarts.begin(), m_groupStarts.end(), std::min(n, r + 1));
            last = after == m_groupStarts.end() ? n : std::min(n, *after - 1);
        }
        stretches.emplace_back(first, last);
    }
    std::sort(stretches.begin(), stretches.end());
    std::vector<std::pair<long, long>> merged;
    for (const auto& s : stretches) {
        if (!merged.empty() && s.first <= merged.back().second + 1) merged.back().second = std::max(merged.back().second, s.second);
        else merged.push_back(s);
    }
    for (const auto& [first, last] : merged) relayRows(model, data, autoHeight, first, last);
    std::sort(measured.begin(), measured.end());
    measured.erase(std::unique(measured.begin(), measured.end()), measured.end());
    for (long r : measured) {
        auto laid = std::upper_bound(merged.begin(), merged.end(), std::make_pair(r, std::numeric_limits<long>::max()));
        if (r <= n && (laid == merged.begin() || (laid - 1)->second < r)) remeasure(model, data, autoHeight, r);
    }
    // a row measured again keeps its run: only runs laid out again are indexed anew
    if (!merged.empty()) indexRuns();
    return true;
}

bool PaneLayout::followMeasured(const PaneModel& model, const std::vector<PaneData::RowChange>& changes)
{
    using Kind = PaneData::RowChange::Kind;
    auto reads = [](const std::vector<int>& columns, int column) { return std::binary_search(columns.begin(), columns.end(), column); };
    Rest& rest = *m_rest;
    rest.model = &model;
    // rows measured again, and rows inserted, numbered as now
    std::vector<long> again, inserted;
    bool moved = false;
    for (const PaneData::RowChange& change : changes) {
        const long n = rowCountMeasured();
        switch (change.kind) {
        case Kind::Value:
            if (m_readsAnything || reads(m_wholeColumns, change.column) || reads(m_rowColumns, change.column)) return false;
            if (reads(m_detailColumns, change.column)) again.push_back(change.row);
            break;
        case Kind::Inserted:
        case Kind::Deleted: {
            const bool in = change.kind == Kind::Inserted;
            if (!m_followsRows || change.row < 1 || change.row > n + (in ? 1 : 0)) return false;
            const long by = in ? 1 : -1, from = in ? change.row : change.row + 1;
            for (std::vector<long>* rows : {&again, &inserted}) {
                if (!in) std::erase(*rows, change.row);
                for (long& r : *rows)
                    if (r >= from) r += by;
            }
            const auto at = rest.heights.begin() + (change.row - 1);
            if (in) {
                rest.heights.insert(at, -1);
                inserted.push_back(change.row);
            } else {
                rest.heights.erase(at);
            }
            moved = true;
            break;
        }
        case Kind::Other: return false;
        }
    }
    if (moved) rebuildSums();
    const long n = rowCountMeasured();
    if (n == 0) return false;
    for (long r : again) {
        if (r < 1 || r > n || rest.heights[static_cast<size_t>(r - 1)] < 0) continue;
        const long before = rest.heights[static_cast<size_t>(r - 1)];
        long h = rest.detailHeight;
        if (auto s = rest.autoHeight.measure("detail", r)) h = std::max(0L, s->height);
        rest.heights[static_cast<size_t>(r - 1)] = h;
        addAt(rest.sums, static_cast<size_t>(r), h - before);
        rest.measuredHeight += h - before;
        if (r <= rest.prefix) rest.prefixBottom += h - before;
    }
    // a row inserted among rows measured is measured with them, so that they stay whole
    for (long r : inserted) {
        const bool above = r == 1 || rest.heights[static_cast<size_t>(r - 2)] >= 0;
        const bool below = r == n || rest.heights[static_cast<size_t>(r)] >= 0;
        if (r <= n && (above || below)) measureRow(r);
    }
    return true;
}

void PaneLayout::rebuildSums()
{
    Rest& rest = *m_rest;
    const size_t n = rest.heights.size();
    rest.sums.assign(n + 1, 0);
    rest.counts.assign(n + 1, 0);
    rest.measured = rest.measuredHeight = rest.prefix = rest.prefixBottom = 0;
    bool fromTop = true;
    for (size_t i = 1; i <= n; ++i) {
        const long h = rest.heights[i - 1];
        if (h >= 0) {
            rest.sums[i] += h;
            ++rest.counts[i];
            ++rest.measured;
            rest.measuredHeight += h;
            if (fromTop) {
                ++rest.prefix;
                rest.prefixBottom += h;
            }
        } else {
            fromTop = false;
        }
        if (const size_t parent = i + (i & (~i + 1)); parent <= n) {
            rest.sums[parent] += rest.sums[i];
            rest.counts[parent] += rest.counts[i];
        }
    }
    // the summary is measured in the last row
    rest.summary.reset();
    ++rest.shifts;
}

void PaneLayout::moveFrom(size_t first, long by)
{
    if (by == 0 || first >= m_runs.size()) return;
    if (m_moves.empty()) m_moves.assign(m_runs.size() + 1, 0);
    for (size_t k = first + 1; k < m_moves.size(); k += k & (~k + 1)) m_moves[k] += by;
}

void PaneLayout::settleMoves()
{
    if (m_moves.empty()) return;
    // the tree's nodes back into the moves at each index, then their running sum into the places
    for (size_t k = m_moves.size() - 1; k > 0; --k)
        if (const size_t parent = k + (k & (~k + 1)); parent < m_moves.size()) m_moves[parent] -= m_moves[k];
    long by = 0;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        by += m_moves[i + 1];
        m_runs[i].y += by;
    }
    m_moves.clear();
}

long PaneLayout::rowPlace(const BandRun& run) const
{
    return m_bandNames[static_cast<size_t>(run.band)] == "summary" ? std::numeric_limits<long>::max() : run.firstRow;
}

size_t PaneLayout::firstRunFrom(long row) const
{
    auto it = std::partition_point(m_runs.begin(), m_runs.end(), [&](const BandRun& r) { return rowPlace(r) < row; });
    return static_cast<size_t>(it - m_runs.begin());
}

void PaneLayout::renumber(long row, long by, std::vector<long>& dirty, std::vector<long>& measured)
{
    // inserted: the row that stood there and those after it move down; deleted: those after it move up
    const long from = by > 0 ? row : row + 1;
    for (size_t i = firstRunFrom(from); i < m_runs.size(); ++i)
        if (rowPlace(m_runs[i]) != std::numeric_limits<long>::max()) m_runs[i].firstRow += by;
    for (std::vector<long>* rows : {&m_groupStarts, &dirty, &measured})
        for (long& r : *rows)
            if (r >= from) r += by;
}

void PaneLayout::remeasure(const PaneModel& model, const PaneData& data, const AutoHeight& autoHeight, long row)
{
    size_t i = firstRunFrom(row);
    while (i < m_runs.size() && m_runs[i].firstRow == row && m_bandNames[static_cast<size_t>(m_runs[i].band)] != "detail") ++i;
    if (i == m_runs.size() || m_runs[i].firstRow != row) return;
    const long height = LayoutBuilder(*this, model, data, std::nullopt, autoHeight).heightOf("detail", row);
    const long moved = height - m_runs[i].height;
    m_runs[i].height = height;
    moveFrom(i + 1, moved);
    m_pages.front().bodyHeight += moved;
}

void PaneLayout::relayRows(const PaneModel& model, const PaneData& data, const AutoHeight& autoHeight, long first, long last)
{
    settleMoves();
    // a stretch that reaches the last row takes along the runs of rows deleted after it
    const bool toEnd = last >= data.rowCount();
    const size_t from = firstRunFrom(first);
    const size_t to = firstRunFrom(toEnd ? std::numeric_limits<long>::max() : last + 1);
    const long top = from < m_runs.size() ? m_runs[from].y : laidHeight();
    const long bottom = to < m_runs.size() ? m_runs[to].y : laidHeight();
    std::vector<BandRun> runs;
    std::vector<long> starts;
    const long end = LayoutBuilder(*this, model, data, std::nullopt, autoHeight).relay(first, last, top, runs, starts);
    const long moved = end - bottom;
    m_runs.erase(m_runs.begin() + static_cast<long>(from), m_runs.begin() + static_cast<long>(to));
    m_runs.insert(m_runs.begin() + static_cast<long>(from), runs.begin(), runs.end());
    for (size_t i = from + runs.size(); i < m_runs.size(); ++i) m_runs[i].y += moved;
    m_pages.front().bodyHeight += moved;
    auto startsFrom = std::lower_bound(m_groupStarts.begin(), m_groupStarts.end(), first);
    auto startsTo = toEnd ? m_groupStarts.end() : std::upper_bound(startsFrom, m_groupStarts.end(), last);
    startsFrom = m_groupStarts.erase(startsFrom, startsTo);
    m_groupStarts.insert(startsFrom, starts.begin(), starts.end());
}

void PaneLayout::indexRuns()
{
    m_detailRuns.clear();
    LayoutPage& page = m_pages.front();
    page.firstRun = 0;
    page.runCount = m_runs.size();
    page.firstRow = page.lastRow = 0;
    const auto detail = std::find(m_bandNames.begin(), m_bandNames.end(), "detail");
    if (detail == m_bandNames.end()) return;
    const int band = static_cast<int>(detail - m_bandNames.begin());
    for (size_t i = 0; i < m_runs.size(); ++i) {
        const BandRun& r = m_runs[i];
        if (r.band != band) continue;
        m_detailRuns.push_back(static_cast<long>(i));
        if (page.firstRow == 0) page.firstRow = r.firstRow;
        page.lastRow = r.firstRow + r.rows - 1;
    }
}

const PaneLayout& KeptLayout::get(const PaneModel& model, const PaneData& data, unsigned long generation, bool pages,
                                  const PaneLayout::AutoHeight& autoHeight)
{
    if (m_layout && m_generation == generation && m_data == &data) {
        if (m_changes == data.changeCount()) return *m_layout;
        if (data.changesSince(m_changes, m_pending) && m_layout->follow(model, data, m_pending, autoHeight)) {
            m_changes = data.changeCount();
            return *m_layout;
        }
    }
    m_layout = PaneLayout::build(model, data, pages ? std::optional<PageSetup>(pageSetupOf(model)) : std::nullopt, autoHeight);
    m_generation = generation;
    m_data = &data;
    m_changes = data.changeCount();
    return *m_layout;
}

long PaneLayout::runOfRow(long row) const
{
    layToRow(row);
    if (m_rest) {
        if (row < 1 || row > rowCountMeasured()) return -1;
        reachRow(row);
        return row - 1;
    }
    // detail runs are in row order: the last one starting at or before the row
    auto it = std::upper_bound(m_detailRuns.begin(), m_detailRuns.end(), row,
                               [this](long r, long run) { return r < m_runs[static_cast<size_t>(run)].firstRow; });
    if (it == m_detailRuns.begin()) return -1;
    const long run = *(it - 1);
    const BandRun& b = m_runs[static_cast<size_t>(run)];
    return row < b.firstRow + b.rows ? run : -1;
}

long PaneLayout::pageOfRow(long row) const
{
    if (m_pages.empty() || m_rest) return 1;
    const long run = runOfRow(row);
    if (run < 0) return row <= 0 ? 1 : pageCount();
    auto it = std::upper_bound(m_pages.begin(), m_pages.end(), static_cast<size_t>(run),
                               [](size_t r, const LayoutPage& p) { return r < p.firstRun; });
    return static_cast<long>(it - m_pages.begin());
}

long PaneLayout::yOfRow(long row) const
{
    if (m_rest) {
        if (row < 1 || row > rowCountMeasured()) return -1;
        reachRow(row);
        return topOf(row);
    }
    const long run = runOfRow(row);
    if (run < 0) return -1;
    const BandRun& b = m_runs[static_cast<size_t>(run)];
    return yOf(static_cast<size_t>(run)) + (row - b.firstRow) * b.height;
}

long PaneLayout::runAt(size_t page, long y) const
{
    layToPage(page);
    if (page >= m_pages.size()) return -1;
    if (m_rest) {
        if (y < 0) return -1;
        const long row = reachY(y);
        return row > 0 ? row - 1 : static_cast<long>(runCount()) - 1;
    }
    const LayoutPage& p = m_pages[page];
    // the first run of the page below y, by halves
    size_t low = p.firstRun, high = p.firstRun + p.runCount;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (y < yOf(mid)) high = mid;
        else low = mid + 1;
    }
    return low == p.firstRun ? -1 : static_cast<long>(low - 1);
}

long PaneLayout::rowAt(size_t page, long y) const
{
    const long run = runAt(page, y);
    if (run < 0) return 0;
    const BandRun b = this->run(static_cast<size_t>(run));
    if (y >= b.bottom() || m_bandNames[static_cast<size_t>(b.band)] != "detail" || b.height <= 0) return 0;
    return b.firstRow + (y - b.y) / b.height;
}

}  // namespace vr::dp
