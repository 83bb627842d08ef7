// The engines sharing one set of rows, as each of them finds the others (ShareData from either side, off
// again, a pane gone or given a new definition), and changes held back from saving until they are reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "runtime/datapane/datapane.h"

namespace vr::dp {
namespace {

const char* const kNames = "release 5; datapane(units=0) table(column=(type=char(20) name=name) column=(type=long name=n))";

std::vector<DataPane*> sorted(std::vector<DataPane*> panes)
{
    std::sort(panes.begin(), panes.end());
    return panes;
}

TEST(DpSharingPanes, EachPaneFindsTheOthersShowingItsRows)
{
    DataPane owner;
    auto viewer = std::make_unique<DataPane>();
    DataPane other, remade;
    for (DataPane* p : {&owner, viewer.get(), &other, &remade}) ASSERT_EQ(p->create(kNames), 1);
    owner.importString("moss\t1\n");
    EXPECT_TRUE(owner.sharingPanes().empty());

    ASSERT_EQ(owner.shareData(*viewer), 1);
    ASSERT_EQ(viewer->shareData(other), 1) << "a pane passes on the rows it shows";
    ASSERT_EQ(owner.shareData(remade), 1);
    EXPECT_EQ(sorted(other.sharingPanes()), sorted({&owner, viewer.get(), &remade}));
    EXPECT_EQ(sorted(viewer->sharingPanes()), sorted({&owner, &other, &remade}));

    EXPECT_EQ(other.shareDataOff(), 1);
    ASSERT_EQ(remade.create(kNames), 1);
    EXPECT_TRUE(other.sharingPanes().empty()) << "back on its own rows";
    EXPECT_TRUE(remade.sharingPanes().empty()) << "a new definition gives the pane rows of its own";
    EXPECT_EQ(owner.sharingPanes(), std::vector<DataPane*>{viewer.get()});
    viewer.reset();
    EXPECT_TRUE(owner.sharingPanes().empty()) << "a pane gone is no longer found";
}

TEST(DpSharingPanes, HeldChangesStayHeldUntilTheyAreReset)
{
    DataPane owner;
    ASSERT_EQ(owner.create(kNames), 1);
    owner.importString("moss\t1\ntate\t2\n");
    ASSERT_EQ(owner.resetUpdate(), 1);
    owner.data().holdChanges();
    EXPECT_FALSE(owner.data().changesHeld()) << "nothing pending to hold";
    ASSERT_EQ(owner.setItem(1, "name", Value(std::string("zed"))), 1);
    EXPECT_TRUE(owner.data().changesHeld());
    ASSERT_EQ(owner.resetUpdate(), 1);
    ASSERT_EQ(owner.setItem(2, "name", Value(std::string("lund"))), 1);
    EXPECT_FALSE(owner.data().changesHeld()) << "a change made after the reset is not held";
    owner.data().holdChanges();
    EXPECT_EQ(owner.deleteRow(1), 1);
    ASSERT_EQ(owner.reset(), 1);
    EXPECT_FALSE(owner.data().changesHeld());
}

}  // namespace
}  // namespace vr::dp
