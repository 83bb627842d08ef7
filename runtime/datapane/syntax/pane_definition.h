// One DataPane definition with the engine's text interface: Create from syntax, Describe, Modify, and a
// listener (plus a version counter) that tells the owning engine when the definition changed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/datapane/syntax/change_set.h"
#include "runtime/datapane/syntax/pane_model.h"

namespace vr::dp {

class Evaluator;

class PaneDefinition {
public:
    using Listener = std::function<void(const ChangeSet&)>;

    // Builds the definition from syntax text: 1, or -1 with the definition unchanged and the error text
    // ("Line n Column m: ...") in `errorBuffer` when given.
    int create(std::string_view syntax, std::string* errorBuffer = nullptr);
    // Replaces the definition by an already built model (a definition loaded from a library).
    void assign(PaneModel model);

    std::string describe(std::string_view request, Evaluator* evaluator = nullptr) const;
    // "" on success, else the error text; the definition is unchanged on error.
    std::string modify(std::string_view text, Evaluator* evaluator = nullptr);
    // Typed write of one attribute (the Object property path); the value needs no quoting.
    std::string setAttribute(std::string_view path, std::string_view value, Evaluator* evaluator = nullptr);

    const PaneModel& model() const { return m_model; }
    // Grows by one with every successful Create, assign or Modify that changed something.
    std::uint64_t version() const { return m_version; }
    void setListener(Listener listener) { m_listener = std::move(listener); }

private:
    void changed(const ChangeSet& changes);

    PaneModel m_model;
    std::uint64_t m_version = 0;
    Listener m_listener;
};

}  // namespace vr::dp
