// The program that the killed-scan test starts and kills: it scans the windows of a generated library into the
// security template, one commit per window, and prints "recorded N" after each window it has committed, so
// that the test can kill it part-way through the run. Whatever ends it with a code other than 0 is said in
// one line on standard error, so that the test can show why.
//
// Usage: scan_child <drive c folder> <library> <window count> <DBMS> <Database> <ServerName> <LogID> <DBParm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "runtime/core/object.h"
#include "runtime/db/transaction.h"
#include "runtime/io/drive_map.h"
#include "runtime/library/library_classes.h"
#include "runtime/library/library_functions.h"
#include "scanner/security_library.h"
#include "scanner/u_security.h"
#include "tests/scanner/generated_library.h"

namespace {

// The text on one line: the database's answers come as several ("SQLSTATE = ...\r\n...").
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text.empty() ? std::string("no reason given") : text;
}

int fail(const std::string& why)
{
    std::fprintf(stderr, "scan_child: %s\n", oneLine(why).c_str());
    return 1;
}

int run(char** argv)
{
    vr::DriveMap::instance().setDrives({{'c', argv[1]}});
    scanner::installSecurityLibrary();
    if (vr::SetLibraryList(argv[2]) != 0) return fail("the library list was refused");
    const int windows = std::atoi(argv[3]);
    vr::Ref<vr::Transaction> tr = vr::create<vr::Transaction>();
    tr->DBMS = argv[4];
    tr->Database = argv[5];
    tr->ServerName = argv[6];
    tr->LogID = argv[7];
    tr->DBParm = argv[8];
    if (tr->connect() != 0) return fail("could not connect: " + tr->SQLErrText);
    vr::Ref<u_security> sec = vr::create<u_security>();
    vr::Array<std::string> libs;
    libs[1] = argv[2];
    if (*sec->of_initscanprocess(tr, std::string("gen"), libs) != 1) {
        // The database's own words are kept apart from the summary at the start.
        const std::string server = sec->lastScanServerText();
        return fail("the scan could not start: " + oneLine(sec->lastScanProblem()) + (server.empty() ? "" : " (" + server + ")"));
    }
    for (int i = 1; i <= windows; ++i) {
        vr::Ref<vr::Window> w = vr::library::LibraryClasses::instance().createWindow(scannertest::generatedWindowName(i));
        const int rc = *sec->of_scanwindow(w);
        if (vr::IsValid(w)) vr::destroy(w);
        if (rc != 1)
            return fail("window " + std::to_string(i) + " not recorded (" + std::to_string(rc) + "): " + sec->lastScanProblem());
        // A reader that has gone is a failure to say, not a signal that ends the program without a word.
        if (std::printf("recorded %d\n", i) < 0 || std::fflush(stdout) != 0)
            return fail("could not write to its output after window " + std::to_string(i) + ": " + std::strerror(errno));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 9) {
        std::fprintf(stderr, "usage: scan_child <c folder> <library> <windows> <DBMS> <Database> <ServerName> <LogID> <DBParm>\n");
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return run(argv);
    } catch (const std::exception& e) {
        return fail(std::string("stopped by an error: ") + e.what());
    } catch (...) {
        return fail("stopped by an error of unknown kind");
    }
}
