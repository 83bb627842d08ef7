// The SQL spy's history, log file, saving and printing, the debug log, the datastore's preview and append
// switch, the DataPane cache, and that no password of a profile reaches any of them.
#include <filesystem>

#include "data/n_cst_dwcache.h"
#include "data/builtin_datapanes.h"
#include "data/n_ds.h"
#include "tests/data/data_fixture.h"

namespace {

using datatest::DataTest;
using datatest::readFile;
using vr::types::Boolean;
using vr::types::String;

// The process id in the name keeps parallel runs apart. An existing directory is accepted, and the
// caller removes it when done.
std::filesystem::path tempDir(const std::string& name)
{
    auto d = std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
}

// Checks the exact layout of history entries first and then the rule that keeps the history from
// growing without end.
TEST_F(DataTest, HistoryEntriesAndTheirCut)
{
    vr::Ref<n_cst_sqlspy> spy = spyOn();
    // A null heading gives null and leaves no entry: the history checked below begins with the
    // Commit entry.
    EXPECT_TRUE(spy->of_sqlsyntax(String(vr::null)).isNull());
    EXPECT_EQ(*spy->of_sqlsyntax(String("Commit using n_tr")), 0);
    EXPECT_EQ(*spy->of_sqlsyntax(String("Dynamic SQL using n_tr"), String("SELECT 1")), 0);
    const std::string h = *spy->of_gethistory();
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    ASSERT_EQ(h.rfind("/*** Commit using n_tr    TimeStamp: ", 0), 0u) << "no separator before the first entry";
    // Entries are parted by one blank line, which comes before a new entry and not after the old
    // one.
    const size_t second = h.find("\r\n\r\n/*** Dynamic SQL using n_tr    TimeStamp: ");
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(h.substr(second - 5, 5), " ***/") << "a heading alone has no line break after it";
    // The last 15 characters are the 5 of the closing mark, 2 for the line break and 8 for SELECT
    // 1, so nothing trails the statement.
    EXPECT_EQ(h.substr(h.size() - 15), " ***/\r\nSELECT 1");
    // "dd/mm/yy hh:mm:ss:ff"
    const std::string stamp = h.substr(std::string("/*** Commit using n_tr    TimeStamp: ").size(), 20);
    // The fixed places of the separators show that the parts are padded: two digits each put the
    // slash at 2, the space at 8 and the last colon at 17, counted from 0.
    EXPECT_EQ(stamp[2], '/');
    EXPECT_EQ(stamp[8], ' ');
    EXPECT_EQ(stamp[17], ':');
    EXPECT_EQ(*spy->of_clearhistory(), 1);
    EXPECT_EQ(*spy->of_gethistory(), "");

    // the cut: whole entries from the front, found from the new entry's length on
    const std::string exact(zeb_n_cst_sqlspy::kHistoryLimit, 'x');
    // A text of exactly the limit is still allowed; the cut starts with one character more.
    EXPECT_EQ(*spy->of_preventhistoryoverflow(exact, String("abc")), exact);
    const std::string over = std::string(10, 'a') + "/***" + std::string(zeb_n_cst_sqlspy::kHistoryLimit, 'b');
    // The search for the entry mark starts at 5, the new entry's length, and finds it at 10, so
    // the first 10 characters go. The result is still 4 longer than the limit, because the cut
    // falls on an entry's start and not on a size.
    EXPECT_EQ(*spy->of_preventhistoryoverflow(over, String("12345")), over.substr(10));
    // With a new entry of 20 characters, the search starts behind the mark at 10 and finds no
    // other, so the text stays whole.
    EXPECT_EQ(*spy->of_preventhistoryoverflow(over, String(std::string(20, 'n'))), over) << "no marker after 20";
    EXPECT_TRUE(spy->of_preventhistoryoverflow(String(vr::null), String("x")).isNull());
    // grown well past the limit, the history stays near it and starts with an entry
    for (int i = 0; i < 400; ++i) spy->of_sqlsyntax(String("Dynamic SQL using n_tr"), String(std::string(200, 's')));
    const std::string big = *spy->of_gethistory();
    // The allowance covers one more entry: 67 characters of heading with its stamp, a line break,
    // 200 of statement and 4 of separator make 273.
    EXPECT_LE(big.size(), zeb_n_cst_sqlspy::kHistoryLimit + 300);
    EXPECT_EQ(big.rfind("/***", 0), 0u);
}

// Covers how a preview call becomes a heading, which input is refused, and which statements stop
// when batch mode is off.
TEST_F(DataTest, PreviewHeadingsPausesAndRefusals)
{
    vr::Ref<n_cst_sqlspy> spy = spyOn();
    String syntax = "SELECT a FROM t";
    EXPECT_EQ(*spy->of_sqlpreview(String("d_x"), 1, vr::SqlPreviewType::Select, syntax, 0, 0), 0);
    syntax = "UPDATE t SET a = 1";
    // The number in the heading comes from the last argument. This call passes 3 there, and the
    // next one passes 4 while its second argument stays 3; the headings read (3) and (4). With 0,
    // as in the Retrieve above, the brackets are left out.
    EXPECT_EQ(*spy->of_sqlpreview(String("d_x"), 3, vr::SqlPreviewType::Update, syntax, 0, 3), 0);
    syntax = "CALL x()";
    // A preview type outside the named ones is still recorded, with an exclamation mark in place
    // of the verb.
    EXPECT_EQ(*spy->of_sqlpreview(String("d_x"), 3, static_cast<vr::SqlPreviewType>(9), syntax, 0, 4), 0);
    syntax = "";
    EXPECT_EQ(*spy->of_sqlpreview(String("d_x"), 1, vr::SqlPreviewType::Select, syntax, 0, 0), -1);
    // A String without a value is refused like the empty one before it: -1, with no entry.
    String none;
    EXPECT_EQ(*spy->of_sqlpreview(String("d_x"), 1, vr::SqlPreviewType::Select, none, 0, 0), -1);
    const std::string h = *spy->of_gethistory();
    EXPECT_NE(h.find("/*** Retrieve - d_x    TimeStamp"), std::string::npos) << h;
    EXPECT_NE(h.find("/*** Update - d_x(3)    TimeStamp"), std::string::npos);
    EXPECT_NE(h.find("/*** ! - d_x(4)    TimeStamp"), std::string::npos);
    // out of batch mode a pausing statement opens the inspect window; without one it is not recorded
    spy->of_clearhistory();
    spy->of_setbatchmode(false);
    vr::globals().message->DoubleParm = 2;  // a stale answer must not pass for the user's
    syntax = "DELETE FROM t";
    // No answer to a response window has been prepared here, so the outcome is a failure and not
    // one of the window's codes 0, 1 or 2. The caller's text stays intact, whereas a real cancel
    // empties it.
    EXPECT_EQ(*spy->of_sqlpreview(String("d_x"), 3, vr::SqlPreviewType::Delete, syntax, 0, 1), -1);
    EXPECT_EQ(*syntax, "DELETE FROM t");
    syntax = "SELECT 2";
    EXPECT_EQ(*spy->of_sqlpreview(String("d_x"), 1, vr::SqlPreviewType::Select, syntax, 0, 0), 0) << "never paused";
    // A null argument is an error, -1, and differs from the 0 below, which means that there was no
    // window to close.
    EXPECT_EQ(*spy->of_setbatchmode(Boolean(vr::null)), -1);
    EXPECT_EQ(*spy->of_opensqlspy(false), 0);
    EXPECT_EQ(*spy->of_opensqlspy(Boolean(vr::null)), -1);
}

// Separates three outcomes for files: done, nothing to do, and failed. Saving adds a question
// before an existing file is replaced.
TEST_F(DataTest, LogFileSaveAndUnwritablePlaces)
{
    vr::Ref<n_cst_sqlspy> spy = spyOn();
    const auto dir = tempDir("dt_spy_");
    const std::string log = (dir / "spy.log").string();
    // Having no log file is a normal state and gives 0, unlike a file that cannot be written,
    // which gives -1 further down.
    EXPECT_EQ(*spy->of_addtologfile(String("x")), 0) << "no log file set";
    EXPECT_EQ(*spy->of_setlogfile(String(log)), 1);
    spy->of_sqlsyntax(String("Commit using n_tr"));
    spy->of_sqlsyntax(String("Rollback using n_tr"));
    // readFile opens in binary mode, so the carriage returns of the entries are compared as well.
    EXPECT_EQ(readFile(log), *spy->of_gethistory()) << "the log holds every entry with its separator";
    // The log repeats the application's statements, so other users of the machine get no read
    // permission on it.
    EXPECT_EQ(std::filesystem::status(log).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);
    // Linux does not let even root create files or directories at this place, so the failure does
    // not depend on who runs the test.
    spy->of_setlogfile(String("/proc/dt_no/spy.log"));
    EXPECT_EQ(*spy->of_addtologfile(String("entry")), -1) << "a log that cannot be written is a failure";

    // save: replace question answered No keeps the file; Yes writes the history
    const std::string saved = (dir / "h.sql").string();
    std::ofstream(saved) << "old";
    // The answers are laid out in advance: the file name for the file dialog, then the button
    // number for the question about replacing.
    vr::responder().answerFile(saved);
    vr::responder().answerMessageBox(2);
    // Answering No still returns 1, so this result does not tell whether the file was written; the
    // content does.
    EXPECT_EQ(*spy->of_savehistorytofile(), 1);
    EXPECT_EQ(readFile(saved), "old");
    // An assertion that stops the test, because back() on an empty list is undefined.
    ASSERT_FALSE(vr::responder().shown().empty());
    EXPECT_EQ(vr::responder().shown().back().title, "Save SQLSpy File");
    vr::responder().answerFile(saved);
    vr::responder().answerMessageBox(1);
    EXPECT_EQ(*spy->of_savehistorytofile(), 1);
    EXPECT_EQ(readFile(saved), *spy->of_gethistory());
    vr::responder().cancelFile();
    EXPECT_EQ(*spy->of_savehistorytofile(), 0);
    vr::responder().answerFile("/proc/dt_no/h.sql");
    EXPECT_EQ(*spy->of_savehistorytofile(), -1);
    std::filesystem::remove_all(dir);
}

// The service is created directly and not set on the application, which allows destroying it at
// the end to see what goes with it.
TEST_F(DataTest, DebugLogRowsClearAndSpySwitch)
{
    vr::Ref<n_cst_debug> dbg = vr::create<n_cst_debug>();
    EXPECT_EQ(*dbg->of_message(String("abc")), 1);
    // A message longer than the msg column is accepted and cut to 2000 characters rather than
    // refused.
    EXPECT_EQ(*dbg->of_message(String(std::string(2500, 'm'))), 1);
    ASSERT_EQ(dbg->ids_debuglog->RowCount(), 2);
    EXPECT_EQ(*dbg->ids_debuglog->GetItemString(1, "msg"), "abc");
    EXPECT_EQ(dbg->ids_debuglog->GetItemString(2, "msg")->size(), 2000u);
    EXPECT_FALSE(dbg->ids_debuglog->GetItemDateTime(1, "when").isNull()) << "stamped when added";
    EXPECT_EQ(*dbg->of_clearlog(), 1);
    EXPECT_EQ(dbg->ids_debuglog->RowCount(), 0);
    EXPECT_EQ(*dbg->of_openlog(false), 0);
    EXPECT_EQ(*dbg->of_openlog(Boolean(vr::null)), -1);
    EXPECT_EQ(*dbg->of_setsqlspy(Boolean(vr::null)), -1);
    EXPECT_EQ(*dbg->of_setsqlspy(true), 1);
    // Switching on a spy that is already on changes nothing and gives 0; the 1 is kept for a real
    // change.
    EXPECT_EQ(*dbg->of_setsqlspy(true), 0);
    vr::Ref<n_cst_sqlspy> spy = dbg->inv_sqlspy;
    vr::destroy(dbg);
    EXPECT_FALSE(spy.isValid()) << "the spy ends with its service";
}

// Prints to a PDF without a dialog and reads the text back, so that page breaks, line breaks and
// the last entry can be checked.
TEST_F(DataTest, SpyHistoryPrintsToPdfOverSeveralPages)
{
    vr::Ref<n_cst_sqlspy> spy = spyOn();
    // With heading, two statement lines and a blank line, 120 entries come to about 480 lines,
    // enough for more than two pages.
    for (int i = 0; i < 120; ++i)
        spy->of_sqlsyntax(String("Dynamic SQL using n_tr"), String("SELECT " + std::to_string(i) + " FROM t\r\nWHERE x = 1"));
    const auto dir = tempDir("dt_print_");
    const std::string pdf = (dir / "spy.pdf").string();
    // Wraps the built-in syntax and slips a file name into its print settings. Replacing zero
    // characters is an insertion, and it needs the documentname setting to be present: without it,
    // replace throws. The path is captured by value because the provider is kept beyond this
    // statement.
    vr::PaneFunctions::setSyntaxProvider([pdf](const std::string& name) -> std::optional<std::string> {
        auto text = vr::data::builtinDataPaneSyntax(name);
        if (!text) return text;
        const std::string head = "print.documentname=";
        return text->replace(text->find(head), 0, "print.filename=\"" + pdf + "\" ");
    });
    EXPECT_EQ(*spy->of_printhistory(), 1);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string txt = (dir / "spy.txt").string();
    // Needs the pdftotext program on the search path; the quotes keep paths with spaces in one
    // piece.
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
    const std::string text = readFile(txt);
    // pdftotext writes a form feed for each page, so more than two of them means at least three
    // pages.
    EXPECT_GT(std::count(text.begin(), text.end(), '\f'), 2) << "several pages";
    EXPECT_NE(text.find("SELECT 119 FROM t"), std::string::npos);
    EXPECT_NE(text.find("WHERE x = 1"), std::string::npos) << "line breaks kept";
    // The provider is set for the whole process, so it is taken back to keep this test's PDF path
    // out of later ones.
    vr::PaneFunctions::setSyntaxProvider({});
    std::filesystem::remove_all(dir);
}

// Three rows in one table serve both halves: first the datastore with and without append, then the
// cache, which runs the same query with its own argument.
TEST_F(DataTest, DatastorePreviewAppendAndCache)
{
    vr::Ref<n_cst_sqlspy> spy = spyOn();
    vr::Ref<n_tr> t = sqlite("ds.db");
    ASSERT_EQ(*t->of_connect(), 0);
    t->of_execute(String("DROP TABLE IF EXISTS c"));
    t->of_execute(String("CREATE TABLE c (id integer, name varchar(10))"));
    t->of_execute(String("INSERT INTO c VALUES (1, 'a'), (2, 'b'), (3, 'c')"));
    t->of_commit();
    // Supplies d_c and passes other names on to the built-in syntaxes, which the library's own
    // datastores still need.
    vr::PaneFunctions::setSyntaxProvider([](const std::string& name) -> std::optional<std::string> {
        if (name != "d_c") return vr::data::builtinDataPaneSyntax(name);
        return std::string(
            "release 5; datapane(units=0) detail(height=60) table(column=(type=long name=id dbname=\"c.id\") "
            "column=(type=char(10) name=name dbname=\"c.name\") retrieve=\"SELECT id, name FROM c WHERE id >= :low\" "
            "arguments=\"ARG(NAME = ~\"low~\" TYPE = number)\")");
    });
    vr::Ref<n_ds> ds = vr::create<n_ds>();
    ASSERT_EQ(ds->setDataObject("d_c"), 1);
    EXPECT_EQ(*ds->of_settransobject(vr::Ref<zeb_n_tr>()), -1);
    EXPECT_EQ(*ds->of_settransobject(t), 1);
    // The argument fills :low, so 2 selects the ids 2 and 3.
    EXPECT_EQ(ds->Retrieve(2.0), 2);
    EXPECT_EQ(*ds->of_setappend(Boolean(vr::null)), -1);
    EXPECT_EQ(*ds->of_setappend(true), 1);
    // Append keeps the two rows already there and adds the three with an id of at least 1, so id 2
    // and id 3 are now in twice.
    EXPECT_EQ(ds->Retrieve(1.0), 5) << "appended";
    EXPECT_EQ(*ds->of_setbase(Boolean(vr::null)), -1);
    EXPECT_NE(spy->of_gethistory()->find("Retrieve - n_ds"), std::string::npos) << *spy->of_gethistory();
    vr::globals().message->ReturnValue = 1;  // a stale answer must not stop a retrieve
    ds->of_setappend(false);
    // With append off the five rows are replaced, and a lower bound of 3 leaves one.
    EXPECT_EQ(ds->Retrieve(3.0), 1);

    // the cache: registered once, retrieved once, handed out and shared
    vr::Ref<n_cst_dwcache> cache = vr::create<n_cst_dwcache>();
    vr::Array<vr::Value> args;
    args[1] = vr::Value(1.0);
    // Registered with a trailing space and a capital. The next call is refused with 0 as a repeat
    // and the later look-up with a leading space succeeds, so ids are compared without regard to
    // case or outer spaces.
    EXPECT_EQ(*cache->of_register(String("Items "), String("d_c"), t, args), 1);
    EXPECT_EQ(*cache->of_register(String("items"), String("d_c"), t, args), 0);
    // -2 stands for an unusable transaction: null here, not connected at the end of the test.
    EXPECT_EQ(*cache->of_register(String("x"), String("d_c"), vr::Ref<zeb_n_tr>()), -2);
    EXPECT_EQ(*cache->of_register(String("Retrieve"), String("x"), String("d_c"), t, args, {}), -1);
    // An entry may be registered with a data object alone. It has nothing to retrieve from, which
    // is why refreshing it below gives 0.
    EXPECT_EQ(*cache->of_register(String("m"), String("d_c")), 1);
    EXPECT_EQ(*cache->of_isregistered(String(" ITEMS")), 1);
    vr::Ref<n_ds> cached;
    ASSERT_EQ(*cache->of_getregistered(String("items"), cached), 1);
    EXPECT_EQ(cached->RowCount(), 3);
    vr::Ref<n_ds> user = vr::create<n_ds>();
    user->setDataObject("d_c");
    // The user's datastore shows the cached rows without a query of its own.
    EXPECT_EQ(cached->ShareData(*user), 1);
    EXPECT_EQ(user->RowCount(), 3);
    EXPECT_EQ(*cache->of_refresh(String("m")), 0);
    EXPECT_EQ(*cache->of_refresh(), 1);
    vr::Array<String> ids;
    // The two ids are items and m; the refused registrations left nothing behind.
    EXPECT_EQ(*cache->of_getregistered(ids), 2);
    EXPECT_EQ(*cache->of_unregister(String("items")), 1);
    EXPECT_FALSE(cached.isValid()) << "the cache owns its datastores";
    EXPECT_EQ(*cache->of_unregister(String("nothing")), -1);
    // Without an id the remaining entries are dropped; after items has gone, that is m.
    EXPECT_EQ(*cache->of_unregister(), 1);
    t->of_disconnect();
    EXPECT_EQ(*cache->of_register(String("again"), String("d_c"), t), -2) << "not connected";
    vr::PaneFunctions::setSyntaxProvider({});
}

// An element of "rootobject" data: its public fields fill the columns of the same name.
class cache_item : public vr::NonVisualObject {
    VR_CLASS(cache_item, vr::NonVisualObject)
public:
    // Declared through VR_FIELD, which makes the field findable by name at run time; that is how
    // its value gets into the column.
    VR_FIELD(int32_t, id) = 0;
    VR_FIELD(std::string, name);
    // A function named like a column is never run to fill it.
    VR_FUNC(int32_t, of_calls, ());
    int32_t calls = 0;
};
// Counting makes a run visible: if filling the rows ever called the function, calls would no
// longer be 0.
int32_t cache_item::of_calls() { return ++calls; }

// The rows come from objects and not from a query. The third column is named after a function on
// purpose, and the third element is a null reference.
TEST_F(DataTest, CacheRowsFromObjectsTakeTheirFieldsByColumnName)
{
    vr::PaneFunctions::setSyntaxProvider([](const std::string& name) -> std::optional<std::string> {
        if (name != "d_items") return vr::data::builtinDataPaneSyntax(name);
        return std::string("release 5; datapane(units=0) detail(height=60) table(column=(type=long name=id dbname=\"i.id\") "
                           "column=(type=char(10) name=name dbname=\"i.name\") column=(type=long name=of_calls dbname=\"i.c\"))");
    });
    vr::Ref<n_cst_dwcache> cache = vr::create<n_cst_dwcache>();
    vr::Array<vr::Ref<vr::Object>> items;
    // Without any element there is nothing to build rows from, so the registration fails and the
    // id is not used up by it.
    EXPECT_EQ(*cache->of_register(String("none"), String("d_items"), items), -1) << "an empty array";
    auto first = vr::create<cache_item>();
    first->id = 7;
    // The apostrophe and the tilde have a meaning in DataPane expressions and syntax strings, so
    // this value shows that data is carried over as it is and not read as either.
    first->name = "it's ~ok";
    auto second = vr::create<cache_item>();
    second->id = 9;
    items[1] = first;
    items[2] = second;
    items[3] = vr::Ref<vr::Object>();  // not an object: a row of NULLs
    ASSERT_EQ(*cache->of_register(String("objs"), String("d_items"), items), 1);
    vr::Ref<n_ds> ds;
    ASSERT_EQ(*cache->of_getregistered(String("objs"), ds), 1);
    ASSERT_EQ(ds->RowCount(), 3);
    EXPECT_EQ(ds->GetItemNumber(1, "id").valueOr(-1), 7);
    EXPECT_EQ(ds->GetItemString(1, "name").valueOr("?"), "it's ~ok");
    EXPECT_EQ(ds->GetItemNumber(2, "id").valueOr(-1), 9);
    // The second object's name was never set, so it arrives as an empty string. The fallback of
    // "?" would show up if it were null, as the values of the third row are.
    EXPECT_EQ(ds->GetItemString(2, "name").valueOr("?"), "");
    EXPECT_TRUE(ds->GetItemNumber(1, "of_calls").isNull()) << "no field of that name";
    EXPECT_TRUE(ds->GetItemNumber(3, "id").isNull());
    EXPECT_EQ(first->calls, 0) << "no function ran";
    // Column 0 stands for the row as a whole. As the rows count as unmodified, an update would
    // find nothing to write.
    EXPECT_EQ(ds->GetItemStatus(1, "0"), 0) << "rows arrive not modified";
    // There is no query behind these rows, so a refresh has nothing to do.
    EXPECT_EQ(*cache->of_refresh(String("objs")), 0);
    vr::PaneFunctions::setSyntaxProvider({});
}

// The counterpart of the window test for the places without a window: history, log file, debug log
// and the spy's current texts.
TEST_F(DataTest, NoPasswordReachesTheSpyItsLogOrTheDebugLog)
{
    const std::string secret = "Zq9secretPw";
    vr::Ref<n_cst_sqlspy> spy = spyOn();
    const auto dir = tempDir("dt_secret_");
    const std::string log = (dir / "spy.log").string();
    // Set before connecting, so that the log file receives the connect entry too.
    spy->of_setlogfile(String(log));
    vr::Ref<n_tr> t = sqlite("secret.db");
    t->LogPass = secret;
    t->DBPass = secret;
    t->DBParm = "password=" + secret;
    t->of_connect();
    t->of_execute(String("CREATE TABLE IF NOT EXISTS u (p varchar(30))"));
    t->of_execute(String("INSERT INTO u VALUES ('" + secret + "')"));
    t->of_commit();
    vr::Array<String> values;
    // The result of this query is the password itself, so it checks that values read from the
    // database do not get into the records either.
    t->of_distinctvalues(String("u"), String("p"), values);
    t->of_disconnect();
    app->inv_debug->of_message(String("connected as " + t->UserID));
    std::string everything = *spy->of_gethistory() + readFile(log);
    for (int r = 1; r <= app->inv_debug->ids_debuglog->RowCount(); ++r)
        everything += app->inv_debug->ids_debuglog->GetItemString(r, "msg").valueOr("");
    spy->of_setcurrentheading(String("h"));
    everything += *spy->of_getcurrentsyntax() + *spy->of_getcurrentheading();
    // Proves that the INSERT was recorded with its literal masked; an empty record would satisfy
    // the last check without showing anything.
    EXPECT_NE(everything.find("INSERT INTO u VALUES ('***"), std::string::npos) << everything;
    EXPECT_EQ(everything.find(secret), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace

// The class lives in the unnamed namespace closed above, whose names stay visible in the rest of
// this source.
VR_DEFINE(cache_item)
