// The transaction n_tr: its statements on SQLite and on the test run's PostgreSQL server, the profile from
// an INI section and a registry key, tracing, copying, the SQL state, distinct values with checked names,
// reports to the SQL spy, and the end of its life.
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "tests/data/data_fixture.h"
#include "runtime/io/registry.h"
#include "tests/runtime/db/password_relay.h"

namespace {

using datatest::DataTest;
using vr::types::Boolean;
using vr::types::String;

// Each test starts with ntr created and configured for the backend named by GetParam(), but not
// yet connected, so a test can set DBParm, passwords or a profile before it connects.
class TransactionOnBackend : public vr::dbtest::BackendTest {
protected:
    void SetUp() override
    {
        vr::resetRuntime();
        BackendTest::SetUp();
        // A skip raised in the base SetUp merely returns from that function, so it has to be asked
        // for here. ntr then stays empty, which is why TearDown tests it before destroying.
        if (IsSkipped()) return;
        createTable("dt_items", "id integer, name varchar(20)");
        ntr = vr::create<n_tr>();
        vr::dbtest::configure(*ntr, GetParam());
    }
    void TearDown() override
    {
        // The transaction ends before the base class tears down, and so before the final
        // resetRuntime.
        if (ntr.isValid()) vr::destroy(ntr);
        BackendTest::TearDown();
        vr::resetRuntime();
    }
    // Reading through ntr also shows its own uncommitted rows, so a test must commit or roll back
    // first if it wants to see what lasts. A cursor that fails to open or to fetch gives -1, which
    // no expected row count can equal, not even 0.
    int64_t count()
    {
        // read on the transaction under test while it is connected, so SQLite's locks never collide
        auto c = ntr.isValid() && ntr->isConnected() ? ntr->openCursor("SELECT count(*) FROM dt_items")
                                                     : tr.openCursor("SELECT count(*) FROM dt_items");
        // count(*) yields one row even for an empty table, so a first fetch that answers anything
        // but 0 is a failure and not an empty result.
        if (!c || c->fetch() != 0) return -1;
        return c->value(1).toInt64();
    }
    vr::Ref<n_tr> ntr;
};

TEST_P(TransactionOnBackend, StatementsCommitRollBackAndAnswerTheDatabaseCode)
{
    // -10 is kept apart from the -1 of a failing statement: all three operations answer it before
    // of_connect.
    EXPECT_EQ(*ntr->of_commit(), -10) << "not connected";
    EXPECT_EQ(*ntr->of_rollback(), -10);
    EXPECT_EQ(*ntr->of_execute(String("DELETE FROM dt_items")), -10);
    EXPECT_FALSE(isTrue(ntr->of_isconnected()));
    ASSERT_EQ(*ntr->of_connect(), 0) << ntr->SQLErrText;
    EXPECT_TRUE(isTrue(ntr->of_isconnected()));
    EXPECT_EQ(*ntr->of_execute(String("INSERT INTO dt_items VALUES (1, 'a')")), 0);
    // The rollback has to come before count(), which reads on this same connection and would
    // otherwise see row 1 and answer 1.
    EXPECT_EQ(*ntr->of_rollback(), 0);
    EXPECT_EQ(count(), 0) << "rolled back";
    EXPECT_EQ(*ntr->of_execute(String("INSERT INTO dt_items VALUES (2, 'b')")), 0);
    EXPECT_EQ(*ntr->of_commit(), 0);
    // Row 1 was rolled back and row 2 committed, so one row is left.
    EXPECT_EQ(count(), 1);
    // a failing statement: -1 with the database's code and text, the state cut out of it
    EXPECT_EQ(*ntr->of_execute(String("INSERT INTO no_such_table VALUES (1)")), -1);
    EXPECT_FALSE(ntr->SQLErrText.empty());
    // A state line leads PostgreSQL's texts only.
    EXPECT_EQ(ntr->of_getsqlstate().valueOr("").size(), GetParam() == std::string("PostgreSQL") ? 5u : 0u) << ntr->SQLErrText;
    // NULL or empty statements are refused without reaching the database
    EXPECT_EQ(*ntr->of_execute(String(vr::null)), -1);
    EXPECT_EQ(*ntr->of_execute(String("  ")), -1);
    // PostgreSQL refuses further work in a transaction after an error until it is rolled back, so
    // the failed insert is cleared away before the disconnect.
    ntr->of_rollback();
    EXPECT_EQ(*ntr->of_disconnect(), 0);
    EXPECT_FALSE(isTrue(ntr->of_isconnected()));
}

TEST_P(TransactionOnBackend, DistinctValuesQuoteTheNamesAndAppend)
{
    ASSERT_EQ(*ntr->of_connect(), 0) << ntr->SQLErrText;
    vr::Array<String> values;
    // 100 is the answer when the values have been read to their end. It comes back both here with
    // no row and below with two values, so the array and not the code tells whether something was
    // found.
    EXPECT_EQ(*ntr->of_distinctvalues(String("dt_items"), String("name"), values), 100) << "empty table";
    EXPECT_EQ(values.upperBound(), 0);
    ntr->of_execute(String("INSERT INTO dt_items VALUES (1, 'x'), (2, 'x'), (3, 'y')"));
    // One element is set beforehand to show the appending: the distinct values x and y go to 2 and
    // 3, which makes the upper bound 1 + 2 = 3.
    values[1] = String("first");
    EXPECT_EQ(*ntr->of_distinctvalues(String("dt_items"), String("name"), values), 100);
    ASSERT_EQ(values.upperBound(), 3);
    const auto& cv = values;
    EXPECT_EQ(*cv[1], "first");
    // The order of distinct values is not fixed without a sort, so the two are compared as a set.
    std::set<std::string> got{*cv[2], *cv[3]};
    EXPECT_EQ(got, (std::set<std::string>{"x", "y"}));
    // a name that is no identifier sends nothing and answers -1
    vr::Array<String> none;
    EXPECT_EQ(*ntr->of_distinctvalues(String("dt_items; DROP TABLE dt_items"), String("name"), none), -1);
    EXPECT_EQ(*ntr->of_distinctvalues(String("dt_items"), String("name FROM dt_items --"), none), -1);
    EXPECT_EQ(none.upperBound(), 0);
    // ntr is still connected, so this counts on its own connection and includes the three rows it
    // has not committed.
    EXPECT_EQ(count(), 3) << "the table is still there";
    ntr->of_rollback();
}

// Destroying a connected transaction settles its open work by the autorollback setting: with false
// the row 7 is committed and count() is 1, with true it is taken back and count() is 0. The
// fixture's ntr is not connected here, so the count is read from outside the destroyed
// transaction.
TEST_P(TransactionOnBackend, DestroyedWhileConnectedCommitsOrRollsBack)
{
    for (bool autorollback : {false, true}) {
        SCOPED_TRACE(autorollback);
        vr::Ref<n_tr> other = vr::create<n_tr>();
        vr::dbtest::configure(*other, GetParam());
        ASSERT_EQ(*other->of_connect(), 0);
        other->of_setautorollback(autorollback);
        other->of_execute(String("DELETE FROM dt_items"));
        other->of_execute(String("INSERT INTO dt_items VALUES (7, 'z')"));
        vr::destroy(other);
        EXPECT_EQ(count(), autorollback ? 0 : 1);
        // The first pass leaves row 7 committed. Without this delete the rollback of the second
        // pass would bring that row back and the count would be 1, not 0; without the commit the
        // delete would stay open while the next transaction writes.
        tr.executeImmediate("DELETE FROM dt_items");
        tr.commit();
    }
}

// A copy connects as the original would: PostgreSQL's test server is reached through DBParm's port and
// schema, and a SQLite copy opened read-only by it writes nothing.
TEST_P(TransactionOnBackend, ACopyConnectsWithTheOriginalsDBParm)
{
    // Wrapping one side in std::string compares the text and not two pointers.
    const bool sqlite = GetParam() == std::string("SQLite");
    // Set before of_copyto, so that it reaches the copy. The -1 of the insert below then shows
    // that the copy's connection really used it.
    if (sqlite) ntr->DBParm = "readonly=yes";
    vr::Ref<n_tr> copy = vr::create<n_tr>();
    ASSERT_EQ(*ntr->of_copyto(copy), 1);
    EXPECT_EQ(copy->DBParm, ntr->DBParm);
    ASSERT_EQ(*copy->of_connect(), 0) << copy->SQLErrText;
    EXPECT_EQ(*copy->of_execute(String("INSERT INTO dt_items VALUES (1, 'a')")), sqlite ? -1 : 0) << copy->SQLErrText;
    // Takes back the row that PostgreSQL accepted, so that count() is 0 on both backends. Left
    // open, it could be committed when the copy is destroyed.
    copy->of_rollback();
    vr::destroy(copy);
    EXPECT_EQ(count(), 0);
}

// A copy logs on with the original's password, given as LogPassword or as DatabasePassword, to a server that
// asks for one (a relay in front of the test server that lets through only that password): it writes there
// as the original would. A copy whose password is then taken away, or changed, is refused, and the words it
// is refused with hold no password.
TEST_P(TransactionOnBackend, ACopyLogsOnWithTheOriginalsPassword)
{
    if (GetParam() == std::string("SQLite")) GTEST_SKIP() << "a SQLite database asks for no password";
    std::random_device random;
    // A new value for each run, long enough that finding it in an error text below means it was
    // given away and not met by chance.
    const std::string password = "relay-" + std::to_string(random()) + "-" + std::to_string(random());
    // The relay has to outlive the connections made through it, so it is declared ahead of the
    // loop.
    vr::dbtest::PasswordRelay relay(std::stoi(vr::dbtest::envText("VR_PG_PORT")), password);
    ntr->ServerName = "127.0.0.1";
    // The port leads to the relay and not to the server itself. The search_path option makes the
    // unqualified dt_items resolve to the test's own schema.
    ntr->DBParm = "port=" + std::to_string(relay.port()) + ", options=-csearch_path=" + vr::dbtest::schemaName();
    const struct {
        const char* name;
        // A pointer to member lets one loop body set, compare and spoil whichever of the two
        // properties the case names.
        std::string n_tr::*property;
    } cases[] = {{"LogPassword", &n_tr::LogPass}, {"DatabasePassword", &n_tr::DBPass}};
    // Logons the relay should have let through so far: 1 after the first case, 2 after the second.
    // The refused attempts must not raise it, which is checked at the end of each case.
    int through = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Both are emptied first. Otherwise LogPass from the first case would still be set in the
        // second, and the copy could log on without DBPass being copied at all.
        ntr->LogPass.clear();
        ntr->DBPass.clear();
        (*ntr).*k.property = password;
        vr::Ref<n_tr> copy = vr::create<n_tr>();
        ASSERT_EQ(*ntr->of_copyto(copy), 1);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both values, and with them the
        // password, on a failure.
        EXPECT_TRUE((*copy).*k.property == password) << "the password copied (not shown)";
        ASSERT_EQ(*copy->of_connect(), 0) << copy->SQLErrText;
        EXPECT_EQ(relay.letThrough(), ++through);
        EXPECT_EQ(*copy->of_execute(String("INSERT INTO dt_items VALUES (1, 'a')")), 0) << copy->SQLErrText;
        EXPECT_EQ(*copy->of_commit(), 0) << copy->SQLErrText;
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(*copy->of_disconnect(), 0);
        // The copy has committed its row, so it is deleted and that is committed too; otherwise
        // the second case would count 2.
        EXPECT_EQ(tr.executeImmediate("DELETE FROM dt_items"), 0) << tr.SQLErrText;
        EXPECT_EQ(tr.commit(), 0);
        for (const char* given : {"", "not-the-password"}) {
            SCOPED_TRACE(*given ? "another password" : "no password");
            // Copying again restores every copied property from ntr, so that the password changed
            // on the next line is the one difference from the logon that worked.
            ASSERT_EQ(*ntr->of_copyto(copy), 1);
            (*copy).*k.property = given;
            EXPECT_NE(*copy->of_connect(), 0);
            EXPECT_FALSE(isTrue(copy->of_isconnected()));
            EXPECT_EQ(copy->SQLErrText.find(password), std::string::npos);
            // An empty text is found at position 0 of any string, so this search can be made just
            // for a password that has characters.
            if (*given) {
                EXPECT_EQ(copy->SQLErrText.find(given), std::string::npos) << copy->SQLErrText;
            }
        }
        EXPECT_EQ(relay.letThrough(), through);
        vr::destroy(copy);
    }
}

// A profile's AutoCommit is what its INI section gives, and off where the section gives none, whatever the
// transaction held before: connected so, a statement rolled back leaves its row with AutoCommit on and takes
// it back with AutoCommit off.
TEST_P(TransactionOnBackend, AProfileWithoutAutoCommitConnectsWithItOff)
{
    const auto dir = vr::dbtest::sqliteDir() / "profiles";
    std::filesystem::create_directories(dir);
    const std::string ini = (dir / "app.ini").string();
    // Each section repeats the settings of the configured ntr, so that the profiles differ in
    // their AutoCommit line alone.
    const std::string connection = "DBMS=" + ntr->DBMS + "\r\nDatabase=" + ntr->Database + "\r\nServerName=" +
                                   ntr->ServerName + "\r\nLogID=" + ntr->LogID + "\r\nDBParm=" + ntr->DBParm + "\r\n";
    {
        // Binary mode keeps the written line ends as they are. The block closes the stream, so the
        // file is complete before of_init reads it.
        std::ofstream out(ini, std::ios::binary);
        // Unsaid has no AutoCommit, but the section right after it sets true. A lookup that ran on
        // past the end of its section would pick that up and fail the test.
        out << "[On]\r\n" << connection << "AutoCommit=true\r\n"
            << "[Off]\r\n" << connection << "AutoCommit=false\r\n"
            << "[Unsaid]\r\n" << connection << "[Other]\r\nAutoCommit=true\r\n";
    }
    const struct {
        const char* section;
        bool before;  // AutoCommit as the transaction held it
        bool autoCommit;
    } cases[] = {{"On", false, true}, {"Off", true, false}, {"Unsaid", true, false}, {"Unsaid", false, false}};
    // of_rollback answers 0 in all four cases, so the count tells them apart: for On the insert
    // was already permanent and 1 row stays, for the other three it is taken back and 0 stay.
    // Setting AutoCommit beforehand shows that of_init overwrites it and does not keep it.
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.section) + (k.before ? ", on before" : ", off before"));
        vr::Ref<n_tr> t = vr::create<n_tr>();
        t->AutoCommit = k.before;
        ASSERT_EQ(*t->of_init(String(ini), String(k.section)), 1);
        EXPECT_EQ(t->AutoCommit, k.autoCommit);
        ASSERT_EQ(*t->of_connect(), 0) << t->SQLErrText;
        EXPECT_EQ(*t->of_execute(String("INSERT INTO dt_items VALUES (1, 'a')")), 0) << t->SQLErrText;
        EXPECT_EQ(*t->of_rollback(), 0) << t->SQLErrText;
        EXPECT_EQ(count(), k.autoCommit ? 1 : 0);
        EXPECT_EQ(*t->of_disconnect(), 0);
        vr::destroy(t);
        // Three of the four cases leave no row to delete, so any answer that is not negative is
        // accepted here.
        EXPECT_GE(tr.executeImmediate("DELETE FROM dt_items"), 0) << tr.SQLErrText;
        EXPECT_EQ(tr.commit(), 0);
    }
    std::filesystem::remove_all(dir);
}

// Runs every TEST_P above once for each of the two names, which the tests get from GetParam(). The
// TEST_F tests below are outside this and run once.
INSTANTIATE_TEST_SUITE_P(Backends, TransactionOnBackend, ::testing::Values("SQLite", "PostgreSQL"),
                         vr::dbtest::backendName);

TEST_F(DataTest, ProfileFromIniSectionAndRegistryKey)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("dt_ini_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string ini = (dir / "app.ini").string();
    {
        std::ofstream out(ini);
        // The odd case of yEs shows that the word is read without regard to case.
        out << "[Database]\r\nDBMS=SQLite\r\nDatabase=x.db\r\nLogPassword=lp\r\nDatabasePassword=dp\r\nAutoCommit=yEs\r\n"
               "[Other]\r\nAutoCommit=maybe\r\n";
    }
    vr::Ref<n_tr> t = vr::create<n_tr>();
    // A marker: the three refused calls below must return before they touch any property.
    t->DBMS = "keep";
    EXPECT_EQ(*t->of_init(String(ini + ".missing"), String("Database")), -1);
    EXPECT_EQ(*t->of_init(String(ini), String("   ")), -1);
    EXPECT_EQ(*t->of_init(String(vr::null), String("Database")), -1);
    EXPECT_EQ(t->DBMS, "keep") << "nothing changed";
    ASSERT_EQ(*t->of_init(String(ini), String("Database")), 1);
    EXPECT_EQ(t->DBMS, "SQLite");
    EXPECT_EQ(t->Database, "x.db");
    EXPECT_EQ(t->LogPass, "lp");
    EXPECT_EQ(t->DBPass, "dp");
    EXPECT_TRUE(t->AutoCommit);
    ASSERT_EQ(*t->of_init(String(ini), String("Other")), 1);
    EXPECT_EQ(t->DBMS, "") << "a missing key empties its property";
    EXPECT_FALSE(t->AutoCommit) << "an unknown word is FALSE";
    // the registry form: a key that does not exist loads an empty profile
    vr::setRegistryFile((dir / "registry.dat").string());
    vr::RegistrySet("HKEY_CURRENT_USER\\Software\\dt", "DBMS", "PostgreSQL");
    // "1" is read as TRUE, like "yEs" and "true" in the INI files.
    vr::RegistrySet("HKEY_CURRENT_USER\\Software\\dt", "AutoCommit", "1");
    EXPECT_EQ(*t->of_init(String(" ")), -1);
    ASSERT_EQ(*t->of_init(String("HKEY_CURRENT_USER\\Software\\dt")), 1);
    EXPECT_EQ(t->DBMS, "PostgreSQL");
    EXPECT_TRUE(t->AutoCommit);
    ASSERT_EQ(*t->of_init(String("HKEY_CURRENT_USER\\Software\\none")), 1);
    EXPECT_EQ(t->DBMS, "");
    EXPECT_FALSE(t->AutoCommit);
    std::filesystem::remove_all(dir);
}

// of_settrace works on the text of DBMS, adding or removing a leading "trace ". It answers 1 when
// it changed something, 0 when tracing already was as asked, and -1 when it refuses.
TEST_F(DataTest, TraceCopyNameAndSqlState)
{
    vr::Ref<n_tr> t = sqlite();
    t->DBMS = "SQLite";
    EXPECT_EQ(*t->of_settrace(Boolean(vr::null)), -1);
    EXPECT_EQ(*t->of_settrace(true), 1);
    EXPECT_EQ(t->DBMS, "trace SQLite");
    EXPECT_EQ(*t->of_settrace(true), 0);
    // The prefix is written in capitals here, and switching off still removes it, so it is matched
    // without regard to case.
    t->DBMS = "TRACE SQLite";
    EXPECT_EQ(*t->of_settrace(false), 1);
    EXPECT_EQ(t->DBMS, "SQLite");
    // Tracing was just switched off and the prefix is now put in by hand. of_settrace(true)
    // therefore answers -1 and not the 0 of the repeated call above, yet of_gettrace reports TRUE
    // afterwards.
    t->DBMS = "trace SQLite";
    EXPECT_EQ(*t->of_settrace(true), -1) << "already carries the prefix";
    EXPECT_TRUE(isTrue(t->of_gettrace()));

    EXPECT_EQ(*t->of_setname(String(vr::null)), -1);
    EXPECT_EQ(*t->of_setname(String("main")), 1);
    // Set by hand to show that a copy takes over the last result as well as the connection
    // settings, the name and the trace state.
    t->SQLCode = -1;
    t->SQLErrText = "SQLSTATE = 42P01\r\n[x] missing";
    vr::Ref<n_tr> copy = vr::create<n_tr>();
    EXPECT_EQ(*t->of_copyto(vr::Ref<zeb_n_tr>()), -1);
    EXPECT_EQ(*t->of_copyto(copy), 1);
    EXPECT_EQ(copy->Database, t->Database);
    EXPECT_EQ(copy->SQLCode, -1);
    EXPECT_EQ(*copy->of_getname(), "main");
    EXPECT_TRUE(isTrue(copy->of_gettrace()));

    struct Case {
        const char* text;
        const char* state;
    };
    // The state is what follows "SQLSTATE = " up to the end of that line, so the first text gives
    // 42P01. A text without it gives an empty string and not NULL, and an equals sign alone, as in
    // "a = b", is not enough.
    for (const Case& c : {Case{"SQLSTATE = 42P01\r\n[x] missing", "42P01"}, Case{"SQLSTATE = 23505\r\nduplicate", "23505"},
                          Case{"", ""}, Case{"no state here", ""}, Case{"a = b", ""}}) {
        t->SQLErrText = c.text;
        EXPECT_EQ(*t->of_getsqlstate(), c.state) << c.text;
    }
}

TEST_F(DataTest, OperationsReportToTheSpyAndACancelSendsNothing)
{
    vr::Ref<n_cst_sqlspy> spy = spyOn();
    vr::Ref<n_tr> t = sqlite("spy.db");
    vr::globals().sqlca = t;
    EXPECT_EQ(*t->of_commit(), -10);
    EXPECT_EQ(*spy->of_gethistory(), "") << "nothing reported while not connected";
    ASSERT_EQ(*t->of_connect(), 0);
    t->of_execute(String("CREATE TABLE IF NOT EXISTS s (a integer)"));
    t->of_commit();
    // Until now the reports carry the class name n_tr; from here on they carry this name, so the
    // commit above and the rollback below are labelled differently.
    t->of_setname(String("orders"));
    t->of_rollback();
    const std::string h = *spy->of_gethistory();
    // Fragments are searched for, as the time stamps differ from run to run.
    EXPECT_NE(h.find("/*** Connect using n_tr    TimeStamp: "), std::string::npos) << h;
    EXPECT_NE(h.find("Dynamic SQL using n_tr    TimeStamp: "), std::string::npos);
    EXPECT_NE(h.find("CREATE TABLE IF NOT EXISTS s (a integer)"), std::string::npos);
    EXPECT_NE(h.find("Commit using n_tr"), std::string::npos);
    EXPECT_NE(h.find("Rollback using orders"), std::string::npos);
    // without the spy (debug service on, spy off) everything still works
    app->inv_debug->of_setsqlspy(false);
    EXPECT_EQ(*t->of_execute(String("INSERT INTO s VALUES (1)")), 0);
    EXPECT_EQ(*t->of_commit(), 0);
    t->of_disconnect();
}

// A spy whose inspect window answers as the test says, editing the statement first.
class scripted_sqlspy : public n_cst_sqlspy {
    VR_CLASS(scripted_sqlspy, n_cst_sqlspy)
public:
    // What the window answers: 0 lets the statement run, while 1 and 2 both cancel it.
    int16_t answer = 0;
    // The text put in place of the statement; empty leaves the statement as it was.
    std::string edit;
    std::vector<std::string> seen;
    // Called by of_execute while batch mode is off. The edit goes through of_setcurrentsyntax, the
    // spy's own copy of the statement, and that is what runs if the answer is 0.
    Integer of_opensqlspyinspect() override
    {
        seen.push_back(*of_getcurrentsyntax());
        if (!edit.empty()) of_setcurrentsyntax(String(edit));
        return answer;
    }
};

TEST_F(DataTest, ExecuteOutOfBatchModeRunsTheEditAndNothingOnCancel)
{
    app->inv_debug = vr::create<n_cst_debug>();
    vr::Ref<scripted_sqlspy> spy = vr::create<scripted_sqlspy>();
    app->inv_debug->inv_sqlspy = spy;
    spy->of_setbatchmode(false);
    vr::Ref<n_tr> t = sqlite("edit.db");
    ASSERT_EQ(*t->of_connect(), 0);
    t->of_execute(String("CREATE TABLE IF NOT EXISTS e (a integer)"));
    // The table may already exist with rows from before, so it is emptied to make the final
    // comparison exact.
    t->of_execute(String("DELETE FROM e"));
    // Set after the two preparing statements, which would otherwise have been replaced by this
    // insert.
    spy->edit = "INSERT INTO e VALUES (2)";
    String mine = "INSERT INTO e VALUES (1)";
    EXPECT_EQ(*t->of_execute(mine), 0);
    EXPECT_EQ(*mine, "INSERT INTO e VALUES (1)") << "the caller's text is never changed";
    // The edit is cleared so that each cancelled statement is the insert of 3 itself. If either
    // one ran, a 3 would show up beside the 2 in the rows read below.
    for (int16_t cancel : {1, 2}) {
        spy->answer = cancel;
        spy->edit.clear();
        EXPECT_EQ(*t->of_execute(String("INSERT INTO e VALUES (3)")), -1);
        EXPECT_EQ(t->SQLErrText, zeb_n_tr::kCancelledText);
    }
    auto c = t->openCursor("SELECT a FROM e");
    std::vector<int64_t> rows;
    while (c && c->fetch() == 0) rows.push_back(c->value(1).toInt64());
    EXPECT_EQ(rows, (std::vector<int64_t>{2})) << "the edit ran; the cancelled ones did not";
    // The cursor reads on this transaction, so it is closed before the rollback and the
    // disconnect.
    c.reset();
    t->of_rollback();
    t->of_disconnect();
}

TEST_F(DataTest, RegistrationTableReusesFreedEntriesAndEndsWhatItHolds)
{
    vr::Ref<n_cst_trregistration> reg = vr::create<n_cst_trregistration>();
    app->inv_trregistration = reg;
    vr::Ref<n_tr> a = sqlite("a.db"), b = sqlite("b.db"), c = sqlite("c.db");
    a->of_setname(String("A"));
    b->of_setname(String("B"));
    EXPECT_EQ(*reg->of_register(vr::Ref<zeb_n_tr>()), -1);
    EXPECT_EQ(*reg->of_register(a), 1);
    EXPECT_EQ(*reg->of_register(b), 1);
    EXPECT_EQ(*reg->of_register(a), 0);
    EXPECT_EQ(*reg->of_getcount(), 2);
    EXPECT_EQ(*reg->of_unregister(a), 1);
    EXPECT_EQ(*reg->of_unregister(a), 0);
    // b stands behind the free entry: registering it again still answers 0
    EXPECT_EQ(*reg->of_register(b), 0);
    // a had entry 1 and b has entry 2. Unregistering a freed entry 1 and c now takes it, so the
    // list below gives c before b although b was registered earlier.
    EXPECT_EQ(*reg->of_register(c), 1);
    vr::Array<vr::Ref<zeb_n_tr>> list;
    // Five elements are filled in advance so that it shows which ones of_getregistered writes: 1
    // and 2 become c and b, while 3 to 5 still hold a.
    for (int i = 1; i <= 5; ++i) list[i] = vr::Ref<zeb_n_tr>(a);
    EXPECT_EQ(*reg->of_getregistered(list), 2);
    const auto& got = list;
    EXPECT_TRUE(got[1].sameAs(c));
    EXPECT_TRUE(got[2].sameAs(b));
    EXPECT_TRUE(got[5].sameAs(a)) << "elements behind the last one written stay";
    EXPECT_TRUE(isTrue(reg->of_isregistered(String("B"))));
    EXPECT_TRUE(isTrue(reg->of_isregistered(String(""))) ) << "c has no name";
    EXPECT_FALSE(isTrue(reg->of_isregistered(String("b")))) << "names compare with case";
    vr::Ref<zeb_n_tr> found;
    EXPECT_EQ(*reg->of_getbyname(String("B"), found), 1);
    EXPECT_TRUE(found.sameAs(b));
    // a registered transaction destroyed elsewhere leaves its entry
    vr::destroy(c);
    EXPECT_EQ(*reg->of_getcount(), 1);
    // the service's end destroys what it still holds; a connected one commits and disconnects first
    ASSERT_EQ(*b->of_connect(), 0);
    vr::destroy(reg);
    EXPECT_FALSE(b.isValid());
    EXPECT_TRUE(a.isValid()) << "unregistered before";
}

TEST_F(DataTest, SqlcaStaysRegisteredWhenDestroyed)
{
    vr::Ref<n_cst_trregistration> reg = vr::create<n_cst_trregistration>();
    app->inv_trregistration = reg;
    vr::Ref<n_tr> ca = sqlite("ca.db");
    // Set before the destroy, since this is what sets the transaction apart from c in the test
    // above, whose entry was gone once it was destroyed.
    vr::globals().sqlca = ca;
    reg->of_register(ca);
    vr::destroy(ca);
    EXPECT_EQ(*reg->of_getcount(), 1) << "sqlca never unregisters itself";
    vr::destroy(reg);  // skips the destroyed sqlca
}

}  // namespace

// Stands at global scope as the counterpart of VR_CLASS in the class. The name is still found here
// because members of an unnamed namespace are visible in the scope around it.
VR_DEFINE(scripted_sqlspy)
