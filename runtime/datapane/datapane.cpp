// The DataPane engine: definition and rows kept in step, current row and edit, events, database seams.
#include "runtime/datapane/datapane.h"
#include "runtime/core/ascii.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "runtime/datapane/save_run.h"
#include "runtime/datapane/definition_source.h"
#include "runtime/datapane/syntax/describer.h"
#include "runtime/datapane/syntax/syntax_reader.h"
#include "runtime/io/drive_map.h"
#include "runtime/datapane/syntax/evaluator.h"

namespace vr::dp {

// What the definition asks of the rows: Evaluate, answers kept at run time, compile checks.
class DataPane::Bridge : public Evaluator {
public:
    explicit Bridge(DataPane& pane) : m_pane(pane) {}
    // What Describe evaluates asks about the report as shown: Page() is the page on screen.
    std::optional<std::string> evaluate(std::string_view expression, long row) override
    {
        const bool outer = m_pane.m_describing;
        m_pane.m_describing = true;
        auto answer = m_pane.evaluate(expression, row);
        m_pane.m_describing = outer;
        return answer;
    }
    std::optional<std::string> describeRuntime(std::string_view path) override
    {
        const PaneData& d = *m_pane.m_data;
        if (path == "datapane.data") return m_pane.m_queryMode ? m_pane.m_criteria.exportText() : d.exportText();
        if (path == "datapane.table.sort") return d.sortText();
        if (path == "datapane.table.filter") return d.filterText().value_or("?");
        if (path == "datapane.firstrowonpage") return std::to_string(m_pane.firstRowOnPage());
        return std::nullopt;
    }
    std::optional<std::string> checkExpression(std::string_view expression, const PaneModel& definition) override
    {
        // An empty compute is allowed (the status bar defines one); it shows nothing.
        if (expression.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
        // Names are bound against the definition as the Modify has changed it so far, not against the rows'
        // columns and computed fields, which follow only once the whole Modify succeeded.
        DefinitionSource source(definition);
        std::string error;
        if (Expression::compile(expression, source, error)) return std::nullopt;
        return error;
    }

private:
    DataPane& m_pane;
};

DataPane::DataPane() : m_bridge(std::make_unique<Bridge>(*this)), m_data(std::make_shared<PaneData>())
{
    m_definition.setListener([this](const ChangeSet& changes) { definitionChanged(changes); });
    m_data->listShower(this, true);
    rebuildData();
}

DataPane::~DataPane()
{
    m_data->listShower(this, false);
    // Rows shared with another pane outlive this one: their view context must not call back into it.
    if (m_viewData) m_viewData->setViewContext({});
}

// ---------------------------------------------------------------- definition

int DataPane::create(std::string_view syntax, std::string* error)
{
    // A text without a single clause ("" or only "release 5;") would replace the object by an empty one.
    try {
        SyntaxReader reader(syntax);
        if (reader.readSyntax().clauses.empty()) {
            if (error) *error = SyntaxError::at(syntax, syntax.size(), "the text holds no DataPane definition.").text();
            return -1;
        }
    } catch (const SyntaxFailure&) {
        // a malformed text: the definition reports where
    }
    return m_definition.create(syntax, error);
}

void DataPane::assign(PaneModel model) { m_definition.assign(std::move(model)); }

std::string DataPane::describe(std::string_view request) { return m_definition.describe(request, m_bridge.get()); }

std::string DataPane::modify(std::string_view text)
{
    const ColumnGate before = currentColumnGate();
    std::string error = m_definition.modify(text, m_bridge.get());
    leaveClosedColumn(before);
    return error;
}

std::string DataPane::setAttribute(std::string_view path, std::string_view value)
{
    const ColumnGate before = currentColumnGate();
    std::string error = m_definition.setAttribute(path, value, m_bridge.get());
    leaveClosedColumn(before);
    return error;
}

DataPane::ColumnGate DataPane::currentColumnGate() const
{
    ColumnGate gate;
    const std::string name = getColumnName();
    const int oi = name.empty() ? -1 : model().columnObjectIndex(name);
    if (oi < 0) return gate;
    const AttributeList& attrs = model().objects()[static_cast<size_t>(oi)].attrs;
    gate.column = m_currentColumn;
    gate.tabSequence = attrs.get("tabsequence", "");
    gate.visible = attrs.get("visible", "");
    gate.protect = attrs.get("protect", "");
    gate.hidden = hiddenFromPerson(name);
    return gate;
}

void DataPane::leaveClosedColumn(const ColumnGate& before)
{
    // Only a change to the column itself moves the cell: one that leaves a column closed in this row alone
    // (a protect condition, a resized column) does not.
    if (before.column == 0 || currentColumnGate() == before || canTakeFocus(m_currentColumn)) return;
    // The next column after the closed one's place in the tab order, going round to the first.
    const long place = roundedNumberOr(before.tabSequence, 0);
    const std::vector<std::pair<long, int>> order = tabOrder();
    const auto after = std::find_if(order.begin(), order.end(), [place](const auto& e) { return e.first > place; });
    const size_t from = static_cast<size_t>(after - order.begin());
    m_currentColumn = 0;
    for (size_t i = 0; i < order.size() && m_currentColumn == 0; ++i) {
        const int column = order[(from + i) % order.size()].second;
        if (canTakeFocus(column)) m_currentColumn = column;
    }
    // What was typed into the closed column is not written there any more.
    enterCell();
}

std::string DataPane::attributeFor(std::string_view object, std::string_view attribute, long row)
{
    const PaneModel& m = model();
    int oi = m.objectIndex(object);
    if (oi < 0) return "!";
    const Attribute* a = m.objects()[static_cast<size_t>(oi)].attrs.entry(attribute);
    if (!a) return "?";
    const std::string* v = &a->value;
    if (!isExpressionForm(a)) return *v;
    const size_t tab = v->find('\t');
    auto value = evaluate(std::string_view(*v).substr(tab + 1), row);
    return value ? *value : v->substr(0, tab);
}

std::optional<ExpressionReads> DataPane::attributeReads(std::string_view object, std::string_view attribute)
{
    const PaneModel& m = model();
    const int oi = m.objectIndex(object);
    const Attribute* a = oi < 0 ? nullptr : m.objects()[static_cast<size_t>(oi)].attrs.entry(attribute);
    if (!isExpressionForm(a)) return std::nullopt;
    std::string error;
    const auto e = Expression::compile(std::string_view(a->value).substr(a->value.find('\t') + 1), *m_data, error);
    if (!e) return ExpressionReads{};
    ExpressionReads reads = e->reads();
    for (std::vector<int>* columns : {&reads.inRow, &reads.overRows})
        for (int& c : *columns) ++c;
    return reads;
}

namespace {

// The columns each group level breaks on: the "by" list of the band "header.<n>" (or "trailer.<n>"), names
// separated by blanks or commas, each optionally quoted.
std::vector<std::vector<std::string>> groupsOf(const PaneModel& m)
{
    std::vector<std::vector<std::string>> levels;
    for (int n = 1; n <= 99; ++n) {
        const Band* b = m.band("header." + std::to_string(n));
        if (!b || !b->attrs.contains("by")) b = m.band("trailer." + std::to_string(n));
        if (!b) break;
        std::vector<std::string> names;
        std::string name;
        for (char c : b->attrs.get("by") + " ") {
            if (c == ' ' || c == ',' || c == '\t' || c == '"' || c == '\'') {
                if (!name.empty()) names.push_back(std::move(name));
                name.clear();
            } else {
                name += c;
            }
        }
        levels.push_back(std::move(names));
    }
    return levels;
}

}  // namespace

void DataPane::definitionChanged(const ChangeSet& changes)
{
    ++m_definitionGeneration;
    layoutChanged();
    notePersonStates(changes);
    if (changes.replaced) {
        m_children.clear();
        ++m_childGeneration;
        m_queryMode = false;
        rebuildData();
        return;
    }
    if (changes.columnsChanged || changes.objectsChanged || changes.tableChanged) {
        std::vector<ColumnSpec> specs = specsOf(model());
        if (m_data->refreshSpecs(specs)) {
            // the same table columns: nothing to move
        } else if (m_ownData) {
            rebuildData();  // the rows shown are another pane's: this pane leaves them to it
        } else {
            // A table column came or went: the rows stay, matched by column name.
            std::map<std::string, std::unique_ptr<DataPane>> children;
            for (auto& [index, child] : m_children) children[m_data->columns()[static_cast<size_t>(index)].name] = std::move(child);
            m_children.clear();
            ++m_childGeneration;  // a removed column's child is gone with it
            const std::string current = getColumnName();
            m_data->reshape(specs);
            for (auto& [name, child] : children)
                if (int c = m_data->columnNumber(name); c > 0) m_children[c - 1] = std::move(child);
            if (int c = m_data->columnNumber(current); c > 0) m_currentColumn = c;
            else m_currentColumn = std::min(m_currentColumn, m_data->columnCount());
            if (m_queryMode) {
                m_criteria.setColumns(m_data->columns());
                m_criteria.insertRow();
                m_currentRow = 1;
            }
            if (m_queryMode || getColumnName() != current) enterCell();
        }
    }
    // The computed fields are read from all objects: only when one of them changed, so that a Modify of
    // another object costs the same however many objects the definition holds.
    if (changes.computesChanged) {
        std::map<std::string, std::string> computed;
        for (const PaneObject& o : model().objects())
            if (o.kind == "compute" && !o.name.empty()) computed[o.name] = o.attrs.get("expression");
        m_data->setComputedFields(std::move(computed));
    }
    m_data->setGroups(groupsOf(model()));
    for (const std::string& path : changes.attributes) {
        if (path == "datapane.table.sort" || path == "datapane.table.filter") loadSortAndFilter();
        if (path == "datapane.querymode") {
            const bool on = isYes(model().pane().get("querymode", "no"));
            if (on && !m_queryMode) {
                m_criteria.setColumns(m_data->columns());
                m_criteria.insertRow();
            }
            if (on != m_queryMode) {
                m_queryMode = on;
                m_currentRow = on ? 1 : std::min(m_currentRow, rowCount());
                enterCell();
            }
        }
        if (path == "datapane.queryclear" && isYes(model().pane().get("queryclear", "no"))) {
            m_criteria.clear();
            m_criteria.insertRow();
        }
    }
}

void DataPane::rebuildData()
{
    auto fresh = std::make_shared<PaneData>(specsOf(model()));
    std::map<std::string, std::string> computed;
    for (const PaneObject& o : model().objects())
        if (o.kind == "compute" && !o.name.empty()) computed[o.name] = o.attrs.get("expression");
    fresh->setComputedFields(std::move(computed));
    fresh->setGroups(groupsOf(model()));
    PaneData::ViewContext view;
    view.currentRow = [this] { return m_currentRow; };
    view.editText = [this] { return m_editText; };
    view.describe = [this](std::string_view request) { return describe(request); };
    view.dropDownDisplay = [this](int column, const Value& value) -> std::optional<std::string> {
        DataPane* child = getChild(m_data->columns()[static_cast<size_t>(column)].name);
        if (!child || value.isNull()) return std::nullopt;
        const ColumnSpec& spec = m_data->columns()[static_cast<size_t>(column)];
        int dataCol = child->columnOf(spec.dddwDataColumn);
        int shownCol = child->columnOf(spec.dddwDisplayColumn);
        if (dataCol < 1 || shownCol < 1) return std::nullopt;
        const std::string wanted = value.toString();
        for (long r = 1; r <= child->rowCount(); ++r) {
            auto v = child->m_data->getItem(r, dataCol);
            if (v && !v->isNull() && v->toString() == wanted) {
                auto shown = child->m_data->getItem(r, shownCol);
                return shown && !shown->isNull() ? shown->toString() : std::string();
            }
        }
        return std::nullopt;
    };
    view.pageOfRow = [this](long row) {
        if (m_describing) return shownPage();
        return m_drawing ? drawnPageFigure(row, false) : pageLayout().pageOfRow(row);
    };
    view.pageCount = [this] { return m_drawing ? drawnPageFigure(0, true) : pageLayout().pageCount(); };
    view.pageCountAcross = [this] { return pageLayout().pageCountAcross(); };
    view.pageAcross = [this] { return pageAcross(); };
    fresh->setViewContext(std::move(view));
    if (m_viewData) m_viewData->setViewContext({});
    m_viewData = fresh;
    const auto& stored = model().storedData();
    const size_t cols = model().columns().size();
    for (size_t at = 0; cols > 0 && at + cols <= stored.size(); at += cols) {
        std::vector<Value> row;
        for (size_t c = 0; c < cols; ++c)
            row.push_back(stored[at + c] ? Value(*stored[at + c]) : Value::nullOf(ValueType::String));
        fresh->appendRetrieved(row);
    }
    showRows(fresh);
    m_ownData.reset();
    m_currentRow = m_data->rowCount() > 0 ? 1 : 0;
    m_firstRow = 1;
    m_currentColumn = firstColumnInTabOrder();
    m_editText.clear();
    m_editPending = false;
    loadSortAndFilter();
}

const PaneLayout& DataPane::pageLayout() { return m_pageLayout.get(model(), *m_data, m_layoutGeneration, true, m_autoHeight); }

long DataPane::drawnPageFigure(long row, bool count)
{
    const PaneLayout& layout = pageLayout();
    const auto known = [&] { return count ? layout.knownPageCount() : layout.knownPageOfRow(row); };
    std::optional<long> figure = known();
    if (!figure && m_stepDraw != m_draws) {
        m_stepDraw = m_draws;
        layout.layMore(PaneLayout::kStepRows);
        figure = known();
    }
    if (figure) return *figure;
    if (count) m_pagesWanted.count = true;
    else m_pagesWanted.row = std::max(m_pagesWanted.row, row);
    return 0;
}

bool DataPane::layWantedPages()
{
    const PaneLayout& layout = pageLayout();
    layout.layMore(PaneLayout::kStepRows);
    if (layout.pagesLeft() && (m_pagesWanted.count || !layout.knownPageOfRow(std::min(m_pagesWanted.row, rowCount()))))
        return false;
    m_pagesWanted = {};
    return true;
}

void DataPane::setAutoHeight(PaneLayout::AutoHeight autoHeight)
{
    // A height is measured with every figure it reads known, whether or not a view is drawing: a layout keeps
    // the heights it measured.
    if (autoHeight.measure)
        autoHeight.measure = [this, measure = std::move(autoHeight.measure)](const std::string& band, long row) {
            struct Measuring {
                bool& drawing;
                bool outer = std::exchange(drawing, false);
                ~Measuring() { drawing = outer; }
            } measuring{m_drawing};
            return measure(band, row);
        };
    m_autoHeight = std::move(autoHeight);
    layoutChanged();
}

void DataPane::loadSortAndFilter()
{
    m_data->setSort(model().table().get("sort"));
    m_data->setFilter(model().table().get("filter"));
}

int DataPane::columnOf(std::string_view column) const
{
    if (!column.empty() && std::all_of(column.begin(), column.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        long n = column.size() > 9 ? 0 : std::stol(std::string(column));
        return n >= 1 && n <= m_data->columnCount() ? static_cast<int>(n) : 0;
    }
    return m_data->columnNumber(column);
}

void DataPane::message(const std::string& text)
{
    m_lastError = text;
    if (m_message) m_message(text);
}

namespace {

std::function<PaneData::ChangeMaker(const DataPane&)>& changeMakers()
{
    static std::function<PaneData::ChangeMaker(const DataPane&)> answer;
    return answer;
}

}  // namespace

void DataPane::setChangeMakers(std::function<PaneData::ChangeMaker(const DataPane&)> answer) { changeMakers() = std::move(answer); }

PaneData::ChangeMaker DataPane::makerNow() const { return changeMakers() ? changeMakers()(*this) : m_data->maker(); }

// ---------------------------------------------------------------- rows

void DataPane::fixCurrentRow()
{
    const long n = rowCount();
    long wanted = m_currentRow;
    if (wanted > n) wanted = n;
    if (wanted == 0 && n > 0) wanted = 1;
    if (wanted != m_currentRow) {
        m_currentRow = wanted;
        m_editPending = false;
        if (wanted > 0) rowEntered(wanted);
    }
    // Another row now stands where the edit was: the edit shows that row's item, unless the user has
    // typed (the typed text is accepted or refused as before).
    if (!m_queryMode && !m_editPending && m_data->validRow(m_currentRow) &&
        (m_data.get() != m_editData || m_data->rowKey(m_currentRow, Buffer::Primary) != m_editRow))
        enterCell();
}

void DataPane::rowEntered(long row)
{
    m_events->rowFocusChanged(row);
    // The current item is now another row's: the owner hears of it as of a new item.
    if (m_currentColumn > 0 && row == m_currentRow) m_events->itemFocusChanged(row, getColumnName());
}

long DataPane::insertRow(long before)
{
    long r;
    {
        const PaneData::Making making(*m_data, makerNow());
        r = m_data->insertRow(before);
    }
    if (r <= 0) return -1;
    if (m_currentRow == 0) {
        m_currentRow = r;
        rowEntered(r);
    } else if (r <= m_currentRow) {
        ++m_currentRow;
    }
    fixCurrentRow();
    return r;
}

int DataPane::deleteRow(long row)
{
    if (row == 0) row = m_currentRow;
    {
        const PaneData::Making making(*m_data, makerNow());
        if (m_data->deleteRow(row) != 1) return -1;
    }
    if (row < m_currentRow) {
        --m_currentRow;
    } else if (row == m_currentRow) {
        // Another row now stands where the current one was: its owner must hear of it (a master pane
        // refreshes its details), even when the number stays the same.
        m_currentRow = std::min(row, rowCount());
        enterCell();
        if (m_currentRow > 0) rowEntered(m_currentRow);
        return 1;
    }
    fixCurrentRow();
    return 1;
}

int DataPane::rowsCopy(long start, long end, Buffer from, DataPane& target, long before, Buffer to)
{
    // The copies are changes of the target's rows, made through the target.
    const PaneData::Making making(*target.m_data, target.makerNow());
    int rc = m_data->rowsCopy(start, end, from, *target.m_data, before, to);
    if (rc != 1) return rc;
    target.fixCurrentRow();
    return rc;
}

int DataPane::rowsMove(long start, long end, Buffer from, DataPane& target, long before, Buffer to)
{
    const PaneData::Making making(*target.m_data, target.makerNow());
    int rc = m_data->rowsMove(start, end, from, *target.m_data, before, to);
    if (rc == 1) {
        fixCurrentRow();
        if (&target != this) target.fixCurrentRow();
    }
    return rc;
}

int DataPane::rowsDiscard(long start, long end, Buffer from)
{
    int rc = m_data->rowsDiscard(start, end, from);
    if (rc == 1) fixCurrentRow();
    return rc;
}

int DataPane::reset()
{
    m_data->reset();
    m_currentRow = 0;
    m_editPending = false;
    m_editText.clear();
    return 1;
}

int DataPane::resetUpdate()
{
    // Rows an update sent whose write the database then rolled back are still to be saved: their flags stay.
    if (m_data->rolledBackPending()) return -1;
    m_data->resetUpdate();
    return 1;
}

int DataPane::shareData(DataPane& other)
{
    if (&other == this) return -1;
    const auto& a = m_data->columns();
    const auto& b = other.m_data->columns();
    if (a.size() != b.size()) return -1;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind) return -1;
    if (!other.m_ownData) other.m_ownData = other.m_data;
    other.showRows(m_data);
    other.m_currentRow = 0;
    other.fixCurrentRow();
    return 1;
}

int DataPane::shareDataOff()
{
    if (!m_ownData) return -1;
    showRows(m_ownData);
    m_ownData.reset();
    m_currentRow = 0;
    fixCurrentRow();
    return 1;
}

std::vector<DataPane*> DataPane::sharingPanes() const
{
    std::vector<DataPane*> others;
    for (DataPane* p : m_data->shownBy())
        if (p != this) others.push_back(p);
    return others;
}

void DataPane::showRows(std::shared_ptr<PaneData> rows)
{
    m_data->listShower(this, false);
    m_data = std::move(rows);
    m_data->listShower(this, true);
    layoutChanged();  // no layout of other rows is followed into these
}

int DataPane::setDataRows(const std::vector<std::vector<Value>>& rows)
{
    reset();
    for (const auto& row : rows)
        if (!m_data->appendRetrieved(row)) return -1;
    fixCurrentRow();
    return 1;
}

// ---------------------------------------------------------------- items

std::optional<Value> DataPane::getItem(long row, std::string_view column, Buffer b, bool original)
{
    if (int c = columnOf(column)) return m_data->getItem(row, c, b, original);
    return m_data->getItem(row, column, b, original);
}

Nullable<std::string> DataPane::getItemString(long row, std::string_view column, Buffer b, bool original)
{
    auto v = getItem(row, column, b, original);
    if (!v || v->isNull()) return null;
    return v->toString();
}

Nullable<double> DataPane::getItemNumber(long row, std::string_view column, Buffer b, bool original)
{
    auto v = getItem(row, column, b, original);
    if (!v || v->isNull() || !v->isNumeric()) return null;
    return v->toDouble();
}

Nullable<Decimal> DataPane::getItemDecimal(long row, std::string_view column, Buffer b, bool original)
{
    auto v = getItem(row, column, b, original);
    if (!v || v->isNull() || !v->isNumeric()) return null;
    return v->toDecimal();
}

Nullable<Date> DataPane::getItemDate(long row, std::string_view column, Buffer b, bool original)
{
    auto v = getItem(row, column, b, original);
    if (!v || v->isNull()) return null;
    if (auto* d = v->getIf<Date>()) return *d;
    if (auto* dt = v->getIf<DateTime>()) return dt->date();
    return null;
}

Nullable<Time> DataPane::getItemTime(long row, std::string_view column, Buffer b, bool original)
{
    auto v = getItem(row, column, b, original);
    if (!v || v->isNull()) return null;
    if (auto* t = v->getIf<Time>()) return *t;
    if (auto* dt = v->getIf<DateTime>()) return dt->time();
    return null;
}

Nullable<DateTime> DataPane::getItemDateTime(long row, std::string_view column, Buffer b, bool original)
{
    auto v = getItem(row, column, b, original);
    if (!v || v->isNull()) return null;
    if (auto* dt = v->getIf<DateTime>()) return *dt;
    if (auto* d = v->getIf<Date>()) return DateTime(*d, Time());
    return null;
}

int DataPane::setItem(long row, std::string_view column, const Value& value)
{
    int c = columnOf(column);
    if (c == 0) return -1;
    int rc;
    {
        const PaneData::Making making(*m_data, makerNow());
        rc = m_data->setItem(row, c, value);
    }
    if (rc != 1) return rc;
    if (row == m_currentRow && c == m_currentColumn) enterCell();
    return rc;
}

int DataPane::getItemStatus(long row, std::string_view column, Buffer b)
{
    if (column.empty() || column == "0") return m_data->getItemStatus(row, 0, b);
    int c = columnOf(column);
    return c == 0 ? -1 : m_data->getItemStatus(row, c, b);
}

std::string DataPane::getValue(std::string_view column, long index)
{
    int c = columnOf(column);
    if (c == 0) return "";
    const auto& table = m_data->columns()[static_cast<size_t>(c - 1)].codeTable;
    if (index < 1 || index > static_cast<long>(table.size())) return "";
    return table[index - 1].display + "\t" + table[index - 1].data;
}

int DataPane::clearValues(std::string_view column)
{
    int c = columnOf(column);
    if (c == 0) return -1;
    m_data->setCodeTable(c - 1, {});
    if (auto it = m_children.find(c - 1); it != m_children.end()) it->second->reset();
    return 1;
}

std::string DataPane::lookUpDisplay(long row, std::string_view column)
{
    int c = columnOf(column);
    if (c == 0 || !m_data->validRow(row)) return "";
    auto shown = m_data->lookUpDisplay(c - 1, m_data->rowId(row, Buffer::Primary));
    if (shown) return *shown;
    auto v = m_data->getItem(row, c);
    return v && !v->isNull() ? v->toString() : "";
}

// ---------------------------------------------------------------- import, filter, sort, find

long DataPane::importString(std::string_view text)
{
    long n;
    {
        const PaneData::Making making(*m_data, makerNow());
        n = m_data->importString(text);
    }
    if (n > 0) {
        fixCurrentRow();
    }
    return n;
}

long DataPane::readCriteriaFile(const std::string& path, std::string& text)
{
    const std::string hostPath = DriveMap::instance().toHost(path);
    if (hostPath.empty()) return -1;
    // Read through the same size cap as data imports.
    FILE* f = std::fopen(hostPath.c_str(), "rb");
    if (!f) return -1;
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) {
        text.append(buf, got);
        if (text.size() > (256u << 20)) {
            std::fclose(f);
            return -3;
        }
    }
    std::fclose(f);
    return 1;
}

long DataPane::importCriteria(std::string_view text)
{
    if (!m_queryMode) return -1;
    std::string error;
    long n = m_criteria.importText(text, &error);
    if (n < 0) m_lastError = error;
    return n;
}

long DataPane::importFile(const std::string& path)
{
    if (m_queryMode) {
        std::string text;
        const long read = readCriteriaFile(path, text);
        return read == 1 ? importCriteria(text) : read;
    }
    const std::string hostPath = DriveMap::instance().toHost(path);
    if (hostPath.empty()) return -1;
    long n;
    {
        const PaneData::Making making(*m_data, makerNow());
        n = m_data->importFile(hostPath);
    }
    if (n > 0) {
        fixCurrentRow();
    }
    return n;
}

int DataPane::setFilter(const Nullable<std::string>& text)
{
    // A NULL filter asks for the engine's own filter dialog; this engine has none, so it answers as a
    // cancelled dialog does.
    if (text.isNull()) return -1;
    std::string error;
    int rc = m_data->setFilter(text.value(), &error);
    if (rc != 1) m_lastError = error;
    return rc;
}

int DataPane::filter()
{
    int rc = m_data->filter();
    layoutChanged();
    if (rc == 1) fixCurrentRow();
    return rc;
}

int DataPane::setSort(const Nullable<std::string>& text)
{
    if (text.isNull()) return -1;  // the sort dialog: see setFilter
    std::string error;
    int rc = m_data->setSort(text.value(), &error);
    if (rc != 1) m_lastError = error;
    return rc;
}

int DataPane::sort()
{
    layoutChanged();
    const int rc = m_data->sort();
    fixCurrentRow();
    return rc;
}

long DataPane::find(std::string_view expression, long start, long end)
{
    std::string error;
    long r = m_data->find(expression, start, end, &error);
    if (r < 0) m_lastError = error;
    return r;
}

long DataPane::findValue(std::string_view column, const Value& value, long start, long end)
{
    int c = columnOf(column);
    return c == 0 ? -1 : m_data->findValue(c, value, start, end);
}

int DataPane::setFilterValue(std::string_view column, const Value& value)
{
    int c = columnOf(column);
    return c == 0 ? -1 : m_data->setFilterValue(c, value);
}

std::optional<std::string> DataPane::evaluate(std::string_view expression, long row)
{
    std::string error;
    auto v = m_data->evaluate(expression, row, &error);
    if (!v) m_lastError = error;
    return v;
}

// ---------------------------------------------------------------- current row, column, edit

int DataPane::setRow(long row)
{
    // In query mode the rows are the criteria rows.
    if (m_queryMode ? (row < 1 || row > m_criteria.rowCount()) : !m_data->validRow(row)) return -1;
    if (row == m_currentRow) return 1;
    if (m_editPending) {
        if (!acceptToLeave()) return -1;
        // the owner's itemchanged may have moved the cell or changed the rows
        if (m_queryMode ? (row < 1 || row > m_criteria.rowCount()) : !m_data->validRow(row)) return -1;
        if (row == m_currentRow) return 1;
    }
    if (m_events->rowFocusChanging(m_currentRow, row) == 1) return -1;
    m_currentRow = row;
    enterCell();
    rowEntered(row);
    return 1;
}

int DataPane::scrollToRow(long row)
{
    const long n = rowCount();
    if (n == 0) return row >= 0 ? 1 : -1;
    if (row < 0) return -1;
    if (row == 0) row = 1;
    if (row > n) row = n;
    return setRow(row);
}

long DataPane::scrollNextPage()
{
    if (rowCount() == 0) return -1;
    const PaneLayout& layout = pageLayout();
    const long page = layout.pageOfRow(firstRowOnPage());
    // the next page that shows a row; the last such page stays where it is
    for (long p = page; const LayoutPage* next = layout.page(static_cast<size_t>(p)); ++p) {
        if (next->firstRow > 0) {
            m_firstRow = next->firstRow;
            return m_firstRow;
        }
    }
    m_firstRow = layout.page(static_cast<size_t>(page - 1))->firstRow;
    return firstRowOnPage();
}

long DataPane::scrollPriorPage()
{
    if (rowCount() == 0) return -1;
    const PaneLayout& layout = pageLayout();
    const long page = layout.pageOfRow(firstRowOnPage());
    for (long p = page - 2; p >= 0; --p) {
        const long first = layout.page(static_cast<size_t>(p))->firstRow;
        if (first > 0) {
            m_firstRow = first;
            return first;
        }
    }
    m_firstRow = 1;
    return 1;
}

int DataPane::findRequired(Buffer b, long& row, int& column, std::string& columnName, bool updateOnly)
{
    const long n = m_data->count(b);
    if (row < 0 || column < 0) return -1;
    long r = std::max(row, 1L);
    int c = std::max(column, 1);
    for (; r <= n; ++r, c = 1) {
        RowStatus s = m_data->rowStatus(r, b);
        if (updateOnly && s != RowStatus::DataModified && s != RowStatus::NewModified) continue;
        for (; c <= m_data->columnCount(); ++c) {
            if (!m_data->columns()[static_cast<size_t>(c - 1)].required) continue;
            auto v = m_data->getItem(r, c, b);
            if (v && v->isNull()) {
                row = r;
                column = c;
                columnName = m_data->columns()[static_cast<size_t>(c - 1)].name;
                return 1;
            }
        }
    }
    row = 0;
    return 1;
}

int DataPane::firstColumnInTabOrder() const
{
    if (m_data->columnCount() < 1) return 0;
    // the lowest tab order above 0; of equal ones, the first defined
    int first = 1;
    long lowest = 0;
    for (const PaneObject& o : model().objects()) {
        if (o.kind != "column") continue;
        const int c = m_data->columnNumber(o.name);
        const std::string* tab = o.attrs.find("tabsequence");
        if (c <= 0 || !tab) continue;
        const long seq = roundedNumberOr(*tab, 0);
        if (seq > 0 && (lowest == 0 || seq < lowest)) {
            lowest = seq;
            first = c;
        }
    }
    return first;
}

std::vector<std::pair<long, int>> DataPane::tabOrder() const
{
    const PaneModel& m = model();
    const bool sequenced = std::any_of(m.objects().begin(), m.objects().end(),
                                       [](const PaneObject& o) { return o.kind == "column" && o.attrs.contains("tabsequence"); });
    std::vector<std::pair<long, int>> order;
    long at = 0;
    for (const PaneObject& o : m.objects()) {
        if (o.kind != "column") continue;
        const int c = m_data->columnNumber(o.name);
        if (c <= 0) continue;
        const long seq = sequenced ? roundedNumberOr(o.attrs.get("tabsequence", "0"), 0) : ++at;
        if (seq > 0) order.emplace_back(seq, c);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return order;
}

bool DataPane::canTakeFocus(int column)
{
    if (column < 1 || column > m_data->columnCount()) return false;
    const std::string& name = m_data->columns()[static_cast<size_t>(column - 1)].name;
    const PaneModel& m = model();
    const int oi = m.columnObjectIndex(name);
    if (oi < 0) return true;  // a column without a visual object is reached by program only
    if (hiddenFromPerson(name)) return false;
    const AttributeList& attrs = m.objects()[static_cast<size_t>(oi)].attrs;
    if (const std::string* tab = attrs.find("tabsequence")) {
        auto n = parseRoundedNumber(*tab);
        if (n && *n == 0) return false;
    }
    if (!attrs.contains("protect")) return true;
    const std::string protect = attributeFor(name, "protect", m_queryMode ? 0 : m_currentRow);
    // a number, or the truth value of a condition
    if (auto n = parseRoundedNumber(protect)) return *n == 0;
    return !parseYesNo(protect).value_or("no").starts_with("y");
}

int DataPane::setColumn(std::string_view column)
{
    int c = columnOf(column);
    if (c == 0 || !canTakeFocus(c)) return -1;
    if (m_editPending && !acceptToLeave()) return -1;
    if (c == m_currentColumn) return 1;
    m_currentColumn = c;
    enterCell();
    m_events->itemFocusChanged(m_currentRow, getColumnName());
    return 1;
}

std::string DataPane::getColumnName() const
{
    if (m_currentColumn < 1 || m_currentColumn > m_data->columnCount()) return "";
    return m_data->columns()[static_cast<size_t>(m_currentColumn - 1)].name;
}

int DataPane::setText(std::string_view text)
{
    editChange(std::string(text));
    m_selStart = m_editText.size();
    m_selLength = 0;
    return 1;
}

void DataPane::typedText(std::string_view text)
{
    setText(text);
    // the value is left as it is held, though the mask the person typed through would read it otherwise
    if (m_editText == m_enteredText) m_editPending = false;
}

void DataPane::editChange(std::string text)
{
    m_undoText = std::move(m_editText);
    m_canUndo = true;
    m_editText = std::move(text);
    m_editPending = true;
}

void DataPane::enterCell()
{
    m_editText.clear();
    if (m_queryMode) {
        m_editText = m_criteria.text(m_currentRow, m_currentColumn);
    } else if (m_data->validRow(m_currentRow) && m_currentColumn >= 1 && m_currentColumn <= m_data->columnCount()) {
        // The edit shows the value itself (the display format is for showing, not editing), a code table's
        // or a drop-down pane's display value, or the value through the edit mask.
        const ColumnSpec& spec = m_data->columns()[static_cast<size_t>(m_currentColumn - 1)];
        auto v = m_data->getItem(m_currentRow, m_currentColumn);
        if (v && !v->isNull()) {
            auto shown = m_data->lookUpDisplay(m_currentColumn - 1, m_data->rowId(m_currentRow, Buffer::Primary));
            if (shown) m_editText = *shown;
            else if (!spec.editMask.empty()) m_editText = m_data->maskedText(m_currentRow, m_currentColumn);
            else m_editText = v->toString();
        }
    }
    m_enteredText = m_editText;
    m_editPending = false;
    m_canUndo = false;
    m_selStart = 0;
    m_selLength = m_editText.size();
    const bool inRow = !m_queryMode && m_data->validRow(m_currentRow);
    m_editRow = inRow ? m_data->rowKey(m_currentRow, Buffer::Primary) : PaneData::RowKey{};
    m_editData = inRow ? m_data.get() : nullptr;
}

long DataPane::selectText(long start, long length)
{
    if (start < 1 || length < 0) return -1;
    m_selStart = std::min(static_cast<size_t>(start - 1), m_editText.size());
    m_selLength = std::min(static_cast<size_t>(length), m_editText.size() - m_selStart);
    return static_cast<long>(m_selLength);
}

std::string DataPane::selectedText() const { return m_editText.substr(m_selStart, m_selLength); }

long DataPane::replaceText(std::string_view text)
{
    std::string next = m_editText;
    next.replace(m_selStart, m_selLength, text);
    const size_t caret = m_selStart + text.size();
    editChange(std::move(next));
    m_selStart = caret;
    m_selLength = 0;
    return static_cast<long>(text.size());
}

long DataPane::clearSelection()
{
    const long removed = static_cast<long>(m_selLength);
    if (removed > 0) replaceText("");
    return removed;
}

int DataPane::undo()
{
    if (!m_canUndo) return 0;
    std::swap(m_editText, m_undoText);
    m_editPending = true;
    m_selStart = 0;
    m_selLength = m_editText.size();
    return 1;
}

DataPane::Accepted DataPane::accept()
{
    if (!m_editPending) return {1, true};
    // A refusal's message box is open: the edit it refuses is pending again meanwhile, and whatever runs
    // while the box waits (a timer's script moving the cell) finds it refused, not a second one to accept.
    if (m_refusing) return {-1, false};
    // The message of a refusal, one at a time.
    auto refusal = [this](const std::string& text) {
        m_refusing = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{m_refusing};
        message(text);
    };
    if (m_currentColumn < 1) {
        m_editPending = false;
        return {1, true};
    }
    if (m_queryMode) {
        long row = std::max<long>(1, m_currentRow);
        while (m_criteria.rowCount() < row) m_criteria.insertRow();
        std::string error;
        if (m_criteria.setText(row, m_currentColumn, m_editText, &error) != 1) {
            refusal(error);
            return {-1, false};
        }
        m_editPending = false;
        return {1, true};
    }
    if (!m_data->validRow(m_currentRow)) {
        m_editPending = false;
        return {1, true};
    }
    // The cell is fixed here, by its column and its row's key: the owner's itemerror and itemchanged may move
    // the current cell, sort, delete, discard or insert rows, reset the pane and retrieve or import others,
    // and the typed value still belongs to the cell it was typed into, or to none when that row is gone.
    // The edit is no longer pending while they run, so a move they make does not accept it a second time.
    const std::shared_ptr<PaneData> data = m_data;
    const int column = m_currentColumn;
    const PaneData::RowKey cell = data->rowKey(m_currentRow, Buffer::Primary);
    const ColumnSpec spec = data->columns()[static_cast<size_t>(column - 1)];
    const std::string text = m_editText;
    m_editPending = false;
    // Where the cell's row stands now; 0 when it is gone.
    auto rowNow = [&]() -> long { return m_data == data ? data->rowOf(cell) : 0; };
    // Whether the focus is still on the cell.
    auto stillInCell = [&] {
        const long at = rowNow();
        return at != 0 && at == m_currentRow && m_currentColumn == column;
    };
    // Refused with the focus kept: the typed text stays pending in its cell, unless the owner moved on
    // or put other text there.
    auto keep = [&]() -> Accepted {
        if (stillInCell() && !m_editPending) {
            m_editText = text;
            m_editPending = true;
        }
        return {-1, false};
    };
    Value value;
    bool valid;
    // Typed through a string mask, the value is what the mask's positions hold.
    const std::optional<std::string> entry = data->typedEntry(column, text);
    if (!entry) {
        valid = false;
    } else if (entry->empty()) {
        // NilIsNull stores NULL for an empty entry but does not bypass Required.
        valid = !spec.required;
        value = spec.nilIsNull || spec.kind != ColumnKind::Char ? Value::nullOf(ValueType::String) : Value(std::string());
        if (valid && !ColumnStore::convert(spec.kind, spec.width, value, value)) valid = false;
    } else {
        // A code-table column takes the display value as well as the data value.
        std::string item = *entry;
        for (const auto& e : spec.codeTable)
            if (e.display == text) item = e.data;
        // A drop-down DataPane column takes its child's display value for the data value of that row.
        if (spec.editStyle == "dddw")
            if (DataPane* child = getChild(spec.name)) {
                const std::string dataCol = spec.dddwDataColumn.empty() ? spec.name : spec.dddwDataColumn;
                const std::string shownCol = spec.dddwDisplayColumn.empty() ? dataCol : spec.dddwDisplayColumn;
                for (long r = 1; r <= child->rowCount(); ++r)
                    if (auto shown = child->getItemString(r, shownCol); !shown.isNull() && *shown == text) {
                        if (auto v = child->getItemString(r, dataCol); !v.isNull()) item = *v;
                        break;
                    }
            }
        valid = ColumnStore::parse(spec.kind, spec.width, item, value);
        if (!valid && spec.kind != ColumnKind::Char) {
            // Text typed through a numeric mask carries its group separators.
            std::string bare;
            for (char ch : item)
                if (ch != ',' && ch != ' ') bare += ch;
            valid = ColumnStore::parse(spec.kind, spec.width, bare, value);
        }
    }
    const std::string refused = "Item '" + text + "' does not pass validation test.";
    if (!valid) {
        switch (m_events->itemError(rowNow(), spec.name, text)) {
        case 1: return keep();
        case 2:
            if (!ColumnStore::convert(spec.kind, spec.width, value, value)) value = Value::nullOf(ValueType::String);
            break;
        case 3: {
            // The text is rejected, the cell holds NULL and the focus moves on.
            if (const long at = rowNow(); at != 0) {
                const PaneData::Making making(*data, makerNow());
                data->setItem(at, column, Value::nullOf(ValueType::String));
            }
            if (stillInCell() && !m_editPending) enterCell();
            return {-1, true};
        }
        default: {
            const Accepted kept = keep();
            refusal(refused);
            return kept;
        }
        }
        if (rowNow() == 0) return {1, true};  // the owner removed the row: the value has no cell to go to
    }
    switch (m_events->itemChanged(rowNow(), spec.name, text)) {
    case 1: return keep();
    case 2:
        if (stillInCell() && !m_editPending) enterCell();
        return {1, true};
    default: break;
    }
    const long at = rowNow();
    if (at == 0) return {1, true};  // the owner removed the row: the value has no cell to go to
    int set;
    {
        const PaneData::Making making(*data, makerNow());
        set = data->setItem(at, column, value);
    }
    if (set != 1) {
        const Accepted kept = keep();
        refusal(refused);
        return kept;
    }
    // the edit begins anew from the value taken in
    if (stillInCell() && !m_editPending) m_enteredText = text;
    return {1, true};
}

// ---------------------------------------------------------------- children

DataPane* DataPane::getChild(std::string_view column)
{
    int c = columnOf(column);
    if (c == 0) return nullptr;
    const ColumnSpec& spec = m_data->columns()[static_cast<size_t>(c - 1)];
    if (spec.editStyle != "dddw") return nullptr;
    auto it = m_children.find(c - 1);
    if (it != m_children.end()) return it->second.get();
    auto child = std::make_unique<DataPane>();
    child->setDefinitionResolver(m_resolver);
    bool built = false;
    int oi = model().columnObjectIndex(spec.name);
    std::string dataObject = oi >= 0 ? model().objects()[static_cast<size_t>(oi)].attrs.get("dddw.name") : "";
    if (m_resolver && !dataObject.empty())
        if (auto syntax = m_resolver(dataObject)) built = child->create(*syntax) == 1;
    if (!built) {
        // No definition to load: a child with the data and display columns, filled by code.
        std::string dataCol = spec.dddwDataColumn.empty() ? spec.name : spec.dddwDataColumn;
        std::string shownCol = spec.dddwDisplayColumn.empty() ? dataCol : spec.dddwDisplayColumn;
        std::string table = "table(column=(type=char(255) name=" + dataCol + " dbname=\"" + dataCol + "\")";
        if (vr::lowerAscii(shownCol) != vr::lowerAscii(dataCol))
            table += " column=(type=char(255) name=" + shownCol + " dbname=\"" + shownCol + "\")";
        table += ")";
        if (child->create("release 5; datapane(units=0) detail(height=60) " + table) != 1) child->create("release 5; datapane(units=0)");
    }
    DataPane* raw = child.get();
    m_children[c - 1] = std::move(child);
    return raw;
}

// ---------------------------------------------------------------- database

long DataPane::retrieve(const std::vector<Value>& arguments)
{
    if (!m_source) {
        m_lastError = "No data source";
        return -1;
    }
    if (m_editPending) acceptText();
    const long start = m_events->retrieveStart();
    if (start == 1) return 0;
    if (start != 2) reset();
    RetrieveRequest request;
    request.model = &model();
    request.arguments = arguments;
    request.criteria = m_criteria.criteria();
    request.events = m_events;
    request.takeSQLPreview = [this] { return takeSQLPreview(); };
    if (m_queryMode) {
        m_definition.setAttribute("datapane.querymode", "no", m_bridge.get());
        m_queryMode = false;
    }
    DbError error;
    bool badRow = false;
    bool ok = m_source->retrieve(
        request,
        [&](std::vector<Value>& values) {
            if (!m_data->takeRetrieved(values)) {
                badRow = true;
                return false;
            }
            return m_events->retrieveRow(rowCount()) != 1;
        },
        error);
    if (badRow) {
        ok = false;
        error.text = "A retrieved value does not fit its column";
        error.textWithoutValues = error.text;
        error.row = rowCount() + 1;
    }
    if (!ok) {
        keepHiddenValuesOut(error);
        if (!error.stopped && m_events->dbError(error.code, error.text, error.sql, error.buffer, error.row) == 0)
            message(error.text);
        m_lastError = error.text;
        fixCurrentRow();
        return -1;
    }
    if (m_data->filterText()) m_data->filter();
    fixCurrentRow();
    m_events->retrieveEnd(rowCount());
    return rowCount();
}

const char* masterWaitText(PaneData::MasterWait::Kind kind)
{
    switch (kind) {
    case PaneData::MasterWait::Kind::Deleted: return kMasterRowDeletedText;
    case PaneData::MasterWait::Kind::Dropped: return kMasterRowDroppedText;
    case PaneData::MasterWait::Kind::KeyUnknown: return kMasterKeyUnreadText;
    case PaneData::MasterWait::Kind::None:
    case PaneData::MasterWait::Kind::Unsaved: break;
    }
    return kMasterRowsFirstText;
}

int DataPane::update(bool accept, bool resetFlags)
{
    if (accept && acceptText() != 1) return -1;
    // Rows held in doubt are settled first wherever the database can now tell how their block ended.
    if (m_sink) m_sink->settleDoubts();
    // Changes made where the person may not save them are not written by any save, a script's included: it
    // gets the answer of a failed update and rolls back, and the changes stay pending and held.
    if (m_data->refuseHeldChanges()) {
        message(std::string(kHeldChangesText) + "\r\n\r\n" + kRetrieveHeldRowsText);
        return -1;
    }
    // No row is written before the master row it belongs to is in the database or sent before it.
    if (const PaneData::MasterWait wait = m_data->holdForMasters(); wait.kind != PaneData::MasterWait::Kind::None) {
        message(masterWaitText(wait.kind));
        return -1;
    }
    if (m_events->updateStart() == 1) return 0;
    // What the SQL preview skipped for another update table stays to be written through this one.
    const std::string table = model().table().get("update");
    m_data->keepUnwritten(table, {});
    // A new row takes its master row's values for the link (a key the database gave it) before it is
    // written; what the save puts into the rows is taken back if it does not stand.
    std::vector<PaneData::Given> given = m_data->giveMasterValues();
    // A script of the update may give the pane other rows: the rows sent are these.
    SaveRun save(m_data, table, model(), &DataPane::showAgain);
    save.request().events = m_events;
    save.request().takeSQLPreview = [this] { return takeSQLPreview(); };
    save.collect();
    // A row sent in a block whose commit is in doubt is not sent again: the database may hold it already.
    // It is not passed over in silence: the update says so once the other rows are sent.
    auto tellOfDoubt = [&] {
        if (save.heldInDoubt() && (!m_sink || m_sink->tellsOfDoubt())) message(kCommitInDoubtText);
    };
    // Nothing to send is a success: callers roll back on any answer below 1.
    if (save.empty()) {
        if (resetFlags) m_data->resetUpdate();
        // (said before the event, whose script may close the pane)
        tellOfDoubt();
        m_events->updateEnd(0, 0, 0);
        return 1;
    }
    if (!m_sink) {
        m_data->takeBack(given);
        m_lastError = "No update target";
        return -1;
    }
    DbError error;
    UpdateSink* const sink = m_sink;
    if (!sink->apply(save.request(), error)) {
        save.failed(error, *sink, std::move(given));
        keepHiddenValuesOut(error);
        // The end of the block is no database's error: the person reads what the database kept.
        if (error.blockEnded)
            message(error.inDoubt ? kCommitInDoubtText : error.blockCommitted ? kBlockEndedKeptText : kBlockEndedUndoneText);
        else if (!error.stopped && m_events->dbError(error.code, error.text, error.sql, error.buffer, error.row) == 0)
            message(error.text);
        m_lastError = error.text;
        return -1;
    }
    save.stood(*sink, resetFlags, std::move(given));
    tellOfDoubt();
    m_events->updateEnd(save.inserted(), save.updated(), save.deleted());
    return 1;
}

void DataPane::showAgain(PaneData& rows)
{
    for (DataPane* shower : std::vector<DataPane*>(rows.shownBy())) {
        const std::vector<DataPane*>& now = rows.shownBy();
        if (std::find(now.begin(), now.end(), shower) != now.end() && shower->m_rowsChangedElsewhere)
            shower->m_rowsChangedElsewhere();
    }
}

}  // namespace vr::dp
