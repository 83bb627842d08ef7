// Applies Modify texts to a definition: attribute assignments, "create kind(...)" and "destroy [column] name",
// several statements in one text, validated and applied as a whole or not at all.
#pragma once

#include <string>
#include <string_view>

#include "runtime/datapane/syntax/change_set.h"

namespace vr::dp {

class PaneModel;
class Evaluator;

class Modifier {
public:
    Modifier(PaneModel& model, Evaluator* evaluator) : m_model(model), m_evaluator(evaluator) {}

    // "" when every statement was applied, else the error text of the first faulty statement and the model
    // unchanged. `changes` receives what was changed.
    std::string modify(std::string_view text, ChangeSet& changes);

    // One assignment "path = value" with the value taken as it is (no quoting needed): the typed setter for
    // the Object property path. Same checks and answers as Modify.
    std::string setAttribute(std::string_view path, std::string_view value, ChangeSet& changes);

private:
    PaneModel& m_model;
    Evaluator* m_evaluator;
};

}  // namespace vr::dp
