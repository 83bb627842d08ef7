// What the rights change in a pane's columns while it runs (hidden, out of the tab order) follows its
// definition into a pane built from it for a person to see, and a criteria file a person loads may set no
// criterion on a column hidden from them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "runtime/datapane/datapane.h"

namespace vr::dp {
namespace {

const char* kStaff = "release 5; datapane(units=0) detail(height=68) "
                     "table(column=(type=char(20) name=name) column=(type=char(10) name=secret) "
                     "column=(type=number name=salary) column=(type=char(10) name=dept) column=(type=char(10) name=note)) "
                     "column(band=detail id=1 name=name x=\"9\" y=\"4\" width=\"100\" height=\"60\" tabsequence=10) "
                     "column(band=detail id=2 name=secret x=\"120\" y=\"4\" width=\"100\" height=\"60\" tabsequence=20) "
                     "column(band=detail id=3 name=salary x=\"230\" y=\"4\" width=\"100\" height=\"60\" tabsequence=30) "
                     "column(band=detail id=4 name=dept x=\"340\" y=\"4\" width=\"100\" height=\"60\" visible=\"0\" tabsequence=40) "
                     "column(band=detail id=5 name=note x=\"450\" y=\"4\" width=\"100\" height=\"60\" tabsequence=0)";

// The staff with the states the rights give: secret hidden (and out of the tab order, with no border),
// salary disabled.
void applyRights(DataPane& dp)
{
    ASSERT_EQ(dp.modify("secret.border=\"0\" secret.tabsequence=0 secret.visible=\"0\" salary.border=\"0\" salary.tabsequence=0"), "");
}

TEST(DpPersonColumns, TheStatesSetWhileThePaneRunsAreListedAndTheDesignsAreNot)
{
    DataPane dp;
    ASSERT_EQ(dp.create(kStaff), 1);
    EXPECT_TRUE(dp.personColumns().hidden.empty());
    EXPECT_TRUE(dp.personColumns().readOnly.empty());
    applyRights(dp);
    const DataPane::PersonColumns states = dp.personColumns();
    EXPECT_EQ(states.hidden, std::vector<std::string>{"secret"});
    EXPECT_EQ(states.readOnly, (std::vector<std::string>{"secret", "salary"}));
    EXPECT_TRUE(dp.readOnlyToPerson("SALARY"));
    EXPECT_FALSE(dp.readOnlyToPerson("note")) << "out of the tab order by design";
    EXPECT_FALSE(dp.hiddenFromPerson("dept")) << "hidden by design";

    // Shown and put back in the tab order, a column is open again; a new definition forgets them all.
    ASSERT_EQ(dp.modify("salary.tabsequence=30"), "");
    EXPECT_EQ(dp.personColumns().readOnly, std::vector<std::string>{"secret"});
    ASSERT_EQ(dp.create(kStaff), 1);
    EXPECT_TRUE(dp.personColumns().hidden.empty());
    EXPECT_TRUE(dp.personColumns().readOnly.empty());
}

TEST(DpPersonColumns, ACopyFromTheOriginalDefinitionHidesAndRefusesWhatThePaneDoesAndHandsItOn)
{
    DataPane pane;
    ASSERT_EQ(pane.create(kStaff), 1);
    ASSERT_EQ(pane.importString("Abel\ts-one\t1200\tD1\tn1\n"), 1);
    applyRights(pane);

    // Without the states the copy shows every column, as the design does.
    DataPane bare;
    ASSERT_EQ(bare.create(kStaff), 1);
    EXPECT_EQ(bare.describe("secret.visible"), "1");

    DataPane copy;
    ASSERT_EQ(copy.create(kStaff), 1);
    ASSERT_EQ(pane.rowsCopy(1, 1, Buffer::Primary, copy, 1, Buffer::Primary), 1);
    ASSERT_EQ(copy.takePersonColumns(pane.personColumns()), "");
    EXPECT_EQ(copy.describe("secret.visible"), "0");
    EXPECT_TRUE(copy.hiddenFromPerson("secret"));
    EXPECT_EQ(copy.checkTyped("secret = 's-one'", DataPane::TypedUse::Filter), -1);
    for (const char* column : {"secret", "salary"}) {
        SCOPED_TRACE(column);
        EXPECT_TRUE(copy.readOnlyToPerson(column));
        EXPECT_EQ(copy.setColumn(column), -1);
    }
    EXPECT_EQ(copy.setColumn("name"), 1);
    EXPECT_EQ(copy.getItemString(1, "secret").valueOr(""), "s-one") << "the program's calls still read it";

    // A copy of the copy keeps them; a definition without some of the columns takes the states of those it has.
    DataPane second;
    ASSERT_EQ(second.create(kStaff), 1);
    ASSERT_EQ(second.takePersonColumns(copy.personColumns()), "");
    EXPECT_TRUE(second.hiddenFromPerson("secret"));
    EXPECT_TRUE(second.readOnlyToPerson("salary"));
    DataPane narrow;
    ASSERT_EQ(narrow.create("release 5; datapane(units=0) detail(height=68) table(column=(type=number name=salary)) "
                            "column(band=detail id=1 name=salary x=\"9\" y=\"4\" width=\"100\" height=\"60\" tabsequence=10)"),
              1);
    EXPECT_EQ(narrow.takePersonColumns(pane.personColumns()), "");
    EXPECT_TRUE(narrow.readOnlyToPerson("salary"));
    // Names from elsewhere are never spliced into the change: one that is no identifier is passed over.
    EXPECT_EQ(narrow.takePersonColumns({{"salary.visible=1 x"}, {}}), "");
    EXPECT_EQ(narrow.describe("salary.visible"), "1");
}

class DpCriteriaFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(dp.create(kStaff), 1);
        path = (std::filesystem::temp_directory_path() / ("criteria_" + std::to_string(::getpid()) + ".txt")).string();
    }
    void TearDown() override { std::remove(path.c_str()); }
    void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    void queryMode() { ASSERT_EQ(dp.modify("datapane.querymode=yes"), ""); }

    DataPane dp;
    std::string path;
};

TEST_F(DpCriteriaFile, ACriterionOnAHiddenColumnRefusesTheWholeFileAndChangesNothing)
{
    struct Case {
        const char* what;
        const char* file;
        long beforeRights, afterRights;
    };
    const Case cases[] = {
        {"the hidden column's criterion", "\ts-two\n", 1, -5},
        {"the same after an open one", "= Abel\t\t\n\t= s-two\t\n", 1, -5},
        {"blanks where the hidden column is", "= Abel\t  \t> 100\n", 1, 1},
        {"a disabled column's criterion", "\t\t> 100\n", 1, 1},
        {"a design-hidden column's criterion", "\t\t\t= D1\n", 1, 1},
        {"a criterion that does not parse", "\t\t> abc\n", -4, -4},
        {"no such file", nullptr, -1, -1},
    };
    for (const bool rights : {false, true}) {
        if (rights) applyRights(dp);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (rights ? ", with rights" : ", without rights"));
            std::remove(path.c_str());
            if (c.file) write(c.file);
            std::string text;
            EXPECT_EQ(dp.readTypedCriteria(path, text), rights ? c.afterRights : c.beforeRights);
            EXPECT_FALSE(dp.queryMode()) << "reading changes nothing";
        }
    }
    // A file that was read in query mode leaves the grid as it was when it is refused.
    queryMode();
    ASSERT_EQ(dp.criteria().setText(1, 1, "= Cruz"), 1);
    write("\ts-two\n");
    std::string text;
    EXPECT_EQ(dp.readTypedCriteria(path, text), -5);
    EXPECT_EQ(dp.describe("datapane.data"), "= Cruz\t\t\t\t\n");
}

TEST_F(DpCriteriaFile, AFileThatPassesIsTakenAsImportFileTakesIt)
{
    applyRights(dp);
    write("= Abel\t\t> 100\n");
    std::string text;
    ASSERT_EQ(dp.readTypedCriteria(path, text), 1);
    EXPECT_EQ(dp.importCriteria(text), -1) << "outside query mode";
    queryMode();
    EXPECT_EQ(dp.importCriteria(text), 1);
    EXPECT_EQ(dp.describe("datapane.data"), "= Abel\t\t> 100\t\t\n");
    // The program's own import is not the person's: it takes the hidden column's criterion.
    write("\t= s-two\n");
    EXPECT_EQ(dp.importFile(path), 1);
}

}  // namespace
}  // namespace vr::dp
