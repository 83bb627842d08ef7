// A statement with a password, stopped in the SQL spy's inspect window of the real manager's debug
// service: the window shows it masked; what runs is what the user meant, the password in place, and an
// edit of the masked text itself, or one that adds the mask, is refused with a message instead of writing
// asterisks into the data.
#include <QtCore/qnamespace.h>

#include "data/n_cst_debug.h"
#include "data/n_cst_sqlspy.h"
#include "data/n_tr.h"
#include "data/w_sqlspyinspect.h"
#include "seams_fixture.h"

namespace seams_test {
namespace {

using vr::types::String;

class SqlInspect : public SeamsTest {
protected:
    void SetUp() override
    {
        SeamsTest::SetUp();
        ASSERT_EQ(*app->of_setdebug(true), 1);
        ASSERT_EQ(*app->inv_debug->of_setsqlspy(true), 1);
        app->inv_debug->inv_sqlspy->of_setbatchmode(false);
        tr = vr::create<n_tr>();
        tr->DBMS = "SQLite";
        tr->Database = (dir / "inspect.db").string();
        tr->DBPass = "s3cret";
        ASSERT_EQ(*tr->of_connect(), 0) << tr->SQLErrText;
        inspect([](zeb_w_sqlspyinspect& w) { vr::uitest::click(*w.cb_step); });
        ASSERT_EQ(*tr->of_execute(String("CREATE TABLE logins (pw varchar(20), id integer)")), 0) << tr->SQLErrText;
    }
    void TearDown() override
    {
        if (tr.isValid()) {
            tr->of_rollback();
            tr->of_disconnect();
            vr::destroy(tr);
        }
        SeamsTest::TearDown();
    }
    // The next inspect window: records what it showed, then lets `edit` act on it.
    void inspect(std::function<void(zeb_w_sqlspyinspect&)> edit)
    {
        vr::responder().answerResponseWindow([this, edit](vr::Window& w) {
            auto& d = dynamic_cast<zeb_w_sqlspyinspect&>(w);
            shown.push_back(vr::uitest::shownText(*d.mle_currentsyntax));
            edit(d);
        }, "w_sqlspyinspect");
    }
    // Keys pressed in the statement: the cursor to the end, `left` steps back, `erase` backspaces, then the
    // text typed.
    static void editAtEnd(zeb_w_sqlspyinspect& w, int left, int erase, const std::string& typed)
    {
        u_mle& mle = *w.mle_currentsyntax;
        ASSERT_TRUE(vr::uitest::focus(mle));
        // The statement wraps: down to its last line, then to the end of it.
        for (int i = 0; i < 4; ++i) vr::uitest::pressKey(mle, Qt::Key_Down);
        ASSERT_TRUE(vr::uitest::pressKey(mle, Qt::Key_End));
        for (int i = 0; i < left; ++i) vr::uitest::pressKey(mle, Qt::Key_Left);
        for (int i = 0; i < erase; ++i) vr::uitest::pressKey(mle, Qt::Key_Backspace);
        if (!typed.empty()) vr::uitest::typeText(mle, typed);
    }
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        auto c = tr->openCursor("SELECT pw || '/' || id FROM logins ORDER BY id");
        while (c && c->fetch() == 0) out.push_back(c->value(1).toString());
        return out;
    }

    vr::Ref<n_tr> tr;
    std::vector<std::string> shown;
};

TEST_F(SqlInspect, TheEditRunsWithThePasswordAndAnEditOfTheMaskIsRefused)
{
    const std::string statement = "INSERT INTO logins (pw, id) VALUES ('s3cret', 1)";
    const std::string masked = "INSERT INTO logins (pw, id) VALUES ('********', 1)";

    // Unedited: the statement runs as given.
    inspect([this](zeb_w_sqlspyinspect& w) {
        screenshot(w, "seams_sql_inspect_masked");
        vr::uitest::click(*w.cb_step);
    });
    EXPECT_EQ(*tr->of_execute(String(statement)), 0) << tr->SQLErrText;
    EXPECT_EQ(shown.back(), masked);

    // The id changed from 1 to 2: the password goes back where the mask stood.
    inspect([](zeb_w_sqlspyinspect& w) {
        editAtEnd(w, 1, 1, "2");
        vr::uitest::click(*w.cb_step);
    });
    EXPECT_EQ(*tr->of_execute(String(statement)), 0) << tr->SQLErrText;
    EXPECT_EQ(shown.back(), masked);

    // One asterisk taken away: what the password should become cannot be known, so nothing runs.
    inspect([](zeb_w_sqlspyinspect& w) {
        editAtEnd(w, 5, 1, "");
        vr::uitest::click(*w.cb_step);
    });
    EXPECT_EQ(*tr->of_execute(String(statement)), -1);
    EXPECT_NE(tr->SQLErrText.find("masks a password"), std::string::npos) << tr->SQLErrText;

    // A second row typed with a copy of the mask: it would store the asterisks as the password.
    inspect([](zeb_w_sqlspyinspect& w) {
        editAtEnd(w, 0, 0, ", ('********', 3)");
        vr::uitest::click(*w.cb_step);
    });
    EXPECT_EQ(*tr->of_execute(String(statement)), -1);
    EXPECT_NE(tr->SQLErrText.find("masks a password"), std::string::npos) << tr->SQLErrText;

    // Asterisks typed beside the mask make a mask too.
    inspect([](zeb_w_sqlspyinspect& w) {
        editAtEnd(w, 5, 0, "*");
        vr::uitest::click(*w.cb_step);
    });
    EXPECT_EQ(*tr->of_execute(String(statement)), -1);
    EXPECT_NE(tr->SQLErrText.find("masks a password"), std::string::npos) << tr->SQLErrText;

    EXPECT_EQ(rows(), (std::vector<std::string>{"s3cret/1", "s3cret/2"}));
    for (const std::string& s : shown) EXPECT_EQ(s.find("s3cret"), std::string::npos) << s;
    const std::string history = *app->inv_debug->inv_sqlspy->of_gethistory();
    EXPECT_EQ(history.find("s3cret"), std::string::npos) << history;
}

}  // namespace
}  // namespace seams_test
