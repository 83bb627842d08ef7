// The engines sharing one set of rows, as each of them finds the others (ShareData from either side, off
// again, a pane gone or given a new definition), who made each change, the changes held back from saving,
// new rows that wait for their master row, and what a Reset forgets of all that.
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

// Each change records who made it; a held one (made where its window may not save) holds the rows until
// that change ends: its value set again where it may be saved, its new row deleted, the rows reset.
TEST(DpSharingPanes, AChangeIsHeldWhileTheChangeItWasSetForStands)
{
    using Maker = PaneData::ChangeMaker;
    const Maker closed{7, true}, open{8, false};
    DataPane owner;
    ASSERT_EQ(owner.create(kNames), 1);
    owner.importString("moss\t1\ntate\t2\n");
    ASSERT_EQ(owner.resetUpdate(), 1);
    PaneData& rows = owner.data();
    auto as = [&](Maker m, auto change) {
        const PaneData::Making making(rows, m);
        change();
    };
    as(closed, [&] { owner.setItem(1, "name", Value(std::string("zed"))); });
    EXPECT_TRUE(rows.changesHeld());
    EXPECT_EQ(owner.update(), -1) << "no update writes a held change";
    as(open, [&] { owner.setItem(1, "name", Value(std::string("mona"))); });
    EXPECT_FALSE(rows.changesHeld()) << "the value standing now was made where it may be saved";
    as(closed, [&] { owner.insertRow(0); });
    as(closed, [&] { owner.setItem(3, "name", Value(std::string("nova"))); });
    EXPECT_TRUE(rows.changesHeld());
    as(open, [&] { owner.deleteRow(3); });
    EXPECT_FALSE(rows.changesHeld()) << "a held new row deleted is nothing to write";
    as(closed, [&] { owner.deleteRow(2); });
    EXPECT_TRUE(rows.changesHeld()) << "a deletion is held as an edit is";
    ASSERT_EQ(owner.reset(), 1);
    EXPECT_FALSE(rows.changesHeld());
}

// A held change goes with the row's data wherever RowsCopy or RowsMove takes it: the copy of a held new row,
// or of a retrieved row one of whose items a held change set, holds it in the other rows too; a row changed
// where saving is open, one not changed, or a retrieved row whose deletion alone was held, holds nothing there.
TEST(DpSharingPanes, AHeldChangeGoesWithARowCopiedOrMoved)
{
    using Maker = PaneData::ChangeMaker;
    const Maker closed{7, true}, open{8, false};
    DataPane owner;
    ASSERT_EQ(owner.create(kNames), 1);
    owner.importString("moss\t1\ntate\t2\nlund\t3\nvega\t4\n");
    ASSERT_EQ(owner.resetUpdate(), 1);
    {
        const PaneData::Making making(owner.data(), closed);
        owner.setItem(1, "name", Value(std::string("zed")));
        owner.deleteRow(4);
        owner.setItem(owner.insertRow(0), "name", Value(std::string("nova")));
    }
    {
        const PaneData::Making making(owner.data(), open);
        owner.setItem(2, "name", Value(std::string("tove")));
    }
    const struct {
        long row;
        Buffer from;
        bool move;
        bool held;
        const char* name;
    } cases[] = {
        {1, Buffer::Primary, false, true, "a retrieved row a held change set, copied"},
        {2, Buffer::Primary, false, false, "a row changed where saving is open, copied"},
        {3, Buffer::Primary, false, false, "a row not changed, copied"},
        {1, Buffer::Delete, false, false, "a retrieved row whose deletion was held, copied"},
        {4, Buffer::Primary, true, true, "a held new row, moved"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        DataPane other;
        ASSERT_EQ(other.create(kNames), 1);
        ASSERT_EQ(k.move ? owner.rowsMove(k.row, k.row, k.from, other, 1, Buffer::Primary)
                         : owner.rowsCopy(k.row, k.row, k.from, other, 1, Buffer::Primary),
                  1);
        EXPECT_EQ(other.data().changesHeld(), k.held);
    }
}

// A close's No drops exactly the changes of the window it asks for: its values back as retrieved, its new
// rows gone, its deleted rows back; the other window's changes stay.
TEST(DpSharingPanes, DroppingAWindowsChangesLeavesTheOthers)
{
    using Maker = PaneData::ChangeMaker;
    const Maker a{1, false}, b{2, false};
    DataPane owner;
    ASSERT_EQ(owner.create(kNames), 1);
    owner.importString("moss\t1\ntate\t2\nlund\t3\n");
    ASSERT_EQ(owner.resetUpdate(), 1);
    PaneData& rows = owner.data();
    {
        const PaneData::Making making(rows, a);
        owner.setItem(1, "name", Value(std::string("zed")));
        owner.setItem(2, "n", Value(int32_t(20)));
        owner.deleteRow(3);
        owner.setItem(owner.insertRow(0), "name", Value(std::string("nova")));
    }
    {
        const PaneData::Making making(rows, b);
        owner.setItem(2, "name", Value(std::string("tove")));
    }
    EXPECT_EQ(rows.changeMakers(), (std::vector<uint64_t>{1, 2}));
    rows.dropChangesMadeBy([](uint64_t w) { return w == 1; });
    EXPECT_EQ(owner.rowCount(), 3);
    EXPECT_EQ(owner.deletedCount(), 0);
    EXPECT_EQ(owner.getItemString(1, "name").valueOr(""), "moss");
    EXPECT_EQ(owner.getItemString(2, "name").valueOr(""), "tove") << "b's change stays";
    EXPECT_EQ(owner.getItemNumber(2, "n").valueOr(0), 2);
    EXPECT_EQ(owner.getItemString(3, "name").valueOr(""), "lund") << "the deleted row is back";
    EXPECT_EQ(rows.modifiedCount(), 1);
    EXPECT_EQ(owner.getItemStatus(1, "0"), 0) << "a row with no change left is not modified";
    EXPECT_EQ(rows.changeMakers(), (std::vector<uint64_t>{2}));
}

// A new row recorded as belonging to a new master row waits for it: written once the master's update sent
// it, never once it is dropped.
TEST(DpSharingPanes, ANewRowWaitsForItsMasterRow)
{
    DataPane master, detail;
    ASSERT_EQ(master.create(kNames), 1);
    ASSERT_EQ(detail.create(kNames), 1);
    const long m = master.insertRow(0);
    master.setItem(m, "name", Value(std::string("nova")));
    const long d = detail.insertRow(0);
    detail.data().setMasterRow(d, master.data(), m);
    detail.setItem(d, "name", Value(std::string("hello")));
    using Kind = PaneData::MasterWait::Kind;
    EXPECT_EQ(detail.data().masterWait().kind, Kind::Unsaved);
    EXPECT_EQ(detail.data().masterWait().master, &master.data());
    EXPECT_EQ(detail.data().masterWait([&](const PaneData& p) { return &p == &master.data(); }).kind, Kind::None)
        << "written by the same save";
    EXPECT_EQ(detail.update(), -1) << "no update writes it before its master";
    master.data().markNewRowsSent();
    EXPECT_EQ(detail.data().masterWait().kind, Kind::None);
    master.data().resetUpdate();
    EXPECT_EQ(detail.data().masterWait().kind, Kind::None) << "saved";

    DataPane other;
    ASSERT_EQ(other.create(kNames), 1);
    const long m2 = master.insertRow(0);
    master.setItem(m2, "name", Value(std::string("vega")));
    const long d2 = other.insertRow(0);
    other.data().setMasterRow(d2, master.data(), m2);
    other.setItem(d2, "name", Value(std::string("hi")));
    EXPECT_EQ(master.data().dropChangesMadeBy([](uint64_t) { return true; }), 1) << "a new row of another pane belonged to it";
    EXPECT_EQ(other.data().masterWait().kind, Kind::Dropped);
}

// A master row copied or moved to other rows keeps the new rows that belong to it: they wait for whichever
// copy is still there, follow the first one written (taken back when its save rolls back), and are dropped
// only once no copy is left, whether let go, deleted or gone with its pane.
TEST(DpSharingPanes, ANewRowFollowsEveryCopyOfItsMasterRow)
{
    using Kind = PaneData::MasterWait::Kind;
    DataPane master, detail;
    auto other = std::make_unique<DataPane>();
    for (DataPane* p : {&master, &detail, other.get()}) ASSERT_EQ(p->create(kNames), 1);
    const long m = master.insertRow(0);
    master.setItem(m, "name", Value(std::string("nova")));
    const long d = detail.insertRow(0);
    detail.data().setMasterRow(d, master.data(), m, {{2, 2}});
    detail.setItem(d, "name", Value(std::string("hello")));
    ASSERT_EQ(master.rowsCopy(m, m, Buffer::Primary, *other, 1, Buffer::Primary), 1);
    EXPECT_EQ(detail.data().masterWait().master, &master.data());
    EXPECT_EQ(detail.data().masterWait([&](const PaneData& p) { return &p == &other->data(); }).kind, Kind::None)
        << "the copy written by the same save";

    // The copy written first gives the row its values; rolled back, the row waits again.
    other->setItem(1, "n", Value(int32_t(40)));
    auto sent = other->data().markNewRowsSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(detail.data().masterWait().kind, Kind::None);
    const std::vector<PaneData::Given> given = detail.data().giveMasterValues();
    EXPECT_EQ(detail.getItem(d, "n").value_or(Value()).toString(), "40");
    detail.data().takeBack(given);
    PaneData::settleSent(sent, false);
    EXPECT_EQ(detail.data().masterWait().kind, Kind::Unsaved);

    // Deleted where it was added, it waits in the copy; deleted there too, it is deleted.
    ASSERT_EQ(master.deleteRow(m), 1);
    EXPECT_EQ(detail.data().masterWait().kind, Kind::Unsaved);
    EXPECT_EQ(detail.data().masterWait().master, &other->data());
    ASSERT_EQ(other->deleteRow(1), 1);
    EXPECT_EQ(detail.data().masterWait().kind, Kind::Deleted);
    ASSERT_EQ(master.rowsMove(1, 1, Buffer::Delete, master, 1, Buffer::Primary), 1);
    ASSERT_EQ(other->rowsMove(1, 1, Buffer::Delete, *other, 1, Buffer::Primary), 1);

    // Let go where it was added, it waits in the copy; gone with the copy's pane, no copy is left.
    EXPECT_EQ(master.data().dropChangesMadeBy([](uint64_t) { return true; }), 0) << "its copy is still there";
    EXPECT_EQ(detail.data().masterWait().kind, Kind::Unsaved);
    EXPECT_EQ(detail.data().masterWait().master, &other->data());
    other.reset();
    EXPECT_EQ(detail.data().masterWait().kind, Kind::Dropped);
}

// A new row follows its master row's values up to the master's write, whatever it holds for them: with the
// master's key not known then, it waits. Once the write is committed its link is its own: a value set there,
// or the one a row added after it took, is written as set.
TEST(DpSharingPanes, ANewRowFollowsItsMasterRowUpToTheMastersWrite)
{
    using Kind = PaneData::MasterWait::Kind;
    DataPane master, detail;
    ASSERT_EQ(master.create(kNames), 1);
    ASSERT_EQ(detail.create(kNames), 1);
    const long m = master.insertRow(0);
    master.setItem(m, "name", Value(std::string("nova")));
    master.setItem(m, "n", Value(int32_t(4)));
    auto add = [&](int32_t link) {
        const long d = detail.insertRow(0);
        detail.data().setMasterRow(d, master.data(), m, {{2, 2}});
        detail.setItem(d, "name", Value(std::string("note")));
        detail.setItem(d, "n", Value(link));
        return d;
    };
    auto link = [&](long d) { return detail.getItem(d, "n").value_or(Value()).toString(); };
    const long before = add(4), typedBefore = add(4), typedAfter = add(4);
    detail.setItem(typedBefore, "n", Value(int32_t(1)));

    // Written with a key not known: every row on it waits, whatever it holds.
    master.setItem(m, "n", Value::nullOf(ValueType::Long));
    std::vector<std::shared_ptr<PaneData::RowFate>> sent = master.data().markNewRowsSent();
    EXPECT_EQ(detail.data().masterWait().kind, Kind::KeyUnknown);
    PaneData::settleSent(sent, false);

    master.setItem(m, "n", Value(int32_t(40)));
    sent = master.data().markNewRowsSent();
    detail.setItem(typedBefore, "n", Value(int32_t(2)));  // (while the write waits for its block's end)
    PaneData::settleSent(sent, true);
    detail.setItem(typedAfter, "n", Value(int32_t(77)));
    master.setItem(m, "n", Value(int32_t(41)));
    const long addedAfter = add(41);
    EXPECT_EQ(detail.data().masterWait().kind, Kind::None);
    detail.data().giveMasterValues();
    EXPECT_EQ(link(before), "40");
    EXPECT_EQ(link(typedBefore), "40") << "typed before the write was committed";
    EXPECT_EQ(link(typedAfter), "77") << "typed after the write";
    EXPECT_EQ(link(addedAfter), "41") << "added after the write was committed";
}

// A Reset ends what the rows recorded of their changes: after it, and the rows retrieved anew, a new row (in
// the place of one that was made where saving is closed and waited for a master row) is nobody's change,
// holds nothing, and waits for no master row until one is given it again.
TEST(DpSharingPanes, AResetForgetsWhoMadeTheChangesAndWhoseRowsWait)
{
    using Kind = PaneData::MasterWait::Kind;
    DataPane master, detail;
    ASSERT_EQ(master.create(kNames), 1);
    ASSERT_EQ(detail.create(kNames), 1);
    const long m = master.insertRow(0);
    master.setItem(m, "name", Value(std::string("nova")));
    const std::vector<Value> moss{Value(std::string("moss")), Value(int32_t(1))};
    ASSERT_EQ(detail.setDataRows({moss}), 1);
    {
        const PaneData::Making making(detail.data(), PaneData::ChangeMaker{7, true});
        const long d = detail.insertRow(0);
        detail.data().setMasterRow(d, master.data(), m);
        detail.setItem(d, "name", Value(std::string("hello")));
    }
    ASSERT_EQ(detail.data().masterWait().kind, Kind::Unsaved);
    ASSERT_TRUE(detail.data().changesHeld());

    ASSERT_EQ(detail.reset(), 1);
    ASSERT_TRUE(detail.data().appendRetrieved(moss));
    const long d = detail.insertRow(0);
    detail.setItem(d, "name", Value(std::string("hi")));
    EXPECT_EQ(detail.data().changeMakers(), std::vector<uint64_t>{0}) << "nobody's change";
    EXPECT_FALSE(detail.data().changesHeld());
    EXPECT_EQ(detail.data().masterWait().kind, Kind::None);
    detail.data().setMasterRow(d, master.data(), m);
    EXPECT_EQ(detail.data().masterWait().kind, Kind::Unsaved) << "once the linkage gives it one";
}

}  // namespace
}  // namespace vr::dp
