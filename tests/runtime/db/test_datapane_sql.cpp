// Retrieve and Update of a DataPane on both backends: bound arguments, reserved column names, blank
// padding, the statements generated for each UpdateWhere and UpdateKeyInPlace, sqlpreview and dberror,
// and all-or-nothing updates when a statement fails or the connection is lost.
#include <gtest/gtest.h>

#include "runtime/datapane/data/pane_data.h"
#include "runtime/datapane/syntax/pane_model.h"
#include "runtime/db/datapane_source.h"
#include "runtime/db/pane_sql.h"
#include "runtime/db/transaction.h"
#include "tests/runtime/db/db_backends.h"
#include "tests/runtime/db/sqlite_script.h"

namespace vr::dbtest {
namespace {

using db::SqlPreviewType;
using dp::Buffer;

// The WHERE clause names :window before :app while the arguments are declared app first, so a
// caller's values are matched to the names in declared order, not in the order the statement uses
// them. The word window is reserved in PostgreSQL and stands bare in this text, so it has to be
// quoted before the statement is sent. The ~" inside the arguments string is an escaped quote.
const char* kTemplatePane = R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=char(32) name=application dbname="security_template.application" key=yes update=yes)
 column=(type=char(64) name=window dbname="security_template.window" key=yes update=yes)
 column=(type=char(64) name=control dbname="security_template.control" key=yes update=yes)
 column=(type=char(24) name=object_type dbname="security_template.object_type" update=yes)
 column=(type=char(254) name=description dbname="security_template.description" update=yes)
 retrieve="SELECT application, window, control, object_type, description FROM security_template WHERE window = :window AND application = :app"
 arguments="ARG(NAME = ~"app~" TYPE = string) ARG(NAME = ~"window~" TYPE = string)"
 update="security_template" updatewhere=0 updatekeyinplace=no)
)SYN";

// Builds the pane over items that most tests here share, with the two update settings as the only
// variation. The retrieve selects b twice, so the fifth result column lands in shown, which has no
// dbname and no update=yes and so takes no part in the generated statements. Column numbers in
// setItem calls follow this list: 1 is id, 2 is b, 3 is c, 4 is amount.
std::string itemsPane(int updateWhere, bool keyInPlace)
{
    // By the statements the tests expect, updatewhere 0 compares the key alone, 1 the key and the
    // updatable columns, and 2 the key and the columns changed in the row. The raw string breaks
    // off right behind updatewhere= so that the number can be joined on; a blank or line break
    // added there would become part of the syntax.
    return std::string(R"(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=id dbname="items.id" key=yes update=yes)
 column=(type=char(10) name=b dbname="items.b" update=yes)
 column=(type=char(10) name=c dbname="items.c" update=yes)
 column=(type=number name=amount dbname="items.amount" update=yes)
 column=(type=char(10) name=shown)
 retrieve="SELECT id, b, c, amount, b FROM items ORDER BY id"
 update="items" updatewhere=)") +
           std::to_string(updateWhere) + " updatekeyinplace=" + (keyInPlace ? "yes" : "no") + ")\n";
}

// The model says what to select and update, the data holds the rows with their change flags. The
// two must come from the same syntax, because columns are matched by their position.
struct Pane {
    dp::PaneModel model;
    dp::PaneData data;
};

// Parses the syntax and derives the data's column list from the model's, in the same order, so
// that column n of one is column n of the other.
Pane makePane(const std::string& syntax)
{
    dp::SyntaxError err;
    auto model = dp::PaneModel::fromText(syntax, &err);
    EXPECT_TRUE(model) << err.text();
    std::vector<dp::ColumnSpec> specs;
    for (const auto& c : model->columns()) {
        dp::ColumnSpec s;
        s.name = c.name;
        // The cast carries the kind over by its number, so the two enumerations must keep their
        // shared kinds in the same order; a kind inserted into one of them alone would give
        // columns the wrong type without a compile error.
        s.kind = static_cast<dp::ColumnKind>(c.type.kind);
        s.width = c.type.size;
        specs.push_back(s);
    }
    // The model is moved out last, after the loop has read its columns; moved earlier, the loop
    // would walk an emptied model.
    return Pane{std::move(*model), dp::PaneData(specs)};
}

// One sqlpreview call as the tests saw it. The text is taken before previewAnswer can replace it,
// so it is the generated statement and not the one finally sent.
struct Recorded {
    SqlPreviewType type;
    std::string sql;
    Buffer buffer;
    long row;
};

// Runs panes against the backend named by the test parameter and records what the two events
// report. A test that looks at previews or errors after several steps clears the lists itself,
// since they grow for the whole life of the fixture.
class DataPaneSqlTest : public BackendTest {
protected:
    // The base class sets up the connection first and may skip the test; the early return then
    // leaves the events unset, as no test body will run to use them.
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped()) return;
        // The statement arrives by reference, which is how previewAnswer can put another text in
        // its place. It is recorded first and answered second, so the number handed on counts the
        // present call: the first call after a clear is 1.
        events.sqlPreview = [this](db::SqlPreviewFunction, SqlPreviewType type, std::string& sql, Buffer b, long row) {
            previews.push_back({type, sql, b, row});
            // With no previewAnswer set the answer is 0 and the statement is sent as generated; 1
            // stops the update and 2 skips the statement. The count includes whatever was recorded
            // since the last clear, a retrieve's SELECT among it, so a test that picks a statement
            // by number has to mind when previews was emptied.
            return previewAnswer ? previewAnswer(previews.size(), sql) : 0;
        };
        // Keeps the code, the text, the statement and the row of a failure, and leaves out the
        // buffer. A test that expects one failure checks for a size of one, which also shows that
        // the same failure was not reported twice.
        events.dbError = [this](int32_t code, const std::string& text, const std::string& sql, Buffer, long row) {
            errors.push_back({code, text, sql, row});
            return 1;
        };
    }
    // Makes items with ids 1 to 3 and values such as 1, b1, c1, 1.25. The rows go in over a
    // connection of their own with AutoCommit on, so they are committed before the fixture's
    // connection reads them and cannot be undone by a later rollback of tr.
    void createItems()
    {
        createTable("items", "id integer primary key, b varchar(10), c varchar(10), amount numeric(10,2)");
        Transaction setup;
        configure(setup, GetParam());
        setup.AutoCommit = true;
        ASSERT_EQ(setup.connect(), 0);
        // The amounts end in .25, which a binary floating value holds exactly. An updatewhere of 1
        // compares amount for equality with the value retrieved, so a fraction that is rounded on
        // its way through a double could make an unchanged row look changed.
        for (int i = 1; i <= 3; ++i)
            ASSERT_EQ(setup.execute("INSERT INTO items (id, b, c, amount) VALUES (?, ?, ?, ?)",
                                    {Value(int32_t(i)), Value("b" + std::to_string(i)), Value("c" + std::to_string(i)),
                                     Value(double(i) + 0.25)}),
                      0)
                << setup.SQLErrText;
    }
    // "id:b:c" of every row of items, as a fresh connection sees them.
    std::string itemsInDb()
    {
        // A connection of its own sees committed work and nothing else, which is why tests commit
        // tr before they compare. A NULL prints as an empty text: a row with id 9, b new and no c
        // reads "9:new:".
        Transaction t;
        configure(t, GetParam());
        EXPECT_EQ(t.connect(), 0);
        auto c = t.openCursor("SELECT id, b, c FROM items ORDER BY id");
        std::string out;
        while (c && c->fetch() == 0)
            out += (out.empty() ? "" : " ") + c->value(1).toString() + ":" + c->value(2).toString() + ":" + c->value(3).toString();
        // The cursor was declared after the transaction and is therefore destroyed before it, so
        // the connection outlives the result that reads from it.
        return out;
    }

    // What dberror was told, with the row as the pane numbers it at the time of the update, after
    // any deletes have moved the rows up.
    struct Error {
        int32_t code;
        std::string text, sql;
        long row;
    };
    db::PaneSqlEvents events;
    std::vector<Recorded> previews;
    std::vector<Error> errors;
    // Set by a test that wants to steer sqlpreview. It gets the count of recorded previews and the
    // statement to change, and its result becomes the event's answer. Empty, it stands for the
    // answer 0.
    std::function<int(size_t, std::string&)> previewAnswer;
};

// The three rows differ in one key part at a time, so a count of 1 shows that both arguments took
// part in the comparison: leaving out the application would also find the row of "other", leaving
// out the window would also find w_o'x.
TEST_P(DataPaneSqlTest, RetrieveBindsArgumentsQuotesReservedNamesAndTrimsPadding)
{
    // The table's own SQL has to quote window by hand. On PostgreSQL char(n) values come back
    // filled with blanks to their full length, which is what the later comparison with the bare
    // w_main depends on being removed.
    createTable("security_template",
                "application char(32), \"window\" char(64), control char(64), object_type char(24), description char(254), "
                "PRIMARY KEY (application, \"window\", control)");
    tr.execute("INSERT INTO security_template VALUES (?, ?, ?, ?, ?)", {Value("app"), Value("w_main"), Value("cb_ok"), Value("commandbutton"), Value("OK")});
    tr.execute("INSERT INTO security_template VALUES (?, ?, ?, ?, ?)", {Value("app"), Value("w_o'x"), Value("cb_ok"), Value("commandbutton"), Value("OK")});
    tr.execute("INSERT INTO security_template VALUES (?, ?, ?, ?, ?)", {Value("other"), Value("w_main"), Value("x"), Value("y"), Value("z")});
    tr.commit();

    Pane p = makePane(kTemplatePane);
    // The third value has no declared argument to go with it and is dropped without an error, so a
    // caller may pass more values than the pane asks for.
    EXPECT_EQ(db::retrievePane(tr, p.model, p.data, {Value("app"), Value("w_main"), Value("ignored extra")}, events), 1);
    ASSERT_TRUE(errors.empty()) << errors[0].text;
    EXPECT_EQ(p.data.getItem(1, "window")->toString(), "w_main");  // no blank padding from char(64)
    EXPECT_EQ(p.data.getItem(1, "control")->toString(), "cb_ok");
    // One retrieve is announced once, as a Select. The text shown still has the argument's name in
    // it, not a placeholder or the value, while the reserved column name is already quoted.
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].type, SqlPreviewType::Select);
    EXPECT_NE(previews[0].sql.find("\"window\" = :window"), std::string::npos) << previews[0].sql;

    p.data.reset();
    // The quote inside the value belongs to the data. It reaches the database as a bound value, so
    // it neither ends a string nor needs doubling.
    EXPECT_EQ(db::retrievePane(tr, p.model, p.data, {Value("app"), Value("w_o'x")}, events), 1);
    p.data.reset();
    // Read as SQL this text would make the condition true for every row. Bound as a value it is
    // just an application name that no row has, so the answer is 0 rows and not an error.
    EXPECT_EQ(db::retrievePane(tr, p.model, p.data, {Value("app' OR '1'='1"), Value("w_main")}, events), 0);
    EXPECT_EQ(db::retrievePane(tr, p.model, p.data, {Value("app")}, events), 0);  // unset window: NULL matches nothing
}

// A string argument given a number, as a script passes a value read from a number column, is compared as its
// text: 42 held as a floating value finds the row "42".
TEST_P(DataPaneSqlTest, AStringArgumentGivenANumberFindsTheRowOfItsText)
{
    createTable("security_template",
                "application char(32), \"window\" char(64), control char(64), object_type char(24), description char(254), "
                "PRIMARY KEY (application, \"window\", control)");
    // The windows are near misses of each other on purpose. A number turned into the text "42.0"
    // would also find a row, only the wrong one, and a comparison by numeric value would find both
    // 42 and 42.0 and give a count of 2.
    for (const char* window : {"42", "42.0", "4", "2.5", "7"})
        ASSERT_EQ(tr.execute("INSERT INTO security_template VALUES (?, ?, ?, ?, ?)",
                             {Value("app"), Value(window), Value("cb_ok"), Value("commandbutton"), Value("OK")}),
                  0)
            << tr.SQLErrText;
    tr.commit();

    // A given value and the window of the one row it must find.
    struct Case {
        Value given;
        const char* found;
    };
    // 42.0 must become "42" without its zero fraction, 2.5 must keep its fraction, and the integer
    // 7 covers a number that was not floating to begin with.
    const Case cases[] = {{Value(42.0), "42"}, {Value(2.5), "2.5"}, {Value(int32_t(7)), "7"}};
    Pane p = makePane(kTemplatePane);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.found);
        // The row found by the pass before is removed first, as the row count and row 1 are
        // checked after the retrieve.
        p.data.reset();
        EXPECT_EQ(db::retrievePane(tr, p.model, p.data, {Value("app"), k.given}, events), 1);
        ASSERT_TRUE(errors.empty()) << errors[0].text;
        ASSERT_EQ(p.data.rowCount(), 1);
        EXPECT_EQ(p.data.getItem(1, "window")->toString(), k.found);
    }
}

// Two keys that differ only in trailing blanks are two rows: the one deleted or updated is the one
// retrieved, and a text ending in blanks in the WHERE clause still finds its row.
TEST_P(DataPaneSqlTest, TrailingBlanksKeepRowsApart)
{
    // With updatewhere=1 the WHERE clause compares the key and the two other columns, so trailing
    // blanks matter in the key as well as in w, whose stored values "one " and "two " end in one.
    const char* pane = R"(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=char(8) name=k dbname="keyed.k" key=yes update=yes)
 column=(type=char(8) name=v dbname="keyed.v" update=yes)
 column=(type=char(8) name=w dbname="keyed.w" update=yes)
 retrieve="SELECT k, v, w FROM keyed ORDER BY v"
 update="keyed" updatewhere=1 updatekeyinplace=no)
)";
    // SQLite stores char(n) as it was given; PostgreSQL pads it, so there only varchar can hold both keys.
    for (const char* keyType : {"varchar(8)", "char(8)"}) {
        if (isPostgres() && std::string(keyType) == "char(8)") continue;
        SCOPED_TRACE(keyType);
        // The key column's type is the only thing that changes between passes, and the table is
        // made anew, since both passes insert the same two keys.
        createTable("keyed", std::string("k ") + keyType + " primary key, v varchar(8), w varchar(8)");
        // The values of v fix the order of the retrieve: "abc " has 1 and becomes row 1, "abc" has
        // 2 and becomes row 2. That a primary key accepts both is already part of the test, since
        // the database must take them for different values.
        ASSERT_EQ(tr.execute("INSERT INTO keyed VALUES (?, ?, ?)", {Value("abc "), Value("1"), Value("one ")}), 0) << tr.SQLErrText;
        ASSERT_EQ(tr.execute("INSERT INTO keyed VALUES (?, ?, ?)", {Value("abc"), Value("2"), Value("two ")}), 0) << tr.SQLErrText;
        tr.commit();

        Pane p = makePane(pane);
        ASSERT_EQ(db::retrievePane(tr, p.model, p.data, {}, events), 2);
        EXPECT_EQ(p.data.getItem(1, "k")->toString(), "abc ");
        // The change to row 2 comes before the delete of row 1, because deleting row 1 moves the
        // other row up and it would then be row 1.
        p.data.setItem(2, 2, Value("2b"));  // WHERE k = 'abc' AND v = '2' AND w = 'two '
        p.data.deleteRow(1);  // WHERE k = 'abc ' ...
        ASSERT_EQ(db::updatePane(tr, p.model, p.data, true, events), 1) << (errors.empty() ? "" : errors[0].text);
        tr.commit();
        // No ORDER BY is needed, as one row is expected. It must be the one keyed "abc" with v
        // changed to 2b; had the blank been lost from the delete's key, the wrong row would be
        // gone or the update would have found nothing.
        auto c = tr.openCursor("SELECT k, v, w FROM keyed");
        ASSERT_EQ(c->fetch(), 0);
        EXPECT_EQ(c->value(1).toString() + "|" + c->value(2).toString() + "|" + c->value(3).toString(), "abc|2b|two ");
        // A fetch answers 0 for a row and 100 when there are no more, so this proves that the
        // deleted row is really gone.
        EXPECT_EQ(c->fetch(), 100);
        // The cursor is closed and its block ended before the next pass makes the table again, so
        // no open read stands in the way of that.
        c.reset();
        tr.commit();
    }
    if (!isPostgres()) return;
    // A padded char(n) key is trimmed on retrieve and still finds its row: to the server both are one value.
    createTable("keyed", "k char(8) primary key, v varchar(8), w varchar(8)");
    // The server stores the key as abc and five blanks. The pane gets it back as "abc" and
    // compares with that, which matches because PostgreSQL ignores trailing blanks when it
    // compares char(n) values.
    ASSERT_EQ(tr.execute("INSERT INTO keyed VALUES (?, ?, ?)", {Value("abc"), Value("1"), Value("one")}), 0);
    tr.commit();
    Pane p = makePane(pane);
    ASSERT_EQ(db::retrievePane(tr, p.model, p.data, {}, events), 1);
    EXPECT_EQ(p.data.getItem(1, "k")->toString(), "abc");
    p.data.setItem(1, 3, Value("uno"));
    ASSERT_EQ(db::updatePane(tr, p.model, p.data, true, events), 1) << (errors.empty() ? "" : errors[0].text);
}

// A decimal column is read at its own places, also where the database keeps it as a double (SQLite).
TEST_P(DataPaneSqlTest, DecimalsAreReadAtTheColumnsScale)
{
    // The amount has sixteen digits, about as many as a double can carry. Near 12345678901234
    // neighbouring doubles lie 1/512 apart, so the stored value is off by less than 0.001 and
    // rounding to the column's two places gives .56 back; read without that scale, extra digits
    // could show.
    createTable("amounts", "id integer primary key, amount numeric(16,2)");
    ASSERT_EQ(tr.execute("INSERT INTO amounts VALUES (1, ?)", {Value(Decimal::parse("-12345678901234.56").value())}), 0)
        << tr.SQLErrText;
    tr.commit();
    Pane p = makePane(R"(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=id dbname="amounts.id" key=yes)
 column=(type=decimal(2) name=amount dbname="amounts.amount" update=yes)
 retrieve="SELECT id, amount FROM amounts"
 update="amounts" updatewhere=0 updatekeyinplace=no)
)");
    ASSERT_EQ(db::retrievePane(tr, p.model, p.data, {}, events), 1);
    // The comparison is made on the decimal's text, so a wrong last digit or a third decimal place
    // would show up instead of vanishing in a floating comparison.
    EXPECT_EQ(p.data.getItem(1, "amount")->toDecimal().toString(), "-12345678901234.56");
}

// Retrieved text reaches the columns as stored, row after row: any characters, NULL, a text longer than
// the column's width cut to its characters, and one database column read into two pane columns.
TEST_P(DataPaneSqlTest, RetrievedTextKeepsEveryCharacterRowAfterRow)
{
    // One varchar column is enough, because the pane reads it twice, at full width and cut to four
    // characters.
    createTable("texts", "id integer primary key, t varchar(40)");
    // The order matters as much as the values: a long text, then characters of several bytes, a
    // NULL, a very short text and an empty one. Anything left over from the row before, in a
    // buffer used again, would show in the next.
    const std::vector<Value> texts = {Value("plain ascii text"), Value("Grüße, ½ € and 漢字"),
                                      Value::nullOf(ValueType::String), Value("x"), Value("")};
    // The cut counts characters, not bytes. "Grüß" is four characters and six bytes in UTF-8; a
    // cut after four bytes would leave "Grü". The entry for the NULL row is a filler that the loop
    // does not look at.
    const char* shortened[] = {"plai", "Grüß", "", "x", ""};  // in a char(4) column
    for (size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(tr.execute("INSERT INTO texts VALUES (?, ?)", {Value(int32_t(i + 1)), texts[i]}), 0) << tr.SQLErrText;
    tr.commit();
    // Result columns reach pane columns by position: the select list's third item, the second t,
    // goes to the column short, though its dbname names no column of the table.
    Pane p = makePane(R"(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=id dbname="texts.id" key=yes)
 column=(type=char(40) name=t dbname="texts.t")
 column=(type=char(4) name=short dbname="short")
 retrieve="SELECT id, t, t FROM texts ORDER BY id"
 update="texts" updatewhere=0 updatekeyinplace=no)
)");
    ASSERT_EQ(db::retrievePane(tr, p.model, p.data, {}, events), static_cast<long>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
        const long row = static_cast<long>(i + 1);
        SCOPED_TRACE(row);
        EXPECT_EQ(p.data.getItem(row, "id")->toInt64(), row);
        // A NULL must arrive as NULL in both columns. Its text alone would not tell it from the
        // empty string in the last row, so it is checked apart.
        if (texts[i].isNull()) {
            EXPECT_TRUE(p.data.getItem(row, "t")->isNull());
            EXPECT_TRUE(p.data.getItem(row, "short")->isNull());
            continue;
        }
        EXPECT_EQ(p.data.getItem(row, "t")->toString(), texts[i].toString());
        EXPECT_EQ(p.data.getItem(row, "short")->toString(), shortened[i]);
    }
    // A cursor's row given away column by column is whole again at the next fetch.
    auto cursor = tr.openCursor("SELECT t FROM texts ORDER BY id");
    // From here the cursor is tested directly, below the pane, because a value can be handed on in
    // two ways: value() looks at it, take() gives it away.
    ASSERT_TRUE(cursor);
    ASSERT_EQ(cursor->fetch(), 0);
    // take() hands the text over and leaves the cursor's column unset, which is neither a NULL nor
    // an empty text. Whoever needs a column twice in one row has to use value() for the first
    // reading.
    EXPECT_EQ(cursor->take(1).toString(), "plain ascii text");
    EXPECT_TRUE(cursor->value(1).isUnset());
    ASSERT_EQ(cursor->fetch(), 0);
    // Looking with value() leaves the column in place, so the take() behind it still gets the
    // whole text. It also shows that the column emptied in the first row was filled again by the
    // fetch.
    EXPECT_EQ(cursor->value(1).toString(), "Grüße, ½ € and 漢字");
    EXPECT_EQ(cursor->take(1).toString(), "Grüße, ½ € and 漢字");
}

// Two failures take the same way out, an answer of -1 and a dberror: a statement the database
// refuses, and a transaction that has no connection at all.
TEST_P(DataPaneSqlTest, RetrieveFailuresAnswerMinusOneThroughDbError)
{
    Pane p = makePane(kTemplatePane);  // the table does not exist
    EXPECT_EQ(db::retrievePane(tr, p.model, p.data, {Value("a"), Value("b")}, events), -1);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 tests for a prefix without searching further. The result is compared
    // with isPostgres(), so one line demands the SQLSTATE prefix on PostgreSQL and its absence on
    // SQLite.
    EXPECT_EQ(errors[0].text.rfind("SQLSTATE = ", 0) == 0u, isPostgres()) << errors[0].text;
    EXPECT_EQ(errors[0].code, tr.SQLDBCode);
    // On PostgreSQL the failed statement leaves the block unusable until it is rolled back, so the
    // block is ended before the connection is closed.
    tr.rollback();
    tr.disconnect();
    EXPECT_EQ(db::retrievePane(tr, p.model, p.data, {}, events), -1);
    // The last error is looked at instead of a fixed index, because the first failure is still in
    // the list.
    EXPECT_NE(errors.back().text.find("not connected"), std::string::npos);
}

// The edits are made in another order than the statements must go out: the change comes first and
// the delete late. Deletes are sent first and then the rows from top to bottom, which lets a new
// row take over a key that a deleted row gives up.
TEST_P(DataPaneSqlTest, UpdateSendsDeletesFirstThenRowsInOrderAndResetsFlags)
{
    createItems();
    Pane p = makePane(itemsPane(0, false));
    ASSERT_EQ(db::retrievePane(tr, p.model, p.data, {}, events), 3);
    EXPECT_DOUBLE_EQ(p.data.getItem(1, "amount")->toDouble(), 1.25);
    // Drops the SELECT that the retrieve announced, so that index 0 is the update's first
    // statement.
    previews.clear();
    // Row and column numbers here: row 3, column 3 is c of id 3. Once row 1 is deleted this row is
    // row 2 and the inserted one row 3, and those are the numbers sqlpreview reports below.
    p.data.setItem(3, 3, Value("changed"));  // row 3 (id 3): UPDATE
    // A position of 0 appends the row behind the last one. The number it returns is good until
    // rows above it are removed, so the values are set before the delete.
    long added = p.data.insertRow(0);  // row 4: INSERT
    p.data.setItem(added, 1, Value(int32_t(9)));
    p.data.setItem(added, 2, Value("new"));
    p.data.deleteRow(1);  // id 1: DELETE
    long unused = p.data.insertRow(0);  // new but never modified: nothing
    (void)unused;

    ASSERT_EQ(db::updatePane(tr, p.model, p.data, true, events), 1) << (errors.empty() ? "" : errors[0].text);
    // Four rows differ from what was retrieved, but three statements go out: the inserted row that
    // nobody filled in is passed over without a word.
    ASSERT_EQ(previews.size(), 3u);
    EXPECT_EQ(previews[0].type, SqlPreviewType::Delete);
    EXPECT_EQ(previews[0].buffer, Buffer::Delete);
    EXPECT_EQ(previews[1].type, SqlPreviewType::Update);
    EXPECT_EQ(previews[1].row, 2);
    EXPECT_EQ(previews[2].type, SqlPreviewType::Insert);
    EXPECT_EQ(previews[2].row, 3);
    // SET holds the changed column and nothing else, and the WHERE clause just the key, as
    // updatewhere is 0. Names come out quoted, values as placeholders.
    EXPECT_EQ(previews[1].sql, "UPDATE \"items\" SET \"c\" = ? WHERE \"id\" = ?");
    // The true passed to updatePane asks for the flags to be cleared after success: changed rows
    // count as retrieved and the deleted row is forgotten.
    EXPECT_EQ(p.data.modifiedCount(), 0);
    EXPECT_EQ(p.data.deletedCount(), 0);
    tr.commit();
    EXPECT_EQ(itemsInDb(), "2:b2:c2 3:b3:changed 9:new:");

    previews.clear();
    // Having nothing to send is a success, not a failure, and raises no sqlpreview. It also proves
    // that the flags were cleared, or the three statements would go out a second time.
    EXPECT_EQ(db::updatePane(tr, p.model, p.data, true, events), 1);  // nothing left to send
    EXPECT_TRUE(previews.empty());
}

// Rows the filter hides when Update runs are saved as shown ones are; a row edited before it was deleted is
// deleted by the values it was retrieved with, its key's too, whichever columns the WHERE compares.
TEST_P(DataPaneSqlTest, UpdateSavesRowsFilteredOutAndDeletesRowsEditedBeforeTheirDelete)
{
    // The two settings build the DELETE's condition differently: 0 takes the key, 2 also the
    // columns that were changed. In both the values must be the retrieved ones, as the edited ones
    // exist nowhere in the database.
    for (int where : {0, 2}) {
        SCOPED_TRACE(where);
        createItems();
        Pane p = makePane(itemsPane(where, false));
        ASSERT_EQ(db::retrievePane(tr, p.model, p.data, {}, events), 3);
        tr.commit();
        // Column 3 is c. The edit is never to reach the database, as the row is deleted below; it
        // is there to tempt the DELETE into comparing with "edited" instead of c1.
        p.data.setItem(1, 3, Value("edited"));  // id 1
        p.data.setItem(2, 1, Value(int32_t(22)));  // id 2, its key and another column
        p.data.setItem(2, 2, Value("edited"));
        // Both calls name row 1: after the first, id 2 has moved up into its place. What is left
        // is id 3, which the next line therefore addresses as row 1.
        ASSERT_EQ(p.data.deleteRow(1), 1);
        ASSERT_EQ(p.data.deleteRow(1), 1);
        p.data.setItem(1, 3, Value("hidden"));  // id 3, then filtered out
        const long added = p.data.insertRow(0);  // id 9, new, then filtered out
        p.data.setItem(added, 1, Value(int32_t(9)));
        p.data.setItem(added, 2, Value("new"));
        // Ids 3 and 9 both fail the condition, so the primary buffer is empty and both pending
        // changes sit among the filtered rows. An update that walked only the rows on show would
        // send the two deletes and lose the rest.
        ASSERT_EQ(p.data.setFilter("id < 3"), 1);
        ASSERT_EQ(p.data.filter(), 1);
        ASSERT_EQ(p.data.rowCount(), 0);
        ASSERT_EQ(p.data.filteredCount(), 2);

        ASSERT_EQ(db::updatePane(tr, p.model, p.data, true, events), 1) << (errors.empty() ? "" : errors[0].text);
        tr.commit();
        EXPECT_EQ(itemsInDb(), "3:b3:hidden 9:new:");
        EXPECT_EQ(p.data.modifiedCount(), 0);
        EXPECT_EQ(p.data.deletedCount(), 0);
    }
}

// The counterpart of clearing the flags: with false the update writes the row but leaves it marked
// as changed, so a caller can decide later, for example when several panes are saved together.
TEST_P(DataPaneSqlTest, UpdateKeepsFlagsWhenTold)
{
    createItems();
    Pane p = makePane(itemsPane(0, false));
    db::retrievePane(tr, p.model, p.data, {}, events);
    p.data.setItem(1, 2, Value("x"));
    ASSERT_EQ(db::updatePane(tr, p.model, p.data, false, events), 1);
    EXPECT_EQ(p.data.modifiedCount(), 1);
    // The caller clears the flags by hand once it is content. The update after that has nothing to
    // send and still answers 1.
    p.data.resetUpdate();
    EXPECT_EQ(db::updatePane(tr, p.model, p.data, false, events), 1);
}

// Another user changes `otherColumn` of row id 2 after our retrieve; we change column c of that row.
TEST_P(DataPaneSqlTest, UpdateWhereDecidesWhichConcurrentChangesConflict)
{
    struct Case {
        int where;
        const char* otherColumn;
        bool conflict;
    } cases[] = {
        {0, "b", false}, {1, "b", true}, {2, "b", false}, {2, "c", true}, {1, "c", true}, {0, "c", false},
    };
    // The table is made once and the passes build on each other. Row 2 holds what the previous
    // pass left in it, and each pass retrieves it afresh, so the originals compared are current at
    // the start of the pass.
    createItems();
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.where) + " " + k.otherColumn);
        errors.clear();
        Pane p = makePane(itemsPane(k.where, false));
        ASSERT_EQ(db::retrievePane(tr, p.model, p.data, {}, events), 3);
        // The commit ends the block that the retrieve opened, so the other connection can write in
        // between and our update later sees what it wrote.
        tr.commit();
        Transaction other;
        configure(other, GetParam());
        other.AutoCommit = true;
        ASSERT_EQ(other.connect(), 0);
        // The other user's value is made from the setting, o0, o1 or o2, and along the order of
        // the cases it always differs from the one just retrieved. For c it goes from mine to o2,
        // then o1, then o0; a repeated value would be no change and the expected conflict would
        // not arise.
        ASSERT_EQ(other.execute(std::string("UPDATE items SET ") + k.otherColumn + " = ? WHERE id = 2", {Value(std::string("o") + std::to_string(k.where))}), 0);
        other.disconnect();
        p.data.setItem(2, 3, Value("mine"));
        // The statement itself does not fail in a conflict: its WHERE clause finds no row, and the
        // update must take that for an error. With setting 2 only the changed column c is
        // compared, so a foreign change to b passes and one to c does not.
        int rc = db::updatePane(tr, p.model, p.data, true, events);
        EXPECT_EQ(rc, k.conflict ? -1 : 1);
        if (k.conflict) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].text, std::string(isPostgres() ? "SQLSTATE = 02000\r\n" : "")
                                          + "Row changed between retrieve and update.");
            // The row reported is the pane's row 2, and its change stays flagged, so the user can
            // retrieve again or retry without having lost the edit.
            EXPECT_EQ(errors[0].row, 2);
            EXPECT_EQ(p.data.modifiedCount(), 1);
        }
        // Ends the block in both outcomes. Where there was no conflict it keeps "mine" in c, which
        // the next pass then retrieves as the original.
        tr.commit();
    }
}

// In SQL a comparison with = NULL is not true even for a NULL, so a row retrieved with empty
// columns could never be updated under updatewhere=1 if its originals were bound like other
// values.
TEST_P(DataPaneSqlTest, NullOriginalsAreComparedWithIsNull)
{
    createItems();
    // Leaving out the amount makes it NULL as well, so the fourth row has three empty columns
    // beside its key.
    tr.execute("INSERT INTO items (id, b, c) VALUES (4, NULL, NULL)", {});
    tr.commit();
    Pane p = makePane(itemsPane(1, false));
    ASSERT_EQ(db::retrievePane(tr, p.model, p.data, {}, events), 4);
    previews.clear();
    // Rows of one update each get the statement of their own columns and NULLs.
    p.data.setItem(1, 3, Value("one"));
    // This row changes b where its neighbours change c. A statement kept from the row before and
    // used again would write the wrong column here, and again in the next row.
    p.data.setItem(2, 2, Value("two"));
    p.data.setItem(3, 3, Value("three"));
    p.data.setItem(4, 3, Value("set"));
    ASSERT_EQ(db::updatePane(tr, p.model, p.data, true, events), 1) << (errors.empty() ? "" : errors[0].text);
    // The originals of the changed column are compared too, so "c" stands in the SET list and in
    // the WHERE clause: the first placeholder takes the new value, the later one the retrieved
    // value.
    const std::string setC = "UPDATE \"items\" SET \"c\" = ? WHERE \"id\" = ? AND \"b\" = ? AND \"c\" = ? AND \"amount\" = ?";
    const std::vector<std::string> expected = {
        setC, "UPDATE \"items\" SET \"b\" = ? WHERE \"id\" = ? AND \"b\" = ? AND \"c\" = ? AND \"amount\" = ?", setC,
        "UPDATE \"items\" SET \"c\" = ? WHERE \"id\" = ? AND \"b\" IS NULL AND \"c\" IS NULL AND \"amount\" IS NULL"};
    ASSERT_EQ(previews.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(previews[i].sql, expected[i]) << i;
    tr.commit();
    // The b of row 4 is still NULL and prints as nothing between the two colons, so the IS NULL
    // conditions found the row and left its other columns alone.
    EXPECT_EQ(itemsInDb(), "1:b1:one 2:two:c2 3:b3:three 4::set");
}

// A new key value can be saved by one UPDATE or by a DELETE and an INSERT. The first pass turns id
// 1 into 11 in place, the second turns id 3 into 12 the other way.
TEST_P(DataPaneSqlTest, ChangedKeyIsUpdatedInPlaceOrDeletedAndInserted)
{
    createItems();
    for (bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace);
        Pane p = makePane(itemsPane(0, inPlace));
        db::retrievePane(tr, p.model, p.data, {}, events);
        previews.clear();
        // After the first pass the ids are 2, 3 and 11 in the order of the retrieve, so row 2 is
        // id 3 in the second.
        long row = inPlace ? 1 : 2;
        p.data.setItem(row, 1, Value(int32_t(inPlace ? 11 : 12)));
        ASSERT_EQ(db::updatePane(tr, p.model, p.data, true, events), 1) << (errors.empty() ? "" : errors[0].text);
        ASSERT_EQ(previews.size(), inPlace ? 1u : 2u);
        if (inPlace) {
            // The same column stands on both sides: SET takes the new key 11, WHERE the retrieved
            // key 1. Were the current value bound twice, the statement would find no row.
            EXPECT_EQ(previews[0].sql, "UPDATE \"items\" SET \"id\" = ? WHERE \"id\" = ?");
        } else {
            // The INSERT has to carry the unchanged columns as well, because the old row is gone
            // by then; the final check finds b3 and c3 under id 12.
            EXPECT_EQ(previews[0].type, SqlPreviewType::Delete);
            EXPECT_EQ(previews[1].type, SqlPreviewType::Insert);
        }
        tr.commit();
    }
    EXPECT_EQ(itemsInDb(), "2:b2:c2 11:b1:c1 12:b3:c3");  // the second pass sees the rows ordered by id
}

// The event's answers at work: a stop fails the update as a whole, a skip leaves out one statement
// and goes on, and a changed text is sent in place of the generated one with the values bound as
// before.
TEST_P(DataPaneSqlTest, SqlPreviewStopsSkipsOrReplacesStatements)
{
    createItems();
    Pane p = makePane(itemsPane(0, false));
    db::retrievePane(tr, p.model, p.data, {}, events);
    // Ends the retrieve's block, so that what the comparisons below find in the database comes
    // from the updates alone.
    tr.commit();
    p.data.setItem(1, 2, Value("x1"));
    p.data.setItem(2, 2, Value("x2"));
    p.data.setItem(3, 2, Value("x3"));

    previewAnswer = [](size_t n, std::string&) { return n == 2 ? 1 : 0; };  // stop at the second
    EXPECT_EQ(db::updatePane(tr, p.model, p.data, true, events), -1);
    // A stop is the application's own decision and not a database failure, so the update answers
    // -1 but dberror stays silent. A caller cannot count on an error text after every -1.
    EXPECT_TRUE(errors.empty());
    // Nothing was saved, so the three rows keep their flags and the next update sends them again.
    EXPECT_EQ(p.data.modifiedCount(), 3);
    tr.commit();
    EXPECT_EQ(itemsInDb(), "1:b1:c1 2:b2:c2 3:b3:c3");  // the first statement was undone too

    // Emptying the list starts the count anew: in the second update 1, 2 and 3 are the statements
    // for rows 1, 2 and 3.
    previews.clear();
    // The replaced text has to take the same placeholders in the same order, the new b first and
    // then the id, as the values are bound by position whatever the statement says.
    previewAnswer = [](size_t n, std::string& sql) {
        if (n == 3) sql = "UPDATE items SET b = ? WHERE id = ?";  // same values, other text
        return n == 1 ? 2 : 0;  // skip the first
    };
    // A skipped statement does not make the update fail; the answer is 1 as if everything had been
    // sent.
    EXPECT_EQ(db::updatePane(tr, p.model, p.data, true, events), 1);
    tr.commit();
    EXPECT_EQ(itemsInDb(), "1:b1:c1 2:x2:c2 3:x3:c3");
    EXPECT_EQ(p.data.modifiedCount(), 1) << "the row skipped stays changed";
    // The skipped row is still marked down to its column: b of row 1 has a status of its own, so a
    // later update would write it.
    EXPECT_EQ(p.data.getItemStatus(1, 2, Buffer::Primary), 1);
}

// A key the database gives a new row is read from the one row its INSERT wrote: where sqlpreview's statement
// writes two rows, with RETURNING or without, no key is handed on (SQLite's last row id is the second row's).
TEST_P(DataPaneSqlTest, AKeyIsReadOnlyFromTheOneRowTheInsertWrote)
{
    // The two rewritten statements insert a row "x" from the bound value and a row "y" of their
    // own. With RETURNING two keys come back, without it none, and in neither case can one key be
    // named as that of the pane's row.
    const struct {
        const char* sql;  // the statement sqlpreview puts in place ("" for the generated one)
        bool handed;
    } cases[] = {
        {"", true},
        {"INSERT INTO given (b) SELECT ? UNION ALL SELECT 'y'", false},
        {"INSERT INTO given (b) SELECT ? UNION ALL SELECT 'y' RETURNING id", false},
    };
    // The loop expects applyChanges to succeed in each case, also where the key stays unknown: a
    // key that cannot be told is no reason to refuse a save that worked.
    for (const auto& k : cases) {
        SCOPED_TRACE(*k.sql ? k.sql : "generated");
        // On SQLite a column declared integer primary key is the row id and is numbered by itself;
        // PostgreSQL needs serial for the same effect.
        createTable("given", std::string(isPostgres() ? "id serial" : "id integer") + " primary key, b varchar(10)");
        Pane p = makePane(R"(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=id dbname="given.id" key=yes update=yes)
 column=(type=char(10) name=b dbname="given.b" update=yes)
 retrieve="SELECT id, b FROM given" update="given" updatewhere=0 updatekeyinplace=no)
)");
        const std::vector<Value> values = {Value::nullOf(ValueType::Long), Value("x")};
        // One flag per column in the model's order. The id is not set and is left to the database,
        // so the statement has one value to bind, "x", which is why the rewritten texts have a
        // single placeholder.
        const std::vector<uint8_t> modified = {0, 1};
        const std::vector<db::PaneChange> changes = {
            {db::PaneChange::Kind::Insert, Buffer::Primary, 1, values, {}, modified}};
        const std::string rewrite = k.sql;
        auto preview = [&](db::SqlPreviewFunction, SqlPreviewType, std::string& sql, Buffer, long) {
            if (!rewrite.empty()) sql = rewrite;
            return 0;
        };
        // Collects each key handed on. An empty list means that nothing was said about the key,
        // which is different from a NULL handed on.
        std::vector<Value> handed;
        db::PaneSqlFailure f;
        const db::KeyGiven given = [&](size_t, int, const Value& v) { handed.push_back(v); };
        // applyChanges is the layer below updatePane: it takes a ready list of changes and does
        // not commit, so the commit that follows belongs to the caller.
        ASSERT_TRUE(db::applyChanges(tr, p.model, changes, preview, f, given)) << f.text;
        ASSERT_EQ(tr.commit(), 0);
        Transaction t;
        configure(t, GetParam());
        ASSERT_EQ(t.connect(), 0);
        // The row is found by its text, not by its key, and on another connection, so the key
        // handed on is held against an independent reading.
        auto c = t.openCursor("SELECT id FROM given WHERE b = 'x'");
        ASSERT_TRUE(c && c->fetch() == 0);
        if (k.handed) {
            ASSERT_EQ(handed.size(), 1u);
            EXPECT_EQ(handed[0].toString(), c->value(1).toString());
        } else {
            EXPECT_TRUE(handed.empty()) << handed[0].toString();
        }
    }
}

// Where nothing an INSERT runs could move its row (a table without triggers or rules), the keys the database
// gives new rows are read from each INSERT's own answer: no statement more per row, only PostgreSQL's one
// look at the table's triggers for the whole save. Each row gets its own key.
TEST_P(DataPaneSqlTest, GivenKeysOfATableWithoutTriggersCostNoStatementMorePerRow)
{
    createTable("given", std::string(isPostgres() ? "id serial" : "id integer") + " primary key, b varchar(10)");
    Pane p = makePane(R"(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=id dbname="given.id" key=yes update=yes)
 column=(type=char(10) name=b dbname="given.b" update=yes)
 retrieve="SELECT id, b FROM given" update="given" updatewhere=0 updatekeyinplace=no)
)");
    // The id is NULL in each row and b tells the rows apart, so the keys expected below can be
    // read as the order of the inserts.
    const std::vector<std::vector<Value>> rows = {{Value::nullOf(ValueType::Long), Value("x")},
                                                  {Value::nullOf(ValueType::Long), Value("y")},
                                                  {Value::nullOf(ValueType::Long), Value("z")}};
    const std::vector<uint8_t> modified = {0, 1};
    std::vector<db::PaneChange> changes;
    // The row numbers of the pane start at 1, the index into the list of changes at 0.
    for (long r = 0; r < 3; ++r) changes.push_back({db::PaneChange::Kind::Insert, Buffer::Primary, r + 1, rows[r], {}, modified});
    Transaction traced;
    configure(traced, GetParam());
    // The word trace in front of the DBMS name switches tracing on for this connection, so only
    // its statements reach the sink and those of tr do not.
    traced.DBMS = "trace " + traced.DBMS;
    std::vector<std::string> lines;
    // The sink is set for the class as a whole and refers to a local list, so it is taken away
    // again below, before that list goes out of scope.
    Transaction::setTraceSink([&](std::string_view l) { lines.emplace_back(l); });
    ASSERT_EQ(traced.connect(), 0) << traced.SQLErrText;
    std::vector<std::string> handed;
    db::PaneSqlFailure f;
    const db::KeyGiven given = [&](size_t, int, const Value& v) { handed.push_back(v.isNull() ? "NULL" : v.toString()); };
    // Drops the lines that connecting wrote, so that the counts cover applyChanges and nothing
    // before it.
    lines.clear();
    EXPECT_TRUE(db::applyChanges(traced, p.model, changes, {}, f, given)) << f.text;
    Transaction::setTraceSink(nullptr);
    ASSERT_EQ(traced.commit(), 0) << traced.SQLErrText;
    // A new table counts from 1. Keys that came late or were mixed up between the rows would break
    // the order 1, 2, 3.
    EXPECT_EQ(handed, (std::vector<std::string>{"1", "2", "3"}));
    int inserts = 0, reads = 0;
    for (const std::string& l : lines) {
        // Each comparison adds 0 or 1, so the sums are the numbers of executed INSERT and SELECT
        // lines in the trace.
        inserts += l.find("EXECUTE INSERT") != std::string::npos;
        reads += l.find("EXECUTE SELECT") != std::string::npos;
    }
    EXPECT_EQ(inserts, 3);
    // The one SELECT on PostgreSQL does not grow with the number of rows; a reading per row would
    // give 3 or 4 here.
    EXPECT_EQ(reads, isPostgres() ? 1 : 0);
}

// Where a trigger could move a new row (PostgreSQL), the rows a save wrote are followed from their places
// together, a statement for many rows, and only a row the trigger changed is followed on its own: of 70 new
// rows, those the trigger moves and leaves a row of its own on their key (the second and the 66th, one in each
// run of rows checked together) are unknown, every other row gets its own key.
TEST_P(DataPaneSqlTest, NewRowsATriggerCouldMoveAreFollowedTogether)
{
    if (!isPostgres()) GTEST_SKIP() << "rows followed by their place";
    createTable("given", "id serial primary key, b varchar(10)");
    Transaction ddl;
    configure(ddl, GetParam());
    ddl.AutoCommit = true;
    ASSERT_EQ(ddl.connect(), 0) << ddl.SQLErrText;
    // For r2 the trigger moves the row from id 2 to 1002 and puts a row named shadow on id 2. The
    // shadow row fires the trigger again, but its b is not in the list, so it stops there. The
    // shadow's id is given outright and takes no number from the sequence, so r3 still gets 3.
    ASSERT_EQ(ddl.executeImmediate("CREATE OR REPLACE FUNCTION given_key() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN IF "
                                   "NEW.b IN (''r2'', ''r66'') THEN UPDATE given SET id = NEW.id + 1000 WHERE id = NEW.id; "
                                   "INSERT INTO given VALUES (NEW.id, ''shadow''); END IF; RETURN NULL; END'"),
              0)
        << ddl.SQLErrText;
    ASSERT_EQ(ddl.executeImmediate("CREATE TRIGGER given_key AFTER INSERT ON given FOR EACH ROW EXECUTE FUNCTION given_key()"), 0)
        << ddl.SQLErrText;
    Pane p = makePane(R"(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=id dbname="given.id" key=yes update=yes)
 column=(type=char(10) name=b dbname="given.b" update=yes)
 retrieve="SELECT id, b FROM given" update="given" updatewhere=0 updatekeyinplace=no)
)");
    // Enough rows that they do not fit into one run, with the moved rows 2 and 66 on either side
    // of the border between the two.
    constexpr long kRows = 70;
    std::vector<std::vector<Value>> rows;
    for (long r = 1; r <= kRows; ++r) rows.push_back({Value::nullOf(ValueType::Long), Value("r" + std::to_string(r))});
    const std::vector<uint8_t> modified = {0, 1};
    std::vector<db::PaneChange> changes;
    for (long r = 0; r < kRows; ++r) changes.push_back({db::PaneChange::Kind::Insert, Buffer::Primary, r + 1, rows[r], {}, modified});
    Transaction traced;
    configure(traced, GetParam());
    traced.DBMS = "trace " + traced.DBMS;
    std::vector<std::string> lines;
    Transaction::setTraceSink([&](std::string_view l) { lines.emplace_back(l); });
    ASSERT_EQ(traced.connect(), 0) << traced.SQLErrText;
    // Filled with "none" beforehand, so a row about which nothing was handed on can be told from a
    // row whose key was reported as unknown.
    std::vector<std::string> handed(kRows, "none");
    db::PaneSqlFailure f;
    // The keys may arrive in any order, as rows are followed in groups; each is filed under the
    // index of its change. Index 0 is row r1.
    const db::KeyGiven given = [&](size_t change, int, const Value& v) {
        if (change < handed.size()) handed[change] = v.isNull() ? "NULL" : v.toString();
    };
    lines.clear();
    EXPECT_TRUE(db::applyChanges(traced, p.model, changes, {}, f, given)) << f.text;
    Transaction::setTraceSink(nullptr);
    ASSERT_EQ(traced.commit(), 0) << traced.SQLErrText;
    std::vector<std::string> expected;
    // For r2 and r66 a row does exist under the old key, but it is the trigger's. Handing on 2 or
    // 66 would tie the pane's row to a stranger, so NULL is the right answer.
    for (long r = 1; r <= kRows; ++r) expected.push_back(r == 2 || r == 66 ? "NULL" : std::to_string(r));
    EXPECT_EQ(handed, expected);
    int reads = 0;
    // The five are 1 for the triggers, 2 for the runs and 2 for the changed rows. Following each
    // row on its own would take 70 and more.
    for (const std::string& l : lines) reads += l.find("EXECUTE SELECT") != std::string::npos;
    EXPECT_EQ(reads, 5) << "the table's triggers once, two runs of rows, and the two rows the trigger changed";
    // The function does not belong to the table and would outlast it, so it is dropped here;
    // CASCADE takes the trigger that uses it along.
    ddl.executeImmediate("DROP FUNCTION IF EXISTS given_key() CASCADE");
}

// New rows followed from their place are checked before the block ends, however the application's sqlpreview
// ends it before the second row's INSERT (its own statement, or the pane's made into one): the first row,
// kept, has its key. Where the application sends nothing, both are followed at the end of the update.
TEST_P(DataPaneSqlTest, ARowFollowedFromItsPlaceHasItsKeyWhereTheApplicationEndsTheBlock)
{
    if (!isPostgres()) GTEST_SKIP() << "rows followed by their place";
    // Either sent or madeInto is set, or neither. The expected keys are written as index of the
    // change, a colon and the key, so "0:1" is key 1 for the first change.
    struct Case {
        const char* sent;  // by the application from its second sqlpreview; none: nothing
        const char* madeInto;  // the text the second sqlpreview makes of the pane's INSERT; none: kept
        std::vector<std::string> handed;
    };
    const Case cases[] = {
        {nullptr, nullptr, {"0:1", "1:2"}},
        {"COMMIT", nullptr, {"0:1"}},
        {"COMMIT AND CHAIN", nullptr, {"0:1"}},
        {nullptr, "COMMIT", {"0:1"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sent ? k.sent : k.madeInto ? std::string("made into ") + k.madeInto : std::string("nothing"));
        createTable("given", "id serial primary key, b varchar(10)");
        // The trigger below writes into this second table and leaves given alone. It is there
        // because a table with a trigger has its rows followed from their places, which is the
        // path under test.
        createTable("given_log", "id int");
        Transaction ddl;
        configure(ddl, GetParam());
        ddl.AutoCommit = true;
        ASSERT_EQ(ddl.connect(), 0) << ddl.SQLErrText;
        ASSERT_EQ(ddl.executeImmediate("CREATE OR REPLACE FUNCTION given_key() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN "
                                       "INSERT INTO given_log VALUES (NEW.id); RETURN NULL; END'"),
                  0)
            << ddl.SQLErrText;
        ASSERT_EQ(ddl.executeImmediate("CREATE TRIGGER given_key AFTER INSERT ON given FOR EACH ROW EXECUTE FUNCTION given_key()"), 0)
            << ddl.SQLErrText;
        Pane p = makePane(R"(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=id dbname="given.id" key=yes update=yes)
 column=(type=char(10) name=b dbname="given.b" update=yes)
 retrieve="SELECT id, b FROM given" update="given" updatewhere=0 updatekeyinplace=no)
)");
        const std::vector<std::vector<Value>> rows = {{Value::nullOf(ValueType::Long), Value("x")},
                                                      {Value::nullOf(ValueType::Long), Value("y")}};
        const std::vector<uint8_t> modified = {0, 1};
        std::vector<db::PaneChange> changes;
        for (long r = 0; r < 2; ++r) changes.push_back({db::PaneChange::Kind::Insert, Buffer::Primary, r + 1, rows[r], {}, modified});
        // The block is opened before applyChanges is called, so the update works inside a block
        // that the application's COMMIT can then really end.
        ASSERT_EQ(tr.beginWriting({}), 0) << tr.SQLErrText;
        size_t previewed = 0;
        auto preview = [&](db::SqlPreviewFunction, SqlPreviewType, std::string& sql, Buffer, long) {
            // When the second preview is called, the first INSERT has run and the second has not.
            // A COMMIT at this point keeps exactly one row.
            if (++previewed == 2) {
                if (k.sent) {
                    EXPECT_EQ(tr.executeImmediate(k.sent), 0) << tr.SQLErrText;
                }
                // Here the COMMIT takes the place of the pane's second INSERT and is run by the
                // update itself, while a sent statement goes through the transaction from within
                // the event.
                if (k.madeInto) sql = k.madeInto;
            }
            return 0;
        };
        std::vector<std::string> handed;
        db::PaneSqlFailure f;
        const db::KeyGiven given = [&](size_t change, int, const Value& v) {
            handed.push_back(std::to_string(change) + ":" + (v.isNull() ? "NULL" : v.toString()));
        };
        const bool ended = k.sent || k.madeInto;
        // An update whose block was ended under it counts as failed, even though the first row is
        // kept and its key was handed on.
        EXPECT_EQ(db::applyChanges(tr, p.model, changes, preview, f, given), !ended);
        if (ended) {
            // These members tell the caller what became of the work: the block is over, it was
            // committed and not rolled back, and one change is in the database for good. Without
            // them a retry would insert the first row a second time.
            EXPECT_TRUE(f.blockEnded && f.blockCommitted);
            EXPECT_EQ(f.keptChanges, 1u);
        }
        EXPECT_EQ(handed, k.handed);
        // Ends whatever is still open: the update's own block where nothing was sent, or the new
        // block that COMMIT AND CHAIN starts. Its locks on the table would otherwise make the drop
        // of the trigger from the other connection wait.
        tr.rollback();
        ddl.executeImmediate("DROP FUNCTION IF EXISTS given_key() CASCADE");
    }
}

// A key is read from the row as the database left it once the INSERT ended, after its triggers: on SQLite by
// the row's own row id (a key an AFTER INSERT trigger gives: a single key, the second half of a composite
// one, a text key), and a key an AFTER trigger changed so that it no longer finds its row is handed on as
// NULL, unknown, on both databases. A key is known only where the row it finds is the row written: a trigger
// that moves the new row and leaves another on its key or another row onto its row id, a rule that moves it,
// or a trigger the application's sqlpreview makes just before the INSERT, leave it unknown; a trigger that
// writes another table leaves it known. An INSERT the SQL preview made into a function's call counts as written when it succeeds, its key
// not read. Each case: the key columns, the row (a, id, code; b is "x"), whether its keys are read whatever
// they hold, the statements that make the table's trigger or function, the statement put in place, what is
// handed on, the rows another connection then reads, and what the sqlpreview runs first.
TEST_P(DataPaneSqlTest, AKeyIsReadFromTheRowAsItsTriggersLeftIt)
{
    // A typed NULL for cases in which the pane gives no id and the database or a trigger has to
    // supply it.
    const Value none = Value::nullOf(ValueType::Long);
    // The new row moved 100 on and a row of the trigger's own left on its key.
    const std::string kShadowSqlite =
        "CREATE TRIGGER given_key AFTER INSERT ON given WHEN NEW.code IS NULL BEGIN UPDATE given SET id = NEW.id + 100 "
        "WHERE id = NEW.id; INSERT INTO given (a, id, code, b) VALUES (0, NEW.id, 'shadow', 'y'); END";
    // (a row moved into another partition is inserted there anew: it stays where it lands)
    const std::string kShadowFunction =
        "CREATE OR REPLACE FUNCTION given_key() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN IF NEW.code IS NULL AND NEW.id "
        "< 100 THEN UPDATE given SET id = NEW.id + 100 WHERE id = NEW.id; INSERT INTO given (a, id, code, b) VALUES (0, "
        "NEW.id, ''shadow'', ''y''); END IF; RETURN NULL; END'";
    // Kept apart from the function, because one case creates the function beforehand and the
    // trigger only from within sqlpreview.
    const std::string kShadowTrigger = "CREATE TRIGGER given_key AFTER INSERT ON given FOR EACH ROW EXECUTE FUNCTION given_key()";
    // The table in two partitions, the new row's 4 in the first and 104 in the second.
    const std::string kPartitioned = "CREATE TABLE given (a integer, id ";
    // The statement is cut in two around the type of id, so that int and serial can be put between
    // the halves. The id has to be in the primary key, as PostgreSQL demands the partitioning
    // column there.
    const std::string kPartitionedRest = ", code varchar(20), b varchar(10), PRIMARY KEY (id)) PARTITION BY RANGE (id)";
    // The upper bound of a range partition does not belong to it: 99 falls in here, 100 into the
    // next one.
    const std::string kLowPartition = "CREATE TABLE given_low PARTITION OF given FOR VALUES FROM (MINVALUE) TO (100)";
    const std::string kHighPartition = "CREATE TABLE given_high PARTITION OF given FOR VALUES FROM (100) TO (MAXVALUE)";
    // One case per line of thought. In those with a given id 4 the trigger typically moves the row
    // to 104 and may leave a row named shadow on 4; where the database numbers the row the pair is
    // 1 and 101. Triggers that set 40 plus the row id give 41, since the row is the first in its
    // table.
    const struct {
        const char* name;
        const char* only;  // the backend the case is for, or ""
        // On SQLite this decides what the row id is. Declared "id integer PRIMARY KEY", the column
        // is the row id itself and moves with the key; "id int" with a separate PRIMARY KEY is an
        // ordinary column, and the row id stays when the key changes. That is why the same trigger
        // yields NULL in one case and 104 in the other.
        const char* table;  // the key's definition after the columns ("": id integer PRIMARY KEY, SQLite's row id)
        // The columns that get key=yes in the pane. For a composite key just the part the row
        // leaves NULL is handed on: with a given as 7, the single value 41 is expected for id.
        std::vector<const char*> keys;
        Value id;
        // Asks for the key to be read back although the row already supplies one, which is how a
        // key changed by a trigger is noticed.
        bool readKeys;
        // Run in order after the standard table is made, so a case that needs a view, partitions
        // or a table without row ids begins by dropping it. An empty entry is passed over, which
        // lets a list depend on the backend.
        std::vector<std::string> make;
        // Empty keeps the pane's statement. A text with {} is wrapped around that statement, any
        // other text replaces it.
        const char* rewrite;
        // An empty list and a list holding "NULL" mean different things: in the first nothing was
        // handed on, in the second the key was reported as unknown.
        std::vector<std::string> handed;  // "NULL" for an unknown key
        const char* stored;  // "id:code" of each row
        // Has a default, so that a case names it only when sqlpreview is to run something first.
        std::vector<std::string> inPreview = {};
    } cases[] = {
        {"a single key an AFTER INSERT trigger gives", "SQLite", "PRIMARY KEY (id)", {"id"}, none, false,
         {"CREATE TRIGGER given_key AFTER INSERT ON given BEGIN UPDATE given SET id = 40 + NEW.rowid WHERE rowid = NEW.rowid; END"},
         "", {"41"}, "41:NULL"},
        {"the second half of a composite key", "SQLite", "PRIMARY KEY (a, id)", {"a", "id"}, none, false,
         {"CREATE TRIGGER given_key AFTER INSERT ON given BEGIN UPDATE given SET id = 40 + NEW.rowid WHERE rowid = NEW.rowid; END"},
         "", {"41"}, "41:NULL"},
        {"a text key", "SQLite", "PRIMARY KEY (code)", {"code"}, Value(int32_t(5)), false,
         {"CREATE TRIGGER given_key AFTER INSERT ON given BEGIN UPDATE given SET code = 'ORD-' || NEW.id WHERE rowid = NEW.rowid; END"},
         "", {"ORD-5"}, "5:ORD-5"},
        {"a key an AFTER trigger changes, the table's own row ids kept", "SQLite", "PRIMARY KEY (id)", {"id"}, Value(int32_t(4)), true,
         {"CREATE TRIGGER given_key AFTER INSERT ON given BEGIN UPDATE given SET id = NEW.id + 100 WHERE id = NEW.id; END"},
         "", {"104"}, "104:NULL"},
        {"a key an AFTER trigger changes, the key the row id", "SQLite", "", {"id"}, Value(int32_t(4)), true,
         {"CREATE TRIGGER given_key AFTER INSERT ON given BEGIN UPDATE given SET id = NEW.id + 100 WHERE id = NEW.id; END"},
         "", {"NULL"}, "104:NULL"},
        {"a key an AFTER trigger changes", "PostgreSQL", "PRIMARY KEY (id)", {"id"}, Value(int32_t(4)), true,
         {"CREATE OR REPLACE FUNCTION given_key() RETURNS trigger LANGUAGE plpgsql AS "
          "'BEGIN UPDATE given SET id = NEW.id + 100 WHERE id = NEW.id; RETURN NULL; END'",
          "CREATE TRIGGER given_key AFTER INSERT ON given FOR EACH ROW EXECUTE FUNCTION given_key()"},
         "", {"NULL"}, "104:NULL"},
        {"a key an AFTER trigger leaves as it was", "PostgreSQL", "PRIMARY KEY (id)", {"id"}, Value(int32_t(4)), true,
         {"CREATE OR REPLACE FUNCTION given_key() RETURNS trigger LANGUAGE plpgsql AS "
          "'BEGIN UPDATE given SET code = ''seen'' WHERE id = NEW.id; RETURN NULL; END'",
          "CREATE TRIGGER given_key AFTER INSERT ON given FOR EACH ROW EXECUTE FUNCTION given_key()"},
         "", {"4"}, "4:seen"},
        {"a trigger that moves the new row and leaves another on its key, the key the row id", "SQLite", "", {"id"},
         Value(int32_t(4)), true, {kShadowSqlite}, "", {"NULL"}, "4:shadow 104:NULL"},
        {"the same, the key the database gives", "SQLite", "", {"id"}, none, false, {kShadowSqlite}, "", {"NULL"},
         "1:shadow 101:NULL"},
        {"the same, the table's own row ids kept", "SQLite", "PRIMARY KEY (id)", {"id"}, Value(int32_t(4)), true,
         {kShadowSqlite}, "", {"104"}, "4:shadow 104:NULL"},
        {"the same, a table without row ids", "SQLite", "PRIMARY KEY (id)", {"id"}, Value(int32_t(4)), true,
         {"DROP TABLE given",
          "CREATE TABLE given (a integer, id int, code varchar(20), b varchar(10), PRIMARY KEY (id)) WITHOUT ROWID",
          kShadowSqlite},
         "", {"NULL"}, "4:shadow 104:NULL"},
        {"a trigger that deletes the new row", "SQLite", "PRIMARY KEY (id)", {"id"}, Value(int32_t(4)), true,
         {"CREATE TRIGGER given_key AFTER INSERT ON given BEGIN DELETE FROM given WHERE rowid = NEW.rowid; END"}, "",
         {"NULL"}, ""},
        {"a trigger that puts a row of its own in the new row's place", "SQLite", "PRIMARY KEY (id)", {"id"},
         Value(int32_t(4)), true,
         {"CREATE TRIGGER given_key AFTER INSERT ON given WHEN NEW.code IS NULL BEGIN INSERT OR REPLACE INTO given "
          "(rowid, a, id, code, b) VALUES (NEW.rowid, 0, NEW.id, 'shadow', 'y'); END"},
         "", {"NULL"}, "4:shadow"},
        // Another row of the table moved onto the new row's row id, the new row moved away or deleted first:
        // the row id finds a row, but not the one written.
        {"a trigger that moves another row onto the new row's row id, the table's own row ids kept", "SQLite",
         "PRIMARY KEY (id)", {"id"}, Value(int32_t(4)), true,
         {"INSERT INTO given (a, id, code, b) VALUES (0, 9, 'other', 'y')",
          "CREATE TRIGGER given_key AFTER INSERT ON given BEGIN UPDATE given SET rowid = NEW.rowid + 100 WHERE rowid = "
          "NEW.rowid; UPDATE given SET rowid = NEW.rowid WHERE code = 'other'; END"},
         "", {"NULL"}, "4:NULL 9:other"},
        {"the same, the key the database gives, which is the row id", "SQLite", "", {"id"}, none, false,
         {"INSERT INTO given (a, id, code, b) VALUES (0, 9, 'other', 'y')",
          "CREATE TRIGGER given_key AFTER INSERT ON given BEGIN UPDATE given SET id = NEW.id + 100 WHERE id = NEW.id; "
          "UPDATE given SET id = NEW.id WHERE code = 'other'; END"},
         "", {"NULL"}, "10:other 110:NULL"},
        {"a trigger that deletes the new row and moves another onto its row id", "SQLite", "PRIMARY KEY (id)", {"id"},
         Value(int32_t(4)), true,
         {"INSERT INTO given (a, id, code, b) VALUES (0, 9, 'other', 'y')",
          "CREATE TRIGGER given_key AFTER INSERT ON given BEGIN DELETE FROM given WHERE rowid = NEW.rowid; UPDATE given "
          "SET rowid = NEW.rowid WHERE code = 'other'; END"},
         "", {"NULL"}, "9:other"},
        {"a trigger that moves the new row and leaves another on its key", "PostgreSQL", "PRIMARY KEY (id)", {"id"},
         Value(int32_t(4)), true, {kShadowFunction, kShadowTrigger}, "", {"NULL"}, "4:shadow 104:NULL"},
        {"a rule that moves the new row", "PostgreSQL", "PRIMARY KEY (id)", {"id"}, Value(int32_t(4)), true,
         {"CREATE RULE given_key AS ON INSERT TO given DO ALSO UPDATE given SET id = NEW.id + 100 WHERE id = NEW.id"},
         "", {"NULL"}, "104:NULL"},
        {"a trigger the application's sqlpreview makes", "PostgreSQL", "PRIMARY KEY (id)", {"id"}, Value(int32_t(4)), true,
         {kShadowFunction}, "", {"NULL"}, "4:shadow 104:NULL", {kShadowTrigger}},
        {"a trigger that writes another table", "", "PRIMARY KEY (id)", {"id"}, Value(int32_t(4)), true,
         {"DROP TABLE IF EXISTS given_log", "CREATE TABLE given_log (id int)",
          isPostgres() ? "CREATE OR REPLACE FUNCTION given_key() RETURNS trigger LANGUAGE plpgsql AS "
                         "'BEGIN INSERT INTO given_log VALUES (NEW.id); RETURN NULL; END'"
                       : "CREATE TRIGGER given_key AFTER INSERT ON given BEGIN INSERT INTO given_log VALUES (NEW.id); END",
          isPostgres() ? kShadowTrigger : ""},
         "", {"4"}, "4:NULL"},
        {"a table without row ids and without triggers", "SQLite", "PRIMARY KEY (id)", {"id"}, Value(int32_t(4)), true,
         {"DROP TABLE given",
          "CREATE TABLE given (a integer, id int, code varchar(20), b varchar(10), PRIMARY KEY (id)) WITHOUT ROWID"},
         "", {"4"}, "4:NULL"},
        {"a view whose trigger writes the row elsewhere", "SQLite", "PRIMARY KEY (id)", {"id"}, Value(int32_t(4)), true,
         {"DROP TABLE given", "CREATE TABLE given_rows (a integer, id int PRIMARY KEY, code varchar(20), b varchar(10))",
          "CREATE VIEW given AS SELECT a, id, code, b FROM given_rows",
          "CREATE TRIGGER given_key INSTEAD OF INSERT ON given BEGIN INSERT INTO given_rows VALUES (NEW.a, NEW.id + 100, "
          "NEW.code, NEW.b); END"},
         "", {"NULL"}, "104:NULL"},
        {"a view whose trigger moves the new row and leaves another on its key", "PostgreSQL", "PRIMARY KEY (id)", {"id"},
         Value(int32_t(4)), true,
         {"DROP TABLE given", "CREATE TABLE given_rows (a integer, id int PRIMARY KEY, code varchar(20), b varchar(10))",
          "CREATE VIEW given AS SELECT a, id, code, b FROM given_rows",
          "CREATE OR REPLACE FUNCTION given_key() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN INSERT INTO given_rows VALUES "
          "(NEW.a, NEW.id + 100, NEW.code, NEW.b); INSERT INTO given_rows VALUES (0, NEW.id, ''shadow'', ''y''); RETURN "
          "NEW; END'",
          "CREATE TRIGGER given_key INSTEAD OF INSERT ON given FOR EACH ROW EXECUTE FUNCTION given_key()"},
         "", {"NULL"}, "4:shadow 104:NULL"},
        {"a view over a table whose trigger does the same", "PostgreSQL", "PRIMARY KEY (id)", {"id"}, Value(int32_t(4)), true,
         {"DROP TABLE given", "CREATE TABLE given_rows (a integer, id int PRIMARY KEY, code varchar(20), b varchar(10))",
          "CREATE VIEW given AS SELECT a, id, code, b FROM given_rows", kShadowFunction,
          "CREATE TRIGGER given_key AFTER INSERT ON given_rows FOR EACH ROW EXECUTE FUNCTION given_key()"},
         "", {"NULL"}, "4:shadow 104:NULL"},
        {"a view over a table without triggers", "PostgreSQL", "PRIMARY KEY (id)", {"id"}, Value(int32_t(4)), true,
         {"DROP TABLE given", "CREATE TABLE given_rows (a integer, id int PRIMARY KEY, code varchar(20), b varchar(10))",
          "CREATE VIEW given AS SELECT a, id, code, b FROM given_rows"},
         "", {"4"}, "4:NULL"},
        {"a partitioned table whose trigger moves the new row into another partition and leaves another on its key",
         "PostgreSQL", "PRIMARY KEY (id)", {"id"}, Value(int32_t(4)), true,
         {"DROP TABLE given", kPartitioned + "int" + kPartitionedRest, kLowPartition, kHighPartition, kShadowFunction,
          kShadowTrigger},
         "", {"NULL"}, "4:shadow 104:NULL"},
        {"the same, the key the database gives", "PostgreSQL", "PRIMARY KEY (id)", {"id"}, none, false,
         {"DROP TABLE given", kPartitioned + "serial" + kPartitionedRest, kLowPartition, kHighPartition, kShadowFunction,
          kShadowTrigger},
         "", {"NULL"}, "1:shadow 101:NULL"},
        {"a partitioned table whose trigger leaves the key as it was", "PostgreSQL", "PRIMARY KEY (id)", {"id"},
         Value(int32_t(4)), true,
         {"DROP TABLE given", kPartitioned + "int" + kPartitionedRest, kLowPartition, kHighPartition,
          "CREATE OR REPLACE FUNCTION given_key() RETURNS trigger LANGUAGE plpgsql AS "
          "'BEGIN UPDATE given SET code = ''seen'' WHERE id = NEW.id; RETURN NULL; END'",
          kShadowTrigger},
         "", {"4"}, "4:seen"},
        {"a partitioned table without triggers", "PostgreSQL", "PRIMARY KEY (id)", {"id"}, none, false,
         {"DROP TABLE given", kPartitioned + "serial" + kPartitionedRest, kLowPartition, kHighPartition}, "", {"1"},
         "1:NULL"},
        {"an INSERT the application's sqlpreview rewrote, a table whose trigger moves the new row", "PostgreSQL",
         "PRIMARY KEY (id)", {"id"}, Value(int32_t(4)), true, {kShadowFunction, kShadowTrigger}, "/* staff */ {}",
         {"NULL"}, "4:shadow 104:NULL"},
        {"the same, a table whose trigger leaves the row as it was", "PostgreSQL", "PRIMARY KEY (id)", {"id"},
         Value(int32_t(4)), true,
         {"CREATE OR REPLACE FUNCTION given_key() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RETURN NULL; END'",
          kShadowTrigger},
         "/* staff */ {}", {"NULL"}, "4:NULL"},
        {"the same, a table without triggers", "PostgreSQL", "PRIMARY KEY (id)", {"id"}, Value(int32_t(4)), true, {},
         "/* staff */ {}", {"4"}, "4:NULL"},
        {"an INSERT made into a function's call", "PostgreSQL", "PRIMARY KEY (id)", {"id"}, Value(int32_t(4)), true,
         {"CREATE OR REPLACE FUNCTION given_add(integer, integer, varchar, varchar) RETURNS integer LANGUAGE sql AS "
          "'INSERT INTO given (a, id, code, b) VALUES ($1, $2, $3, $4) RETURNING id'"},
         "SELECT given_add(?, ?, ?, ?)", {}, "4:NULL"},
    };
    // The connection that makes functions and triggers commits each statement at once, so they are
    // in force on tr's connection when the insert runs.
    Transaction ddl;
    configure(ddl, GetParam());
    ddl.AutoCommit = true;
    ASSERT_EQ(ddl.connect(), 0) << ddl.SQLErrText;
    // (a view made "given" by a case, and the table under it, dropped by a connection that reads the schema
    // as it is now: SQLite's older reading may not know the view and take its drop for nothing to do)
    auto dropView = [&] {
        Transaction drop;
        configure(drop, GetParam());
        drop.AutoCommit = true;
        ASSERT_EQ(drop.connect(), 0) << drop.SQLErrText;
        // The view goes before the table it reads, as PostgreSQL refuses to drop a table that a
        // view depends on. The result is not checked: where "given" is a plain table both
        // databases refuse to drop it as a view, and that is expected here.
        drop.executeImmediate("DROP VIEW IF EXISTS given");
        drop.executeImmediate("DROP TABLE IF EXISTS given_rows");
        drop.disconnect();
    };
    for (const auto& k : cases) {
        // An empty name in only makes the case run on both backends.
        if (*k.only && GetParam() != k.only) continue;
        SCOPED_TRACE(k.name);
        dropView();
        const std::string rest = *k.table ? std::string(", ") + k.table : "";
        // The two forms list id and a in a different order, which does no harm because the pane
        // and the statements here name their columns.
        createTable("given", std::string(*k.table ? "a integer, id int" : "id integer PRIMARY KEY, a integer") +
                                 ", code varchar(20), b varchar(10)" + rest);
        // A failed assertion inside createTable or dropView leaves just that function. This line
        // ends the test as well, so that no case runs on a table that was not made.
        ASSERT_FALSE(HasFatalFailure());
        // Clears the function of the case before, and with it any trigger still attached, as
        // several cases define given_key with a body of their own.
        if (isPostgres()) ddl.executeImmediate("DROP FUNCTION IF EXISTS given_key() CASCADE");
        for (const std::string& sql : k.make) {
            if (sql.empty()) continue;
            // On SQLite the statement is run as a script on the database file and answers with an
            // error text, so the empty text means success; on PostgreSQL it goes through ddl.
            if (isPostgres()) ASSERT_EQ(ddl.executeImmediate(sql), 0) << sql << ": " << ddl.SQLErrText;
            else ASSERT_EQ(sqliteScript(ddl.Database, sql), "") << sql;
        }
        // Gives the piece of syntax that marks a key column, or nothing. The names are compared as
        // strings, because two pointers to equal literals need not be equal.
        auto key = [&](const char* column) {
            return std::find_if(k.keys.begin(), k.keys.end(), [&](const char* c) { return std::string(c) == column; }) !=
                           k.keys.end()
                       ? " key=yes"
                       : "";
        };
        // The raw strings end in front of each column's closing bracket, so that the key mark can
        // be put inside it.
        Pane p = makePane(std::string(R"(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=a dbname="given.a" update=yes)") + key("a") + R"()
 column=(type=long name=id dbname="given.id" update=yes)" + key("id") + R"()
 column=(type=char(20) name=code dbname="given.code" update=yes)" + key("code") + R"()
 column=(type=char(10) name=b dbname="given.b" update=yes)
 retrieve="SELECT a, id, code, b FROM given" update="given" updatewhere=0 updatekeyinplace=no)
)");
        // The values a, id, code and b in the model's order. The code is left NULL, and the shadow
        // triggers test for that so as not to act again on the rows they write themselves.
        const std::vector<Value> values = {Value(int32_t(7)), k.id, Value::nullOf(ValueType::String), Value("x")};
        const std::vector<uint8_t> modified = {1, 1, 0, 1};
        const std::vector<db::PaneChange> changes = {
            {db::PaneChange::Kind::Insert, Buffer::Primary, 1, values, {}, modified, k.readKeys}};
        const std::string rewrite = k.rewrite;
        std::string shown;
        // Notes the generated statement before anything is changed, then runs the case's own
        // statements on tr, so a trigger made here is in the same block as the insert and arrives
        // after the update has begun. The replacement of the text comes last.
        auto preview = [&](db::SqlPreviewFunction, SqlPreviewType, std::string& sql, Buffer, long) {
            shown = sql;
            for (const std::string& first : k.inPreview) EXPECT_EQ(tr.executeImmediate(first), 0) << tr.SQLErrText;
            // (the application's own words around the statement it was shown)
            if (const size_t shown = rewrite.find("{}"); shown != std::string::npos)
                sql = std::string(rewrite).replace(shown, 2, sql);
            else if (!rewrite.empty())
                sql = rewrite;
            return 0;
        };
        std::vector<std::string> handed;
        db::PaneSqlFailure f;
        const db::KeyGiven given = [&](size_t, int, const Value& v) { handed.push_back(v.isNull() ? "NULL" : v.toString()); };
        // Every case expects success, also those in which the key ends up unknown or the row was
        // deleted again by its trigger.
        EXPECT_TRUE(db::applyChanges(tr, p.model, changes, preview, f, given)) << f.text;
        ASSERT_EQ(tr.commit(), 0) << tr.SQLErrText;
        EXPECT_EQ(handed, k.handed);
        // the application is shown the statement the pane makes, whatever the program reads back with it
        if (k.keys.size() == 1 && std::string(k.keys[0]) == "id") {
            // The statement shown for a single key id has to end in RETURNING "id". Whatever else
            // is needed to follow the row must not appear in what the application sees, as it may
            // parse or extend that text.
            EXPECT_TRUE(shown.ends_with(" RETURNING \"id\"")) << shown;
        }
        Transaction reader;
        configure(reader, GetParam());
        ASSERT_EQ(reader.connect(), 0) << reader.SQLErrText;
        // Reads back what the database really holds, so the keys handed on can be judged against
        // it. A NULL code is written out as NULL here: "4:shadow 104:NULL" is the trigger's row on
        // the old key and the pane's row moved on.
        std::string stored;
        auto c = reader.openCursor("SELECT id, code FROM given ORDER BY id");
        while (c && c->fetch() == 0)
            stored += (stored.empty() ? "" : " ") + c->value(1).toString() + ":" + (c->value(2).isNull() ? "NULL" : c->value(2).toString());
        // The cursor is closed and the block ended before the next case drops the table or view.
        c.reset();
        reader.rollback();
        EXPECT_EQ(stored, k.stored);
    }
    // The last case may have left a view under the name of the table, so it is cleared away here
    // too.
    dropView();
    if (isPostgres()) {
        ddl.executeImmediate("DROP FUNCTION IF EXISTS given_key() CASCADE");
        // PostgreSQL tells functions of one name apart by their argument types, so these are given
        // with the name.
        ddl.executeImmediate("DROP FUNCTION IF EXISTS given_add(integer, integer, varchar, varchar)");
    }
    ddl.executeImmediate("DROP TABLE IF EXISTS given_log");
}

// Runs once inside the caller's block and once with AutoCommit, where the update makes a block of
// its own. In both the failed update must take back its own statements and nothing that was there
// before.
TEST_P(DataPaneSqlTest, FailingStatementMidUpdateUndoesEverythingAndKeepsFlags)
{
    createItems();
    for (bool autoCommit : {false, true}) {
        SCOPED_TRACE(autoCommit);
        errors.clear();
        tr.AutoCommit = autoCommit;
        Pane p = makePane(itemsPane(0, false));
        db::retrievePane(tr, p.model, p.data, {}, events);
        // earlier work of the caller in the same transaction survives the failed update
        ASSERT_EQ(tr.execute("INSERT INTO items (id, b) VALUES (?, ?)", {Value(int32_t(autoCommit ? 51 : 50)), Value("mine")}), 0);
        // A change that goes through before the insert fails, so there is something to undo: c1
        // must still be in place at the end.
        p.data.setItem(1, 3, Value("first"));
        long breaking = 0;
        // Ids 20 and 21 are free and 2 is taken. The failure thus comes with one good insert
        // behind it and one still to be sent.
        for (int id : {20, 2, 21}) {  // the second insert breaks the primary key
            long r = p.data.insertRow(0);
            p.data.setItem(r, 1, Value(int32_t(id)));
            // Remembers the pane's row number instead of a constant, as the second pass also
            // retrieves row 50 and its new rows start one further down.
            if (id == 2) breaking = r;
        }
        EXPECT_EQ(db::updatePane(tr, p.model, p.data, true, events), -1);
        ASSERT_EQ(errors.size(), 1u);
        if (isPostgres()) EXPECT_EQ(errors[0].text.rfind("SQLSTATE = 23505", 0), 0u) << errors[0].text;
        else EXPECT_EQ(errors[0].text.rfind("UNIQUE constraint failed", 0), 0u) << errors[0].text;
        EXPECT_EQ(errors[0].code, isPostgres() ? -1 : 1555);
        EXPECT_EQ(errors[0].row, breaking);
        EXPECT_EQ(tr.SQLCode, -1);
        EXPECT_EQ(tr.SQLErrText, errors[0].text);
        // One changed and three new rows are still flagged, the ones that had already been sent
        // among them, so the whole update can be repeated once the key is corrected.
        EXPECT_EQ(p.data.modifiedCount(), 4);
        // The block must still be usable: on PostgreSQL a failed statement normally makes a later
        // commit roll everything back, and row 50 would then be missing from the final check.
        EXPECT_EQ(tr.commit(), 0) << tr.SQLErrText;
    }
    EXPECT_EQ(itemsInDb(), "1:b1:c1 2:b2:c2 3:b3:c3 50:mine: 51:mine:");
}

TEST_P(DataPaneSqlTest, LostConnectionMidUpdateReportsTheServersCodeAndWritesNothing)
{
    if (!isPostgres()) GTEST_SKIP() << "a server connection to lose";
    createItems();
    Pane p = makePane(itemsPane(0, false));
    db::retrievePane(tr, p.model, p.data, {}, events);
    // Asks the server for the number of the process that serves tr, so that another connection can
    // end exactly this session.
    auto pid = tr.openCursor("SELECT pg_backend_pid()");
    ASSERT_EQ(pid->fetch(), 0);
    // The value is kept before the cursor is closed, and the cursor is closed before the update
    // uses the connection.
    Value backend = pid->value(1);
    pid.reset();
    p.data.setItem(1, 3, Value("first"));
    p.data.setItem(2, 3, Value("second"));
    int calls = 0;
    previewAnswer = [&](size_t n, std::string&) {
        if (n == 2) {  // the first statement has run: the server ends our session now
            Transaction killer;
            configure(killer, GetParam());
            killer.AutoCommit = true;
            EXPECT_EQ(killer.connect(), 0);
            EXPECT_EQ(killer.execute("SELECT pg_terminate_backend(?)", {backend}), 0) << killer.SQLErrText;
            // Shows afterwards that the session really was ended from here, and that the failure
            // has no other origin.
            ++calls;
        }
        return 0;
    };
    EXPECT_EQ(db::updatePane(tr, p.model, p.data, true, events), -1);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(errors.size(), 1u);
    // Which code arrives depends on timing: 57P01 if the server's parting message was still read,
    // 08006 if just the broken connection was noticed.
    EXPECT_TRUE(errors[0].text.rfind("SQLSTATE = 57P01", 0) == 0 || errors[0].text.rfind("SQLSTATE = 08006", 0) == 0)
        << errors[0].text;
    EXPECT_EQ(p.data.modifiedCount(), 2);
    // The handle is 0 once the connection is lost, so a program can tell this failure from one
    // that leaves it connected. The check below needs a connection of its own for the same reason.
    EXPECT_EQ(tr.DBHandle(), 0);
    EXPECT_EQ(itemsInDb(), "1:b1:c1 2:b2:c2 3:b3:c3");
}

// Settings from which no proper statement can be made are refused before anything is announced or
// sent, through the same dberror as a failure of the database.
TEST_P(DataPaneSqlTest, InvalidUpdateSettingsSendNothing)
{
    createItems();
    // Each case changes one piece of a good syntax. The replacement hits the first occurrence:
    // key=yes stands once, with id, and update="items" is the table's setting and not a column's
    // update=yes.
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"dbname=\"items.c\"", "dbname=\"items.c; DROP TABLE items\"", "is not a valid name"},
        {"key=yes", "key=no", "no key column"},
        {"update=\"items\"", "update=\"\"", "no update table"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.message);
        errors.clear();
        previews.clear();
        std::string syntax = itemsPane(0, false);
        syntax.replace(syntax.find(k.from), std::string(k.from).size(), k.to);
        Pane p = makePane(syntax);
        db::retrievePane(tr, p.model, p.data, {}, events);
        // The retrieve works with these settings and announces its SELECT, so the list is emptied
        // to show that the update announces nothing.
        previews.clear();
        // There has to be a change to save, as an update with nothing to send would succeed
        // without looking further.
        p.data.setItem(1, 3, Value("z"));
        EXPECT_EQ(db::updatePane(tr, p.model, p.data, true, events), -1);
        EXPECT_TRUE(previews.empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].text.find(k.message), std::string::npos) << errors[0].text;
    }
    tr.commit();
    EXPECT_EQ(itemsInDb(), "1:b1:c1 2:b2:c2 3:b3:c3");
}

TEST_P(DataPaneSqlTest, SyntaxFromSqlDescribesOneReadOnlySelect)
{
    createItems();
    std::string err;
    // Attributes are grouped by what they apply to: those under DataPane go to the pane itself,
    // those under Column to the object made for each result column. The checks below follow one of
    // each kind.
    const std::string presentation =
        "DataPane (color=16777215) Column (border=0 edit.displayonly='yes' font.face='MS Sans Serif') "
        "Text (alignment=0 font.weight=400) Style (Header_Bottom_Margin=0 Header_Top_Margin=0 Report='yes')";
    // The statement has an argument without a value. Describing its columns must work all the
    // same, as nothing is retrieved here.
    std::string syntax = tr.SyntaxFromSQL("SELECT id, b, amount FROM items WHERE id = :id", presentation, err);
    ASSERT_FALSE(syntax.empty()) << err;
    auto model = dp::PaneModel::fromText(syntax);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->columns().size(), 3u);
    EXPECT_EQ(model->columns()[1].name, "b");
    EXPECT_TRUE(model->columns()[1].type.isString());
    EXPECT_TRUE(model->columns()[2].type.isNumeric());
    // The SELECT is kept word for word, :id included, so that the argument can be filled in when
    // the pane retrieves.
    EXPECT_EQ(model->table().get("retrieve"), "SELECT id, b, amount FROM items WHERE id = :id");
    // The column's object is looked up by name, since the syntax also holds texts and their place
    // among the objects is no fixed number.
    EXPECT_EQ(model->objects()[model->objectIndex("b")].attrs.get("edit.displayonly"), "yes");
    EXPECT_EQ(model->pane().get("color"), "16777215");
    if (isPostgres()) {
        EXPECT_EQ(model->columns()[1].type.text(), "char(10)");
    }

    // A second statement behind the first, a plain DELETE, a DELETE hidden in a WITH clause, an
    // unknown table and an empty text. The third begins and ends like a query, so a look at the
    // first or last word would not be enough to refuse it.
    for (const char* bad : {"SELECT 1; DROP TABLE items", "DELETE FROM items", "WITH x AS (DELETE FROM items RETURNING *) SELECT * FROM x",
                            "SELECT * FROM no_such_table", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(tr.SyntaxFromSQL(bad, "", err), "");
        EXPECT_FALSE(err.empty());
        // A statement refused by the server leaves the block unusable on PostgreSQL; without the
        // rollback the next text would fail for that reason and not for its own.
        tr.rollback();
    }
    EXPECT_EQ(itemsInDb(), "1:b1:c1 2:b2:c2 3:b3:c3");
}

// Each test above runs once per name, and GetParam() hands that name to configure(). Tests that
// need a server check it with isPostgres() and skip themselves on SQLite.
INSTANTIATE_TEST_SUITE_P(Backends, DataPaneSqlTest, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace vr::dbtest
