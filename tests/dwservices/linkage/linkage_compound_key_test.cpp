// A detail linked to its master on two columns in the retrieve style: every pair's master value reaches the
// detail's retrieval as its argument, so the detail shows the rows of that one master row.
#include "tests/dwservices/linkage/linkage_fixture.h"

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

INSTANTIATE_TEST_SUITE_P(Backends, CompoundKey, ::testing::Values("SQLite", "PostgreSQL"), vr::dbtest::backendName);

}  // namespace
}  // namespace linktest
