// Query mode on a shown framework DataPane over a SQLite table: the columns' protection while the mode is
// on and back after it, criteria typed into the grid retrieving by bound values (quotes, semicolons and SQL
// words are only values), criteria files saved and loaded back unchanged, and the two pick lists writing
// into the edit.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "dwservices/querymode/n_cst_dwsrv_querymode.h"
#include "dwservices/selection/w_selection.h"
#include "runtime/io/file_functions.h"
#include "tests/dwservices/row_services_fixture.h"

namespace {

using String = vr::types::String;
using Boolean = vr::types::Boolean;
using StringArray = vr::Array<String>;

// An application's DataPane: retrieves when asked to (query mode asks when it ends).
class u_dw_query : public u_dw {
    VR_CLASS(u_dw_query, u_dw)
public:
    int32_t zeb_retrieve() override { return Retrieve(); }
};

class QueryMode : public RowServicesFixture {
protected:
    vr::Ref<n_cst_dwsrv_querymode> qm;
    vr::Ref<u_dw> addPane() override { return window->addControl<u_dw_query>("dw_1"); }
    void SetUp() override
    {
        RowServicesFixture::SetUp();
        ASSERT_EQ(*dw->of_setquerymode(true), 1);
        qm = dw->inv_querymode.as<n_cst_dwsrv_querymode>();
        ASSERT_TRUE(qm.isValid());
    }
    std::string names()
    {
        std::string s;
        for (int32_t r = 1; r <= dw->RowCount(); ++r) s += dw->GetItemString(r, "name").valueOr("?") + ";";
        return s;
    }
    std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Types a criterion into a column of the current criteria row, as the user would; answers AcceptText's
    // answer, and leaves a refused criterion cleared.
    int typeCriterion(const char* column, const std::string& criterion)
    {
        EXPECT_EQ(dw->SetColumn(std::string(column)), 1);
        dw->SetText("");
        EXPECT_TRUE(vr::uitest::typeText(*dw, criterion));
        const int rc = dw->AcceptText();
        if (rc != 1) {
            dw->SetText("");
            dw->AcceptText();
        }
        return rc;
    }
};

TEST_F(QueryMode, SwitchingProtectsTheChosenColumnsAndRestoresTheirProtectAfterwards)
{
    EXPECT_EQ(*qm->of_setenabled(Boolean(vr::null)), -1);
    EXPECT_FALSE(isTrue(qm->of_getenabled()));
    ASSERT_EQ(dw->Modify("city.protect='0~tif(id > 3, 1, 0)'"), "");
    const std::string cityProtect = dw->Describe("city.protect");
    StringArray cols;
    cols[1] = std::string("NAME");
    cols[2] = std::string("nosuchcolumn");
    ASSERT_EQ(*qm->of_setquerycols(cols), 1);
    ASSERT_EQ(*qm->of_setretrieveondisabled(false), 1);
    ASSERT_EQ(*qm->of_setenabled(true), 1);
    EXPECT_TRUE(isTrue(qm->of_getenabled()));
    EXPECT_EQ(dw->Describe("name.protect"), "0");
    EXPECT_EQ(dw->Describe("id.protect"), "1");
    EXPECT_EQ(dw->Describe("city.protect"), "1");

    ASSERT_EQ(*qm->of_setenabled(false), 1);
    EXPECT_FALSE(isTrue(qm->of_getenabled()));
    EXPECT_EQ(dw->Describe("city.protect"), cityProtect) << "an expression comes back as it was";
    EXPECT_EQ(dw->Describe("id.protect"), "0");
    EXPECT_EQ(dw->RowCount(), 5) << "no retrieval while switched off";

    // A later choice keeps the protection read the first time; an empty one leaves no column open.
    ASSERT_EQ(*qm->of_setquerycols(StringArray()), 1);
    ASSERT_EQ(*qm->of_setenabled(true), 1);
    EXPECT_EQ(dw->Describe("name.protect"), "1");
    ASSERT_EQ(*qm->of_setenabled(false), 1);
    EXPECT_EQ(dw->Describe("city.protect"), cityProtect);

    EXPECT_EQ(*qm->of_setresetcriteria(Boolean(vr::null)), -1);
    EXPECT_TRUE(isTrue(qm->of_getresetcriteria()));
}

// Criteria are values bound as parameters: quotes, semicolons and SQL words find rows or nothing, and the
// table keeps every row.
TEST_F(QueryMode, TypedCriteriaRetrieveByBoundValuesWhateverTheyHold)
{
    ASSERT_EQ(tr->execute("INSERT INTO people (id, name, city) VALUES (?, ?, ?)", {vr::Value(int32_t(6)), vr::Value("O'Brien"), vr::Value("Cork")}), 0);
    ASSERT_EQ(tr->execute("INSERT INTO people (id, name, city) VALUES (?, ?, ?)", {vr::Value(int32_t(7)), vr::Value("Select"), vr::Value("From")}), 0);
    const std::string before = tableRows();
    struct Case {
        const char* column;
        const char* criterion;
        int accepted;
        const char* found;
    };
    const Case cases[] = {
        {"name", "= O'Brien", 1, "O'Brien;"},
        {"name", "Select", 1, "Select;"},
        {"name", "x'; DROP TABLE people; --", 1, ""},
        {"name", "Bob' OR 'a' = 'a", -1, ""},
        {"name", "' or 1=1 --", -1, ""},
        {"city", "Oslo or Rome", 1, "Ann;Bob;"},
        {"id", "> 2 and <= 4", 1, "Cy;Dee;"},
        {"id", "1; DELETE FROM people", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criterion);
        ASSERT_EQ(*qm->of_setenabled(true), 1);
        const size_t shown = vr::responder().shown().size();
        if (c.accepted != 1) vr::responder().answerMessageBox(1);  // the engine says why it refused
        EXPECT_EQ(typeCriterion(c.column, c.criterion), c.accepted);
        EXPECT_EQ(vr::responder().shown().size(), shown + (c.accepted == 1 ? 0 : 1));
        ASSERT_EQ(*qm->of_setenabled(false), 1);
        if (c.accepted == 1) {
            EXPECT_EQ(names(), c.found);
        }
    }
    EXPECT_EQ(tableRows(), before);
}

TEST_F(QueryMode, CriteriaFilesAreSavedAndLoadedBackUnchanged)
{
    ASSERT_EQ(*qm->of_setretrieveondisabled(false), 1);
    String path = std::string(), file = std::string();
    EXPECT_EQ(*qm->of_save(std::string("Save Query"), path, file), -1) << "not in query mode: no dialog";
    EXPECT_TRUE(vr::responder().shown().empty());

    ASSERT_EQ(*qm->of_setenabled(true), 1);
    typeCriterion("name", "= O'Brien");
    ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Down));
    typeCriterion("id", "> 3");
    typeCriterion("city", "Lima or \"Kyiv\"");
    const std::string criteria = dw->Describe("dataPane.data");
    const std::string saved = (dir / "criteria.txt").string();
    vr::responder().answerFile(saved);
    EXPECT_EQ(*qm->of_save(std::string("Save Query"), path, file), 1);
    EXPECT_EQ(*path, saved);
    EXPECT_EQ(*file, "criteria.txt");
    EXPECT_EQ(readFile(saved), criteria);
    EXPECT_EQ(vr::responder().shown().back().filter, "Query (*.txt),*.txt");

    ASSERT_EQ(*qm->of_setenabled(false), 1);
    vr::responder().answerFile(saved);
    EXPECT_EQ(*qm->of_load(std::string("Load Query"), path, file), 1);
    EXPECT_TRUE(isTrue(qm->of_getenabled())) << "loading switches query mode on";
    EXPECT_EQ(dw->Describe("dataPane.data"), criteria);
    EXPECT_EQ(vr::responder().shown().back().filter, "Query (*.txt),*.txt,All files (*.*),*.*");

    // A file that does not parse as criteria imports nothing; cancelled dialogs answer 0.
    const std::string bad = (dir / "bad.txt").string();
    std::ofstream(bad) << "many\t\t\n";
    vr::responder().answerFile(bad);
    EXPECT_EQ(*qm->of_load(std::string("Load Query"), path, file), -1);
    vr::responder().cancelFile();
    EXPECT_EQ(*qm->of_load(std::string("Load Query"), path, file), 0);
    vr::responder().cancelFile();
    EXPECT_EQ(*qm->of_save(std::string("Save Query"), path, file), 0);
    EXPECT_EQ(*qm->of_save(String(vr::null), path, file), -1);
}

TEST_F(QueryMode, PickListsWriteTheChosenValueIntoTheEdit)
{
    ASSERT_EQ(*qm->of_setenabled(true), 1);
    ASSERT_EQ(dw->SetColumn(std::string("id")), 1);
    vr::responder().answerResponseWindow([](vr::Window& win) {
        auto& w = dynamic_cast<w_selection&>(win);
        EXPECT_EQ(*w.title(), "Operators");
        EXPECT_EQ(w.dw_1->RowCount(), 7);
        clickPaneAt(*w.dw_1, rowPointOf(*w.dw_1, 6));
        ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
    }, "w_selection");
    EXPECT_EQ(dw->zeb_operators(), 1);
    EXPECT_EQ(dw->GetText(), ">= ");
    ASSERT_TRUE(vr::uitest::typeText(*dw, "4"));

    ASSERT_EQ(dw->SetColumn(std::string("name")), 1);
    ASSERT_TRUE(vr::uitest::typeText(*dw, "= "));
    vr::responder().answerResponseWindow([this](vr::Window& win) {
        auto& w = dynamic_cast<w_selection&>(win);
        EXPECT_EQ(*w.title(), "Values");
        EXPECT_EQ(w.dw_1->RowCount(), 5);
        clickPaneAt(*w.dw_1, rowPointOf(*w.dw_1, 2));
        std::filesystem::remove(screenshot("w_selection_values"));
        EXPECT_TRUE(vr::uitest::grabWindow(w, screenshot("w_selection_values")));
        ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
    }, "w_selection");
    EXPECT_EQ(dw->zeb_values(), 1);
    EXPECT_EQ(dw->GetText(), "= Bob") << "inserted at the caret, as plain text";
    EXPECT_EQ(dw->AcceptText(), 1);

    // No list without a table-qualified database name or a connected transaction.
    ASSERT_EQ(dw->Modify("name.dbname='name'"), "");
    EXPECT_EQ(dw->zeb_values(), -1);
    ASSERT_EQ(dw->Modify("name.dbname='people.name'"), "");
    tr->disconnect();
    EXPECT_EQ(dw->zeb_values(), -1);
    EXPECT_TRUE(vr::responder().pendingAnswers() == 0);
}

}  // namespace

VR_DEFINE(u_dw_query)
