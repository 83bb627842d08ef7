// The listener runs after the new definition is in place, so it may Describe it at once.
#include "runtime/datapane/syntax/pane_definition.h"

#include "runtime/datapane/syntax/describer.h"
#include "runtime/datapane/syntax/modifier.h"

namespace vr::dp {

// Keeps one model and routes each change of it through changed, which counts the version and calls
// the listener. Create builds a separate model first, so a faulty text leaves the current one in
// place, and then hands it to assign. Describe and Modify run through a Describer or Modifier made
// for that one call.
int PaneDefinition::create(std::string_view syntax, std::string* errorBuffer)
{
    SyntaxError error;
    auto model = PaneModel::fromText(syntax, &error);
    if (!model) {
        if (errorBuffer) *errorBuffer = error.text();
        return -1;
    }
    if (errorBuffer) errorBuffer->clear();
    assign(std::move(*model));
    return 1;
}

void PaneDefinition::assign(PaneModel model)
{
    m_model = std::move(model);
    ChangeSet all;
    // Everything is flagged because the new model is not compared with the old one.
    all.replaced = all.columnsChanged = all.objectsChanged = all.tableChanged = true;
    changed(all);
}

std::string PaneDefinition::describe(std::string_view request, Evaluator* evaluator) const
{
    return Describer(m_model, evaluator).describe(request);
}

std::string PaneDefinition::modify(std::string_view text, Evaluator* evaluator)
{
    ChangeSet changes;
    std::string error = Modifier(m_model, evaluator).modify(text, changes);
    // A text that succeeds without recording a change leaves version and listener alone.
    if (error.empty() && (changes.objectsChanged || changes.columnsChanged || changes.tableChanged
                          || !changes.attributes.empty()))
        changed(changes);
    return error;
}

std::string PaneDefinition::setAttribute(std::string_view path, std::string_view value, Evaluator* evaluator)
{
    ChangeSet changes;
    std::string error = Modifier(m_model, evaluator).setAttribute(path, value, changes);
    if (error.empty()) changed(changes);
    return error;
}

void PaneDefinition::changed(const ChangeSet& changes)
{
    // Counted before the call, so the listener already reads the new version.
    ++m_version;
    if (m_listener) m_listener(changes);
}

}  // namespace vr::dp
