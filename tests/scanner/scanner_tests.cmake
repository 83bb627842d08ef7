# The scanner's tests are one program per line they follow, so that CTest runs them side by side: the scan
# (scan/), the rights at run time (rights/), the roads that send a command by name or close a window past a
# right (commands/), the saves that write rows a right may close (saves/), the rows that panes of several
# windows share (shared/), the changes those rows hold where the save is closed and what a close across
# sheets asks and writes (held/), who made each change and what each close asks for and writes first (owned/),
# and the names the rights find their rows by (names/). Each folder compiles
# every *.cpp in it (a new test file needs no list edit) against the same libraries, and the shared fixtures'
# SOURCES it names; the fixtures they share stay in this folder. A program too long for one test is run as
# SHARDS tests, each with the limit TIMEOUT (vr_test).
function(vr_scanner_test_dir name)
  cmake_parse_arguments(A "" "SHARDS;TIMEOUT" "SOURCES" ${ARGN})
  vr_test_dir(${name} DEPS vr_scanner vr_menus vr_frame vr_dwservices_find vr_dwservices_find_windows
              vr_dwservices_printpreview vr_dwservices_linkage vr_dwservices_multitable Qt6::Widgets SOURCES ${A_SOURCES}
              SHARDS ${A_SHARDS} TIMEOUT ${A_TIMEOUT})
endfunction()
