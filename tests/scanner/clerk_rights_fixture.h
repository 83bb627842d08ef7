// The fixture of the rights tests that run the framework application: the application "app" and its user
// ann, a member of the group clerks, with the group's rights a test class starts with; the windows a test
// opens end with it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/globals.h"
#include "runtime/db/transaction.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"
#include "scanner/u_security.h"
#include "tests/scanner/scanner_fixture.h"
#include "tests/support/app_session.h"

namespace scannertest {

// Where a test's screenshot `name` goes: the build's screenshot folder, made when missing.
inline std::string shotPath(const std::string& name)
{
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    return std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png";
}

// A table of a test's own on the test's backend, on a connection of its own that commits each statement: what
// a save wrote is there to read back, and a failed statement leaves nothing behind. It is dropped when the
// test ends.
class OwnTable {
public:
    OwnTable(std::string backend, std::string file, std::string table)
        : m_backend(std::move(backend)), m_file(std::move(file)), m_table(std::move(table))
    {
        tr = vr::create<vr::Transaction>();
        vr::dbtest::configure(*tr, m_backend, m_file);
        tr->AutoCommit = true;
        EXPECT_EQ(tr->connect(), 0) << tr->SQLErrText;
    }
    ~OwnTable()
    {
        if (!vr::IsValid(tr)) return;  // the runtime was reset with the windows
        tr->executeImmediate("DROP TABLE IF EXISTS " + m_table);
        tr->disconnect();
        vr::destroy(tr);
    }
    OwnTable(const OwnTable&) = delete;
    OwnTable& operator=(const OwnTable&) = delete;

    // The table made anew by `statements` (its CREATE TABLE and INSERTs), that of an earlier run dropped.
    void make(const std::vector<std::string>& statements)
    {
        tr->executeImmediate("DROP TABLE IF EXISTS " + m_table);
        for (const std::string& sql : statements) ASSERT_EQ(tr->executeImmediate(sql), 0) << sql << tr->SQLErrText;
    }
    // The column `name` of the rows in id order, comma-separated, as a second connection reads them.
    std::string names() const
    {
        vr::Transaction reader;
        vr::dbtest::configure(reader, m_backend, m_file);
        EXPECT_EQ(reader.connect(), 0) << reader.SQLErrText;
        std::string out;
        {
            auto c = reader.openCursor("SELECT name FROM " + m_table + " ORDER BY id");
            while (c && c->fetch() == 0) out += (out.empty() ? "" : ",") + c->value(1).toString();
        }
        reader.disconnect();
        return out;
    }

    vr::Ref<vr::Transaction> tr;

private:
    std::string m_backend, m_file, m_table;
};

class ClerkRightsTest : public ScannerTest {
protected:
    void SetUp() override
    {
        ScannerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::vector<std::string> statements = {
            "INSERT INTO security_apps VALUES ('app', 'App')",
            "INSERT INTO security_users VALUES ('ann', 'Ann', 1, 0)",
            "INSERT INTO security_users VALUES ('clerks', 'Clerks', 5, 1)",
            "INSERT INTO security_groupings VALUES ('clerks', 'ann')",
        };
        for (const std::string& right : clerkRights()) statements.push_back(right);
        for (const std::string& sql : statements) ASSERT_EQ(tr->executeImmediate(sql), 0) << sql << tr->SQLErrText;
        tr->commit();
        vrtest::startFrameworkApplication();
    }
    void TearDown() override
    {
        vr::uitest::endWindowsTest();
        ScannerTest::TearDown();
    }
    // The group's rights the test class starts with: statements that insert rows of security_info.
    virtual std::vector<std::string> clerkRights() const { return {}; }
    // Runs step while the table is away: the person's connection cannot read it.
    void withTableAway(const std::string& table, const std::function<void()>& step)
    {
        ASSERT_EQ(tr->executeImmediate("ALTER TABLE " + table + " RENAME TO " + table + "_away"), 0) << tr->SQLErrText;
        ASSERT_EQ(tr->commit(), 0) << tr->SQLErrText;
        step();
        tr->rollback();  // on PostgreSQL the failed read aborted the transaction
        ASSERT_EQ(tr->executeImmediate("ALTER TABLE " + table + "_away RENAME TO " + table), 0) << tr->SQLErrText;
        ASSERT_EQ(tr->commit(), 0) << tr->SQLErrText;
    }
    // Ann's rights read afresh by a security object of their own and set on the window: with `awayAtInit`
    // away while she is identified (which then answers -6), or `awayAtSet` away while the window's rows are
    // read ("" for neither); setting them must answer `setAnswer`.
    void setAnnsRights(const vr::Ref<vr::Window>& window, const std::string& awayAtInit, const std::string& awayAtSet,
                       bool setAnswer)
    {
        vr::Ref<u_security> sec = vr::create<u_security>();
        auto init = [&] { EXPECT_EQ(*sec->of_initsecurity(tr, "app", "ann", ""), awayAtInit.empty() ? 1 : -6); };
        auto set = [&] { EXPECT_EQ(*sec->of_setsecurity(window), setAnswer); };
        if (!awayAtInit.empty()) withTableAway(awayAtInit, init);
        else init();
        if (!awayAtSet.empty()) withTableAway(awayAtSet, set);
        else set();
        vr::destroy(sec);
        vr::uitest::settle();
    }
};

}  // namespace scannertest
