// The range an application gives RowsCopy, RowsMove and RowsDiscard: an end past the last row is the last row;
// a start past it, below the first row, or an end before the start is refused and changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "runtime/datapane/pane_functions.h"

namespace vr {
namespace {

const char* kRowsPane = "release 5; datapane(units=0) detail(height=68) table(column=(type=char(10) name=name))";

// The names of a buffer's rows, comma-joined.
std::string rowNames(PaneFunctions& pane, dp::Buffer b = dp::Buffer::Primary)
{
    std::string out;
    const int32_t n = b == dp::Buffer::Primary ? pane.RowCount() : b == dp::Buffer::Delete ? pane.DeletedCount() : pane.FilteredCount();
    for (int32_t r = 1; r <= n; ++r) out += (r > 1 ? "," : "") + pane.GetItemString(r, "name", b).valueOr("NULL");
    return out;
}

TEST(DpRowsRange, AnEndPastTheLastRowIsTheLastRowAndAStartPastItIsRefused)
{
    enum class Op { Copy, Move, MoveToOwnDelete, Discard };
    constexpr int32_t kFar = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* what;
        Op op;
        int32_t start, end;
        int32_t answer;
        const char* source;  // the source's rows after the call
        const char* target;  // the target's rows (the source's delete buffer for MoveToOwnDelete)
    };
    const Case cases[] = {
        {"copy to the end", Op::Copy, 2, 99, 1, "a,b,c,d", "x,b,c,d"},
        {"copy to the farthest end", Op::Copy, 3, kFar, 1, "a,b,c,d", "x,c,d"},
        {"copy the last row exactly", Op::Copy, 4, 4, 1, "a,b,c,d", "x,d"},
        {"copy within", Op::Copy, 2, 3, 1, "a,b,c,d", "x,b,c"},
        {"copy from past the last row", Op::Copy, 5, 9, -1, "a,b,c,d", "x"},
        {"copy from before the first row", Op::Copy, 0, 2, -1, "a,b,c,d", "x"},
        {"copy an end before its start", Op::Copy, 3, 2, -1, "a,b,c,d", "x"},
        {"move to the end", Op::Move, 3, 99, 1, "a,b", "x,c,d"},
        {"move the last row exactly", Op::Move, 4, 4, 1, "a,b,c", "x,d"},
        {"move from past the last row", Op::Move, 5, kFar, -1, "a,b,c,d", "x"},
        {"move to its own delete buffer to the end", Op::MoveToOwnDelete, 2, 99, 1, "a", "b,c,d"},
        {"move to its own delete buffer from past the last row", Op::MoveToOwnDelete, 5, 6, -1, "a,b,c,d", ""},
        {"discard to the end", Op::Discard, 2, 99, 1, "a", "x"},
        {"discard to the farthest end", Op::Discard, 1, kFar, 1, "", "x"},
        {"discard within", Op::Discard, 2, 3, 1, "a,d", "x"},
        {"discard from past the last row", Op::Discard, 5, 5, -1, "a,b,c,d", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaneFunctions source, target;
        ASSERT_EQ(source.Create(kRowsPane), 1);
        ASSERT_EQ(target.Create(kRowsPane), 1);
        ASSERT_EQ(source.ImportString("a\nb\nc\nd\n"), 4);
        ASSERT_EQ(target.ImportString("x\n"), 1);
        int32_t answer = 0;
        switch (c.op) {
        case Op::Copy: answer = source.RowsCopy(c.start, c.end, dp::Buffer::Primary, target, 2, dp::Buffer::Primary); break;
        case Op::Move: answer = source.RowsMove(c.start, c.end, dp::Buffer::Primary, target, 2, dp::Buffer::Primary); break;
        case Op::MoveToOwnDelete:
            answer = source.RowsMove(c.start, c.end, dp::Buffer::Primary, source, 1, dp::Buffer::Delete);
            break;
        case Op::Discard: answer = source.RowsDiscard(c.start, c.end, dp::Buffer::Primary); break;
        }
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(rowNames(source), c.source);
        EXPECT_EQ(c.op == Op::MoveToOwnDelete ? rowNames(source, dp::Buffer::Delete) : rowNames(target), c.target);
        // Only what the call took changed: nothing deleted in the source but by a move to its own delete buffer.
        if (c.op != Op::MoveToOwnDelete) {
            EXPECT_EQ(source.DeletedCount(), 0);
        }
    }
}

}  // namespace
}  // namespace vr
