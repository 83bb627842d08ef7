// The SQL text services: placeholders, statement kinds, single statements, reserved column names.
#include <gtest/gtest.h>

#include "runtime/db/connection_settings.h"
#include "runtime/db/sql_text.h"

namespace vr::db {
namespace {

// Checks the functions that read and rewrite SQL and DbParm text; they are given strings and no
// database is opened. Most inputs hide a keyword, a semicolon or a placeholder inside a literal, a
// quoted name or a comment, where it must not count. The tests share no state and can run in any
// order. Rewriting functions are compared by their exact output, blanks and line breaks included,
// so a change in spacing fails here too.
TEST(SqlText, NamedPlaceholdersBecomePositionalOutsideLiteralsAndComments)
{
    auto p = toPositional("SELECT a::text, ':no' FROM t -- :x\nWHERE w = :Window AND \":q\" = ? /* :c */ AND a = :app");
    EXPECT_EQ(p.sql, "SELECT a::text, ':no' FROM t -- :x\nWHERE w = ? AND \":q\" = ? /* :c */ AND a = ?");
    // One name for each ? in the result, in order: :Window is folded to lower case, and the ?
    // already there has an empty name. The cast ::text and the colons in the literal, the quoted
    // name and the comments give none.
    EXPECT_EQ(p.names, (std::vector<std::string>{"window", "", "app"}));
}

TEST(SqlText, StatementKindsAndSingleStatements)
{
    EXPECT_EQ(statementKind("  select 1"), StatementKind::Select);
    EXPECT_EQ(statementKind("-- c\n(SELECT 1)"), StatementKind::Select);
    EXPECT_EQ(statementKind("Update t set a=1"), StatementKind::Update);
    EXPECT_EQ(statementKind("drop table x"), StatementKind::Other);
    EXPECT_TRUE(isSingleStatement("SELECT 1;  "));
    EXPECT_TRUE(isSingleStatement("SELECT ';' FROM t -- ; x"));
    EXPECT_FALSE(isSingleStatement("SELECT 1; DROP TABLE t"));
    // A closing ';' is allowed after a statement, but alone it makes none.
    EXPECT_FALSE(isSingleStatement("  ;"));
    EXPECT_FALSE(isSingleStatement(""));
}

// A SQLite trigger is one statement, whatever ';' its body holds; text after its END is another.
TEST(SqlText, ATriggerIsOneStatementAndNothingFollowsItsEnd)
{
    // Holds two ';' between BEGIN and END, so cutting at the first one would split the trigger.
    const std::string body = " AFTER INSERT ON t BEGIN INSERT INTO log VALUES (NEW.id); UPDATE n SET c = c + 1; END";
    const struct {
        std::string sql;
        bool trigger;
    } cases[] = {
        {"CREATE TRIGGER tr" + body, true},
        {"create temp trigger tr" + body + " ;  -- done", true},
        {"CREATE TEMPORARY TRIGGER tr" + body + ";", true},
        {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT CASE WHEN NEW.id > 1 THEN 'x;' END; END", true},
        {"CREATE TRIGGER tr" + body + "; DROP TABLE t", false},
        {"CREATE TRIGGER tr" + body + " DROP TABLE t", false},
        {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END; END", false},
        {"CREATE TRIGGER tr; DROP TABLE t; BEGIN SELECT 1; END", false},
        {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN END", false},
        {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END 'x'", false},
        {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1;", false},
        {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 'end; END", false},
        {"CREATE TABLE t (a int); END", false},
        {"DROP TRIGGER tr", false},
    };
    // An END may also close a CASE: in "SELECT CASE ... 'x;' END; END" the first closes the CASE
    // and the second the trigger. An empty body, a missing END and anything but a ';' or a comment
    // after the last END are refused.
    for (const auto& k : cases) EXPECT_EQ(isSqliteTrigger(k.sql), k.trigger) << k.sql;
}

TEST(SqlText, ReservedColumnNamesAreQuoted)
{
    // Of the five places where window appears, only i.window and the bare name after WHERE are
    // columns; window_x, the literal and the placeholder stay as they are.
    std::string sql = "SELECT i.window, window_x, 'window' FROM security_info i WHERE window = :window";
    EXPECT_EQ(quoteReservedColumns(sql, {"window", "control"}, Backend::PostgreSQL),
              "SELECT i.\"window\", window_x, 'window' FROM security_info i WHERE \"window\" = :window");
}

TEST(SqlText, DbParmEntriesAndMasking)
{
    std::string err;
    // Both ',' and ';' part the entries, but not inside quotes, so "a,b" stays one value and the
    // count is 3, not 4.
    auto e = parseDbParm(" port=5433, sslmode = 'require' ;password=\"a,b\"", &err);
    ASSERT_TRUE(e);
    ASSERT_EQ(e->size(), 3u);
    EXPECT_EQ((*e)[1].value, "require");
    EXPECT_EQ((*e)[2].value, "a,b");
    EXPECT_FALSE(parseDbParm("password='unterminated", &err));
    // The broken value may be a password, so the error text must not repeat it.
    EXPECT_EQ(err.find("unterminated"), std::string::npos);
    // The empty secret matches nothing, and the mask is longer than abc, so it does not give away
    // the length.
    EXPECT_EQ(maskSecrets("pw=abc abc", {"abc", ""}), "pw=******** ********");
}

}  // namespace
}  // namespace vr::db

namespace vr::db {
namespace {

TEST(SqlText, ConditionsJoinTheTopLevelWhere)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"SELECT a FROM t", "SELECT a FROM t WHERE (x = ?)"},
        {"SELECT a FROM t WHERE b = 1 OR c = 2 ORDER BY a;", "SELECT a FROM t WHERE ( b = 1 OR c = 2) AND (x = ?) ORDER BY a"},
        {"SELECT a FROM t WHERE b IN (SELECT b FROM u WHERE c = 'order by') GROUP BY a",
         "SELECT a FROM t WHERE ( b IN (SELECT b FROM u WHERE c = 'order by')) AND (x = ?) GROUP BY a"},
    };
    // The old condition needs its parentheses because AND binds tighter than OR: without them, b =
    // 1 OR c = 2 AND (x = ?) would let through every row with b = 1.
    for (const auto& c : cases) EXPECT_EQ(addWhereCondition(c.in, "x = ?").value_or("none"), c.out);
    // A WHERE added at the end of a UNION would limit only its last SELECT, so there is no result
    // at all.
    EXPECT_FALSE(addWhereCondition("SELECT a FROM t UNION SELECT a FROM u", "x = ?"));
}

// A comment must never swallow the added condition or the parenthesis that closes the old one.
TEST(SqlText, ConditionsAreNeverCommentedOut)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"select a from t -- note", "select a from t -- note\nWHERE (x = ?)"},
        {"select a from t -- note\n", "select a from t -- note\nWHERE (x = ?)"},
        {"select a from t where b = 1 -- note", "select a from t where ( b = 1 -- note\n) AND (x = ?)"},
        {"select a from t where b = 1 -- note\norder by a -- last", "select a from t where ( b = 1 -- note\n) AND (x = ?) order by a -- last\n"},
        {"select a from t /* note */", "select a from t /* note */ WHERE (x = ?)"},
        {"select a from t; -- done", "select a from t WHERE (x = ?)"},
        {"select '--' from t", "select '--' from t WHERE (x = ?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // After a line comment the added text starts on a new line, and an input that already ends
        // in one gets no second. What follows the closing ';' is dropped.
        EXPECT_EQ(addWhereCondition(c.in, "x = ?").value_or("none"), c.out);
    }
}

TEST(SqlText, ConditionsAreRefusedWhereTheyCannotBePlacedSafely)
{
    struct Case {
        const char* in;
        const char* why;
    } cases[] = {
        {"select a from t /* unclosed", "comment that is never closed"},
        {"select a from t where b = 'open", "literal that is never closed"},
        {"select a from \"t", "quoted name that is never closed"},
        {"select a from t; delete from t", "more than one statement"},
        {"select a from t union select a from u", "compound SELECT"},
        {" -- only a comment", "no statement"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string why;
        EXPECT_FALSE(addWhereCondition(c.in, "x = ?", &why));
        // Only a part of the message is looked for, so its wording around that part may change.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace vr::db
