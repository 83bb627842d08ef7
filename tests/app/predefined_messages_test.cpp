// Predefined messages of the error service: loading from a tab-separated file, lookup by id, escapes,
// parameters, the not-found text, and refused sources.
#include <gtest/gtest.h>

#include <fstream>

#include "app/n_cst_error.h"
#include "app_fixture.h"

namespace {

using String = vr::types::String;
using Integer = vr::types::Integer;

// Gives each test an error service with unattended mode on, in which of_message returns the
// default button's number without anyone answering. The message file is written but not loaded, so
// a test sets the source itself and can also start without one.
class PredefinedMessages : public AppFixture {
protected:
    vr::Ref<n_cst_error> err;
    void SetUp() override
    {
        AppFixture::SetUp();
        app->of_seterror(true);
        err = app->inv_error;
        err->of_setunattended(true);
        // Columns are id, title, text, icon, button set, default button, severity, print and user
        // input. The rows vary case, spacing and validity on purpose. The temporary stream closes
        // at the end of the statement, so the file is complete before a test loads it.
        std::ofstream(path("messages.txt"), std::ios::binary)
            << "Two\tTitle two\tFirst %s then %S~r~nlast\tQUESTION!\tyesno\t2\t7\tY\tn\n"
               "one\tOne\tOnly %s\tbogus\tnot-a-set\t1\t0\tn\ty\n"
               "alone\tAlone\t%s\tnone\tok\t1\t0\t\t\n"
               "plain\tPlain\tNo placeholder\tinformation\tokcancel\t2\t0\tn\tn\n"
               "it's\tQuoted\tFound by its quote\tstopsign\tok\t1\t0\tn\tn\n";
    }
    const n_cst_errorattrib& current() const { return err->currentMessage(); }
    // Shows a message by its id; what came of it is read through current(). The empty title used
    // by default leaves the row's own title in place.
    Integer show(const std::string& id, vr::Array<std::string> parms = {}, String title = std::string())
    {
        return err->of_message(String(id), parms, title);
    }
};

TEST_F(PredefinedMessages, FoundMessagesTakeTheirRowEscapesAndParameters)
{
    ASSERT_EQ(*err->of_setpredefinedsource(path("messages.txt")), 1);
    EXPECT_EQ(*err->of_getpredefinedsourcetype(), "file");
    // Stored as "Two" and found as "two". Both %s and %S take a parameter, in order, and ~r~n
    // becomes a real line break. The result 2 is the row's default button.
    EXPECT_EQ(*show("two", {"A", "B"}), 2);
    EXPECT_EQ(*current().is_title, "Title two");
    EXPECT_EQ(*current().is_text, "First A then B\r\nlast");
    EXPECT_EQ(*current().ie_icon, vr::Icon::Question);
    EXPECT_EQ(*current().ie_buttonstyle, vr::Button::YesNo);
    EXPECT_EQ(*current().ii_severity, 7);
    EXPECT_TRUE(isTrue(current().ib_print));
    EXPECT_FALSE(isTrue(current().ib_userinput));

    // When the counts differ nothing is filled in: the placeholder stays and the parameters follow
    // in brackets, with a space after them.
    show("one", {"x", "y"});  // one placeholder, two parameters: listed after the text
    EXPECT_EQ(*current().is_text, "Only %s (x, y) ");
    EXPECT_EQ(*current().ie_icon, vr::Icon::StopSign);  // unknown icon name
    EXPECT_EQ(*current().ie_buttonstyle, vr::Button::OK);  // unknown button set
    EXPECT_TRUE(isTrue(current().ib_userinput));

    // A %s inside a parameter is kept as text and not taken for another placeholder.
    show("ALONE", {"whole %s text"});
    EXPECT_EQ(*current().is_text, "whole %s text");
    show("plain");
    EXPECT_EQ(*current().is_text, "No placeholder");
    EXPECT_EQ(*current().ie_buttonstyle, vr::Button::OKCancel);
    // The apostrophe in the id must not disturb the lookup.
    show("it's");
    EXPECT_EQ(*current().is_text, "Found by its quote");
}

TEST_F(PredefinedMessages, OverrideTitleWinsUnlessBlank)
{
    err->of_setpredefinedsource(path("messages.txt"));
    show("plain", {}, std::string("   "));
    EXPECT_EQ(*current().is_title, "Plain");
    show("plain", {}, std::string("Mine"));
    EXPECT_EQ(*current().is_title, "Mine");
}

// An unknown id still gives a full message: stop sign, Yes, No and Cancel, and the parameters in
// brackets after the text. It is the same with no source and with a loaded one, while a blank id
// gives an empty text.
TEST_F(PredefinedMessages, NotFoundShowsItsTextWithTheParameters)
{
    // No source at all: the parameters still reach the user.
    show("missing", {"p1", "p2"}, std::string("App"));
    EXPECT_EQ(*current().is_text, "Predefined Message \"missing\" not found. (p1, p2) ");
    EXPECT_EQ(*current().is_title, "App");
    EXPECT_EQ(*current().ie_icon, vr::Icon::StopSign);
    EXPECT_EQ(*current().ie_buttonstyle, vr::Button::YesNoCancel);
    err->of_setpredefinedsource(path("messages.txt"));
    show("nothere", {"only"});
    EXPECT_EQ(*current().is_text, "Predefined Message \"nothere\" not found. (only) ");
    show("  ");
    EXPECT_EQ(*current().is_text, "");
}

// Separates two kinds of failure. A blank, null or unconnected source is refused, and the former
// source and its messages stay in use. A file that is missing or empty also returns -1 but does
// replace the source, so "plain" is no longer found afterwards.
TEST_F(PredefinedMessages, RefusedAndFailedSourcesLoseNothing)
{
    ASSERT_EQ(*err->of_setpredefinedsource(path("messages.txt")), 1);
    EXPECT_EQ(*err->of_setpredefinedsource(std::string(" ")), -1);
    EXPECT_EQ(*err->of_setpredefinedsource(String(vr::null)), -1);
    EXPECT_EQ(*err->of_setpredefinedsource(vr::Ref<vr::Transaction>()), -1);
    auto tr = vr::create<vr::Transaction>();  // not connected
    EXPECT_EQ(*err->of_setpredefinedsource(tr), -1);
    String file;
    EXPECT_EQ(*err->of_getpredefinedsource(file), 1);
    EXPECT_EQ(*file, path("messages.txt"));
    // Starts out as tr to show that asking for a transaction while the source is a file returns -1
    // and leaves the argument untouched.
    vr::Ref<vr::Transaction> got = tr;
    EXPECT_EQ(*err->of_getpredefinedsource(got), -1);
    EXPECT_TRUE(got.sameAs(tr));
    show("plain");
    EXPECT_EQ(*current().is_text, "No placeholder");

    // A file that is missing or holds no rows: the source is set, the table empty.
    EXPECT_EQ(*err->of_setpredefinedsource(path("missing.txt")), -1);
    EXPECT_EQ(*err->of_getpredefinedsourcetype(), "file");
    std::ofstream(path("empty.txt")) << "";
    EXPECT_EQ(*err->of_setpredefinedsource(path("empty.txt")), -1);
    show("plain");
    EXPECT_EQ(*current().is_text, "Predefined Message \"plain\" not found.");
    vr::destroy(tr);
}

// The table's columns are in the same order as the file's. The transaction has to be connected
// before it is accepted as a source, and loading again after disconnect returns -1.
TEST_F(PredefinedMessages, DatabaseSourceRetrievesTheTable)
{
    auto tr = vr::create<vr::Transaction>();
    tr->DBMS = "SQLite";
    tr->Database = path("messages.db");
    tr->AutoCommit = true;
    ASSERT_EQ(tr->connect(), 0) << tr->SQLErrText;
    tr->executeImmediate(
        "CREATE TABLE messages (msgid varchar(80), msgtitle varchar(255), msgtext varchar(4000), msgicon varchar(20),"
        " msgbutton varchar(20), msgdefaultbutton integer, msgseverity integer, msgprint char(1), msguserinput char(1))");
    tr->executeImmediate("INSERT INTO messages VALUES ('zeb_dwdberror', 'Database', 'Error:~t%s~r~nagain', 'stopsign!',"
                         " 'ok', 1, 10, 'n', 'n')");
    ASSERT_EQ(*err->of_setpredefinedsource(tr), 1);
    EXPECT_EQ(*err->of_getpredefinedsourcetype(), "database");
    show("zeb_dwdberror", {"disk full"}, std::string("App"));
    EXPECT_EQ(*current().is_text, "Error:\tdisk full\r\nagain") << "its escapes taken as from the file";
    EXPECT_EQ(*current().is_title, "App");
    tr->disconnect();
    EXPECT_EQ(*err->of_loadpredefinedmsg(), -1);
    vr::destroy(tr);
}

TEST_F(PredefinedMessages, TheShippedFileHoldsTheFrameworkMessages)
{
    // getenv returns null for an unset variable, which must not be turned into a std::string; the
    // current directory is used instead.
    const char* src = std::getenv("VR_SOURCE_DIR");
    const std::string file = std::string(src ? src : ".") + "/app/resources/messages.txt";
    ASSERT_EQ(*err->of_setpredefinedsource(file), 1);
    struct Row {
        const char* id;
        int parms;
        vr::Button buttons;
    };
    // parms has to equal the number of placeholders in the shipped text. With a different number
    // nothing is filled in and a %s stays behind, which the loop below reports.
    const Row rows[] = {{"zeb_systemerror", 1, vr::Button::OK},
                        {"zeb_closequery_failsvalidation", 0, vr::Button::YesNo},
                        {"zeb_closequery_savechanges", 0, vr::Button::YesNoCancel},
                        {"zeb_closequery_savenotallowed", 0, vr::Button::YesNo},
                        {"zeb_savenotallowed", 0, vr::Button::OK},
                        {"zeb_closequery_savenotallowedwindow", 1, vr::Button::YesNo},
                        {"zeb_savenotallowedwindow", 1, vr::Button::OK},
                        {"zeb_closequery_heldchanges", 0, vr::Button::YesNo},
                        {"zeb_saveheldchanges", 0, vr::Button::OK},
                        {"zeb_closequery_mastersunsaved", 0, vr::Button::YesNo},
                        {"zeb_requiredmissing", 2, vr::Button::OK},
                        {"zeb_dwdberror", 1, vr::Button::OK},
                        {"zeb_preferences_notsaved", 1, vr::Button::OK}};
    for (const Row& r : rows) {
        vr::Array<std::string> parms;
        // The array counts from 1 and grows by assignment, giving P1, P2 and so on, which are then
        // looked for in the text.
        for (int i = 1; i <= r.parms; ++i) parms[i] = "P" + std::to_string(i);
        show(r.id, parms);
        SCOPED_TRACE(r.id);
        EXPECT_EQ(current().is_text->find("not found"), std::string::npos);
        EXPECT_EQ(current().is_text->find("%s"), std::string::npos);
        for (int i = 1; i <= r.parms; ++i) EXPECT_NE(current().is_text->find("P" + std::to_string(i)), std::string::npos);
        EXPECT_EQ(*current().ie_buttonstyle, r.buttons);
    }
}

}  // namespace
