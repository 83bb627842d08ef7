// What the syntax side asks of the engine that owns the rows: evaluating an expression in a row (Describe's
// "Evaluate('expr', row)"), answers that depend on rows or the view, and a compile check for expressions
// that Modify writes into the definition.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vr::dp {

class PaneModel;

class Evaluator {
public:
    virtual ~Evaluator() = default;

    // The value of `expression` in `row` as text; nullopt when it cannot be evaluated (Describe answers "!").
    virtual std::optional<std::string> evaluate(std::string_view expression, long row) = 0;

    // Answer for a Describe path (lower case) that the engine keeps itself, such as "datapane.data",
    // "datapane.firstrowonpage" or the current "datapane.table.sort"; nullopt lets the definition answer.
    virtual std::optional<std::string> describeRuntime(std::string_view path)
    {
        (void)path;
        return std::nullopt;
    }

    // An error text when `expression` does not compile against `definition` (its columns and computed
    // fields); nullopt when it is valid.
    virtual std::optional<std::string> checkExpression(std::string_view expression, const PaneModel& definition)
    {
        (void)expression, (void)definition;
        return std::nullopt;
    }
};

}  // namespace vr::dp
