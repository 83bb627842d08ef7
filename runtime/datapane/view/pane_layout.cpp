// Builds the band-and-row layout: the band stream (group headers, detail rows, trailers, summary) packed
// onto pages framed by the header and footer bands.
#include "runtime/datapane/view/pane_layout.h"

#include <algorithm>
#include <cctype>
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

// Walks the band stream once and packs it onto pages.
class LayoutBuilder {
public:
    LayoutBuilder(PaneLayout& out, const PaneModel& model, const PaneData& data, const std::optional<PageSetup>& page,
                  const PaneLayout::AutoHeight& autoHeight)
        : m_out(out), m_model(model), m_data(data), m_autoHeight(autoHeight)
    {
        m_out.m_header = bandHeight(model.band("header"));
        m_out.m_footer = bandHeight(model.band("footer"));
        if (page) {
            m_capacity = page->contentHeight() - m_out.m_header - m_out.m_footer;
            m_capacity = std::max(1L, m_capacity);
            long widest = 0;
            for (const PaneObject& o : model.objects()) {
                const long right = o.kind == "line" ? std::max(dp::roundedNumberOr(o.attrs.get("x1", "0"), 0), dp::roundedNumberOr(o.attrs.get("x2", "0"), 0))
                                                    : dp::roundedNumberOr(o.attrs.get("x", "0"), 0) + dp::roundedNumberOr(o.attrs.get("width", "0"), 0);
                widest = std::max(widest, right);
            }
            const long printable = page->contentWidth();
            m_out.m_pagesAcross = std::max(1L, (widest + printable - 1) / printable);
            m_out.m_pageWidth = printable;
        }
    }

    void run()
    {
        // a composite report shows its nested reports once, with or without rows of its own
        const bool composite = dp::roundedNumberOr(m_model.pane().get("processing", "0"), 0) == 5;
        const long n = composite ? std::max(1L, m_data.rowCount()) : m_data.rowCount();
        int levels = 0;
        while (m_model.band("header." + std::to_string(levels + 1)) || m_model.band("trailer." + std::to_string(levels + 1)))
            ++levels;
        // breaks[l][r]: a level-(l+1) group starts at row r+1
        std::vector<std::vector<long>> keys(static_cast<size_t>(levels));
        for (int l = 0; l < levels; ++l) m_data.groupKeys(l + 1, m_data.rowIds(Buffer::Primary), keys[static_cast<size_t>(l)]);
        auto startsGroup = [&](int level, long row) {
            if (row == 1) return true;
            const auto& k = keys[static_cast<size_t>(level - 1)];
            return k.size() >= static_cast<size_t>(row) && k[static_cast<size_t>(row - 1)] != k[static_cast<size_t>(row - 2)];
        };
        const Band* detail = m_model.band("detail");
        const bool detailAuto = autosized(m_model, "detail") && m_autoHeight;
        const long detailHeight = bandHeight(detail);
        newPage();
        long r = 1;
        while (r <= n) {
            for (int l = 1; l <= levels; ++l)
                if (startsGroup(l, r)) place("header." + std::to_string(l), r);
            // the detail rows up to the next group break go as one run
            long end = r;
            if (detailAuto) {
                place("detail", r);
            } else {
                while (end < n) {
                    bool breaks = false;
                    for (int l = 1; l <= levels && !breaks; ++l) breaks = startsGroup(l, end + 1);
                    if (breaks) break;
                    ++end;
                }
                placeRows(r, end, detailHeight);
            }
            for (int l = levels; l >= 1; --l)
                if (end == n || startsGroup(l, end + 1)) place("trailer." + std::to_string(l), end);
            r = end + 1;
        }
        place("summary", n);
        // the last page's figures
        finishPage();
    }

private:
    int bandIndex(const std::string& name)
    {
        auto& names = m_out.m_bandNames;
        auto it = std::find(names.begin(), names.end(), name);
        if (it != names.end()) return static_cast<int>(it - names.begin());
        names.push_back(name);
        return static_cast<int>(names.size() - 1);
    }

    BandSize sizeOf(const Band* b, const std::string& name, long row)
    {
        if (m_autoHeight && measured(name))
            if (auto s = m_autoHeight(name, row)) {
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
        if (!m_out.m_pages.empty()) finishPage();
        LayoutPage p;
        p.firstRun = m_out.m_runs.size();
        m_out.m_pages.push_back(p);
        m_y = 0;
    }

    void finishPage()
    {
        LayoutPage& p = m_out.m_pages.back();
        p.runCount = m_out.m_runs.size() - p.firstRun;
        p.bodyHeight = m_y;
    }

    bool pageEmpty() const { return m_out.m_runs.size() == m_out.m_pages.back().firstRun; }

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
        m_out.m_runs.push_back(run);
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
                m_out.m_runs.push_back(BandRun{band, row, 1, m_y, rest, offset, false});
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
            m_out.m_runs.push_back(BandRun{band, row, 1, m_y, cut - offset, offset, true});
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
            m_out.m_runs.push_back(BandRun{band, first, fit, m_y, h});
            m_y += fit * h;
            first += fit;
        }
    }

    // A row is found by the run it starts in (`starts`); the pages a broken row goes on to show it too.
    void noteDetail(long row, bool starts = true)
    {
        if (starts) m_out.m_detailRuns.push_back(static_cast<long>(m_out.m_runs.size()));
        LayoutPage& p = m_out.m_pages.back();
        if (p.firstRow == 0) p.firstRow = row;
    }

    PaneLayout& m_out;
    const PaneModel& m_model;
    const PaneData& m_data;
    const PaneLayout::AutoHeight& m_autoHeight;
    std::map<std::string, bool> m_measured;
    long m_capacity = 0;  // 0: one unbounded page
    long m_y = 0;
};

PaneLayout PaneLayout::build(const PaneModel& model, const PaneData& data, const std::optional<PageSetup>& page,
                             const AutoHeight& autoHeight)
{
    PaneLayout out;
    LayoutBuilder(out, model, data, page, autoHeight).run();
    // each page's last row, now that the runs are known
    for (LayoutPage& p : out.m_pages) {
        for (size_t i = p.firstRun; i < p.firstRun + p.runCount; ++i) {
            const BandRun& r = out.m_runs[i];
            if (out.m_bandNames[static_cast<size_t>(r.band)] == "detail") p.lastRow = r.firstRow + r.rows - 1;
        }
    }
    return out;
}

long PaneLayout::runOfRow(long row) const
{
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
    if (m_pages.empty()) return 1;
    const long run = runOfRow(row);
    if (run < 0) return row <= 0 ? 1 : static_cast<long>(m_pages.size());
    auto it = std::upper_bound(m_pages.begin(), m_pages.end(), static_cast<size_t>(run),
                               [](size_t r, const LayoutPage& p) { return r < p.firstRun; });
    return static_cast<long>(it - m_pages.begin());
}

long PaneLayout::yOfRow(long row) const
{
    const long run = runOfRow(row);
    if (run < 0) return -1;
    const BandRun& b = m_runs[static_cast<size_t>(run)];
    return b.y + (row - b.firstRow) * b.height;
}

long PaneLayout::runAt(size_t page, long y) const
{
    if (page >= m_pages.size()) return -1;
    const LayoutPage& p = m_pages[page];
    if (p.runCount == 0) return -1;
    auto begin = m_runs.begin() + static_cast<long>(p.firstRun);
    auto end = begin + static_cast<long>(p.runCount);
    auto it = std::upper_bound(begin, end, y, [](long v, const BandRun& r) { return v < r.y; });
    if (it == begin) return -1;
    return static_cast<long>(it - 1 - m_runs.begin());
}

long PaneLayout::rowAt(size_t page, long y) const
{
    const long run = runAt(page, y);
    if (run < 0) return 0;
    const BandRun& b = m_runs[static_cast<size_t>(run)];
    if (y >= b.bottom() || m_bandNames[static_cast<size_t>(b.band)] != "detail" || b.height <= 0) return 0;
    return b.firstRow + (y - b.y) / b.height;
}

}  // namespace vr::dp
