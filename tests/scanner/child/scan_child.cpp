// The program that the killed-scan test starts and kills: it scans the windows of a generated library into the
// security template, one commit per window, and prints "recorded N" after each window it has committed, so
// that the test can kill it part-way through the run.
//
// Usage: scan_child <drive c folder> <library> <window count> <DBMS> <Database> <ServerName> <LogID> <DBParm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/core/object.h"
#include "runtime/db/transaction.h"
#include "runtime/io/drive_map.h"
#include "runtime/library/library_classes.h"
#include "runtime/library/library_functions.h"
#include "scanner/security_library.h"
#include "scanner/u_security.h"
#include "tests/scanner/generated_library.h"

int main(int argc, char** argv)
{
    if (argc != 9) {
        std::fprintf(stderr, "usage: scan_child <c folder> <library> <windows> <DBMS> <Database> <ServerName> <LogID> <DBParm>\n");
        return 2;
    }
    vr::DriveMap::instance().setDrives({{'c', argv[1]}});
    scanner::installSecurityLibrary();
    if (vr::SetLibraryList(argv[2]) != 0) {
        std::fprintf(stderr, "scan_child: the library list was refused\n");
        return 1;
    }
    const int windows = std::atoi(argv[3]);
    vr::Ref<vr::Transaction> tr = vr::create<vr::Transaction>();
    tr->DBMS = argv[4];
    tr->Database = argv[5];
    tr->ServerName = argv[6];
    tr->LogID = argv[7];
    tr->DBParm = argv[8];
    if (tr->connect() != 0) {
        std::fprintf(stderr, "scan_child: %s\n", tr->SQLErrText.c_str());
        return 1;
    }
    vr::Ref<u_security> sec = vr::create<u_security>();
    vr::Array<std::string> libs;
    libs[1] = argv[2];
    if (*sec->of_initscanprocess(tr, std::string("gen"), libs) != 1) {
        std::fprintf(stderr, "scan_child: the scan could not start: %s\n", sec->lastScanProblem().c_str());
        return 1;
    }
    for (int i = 1; i <= windows; ++i) {
        vr::Ref<vr::Window> w = vr::library::LibraryClasses::instance().createWindow(scannertest::generatedWindowName(i));
        const int rc = *sec->of_scanwindow(w);
        if (vr::IsValid(w)) vr::destroy(w);
        if (rc != 1) {
            std::fprintf(stderr, "scan_child: window %d not recorded: %s\n", i, sec->lastScanProblem().c_str());
            return 1;
        }
        std::printf("recorded %d\n", i);
        std::fflush(stdout);
    }
    return 0;
}
