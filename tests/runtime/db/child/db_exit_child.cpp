// A small program that ends with a connected transaction holding uncommitted work, run as a child process by
// the transaction exit test: it returns from main without a run, or halts from a script of its run. It must
// exit with status 0 and leave the uncommitted row unwritten.
//
// Usage: db_exit_child halt|return <DBMS> <Database> <ServerName> <LogID> <DBParm>
#include <cstdio>
#include <string>

#include "runtime/core/application.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/globals.h"
#include "runtime/core/object.h"
#include "runtime/db/transaction.h"

int main(int argc, char** argv)
{
    const std::string mode = argc == 7 ? argv[1] : "";
    if (mode != "halt" && mode != "return") {
        std::fprintf(stderr, "usage: db_exit_child halt|return <DBMS> <Database> <ServerName> <LogID> <DBParm>\n");
        return 2;
    }
    vr::Ref<vr::Transaction> tr = vr::create<vr::Transaction>();
    tr->DBMS = argv[2];
    tr->Database = argv[3];
    tr->ServerName = argv[4];
    tr->LogID = argv[5];
    tr->DBParm = argv[6];
    if (tr->connect() != 0 || tr->executeImmediate("INSERT INTO exit_rows VALUES (1)") != 0) {
        std::fprintf(stderr, "db_exit_child: %s\n", tr->SQLErrText.c_str());
        return 1;
    }
    vr::globals().sqlca = tr;
    if (mode == "return") return 0;
    vr::Ref<vr::Application> app = vr::create<vr::Application>();
    vr::runApplication(app, "", [] { vr::dispatch([] { vr::halt(); }); });
    return vr::halted() ? 0 : 3;
}
