// New rows whose keys the database gives, held in doubt when the COMMIT of their save goes unanswered, and
// settled once the server can tell how that block ended: rolled back, the keys the save put into them are
// taken back, and the rows are written anew with keys the database gives then.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/datapane/datapane.h"
#include "runtime/db/transaction.h"
#include "runtime/db/transaction_source.h"
#include "tests/runtime/db/db_backends.h"

namespace vr::dbtest::heldkeys {
namespace {

const char* kHeldItems = R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=id dbname="held_items.id" key=yes update=yes)
 column=(type=char(10) name=b dbname="held_items.b" update=yes)
 retrieve="SELECT id, b FROM held_items ORDER BY id"
 update="held_items" updatewhere=0 updatekeyinplace=no)
)SYN";

// The pane's events: each statement sent, with the keys its new rows show as it goes, and the database's errors.
struct Events : dp::DataPaneEvents {
    dp::DataPane* pane = nullptr;
    std::vector<long> added;  // the new rows
    std::vector<std::string> statements;
    std::vector<std::string> keysShown;  // per statement, the new rows' keys ("NULL" for none), blank-separated
    std::vector<std::string> errors;
    long sqlPreview(dp::SqlPreviewFunction, dp::SqlPreviewType, std::string& sql, dp::Buffer, long) override
    {
        statements.push_back(sql);
        std::string keys;
        for (long row : added) {
            const std::optional<Value> id = pane->getItem(row, "id");
            keys += (keys.empty() ? "" : " ") + (id && !id->isNull() ? std::to_string(id->toInt64()) : std::string("NULL"));
        }
        keysShown.push_back(keys);
        return 0;
    }
    long dbError(long code, const std::string& text, const std::string&, dp::Buffer, long) override
    {
        errors.push_back(std::to_string(code) + " " + text);
        return 1;
    }
};

using HeldGivenKeys = BackendTest;

// A row changed and two new rows saved into a table whose serial gives their keys, the block's COMMIT ending
// the server's session (a deferred trigger does so) so that it is never answered: the update's own block under
// AutoCommit, or the application's block committed after an update that keeps the flags. The new rows are held
// with the keys the save read back (4 and 5). Connected again, the server tells that the block rolled back:
// the next update takes those keys back before it writes the rows (each statement sent while both new rows
// show no key), and they get the keys the database gives now, 6 and 7, the sequence having moved on.
TEST_P(HeldGivenKeys, RowsHeldInDoubtThatRolledBackShowNoKeyUntilWrittenAgain)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite COMMIT is answered in the program's own process";
    Transaction reader;
    configure(reader, GetParam());
    reader.AutoCommit = true;
    ASSERT_EQ(reader.connect(), 0) << reader.SQLErrText;
    auto stored = [&] {
        std::string out;
        auto c = reader.openCursor("SELECT id, b FROM held_items ORDER BY id");
        while (c && c->fetch() == 0) out += (out.empty() ? "" : ",") + c->value(1).toString() + ":" + c->value(2).toString();
        return out;
    };
    ASSERT_EQ(reader.executeImmediate("CREATE OR REPLACE FUNCTION held_items_end_session() RETURNS trigger AS 'BEGIN "
                                      "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(60); RETURN NULL; "
                                      "END' LANGUAGE plpgsql"),
              0)
        << reader.SQLErrText;
    const struct {
        const char* name;
        bool autoCommit;
    } cases[] = {{"the update's own commit under AutoCommit", true}, {"the application's commit after the update", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        createTable("held_items", "id serial primary key, b varchar(10)");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(reader.executeImmediate("INSERT INTO held_items (b) VALUES ('b1'), ('b2'), ('b3')"), 0) << reader.SQLErrText;
        ASSERT_EQ(reader.executeImmediate("CREATE CONSTRAINT TRIGGER held_items_end AFTER INSERT ON held_items DEFERRABLE "
                                          "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION held_items_end_session()"),
                  0)
            << reader.SQLErrText;
        db::TransactionSource source;
        source.setTransObject(tr);
        Events events;
        dp::DataPane pane;
        std::string err;
        ASSERT_EQ(pane.create(kHeldItems, &err), 1) << err;
        events.pane = &pane;
        pane.setEvents(&events);
        pane.setDataSource(&source);
        pane.setUpdateSink(&source);
        std::vector<std::string> said;
        pane.setMessageHandler([&](const std::string& text) { said.push_back(text); });
        tr.AutoCommit = k.autoCommit;

        ASSERT_EQ(pane.retrieve({}), 3);
        ASSERT_EQ(pane.setItem(1, "b", Value("x")), 1);
        for (const char* b : {"n4", "n5"}) {
            const long r = pane.insertRow(0);
            ASSERT_EQ(pane.setItem(r, "b", Value(b)), 1);
            events.added.push_back(r);
        }
        if (k.autoCommit) {
            EXPECT_EQ(pane.update(), -1);
            EXPECT_EQ(said, std::vector<std::string>{dp::kCommitInDoubtText});
        } else {
            EXPECT_EQ(pane.update(true, false), 1) << (events.errors.empty() ? "" : events.errors.back());
            EXPECT_NE(tr.commit(), 0) << "the server ended the session";
        }
        EXPECT_EQ(events.errors, std::vector<std::string>{});
        EXPECT_EQ(pane.getItemString(4, "id").valueOr("NULL"), "4") << "held with the key read back";
        EXPECT_EQ(pane.getItemString(5, "id").valueOr("NULL"), "5");
        EXPECT_EQ(stored(), "1:b1,2:b2,3:b3") << "the server ended the session before it committed";

        tr.disconnect();
        ASSERT_EQ(tr.connect(), 0) << tr.SQLErrText;
        ASSERT_EQ(reader.executeImmediate("DROP TRIGGER held_items_end ON held_items"), 0) << reader.SQLErrText;
        events.statements.clear();
        events.keysShown.clear();
        said.clear();
        EXPECT_EQ(pane.update(), 1) << (events.errors.empty() ? "" : events.errors.back());
        if (!k.autoCommit) {
            EXPECT_EQ(tr.commit(), 0) << tr.SQLErrText;
        }
        EXPECT_EQ(events.statements.size(), 3u) << "the rows rolled back, written anew";
        EXPECT_EQ(events.keysShown, std::vector<std::string>(3, "NULL NULL")) << "no key of the block rolled back";
        EXPECT_EQ(said, std::vector<std::string>{});
        EXPECT_EQ(stored(), "1:x,2:b2,3:b3,6:n4,7:n5");
        EXPECT_EQ(pane.getItemString(4, "id").valueOr("NULL"), "6");
        EXPECT_EQ(pane.getItemString(5, "id").valueOr("NULL"), "7");
        EXPECT_EQ(pane.modifiedCount(), 0);
        pane.setMessageHandler({});
        tr.AutoCommit = false;
    }
    reader.executeImmediate("DROP FUNCTION IF EXISTS held_items_end_session() CASCADE");
}

INSTANTIATE_TEST_SUITE_P(Backends, HeldGivenKeys, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace vr::dbtest::heldkeys
