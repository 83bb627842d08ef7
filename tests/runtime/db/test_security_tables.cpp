// The shipped security tables on both backends, and the security lookups' SELECTs run against them
// through Retrieve: reserved column names ("window"), aliased joins and bound arguments.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "runtime/datapane/data/pane_data.h"
#include "runtime/datapane/syntax/pane_model.h"
#include "runtime/db/datapane_source.h"
#include "tests/runtime/db/db_backends.h"

namespace vr::dbtest {
namespace {

// Builds the security tables from the SQL script of the backend under test, fills them with a few
// known rows and drops them afterwards. The test then turns each lookup SELECT into a pane syntax
// text, parses that into a model, and retrieves through it into a PaneData whose column specs come
// from the same column list. Setup and cleanup use connections of their own, while the retrieval
// goes through the fixture's tr. Both the row count and the text of row 1 are compared.
class SecurityTablesTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip raised in the base SetUp returns only from that call, so it has to be asked for
        // here before anything connects.
        if (IsSkipped()) return;
        const char* root = std::getenv("VR_SOURCE_DIR");
        ASSERT_TRUE(root) << "VR_SOURCE_DIR is set by the test registration";
        std::ifstream in(std::string(root) + "/samples/sql/security-" + (isPostgres() ? "postgresql" : "sqlite") + ".sql");
        ASSERT_TRUE(in);
        std::stringstream all;
        all << in.rdbuf();
        Transaction ddl;
        configure(ddl, GetParam());
        // Each statement is committed as it runs, so the tables and rows are there for tr, which
        // is another connection.
        ddl.AutoCommit = true;
        ASSERT_EQ(ddl.connect(), 0);
        for (const char* t : {"security_apps", "security_template", "security_users", "security_groupings", "security_info"})
            ddl.executeImmediate(std::string("DROP TABLE IF EXISTS ") + t);
        std::string text = all.str();
        size_t start = 0, end;
        // Splits at every ';' without regard to literals or comments, so the scripts must hold
        // none inside a statement. Text after the last ';' is not run: "A; B;" and a newline gives
        // A and B, and the newline is left over.
        while ((end = text.find(';', start)) != std::string::npos) {
            ASSERT_EQ(ddl.executeImmediate(text.substr(start, end - start)), 0) << ddl.SQLErrText;
            start = end + 1;
        }
        // No column names are given, so the values must follow the column order of the scripts. In
        // security_users the last two are priority and user_type: ann is 1 and 0, which the third
        // case reads back as "0|Ann|1|ann". The cb_ok row goes in before cb_apply, so the last
        // case gets cb_apply first only through its ORDER BY.
        const char* rows[] = {
            "INSERT INTO security_apps VALUES ('app', 'The application')",
            "INSERT INTO security_users VALUES ('ann', 'Ann', 1, 0)",
            "INSERT INTO security_users VALUES ('admins', 'Administrators', 5, 1)",
            "INSERT INTO security_groupings VALUES ('admins', 'ann')",
            "INSERT INTO security_template VALUES ('app', 'w_main', 'cb_ok', 'commandbutton', 'OK button')",
            "INSERT INTO security_info VALUES ('app', 'w_main', 'cb_ok', 'ann', 'D')",
            "INSERT INTO security_info VALUES ('app', 'w_main', 'cb_apply', 'ann', 'E')",
        };
        for (const char* r : rows) ASSERT_EQ(ddl.executeImmediate(r), 0) << ddl.SQLErrText;
    }
    void TearDown() override
    {
        BackendTest::TearDown();
        Transaction ddl;
        configure(ddl, GetParam());
        ddl.AutoCommit = true;
        // GoogleTest calls TearDown after a skipped or failed SetUp too, so a failed connection is
        // passed over here without a report.
        if (ddl.connect() == 0)
            for (const char* t : {"security_apps", "security_template", "security_users", "security_groupings", "security_info"})
                ddl.executeImmediate(std::string("DROP TABLE IF EXISTS ") + t);
    }
};

TEST_P(SecurityTablesTest, LookupSelectsRunWithBoundArguments)
{
    struct Case {
        const char* columns;  // "name type" pairs
        const char* select;
        const char* arguments;
        // One value for each ARG, in the order of the ARG list and not of the placeholders. The
        // first case shows the difference: its SELECT names :window before :app, yet the values
        // are app, then w_main, so they have to be matched by name.
        std::vector<Value> values;
        const char* firstRow;  // values of row 1 joined by '|'
        long rows;
    } cases[] = {
        {"application char(32), window char(64), control char(64), object_type char(24), description char(254)",
         "SELECT application, window, control, object_type, description FROM security_template WHERE window = :window AND application = :app",
         "ARG(NAME = ~\"app~\" TYPE = string) ARG(NAME = ~\"window~\" TYPE = string)", {Value("app"), Value("w_main")},
         "app|w_main|cb_ok|commandbutton|OK button", 1},
        {"application char(32), description char(64)", "SELECT application, description FROM security_apps WHERE application = :app",
         "ARG(NAME = ~\"app~\" TYPE = string)", {Value("app")}, "app|The application", 1},
        {"user_type long, description char(32), priority long, name char(16)",
         "SELECT user_type, description, priority, name FROM security_users WHERE name = :name",
         "ARG(NAME = ~\"name~\" TYPE = string)", {Value("ann")}, "0|Ann|1|ann", 1},
        {"group_name char(16), description char(32), user_name char(16)",
         "SELECT g.group_name, u.description, g.user_name FROM security_groupings g, security_users u WHERE g.group_name = u.name AND g.user_name = :username",
         "ARG(NAME = ~\"username~\" TYPE = string)", {Value("ann")}, "admins|Administrators|ann", 1},
        {"group_name char(16)", "SELECT DISTINCT group_name FROM security_groupings WHERE group_name = :name",
         "ARG(NAME = ~\"name~\" TYPE = string)", {Value("admins")}, "admins", 1},
        {"window char(64), control char(64), status char(1), priority long",
         "SELECT i.window, i.control, i.status, u.priority FROM security_info i, security_users u WHERE u.name = i.user_name AND i.window = :winname AND i.user_name = :user AND i.application = :app ORDER BY i.control ASC",
         "ARG(NAME = ~\"app~\" TYPE = string) ARG(NAME = ~\"winname~\" TYPE = string) ARG(NAME = ~\"user~\" TYPE = string)",
         {Value("app"), Value("w_main"), Value("ann")}, "w_main|cb_apply|E|1", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.select);
        std::string syntax = "release 5;\ndatapane(units=0)\ndetail(height=60)\ntable(";
        std::vector<dp::ColumnSpec> specs;
        std::stringstream cols(c.columns);
        std::string item;
        // A comma ends a column, so a type written with a comma inside its parentheses cannot be
        // used in these lists. Name and type go into both the syntax and the specs, which keeps
        // the model and the data buffer in the same column order.
        while (std::getline(cols, item, ',')) {
            std::stringstream parts(item);
            std::string name, type;
            parts >> name >> type;
            syntax += "column=(type=" + type + " name=" + name + ")\n";
            dp::ColumnSpec s;
            s.name = name;
            auto t = dp::ColumnType::parse(type);
            s.kind = static_cast<dp::ColumnKind>(t->kind);
            s.width = t->size;
            specs.push_back(s);
        }
        // The SELECT stands between double quotes here, so it must contain none itself; this is
        // why the quotes in the arguments are written ~". The reserved name window is therefore
        // left bare, and PostgreSQL accepts it in the WHERE only once it has been quoted on the
        // way.
        syntax += " retrieve=\"" + std::string(c.select) + "\"\n arguments=\"" + c.arguments + "\")\n";
        dp::SyntaxError err;
        auto model = dp::PaneModel::fromText(syntax, &err);
        ASSERT_TRUE(model) << err.text() << "\n" << syntax;
        dp::PaneData data(specs);
        std::string dbError;
        db::PaneSqlEvents events;
        // Keeps the database's own message, so that a wrong row count below is reported together
        // with its cause.
        events.dbError = [&](int32_t, const std::string& text, const std::string&, dp::Buffer, long) {
            dbError = text;
            return 1;
        };
        ASSERT_EQ(db::retrievePane(tr, *model, data, c.values, events), c.rows) << dbError;
        std::string first;
        // Columns count from 1, and the bar goes before each one but the first.
        for (int col = 1; col <= data.columnCount(); ++col)
            first += (col > 1 ? "|" : "") + data.getItem(1, col)->toString();
        EXPECT_EQ(first, c.firstRow);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SecurityTablesTest, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace vr::dbtest
