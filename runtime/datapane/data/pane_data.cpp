// Rows, buffers and statuses of a DataPane, and filter, sort and find over compiled expressions.
#include "runtime/datapane/data/pane_data.h"
#include "runtime/core/ascii.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>

#include "runtime/builtins/convert.h"
#include "runtime/builtins/edit_mask_text.h"
#include "runtime/core/clock.h"
#include "runtime/datapane/data_source.h"
#include "runtime/datapane/expr/expression_literal.h"
#include "runtime/datapane/expr/parser.h"

namespace vr::dp {

namespace {

bool sameValue(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return isTrue(a.equals(b));
}

// ImportFile refuses files above this size instead of reading without bound.
constexpr std::streamoff kImportFileCap = 256LL << 20;

// Decodes the export escapes of one field into `out`.
void unescapeField(std::string_view field, std::string& out)
{
    out.clear();
    if (field.find('~') == std::string_view::npos) {
        out.assign(field);
        return;
    }
    for (size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c == '~' && i + 1 < field.size()) {
            char e = field[i + 1];
            if (e == 't' || e == 'n' || e == 'r' || e == '~') {
                out += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : '~';
                ++i;
                continue;
            }
        }
        out += c;
    }
}

void escapeField(const std::string& s, std::string& out)
{
    for (char c : s) {
        switch (c) {
        case '~': out += "~~"; break;
        case '\t': out += "~t"; break;
        case '\n': out += "~n"; break;
        case '\r': out += "~r"; break;
        default: out += c;
        }
    }
}

}  // namespace

PaneData::PaneData(std::vector<ColumnSpec> columns) : m_specs(std::move(columns))
{
    for (size_t i = 0; i < m_specs.size(); ++i) {
        m_columnIndex.emplace(vr::lowerAscii(m_specs[i].name), static_cast<int>(i));
        m_stores.emplace_back(m_specs[i]);
    }
}

PaneData::~PaneData() { endFates(false); }

int PaneData::columnNumber(std::string_view name) const
{
    auto it = m_columnIndex.find(vr::lowerAscii(name));
    return it == m_columnIndex.end() ? 0 : it->second + 1;
}

bool PaneData::refreshSpecs(const std::vector<ColumnSpec>& columns)
{
    if (columns.size() != m_specs.size()) return false;
    for (size_t i = 0; i < columns.size(); ++i)
        if (vr::lowerAscii(columns[i].name) != vr::lowerAscii(m_specs[i].name) || columns[i].kind != m_specs[i].kind ||
            columns[i].width != m_specs[i].width)
            return false;
    m_specs = columns;
    m_computedCache.clear();
    m_evaluated.clear();
    return true;
}

void PaneData::setCodeTable(int column, std::vector<CodeEntry> entries)
{
    if (column >= 0 && column < columnCount()) m_specs[column].codeTable = std::move(entries);
}

void PaneData::setComputedFields(std::map<std::string, std::string> fields)
{
    m_computedText.clear();
    for (auto& [name, text] : fields) m_computedText[vr::lowerAscii(name)] = text;
    m_computedCache.clear();
    m_evaluated.clear();
}

// ---------------------------------------------------------------- ids

void PaneData::reserveRows(size_t more)
{
    const size_t n = m_status.size() + more;
    m_status.reserve(n);
    m_selected.reserve(n);
    m_live.reserve(n);
    for (auto& s : m_stores) s.reserve(n);
}

uint32_t PaneData::newId()
{
    uint32_t id;
    if (!m_free.empty()) {
        id = m_free.back();
        m_free.pop_back();
        m_ways.erase(id);
    } else {
        id = static_cast<uint32_t>(m_status.size());
        m_status.push_back(0);
        m_selected.push_back(0);
        m_live.push_back(0);
        // One new slot per column: the vectors grow their capacity geometrically on their own, and no
        // slot is made (a string constructed, then moved at every growth) before a row uses it. A slot
        // made here is already NULL and unmodified.
        bool fresh = true;
        for (auto& s : m_stores) {
            if (s.size() == id) s.appendNull();
            else fresh = false;
        }
        if (fresh) {
            m_status[id] = static_cast<uint8_t>(RowStatus::New);
            m_live[id] = 1;
            return id;
        }
        for (auto& s : m_stores)
            if (s.size() <= id) s.resize(id + 1);
    }
    for (auto& s : m_stores) {
        s.setNull(id);
        s.setModified(id, false);
    }
    m_status[id] = static_cast<uint8_t>(RowStatus::New);
    m_selected[id] = 0;
    m_live[id] = 1;
    return id;
}

void PaneData::freeId(uint32_t id)
{
    forgetSent(id);
    forgetOriginals(id);
    forgetMade(id);
    m_masterOf.erase(id);
    endFate(id, RowFate::State::Dropped);
    if (id >= m_generation.size()) m_generation.resize(id + 1, 0);
    ++m_generation[id];
    m_live[id] = 0;
    m_selected[id] = 0;
    m_free.push_back(id);
}

bool PaneData::initialValue(const ColumnSpec& spec, Value& v) const
{
    if (spec.initial.empty()) return false;
    if (vr::lowerAscii(spec.initial) == "today") {
        DateTime now = clock().now();
        if (spec.kind == ColumnKind::Date) v = Value(now.date());
        else if (spec.kind == ColumnKind::Time) v = Value(now.time());
        else if (spec.kind == ColumnKind::DateTime || spec.kind == ColumnKind::Timestamp) v = Value(now);
        else return false;
        return true;
    }
    return ColumnStore::parse(spec.kind, spec.width, spec.initial, v);
}

void PaneData::setInitialValues(uint32_t id)
{
    for (int c = 0; c < columnCount(); ++c) {
        Value v;
        if (initialValue(m_specs[c], v)) m_stores[c].set(id, v);
    }
}

void PaneData::reshape(const std::vector<ColumnSpec>& columns)
{
    // (what updates sent is known by the old columns: each table's way keeps its state, and its blocks' marks
    // so that their ends still move it)
    for (auto& [id, way] : m_ways)
        for (TableWay& t : way.tables) {
            t.holds.reset();
            t.undone = false;
            for (Sent& sent : t.out)
                if (!sent.lost) sent.written = Written{sent.written.deleted, {}, {}, sent.written.table, sent.written.mark};
        }
    // A value into a retyped column: converted, else read from its text ("12" into a number).
    auto retype = [](const ColumnSpec& spec, const Value& v, Value& out) {
        if (ColumnStore::convert(spec.kind, spec.width, v, out)) return true;
        return !v.isNull() && ColumnStore::parse(spec.kind, spec.width, ColumnStore::exportText(v), out);
    };
    size_t slots = m_status.size();
    for (const auto& s : m_stores) slots = std::max(slots, s.size());
    std::vector<ColumnStore> stores;
    std::vector<int> oldIndex(columns.size(), -1);
    stores.reserve(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnSpec& spec = columns[i];
        auto it = m_columnIndex.find(vr::lowerAscii(spec.name));
        const int j = it == m_columnIndex.end() ? -1 : it->second;
        oldIndex[i] = j;
        if (j >= 0 && m_specs[j].kind == spec.kind && m_specs[j].width == spec.width) {
            stores.push_back(std::move(m_stores[j]));
            continue;
        }
        ColumnStore store(spec);
        store.resize(slots);
        Value initial;
        const bool hasInitial = j < 0 && initialValue(spec, initial);
        for (uint32_t id = 0; id < m_live.size(); ++id) {
            if (!m_live[id]) continue;
            if (j < 0) {
                if (hasInitial) store.set(id, initial);
                continue;
            }
            Value converted;
            if (retype(spec, m_stores[j].get(id), converted)) store.set(id, converted);
            store.setModified(id, m_stores[j].isModified(id));
        }
        stores.push_back(std::move(store));
    }
    // Originals follow their column to its new place (converted with it) and end with it.
    std::vector<int> newIndex(m_specs.size(), -1);
    for (size_t i = 0; i < columns.size(); ++i)
        if (oldIndex[i] >= 0) newIndex[static_cast<size_t>(oldIndex[i])] = static_cast<int>(i);
    for (size_t k = 0; k < m_originals.size(); ++k) {
        Original& o = m_originals[k];
        if (o.id == UINT32_MAX) continue;
        const int i = newIndex[static_cast<size_t>(o.column)];
        if (i < 0) {
            o.id = UINT32_MAX;
            continue;
        }
        const ColumnSpec& was = m_specs[static_cast<size_t>(o.column)];
        if (was.kind != columns[i].kind || was.width != columns[i].width) {
            Value converted;
            o.value = retype(columns[i], o.value, converted) ? converted
                                                              : stores[i].get(UINT32_MAX);  // a NULL of the new type
        }
        o.column = i;
    }
    rechainOriginals();
    if (m_filterValue) {
        // A value filter follows its column to its new place, and ends with it.
        auto at = std::find(oldIndex.begin(), oldIndex.end(), m_filterValue->column - 1);
        if (at == oldIndex.end()) {
            m_filterValue.reset();
            m_filterText.reset();
        } else {
            m_filterValue->column = static_cast<int>(at - oldIndex.begin()) + 1;
        }
    }
    m_stores = std::move(stores);
    m_specs = columns;
    m_columnIndex.clear();
    for (size_t i = 0; i < m_specs.size(); ++i) m_columnIndex.emplace(vr::lowerAscii(m_specs[i].name), static_cast<int>(i));
    m_computedCache.clear();
    m_evaluated.clear();
}

// ---------------------------------------------------------------- rows and buffers

long PaneData::modifiedCount() const
{
    long n = 0;
    for (const auto* buf : {&m_primary, &m_filter})
        for (uint32_t id : *buf) {
            auto s = static_cast<RowStatus>(m_status[id]);
            if (s == RowStatus::DataModified || s == RowStatus::NewModified) ++n;
        }
    return n;
}

long PaneData::insertRow(long before)
{
    if (before < 0 || before > rowCount() + 1) return -1;
    const uint32_t id = newId();
    setInitialValues(id);
    long at = before == 0 ? rowCount() + 1 : before;
    m_primary.insert(m_primary.begin() + (at - 1), id);
    rowMade(id);
    primaryChanged({RowChange::Kind::Inserted, at, 0});
    return at;
}

int PaneData::deleteRow(long row)
{
    if (!validRow(row)) return -1;
    const uint32_t id = m_primary[row - 1];
    m_primary.erase(m_primary.begin() + (row - 1));
    m_delete.push_back(id);
    // A deleted new row is no change to write: only a retrieved row's deletion is one, where a table holds it.
    if (!isRowNew(id)) rowMade(id), waitOnlyToBeSent(id);
    else newRowMoved(id, true);
    primaryChanged({RowChange::Kind::Deleted, row, 0});
    return 1;
}

bool PaneData::rangeOk(long& start, long& end, Buffer from) const
{
    const long n = count(from);
    if (start < 1 || start > n || end < start) return false;
    end = std::min(end, n);
    return true;
}

int PaneData::rowsCopy(long start, long end, Buffer from, PaneData& target, long before, Buffer to)
{
    if (!rangeOk(start, end, from)) return -1;
    const std::vector<uint32_t> ids(buffer(from).begin() + (start - 1), buffer(from).begin() + end);
    std::vector<uint32_t> fresh;
    fresh.reserve(ids.size());
    const int cols = std::min(columnCount(), target.columnCount());
    for (uint32_t id : ids) {
        const uint32_t nid = target.newId();
        fresh.push_back(nid);
        for (int c = 0; c < cols; ++c) {
            // Values take the target column's type and width, as an import does; one that has no value of
            // that type (a number into a date) fails the whole copy rather than arriving as NULL.
            if (!target.m_stores[c].copyFrom(m_stores[c], id, nid, target.m_specs[c].width)) {
                for (uint32_t added : fresh) target.freeId(added);
                return -1;
            }
            target.m_stores[c].setModified(nid, !target.m_stores[c].isNull(nid));
        }
        // A copy is a row the target never retrieved: it is inserted on update.
        target.m_status[nid] = static_cast<uint8_t>(RowStatus::NewModified);
        target.rowMade(nid);
        // A held change goes with the row's data: the copy holds it too, and no save writes it there either.
        if (rowHoldsHeldChange(id)) {
            if (nid >= target.m_rowHeld.size()) {
                target.m_madeBy.resize(nid + 1, 0);
                target.m_rowHeld.resize(nid + 1, 0);
            }
            target.m_rowHeld[nid] = 1;
            target.m_anyHeld = true;
        }
        // A new row keeps the master row it belongs to wherever it is copied or moved: no save writes it
        // before that row. The link's columns are those the copy fills.
        if (auto of = m_masterOf.find(id); of != m_masterOf.end()) {
            MasterOf carried = of->second;
            std::erase_if(carried.link, [&](const LinkColumn& l) { return l.detail > cols; });
            target.m_masterOf[nid] = std::move(carried);
        }
        // A master row keeps the new rows that belong to it: the copy holds its fate too, so that the rows
        // follow whichever copy is written, and a move's discard does not drop it.
        if (auto f = m_fates.find(id); f != m_fates.end()) {
            f->second->holders.push_back({&target, nid});
            target.m_fates[nid] = f->second;
        }
    }
    std::vector<uint32_t>& dest = target.buffer(to);
    const long at = std::clamp<long>(before, 1, static_cast<long>(dest.size()) + 1);
    dest.insert(dest.begin() + (at - 1), fresh.begin(), fresh.end());
    if (to == Buffer::Delete)
        for (uint32_t nid : fresh) target.newRowMoved(nid, true);
    target.primaryChanged();
    return 1;
}

int PaneData::rowsMove(long start, long end, Buffer from, PaneData& target, long before, Buffer to)
{
    if (!rangeOk(start, end, from)) return -1;
    std::vector<uint32_t>& src = buffer(from);
    if (&target != this) {
        if (rowsCopy(start, end, from, target, before, to) != 1) return -1;
        return rowsDiscard(start, end, from);
    }
    // Within one pane a move keeps each row's status: a restored row is not modified again, and rows moved
    // to the delete buffer are deleted on update.
    // Within one buffer `before` counts the rows as they stand before the move.
    if (from == to && before > end) before -= end - start + 1;
    else if (from == to && before >= start) before = start;
    std::vector<uint32_t> ids(src.begin() + (start - 1), src.begin() + end);
    src.erase(src.begin() + (start - 1), src.begin() + end);
    // A retrieved row moved to the delete buffer is deleted by whoever moves it; one moved out of it no
    // longer is.
    if ((from == Buffer::Delete) != (to == Buffer::Delete))
        for (uint32_t id : ids)
            if (!isRowNew(id)) {
                if (to == Buffer::Delete) rowMade(id);
                else forgetMade(id), rowChanged(id);
            }
    std::vector<uint32_t>& dest = buffer(to);
    long at = std::clamp<long>(before, 1, static_cast<long>(dest.size()) + 1);
    dest.insert(dest.begin() + (at - 1), ids.begin(), ids.end());
    if ((from == Buffer::Delete) != (to == Buffer::Delete))
        for (uint32_t id : ids) {
            if (isRowNew(id)) newRowMoved(id, to == Buffer::Delete);
            else waitOnlyToBeSent(id);
        }
    primaryChanged();
    return 1;
}

int PaneData::rowsDiscard(long start, long end, Buffer from)
{
    if (!rangeOk(start, end, from)) return -1;
    std::vector<uint32_t>& src = buffer(from);
    for (long r = start; r <= end; ++r) freeId(src[r - 1]);
    src.erase(src.begin() + (start - 1), src.begin() + end);
    primaryChanged();
    return 1;
}

void PaneData::resetUpdate()
{
    // The rows the last update left unwritten stay as they were: changed, new or deleted, with their
    // originals, their makers and the master rows they belong to.
    const std::vector<bool> keptIds = unwrittenIds();
    m_unwritten.clear();
    resetBut(keptIds);
}

void PaneData::resetBut(const std::vector<bool>& keptIds)
{
    std::vector<uint32_t> kept;
    for (uint32_t id = 0; id < keptIds.size(); ++id)
        if (keptIds[id]) kept.push_back(id);
    auto keeps = [&](uint32_t id) { return id < keptIds.size() && keptIds[id]; };
    // The new rows whose flags are reset count as saved (one an update sent, once its transaction commits);
    // the new rows never changed were not written and stay new.
    for (auto* buf : {&m_primary, &m_filter})
        for (uint32_t id : *buf)
            if (statusById(id) == RowStatus::NewModified && !keeps(id)) endFate(id, RowFate::State::Saved);
    for (auto* buf : {&m_primary, &m_filter})
        for (uint32_t id : *buf)
            if (!keeps(id)) m_status[id] = static_cast<uint8_t>(RowStatus::NotModified);
    // The rows not kept are as the database holds them, in every table (the rows of the delete buffer go
    // below); a row kept still holds, in each table, what was written there: its next update sends only the
    // rest.
    std::erase_if(m_ways, [&](const auto& way) { return !keeps(way.first); });
    std::vector<uint32_t> deleted;
    for (uint32_t id : m_delete) {
        if (keeps(id)) deleted.push_back(id);
        else freeId(id);
    }
    m_delete = std::move(deleted);
    if (kept.empty()) {
        m_masterOf.clear();
        std::fill(m_madeBy.begin(), m_madeBy.end(), 0);
        std::fill(m_rowHeld.begin(), m_rowHeld.end(), 0);
        m_makers.clear();
        m_anyHeld = false;
        for (auto& s : m_stores) s.clearModified();
        clearOriginals();
        return;
    }
    std::erase_if(m_masterOf, [&](const auto& of) { return !keeps(of.first); });
    for (uint32_t id = 0; id < m_madeBy.size(); ++id)
        if (!keeps(id)) m_madeBy[id] = 0;
    for (uint32_t id = 0; id < m_rowHeld.size(); ++id)
        if (!keeps(id)) m_rowHeld[id] = 0;
    for (auto& s : m_stores) {
        std::vector<uint8_t> flags;
        for (uint32_t id : kept) flags.push_back(s.isModified(id));
        s.clearModified();
        for (size_t k = 0; k < kept.size(); ++k) s.setModified(kept[k], flags[k]);
    }
    for (size_t k = 0; k < m_originals.size(); ++k)
        if (Original& o = m_originals[k]; o.id != UINT32_MAX && !keeps(o.id)) {
            o.id = UINT32_MAX;
            o.value = Value();
            ++m_freedOriginals;
        }
    rechainOriginals();
}

void PaneData::reset()
{
    m_ways.clear();
    endFates(true);
    m_masterOf.clear();
    m_unwritten.clear();
    m_madeBy.clear();
    m_rowHeld.clear();
    m_makers.clear();
    m_anyHeld = false;
    m_primary.clear();
    m_delete.clear();
    m_filter.clear();
    m_free.clear();
    m_generation.clear();
    ++m_epoch;
    m_status.clear();
    m_selected.clear();
    m_live.clear();
    m_originals.release();
    m_originalHead = {};
    m_freedOriginals = 0;
    for (auto& s : m_stores) s.clear();
    primaryChanged();
}

// ---------------------------------------------------------------- who made the changes

uint32_t PaneData::makerIndex()
{
    if (m_maker == ChangeMaker{}) return 0;
    for (size_t i = 0; i < m_makers.size(); ++i)
        if (m_makers[i] == m_maker) return static_cast<uint32_t>(i + 1);
    m_makers.push_back(m_maker);
    return static_cast<uint32_t>(m_makers.size());
}

void PaneData::rowMade(uint32_t id, bool maker)
{
    rowChanged(id);
    // Rows made by nobody known take no room: an id past the end reads as made by none.
    if (id >= m_madeBy.size() && m_maker == ChangeMaker{}) return;
    if (id >= m_madeBy.size()) {
        m_madeBy.resize(id + 1, 0);
        m_rowHeld.resize(id + 1, 0);
    }
    if (maker) m_madeBy[id] = makerIndex();
    if (maker) m_rowHeld[id] = 0;
    if (m_maker.held) {
        m_rowHeld[id] = 1;
        m_anyHeld = true;
    }
}

void PaneData::forgetMade(uint32_t id)
{
    if (id >= m_madeBy.size()) return;
    m_madeBy[id] = 0;
    m_rowHeld[id] = 0;
}

bool PaneData::rowHoldsHeldChange(uint32_t id) const
{
    if (!m_anyHeld) return false;
    // (a retrieved row's own mark is that of its deletion, which a copy does not take)
    if (isRowNew(id)) return id < m_rowHeld.size() && m_rowHeld[id];
    if (statusById(id) != RowStatus::DataModified || id >= m_originalHead.size()) return false;
    for (uint32_t at = m_originalHead[id]; at != 0;) {
        const Original& o = m_originals[at - 1];
        if (makerAt(o.maker).held) return true;
        at = o.next;
    }
    return false;
}

bool PaneData::heldChangeIn(uint32_t id, Buffer b) const
{
    // a retrieved row deleted where it may not be saved
    if (b == Buffer::Delete && !isRowNew(id) && id < m_rowHeld.size() && m_rowHeld[id]) return true;
    // a changed retrieved row one of whose values a held change set, or a held new row not deleted again
    const RowStatus st = statusById(id);
    const bool writes = st == RowStatus::DataModified || (st == RowStatus::NewModified && b != Buffer::Delete);
    return writes && rowHoldsHeldChange(id);
}

bool PaneData::changesHeld() const
{
    if (!m_anyHeld) return false;
    for (Buffer b : {Buffer::Primary, Buffer::Filter, Buffer::Delete})
        for (uint32_t id : buffer(b))
            if (heldChangeIn(id, b)) return true;
    return false;
}

std::vector<uint64_t> PaneData::changeMakers() const
{
    std::vector<uint64_t> out;
    auto add = [&](uint32_t index) {
        const uint64_t w = makerAt(index).window;
        if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
    };
    auto madeBy = [&](uint32_t id) { return id < m_madeBy.size() ? m_madeBy[id] : 0; };
    for (size_t k = 0; k < m_originals.size(); ++k) {
        const Original& o = m_originals[k];
        if (o.id != UINT32_MAX && statusById(o.id) == RowStatus::DataModified) add(o.maker);
    }
    for (const auto* buf : {&m_primary, &m_filter})
        for (uint32_t id : *buf) {
            const RowStatus st = statusById(id);
            // A modified row whose changes are recorded nowhere (its status set by a script) is nobody's.
            if (st == RowStatus::NewModified || (st == RowStatus::DataModified && (id >= m_originalHead.size() || m_originalHead[id] == 0)))
                add(st == RowStatus::NewModified ? madeBy(id) : 0);
        }
    for (uint32_t id : m_delete)
        if (!isRowNew(id)) add(madeBy(id));
    return out;
}

bool PaneData::changesMadeBy(const std::function<bool(uint64_t window)>& takes) const
{
    for (uint64_t w : changeMakers())
        if (takes(w)) return true;
    return false;
}

long PaneData::dropChangesMadeBy(const std::function<bool(uint64_t window)>& takes)
{
    auto taken = [&](uint32_t index) { return takes(makerAt(index).window); };
    auto madeBy = [&](uint32_t id) { return id < m_madeBy.size() ? m_madeBy[id] : 0; };
    // The values back as retrieved.
    std::vector<uint32_t> touched;
    for (size_t k = 0; k < m_originals.size(); ++k) {
        Original& o = m_originals[k];
        if (o.id == UINT32_MAX || statusById(o.id) != RowStatus::DataModified || !taken(o.maker)) continue;
        m_stores[o.column].set(o.id, o.value);
        m_stores[o.column].setModified(o.id, false);
        touched.push_back(o.id);
        o.id = UINT32_MAX;
        o.value = Value();
        ++m_freedOriginals;
    }
    if (!touched.empty()) rechainOriginals();
    for (uint32_t id : touched) {
        bool still = false;
        for (const ColumnStore& store : m_stores) still = still || store.isModified(id);
        if (!still) m_status[id] = static_cast<uint8_t>(RowStatus::NotModified);
        changesDropped(id);
    }
    // The new rows gone; one a table holds, or may once its block is answered, is deleted there by a save.
    long orphaned = 0;
    std::vector<uint32_t> written;
    for (auto* buf : {&m_primary, &m_filter}) {
        std::vector<uint32_t> kept;
        kept.reserve(buf->size());
        for (uint32_t id : *buf) {
            if (isRowNew(id) && taken(madeBy(id)) && mayBeHeldByATable(id)) {
                written.push_back(id);
            } else if (isRowNew(id) && taken(madeBy(id))) {
                // (the rows that belong to a master row still held elsewhere, a copy, follow that one)
                if (auto f = m_fates.find(id); f != m_fates.end() && f->second.use_count() > 1 &&
                                               f->second->state == RowFate::State::New && f->second->holders.size() == 1)
                    ++orphaned;
                freeId(id);
            } else {
                kept.push_back(id);
            }
        }
        *buf = std::move(kept);
    }
    // The deleted rows back.
    std::vector<uint32_t> deleted;
    for (uint32_t id : m_delete) {
        if (!isRowNew(id) && taken(madeBy(id))) {
            forgetMade(id);
            m_primary.push_back(id);
            changesDropped(id);
        } else {
            deleted.push_back(id);
        }
    }
    m_delete = std::move(deleted);
    for (uint32_t id : written) {
        forgetMade(id);
        m_delete.push_back(id);
        newRowMoved(id, true);
    }
    primaryChanged();
    return orphaned;
}

void PaneData::setMasterRow(long row, PaneData& master, long masterRow, std::vector<LinkColumn> link)
{
    if (!validRow(row) || !master.validRow(masterRow)) return;
    const uint32_t id = rowId(row, Buffer::Primary);
    const uint32_t mid = master.rowId(masterRow, Buffer::Primary);
    if (!master.isRowNew(mid)) {
        m_masterOf.erase(id);
        return;
    }
    std::shared_ptr<RowFate>& fate = master.m_fates[mid];
    if (!fate) fate = std::make_shared<RowFate>(RowFate{RowFate::State::New, {{&master, mid}}, &master, {}});
    m_masterOf[id] = {fate, std::move(link)};
}

bool PaneData::linkKnown(const MasterOf& of, const PaneData& rows, [[maybe_unused]] uint32_t id)
{
    // (the row is written with its master's values, whatever it holds for them)
    for (const LinkColumn& l : of.link) {
        if (l.detail < 1 || l.detail > rows.columnCount()) continue;
        const std::vector<Value>& values = of.fate->values;
        if (l.master < 1 || l.master > static_cast<int>(values.size()) || values[l.master - 1].isNull()) return false;
    }
    return true;
}

PaneData::MasterWait PaneData::masterWait(const std::function<bool(const PaneData&)>& writtenWith) const
{
    using Kind = MasterWait::Kind;
    // The gravest wait answers: a master row gone outweighs a key not known, a deleted master, an unsaved one.
    auto rank = [](Kind k) {
        switch (k) {
        case Kind::None: return 0;
        case Kind::Unsaved: return 1;
        case Kind::Deleted: return 2;
        case Kind::KeyUnknown: return 3;
        case Kind::Dropped: return 4;
        }
        return 0;
    };
    MasterWait wait;
    auto meet = [&](Kind k, const PaneData* master) {
        if (rank(k) > rank(wait.kind)) wait = {k, master};
    };
    for (const auto& [id, of] : m_masterOf) {
        if (!m_live[id] || statusById(id) != RowStatus::NewModified) continue;
        // A new row deleted again is nothing to write, nor one whose commit is in doubt.
        if (std::find(m_delete.begin(), m_delete.end(), id) != m_delete.end() || inDoubt(id)) continue;
        const RowFate& fate = *of.fate;
        switch (fate.state) {
        case RowFate::State::Dropped: meet(Kind::Dropped, nullptr); break;
        case RowFate::State::New: {
            // The master row waits in the first rows that hold it and do not have it deleted, unless a copy
            // of it is written with these rows; deleted wherever it is held, it is deleted.
            const PaneData *unsaved = nullptr, *deleted = nullptr;
            bool written = false;
            for (const RowFate::Holder& h : fate.holders) {
                const std::vector<uint32_t>& gone = h.rows->m_delete;
                if (std::find(gone.begin(), gone.end(), h.id) != gone.end()) {
                    if (!deleted) deleted = h.rows;
                } else if (writtenWith && writtenWith(*h.rows)) {
                    written = true;
                } else if (!unsaved) {
                    unsaved = h.rows;
                }
            }
            if (written) break;
            if (unsaved) meet(Kind::Unsaved, unsaved);
            else if (deleted) meet(Kind::Deleted, deleted);
            break;
        }
        case RowFate::State::Sent:
        case RowFate::State::Saved:
            if (masterKeyUnknown(id, of)) meet(Kind::KeyUnknown, fate.rows);
            break;
        }
    }
    return wait;
}

bool PaneData::masterKeyUnknown(uint32_t id, const MasterOf& of) const
{
    if (!m_live[id] || statusById(id) != RowStatus::NewModified || inDoubt(id)) return false;
    if (std::find(m_delete.begin(), m_delete.end(), id) != m_delete.end()) return false;
    const RowFate::State state = of.fate->state;
    return (state == RowFate::State::Sent || state == RowFate::State::Saved) && !linkKnown(of, *this, id);
}

PaneData::MasterWait PaneData::holdForMasters()
{
    const MasterWait wait = masterWait();
    if (wait.kind != MasterWait::Kind::None)
        for (const auto& [id, of] : m_masterOf)
            if (masterKeyUnknown(id, of)) moveRow(id, RowSave::Event::KeyUnread);
    return wait;
}

bool PaneData::refuseHeldChanges()
{
    if (!m_anyHeld) return false;
    bool any = false;
    for (Buffer b : {Buffer::Primary, Buffer::Filter, Buffer::Delete})
        for (uint32_t id : buffer(b))
            if (heldChangeIn(id, b)) {
                moveRow(id, RowSave::Event::Refuse);
                any = true;
            }
    return any;
}

RowSave::State PaneData::saveState(uint32_t id) const
{
    using State = RowSave::State;
    const auto it = m_ways.find(id);
    if (it == m_ways.end()) return State::Written;
    const RowWay& way = it->second;
    if (way.tables.empty()) return way.rest;
    // (in the order a row leaves them: the database's word first, then the person's change, then a save)
    constexpr State kFurthest[] = {State::InDoubt, State::Sent, State::Refused, State::KeyUnknown, State::Pending};
    for (const State s : kFurthest)
        if (std::ranges::any_of(way.tables, [s](const TableWay& t) { return t.state == s; })) return s;
    return State::Written;
}

RowSave::State PaneData::saveState(uint32_t id, std::string_view table) const
{
    const auto it = m_ways.find(id);
    if (it == m_ways.end()) return RowSave::State::Written;
    bool held = false;
    for (const TableWay& t : it->second.tables) {
        if (vr::equalsIgnoreCase(t.table, table)) return t.state;
        held = held || t.state == RowSave::State::InDoubt;
    }
    return held ? RowSave::State::InDoubt : it->second.rest;
}

PaneData::TableWay& PaneData::tableWay(uint32_t id, std::string_view table)
{
    RowWay& way = m_ways[id];
    for (TableWay& t : way.tables)
        if (vr::equalsIgnoreCase(t.table, table)) return t;
    return way.tables.emplace_back(TableWay{std::string(table)});
}

void PaneData::moveTable(TableWay& way, RowSave::Event event)
{
    using State = RowSave::State;
    const State from = way.state;
    way.state = RowSave::next(from, event);
    if (event == RowSave::Event::Changed && (from == State::Sent || from == State::InDoubt)) way.changedOut = true;
    if (way.state != State::Sent && way.state != State::InDoubt) way.changedOut = false;
    // (a retrieve leaves it as the database holds it: nothing of it rolled back is still to send)
    if (event == RowSave::Event::Retrieved) way.undone = false;
}

void PaneData::moveRow(uint32_t id, RowSave::Event event)
{
    auto it = m_ways.find(id);
    if (it == m_ways.end()) {
        if (RowSave::next(RowSave::State::Written, event) == RowSave::State::Written) return;
        it = m_ways.emplace(id, RowWay{}).first;
    }
    RowWay& way = it->second;
    way.rest = RowSave::next(way.rest, event);
    for (TableWay& t : way.tables) moveTable(t, event);
    tidyWay(id);
}

void PaneData::tidyWay(uint32_t id)
{
    using State = RowSave::State;
    const auto it = m_ways.find(id);
    if (it == m_ways.end()) return;
    RowWay& way = it->second;
    std::erase_if(way.tables, [](const TableWay& t) { return t.state == State::Written && t.out.empty() && !t.holds && !t.undone; });
    if (way.doubt && std::ranges::none_of(way.tables, [](const TableWay& t) { return t.state == State::InDoubt; }))
        way.doubt.reset();
    if (way.rest == State::Written && way.tables.empty()) m_ways.erase(it);
}

void PaneData::changesDropped(uint32_t id)
{
    using State = RowSave::State;
    const State state = saveState(id);
    const bool pending =
        statusById(id) != RowStatus::NotModified || std::find(m_delete.begin(), m_delete.end(), id) != m_delete.end();
    // (a row sent or in doubt keeps its way: the database's answer is still to come)
    if (!pending && state != State::Sent && state != State::InDoubt) moveRow(id, RowSave::Event::Retrieved);
    else rowChanged(id);
    waitOnlyToBeSent(id);
}

std::vector<Value> PaneData::rowValues(uint32_t id) const
{
    std::vector<Value> values;
    values.reserve(m_stores.size());
    for (const ColumnStore& store : m_stores) values.push_back(store.get(id));
    return values;
}

std::vector<bool> PaneData::unwrittenIds() const
{
    std::vector<uint32_t> held;
    for (const auto& [id, way] : m_ways)
        if (way.doubt && inDoubt(id)) held.push_back(id);
    std::vector<bool> ids(m_unwritten.empty() && held.empty() ? 0 : m_live.size(), false);
    for (const Unwritten& u : m_unwritten)
        for (const RowKey& k : u.rows)
            if (lives(k)) ids[k.id] = true;
    for (uint32_t id : held) ids[id] = true;
    return ids;
}

void PaneData::holdInDoubt(uint64_t mark)
{
    for (auto& [id, way] : m_ways) {
        for (TableWay& t : way.tables) {
            bool lost = false;
            for (Sent& s : t.out)
                if (s.mark == mark && !s.lost) s.lost = lost = true;
            if (!lost) continue;
            // A row held in another table already keeps its values as they were sent: each table's part
            // waits for its own block's answer.
            if (!way.doubt) {
                const bool changed = std::ranges::any_of(way.tables, [](const TableWay& w) { return w.changedOut; });
                way.doubt = RowWay::Doubt{rowValues(id), std::find(m_delete.begin(), m_delete.end(), id) != m_delete.end(), changed};
            }
            moveTable(t, RowSave::Event::AnswerLost);
        }
    }
}

bool PaneData::settleDoubt(uint64_t mark, bool committed)
{
    using State = RowSave::State;
    std::vector<bool> kept;
    std::vector<uint32_t> settled;
    for (auto& [id, way] : m_ways) {
        bool answered = false;
        for (TableWay& t : way.tables) {
            const auto part =
                std::stable_partition(t.out.begin(), t.out.end(), [&](const Sent& s) { return !(s.lost && s.mark == mark); });
            if (part == t.out.end()) continue;
            answered = true;
            // Each table the row was held in settles by the answer about its own block: what a committed one
            // wrote is what its table holds, whatever the others' answers.
            if (committed) t.holds = std::move(std::prev(t.out.end())->written);
            else t.undone = true;
            t.out.erase(part, t.out.end());
            if (way.doubt && !committed) way.doubt->rolledBack = true;
            if (std::ranges::none_of(t.out, [](const Sent& s) { return s.lost; }))
                moveTable(t, committed ? RowSave::Event::ServerCommitted : RowSave::Event::ServerRolledBack);
        }
        // The row leaves its hold once every table it was held in has answered.
        if (!answered || !way.doubt || std::ranges::any_of(way.tables, [](const TableWay& t) { return t.state == State::InDoubt; }))
            continue;
        const RowWay::Doubt held = std::move(*way.doubt);
        way.doubt.reset();
        const bool deleted = std::find(m_delete.begin(), m_delete.end(), id) != m_delete.end();
        const std::vector<Value> now = rowValues(id);
        // (its flags are reset only where every table it was sent to holds it so)
        bool same = !held.rolledBack && !held.changedBefore && deleted == held.deleted && now.size() == held.values.size() &&
                    std::ranges::all_of(way.tables, [](const TableWay& t) { return t.state == State::Written; });
        for (size_t c = 0; same && c < now.size(); ++c)
            same = now[c].isNull() ? held.values[c].isNull() : !held.values[c].isNull() && isTrue(now[c].equals(held.values[c]));
        if (same) {
            if (kept.empty()) kept.assign(m_live.size(), true);
            kept[id] = false;
            continue;
        }
        if (!held.rolledBack) endFate(id, RowFate::State::Saved);
        // what the person changed while it was held is pending in each table that holds other than it shows
        for (TableWay& t : way.tables)
            if (t.state == State::Written && t.holds && differsFrom(id, *t.holds)) moveTable(t, RowSave::Event::Changed);
        settled.push_back(id);
    }
    for (uint32_t id : settled) waitOnlyToBeSent(id);
    for (uint32_t id : settled) tidyWay(id);
    if (kept.empty()) return false;
    // The other rows as they are: unwritten, held, or pending.
    resetBut(kept);
    return true;
}

void PaneData::waitOnlyToBeSent(uint32_t id)
{
    using State = RowSave::State;
    const State state = saveState(id);
    if (state == State::Sent || state == State::InDoubt || !lives(keyOf(id))) return;
    const bool deleted = std::find(m_delete.begin(), m_delete.end(), id) != m_delete.end();
    const auto way = m_ways.find(id);
    std::vector<TableWay>* tables = way == m_ways.end() ? nullptr : &way->second.tables;
    if (deleted) {
        // A row deleted where no table holds it (a new row never written, or one whose tables hold its
        // deletion): nothing of it for a save to send there.
        if (isRowNew(id) && !mayBeHeldByATable(id)) {
            if (state != State::Written) moveRow(id, RowSave::Event::Retrieved);
            return;
        }
        for (TableWay& t : tables ? std::span<TableWay>(*tables) : std::span<TableWay>())
            if (t.state != State::Written && (t.holds ? t.holds->deleted : isRowNew(id))) moveTable(t, RowSave::Event::Retrieved);
        return;
    }
    bool lacking = false;
    const bool putBack = statusById(id) == RowStatus::NotModified;
    for (TableWay& t : tables ? std::span<TableWay>(*tables) : std::span<TableWay>()) {
        if (!t.holds) continue;
        const Written& w = *t.holds;
        bool lacks = false;
        if (w.deleted) {
            // Shown again while its table holds its deletion: a save inserts it there again (and sends the
            // others only what they do not hold).
            if (statusById(id) == RowStatus::NotModified) m_status[id] = static_cast<uint8_t>(RowStatus::DataModified);
            lacks = true;
        } else if (putBack) {
            // Its values put back (its window's changes dropped) where the table holds others: a save writes
            // them there.
            for (size_t c = 0; c < m_stores.size() && c < w.known.size(); ++c)
                if (w.known[c] && !sameValue(m_stores[c].get(id), w.values[c])) {
                    m_stores[c].setModified(id, true);
                    lacks = true;
                }
            if (lacks && statusById(id) == RowStatus::NotModified) m_status[id] = static_cast<uint8_t>(RowStatus::DataModified);
        }
        if (lacks && t.state == State::Written) moveTable(t, RowSave::Event::Changed);
        lacking = lacking || lacks;
    }
    // nothing of it for a save to send: anywhere, its values as retrieved; else where a table holds it as shown
    if (putBack && !lacking) {
        if (state != State::Written) moveRow(id, RowSave::Event::Retrieved);
        return;
    }
    for (TableWay& t : tables ? std::span<TableWay>(*tables) : std::span<TableWay>())
        if (t.state != State::Written && t.holds && !differsFrom(id, *t.holds)) moveTable(t, RowSave::Event::Retrieved);
}

bool PaneData::anyInDoubt() const
{
    for (const auto& [id, way] : m_ways) {
        if (!way.doubt || !inDoubt(id)) continue;
        if (std::find(m_delete.begin(), m_delete.end(), id) != m_delete.end()) return true;
        const RowStatus st = statusById(id);
        if (st == RowStatus::DataModified || st == RowStatus::NewModified) return true;
    }
    return false;
}

void PaneData::keepUnwritten(std::string_view table, std::vector<RowKey> rows)
{
    auto of = std::find_if(m_unwritten.begin(), m_unwritten.end(),
                           [&](const Unwritten& u) { return vr::equalsIgnoreCase(u.table, table); });
    if (of == m_unwritten.end()) {
        if (!rows.empty()) m_unwritten.push_back({std::string(table), std::move(rows)});
    } else if (rows.empty()) {
        m_unwritten.erase(of);
    } else {
        of->rows = std::move(rows);
    }
}

std::vector<std::shared_ptr<PaneData::RowFate>> PaneData::markNewRowsSent()
{
    std::vector<std::shared_ptr<RowFate>> sent;
    const std::vector<bool> unwritten = unwrittenIds();
    for (auto& [id, fate] : m_fates)
        if (fate->state == RowFate::State::New && m_live[id] && statusById(id) == RowStatus::NewModified &&
            std::find(m_delete.begin(), m_delete.end(), id) == m_delete.end() && !(id < unwritten.size() && unwritten[id])) {
            fate->state = RowFate::State::Sent;
            fate->values = rowValues(id);
            sent.push_back(fate);
        }
    return sent;
}

void PaneData::settleSent(const std::vector<std::shared_ptr<RowFate>>& sent, bool committed)
{
    for (const std::shared_ptr<RowFate>& fate : sent) {
        if (fate->state != RowFate::State::Sent) continue;
        if (committed) {
            fate->state = RowFate::State::Saved;
        } else if (fate->tracked()) {
            // Rolled back: the row is new again, and what belongs to it waits for it again.
            fate->state = RowFate::State::New;
            fate->values.clear();
        } else {
            fate->state = RowFate::State::Dropped;
        }
    }
}

void PaneData::endFate(uint32_t id, RowFate::State state)
{
    const auto f = m_fates.find(id);
    if (f == m_fates.end()) return;
    const std::shared_ptr<RowFate> fate = std::move(f->second);
    m_fates.erase(f);
    releaseFate(fate, id, state, true);
}

void PaneData::releaseFate(const std::shared_ptr<RowFate>& fate, uint32_t id, RowFate::State state, bool keep)
{
    std::erase_if(fate->holders, [&](const RowFate::Holder& h) { return h.rows == this && h.id == id; });
    // A row sent by an update waits for its transaction's end, and one saved stays saved, whatever becomes
    // of the row here. A row counted as saved settles it for every copy; one dropped, only once no copy is
    // left.
    if (fate->state == RowFate::State::New && (state == RowFate::State::Saved || !fate->tracked())) {
        fate->state = state;
        if (state == RowFate::State::Saved) fate->values = rowValues(id);
    }
    if (fate->tracked()) {
        if (fate->rows == this) fate->rows = fate->holders.front().rows;
        return;
    }
    fate->rows = keep ? this : nullptr;
    if (keep) m_released.add(fate);
}

void PaneData::endFates(bool keep)
{
    const auto fates = std::move(m_fates);
    m_fates.clear();
    for (const auto& [id, fate] : fates) releaseFate(fate, id, RowFate::State::Dropped, keep);
}

PaneData::Released::~Released()
{
    for (const std::weak_ptr<RowFate>& w : *this)
        if (const std::shared_ptr<RowFate> fate = w.lock()) fate->rows = nullptr;
}

void PaneData::Released::add(const std::shared_ptr<RowFate>& fate)
{
    // Those no new row refers to any more are let go now and then, so that the list stays as long as the
    // fates still referred to.
    if (size() >= 64 && (size() & (size() - 1)) == 0)
        std::erase_if(*this, [](const std::weak_ptr<RowFate>& w) { return w.expired(); });
    push_back(fate);
}

std::optional<PaneData::Given> PaneData::putGiven(const RowKey& row, int column, const Value& value)
{
    if (!lives(row) || column < 1 || column > columnCount()) return std::nullopt;
    const ColumnSpec& spec = m_specs[column - 1];
    Value converted;
    if (!ColumnStore::convert(spec.kind, spec.width, value, converted)) return std::nullopt;
    ColumnStore& store = m_stores[column - 1];
    Given given{row, column, store.get(row.id), store.isModified(row.id)};
    store.set(row.id, converted);
    store.setModified(row.id, given.modifiedBefore);
    noteGiven(row.id, column);
    return given;
}

void PaneData::takeBack(const std::vector<Given>& given)
{
    for (auto g = given.rbegin(); g != given.rend(); ++g) {
        if (!lives(g->row) || g->column > columnCount()) continue;
        ColumnStore& store = m_stores[g->column - 1];
        store.set(g->row.id, g->before);
        store.setModified(g->row.id, g->modifiedBefore);
        noteGiven(g->row.id, g->column);
    }
}

std::vector<PaneData::Given> PaneData::giveMasterValues()
{
    std::vector<Given> given;
    for (const auto& [id, of] : m_masterOf) {
        if (!m_live[id] || statusById(id) != RowStatus::NewModified) continue;
        if (of.fate->state != RowFate::State::Sent && of.fate->state != RowFate::State::Saved) continue;
        if (std::find(m_delete.begin(), m_delete.end(), id) != m_delete.end()) continue;
        // The row follows its master row up to its write: it takes the values the master row was written
        // with, whatever it held for them (the key the master held when the row was added, since typed
        // over, set by a script or changed by the database).
        const std::vector<Value>& values = of.fate->values;
        for (const LinkColumn& l : of.link) {
            if (l.detail < 1 || l.detail > columnCount()) continue;
            if (l.master < 1 || l.master > static_cast<int>(values.size()) || values[l.master - 1].isNull()) continue;
            if (std::optional<Given> g = putGiven(keyOf(id), l.detail, values[l.master - 1])) given.push_back(std::move(*g));
        }
    }
    return given;
}

uint64_t PaneData::recordSent(const std::vector<SentRow>& rows, const std::string& table)
{
    const uint64_t mark = ++m_sendMarks;
    const size_t cols = m_stores.size();
    for (const SentRow& r : rows) {
        if (!lives(r.row)) continue;
        const uint32_t id = r.row.id;
        Written written{r.wrote == SentRow::Wrote::Deleted, {}, {}, table, mark};
        if (!written.deleted) {
            // An UPDATE leaves what the row's earlier statements wrote there; an INSERT makes the row anew.
            const Written* before = r.wrote == SentRow::Wrote::Updated ? writtenTo(id, table) : nullptr;
            if (before && !before->deleted && before->known.size() == cols) {
                written.known = before->known;
                written.values = before->values;
            } else {
                written.known.assign(cols, 0);
                written.values.assign(cols, Value());
            }
            for (size_t c = 0; c < cols; ++c) {
                const uint8_t use = c < r.columns.size() ? r.columns[c] : 0;
                if (use & (StatementWrite::Sets | StatementWrite::ReadsBack)) {
                    written.known[c] = 1;
                    written.values[c] = m_stores[c].get(id);
                } else if ((use & StatementWrite::FindsBy) && c < r.originals.size()) {
                    written.known[c] = 1;
                    written.values[c] = r.originals[c];
                }
            }
        }
        TableWay& there = tableWay(id, table);
        there.out.push_back(Sent{mark, false, std::move(written)});
        for (TableWay& t : m_ways[id].tables) t.undone = false;
        // A statement sent where the table held the row is a change of what it holds.
        if (there.state == RowSave::State::Written) moveTable(there, RowSave::Event::Changed);
        moveTable(there, RowSave::Event::Save);
        // (what it holds now is what was sent there)
        there.changedOut = false;
    }
    return mark;
}

void PaneData::settleSentRows(uint64_t mark, bool committed)
{
    std::vector<uint32_t> moved;
    for (auto& [id, way] : m_ways) {
        bool any = false;
        for (TableWay& t : way.tables) {
            const auto part =
                std::stable_partition(t.out.begin(), t.out.end(), [&](const Sent& s) { return s.lost || s.mark != mark; });
            if (part == t.out.end()) continue;
            // A statement counts what the row's earlier ones in the same table wrote, and stands for them
            // once it is committed (a later one of the same update, sent after them, too).
            for (auto s = part; s != t.out.end(); ++s)
                if (!committed) t.undone = true;
                else if (!t.holds || t.holds->mark <= s->written.mark) t.holds = std::move(s->written);
            t.out.erase(part, t.out.end());
            if (!lives(keyOf(id))) continue;
            // The table's way moves once the last block it was sent there in ends; an earlier end rolled back
            // leaves something to send again, as a change made meanwhile does.
            if (std::ranges::any_of(t.out, [](const Sent& s) { return !s.lost; })) {
                if (!committed) t.changedOut = true;
                continue;
            }
            const bool changed = t.changedOut;
            moveTable(t, committed ? RowSave::Event::Committed : RowSave::Event::RolledBack);
            if (committed && changed && t.holds && differsFrom(id, *t.holds)) moveTable(t, RowSave::Event::Changed);
            any = true;
        }
        if (any) moved.push_back(id);
    }
    for (uint32_t id : moved) waitOnlyToBeSent(id);
    for (uint32_t id : moved) tidyWay(id);
}

void PaneData::changedAsWritten(uint32_t id)
{
    const auto way = m_ways.find(id);
    if (way == m_ways.end()) return;
    for (TableWay& t : way->second.tables)
        if (t.state == RowSave::State::Pending && t.holds && !differsFrom(id, *t.holds)) moveTable(t, RowSave::Event::Retrieved);
}

void PaneData::newRowMoved(uint32_t id, bool deleted)
{
    // (a change of the row while it is out: the block's answer no longer finds it as sent)
    rowChanged(id);
    if (!deleted) waitOnlyToBeSent(id);
    // no table holds it: nothing of it for a save to send
    else if (!mayBeHeldByATable(id)) moveRow(id, RowSave::Event::Retrieved);
}

bool PaneData::mayBeHeldByATable(uint32_t id) const
{
    const auto way = m_ways.find(id);
    if (way == m_ways.end()) return false;
    const std::vector<TableWay>& tables = way->second.tables;
    return std::ranges::any_of(tables, [](const TableWay& t) {
        return t.state == RowSave::State::Sent || t.state == RowSave::State::InDoubt || (t.holds && !t.holds->deleted);
    });
}

bool PaneData::differsFromWritten(uint32_t id) const
{
    const auto way = m_ways.find(id);
    if (way == m_ways.end()) return true;
    bool any = false;
    for (const TableWay& t : way->second.tables) {
        if (!t.holds) continue;
        any = true;
        if (differsFrom(id, *t.holds)) return true;
    }
    return !any;
}

bool PaneData::differsFrom(uint32_t id, const Written& w) const
{
    const bool deleted = std::find(m_delete.begin(), m_delete.end(), id) != m_delete.end();
    if (w.deleted != deleted) return true;
    if (deleted) return false;
    // (a column the statements did not write holds what was retrieved, unless it changed since)
    for (size_t c = 0; c < m_stores.size(); ++c)
        if (c < w.known.size() && w.known[c] ? !sameValue(m_stores[c].get(id), w.values[c]) : m_stores[c].isModified(id))
            return true;
    return false;
}

const PaneData::Written* PaneData::writtenTo(uint32_t id, std::string_view table) const
{
    // Sent in a block not ended yet, the row is there as its last statement left it within that block; else
    // as last committed.
    const auto way = m_ways.find(id);
    if (way == m_ways.end()) return nullptr;
    for (const TableWay& t : way->second.tables) {
        if (!vr::equalsIgnoreCase(t.table, table)) continue;
        for (auto s = t.out.rbegin(); s != t.out.rend(); ++s)
            if (!s->lost) return &s->written;
        return t.holds ? &*t.holds : nullptr;
    }
    return nullptr;
}

void PaneData::itemsAgainstWritten(uint32_t id, const Written& written, std::vector<Value>& items,
                                   std::vector<uint8_t>& modified) const
{
    const size_t cols = m_stores.size();
    const size_t first = items.size(), flags = modified.size();
    auto known = [&](size_t c) { return c < written.known.size() && written.known[c]; };
    for (size_t c = 0; c < cols; ++c) {
        items.push_back(m_stores[c].get(id));
        // a column no statement wrote there holds what the row held: it changed as the row's flags say
        modified.push_back(static_cast<uint8_t>(known(c) ? !sameValue(items.back(), written.values[c]) : m_stores[c].isModified(id)));
    }
    for (size_t c = 0; c < cols; ++c) {
        if (known(c)) {
            items.push_back(written.values[c]);
            continue;
        }
        const Value* original = modified[flags + c] ? findOriginal(id, static_cast<int>(c)) : nullptr;
        items.push_back(original ? *original : items[first + c]);
    }
}

bool PaneData::rolledBackPending() const
{
    for (const auto& [id, way] : m_ways) {
        const std::vector<TableWay>& tables = way.tables;
        // (one in doubt stays pending by its own hold)
        if (std::ranges::none_of(tables, [](const TableWay& t) { return t.undone; }) || !m_live[id] || inDoubt(id))
            continue;
        if (std::find(m_delete.begin(), m_delete.end(), id) != m_delete.end()) {
            // a deleted row the database holds: retrieved, or written by an earlier commit
            if (!isRowNew(id) || std::ranges::any_of(tables, [](const TableWay& t) { return t.holds.has_value(); }))
                return true;
            continue;
        }
        const RowStatus st = statusById(id);
        if (st == RowStatus::DataModified || st == RowStatus::NewModified) return true;
    }
    return false;
}

void PaneData::listShower(DataPane* pane, bool shows)
{
    std::erase(m_shownBy, pane);
    if (shows) m_shownBy.push_back(pane);
}

bool PaneData::appendRetrieved(const std::vector<Value>& values)
{
    std::vector<Value> copy = values;
    return takeRetrieved(copy);
}

bool PaneData::takeRetrieved(std::vector<Value>& values)
{
    // A row after every id made so far gets each slot made with its value in one step.
    const bool fresh = slotsAtEnd();
    const uint32_t id = fresh ? static_cast<uint32_t>(m_status.size()) : newId();
    if (fresh) {
        m_status.push_back(static_cast<uint8_t>(RowStatus::NotModified));
        m_selected.push_back(0);
        m_live.push_back(1);
    }
    static const Value none;
    for (int c = 0; c < columnCount(); ++c) {
        ColumnStore& store = m_stores[c];
        Value* given = c < static_cast<int>(values.size()) ? &values[c] : nullptr;
        if (given && m_specs[c].kind == ColumnKind::Char && !given->isNull())
            // the value is ours to empty: the caller handed it over
            if (auto* text = const_cast<std::string*>(given->getIf<std::string>())) {
                // Text into a text column: cut to the declared width (n bytes are never more than n
                // characters) and moved, not copied.
                if (m_specs[c].width > 0 && text->size() > static_cast<size_t>(m_specs[c].width))
                    text->resize(ColumnStore::fittedLength(*text, m_specs[c].width));
                if (fresh) store.appendText(std::move(*text));
                else store.setText(id, std::move(*text));
                continue;
            }
        const Value& in = given ? *given : none;
        if (fresh && store.appendAsIs(in)) continue;
        Value v;
        if (!ColumnStore::convert(m_specs[c].kind, m_specs[c].width, in, v) &&
            // A database value of another type arrives as text or number: parse its text.
            !ColumnStore::parse(m_specs[c].kind, m_specs[c].width, in.toString(), v)) {
            if (fresh)
                for (int k = c; k < columnCount(); ++k) m_stores[k].appendNull();
            freeId(id);
            return false;
        }
        if (fresh) store.append(v);
        else store.set(id, v);
    }
    m_status[id] = static_cast<uint8_t>(RowStatus::NotModified);
    m_primary.push_back(id);
    primaryChanged();
    return true;
}

PaneData::RowKey PaneData::rowKey(long row, Buffer b) const
{
    const uint32_t id = rowId(row, b);
    return {id, id < m_generation.size() ? m_generation[id] : 0, m_epoch};
}

long PaneData::rowOf(const RowKey& key, Buffer b) const
{
    if (key.epoch != m_epoch || key.id >= m_live.size() || !m_live[key.id] ||
        key.generation != (key.id < m_generation.size() ? m_generation[key.id] : 0))
        return 0;
    if (b == Buffer::Primary) return rowNumber(key.id);
    const std::vector<uint32_t>& ids = buffer(b);
    const auto at = std::find(ids.begin(), ids.end(), key.id);
    return at == ids.end() ? 0 : static_cast<long>(at - ids.begin()) + 1;
}

// ---------------------------------------------------------------- items

PaneData::Original* PaneData::findOriginalEntry(uint32_t id, int column)
{
    if (id >= m_originalHead.size()) return nullptr;
    for (uint32_t at = m_originalHead[id]; at != 0;) {
        Original& o = m_originals[at - 1];
        if (o.column == column) return &o;
        at = o.next;
    }
    return nullptr;
}

Value* PaneData::findOriginal(uint32_t id, int column)
{
    Original* o = findOriginalEntry(id, column);
    return o ? &o->value : nullptr;
}

void PaneData::addOriginal(uint32_t id, int column, Value value)
{
    if (id >= m_originalHead.size()) m_originalHead.resize(std::max<size_t>(id + 1, m_status.size()), 0);
    m_originals.push_back({std::move(value), id, m_originalHead[id], column, makerIndex()});
    m_originalHead[id] = static_cast<uint32_t>(m_originals.size());
}

void PaneData::forgetOriginals(uint32_t id)
{
    if (id >= m_originalHead.size()) return;
    for (uint32_t at = m_originalHead[id]; at != 0;) {
        Original& o = m_originals[at - 1];
        o.id = UINT32_MAX;
        o.value = Value();
        ++m_freedOriginals;
        at = o.next;
    }
    m_originalHead[id] = 0;
    if (m_freedOriginals > 64 && m_freedOriginals > m_originals.size() / 2) rechainOriginals();
}

void PaneData::clearOriginals()
{
    for (size_t k = 0; k < m_originals.size(); ++k)
        if (const Original& o = m_originals[k]; o.id != UINT32_MAX) m_originalHead[o.id] = 0;
    m_originals.truncate(0);
    m_freedOriginals = 0;
}

void PaneData::rechainOriginals()
{
    size_t kept = 0;
    for (size_t k = 0; k < m_originals.size(); ++k)
        if (m_originals[k].id != UINT32_MAX) {
            if (kept != k) m_originals[kept] = std::move(m_originals[k]);
            ++kept;
        }
    m_originals.truncate(kept);
    m_freedOriginals = 0;
    std::fill(m_originalHead.begin(), m_originalHead.end(), 0);
    for (size_t i = 0; i < m_originals.size(); ++i) {
        Original& o = m_originals[i];
        o.next = m_originalHead[o.id];
        m_originalHead[o.id] = static_cast<uint32_t>(i + 1);
    }
}

const Value* PaneData::originalById(uint32_t id, int column) const { return findOriginal(id, column); }

Value PaneData::itemById(uint32_t id, int column, bool original) const
{
    if (original)
        if (const Value* v = findOriginal(id, column)) return *v;
    return m_stores[column].get(id);
}

void PaneData::itemsForUpdate(uint32_t id, bool originals, std::vector<Value>& items, std::vector<uint8_t>& modified) const
{
    const size_t cols = m_stores.size();
    const size_t first = items.size();
    for (size_t c = 0; c < cols; ++c) {
        items.push_back(m_stores[c].get(id));
        modified.push_back(static_cast<uint8_t>(m_stores[c].isModified(id)));
    }
    if (!originals) return;
    for (size_t c = 0; c < cols; ++c) {
        // Only a changed item keeps an original apart.
        const Value* original = modified[modified.size() - cols + c] ? findOriginal(id, static_cast<int>(c)) : nullptr;
        items.push_back(original ? *original : items[first + c]);
    }
}

Expression* PaneData::computed(const std::string& lowerName) const
{
    if (m_cacheOwner != this) {
        // Moved from another object: the cached expressions still read the old one.
        m_computedCache.clear();
        m_evaluated.clear();
        m_cacheOwner = this;
    }
    auto it = m_computedCache.find(lowerName);
    if (it != m_computedCache.end()) return it->second.get();
    auto text = m_computedText.find(lowerName);
    if (text == m_computedText.end()) return nullptr;
    std::string error;
    auto e = Expression::compile(text->second, *this, error);
    Expression* raw = e.get();
    m_computedCache[lowerName] = std::move(e);
    return raw;
}

std::optional<Value> PaneData::getItem(long row, int column, Buffer b, bool original) const
{
    if (!validRow(row, b) || column < 1 || column > columnCount()) return std::nullopt;
    return itemById(rowId(row, b), column - 1, original);
}

std::optional<Value> PaneData::getItem(long row, std::string_view name, Buffer b, bool original) const
{
    if (int c = columnNumber(name)) return getItem(row, c, b, original);
    if (b != Buffer::Primary || !validRow(row)) return std::nullopt;
    Expression* e = computed(vr::lowerAscii(name));
    if (!e) return std::nullopt;
    Scalar s = e->evaluate(rowId(row, b));
    switch (s.type) {
    case XType::Number: return s.null ? Value::nullOf(ValueType::Double) : Value(s.num);
    case XType::String: return s.null ? Value::nullOf(ValueType::String) : Value(s.str);
    case XType::Boolean: return s.null ? Value::nullOf(ValueType::Boolean) : Value(s.b);
    case XType::Date: return s.null ? Value::nullOf(ValueType::Date) : Value(Date::fromDayNumber(static_cast<int32_t>(s.i)));
    case XType::Time: return s.null ? Value::nullOf(ValueType::Time) : Value(Time::fromMicros(s.i));
    case XType::DateTime: {
        auto dt = s.null ? std::nullopt : DateTime::fromTotalMicros(s.i);
        return dt ? Value(*dt) : Value::nullOf(ValueType::DateTime);
    }
    case XType::Any: return Value::nullOf(ValueType::Unset);
    }
    return std::nullopt;
}

int PaneData::setItem(long row, int column, const Value& value, Buffer b)
{
    if (!validRow(row, b) || column < 1 || column > columnCount()) return -1;
    const ColumnSpec& spec = m_specs[column - 1];
    Value converted;
    if (!ColumnStore::convert(spec.kind, spec.width, value, converted)) return -1;
    const uint32_t id = rowId(row, b);
    ColumnStore& store = m_stores[column - 1];
    auto status = static_cast<RowStatus>(m_status[id]);
    if (status == RowStatus::NotModified || status == RowStatus::DataModified) {
        // The value before the first change only: later changes leave it, and read nothing for it, but
        // the item's change is the latest maker's.
        // The slot is written below: its text moves to the originals.
        if (Original* o = findOriginalEntry(id, column - 1)) o->maker = makerIndex();
        else addOriginal(id, column - 1, store.take(id));
        m_status[id] = static_cast<uint8_t>(RowStatus::DataModified);
        if (m_maker.held) m_anyHeld = true;
    } else {
        m_status[id] = static_cast<uint8_t>(RowStatus::NewModified);
        // A new row is its maker's; a held change made in it holds the row.
        if (id >= m_madeBy.size() || m_madeBy[id] == 0) rowMade(id);
        else if (m_maker.held) rowMade(id, false);
    }
    rowChanged(id);
    if (b == Buffer::Primary) noteChange({RowChange::Kind::Value, row, column});
    // A new row follows its master row's values up to the master's write; a link value set once that write is
    // committed is its own.
    if (!m_masterOf.empty())
        if (const auto of = m_masterOf.find(id); of != m_masterOf.end() && of->second.fate->state == RowFate::State::Saved)
            std::erase_if(of->second.link, [column](const LinkColumn& l) { return l.detail == column; });
    // Converted text is this call's own: it moves into the slot instead of being copied again.
    if (spec.kind == ColumnKind::Char && !converted.isNull())
        if (auto* text = const_cast<std::string*>(converted.getIf<std::string>())) {
            store.setText(id, std::move(*text));
            store.setModified(id, true);
            changedAsWritten(id);
            return 1;
        }
    store.set(id, converted);
    store.setModified(id, true);
    changedAsWritten(id);
    return 1;
}

int PaneData::getItemStatus(long row, int column, Buffer b) const
{
    if (!validRow(row, b) || column < 0 || column > columnCount()) return -1;
    const uint32_t id = rowId(row, b);
    if (column == 0) return m_status[id];
    return m_stores[column - 1].isModified(id) ? 1 : 0;
}

RowStatus PaneData::rowStatus(long row, Buffer b) const { return statusById(rowId(row, b)); }

std::optional<std::string> PaneData::codeDisplay(int column, const Value& value) const
{
    if (column < 0 || column >= columnCount() || value.isNull()) return std::nullopt;
    const ColumnSpec& spec = m_specs[column];
    if (spec.codeTable.empty()) return std::nullopt;
    const std::string text = ColumnStore::exportText(value);
    for (const auto& e : spec.codeTable) {
        if (e.data == text) return e.display;
        Value parsed;
        if (value.isNumeric() && ColumnStore::parse(ColumnKind::Number, 0, e.data, parsed) && !parsed.isNull() &&
            parsed.toDouble() == value.toDouble())
            return e.display;
    }
    return std::nullopt;
}

std::string PaneData::displayText(long row, int column, Buffer b) const
{
    auto v = getItem(row, column, b);
    if (!v || v->isNull()) return "";
    if (auto shown = lookUpDisplay(column - 1, rowId(row, b))) return *shown;
    const ColumnSpec& spec = m_specs[column - 1];
    if (spec.format.empty()) return throughMask(spec, *v);
    if (vr::lowerAscii(spec.format) == "[general]") return v->toString();
    auto text = String(*v, spec.format);
    return text.isNull() ? "" : text.value();
}

std::string PaneData::maskedText(long row, int column) const
{
    auto v = getItem(row, column);
    if (!v || v->isNull()) return "";
    return throughMask(m_specs[column - 1], *v);
}

// A numeric mask is a number's picture on a column not of text; on one of text it is a string mask.
static bool isNumberMask(const ColumnSpec& spec)
{
    return spec.kind != ColumnKind::Char && editmask::isNumeric(spec.editMask);
}

std::string PaneData::throughMask(const ColumnSpec& spec, const Value& v)
{
    const std::string& mask = spec.editMask;
    if (mask.empty() || vr::lowerAscii(mask) == "[general]") return v.toString();
    const bool number = isNumberMask(spec);
    // A text shows at a string mask's positions with its literals between them, as it was typed; a text
    // that does not fit the mask shows as it is, so that nothing it holds is hidden.
    if (v.type() == ValueType::String && !number && editmask::hasPositions(mask)) {
        const std::string text = v.toString();
        const auto held = editmask::storedCharacters(mask, text);
        return held ? editmask::shownAt(mask, *held) : text;
    }
    // a numeric mask's leading sign is the number's, shown when it is negative
    auto text = String(v, number ? editmask::numberPicture(mask) : mask);
    return text.isNull() ? "" : text.value();
}

std::string PaneData::typingMask(int column) const
{
    if (column < 1 || column > columnCount()) return "";
    const ColumnSpec& spec = m_specs[column - 1];
    if (spec.editStyle != "editmask" || !spec.codeTable.empty()) return "";
    switch (spec.kind) {
    case ColumnKind::Date:
    case ColumnKind::DateTime:
    case ColumnKind::Time:
    case ColumnKind::Timestamp: return "";
    default: return spec.editMask;
    }
}

bool PaneData::numberMask(int column) const
{
    return column >= 1 && column <= columnCount() && isNumberMask(m_specs[column - 1]);
}

std::optional<std::string> PaneData::typedEntry(int column, const std::string& text) const
{
    const std::string mask = typingMask(column);
    if (numberMask(column) || !editmask::hasPositions(mask)) return text;
    return editmask::positionsOf(mask, text);
}

// ---------------------------------------------------------------- selection

int PaneData::selectRow(long row, bool on)
{
    if (row == 0) {
        for (uint32_t id : m_primary) m_selected[id] = on;
        return 1;
    }
    if (!validRow(row)) return -1;
    m_selected[rowId(row, Buffer::Primary)] = on;
    return 1;
}

bool PaneData::isSelectedRow(long row) const { return validRow(row) && m_selected[rowId(row, Buffer::Primary)]; }

long PaneData::getSelectedRow(long after) const
{
    if (after >= rowCount()) return 0;
    for (long r = std::max<long>(after, 0) + 1; r <= rowCount(); ++r)
        if (m_selected[m_primary[r - 1]]) return r;
    return 0;
}

// ---------------------------------------------------------------- import / export

long PaneData::importString(std::string_view text)
{
    // Room for every row at once: the columns then fill without moving what they hold. Blank lines make no
    // row and are not counted, so a text of nothing but line ends makes nothing.
    size_t lines = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t eol = std::min(text.find('\n', at), text.size());
        if (eol > at && !(eol == at + 1 && text[at] == '\r')) ++lines;
        at = eol + 1;
    }
    // With no freed id to give again, the rows take the ids after every id made so far, and each column's
    // slot is made with its value, in row order; a refused text takes every one of them back.
    const bool batch = slotsAtEnd();
    const size_t base = m_status.size();
    if (batch) {
        m_status.resize(base + lines, static_cast<uint8_t>(RowStatus::NewModified));
        m_selected.resize(base + lines, 0);
        m_live.resize(base + lines, 1);
        for (auto& s : m_stores) s.reserve(base + lines);
    } else {
        reserveRows(lines);
    }
    std::vector<uint32_t> added;
    if (!batch) added.reserve(lines);
    size_t made = 0;
    std::string field;
    size_t pos = 0;
    // Escapes are rare: the next '~' of the whole text tells which lines have any.
    size_t tilde = text.find('~');
    bool failed = false;
    while (pos < text.size() && !failed) {
        size_t eol = text.find('\n', pos);
        std::string_view line = text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        const size_t lineStart = pos;
        pos = eol == std::string_view::npos ? text.size() : eol + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (batch && made == lines) break;  // never: the count above skips the same lines
        if (tilde != std::string_view::npos && tilde < lineStart) tilde = text.find('~', lineStart);
        const bool escaped = tilde != std::string_view::npos && tilde < lineStart + line.size();
        uint32_t id = 0;
        if (!batch) {
            id = newId();
            added.push_back(id);
            m_status[id] = static_cast<uint8_t>(RowStatus::NewModified);
        }
        ++made;
        size_t start = 0;
        int c = 0;
        for (; c < columnCount() && start <= line.size(); ++c) {
            size_t tab = line.find('\t', start);
            std::string_view raw = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
            start = tab == std::string_view::npos ? line.size() + 1 : tab + 1;
            std::string_view value = raw;
            if (escaped && raw.find('~') != std::string_view::npos) {
                unescapeField(raw, field);
                value = field;
            }
            ColumnStore& store = m_stores[c];
            if (batch ? !store.appendParsed(m_specs[c].width, value) : !store.parseInto(id, m_specs[c].width, value)) {
                failed = true;
                break;
            }
            if (!batch) store.setModified(id, !store.isNull(id));
        }
        // Fields the line lacks are NULL.
        if (batch && !failed)
            for (; c < columnCount(); ++c) m_stores[c].appendNull();
    }
    if (batch) {
        if (failed) made = 0;
        m_status.resize(base + made);
        m_selected.resize(base + made);
        m_live.resize(base + made);
        for (auto& s : m_stores) s.resize(base + made);
        if (failed) return -4;
        for (auto& s : m_stores) s.markModifiedWhereSet(base, made);
        added.resize(made);
        for (size_t k = 0; k < made; ++k) added[k] = static_cast<uint32_t>(base + k);
    } else if (failed) {
        for (uint32_t id : added) freeId(id);
        return -4;
    }
    for (uint32_t id : added) rowMade(id);
    m_primary.insert(m_primary.end(), added.begin(), added.end());
    primaryChanged();
    return static_cast<long>(added.size());
}

long PaneData::importFile(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary | std::ios::ate);
    if (!in) return -1;
    const std::streamoff size = in.tellg();
    if (size < 0) return -1;
    if (size > kImportFileCap) return -3;
    std::string text(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size)) return -1;
    return importString(text);
}

std::string PaneData::exportText(Buffer b) const
{
    std::string out;
    for (uint32_t id : buffer(b)) {
        for (int c = 0; c < columnCount(); ++c) {
            if (c) out += '\t';
            escapeField(ColumnStore::exportText(m_stores[c].get(id)), out);
        }
        out += '\n';
    }
    return out;
}

// ---------------------------------------------------------------- filter, sort, find

int PaneData::setFilter(std::string_view text, std::string* error)
{
    std::string trimmed(text);
    if (trimmed.find_first_not_of(" \t\r\n") == std::string::npos) {
        m_filterText.reset();
        m_filterValue.reset();
        return 1;
    }
    std::string err;
    if (!Expression::compile(text, *this, err, {.requireBoolean = true})) {
        if (error) *error = err;
        return -1;
    }
    m_filterText = std::string(text);
    m_filterValue.reset();
    return 1;
}

int PaneData::filter()
{
    // The rows decided on are those shown and those filtered out before, in that order. They are read where
    // they lie; a condition whose aggregates run over all of them gets them as one list.
    const std::span<const uint32_t> shown(m_primary), hidden(m_filter);
    const size_t n = shown.size() + hidden.size();
    std::vector<uint8_t> keep;  // 1 or 0 per row, shown rows first
    if (m_filterValue) {
        auto test = valueTest(m_filterValue->column, m_filterValue->value);
        if (!test) return -1;
        keep.resize(n);
        size_t i = 0;
        for (std::span<const uint32_t> rows : {shown, hidden})
            for (uint32_t row : rows) keep[i++] = (*test)(row) ? 1 : 0;
    } else if (m_filterText) {
        std::string err;
        auto e = Expression::compile(*m_filterText, *this, err, {.requireBoolean = true});
        if (!e) return -1;
        if (e->usesAggregates()) {
            std::vector<uint32_t> all;
            all.reserve(n);
            all.insert(all.end(), shown.begin(), shown.end());
            all.insert(all.end(), hidden.begin(), hidden.end());
            e->setAggregateRows(&all);
            e->evaluateTruth(all.data(), all.size(), keep);
        } else {
            e->evaluateTruth(shown, hidden, keep);
        }
        if (e->overBudget()) return -1;  // nothing moved
    } else {
        keep.assign(n, 1);
    }
    // The rows move within the two lists, in order: the kept ones of the shown list stay at its front and
    // those of the filtered list join them; the others of the filtered list close up at its front, and the
    // others of the shown list go before them. Which way a row goes is as good as random, and a branch on it
    // mispredicts about every other row: each row is written at both of its places and only the cursor its
    // byte picks moves on (both cursors in registers; a cursor never passes the row being read, and one slot
    // more takes the write of a row that went the other way).
    const size_t shownCount = shown.size(), hiddenCount = hidden.size();
    const uint8_t* keeps = keep.data();
    const size_t keptShown = static_cast<size_t>(std::count(keeps, keeps + shownCount, uint8_t{1}));
    const size_t keptHidden = static_cast<size_t>(std::count(keeps + shownCount, keeps + n, uint8_t{1}));
    std::vector<uint32_t> dropped(shownCount - keptShown + 1);
    {
        uint32_t* toKept = m_primary.data();
        uint32_t* toDropped = dropped.data();
        for (size_t i = 0; i < shownCount; ++i) {
            const uint32_t row = m_primary[i];
            const size_t k = keeps[i];
            *toKept = row;
            *toDropped = row;
            toKept += k;
            toDropped += 1 - k;
        }
    }
    m_primary.resize(keptShown + keptHidden + 1);
    {
        uint32_t* toKept = m_primary.data() + keptShown;
        uint32_t* toHidden = m_filter.data();
        const uint8_t* hiddenKeeps = keeps + shownCount;
        for (size_t i = 0; i < hiddenCount; ++i) {
            const uint32_t row = m_filter[i];
            const size_t k = hiddenKeeps[i];
            *toKept = row;
            *toHidden = row;
            toKept += k;
            toHidden += 1 - k;
        }
    }
    m_primary.resize(keptShown + keptHidden);
    m_filter.resize(hiddenCount - keptHidden);
    m_filter.insert(m_filter.begin(), dropped.begin(), dropped.end() - 1);
    primaryChanged();
    return 1;
}

int PaneData::setSort(std::string_view text, std::string* error)
{
    std::vector<Parser::SortKey> keys;
    std::string err;
    if (!Parser::parseSortKeys(text, keys, err)) {
        if (error) *error = err;
        return -1;
    }
    std::vector<RowSorter::Key> bound;
    for (auto& k : keys) {
        if (!Expression::compileTree(*k.expr, k.text, *this, err)) {
            if (error) *error = err;
            return -1;
        }
        bound.push_back({k.text, k.ascending});
    }
    m_sortKeys = std::move(bound);
    return 1;
}

std::string PaneData::sortText() const
{
    std::string out;
    for (const auto& k : m_sortKeys) {
        if (!out.empty()) out += ", ";
        out += k.text + (k.ascending ? " A" : " D");
    }
    return out;
}

int PaneData::sort()
{
    if (m_sortKeys.empty() || m_primary.size() < 2) return 1;
    if (!RowSorter::sort(m_primary, m_sortKeys, *this)) return -1;
    primaryChanged();
    return 1;
}

long PaneData::overBudget(std::string* error)
{
    if (error) *error = "The expression needs too much work to evaluate";
    return -1;
}

long PaneData::find(std::string_view expression, long start, long end, std::string* error)
{
    std::string err;
    auto e = Expression::compile(expression, *this, err, {.requireBoolean = true});
    if (!e) {
        if (error) *error = err;
        return -1;
    }
    const long n = rowCount();
    if (n == 0) return 0;
    if (start < 0 || end < 0) return -5;
    if (start == 0) start = 1;
    if (start <= end) {
        if (start > n) return 0;
        end = std::min(end, n);
        if (start > end) return 0;
        long hit = e->findFirst(m_primary.data() + (start - 1), static_cast<size_t>(end - start + 1));
        if (e->overBudget()) return overBudget(error);
        return hit < 0 ? 0 : start + hit;
    }
    // Backwards: from start down to end.
    start = std::min(start, n);
    end = std::max(end, 1L);
    if (end > start) return 0;
    std::vector<uint32_t> ids;
    ids.reserve(static_cast<size_t>(start - end + 1));
    for (long r = start; r >= end; --r) ids.push_back(m_primary[r - 1]);
    long hit = e->findFirst(ids.data(), ids.size());
    if (e->overBudget()) return overBudget(error);
    return hit < 0 ? 0 : start - hit;
}

std::optional<std::function<bool(uint32_t)>> PaneData::valueTest(int column, const Value& value) const
{
    if (column < 1 || column > columnCount()) return std::nullopt;
    const ColumnStore& store = m_stores[column - 1];
    if (value.isNull()) return [&store](uint32_t id) { return store.isNull(id); };
    Value typed;
    if (columnXType(m_specs[column - 1].kind) == XType::Number) {
        // Numbers compare by value whatever their types: 800.5 is no long 800, 0.1 + 0.2 is no 0.3.
        if (!value.isNumeric()) return std::nullopt;
        typed = value;
    } else if (!ColumnStore::convert(m_specs[column - 1].kind, 0, value, typed)) {
        return std::nullopt;
    }
    return [&store, typed](uint32_t id) { return !store.isNull(id) && isTrue(store.get(id).equals(typed)); };
}

std::optional<std::string> PaneData::valueCondition(int column, const Value& value) const
{
    const std::string ref = "#" + std::to_string(column);
    if (value.isNull()) return "IsNull(" + ref + ")";
    Value typed = value;
    if (columnXType(m_specs[column - 1].kind) != XType::Number) ColumnStore::convert(m_specs[column - 1].kind, 0, value, typed);
    auto literal = expressionLiteral(typed);
    if (!literal) return std::nullopt;
    return ref + " = " + *literal;
}

long PaneData::findValue(int column, const Value& value, long start, long end)
{
    auto test = valueTest(column, value);
    if (!test) return -1;
    const long n = rowCount();
    if (n == 0) return 0;
    if (start < 0 || end < 0) return -5;
    if (start == 0) start = 1;
    const long step = start <= end ? 1 : -1;
    if (step > 0) {
        end = std::min(end, n);
    } else {
        start = std::min(start, n);
        end = std::max(end, 1L);
    }
    for (long r = start; step > 0 ? r <= end : r >= end; r += step)
        if ((*test)(m_primary[static_cast<size_t>(r - 1)])) return r;
    return 0;
}

int PaneData::setFilterValue(int column, const Value& value)
{
    if (!valueTest(column, value)) return -1;
    auto text = valueCondition(column, value);
    if (!text) return -1;
    m_filterValue = FilterValue{column, value};
    m_filterText = std::move(*text);
    return 1;
}

std::optional<std::string> PaneData::evaluate(std::string_view expression, long row, std::string* error)
{
    if (m_cacheOwner != this) {
        // moved from another object: the cached expressions still read the old one
        m_computedCache.clear();
        m_evaluated.clear();
        m_cacheOwner = this;
    }
    auto known = m_evaluated.find(expression);
    if (known == m_evaluated.end()) {
        // a script may evaluate texts without end: the cache is emptied rather than left to grow
        if (m_evaluated.size() >= kEvaluatedKept) m_evaluated.clear();
        Evaluated compiled;
        compiled.expression = Expression::compile(expression, *this, compiled.error);
        known = m_evaluated.emplace(std::string(expression), std::move(compiled)).first;
    }
    const std::shared_ptr<Expression> e = known->second.expression;
    if (!e) {
        if (error) *error = known->second.error;
        return std::nullopt;
    }
    // Row 1 of an empty pane is asked for page numbers of the (empty) report: it evaluates without a row.
    const bool noRow = row == 0 || (row == 1 && rowCount() == 0);
    if (!noRow && !validRow(row)) {
        if (error) *error = "Row " + std::to_string(row) + " does not exist";
        return std::nullopt;
    }
    Scalar value = e->evaluate(noRow ? kNoRow : rowId(row, Buffer::Primary));
    if (e->overBudget()) {
        overBudget(error);
        return std::nullopt;
    }
    return scalarText(value);
}

size_t PaneData::memoryBytes() const
{
    size_t bytes = 0;
    for (const auto& s : m_stores) bytes += s.memoryBytes();
    bytes += m_status.capacity() + m_selected.capacity() + m_live.capacity();
    bytes += (m_primary.capacity() + m_delete.capacity() + m_filter.capacity() + m_free.capacity()) * sizeof(uint32_t);
    bytes += m_madeBy.capacity() * sizeof(uint32_t) + m_rowHeld.capacity();
    return bytes;
}

// ---------------------------------------------------------------- RowSource

NameBinding PaneData::bind(std::string_view name) const
{
    auto it = m_columnIndex.find(vr::lowerAscii(name));
    if (it != m_columnIndex.end()) return {NameBinding::Kind::Column, it->second, columnXType(m_specs[it->second].kind), ""};
    auto c = m_computedText.find(vr::lowerAscii(name));
    if (c != m_computedText.end()) return {NameBinding::Kind::Computed, -1, XType::Any, c->second};
    return {};
}

NameBinding PaneData::bindNumber(long n) const
{
    if (n < 1 || n > columnCount()) return {};
    return {NameBinding::Kind::Column, static_cast<int>(n - 1), columnXType(m_specs[n - 1].kind), ""};
}

void PaneData::gather(int column, const uint32_t* rows, size_t n, ColumnVector& out) const
{
    m_stores[column].gather(rows, n, out);
}

bool PaneData::columnData(int column, ColumnData& out) const
{
    const ColumnStore& s = m_stores[column];
    out = ColumnData{};
    switch (s.storage()) {
    case ColumnStore::Storage::Real: out.reals = s.reals().data(); break;
    case ColumnStore::Storage::Int: out.ints = s.ints().data(); break;
    case ColumnStore::Storage::Text: out.texts = s.texts().data(); break;
    case ColumnStore::Storage::Dec: return false;
    }
    out.nullBits = s.nullBits();
    out.size = s.size();
    return true;
}

long PaneData::rowNumber(uint32_t row) const
{
    if (!m_positionsValid) {
        m_positions.assign(m_status.size(), 0);
        for (size_t p = 0; p < m_primary.size(); ++p) m_positions[m_primary[p]] = static_cast<uint32_t>(p + 1);
        m_positionsValid = true;
    }
    return row < m_positions.size() ? m_positions[row] : 0;
}

bool PaneData::isRowNew(uint32_t row) const
{
    if (row >= m_status.size()) return false;
    auto s = static_cast<RowStatus>(m_status[row]);
    return s == RowStatus::New || s == RowStatus::NewModified;
}

bool PaneData::isRowModified(uint32_t row) const
{
    if (row >= m_status.size()) return false;
    auto s = static_cast<RowStatus>(m_status[row]);
    return s == RowStatus::DataModified || s == RowStatus::NewModified;
}

std::optional<std::string> PaneData::lookUpDisplay(int column, uint32_t row) const
{
    if (column < 0 || column >= columnCount() || row >= m_status.size()) return std::nullopt;
    Value v = m_stores[column].get(row);
    if (auto shown = codeDisplay(column, v)) return shown;
    if (m_view.dropDownDisplay && m_specs[column].editStyle == "dddw") return m_view.dropDownDisplay(column, v);
    return std::nullopt;
}

long PaneData::page(uint32_t row) const
{
    long number = row == kNoRow ? 1 : rowNumber(row);
    if (number < 1) number = 1;  // row context of row 1 when the row is not in view
    return m_view.pageOfRow ? std::max(0L, m_view.pageOfRow(number)) : 1;
}

long PaneData::pageCount() const { return m_view.pageCount ? std::max(0L, m_view.pageCount()) : 1; }

long PaneData::pageAcross() const { return m_view.pageAcross ? std::max(1L, m_view.pageAcross()) : 1; }

long PaneData::pageCountAcross() const
{
    return m_view.pageCountAcross ? std::max(1L, m_view.pageCountAcross()) : 1;
}

std::vector<int> PaneData::groupColumns(int level) const
{
    std::vector<int> columns;
    for (int l = 0; l < level && level <= static_cast<int>(m_groups.size()); ++l)
        for (const std::string& name : m_groups[static_cast<size_t>(l)])
            if (int c = columnNumber(name); c > 0) columns.push_back(c);
    return columns;
}

void PaneData::groupKeys(int level, const std::vector<uint32_t>& rows, std::vector<long>& keys) const
{
    const std::vector<int> columns = groupColumns(level);
    keys.assign(rows.size(), 0);
    for (size_t i = 1; i < rows.size(); ++i) {
        bool same = true;
        for (int c : columns) {
            const Value a = m_stores[static_cast<size_t>(c - 1)].get(rows[i - 1]);
            const Value b = m_stores[static_cast<size_t>(c - 1)].get(rows[i]);
            if (a.isNull() != b.isNull() || (!a.isNull() && !isTrue(a.equals(b)))) {
                same = false;
                break;
            }
        }
        keys[i] = same ? keys[i - 1] : keys[i - 1] + 1;
    }
}

bool PaneData::changesSince(uint64_t since, std::vector<RowChange>& out) const
{
    out.clear();
    if (since > m_changeCount || m_changeCount - since > kKeptChanges) return false;
    for (uint64_t at = since; at < m_changeCount; ++at) {
        const RowChange& change = m_changes[at % kKeptChanges];
        if (change.kind == RowChange::Kind::Other) return false;
        out.push_back(change);
    }
    return true;
}

std::string PaneData::describe(std::string_view request) const
{
    return m_view.describe ? m_view.describe(request) : "!";
}

}  // namespace vr::dp
