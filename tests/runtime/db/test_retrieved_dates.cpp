// The date of a datetime or timestamp column a DataPane retrieved over a transaction, on both backends: the
// typed readers answer the parts of the value the database holds, also after an update wrote a new one.
#include <gtest/gtest.h>

#include <string>

#include "runtime/datapane/datapane.h"
#include "runtime/db/transaction.h"
#include "runtime/db/transaction_source.h"
#include "tests/runtime/db/db_backends.h"

namespace vr::dbtest {
namespace {

// Takes a pane over the table moments through one round trip: rows are inserted with plain SQL,
// retrieved, read through the typed getters, changed, updated, committed and retrieved again. The
// syntax below ties each pane column to its table column, and one TransactionSource over the
// fixture's transaction serves both the reads and the writes. The same body and expected texts run
// once on SQLite and once on PostgreSQL.
const char* kMoments = R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=id dbname="moments.id" key=yes update=yes)
 column=(type=date name=d dbname="moments.d" update=yes)
 column=(type=datetime name=dt dbname="moments.dt" update=yes)
 column=(type=timestamp name=ts dbname="moments.ts" update=yes)
 retrieve="SELECT id, d, dt, ts FROM moments ORDER BY id"
 update="moments" updatewhere=0 updatekeyinplace=no)
)SYN";

class RetrievedDatesTest : public BackendTest {};

TEST_P(RetrievedDatesTest, ADatetimeColumnRetrievedAnswersItsDate)
{
    createTable("moments", "id integer primary key, d date, dt timestamp, ts timestamp");
    const Date day = Date::fromYmd(2025, 11, 30).value();
    const DateTime at(day, Time::fromHms(13, 45, 7).value());
    // Differs from at in both date and time, so a mix-up of dt and ts would show in the checks on
    // row 1.
    const DateTime leap(Date::fromYmd(2024, 2, 29).value(), Time::fromHms(23, 59, 59).value());
    ASSERT_EQ(tr.execute("INSERT INTO moments (id, d, dt, ts) VALUES (?, ?, ?, ?)",
                         {Value(int32_t(1)), Value(day), Value(at), Value(leap)}),
              0)
        << tr.SQLErrText;
    // Only the key is given, so d, dt and ts of row 2 are null until the update below.
    ASSERT_EQ(tr.execute("INSERT INTO moments (id) VALUES (?)", {Value(int32_t(2))}), 0) << tr.SQLErrText;
    ASSERT_EQ(tr.commit(), 0) << tr.SQLErrText;

    dp::DataPane pane;
    std::string err;
    ASSERT_EQ(pane.create(kMoments, &err), 1) << err;
    db::TransactionSource source;
    source.setTransObject(tr);
    pane.setDataSource(&source);
    pane.setUpdateSink(&source);
    ASSERT_EQ(pane.retrieve(), 2) << tr.SQLErrText;
    auto date = [&](long row, const char* column) {
        const Nullable<Date> d = pane.getItemDate(row, column);
        return d.isNull() ? std::string("NULL") : d.value().toIso();
    };
    EXPECT_EQ(date(1, "d"), "2025-11-30");
    EXPECT_EQ(date(1, "dt"), "2025-11-30");
    EXPECT_EQ(date(1, "ts"), "2024-02-29");
    EXPECT_EQ(pane.getItemTime(1, "dt").value().toText(), "13:45:07");
    EXPECT_EQ(pane.getItemDateTime(1, "ts").value().toText(), "2024-02-29 23:59:59");
    EXPECT_EQ(date(2, "dt"), "NULL");

    // A new datetime written and read back.
    const DateTime next(Date::fromYmd(2027, 6, 1).value(), Time::fromHms(6, 0, 0).value());
    ASSERT_EQ(pane.setItem(2, "dt", Value(next)), 1);
    ASSERT_EQ(pane.update(), 1) << tr.SQLErrText;
    ASSERT_EQ(tr.commit(), 0) << tr.SQLErrText;
    // The pane already holds the new value from setItem, so only a second retrieve shows what the
    // database stored. Row 1 is read again because an update that reached more than the row with
    // key 2 would have changed it too.
    ASSERT_EQ(pane.retrieve(), 2) << tr.SQLErrText;
    EXPECT_EQ(date(2, "dt"), "2027-06-01");
    EXPECT_EQ(date(1, "dt"), "2025-11-30");
}

INSTANTIATE_TEST_SUITE_P(Backends, RetrievedDatesTest, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace vr::dbtest
