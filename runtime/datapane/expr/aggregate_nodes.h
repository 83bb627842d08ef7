// Aggregate nodes of a bound expression (internal): Sum, Avg, Count, Max ... and the running forms
// (CumulativeSum, CumulativePercent, Percent) over the rows of a range: all rows, a group or a page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/datapane/expr/node.h"

namespace vr::dp {

// The range an aggregate runs over: all rows, the row's group at a level, or the row's page.
struct AggregateRange {
    std::string scope;  // "group", "page"; anything else is all rows
    int level = 0;
};

// `distinctBy`, with `distinct`: the expressions whose values decide which rows count, the first row of each
// combination in row order; without them the distinct values of the argument count.
std::unique_ptr<Node> makeAggregateNode(std::string fn, XType type, std::vector<std::unique_ptr<Node>> args,
                                        bool distinct, std::vector<std::unique_ptr<Node>> distinctBy,
                                        AggregateRange range);
std::unique_ptr<Node> makeRunningNode(std::string fn, std::unique_ptr<Node> arg, AggregateRange range);

}  // namespace vr::dp
