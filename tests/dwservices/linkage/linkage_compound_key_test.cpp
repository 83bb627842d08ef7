// A detail linked to its master on two columns, in the retrieve and the filter style: every pair's master
// value reaches the detail (as a retrieval argument, or as a term of its filter that every row must meet), so
// the detail shows the rows of that one master row.
#include "tests/dwservices/linkage/linkage_fixture.h"

#include <filesystem>

#include "runtime/ui/ui_testing.h"
#include "tests/support/test_paths.h"

namespace linktest {
namespace {

// Places keyed by country and city, with their shops. Sharing one key column between master rows (two German
// places, two places called Bonn) makes a detail that missed either argument show the wrong shops.
class CompoundKey : public LinkageTest {
protected:
    void SetUp() override
    {
        LinkageTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        dropTables();
        ASSERT_EQ(tr->executeImmediate("CREATE TABLE place (country VARCHAR(2), city VARCHAR(10), PRIMARY KEY (country, city))"), 0)
            << tr->SQLErrText;
        ASSERT_EQ(tr->executeImmediate("CREATE TABLE shop (shop_id INTEGER PRIMARY KEY, country VARCHAR(2), city VARCHAR(10))"), 0)
            << tr->SQLErrText;
        for (const char* sql : {"INSERT INTO place VALUES ('DE', 'Bonn')", "INSERT INTO place VALUES ('DE', 'Koeln')",
                                "INSERT INTO place VALUES ('FR', 'Bonn')", "INSERT INTO shop VALUES (1, 'DE', 'Bonn')",
                                "INSERT INTO shop VALUES (2, 'DE', 'Koeln')", "INSERT INTO shop VALUES (3, 'DE', 'Koeln')",
                                "INSERT INTO shop VALUES (4, 'FR', 'Bonn')", "INSERT INTO shop VALUES (5, 'FR', 'Lyon')"})
            ASSERT_EQ(tr->executeImmediate(sql), 0) << sql << ": " << tr->SQLErrText;
        ASSERT_EQ(tr->commit(), 0);
    }
    void TearDown() override
    {
        if (tr.isValid()) {
            tr->rollback();
            dropTables();
            tr->commit();
        }
        LinkageTest::TearDown();
    }
    void dropTables()
    {
        for (const char* t : {"shop", "place"}) tr->executeImmediate(std::string("DROP TABLE IF EXISTS ") + t);
    }
};

TEST_P(CompoundKey, TheDetailIsRetrievedWithEveryKeyOfTheMastersRow)
{
    // The window's first two panes serve as the places and their shops.
    vr::Ref<u_dw_logged> place = dept, shop = emp;
    ASSERT_EQ(place->Create(paneSyntax("place", "country char(2),city char(10)", "country,city")), 1);
    ASSERT_EQ(shop->Create(paneSyntax("shop", "shop_id long,country char(2),city char(10)", "shop_id",
                                      " WHERE country = :country AND city = :city",
                                      "ARG(NAME = ~\"country~\" TYPE = string) ARG(NAME = ~\"city~\" TYPE = string)")),
              1);
    shop->ib_retrieveall = false;
    ASSERT_EQ(*place->of_setlinkage(true), 1);
    ASSERT_EQ(*shop->of_setlinkage(true), 1);
    ASSERT_EQ(*link(shop)->of_linkto(place), 1);
    ASSERT_EQ(*link(shop)->of_setarguments(std::string("country"), std::string("country")), 1);
    ASSERT_EQ(*link(shop)->of_setarguments(std::string("city"), std::string("city")), 1);
    ASSERT_EQ(*link(shop)->of_setusecollinks(int16_t(2)), 0);
    ASSERT_EQ(*link(place)->of_settransobject(tr), 1);
    ASSERT_EQ(*link(place)->of_retrieve(), 1);
    ASSERT_EQ(column(*place, "country") + " " + column(*place, "city"), "DE,DE,FR Bonn,Koeln,Bonn");
    place->zeb_rowchanged();

    // Each move changes one key only: the city within Germany, then the country for Bonn.
    const char* shops[] = {"1", "2,3", "4"};
    for (int32_t row : {1, 2, 3, 1}) {
        SCOPED_TRACE("place row " + std::to_string(row));
        ASSERT_EQ(place->SetRow(row), 1);
        EXPECT_EQ(column(*shop, "shop_id"), shops[row - 1]);
    }
}

// The filter style on the same places, each chosen by a click on its row in the shown window: the shops'
// filter holds both keys of the clicked place, and a shop must match both.
TEST_P(CompoundKey, TheFilterStyleShowsTheShopsOfBothKeysOfTheClickedPlace)
{
    vr::Ref<u_dw_logged> place = dept, shop = emp;
    ASSERT_EQ(place->Create(paneSyntax("place", "country char(2),city char(10)", "country,city")), 1);
    ASSERT_EQ(shop->Create(paneSyntax("shop", "shop_id long,country char(2),city char(10)", "shop_id")), 1);
    ASSERT_EQ(*place->of_setlinkage(true), 1);
    ASSERT_EQ(*shop->of_setlinkage(true), 1);
    ASSERT_EQ(*link(shop)->of_linkto(place), 1);
    ASSERT_EQ(*link(shop)->of_setarguments(std::string("country"), std::string("country")), 1);
    ASSERT_EQ(*link(shop)->of_setarguments(std::string("city"), std::string("city")), 1);
    ASSERT_EQ(*link(shop)->of_setusecollinks(int16_t(1)), 0);
    ASSERT_EQ(*link(place)->of_settransobject(tr), 1);
    ASSERT_EQ(vr::openWindow(w), 1);
    vr::uitest::settle();
    ASSERT_EQ(*link(place)->of_retrieve(), 1);
    ASSERT_EQ(column(*place, "country") + " " + column(*place, "city"), "DE,DE,FR Bonn,Koeln,Bonn");
    EXPECT_EQ(column(*shop, "shop_id"), "1");

    struct Case {
        int32_t row;
        const char* filter;
        const char* shops;
    };
    // Each click changes one key only: the city within Germany, the country for Bonn, and back.
    const Case cases[] = {
        {2, "country = 'DE' AND city = 'Koeln'", "2,3"},
        {3, "country = 'FR' AND city = 'Bonn'", "4"},
        {1, "country = 'DE' AND city = 'Bonn'", "1"},
        {2, "country = 'DE' AND city = 'Koeln'", "2,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("place row " + std::to_string(c.row));
        // The middle of the row's first column: the pane is laid out in the window's units, a 60-unit header
        // and 60-unit rows.
        const int32_t y = 60 + 60 * (c.row - 1) + 30;
        ASSERT_EQ(place->hitTest(40, y).row, c.row);
        ASSERT_TRUE(vr::uitest::click(*place, 40, y));
        ASSERT_TRUE(vr::uitest::waitFor([&] { return place->GetRow() == c.row; })) << "the click chose row " << place->GetRow();
        EXPECT_EQ(shop->Describe("DataPane.Table.Filter"), c.filter);
        EXPECT_EQ(column(*shop, "shop_id"), c.shops);
    }
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    EXPECT_TRUE(vr::uitest::grabWindow(*w, VR_SCREENSHOT_DIR + "/linkage_two_key_filter_" + GetParam() + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Backends, CompoundKey, ::testing::Values("SQLite", "PostgreSQL"), vr::dbtest::backendName);

}  // namespace
}  // namespace linktest
