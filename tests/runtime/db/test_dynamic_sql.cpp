// Dynamic SQL with the staging and description areas, in the sequence the distinct-values lookup uses:
// PREPARE, DESCRIBE, OPEN USING DESCRIPTOR, FETCH while SQLCode = 0, CLOSE.
#include <gtest/gtest.h>

#include "runtime/db/dynamic_sql.h"
#include "tests/runtime/db/db_backends.h"

namespace vr::dbtest {
namespace {

// Runs dynamic SELECTs on each backend through one staging area, which holds the statement, a
// cursor built on it, and a description area that carries parameters in and fetched values out.
class DynamicSqlTest : public BackendTest {};

TEST_P(DynamicSqlTest, DistinctValuesSequenceReadsTypedColumns)
{
    createTable("events", "id integer primary key, kind varchar(10), day date, amount numeric(8,2)");
    tr.execute("INSERT INTO events VALUES (1, 'a', '2024-02-29', 1.5)", {});
    tr.execute("INSERT INTO events VALUES (2, 'b', '2024-03-01', NULL)", {});
    tr.execute("INSERT INTO events VALUES (3, 'a', '2024-02-29', 2)", {});
    tr.commit();

    DynamicStagingArea sqlsa;
    DynamicDescriptionArea sqlda;
    DynamicCursor cursor(sqlsa);
    std::string column = tr.quoteIdentifier("day"), table = tr.quoteIdentifier("events");
    EXPECT_EQ(sqlsa.prepare("SELECT DISTINCT " + column + " FROM " + table + " ORDER BY 1", tr), 0);
    EXPECT_EQ(cursor.describe(sqlda), 0) << tr.SQLErrText;
    EXPECT_EQ(sqlda.NumOutputs, 1);
    // Only PostgreSQL is held to a date type here; the loop below still reads the column as a date
    // on both backends.
    if (isPostgres()) {
        EXPECT_EQ(sqlda.OutParmType[1], ParmType::TypeDate);
    }
    EXPECT_EQ(cursor.open(sqlda), 0);
    // Rows 1 and 3 share a day, so three rows give two values. The loop stops on any nonzero
    // result, so the check for 100 after it tells the end of the rows from an error.
    std::vector<std::string> days;
    while (cursor.fetch(sqlda) == 0) days.push_back(sqlda.GetDynamicDate(1).value().toIso());
    EXPECT_EQ(tr.SQLCode, 100);
    EXPECT_EQ(days, (std::vector<std::string>{"2024-02-29", "2024-03-01"}));
    EXPECT_EQ(cursor.close(), 0);

    // The same three objects serve a second statement once the cursor is closed; describing again
    // brings in its one input.
    sqlsa.prepare("SELECT amount, kind FROM events WHERE kind = ? ORDER BY id", tr);
    cursor.describe(sqlda);
    EXPECT_EQ(sqlda.NumInputs, 1);
    EXPECT_EQ(sqlda.SetDynamicParm(1, Value("a")), 1);
    // Parameters count from 1 and the statement has one placeholder, so 2 is refused, and the
    // cursor still opens with the first value.
    EXPECT_EQ(sqlda.SetDynamicParm(2, Value("x")), -1);
    ASSERT_EQ(cursor.open(sqlda), 0);
    ASSERT_EQ(cursor.fetch(sqlda), 0);
    EXPECT_DOUBLE_EQ(sqlda.GetDynamicNumber(1).value(), 1.5);
    EXPECT_EQ(sqlda.GetDynamicString(2).value(), "a");
    // Column 3 is past the two selected, and reads as null.
    EXPECT_TRUE(sqlda.GetDynamicString(3).isNull());
    cursor.close();
}

TEST_P(DynamicSqlTest, FetchAfterAFailedPrepareOrOpenIsAnError)
{
    DynamicStagingArea sqlsa;
    DynamicDescriptionArea sqlda;
    DynamicCursor cursor(sqlsa);
    EXPECT_EQ(cursor.fetch(sqlda), -1);  // nothing prepared
    // These three results go unchecked: the test fixes only that the fetch fails, not which step
    // first reports the missing table.
    sqlsa.prepare("SELECT x FROM no_such_table", tr);
    cursor.describe(sqlda);
    cursor.open(sqlda);
    EXPECT_EQ(cursor.fetch(sqlda), -1);
    EXPECT_EQ(tr.SQLCode, -1);
}

INSTANTIATE_TEST_SUITE_P(Backends, DynamicSqlTest, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace vr::dbtest
