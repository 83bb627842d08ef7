// A savepoint's name as each database compares it, quoted or not: SQLite takes every spelling of a name in any
// case, quoted or bare, as one name; PostgreSQL folds a bare name to lower case and keeps a quoted one as
// written. A ROLLBACK TO undoes what waited since the savepoint the database rolled back to, and nothing before
// it: a name taken for another would tell every write of the block that it was rolled back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/db/transaction.h"
#include "tests/runtime/db/db_backends.h"

namespace vr::dbtest {
namespace {

class SavepointNamesTest : public BackendTest {};

// Steps: "W" waits for the block's end, "+<n>" inserts n, "C" is commit(); anything else is executed. What
// each wait was told ('c' committed, 'r' not, '-' nothing yet), then the rows another connection reads.
TEST_P(SavepointNamesTest, ARollbackToUndoesWhatFollowedTheSavepointOfThatName)
{
    createTable("items", "id integer primary key");
    const struct {
        const char* name;
        std::vector<std::string> steps;
        const char* told;
        const char* kept;
        const char* only = nullptr;
    } cases[] = {
        {"set quoted, rolled back to bare in another case",
         {"+1", "W", "SAVEPOINT \"Sp\"", "+2", "W", "ROLLBACK TO sp", "+3", "C"}, "cr", "1,3", "SQLite"},
        {"set bare, rolled back to quoted in another case",
         {"+1", "W", "SAVEPOINT sp", "+2", "W", "ROLLBACK TRANSACTION TO SAVEPOINT \"SP\"", "+3", "C"}, "cr", "1,3", "SQLite"},
        {"set in brackets, rolled back to a literal",
         {"+1", "W", "SAVEPOINT [Sp]", "+2", "W", "ROLLBACK TO 'sP'", "+3", "C"}, "cr", "1,3", "SQLite"},
        // Two spellings of one name: the latest savepoint of it is the one rolled back to.
        {"the latest of one name spelt two ways",
         {"+1", "W", "SAVEPOINT \"Sp\"", "+2", "W", "SAVEPOINT sp", "+3", "W", "ROLLBACK TO \"SP\"", "C"}, "ccr", "1,2",
         "SQLite"},
        // The release takes the savepoints set after it too: the name set again is the only one left.
        {"released under another spelling, then set again",
         {"+1", "W", "SAVEPOINT \"Sp\"", "+2", "W", "SAVEPOINT b", "+3", "W", "RELEASE sp", "SAVEPOINT \"B\"", "+4", "W",
          "ROLLBACK TO b", "C"},
         "cccr", "1,2,3", "SQLite"},
        // The server's names: a bare name is its lower case, a quoted one two names where the cases differ.
        {"quoted lower case, rolled back to bare upper case",
         {"+1", "W", "SAVEPOINT \"sp\"", "+2", "W", "ROLLBACK TO SP", "+3", "C"}, "cr", "1,3", "PostgreSQL"},
        {"quoted mixed case is a name of its own",
         {"+1", "W", "SAVEPOINT \"Sp\"", "+2", "W", "SAVEPOINT sp", "+3", "W", "ROLLBACK TO \"Sp\"", "C"}, "crr", "1",
         "PostgreSQL"},
    };
    Transaction reader;
    configure(reader, GetParam());
    ASSERT_EQ(reader.connect(), 0) << reader.SQLErrText;
    reader.AutoCommit = true;
    for (const auto& k : cases) {
        if (k.only && GetParam() != k.only) continue;
        SCOPED_TRACE(k.name);
        tr.AutoCommit = false;
        const auto told = std::make_shared<std::string>();
        for (const std::string& step : k.steps) {
            SCOPED_TRACE(step);
            if (step == "W") {
                const size_t at = told->size();
                *told += '-';
                tr.whenBlockEnds([told, at](bool committed) {
                    EXPECT_EQ((*told)[at], '-') << "told once";
                    (*told)[at] = committed ? 'c' : 'r';
                });
            } else if (step == "C") {
                EXPECT_EQ(tr.commit(), 0) << tr.SQLErrText;
            } else if (step[0] == '+') {
                EXPECT_EQ(tr.execute("INSERT INTO items (id) VALUES (?)", {Value(int32_t(std::stoi(step.substr(1))))}), 0)
                    << tr.SQLErrText;
            } else {
                EXPECT_EQ(tr.executeImmediate(step), 0) << tr.SQLErrText;
            }
        }
        EXPECT_EQ(*told, k.told);
        tr.rollback();
        std::string kept;
        {
            auto c = reader.openCursor("SELECT id FROM items ORDER BY id");
            ASSERT_TRUE(c) << reader.SQLErrText;
            while (c->fetch() == 0) kept += (kept.empty() ? "" : ",") + std::to_string(c->value(1).toInt64());
        }
        EXPECT_EQ(kept, k.kept) << "as the database rolled back";
        ASSERT_GE(reader.executeImmediate("DELETE FROM items"), 0) << reader.SQLErrText;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SavepointNamesTest, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace vr::dbtest
