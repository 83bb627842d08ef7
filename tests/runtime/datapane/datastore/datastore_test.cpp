// The datastore object: the engine's events reach a descendant's scripts by name and their answers steer
// the engine; a class without scripts gets the engine's defaults; run-time errors reach systemerror; the
// database side works through SetTransObject on SQLite.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "runtime/core/application.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/error_object.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/datapane/datastore.h"
#include "runtime/db/transaction.h"
#include "runtime/db/transaction_source.h"

namespace {

// Drives a datastore descendant whose event scripts write their arguments to g_log and give the
// answers a test has set, then compares the log, the rows and the return codes. SetUp builds a new
// application, message and store for each test; attachDatabase must run before a test retrieves or
// updates. Typed text goes through setColumn, setText and acceptText, which raise itemchanged or
// itemerror, while Retrieve and Update raise sqlpreview and, on failure, dberror. The log is
// shared by the store and the application, so several tests clear it just before the step they
// compare.
std::vector<std::string> g_log;

// The argument low is the lower bound of the ids, so Retrieve(2.0) on ids 1 to 3 reads two rows.
// With updatekeyinplace=no a changed key goes out as a delete and an insert, which the tests with
// a duplicate key build on.
const char* kItems = R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=id dbname="items.id" key=yes update=yes)
 column=(type=char(10) name=b dbname="items.b" update=yes)
 retrieve="SELECT id, b FROM items WHERE id >= :low ORDER BY id"
 arguments="ARG(NAME = ~"low~" TYPE = number)"
 update="items" updatewhere=0 updatekeyinplace=no)
)SYN";

class zebdsapp : public vr::Application {
    VR_CLASS(zebdsapp, vr::Application)
public:
    // Logs the error's number and the event it came from, so a test can see that an error thrown
    // in a script arrived here and which script threw it.
    void systemerrorEvent() override
    {
        const auto& e = *vr::globals().error.checked();
        g_log.push_back("systemerror " + std::to_string(e.Number) + " " + e.ObjectEvent);
    }
    VR_EVENT_AS(systemerrorEvent, "systemerror")
};

// A datastore descendant whose event scripts log and answer what the test sets.
class n_ds_scripted : public vr::DataStore {
    VR_CLASS(n_ds_scripted, vr::DataStore)
public:
    // The text itself picks the outcome: "boom" throws, "bad" answers 1 and so refuses the edit,
    // and other texts give the default answer. The entry is logged before that choice, so a
    // throwing call still leaves its trace.
    virtual int32_t itemchanged(int32_t row, vr::Ref<vr::DwObject> dwo, std::string data)
    {
        g_log.push_back("itemchanged " + std::to_string(row) + " " + dwo->Name() + "/" + dwo->Band() + "/" + dwo->Type() + " " + data);
        if (data == "boom") throw vr::RuntimeError(vr::ErrorCode::DivisionByZero, "Division by zero");
        return data == "bad" ? 1 : vr::defaultAnswer();
    }
    VR_EVENT(itemchanged)
    virtual int32_t itemerror(int32_t row, vr::Ref<vr::DwObject> dwo, std::string data)
    {
        g_log.push_back("itemerror " + std::to_string(row) + " " + dwo->Name() + "/" + dwo->Band() + "/" + dwo->Type() + " " + data);
        return itemErrorAnswer;
    }
    VR_EVENT(itemerror)
    virtual int32_t rowfocuschanging(int32_t current, int32_t next)
    {
        // Logged before the answer is worked out, so a refused move shows a changing entry with no
        // changed entry after it.
        g_log.push_back("rowfocuschanging " + std::to_string(current) + " " + std::to_string(next));
        return next == refusedRow ? 1 : 0;
    }
    VR_EVENT(rowfocuschanging)
    virtual int32_t rowfocuschanged(int32_t current)
    {
        g_log.push_back("rowfocuschanged " + std::to_string(current));
        return 0;
    }
    VR_EVENT(rowfocuschanged)
    virtual int32_t retrievestart() { return retrieveStartAnswer; }
    VR_EVENT(retrievestart)
    virtual int32_t retrieveend(int32_t rows)
    {
        g_log.push_back("retrieveend " + std::to_string(rows));
        return 0;
    }
    VR_EVENT(retrieveend)
    virtual int32_t sqlpreview(int32_t request, int32_t sqltype, std::string sqlsyntax, int32_t buffer, int32_t row)
    {
        // The statement's text is left out of the log, which keeps the expected entries short; a
        // test that needs the text gets it through onPreview.
        g_log.push_back("sqlpreview " + std::to_string(request) + " " + std::to_string(sqltype) + " " +
                        std::to_string(buffer) + " " + std::to_string(row));
        if (onPreview) return onPreview(sqltype, sqlsyntax);
        return vr::defaultAnswer();
    }
    VR_EVENT(sqlpreview)
    virtual int32_t dberror(int32_t code, std::string text, std::string sql, int32_t buffer, int32_t row)
    {
        // The bars part the error text, the statement and the place of the row, so a test can look
        // for "| INSERT INTO" or "| 0 2" without knowing the whole line.
        g_log.push_back("dberror " + std::to_string(code) + " " + text + " | " + sql + " | " + std::to_string(buffer) +
                        " " + std::to_string(row));
        return 1;
    }
    VR_EVENT(dberror)

    int32_t itemErrorAnswer = 0;
    // Row numbers start at 1, so -1 matches no row and every move is allowed until a test sets
    // another value.
    int32_t refusedRow = -1;
    // 0 replaces the rows, 1 calls the retrieve off and 2 appends to the rows already there.
    int32_t retrieveStartAnswer = 0;
    // While this is empty, sqlpreview gives the default answer and the statement goes out as
    // generated.
    std::function<int32_t(int32_t sqltype, const std::string& sql)> onPreview;
};

class DataStoreTest : public ::testing::Test {
protected:
    // The runtime is reset first, so nothing of an earlier test remains. The application and the
    // message are in the globals before the store exists, because a script's error is reported to
    // the one and a default answer may be read from the other.
    void SetUp() override
    {
        vr::resetRuntime();
        g_log.clear();
        app = vr::create<zebdsapp>();
        vr::globals().application = app;
        message = vr::create<vr::Message>();
        vr::globals().message = message;
        ds = vr::create<n_ds_scripted>();
        std::string err;
        ASSERT_EQ(ds->Create(kItems, err), 1) << err;
    }
    // The connection is closed before its file is removed. The syntax provider belongs to the
    // class and not to one store, so it is cleared here or it would still answer in the next test.
    void TearDown() override
    {
        if (tr) tr->disconnect();
        vr::resetRuntime();
        if (!dbFile.empty()) std::filesystem::remove(dbFile);
        vr::DataStore::setSyntaxProvider({});
    }
    // Items 1..3 in a fresh SQLite database the store is attached to.
    void attachDatabase()
    {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's database.
        dbFile = (std::filesystem::temp_directory_path() / ("vr_ds_test_" + std::to_string(::getpid()) + ".db")).string();
        // A file left behind under the same name could already hold the table, and CREATE TABLE
        // would then fail.
        std::filesystem::remove(dbFile);
        tr = vr::create<vr::Transaction>();
        tr->DBMS = "SQLite";
        tr->Database = dbFile;
        ASSERT_EQ(tr->connect(), 0) << tr->SQLErrText;
        ASSERT_EQ(tr->executeImmediate("CREATE TABLE items (id integer primary key, b varchar(10))"), 0);
        for (int i = 1; i <= 3; ++i)
            ASSERT_EQ(tr->execute("INSERT INTO items (id, b) VALUES (?, ?)", {vr::Value(int32_t(i)), vr::Value("b" + std::to_string(i))}), 0);
        tr->commit();
        ASSERT_EQ(vr::SetTransObject(*ds, tr), 1);
    }
    // Reads the table through a second store, so the answer comes from the database and not from
    // the rows of the store under test. That store has no scripts and adds nothing to g_log. Each
    // row becomes a text such as "1=b1", in the order of the ids.
    std::vector<std::string> tableRows()
    {
        std::vector<std::string> out;
        vr::DataStore check;
        check.Create(kItems);
        vr::SetTransObject(check, *tr);
        check.Retrieve(0.0);
        for (int32_t r = 1; r <= check.RowCount(); ++r)
            out.push_back(check.GetItemString(r, "id").value() + "=" + check.GetItemString(r, "b").value());
        return out;
    }
    // Leaves the text in the edit of the given column. The row does not change until the test
    // calls acceptText, whose answer it wants to check.
    void edit(const std::string& column, const std::string& text)
    {
        ds->pane().setColumn(column);
        ds->pane().setText(text);
    }

    vr::Ref<zebdsapp> app;
    vr::Ref<vr::Message> message;
    vr::Ref<n_ds_scripted> ds;
    // Null until attachDatabase runs, and TearDown disconnects only when it is set; dbFile is
    // empty for just as long.
    vr::Ref<vr::Transaction> tr;
    std::string dbFile;
};

TEST_F(DataStoreTest, IsTheDatastoreClass)
{
    EXPECT_EQ(vr::TypeOf(ds), vr::ObjectKind::DataStore);
    // The lookup by name ignores case: "DataStore" finds the class that calls itself "datastore".
    auto byName = vr::createByName("DataStore");
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->ClassName(), "datastore");
    EXPECT_EQ(vr::SetTransObject(*ds, vr::Ref<vr::Transaction>()), -1);
}

TEST_F(DataStoreTest, DataObjectLoadsSyntaxByNameAndAFailureLeavesNoDefinition)
{
    // The provider knows one name; an empty optional for the others makes the later load of
    // d_missing fail.
    vr::DataStore::setSyntaxProvider([](const std::string& name) -> std::optional<std::string> {
        if (name == "d_items") return std::string(kItems);
        return std::nullopt;
    });
    EXPECT_EQ(ds->setDataObject("d_items"), 1);
    EXPECT_EQ(ds->dataObject(), "d_items");
    EXPECT_EQ(ds->Describe("datapane.column.count"), "2");
    // These two rows are there so that the failed load below has something to drop: afterwards the
    // row count is 0 and the two columns are gone too.
    EXPECT_EQ(ds->ImportString("1\tx\n2\ty\n"), 2);
    EXPECT_EQ(ds->setDataObject("d_missing"), -1);
    EXPECT_EQ(ds->RowCount(), 0);
    EXPECT_NE(ds->Describe("datapane.column.count"), "2");
    std::string err;
    EXPECT_EQ(ds->Create("datapane(", err), -1);
    EXPECT_FALSE(err.empty());
}

TEST_F(DataStoreTest, ItemChangedAnswerOneKeepsTheOldValue)
{
    ds->InsertRow(0);
    ds->SetItem(1, "b", vr::Value("old"));
    edit("b", "bad");
    EXPECT_EQ(ds->pane().acceptText(), -1);
    EXPECT_EQ(ds->GetItemString(1, "b").value(), "old");
    ds->pane().setText("good");  // the refused text is still in the edit
    EXPECT_EQ(ds->pane().acceptText(), 1);
    EXPECT_EQ(ds->GetItemString(1, "b").value(), "good");
    // The single focus entry comes from inserting the first row. SetItem wrote "old" without an
    // entry, so itemchanged is raised for text accepted from the edit and not for values set by a
    // script.
    EXPECT_EQ(g_log, (std::vector<std::string>{"rowfocuschanged 1", "itemchanged 1 b/detail/column bad", "itemchanged 1 b/detail/column good"}));

    // the full ReturnValue convention: a script answering the default answers the message's ReturnValue
    message->ReturnValue = 1;
    ds->pane().setText("other");
    EXPECT_EQ(ds->pane().acceptText(), -1);
    EXPECT_EQ(ds->GetItemString(1, "b").value(), "good");
}

// A number of any type given to SetItem for a text column is refused with -1, as a date and a truth value are:
// the item keeps its value and the row stays unchanged, so that no update sends it. A text or a character is
// taken.
TEST_F(DataStoreTest, SetItemRefusesANumberForATextColumn)
{
    // The last field is what column b must hold after the call: "b1" from the import where the
    // value is refused, the new text where it is taken.
    const struct {
        const char* what;
        vr::Value value;
        int32_t answer;
        const char* kept;
    } cases[] = {
        {"an integer", vr::Value(int16_t(5)), -1, "b1"},
        {"a long", vr::Value(int32_t(-7)), -1, "b1"},
        {"a long long", vr::Value(int64_t(12345678901)), -1, "b1"},
        {"a real", vr::Value(1.5f), -1, "b1"},
        {"a double", vr::Value(2.25), -1, "b1"},
        {"a decimal", vr::Value(*vr::Decimal::parse("3.75")), -1, "b1"},
        {"a zero", vr::Value(0.0), -1, "b1"},
        {"a date", vr::Value(*vr::Date::fromYmd(2020, 1, 15)), -1, "b1"},
        {"a truth value", vr::Value(true), -1, "b1"},
        {"a text of digits", vr::Value("42"), 1, "42"},
        {"a character", vr::Value('x'), 1, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(ds->Reset(), 1);
        ASSERT_EQ(ds->ImportString("1\tb1\n"), 1);
        // Clears the change flags of the imported row, so that a status or a count found later can
        // come from SetItem alone.
        ASSERT_EQ(ds->ResetUpdate(), 1);
        EXPECT_EQ(ds->SetItem(1, "b", c.value), c.answer);
        EXPECT_EQ(ds->GetItemString(1, "b").valueOr("NULL"), c.kept);
        // One number serves both checks: an item that was set has status 1 and makes one modified
        // row, a refused one leaves both at 0.
        const int32_t changed = c.answer == 1 ? 1 : 0;
        EXPECT_EQ(ds->GetItemStatus(1, "b"), changed);
        EXPECT_EQ(ds->ModifiedCount(), changed);
    }
}

// For text that does not fit the column, 0 refuses it with the engine's message, 1 refuses it
// silently, 2 accepts and leaves the item null, and 3 refuses but still makes the item null. An
// answer outside these, here 7, acts as 0.
TEST_F(DataStoreTest, ItemErrorAnswersSteerTheEngine)
{
    struct Case {
        int32_t answer;
        int accepted;
        bool cellNull;
        bool engineMessage;
    };
    std::vector<std::string> messages;
    ds->pane().setMessageHandler([&](const std::string& text) { messages.push_back(text); });
    for (const Case& c : {Case{0, -1, false, true}, Case{1, -1, false, false}, Case{2, 1, true, false},
                          Case{3, -1, true, false}, Case{7, -1, false, true}}) {
        SCOPED_TRACE(c.answer);
        ds->Reset();
        ds->InsertRow(0);
        // The item starts with a value, so a null found after the edit can only come from the way
        // the error was answered.
        ds->SetItem(1, "id", vr::Value(int32_t(5)));
        ds->itemErrorAnswer = c.answer;
        messages.clear();
        g_log.clear();
        edit("id", "abc");
        EXPECT_EQ(ds->pane().acceptText(), c.accepted);
        EXPECT_EQ(ds->GetItemNumber(1, "id").isNull(), c.cellNull);
        EXPECT_EQ(!messages.empty(), c.engineMessage);
        ASSERT_FALSE(g_log.empty());
        EXPECT_EQ(g_log[0], "itemerror 1 id/detail/column abc");
        // Text that fits is accepted after each of the answers, so a refusal does not leave the
        // edit stuck. The column then moves to b, and the next case enters id again.
        ds->pane().setText("5");
        EXPECT_EQ(ds->pane().acceptText(), 1);
        ds->pane().setColumn("b");
    }
}

// Three inserts give one focus entry, since only the first finds no current row. The move to 3
// logs changing and then changed, and the refused move to 2 logs changing alone. Deleting row 3
// puts the focus on row 2 although refusedRow is still 2: that move logs changed without asking
// rowfocuschanging.
TEST_F(DataStoreTest, RowFocusEventsComeInOrderAndChangingCanRefuse)
{
    ds->InsertRow(0);
    ds->InsertRow(0);
    ds->InsertRow(0);
    EXPECT_EQ(ds->SetRow(3), 1);
    ds->refusedRow = 2;
    EXPECT_EQ(ds->SetRow(2), -1);
    EXPECT_EQ(ds->GetRow(), 3);
    EXPECT_EQ(ds->SetRow(3), 1);  // already current: no event
    EXPECT_EQ(ds->DeleteRow(3), 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"rowfocuschanged 1", "rowfocuschanging 1 3", "rowfocuschanged 3",
                                               "rowfocuschanging 3 2", "rowfocuschanged 2"}));
}

TEST_F(DataStoreTest, ARunTimeErrorInItemChangedReachesSystemError)
{
    ds->InsertRow(0);
    g_log.clear();
    // The error leaves the script, passes through acceptText and ends the dispatched function, so
    // its last line never runs. Dispatch hands the error to the application and answers false.
    bool finished = vr::dispatch([&] {
        edit("b", "boom");
        ds->pane().acceptText();
        g_log.push_back("not reached");
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(g_log, (std::vector<std::string>{"itemchanged 1 b/detail/column boom", "systemerror 509 itemchanged"}));
}

TEST_F(DataStoreTest, ClassWithoutScriptsGetsTheEngineDefaults)
{
    auto plain = vr::create<vr::DataStore>();
    ASSERT_EQ(plain->Create(kItems), 1);
    message->ReturnValue = 1;  // a stale answer must not steer retrievestart or sqlpreview
    plain->InsertRow(0);
    plain->pane().setColumn("id");
    plain->pane().setText("abc");
    // Without an itemerror script the engine refuses the text as for the answer 0, and lastError
    // names what was typed.
    EXPECT_EQ(plain->pane().acceptText(), -1);
    EXPECT_NE(plain->pane().lastError().find("abc"), std::string::npos);
    plain->pane().setText("7");
    EXPECT_EQ(plain->pane().acceptText(), 1);
    EXPECT_EQ(plain->GetItemNumber(1, "id").value(), 7);

    attachDatabase();
    ASSERT_EQ(vr::SetTransObject(*plain, tr), 1);
    // Adds one more row before the retrieve; an answer of 2, the ids 2 and 3, shows that the old
    // rows were dropped and not added to.
    plain->ImportString("9\tz\n");
    EXPECT_EQ(plain->Retrieve(2.0), 2) << "default retrievestart replaces the rows";
    // Row 1 holds id 2 after the retrieve. Its new key 3 belongs to the other row, so the database
    // reports the duplicate.
    plain->SetItem(1, "id", vr::Value(int32_t(3)));  // key of another row: the insert fails
    EXPECT_EQ(plain->Update(), -1);
    EXPECT_EQ(plain->pane().lastError().rfind("UNIQUE constraint failed", 0), 0u) << plain->pane().lastError();
    EXPECT_EQ(message->ReturnValue, 1);
}

TEST_F(DataStoreTest, RetrieveStartTwoAppendsAndSqlPreviewMayReplaceTheSelect)
{
    attachDatabase();
    EXPECT_EQ(vr::GetSQLSelect(*ds), "SELECT id, b FROM items WHERE id >= :low ORDER BY id");
    EXPECT_EQ(ds->Retrieve(2.0), 2);
    ds->retrieveStartAnswer = 2;
    // Two rows are there and the ids from 1 up add three, which makes 5. The argument is an
    // integer this time and works like the doubles elsewhere.
    EXPECT_EQ(ds->Retrieve(int32_t(1)), 5);
    ds->retrieveStartAnswer = 1;
    // A retrieve that is called off answers 0 and leaves the five rows as they were.
    EXPECT_EQ(ds->Retrieve(1.0), 0);
    EXPECT_EQ(ds->RowCount(), 5);

    ds->retrieveStartAnswer = 0;
    message->ReturnValue = 2;  // stale: neither a skip nor an append
    // The extra condition has to stand before ORDER BY, so the statement is cut there and loses
    // its sorting. With low at 1 and id < 3 it reads the ids 1 and 2.
    ds->onPreview = [this](int32_t, const std::string& sql) {
        EXPECT_EQ(ds->SetSQLPreview(sql.substr(0, sql.find(" ORDER BY")) + " AND id < 3"), 1);
        return vr::defaultAnswer();
    };
    g_log.clear();
    EXPECT_EQ(ds->Retrieve(1.0), 2);
    // The select belongs to no single row, so its entry has row 0. The focus is set on row 1
    // before retrieveend is raised.
    EXPECT_EQ(g_log, (std::vector<std::string>{"sqlpreview 1 1 0 0", "rowfocuschanged 1", "retrieveend 2"}));
    EXPECT_EQ(message->ReturnValue, 2);

    // A statement other than a select is refused here with -1.
    EXPECT_EQ(vr::SetSQLSelect(*ds, "DELETE FROM items"), -1);
    EXPECT_EQ(vr::SetSQLSelect(*ds, "SELECT id, b FROM items WHERE id >= :low AND id <> 2 ORDER BY id"), 1);
    // The hook would still cut and extend the new select; without it the statement runs as set and
    // reads the ids 1 and 3.
    ds->onPreview = nullptr;
    EXPECT_EQ(ds->Retrieve(0.0), 2);
}

// A varchar value comes back as it was stored, trailing blanks included: they may be all that tells two
// rows apart, and the retrieved value is what later finds the row again. Only the blank padding of a
// database char(n) column is trimmed (tests/runtime/db).
TEST_F(DataStoreTest, RetrieveKeepsTheTrailingBlanksOfVarcharValues)
{
    attachDatabase();
    ASSERT_EQ(tr->execute("INSERT INTO items (id, b) VALUES (?, ?)", {vr::Value(int32_t(4)), vr::Value("x y   ")}), 0);
    ASSERT_EQ(tr->execute("INSERT INTO items (id, b) VALUES (?, ?)", {vr::Value(int32_t(5)), vr::Value("  lead ")}), 0);
    ASSERT_EQ(tr->execute("INSERT INTO items (id, b) VALUES (?, ?)", {vr::Value(int32_t(6)), vr::Value("   ")}), 0);
    tr->commit();
    // The lower bound 4 leaves out the three rows of attachDatabase, so rows 1 to 3 are the ones
    // just added.
    ASSERT_EQ(ds->Retrieve(4.0), 3);
    EXPECT_EQ(ds->GetItemString(1, "b").value(), "x y   ");
    EXPECT_EQ(ds->GetItemString(2, "b").value(), "  lead ");
    EXPECT_EQ(ds->GetItemString(3, "b").value(), "   ");
    EXPECT_EQ(ds->pane().find("b = 'x y   '", 1, 3), 1);
}

TEST_F(DataStoreTest, SqlPreviewSkipsAndStopsUpdateStatements)
{
    attachDatabase();
    ASSERT_EQ(ds->Retrieve(0.0), 3);
    ds->SetItem(1, "b", vr::Value("changed"));
    ds->DeleteRow(3);
    // Two rows are left after the delete, so the new one becomes row 3, the number expected in the
    // log below.
    long r = ds->InsertRow(0);
    ds->SetItem(r, "id", vr::Value(int32_t(9)));
    ds->SetItem(r, "b", vr::Value("new"));

    // stop at the insert: nothing is sent, no dberror, the flags stay
    ds->onPreview = [](int32_t sqltype, const std::string&) { return sqltype == 2 ? 1 : 0; };
    g_log.clear();
    EXPECT_EQ(ds->Update(), -1);
    // Update sends the deletes first, then the changed rows, then the new ones. The types are 3
    // for a delete, 4 for an update and 2 for an insert. The deleted row is row 1 of buffer 1, and
    // the other two are rows 1 and 3 of buffer 0.
    EXPECT_EQ(g_log, (std::vector<std::string>{"sqlpreview 3 3 1 1", "sqlpreview 3 4 0 1", "sqlpreview 3 2 0 3"}));
    tr->commit();
    EXPECT_EQ(tableRows(), (std::vector<std::string>{"1=b1", "2=b2", "3=b3"}));
    // The changed row and the new row both count as modified, and the deleted one is counted
    // apart, so a later Update can send all three again.
    EXPECT_EQ(ds->ModifiedCount(), 2);
    EXPECT_EQ(ds->DeletedCount(), 1);

    // skip the delete, rewrite the update through the event's own copy of the statement
    ds->onPreview = [this](int32_t sqltype, const std::string& sql) {
        // An answer of 2 passes over this one statement and the update goes on, where 1 ended it.
        // The added condition is true for every row, so the rewritten update still changes row 1.
        if (sqltype == 3) return 2;
        if (sqltype == 4) ds->SetSQLPreview(sql + " AND 1 = 1");
        return 0;
    };
    EXPECT_EQ(ds->Update(), 1);
    tr->commit();
    // Id 3 is still in the table because its delete was skipped, yet Update answered 1.
    EXPECT_EQ(tableRows(), (std::vector<std::string>{"1=changed", "2=b2", "3=b3", "9=new"}));
    EXPECT_EQ(ds->ModifiedCount(), 0);
}

TEST_F(DataStoreTest, DbErrorReceivesTheDatabasesCodeAndText)
{
    attachDatabase();
    ASSERT_EQ(ds->Retrieve(0.0), 3);
    ds->SetItem(2, "id", vr::Value(int32_t(1)));  // key change: DELETE + INSERT of an existing key
    g_log.clear();
    EXPECT_EQ(ds->Update(), -1);
    // The entries are the previews of the delete and the insert, then the error of the insert.
    ASSERT_EQ(g_log.size(), 3u);
    EXPECT_EQ(g_log[2].rfind("dberror ", 0), 0u) << g_log[2];
    EXPECT_EQ(g_log[2].find("dberror 0 "), std::string::npos) << "the database's own code";
    EXPECT_NE(g_log[2].find("UNIQUE constraint failed"), std::string::npos) << g_log[2];
    EXPECT_NE(g_log[2].find("| INSERT INTO"), std::string::npos) << g_log[2];
    // The error names the row being saved, row 2 of buffer 0, although the duplicate key belongs
    // to row 1.
    EXPECT_NE(g_log[2].find("| 0 2"), std::string::npos) << g_log[2];
    EXPECT_TRUE(ds->pane().lastError().find("UNIQUE constraint failed") != std::string::npos);
    // The failed row stays marked as modified, so its change is not lost and can be sent again.
    EXPECT_EQ(ds->ModifiedCount(), 1);
}

}  // namespace

VR_DEFINE(zebdsapp, n_ds_scripted)
