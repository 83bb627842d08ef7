// A database's words about a failing row, as a pane that hides a column from the person hands them on
// (dberror, its message, lastError): the state and the main message only, whichever part of the server's
// message quoted the row's or the key's values and whatever language the server speaks; the transaction
// keeps the whole text for the program. A pane that hides nothing hands on the whole text.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "runtime/datapane/datapane.h"
#include "runtime/db/transaction.h"
#include "runtime/db/transaction_source.h"
#include "tests/runtime/db/db_backends.h"

namespace vr::dbtest {
namespace {

const char* kStaff = R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=id dbname="staff.id" key=yes update=yes)
 column=(type=char(30) name=name dbname="staff.name" update=yes)
 column=(type=char(30) name=secret dbname="staff.secret" update=yes)
 retrieve="SELECT id, name, secret FROM staff ORDER BY id"
 update="staff" updatewhere=0 updatekeyinplace=no)
column(name=id band=detail id=1 x=0 y=0 width=100 height=60)
column(name=name band=detail id=2 x=100 y=0 width=300 height=60)
column(name=secret band=detail id=3 x=400 y=0 width=300 height=60)
)SYN";

struct Errors : dp::DataPaneEvents {
    std::vector<std::string> texts;
    long dbError(long, const std::string& text, const std::string&, dp::Buffer, long) override
    {
        texts.push_back(text);
        return 1;
    }
};

class DatabaseWordsTest : public BackendTest {
protected:
    // The staff rows; the unique key over the name and the secret checked at once or at the commit.
    void fill(bool keyAtCommit)
    {
        Transaction ddl;
        configure(ddl, GetParam());
        ddl.AutoCommit = true;
        ASSERT_EQ(ddl.connect(), 0) << ddl.SQLErrText;
        ddl.executeImmediate("DROP TABLE IF EXISTS staff");
        ASSERT_EQ(ddl.executeImmediate(std::string("CREATE TABLE staff (id integer PRIMARY KEY, name varchar(30) NOT NULL "
                                                   "CONSTRAINT staff_name_check CHECK (name <> 'BAD'), salary varchar(10), "
                                                   "secret varchar(30), b varchar(10), CONSTRAINT staff_name_secret_key UNIQUE (name, secret)") +
                                       (keyAtCommit ? " DEFERRABLE INITIALLY DEFERRED)" : ")")),
                  0)
            << ddl.SQLErrText;
        ASSERT_EQ(ddl.executeImmediate("INSERT INTO staff VALUES (1, 'Moss', '5100', 's-one', 'b1'), (2, 'Tate', '5200', 's-two', 'b2'), "
                                       "(3, 'Moss', '5300', 's-two', 'b3')"),
                  0)
            << ddl.SQLErrText;
        ddl.disconnect();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            Transaction ddl;
            configure(ddl, GetParam());
            ddl.AutoCommit = true;
            if (ddl.connect() == 0) {
                ddl.executeImmediate("DROP TABLE IF EXISTS staff");
                if (isPostgres()) ddl.executeImmediate("DROP FUNCTION IF EXISTS refused(varchar)");
            }
        }
        BackendTest::TearDown();
    }
};

// Tate's row refused by a check, by the unique key (checked at once, or at the commit of the pane's own
// block), and a retrieve refused by a function that names the secret in its detail; each with the server
// speaking English and German (its lc_messages, set for the test's own session).
TEST_P(DatabaseWordsTest, APaneThatHidesAColumnHandsOnNoValuesInAnyLanguage)
{
    const std::string check = "SQLSTATE = 23514\r\n", key = "SQLSTATE = 23505\r\n", refused = "SQLSTATE = P0001\r\n";
    struct Case {
        const char* backend;
        const char* what;
        const char* language;  // the server's lc_messages
        const char* name;      // Tate's new name; none: the retrieve is refused
        bool keyAtCommit;
        std::string shown;     // while the pane hides the secret
        const char* detail;    // the part that quotes values, behind the client library's label: in the
                               // transaction's text, and shown while the pane hides nothing
    } cases[] = {
        {"PostgreSQL", "a check", "C", "BAD", false, check + "new row for relation \"staff\" violates check constraint \"staff_name_check\"",
         "Failing row contains (2, BAD, 5200, s-two, b2)."},
        {"PostgreSQL", "a key", "C", "Moss", false, key + "duplicate key value violates unique constraint \"staff_name_secret_key\"",
         "Key (name, secret)=(Moss, s-two) already exists."},
        {"PostgreSQL", "a key at the commit", "C", "Moss", true,
         key + "duplicate key value violates unique constraint \"staff_name_secret_key\"",
         "Key (name, secret)=(Moss, s-two) already exists."},
        {"PostgreSQL", "a refused retrieve", "C", nullptr, false, refused + "the row is refused", "Refused: s-two"},
        {"PostgreSQL", "a check", "de_DE.UTF-8", "BAD", false,
         check + "neue Zeile für Relation »staff« verletzt Check-Constraint »staff_name_check«",
         "Fehlgeschlagene Zeile enthält (2, BAD, 5200, s-two, b2)."},
        {"PostgreSQL", "a key", "de_DE.UTF-8", "Moss", false,
         key + "doppelter Schlüsselwert verletzt Unique-Constraint »staff_name_secret_key«",
         "Schlüssel »(name, secret)=(Moss, s-two)« existiert bereits."},
        {"PostgreSQL", "a key at the commit", "de_DE.UTF-8", "Moss", true,
         key + "doppelter Schlüsselwert verletzt Unique-Constraint »staff_name_secret_key«",
         "Schlüssel »(name, secret)=(Moss, s-two)« existiert bereits."},
        {"PostgreSQL", "a refused retrieve", "de_DE.UTF-8", nullptr, false, refused + "the row is refused", "Refused: s-two"},
        // SQLite's words name the constraint, never the values: they go whole.
        {"SQLite", "a check", "", "BAD", false, "CHECK constraint failed: staff_name_check", nullptr},
        {"SQLite", "a key", "", "Moss", false, "UNIQUE constraint failed: staff.name, staff.secret", nullptr},
    };
    for (const Case& c : cases) {
        if (GetParam() != c.backend) continue;
        for (const bool hidden : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + ", " + c.language + (hidden ? ", the secret hidden" : ", nothing hidden"));
            fill(c.keyAtCommit);
            if (isPostgres()) {
                ASSERT_EQ(tr.executeImmediate(std::string("SET lc_messages TO '") + c.language + "'"), 0)
                    << "the test server cannot answer in " << c.language << " (scripts/setup-deps.sh makes the locale): "
                    << tr.SQLErrText;
                ASSERT_EQ(tr.executeImmediate("CREATE OR REPLACE FUNCTION refused(s varchar) RETURNS boolean LANGUAGE plpgsql AS '"
                                              "BEGIN IF s = ''s-two'' THEN RAISE EXCEPTION ''the row is refused'' USING DETAIL = ''Refused: '' || s; "
                                              "END IF; RETURN true; END'"),
                          0)
                    << tr.SQLErrText;
                ASSERT_EQ(tr.commit(), 0) << tr.SQLErrText;
            }
            dp::DataPane pane;
            std::string err;
            ASSERT_EQ(pane.create(kStaff, &err), 1) << err;
            db::TransactionSource source(tr);
            Errors errors;
            pane.setEvents(&errors);
            pane.setDataSource(&source);
            pane.setUpdateSink(&source);
            // AutoCommit: the pane's update commits a block of its own.
            tr.AutoCommit = c.keyAtCommit;
            ASSERT_EQ(pane.retrieve({}), 3);
            if (hidden) {
                ASSERT_EQ(pane.modify("secret.visible=0"), "");
            }
            if (c.name) {
                pane.setItem(2, "name", Value(std::string(c.name)));
                EXPECT_EQ(pane.update(), -1);
            } else {
                ASSERT_EQ(db::setSqlSelect(pane, "SELECT id, name, secret FROM staff WHERE refused(secret) ORDER BY id"), 1);
                EXPECT_EQ(pane.retrieve({}), -1);
            }
            tr.AutoCommit = false;
            auto isWhole = [&](const std::string& text) {
                if (c.detail) return wordsThenDetail(text, c.shown, c.detail, true);
                return text.starts_with(c.shown) ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << text;
            };
            EXPECT_TRUE(isWhole(tr.SQLErrText));
            tr.rollback();
            ASSERT_EQ(errors.texts.size(), 1u);
            if (hidden) {
                EXPECT_EQ(errors.texts[0], c.shown);
            } else {
                EXPECT_TRUE(isWhole(errors.texts[0]));
            }
            EXPECT_EQ(pane.lastError(), errors.texts[0]);
            pane.setEvents(nullptr);
        }
    }
}

// A statement the database cannot read: the client library quotes it, with a caret under the place, behind a
// label in the person's language. The program's text leaves the quote out in every language alike.
TEST_P(DatabaseWordsTest, AStatementsPlaceIsLeftOutInEveryLanguage)
{
    const std::string before = std::setlocale(LC_MESSAGES, nullptr);
    std::vector<std::string> texts;
    for (const char* language : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(language);
        if (!std::setlocale(LC_MESSAGES, language)) continue;  // a machine without the locale tells nothing
        EXPECT_NE(tr.executeImmediate("SELECT name FROM nowhere WHER id = 1"), 0);
        texts.push_back(tr.SQLErrText);
        tr.rollback();
    }
    std::setlocale(LC_MESSAGES, before.c_str());
    ASSERT_FALSE(texts.empty());
    for (const std::string& text : texts) {
        EXPECT_EQ(text, texts.front());
        EXPECT_EQ(text.find("nowhere"), std::string::npos) << text;
        EXPECT_EQ(text.find('^'), std::string::npos) << text;
    }
    if (isPostgres()) {
        EXPECT_EQ(texts.front(), "SQLSTATE = 42601\r\nsyntax error at or near \"id\"");
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseWordsTest, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace vr::dbtest
