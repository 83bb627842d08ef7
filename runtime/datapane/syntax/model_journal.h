// The changes one Modify makes to a definition, made in place and each recorded with how to take it back, so
// that a failing Modify restores the definition it started from without having copied it first.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "runtime/datapane/syntax/pane_model.h"

namespace vr::dp {

class ModelJournal {
public:
    explicit ModelJournal(PaneModel& model) : m_model(model) {}
    // Takes back whatever was not kept: a Modify left by an error or an exception changes nothing.
    ~ModelJournal() { rollback(); }
    ModelJournal(const ModelJournal&) = delete;
    ModelJournal& operator=(const ModelJournal&) = delete;

    // The definition as changed so far; every change goes through the members below.
    const PaneModel& model() const { return m_model; }

    // The part about to be changed, its former state recorded first.
    AttributeList& pane();
    AttributeList& table();
    Band& band(std::string_view name);  // the band must exist
    TableColumn& column(std::size_t index);
    AttributeList& objectAttributes(std::size_t index);

    void addObject(PaneObject object);
    void removeObject(std::size_t index);
    void removeColumn(std::size_t index);

    // The changes stay; nothing is taken back any more.
    void keep()
    {
        m_undo.clear();
        m_paneSaved = m_tableSaved = false;
    }
    // Takes the changes back, latest first, so each step finds the definition as it left it.
    void rollback();

private:
    PaneModel& m_model;
    std::vector<std::function<void(PaneModel&)>> m_undo;
    bool m_paneSaved = false;
    bool m_tableSaved = false;
};

}  // namespace vr::dp
