// A three-level master-detail tree on a real database (SQLite in a file, PostgreSQL when VR_PG_* name a
// server): departments (keyed by a text code, one of which holds a quote), their employees and the
// employees' tasks, each in a framework DataPane of one window whose transaction ends in zeb_endtran.
// Each DataPane logs its updates, so that the order of a tree's update shows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dwcontrol/u_dw.h"
#include "dwservices/linkage/n_cst_dwsrv_linkage.h"
#include "runtime/core/application.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/db/transaction.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"
#include "tests/runtime/db/db_backends.h"
#include "windows/w_main.h"

namespace linktest {

inline std::vector<std::string> g_updates;

class u_dw_logged : public u_dw {
    VR_CLASS(u_dw_logged, u_dw)
public:
    // The pane's retrieval hook reads everything unless its rows come through retrieval arguments.
    bool ib_retrieveall = true;
    int32_t zeb_retrieve() override { return ib_retrieveall ? Retrieve() : 0; }
    integer_t zeb_update(const Boolean& ab_accepttext, const Boolean& ab_resetflag) override
    {
        g_updates.push_back(ClassName());
        return Super::zeb_update(ab_accepttext, ab_resetflag);
    }
};

// The window: its transaction is committed after a good update and rolled back otherwise.
class w_linktest : public w_main {
    VR_CLASS(w_linktest, w_main)
public:
    vr::Ref<u_dw_logged> dw_dept, dw_emp, dw_task;
    vr::Transaction* itr = nullptr;
    Integer zeb_endtran(const Integer& ai_update_results) override
    {
        if (vr::isTrue(ai_update_results == int16_t(1))) itr->commit();
        else itr->rollback();
        return 1;
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Departments"));
        dw_dept = addControl<u_dw_logged>("dw_dept");
        dw_emp = addControl<u_dw_logged>("dw_emp");
        dw_task = addControl<u_dw_logged>("dw_task");
        dw_dept->Resize(1200, 400);
        dw_emp->Move(0, 420);
        dw_emp->Resize(1200, 400);
        dw_task->Move(0, 840);
        dw_task->Resize(1200, 400);
    }
};

// The DataPane of one table; `where` and `arguments` make it retrieve the rows of one master row.
inline std::string paneSyntax(const std::string& table, const std::string& columns, const std::string& keys,
                              const std::string& where = "", const std::string& arguments = "")
{
    std::string syntax = "release 5;\ndatapane(units=0)\nheader(height=60) detail(height=60)\ntable(";
    std::string select;
    size_t start = 0;
    int x = 10;
    std::string objects;
    while (start < columns.size()) {
        size_t end = columns.find(',', start);
        if (end == std::string::npos) end = columns.size();
        const std::string item = columns.substr(start, end - start);
        const std::string name = item.substr(0, item.find(' '));
        const std::string type = item.substr(item.find(' ') + 1);
        const bool key = ("," + keys + ",").find("," + name + ",") != std::string::npos;
        syntax += "column=(type=" + type + " name=" + name + " dbname=\"" + table + "." + name + "\" update=yes" +
                  (key ? " key=yes" : "") + ")\n";
        select += (select.empty() ? "" : ", ") + name;
        objects += "column(name=" + name + " band=detail x=" + std::to_string(x) + " y=4 width=300 height=52 tabsequence=" +
                   std::to_string(x) + ")\n";
        x += 320;
        start = end + 1;
    }
    syntax += " retrieve=\"SELECT " + select + " FROM " + table + where + " ORDER BY " + keys + "\"\n";
    if (!arguments.empty()) syntax += " arguments=\"" + arguments + "\"\n";
    syntax += " update=\"" + table + "\" updatewhere=0 updatekeyinplace=no)\n" + objects;
    return syntax;
}

class LinkageTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        if (GetParam() == "PostgreSQL" && !vr::dbtest::postgresConfigured())
            GTEST_SKIP() << "PostgreSQL not configured (scripts/postgres.sh starts a test server)";
        vr::resetRuntime();
        vr::ensureUiApplication();
        g_updates.clear();
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
        vr::globals().application = vr::create<vr::Application>();
        vr::globals().message = vr::create<vr::Message>();
        tr = vr::create<vr::Transaction>();
        vr::dbtest::configure(*tr, GetParam(), "linkage.db");
        ASSERT_EQ(tr->connect(), 0) << tr->SQLErrText;
        for (const char* t : {"task", "emp", "dept"}) tr->executeImmediate(std::string("DROP TABLE IF EXISTS ") + t);
        ASSERT_EQ(tr->executeImmediate("CREATE TABLE dept (code VARCHAR(10) PRIMARY KEY, name VARCHAR(30) CHECK (name <> 'X'))"), 0)
            << tr->SQLErrText;
        ASSERT_EQ(tr->executeImmediate("CREATE TABLE emp (emp_id INTEGER PRIMARY KEY, dept_code VARCHAR(10), name VARCHAR(30))"), 0);
        ASSERT_EQ(tr->executeImmediate("CREATE TABLE task (task_id INTEGER PRIMARY KEY, emp_id INTEGER, hours INTEGER CHECK (hours >= 0))"), 0);
        for (const char* sql : {"INSERT INTO dept VALUES ('S', 'Sales')", "INSERT INTO dept VALUES ('O''B', 'O''Brien & Co')",
                                "INSERT INTO emp VALUES (1, 'S', 'Ann')", "INSERT INTO emp VALUES (2, 'S', 'Bob')",
                                "INSERT INTO emp VALUES (3, 'O''B', 'Cid')", "INSERT INTO task VALUES (10, 1, 5)",
                                "INSERT INTO task VALUES (11, 1, 3)", "INSERT INTO task VALUES (12, 2, 7)",
                                "INSERT INTO task VALUES (13, 3, 1)"})
            ASSERT_EQ(tr->executeImmediate(sql), 0) << sql << ": " << tr->SQLErrText;
        ASSERT_EQ(tr->commit(), 0);
        w = vr::create<w_linktest>();
        w->itr = tr.get();
        dept = w->dw_dept;
        emp = w->dw_emp;
        task = w->dw_task;
    }
    void TearDown() override
    {
        if (w.isValid()) vr::destroy(w);
        vr::responder().setFailureHandler(nullptr);
        vr::responder().reset();
        if (tr.isValid()) {
            tr->rollback();
            for (const char* t : {"task", "emp", "dept"}) tr->executeImmediate(std::string("DROP TABLE IF EXISTS ") + t);
            tr->commit();
            tr->disconnect();
        }
        vr::resetRuntime();
    }

    // The panes' definitions: the details retrieve everything (filter and scroll styles) or the rows of one
    // master row through retrieval arguments (retrieve style).
    void createPanes(bool byArguments)
    {
        ASSERT_EQ(dept->Create(paneSyntax("dept", "code char(10),name char(30)", "code")), 1);
        if (byArguments) {
            ASSERT_EQ(emp->Create(paneSyntax("emp", "emp_id long,dept_code char(10),name char(30)", "emp_id",
                                             " WHERE dept_code = :code", "ARG(NAME = ~\"code~\" TYPE = string)")), 1);
            ASSERT_EQ(task->Create(paneSyntax("task", "task_id long,emp_id long,hours long", "task_id",
                                              " WHERE emp_id = :emp", "ARG(NAME = ~\"emp~\" TYPE = number)")), 1);
        } else {
            ASSERT_EQ(emp->Create(paneSyntax("emp", "emp_id long,dept_code char(10),name char(30)", "emp_id")), 1);
            ASSERT_EQ(task->Create(paneSyntax("task", "task_id long,emp_id long,hours long", "task_id")), 1);
        }
    }

    // dept -> emp on the department code, emp -> task on the employee, every pane retrieving through its
    // own zeb_retrieve; `style` set on the leaves (and so on every level).
    void buildTree(int16_t style)
    {
        createPanes(style == 2);
        emp->ib_retrieveall = task->ib_retrieveall = style != 2;
        for (auto& dw : {dept, emp, task}) ASSERT_EQ(*dw->of_setlinkage(true), 1);
        ASSERT_EQ(*link(emp)->of_linkto(dept), 1);
        ASSERT_EQ(*link(emp)->of_setarguments(std::string("code"), std::string("dept_code")), 1);
        ASSERT_EQ(*link(task)->of_linkto(emp), 1);
        ASSERT_EQ(*link(task)->of_setarguments(std::string("emp_id"), std::string("emp_id")), 1);
        ASSERT_EQ(*link(emp)->of_setusecollinks(style), 0);
        ASSERT_EQ(*link(task)->of_setusecollinks(style), 0);
        ASSERT_EQ(*link(dept)->of_settransobject(tr), 1);
    }

    static vr::Ref<n_cst_dwsrv_linkage> link(const vr::Ref<u_dw_logged>& dw) { return dw->inv_linkage.as<n_cst_dwsrv_linkage>(); }

    // The values of a column over the rows a pane shows: "1,2".
    static std::string column(u_dw& dw, const std::string& name)
    {
        std::string out;
        for (int32_t r = 1; r <= dw.RowCount(); ++r) {
            const auto v = dw.GetItemString(r, name);
            out += (r > 1 ? "," : "") + (v.isNull() ? std::string("NULL") : *v);
        }
        return out;
    }
    static std::string current(u_dw& dw, const std::string& name)
    {
        const int32_t r = dw.GetRow();
        if (r < 1) return "-";
        const auto v = dw.GetItemString(r, name);
        return v.isNull() ? std::string("NULL") : *v;
    }

    // A table as another connection reads it: "code=name;...".
    std::string stored(const std::string& sql)
    {
        vr::Transaction other;
        vr::dbtest::configure(other, GetParam(), "linkage.db");
        if (other.connect() != 0) return "no connection: " + other.SQLErrText;
        std::string out;
        auto cursor = other.openCursor(sql);
        while (cursor && cursor->fetch() == 0) {
            if (!out.empty()) out += ";";
            for (int c = 1; c <= cursor->columnCount(); ++c) out += (c > 1 ? "=" : "") + cursor->value(c).toString();
        }
        cursor.reset();
        other.disconnect();
        return out;
    }

    vr::Ref<vr::Transaction> tr;
    vr::Ref<w_linktest> w;
    vr::Ref<u_dw_logged> dept, emp, task;
};

}  // namespace linktest
