// Two engines sharing one set of rows (ShareData), both updating one table through a transaction but not the
// same columns: each column typed reaches the table once, whichever pane is saved first, in the caller's block
// or under AutoCommit, and a later save sends exactly what the table does not hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/datapane/datapane.h"
#include "runtime/db/transaction.h"
#include "runtime/db/transaction_source.h"
#include "tests/runtime/db/db_backends.h"

namespace vr::dbtest {
namespace {

// The items' id, b and c, the columns written as `update` says of each (id, b, c).
std::string itemsSyntax(const char* idUpdate, const char* bUpdate, const char* cUpdate)
{
    return std::string("release 5; datapane(units=0) detail(height=60)\n") +
           "table(column=(type=long name=id dbname=\"items.id\" key=yes update=" + idUpdate + ")\n" +
           " column=(type=char(10) name=b dbname=\"items.b\" update=" + bUpdate + ")\n" +
           " column=(type=char(10) name=c dbname=\"items.c\" update=" + cUpdate + ")\n" +
           " retrieve=\"SELECT id, b, c FROM items ORDER BY id\" update=\"items\" updatewhere=0 updatekeyinplace=no)";
}

// The statements a pane sends, as its sqlpreview sees them, their names' quotes left out.
struct Sent : dp::DataPaneEvents {
    std::vector<std::string> statements;
    std::vector<std::string> errors;
    std::string counted;  // the rows the last update counted: inserted, updated, deleted
    long updateEnd(long inserted, long updated, long deleted) override
    {
        counted = std::to_string(inserted) + " " + std::to_string(updated) + " " + std::to_string(deleted);
        return 0;
    }
    long sqlPreview(dp::SqlPreviewFunction, dp::SqlPreviewType type, std::string& sql, dp::Buffer, long) override
    {
        if (type == dp::SqlPreviewType::Select) return 0;
        statements.push_back(sql);
        std::erase(statements.back(), '"');
        return 0;
    }
    long dbError(long code, const std::string& text, const std::string&, dp::Buffer, long) override
    {
        errors.push_back(std::to_string(code) + " " + text);
        return 1;
    }
};

class SharingColumnsTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped()) return;
        createTable("items", "id integer primary key, b varchar(10), c varchar(10)");
        source.setTransObject(tr);
    }
    // The items made anew, rows 1 and 2; the list pane (its columns written as given) and the form pane (id,
    // b and c) on them, the list retrieved and its rows shown by the form.
    void open(const std::string& listSyntax, bool autoCommit)
    {
        tr.AutoCommit = false;
        ASSERT_GE(tr.executeImmediate("DELETE FROM items"), 0) << tr.SQLErrText;  // (100: none there)
        ASSERT_EQ(tr.executeImmediate("INSERT INTO items VALUES (1, 'b1', 'c1'), (2, 'b2', 'c2')"), 0) << tr.SQLErrText;
        ASSERT_EQ(tr.commit(), 0);
        tr.AutoCommit = autoCommit;
        std::string error;
        ASSERT_EQ(list.create(listSyntax, &error), 1) << error;
        ASSERT_EQ(form.create(itemsSyntax("yes", "yes", "yes"), &error), 1) << error;
        for (dp::DataPane* p : {&list, &form}) {
            p->setDataSource(&source);
            p->setUpdateSink(&source);
        }
        list.setEvents(&listSent);
        form.setEvents(&formSent);
        ASSERT_EQ(list.retrieve({}), 2);
        ASSERT_EQ(list.shareData(form), 1);
    }
    // The framework's save: each pane updated without resetting its flags, in the order given, the block
    // committed, the flags reset. Under AutoCommit each update is a block of its own. Before the reset both
    // are updated again, and send nothing and count no row: the table holds the rows as they are.
    void save(const std::vector<dp::DataPane*>& order)
    {
        listSent.statements.clear();
        formSent.statements.clear();
        for (int round = 0; round < 2; ++round) {
            const size_t sentBefore = listSent.statements.size() + formSent.statements.size();
            for (dp::DataPane* p : order) EXPECT_EQ(p->update(true, false), 1);
            if (!tr.AutoCommit) {
                EXPECT_EQ(tr.commit(), 0) << tr.SQLErrText;
            }
            if (round == 1) {
                EXPECT_EQ(listSent.statements.size() + formSent.statements.size(), sentBefore) << "sent again";
                EXPECT_EQ(listSent.counted, "0 0 0");
                EXPECT_EQ(formSent.counted, "0 0 0");
            }
        }
        EXPECT_EQ(list.resetUpdate(), 1);
        EXPECT_TRUE(listSent.errors.empty() && formSent.errors.empty())
            << (listSent.errors.empty() ? "" : listSent.errors[0]) << (formSent.errors.empty() ? "" : formSent.errors[0]);
    }
    // The items as a second connection reads them: "id:b:c" a row, the rows joined by ','.
    std::string stored() const
    {
        Transaction reader;
        configure(reader, GetParam());
        reader.AutoCommit = true;
        EXPECT_EQ(reader.connect(), 0) << reader.SQLErrText;
        std::string out;
        {
            auto c = reader.openCursor("SELECT id, b, c FROM items ORDER BY id");
            while (c && c->fetch() == 0) {
                out += out.empty() ? "" : ",";
                for (int i = 1; i <= 3; ++i) out += (i > 1 ? ":" : "") + (c->value(i).isNull() ? std::string() : c->value(i).toString());
            }
        }
        reader.disconnect();
        return out;
    }

    db::TransactionSource source;
    dp::DataPane list, form;
    Sent listSent, formSent;
};

// b and c changed on a retrieved row and a new row 7 given b and c: the list pane (id and b, or no column at
// all) and the form pane (id, b and c) saved in each order, in the caller's block and under AutoCommit. The
// table holds every column typed, each value sent once, and updating the panes again sends nothing; the
// next save, b of row 7 and c of row 2 changed, sends those alone.
TEST_P(SharingColumnsTest, EachColumnTypedIsWrittenOnce)
{
    const std::string idB = itemsSyntax("yes", "yes", "no"), none = itemsSyntax("no", "no", "no");
    const struct {
        const char* name;
        const std::string& list;
        bool listFirst;
        std::vector<std::string> listSends, formSends;
    } cases[] = {
        {"the list (id, b) first", idB, true,
         {"UPDATE items SET b = ? WHERE id = ?", "INSERT INTO items (id, b) VALUES (?, ?)"},
         {"UPDATE items SET c = ? WHERE id = ?", "UPDATE items SET c = ? WHERE id = ?"}},
        {"the form first, the list (id, b) second", idB, false, {},
         {"UPDATE items SET b = ?, c = ? WHERE id = ?", "INSERT INTO items (id, b, c) VALUES (?, ?, ?)"}},
        {"the list updating no column first", none, true, {},
         {"UPDATE items SET b = ?, c = ? WHERE id = ?", "INSERT INTO items (id, b, c) VALUES (?, ?, ?)"}},
    };
    for (const auto& k : cases) {
        for (bool autoCommit : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (autoCommit ? ", AutoCommit" : ", the caller's block"));
            open(k.list, autoCommit);
            if (HasFatalFailure()) return;
            const std::vector<dp::DataPane*> order = k.listFirst ? std::vector<dp::DataPane*>{&list, &form}
                                                                 : std::vector<dp::DataPane*>{&form, &list};
            ASSERT_EQ(form.setItem(1, "b", Value("nb")), 1);
            ASSERT_EQ(form.setItem(1, "c", Value("nc")), 1);
            const long added = form.insertRow(0);
            ASSERT_EQ(added, 3);
            for (auto [column, value] : {std::pair{"id", Value(int32_t(7))}, {"b", Value("b7")}, {"c", Value("c7")}})
                ASSERT_EQ(form.setItem(added, column, value), 1);
            save(order);
            EXPECT_EQ(listSent.statements, k.listSends);
            EXPECT_EQ(formSent.statements, k.formSends);
            EXPECT_EQ(stored(), "1:nb:nc,2:b2:c2,7:b7:c7");
            EXPECT_EQ(form.modifiedCount(), 0);

            ASSERT_EQ(form.setItem(3, "b", Value("b8")), 1);
            ASSERT_EQ(form.setItem(2, "c", Value("c9")), 1);
            save(order);
            const bool listWrites = &k.list == &idB;
            EXPECT_EQ(listSent.statements, (listWrites && k.listFirst ? std::vector<std::string>{"UPDATE items SET b = ? WHERE id = ?"}
                                                                      : std::vector<std::string>{}));
            std::vector<std::string> formSends{"UPDATE items SET c = ? WHERE id = ?"};
            if (!listWrites || !k.listFirst) formSends.push_back("UPDATE items SET b = ? WHERE id = ?");
            EXPECT_EQ(formSent.statements, formSends);
            EXPECT_EQ(stored(), "1:nb:nc,2:b2:c9,7:b8:c7");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SharingColumnsTest, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace vr::dbtest
