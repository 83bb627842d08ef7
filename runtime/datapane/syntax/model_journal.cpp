// Most steps record only the part they change (one attribute list, one object); destroying a table column
// renumbers stored rows and column objects throughout, so it records the whole definition.
#include "runtime/datapane/syntax/model_journal.h"

#include <memory>
#include <utility>

namespace vr::dp {

AttributeList& ModelJournal::pane()
{
    // The first record restores the clause as the Modify found it; later changes need no record of their own.
    if (!m_paneSaved) {
        m_paneSaved = true;
        m_undo.push_back([saved = m_model.pane()](PaneModel& m) { m.pane() = saved; });
    }
    return m_model.pane();
}

AttributeList& ModelJournal::table()
{
    if (!m_tableSaved) {
        m_tableSaved = true;
        m_undo.push_back([saved = m_model.table()](PaneModel& m) { m.table() = saved; });
    }
    return m_model.table();
}

Band& ModelJournal::band(std::string_view name)
{
    Band& b = *m_model.band(name);
    m_undo.push_back([saved = b](PaneModel& m) { *m.band(saved.name) = saved; });
    return b;
}

TableColumn& ModelJournal::column(std::size_t index)
{
    TableColumn& c = m_model.column(index);
    m_undo.push_back([index, saved = c](PaneModel& m) { m.column(index) = saved; });
    return c;
}

AttributeList& ModelJournal::objectAttributes(std::size_t index)
{
    AttributeList& attrs = m_model.object(index).attrs;
    m_undo.push_back([index, saved = attrs](PaneModel& m) { m.object(index).attrs = saved; });
    return attrs;
}

void ModelJournal::addObject(PaneObject object)
{
    m_model.addObject(std::move(object));
    m_undo.push_back([](PaneModel& m) { m.removeObject(m.objects().size() - 1); });
}

void ModelJournal::removeObject(std::size_t index)
{
    auto removed = std::make_shared<PaneObject>(m_model.removeObject(index));
    m_undo.push_back([index, removed](PaneModel& m) { m.insertObject(index, std::move(*removed)); });
}

void ModelJournal::removeColumn(std::size_t index)
{
    auto saved = std::make_shared<PaneModel>(m_model);
    m_model.removeColumn(index);
    m_undo.push_back([saved](PaneModel& m) { m = std::move(*saved); });
}

void ModelJournal::rollback()
{
    while (!m_undo.empty()) {
        auto step = std::move(m_undo.back());
        m_undo.pop_back();
        step(m_model);
    }
    m_paneSaved = m_tableSaved = false;
}

}  // namespace vr::dp
