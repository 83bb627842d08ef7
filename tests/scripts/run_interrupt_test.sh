#!/usr/bin/env bash
# The run command interrupted at each stage, by TERM to its shell or by Ctrl+C (INT to its process group):
# it ends within seconds, says in one sentence the stage it stopped (the one that runs, never one that has
# ended), stops a PostgreSQL server it started that no other run uses, leaves no lock and no process behind,
# and the next run on the folder goes through. A run killed outright leaves its server and runtime folder
# to the next run, which ends them even when it is refused. The run folders' names hold a tab, an escape, a
# C1 control and a byte that is not UTF-8 (on the SQLite road a line break and a carriage return too): every
# line of both roads, two runs on one server's included, names them as the shell writes them.
#
# The run command is the real one, on a tree of its own whose project is a stand-in: its build writes a
# stand-in program, and either can be held (VR_TEST_HOLD=build or program) until the run is interrupted, as
# can the packages' check and, through stand-ins before the system's tools, the display's check and the
# making of the program's runtime folder, and the server's start once its pg_ctl has ended. The other stages are
# held as another run would hold them (a lock on the run folder, a transaction on the database), for initdb by
# stopping the process while it works, and for the check for a running server by its pid file made a named
# pipe, which pg_ctl waits on.
set -euo pipefail
root=$1

work=$(mktemp -d /tmp/vr-run-interrupt.XXXXXX)
chmod 755 "$work"
holders=()
runs=()
virtual_display_pid=
cleanup() {
  local pid data
  for pid in "${holders[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  [ -z "$virtual_display_pid" ] || kill "$virtual_display_pid" 2>/dev/null || true
  # What a run that failed to stop left in its process group (the server's own group aside).
  for pid in "${runs[@]}"; do kill -KILL -- "-$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for data in "$work"/*/postgresql/data; do
    [ -f "$data/postmaster.pid" ] || continue
    (source "$root/scripts/postgres.sh" && VR_PG_OWNER=$(stat -c %U "$data") &&
      vr_pg_as_owner "$(vr_pg_bindir)/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1) || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/expect.sh"
# shellcheck source=../../scripts/stage.sh
source "$root/scripts/stage.sh"

# The stand-in tree: the run command's scripts, the samples, no package to install, and a project whose
# target vrelmont is made by a shell script. And an awk before the system's, which holds the write of the
# run folder's INI file (VR_TEST_HOLD=ini): it stands for a large file, whose write takes long; an xdpyinfo
# that holds the display's check (display), or its second one (display-again), and otherwise asks the
# system's; a mktemp that holds the making of the runtime folder (runtime); and an env that holds the server's
# start (server) once pg_ctl has started it: the step goes on until the run is interrupted, however soon the
# server is ready (run as root, the start runs as the server's user, who writes the mark too); and an mv that
# holds the move of a new server's password file into place (password).
tree=$work/root
stand_in_tree "$tree" "$root"
cat >"$tree/scripts/setup-deps.sh" <<'DEPS'
if [ "$VR_TEST_HOLD" = packages ]; then : >"$VR_TEST_MARKS/packages"; exec sleep 600; fi
DEPS
mkdir -p "$work/marks"
chmod 1777 "$work/marks"
cat >"$tree/scanner/build.sh" <<'BUILD'
if [ "$VR_TEST_HOLD" = build ]; then : >"$VR_TEST_MARKS/build"; exec sleep 600; fi
cat >"$1" <<'PROGRAM'
#!/bin/sh
: >"$VR_TEST_MARKS/program"
if [ "$VR_TEST_HOLD" = program ]; then exec sleep 600; fi
PROGRAM
chmod +x "$1"
BUILD
mkdir -p "$work/bin"
cat >"$work/bin/awk" <<'AWK'
#!/bin/sh
for last; do :; done
if [ "$VR_TEST_HOLD" = ini ] && [ "$last" = "$VR_RUN_DIR/c/windows/Vrelmont.ini" ]; then
  : >"$VR_TEST_MARKS/ini"
  exec sleep 600
fi
exec "$VR_TEST_AWK" "$@"
AWK
chmod +x "$work/bin/awk"
system_awk=$(command -v awk)
cat >"$work/bin/xdpyinfo" <<'XDPYINFO'
#!/bin/sh
if [ "$VR_TEST_HOLD" = display ] || { [ "$VR_TEST_HOLD" = display-again ] && [ -e "$VR_TEST_MARKS/asked" ]; }; then
  : >"$VR_TEST_MARKS/display"
  exec sleep 600
fi
: >"$VR_TEST_MARKS/asked"
exec "$VR_TEST_XDPYINFO" "$@"
XDPYINFO
cat >"$work/bin/mktemp" <<'MKTEMP'
#!/bin/sh
for last; do :; done
case "$last" in
  */vrelmont-runtime.*) if [ "$VR_TEST_HOLD" = runtime ]; then : >"$VR_TEST_MARKS/runtime"; exec sleep 600; fi ;;
esac
exec "$VR_TEST_MKTEMP" "$@"
MKTEMP
cat >"$work/bin/env" <<'ENV'
#!/bin/sh
if [ "$VR_TEST_HOLD" = server ]; then
  case " $* " in
    *"/pg_ctl "*" start ") "$VR_TEST_ENV" "$@" || exit; : >"$VR_TEST_MARKS/server"; exec sleep 600 ;;
  esac
fi
exec "$VR_TEST_ENV" "$@"
ENV
cat >"$work/bin/mv" <<'MV'
#!/bin/sh
for last; do :; done
if [ "$VR_TEST_HOLD" = password ] && [ "${last##*/}" = password ]; then : >"$VR_TEST_MARKS/password"; exec sleep 600; fi
exec "$VR_TEST_MV" "$@"
MV
chmod +x "$work/bin/xdpyinfo" "$work/bin/mktemp" "$work/bin/env" "$work/bin/mv"
system_mktemp=$(command -v mktemp)
system_mv=$(command -v mv)
system_env=$(command -v env)
system_xdpyinfo=$(command -v xdpyinfo) || { echo "xdpyinfo is missing: the run's display check cannot be held"; exit 1; }
# A display of the test's own, which the run's checks find open.
virtual_display || { echo "no virtual display (Xvfb) can be started here"; exit 1; }

# Starts the run command as a terminal would, in a process group (and session) of its own, with INT not
# ignored (a background command of this script would ignore it), on the test's display. Sets run_pid; the
# output goes to $work/$name.out, the private runtime folder into $work/tmp/$name (or the temporary folder
# named).
start_run() {  # name, folder, road, what to hold[, temporary folder's name]
  local tmp=$work/tmp/${5:-$1}
  rm -f "$work/marks/"*
  mkdir -p "$tmp"
  VR_TEST_HOLD=$4 VR_TEST_MARKS=$work/marks VR_RUN_DIR=$2 VR_RUN_DB=$3 TMPDIR=$tmp PATH=$work/bin:$PATH \
    VR_TEST_AWK=$system_awk VR_TEST_MKTEMP=$system_mktemp VR_TEST_XDPYINFO=$system_xdpyinfo VR_TEST_ENV=$system_env \
    VR_TEST_MV=$system_mv DISPLAY=$virtual_display \
    setsid env -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY --default-signal=INT,QUIT \
    bash "$tree/scripts/run.sh" >"$work/$1.out" 2>&1 </dev/null &
  run_pid=$!
  runs+=("$run_pid")
}
# Short waits without a process each (a process is slow to start on a busy machine).
mkfifo "$work/tick"
exec {tick}<>"$work/tick"
pause() { read -r -t "$1" -u "$tick" || true; }
alive() {  # pid: running, not ended and waiting to be reaped
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}
# How long the test waits for a stage to come or a run to end before it gives up: far more than a busy
# machine needs, so that only a run that hangs reaches it (the waits end as soon as what they wait for
# holds).
patience=120
until_true() {  # command: waits until the command succeeds
  local give_up=$((SECONDS + patience))
  until "$@"; do
    # A run that has ended brings nothing more.
    [ -z "$run_pid" ] || alive "$run_pid" || { "$@"; return; }
    [ "$SECONDS" -lt "$give_up" ] || return 1
    pause 0.1
  done
}
has() { [ -e "$work/marks/$1" ]; }
said() { grep -qF -- "$2" "$work/$1.out" 2>/dev/null; }
# The processes of a run's session, whether or not their parent still runs (the server's session aside).
session() {  # the run's pid
  cat /proc/[0-9]*/stat 2>/dev/null | awk -v sid="$1" '
    { line = $0; sub(/^[0-9]+ \(.*\) /, "", line); split(line, f, " "); if (f[4] == sid && f[1] != "Z") print $0 }' || true  # a process may end while its file is read
}
# The first process the run has started whose program is named so, as soon as it runs.
descendant() {  # program's file name
  local pid argv0
  for pid in $(vr_stage_tree "$run_pid"); do
    read -r -d '' argv0 2>/dev/null <"/proc/$pid/cmdline" || true
    if [ "${argv0##*/}" = "$1" ]; then echo "$pid"; return 0; fi
  done
  return 1
}
# Stops a process as soon as it runs, so that the stage it serves lasts until the run is interrupted; it
# goes on (frozen) when released.
frozen=
freeze() {  # command that prints the process's pid when it runs
  local pid give_up=$((SECONDS + patience))
  while [ "$SECONDS" -lt "$give_up" ]; do
    if pid=$("$@") && [ -n "$pid" ]; then kill -STOP "$pid" && frozen=$pid && return 0; fi
    alive "$run_pid" || return 1
    pause 0.005
  done
  return 1
}
# The server's process once it runs (initdb's own backend writes the file first, with its number negated).
postmaster() { local pid; read -r pid 2>/dev/null <"$data/data/postmaster.pid" && [ "$pid" -gt 0 ] 2>/dev/null && echo "$pid"; }
# Ends what the test held for the run (see hold).
release() {
  local pid
  for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  holders=()
}
unlocked() { [ ! -e "$1" ] || flock -n "$1" true; }

# Interrupts the run with a signal (TERM to its shell, INT to its process group as Ctrl+C sends it) and
# checks how it ends: within seconds, saying what it stopped, nothing left behind in its folder. Within
# seconds: far sooner than what holds the stage would let it go (600 seconds), with room for a busy machine.
prompt=30
own_lines='^(== |   |\[[0-9]+/[0-9]+\] |Interrupted: stopped |The PostgreSQL server of |PostgreSQL server on |Log on |\(made when |The run command (made|granted) the role )'
interrupt() {  # name, folder, signal, what it stopped
  local name=$1 env_dir=$2 signal=$3 stage=$4 started rc=0 sid=$run_pid
  expect "$name: still runs when it is interrupted" alive "$run_pid"
  started=$(date +%s%N)
  if [ "$signal" = INT ]; then kill -INT -- "-$run_pid" || true; else kill -TERM "$run_pid" || true; fi
  # What the test froze goes on, as it would by itself.
  if [ -n "$frozen" ]; then kill -CONT "$frozen" 2>/dev/null || true; frozen=; fi
  until_true eval '! alive "$run_pid"' || true
  if alive "$run_pid"; then
    expect "$name: ends after $signal" false
    kill -KILL -- "-$run_pid" 2>/dev/null || true
  fi
  wait "$run_pid" || rc=$?
  run_pid=
  release
  local tenths=$((($(date +%s%N) - started) / 100000000))
  expect "$name: ends within seconds after $signal (in $tenths tenths of a second)" [ "$tenths" -le $((prompt * 10)) ]
  expect "$name: ends with the signal's code ($rc)" [ "$rc" = "$([ "$signal" = INT ] && echo 130 || echo 143)" ]
  expect "$name: says it stopped $stage" said "$name" "Interrupted: stopped $stage."
  # Nothing but the run's own lines: no tool's word for the signal ("Interrupt", "Terminated") among them.
  expect "$name: says nothing but its own lines" eval '! grep -vE "$own_lines" "$work/$name.out"'
  expect "$name: each line shown as it is, a name as the shell writes it" lines_shown "$work/$name.out"
  local left
  left=$(session "$sid")
  expect "$name: leaves no process of its own (${left//$'\n'/; })" [ -z "$left" ]
  local lock free=1
  for lock in "$tree/build" "$env_dir" "$env_dir/c/windows" "$env_dir/postgresql"; do unlocked "$lock" || free=; done
  expect "$name: leaves no lock held" [ -n "$free" ]
  expect "$name: leaves no runtime folder" [ -z "$(ls "$work/tmp/$name")" ]
  echo "--- what the run said:"
  sed 's/^/    /' "$work/$name.out"
}
# The next run on the folder goes through to the program and ends.
next_run() {  # name, folder, road[, temporary folder's name]
  local rc=0
  start_run "$1" "$2" "$3" none "${4:-}"
  until_true eval '! alive "$run_pid"' || true
  kill -KILL "$run_pid" 2>/dev/null || true
  wait "$run_pid" || rc=$?
  run_pid=
  expect "$1: the next run goes through ($rc: $(tail -1 "$work/$1.out"))" eval '[ "$rc" = 0 ] && has program'
  expect "$1: each line shown as it is, a name as the shell writes it" lines_shown "$work/$1.out"
}

# The SQLite road, on a run folder named with a line break and a carriage return, which that road takes: what
# each run says it stopped names it on one line, as the shell writes it. Each run after an interrupted one
# must get past the stage that one stopped in: a lock left held, or anything half made, would hold it there.
sq=$work/$'s\nq\r\t\e\xc2\x9b\xff'
shown() { local LC_ALL=C.UTF-8; printf %q "$1"; }
# Before the build: the checks (the display's held), then the packages', then the checks once more (the
# display asked again, its tools installed).
start_run display-int "$sq" sqlite display
until_true has display || true
interrupt display-int "$sq" INT "the checks before the build"
start_run packages-int "$sq" sqlite packages
until_true has packages || true
interrupt packages-int "$sq" INT "the check of the packages the build needs"
start_run display-again-int "$sq" sqlite display-again
until_true has display || true
expect "display-again-int: held after the packages' check" said display-again-int "== Checking the packages"
interrupt display-again-int "$sq" INT "the checks before the build"
start_run build-term "$sq" sqlite build
until_true has build || true
interrupt build-term "$sq" TERM "the build of the program"
start_run build-int "$sq" sqlite build
until_true has build || true
interrupt build-int "$sq" INT "the build of the program"

# The run folder held by another run while this one would copy the sample machine into it.
mkdir -p "$sq"
bash -c 'exec {fd}<"$1" && flock "$fd" && exec sleep 600' _ "$sq" & holders+=($!)
until_true eval '! flock -n "$sq" true' || true
start_run copy-term "$sq" sqlite none
until_true said copy-term "== Preparing the sample machine" || true
interrupt copy-term "$sq" TERM "the copy of the sample machine into $(shown "$sq")"

# Once "== Starting the program" is said, the program's start (its runtime folder made) is what runs.
start_run runtime-int "$sq" sqlite runtime
until_true has runtime || true
expect "runtime-int: held once \"== Starting the program\" is said" said runtime-int "== Starting the program"
interrupt runtime-int "$sq" INT "the start of the program"

start_run program-term "$sq" sqlite program
until_true has program || true
interrupt program-term "$sq" TERM "the program"

# The database file written by another program while the tables would be created in it: one table is
# missing, and the other program's transaction keeps the run from writing (reading, it checks the file).
db=$sq/c/vrelmont/vrsecurity.db
sqlite3 "$db" "DROP TABLE security_info" || true
rm -f "$work/marks/held"
python3 -c 'import sqlite3, sys, time
c = sqlite3.connect(sys.argv[1], isolation_level=None)
c.execute("BEGIN IMMEDIATE")
open(sys.argv[2], "w").close()
time.sleep(600)' "$db" "$work/marks/held" & holders+=($!)
until_true has held || true
start_run tables-int "$sq" sqlite none
until_true said tables-int "== Preparing the sample machine" || true
until_true descendant sqlite3 >/dev/null || true
interrupt tables-int "$sq" INT "the creation of the security tables in $(shown "$db")"

start_run program-int "$sq" sqlite program
until_true has program || true
interrupt program-int "$sq" INT "the program"
expect "program-int: the missing table was made" eval '[ "$(sqlite3 "$db" "SELECT count(*) FROM security_info")" = 0 ]'

# The copy's INI file being written, its [Database] section replaced, when the run is interrupted: the file
# is left as it was, and no file of the write's beside it.
ini=$sq/c/windows/Vrelmont.ini
ini_before=$(cksum <"$ini")
start_run ini-int "$sq" sqlite ini
until_true has ini || true
interrupt ini-int "$sq" INT "the writing of section [Database] of $(shown "$ini")"
expect "ini-int: the INI file as it was, nothing of the write's beside it ($(ls "$sq/c/windows" | tr '\n' ' '))" \
  eval '[ "$(cksum <"$ini")" = "$ini_before" ] && [ "$(ls "$sq/c/windows")" = "$(printf "Vrelmont.ini\nwin.ini")" ]'
next_run sqlite-next "$sq" sqlite

# A run killed outright (KILL to the run command) leaves its runtime folder, which its program may still use.
# The next run removes it once neither lives, and never the folder of a run or a program that lives.
start_run killed "$sq" sqlite program
until_true has program || true
killed_pid=$run_pid
kept=$(cd "$work/tmp/killed" && echo vrelmont-runtime.*)
next_keeps() {  # what the killed run is in
  next_run after-killed "$sq" sqlite killed
  expect "a run that $1: the next run keeps its runtime folder" [ "$(ls "$work/tmp/killed")" = "$kept" ]
}
next_keeps "still runs"
kill -KILL "$killed_pid"
{ wait "$killed_pid"; } 2>/dev/null || true
next_keeps "was killed while its program runs"
kill -KILL -- "-$killed_pid"
until_true eval '[ -z "$(session "$killed_pid")" ]' || true
next_run after-killed "$sq" sqlite killed
expect "a run killed with its program: the next run removes its runtime folder" [ -z "$(ls "$work/tmp/killed")" ]

if ! (source "$root/scripts/postgres.sh" && vr_pg_bindir >/dev/null); then
  echo "no PostgreSQL server binaries: the PostgreSQL road is not checked"
  [ "$failures" -eq 0 ] || exit 1
  exit 77
fi

# The PostgreSQL road. initdb, and the server's start, are held by stopping their process as it works.
pg=$work/$'p\tg\e\xc2\x9b\xff'
data=$pg/postgresql
server_down() { [ ! -f "$data/data/postmaster.pid" ]; }
# The new server's password, written beside its place, held as it is moved there: the run leaves neither it
# nor the file it was writing.
start_run password-int "$pg" postgresql password
until_true has password || true
interrupt password-int "$pg" INT "the start of the PostgreSQL server of $(shown "$data")"
expect "password-int: no password left, nor the files it was writing" \
  eval '[ ! -e "$data/password" ] && [ ! -e "$data/new.password" ] && [ ! -e "$data/initdb.password" ]'
start_run initdb-term "$pg" postgresql none
freeze descendant initdb || true
interrupt initdb-term "$pg" TERM "the creation of the PostgreSQL server's data in $(shown "$data/data")"
expect "initdb-term: no half-made data left" eval '[ ! -e "$data/data/PG_VERSION" ] && [ ! -e "$data/data.initdb" ]'
expect "initdb-term: no password left in the clear" test ! -e "$data/initdb.password"
expect "initdb-term: initdb's log holds no word of the run's" eval '! grep -q Interrupted "$data/initdb.log"'

# A run killed outright (KILL to its whole session) while initdb works, once the data's PG_VERSION is written
# (the cluster's control file comes later): the next run makes the data anew, and goes on to the server's
# start (start-int).
start_run initdb-killed "$pg" postgresql none
until_true eval 'compgen -G "$data/data*/PG_VERSION" >/dev/null' || true
kill -KILL -- "-$run_pid" 2>/dev/null || true
wait "$run_pid" 2>/dev/null || true
until_true eval '[ -z "$(session "$run_pid")" ]' || true
run_pid=

# What an initdb cut short can leave all the same (its server process writing on after initdb cleared the
# folder, or a run killed outright, that process's lock file included): files of initdb's, but no
# PG_VERSION. The next run makes the data anew.
mkdir -p "$data/data.initdb/base/1"
: >"$data/data.initdb/base/1/1259"
echo 4242 >"$data/data.initdb/postmaster.pid"
# The server's start held: its server, stopped as soon as the test sees it run, keeps pg_ctl waiting where
# it is not ready by then; else pg_ctl ends, and the stand-in env holds the step. Either way the run is in the
# server's start until it is interrupted.
start_run start-int "$pg" postgresql server
freeze postmaster || true
expect "start-int: held in the server's start, its server running" eval 'postmaster >/dev/null'
interrupt start-int "$pg" INT "the start of the PostgreSQL server of $(shown "$data")"
expect "start-int: the server is stopped" server_down

# The check for a server already running, held where pg_ctl reads the server's pid file (a named pipe it
# waits on), by Ctrl+C and by TERM.
mkfifo "$data/data/postmaster.pid"
chown --reference="$data/data" "$data/data/postmaster.pid"
for signal in INT TERM; do
  start_run "status-$signal" "$pg" postgresql none
  until_true descendant pg_ctl >/dev/null || true
  interrupt "status-$signal" "$pg" "$signal" "the check for a running PostgreSQL server of $(shown "$data")"
done
rm "$data/data/postmaster.pid"

# Two runs on the folder: the first one's program uses the server while the second is interrupted in the
# creation of the tables, held there by a transaction that creates one of them too.
start_run user "$pg" postgresql program
until_true has program || true
read -r port < <(sed -n 's/^DBParm=port=//p' "$pg/c/windows/Vrelmont.ini")
pg_user=$(sed -n 's/^Log on as user \([^ ]*\) .*/\1/p' "$work/user.out")
sql() { PGPASSFILE=$data/password psql -w -h 127.0.0.1 -p "$port" -U "$pg_user" -d vrsecurity -tAq "$@"; }
sql -c "DROP TABLE security_info"
PGAPPNAME=holder PGPASSFILE=$data/password psql -w -h 127.0.0.1 -p "$port" -U "$pg_user" -d vrsecurity -q \
  -c "BEGIN; CREATE TABLE security_info (x integer); SELECT pg_sleep(600);" >/dev/null 2>&1 & holders+=($!)
# The holder's table made (it sleeps in its transaction) before the run comes to make its own.
holding() { [ "$(sql -c "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'holder' AND wait_event = 'PgSleep'")" = 1 ]; }
until_true holding || true
user_pid=$run_pid
start_run tables-term "$pg" postgresql none
waiting_for_lock() { [ "$(sql -c "SELECT count(*) > 0 FROM pg_stat_activity WHERE wait_event_type = 'Lock'")" = t ]; }
until_true waiting_for_lock || true
interrupt tables-term "$pg" TERM "the creation of the security tables on the PostgreSQL server of $(shown "$data")"
expect "tables-term: says it joins the server another run uses" \
  said tables-term "database vrsecurity, already running for another run on $(shown "$data"): this run uses it too"
expect "tables-term: says the server keeps running for the other run" \
  said tables-term "The PostgreSQL server of $(shown "$data") keeps running: another run uses it."
expect "tables-term: the other run's server still answers" eval '[ "$(sql -c "SELECT 1")" = 1 ]'
sql -c "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'holder'" >/dev/null
next_run tables-next-pg "$pg" postgresql
expect "tables-next-pg: the tables are all there" eval '[ "$(sql -c "SELECT count(*) FROM security_info")" = 0 ]'

run_pid=$user_pid
interrupt user "$pg" INT "the program"
expect "user: names where the server listens and its data, and the password file" eval 'said user "(data in $(shown "$data/data"))" &&
  said user "password that follows the last colon in $(shown "$data/password")"'
expect "user: says the server was stopped, the last run using it ended" said user "The PostgreSQL server of $(shown "$data") was stopped."
expect "user: the server is stopped" server_down
expect "the server's data stays" test -f "$data/data/PG_VERSION"

# The same on this road, which writes its own [Database] section: the server this run started is stopped.
ini=$pg/c/windows/Vrelmont.ini
ini_before=$(cksum <"$ini")
start_run ini-term "$pg" postgresql ini
until_true has ini || true
interrupt ini-term "$pg" TERM "the writing of section [Database] of $(shown "$ini")"
expect "ini-term: says the server was stopped" said ini-term "The PostgreSQL server of $(shown "$data") was stopped."
expect "ini-term: the INI file as it was, nothing of the write's beside it ($(ls "$pg/c/windows" | tr '\n' ' '))" \
  eval '[ "$(cksum <"$ini")" = "$ini_before" ] && [ "$(ls "$pg/c/windows")" = "$(printf "Vrelmont.ini\nwin.ini")" ]'

# Ctrl+C to a run whose output goes through a pipe (into tee, say): the reader ends with it, and what the
# run says goes nowhere; it still stops its server and frees the folder.
mkdir -p "$work/tmp/piped"
VR_TEST_HOLD=program VR_TEST_MARKS=$work/marks VR_RUN_DIR=$pg VR_RUN_DB=postgresql TMPDIR=$work/tmp/piped \
  DISPLAY=$virtual_display setsid env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR --default-signal=INT,QUIT \
  bash -c 'bash "$1" 2>&1 | cat >"$2"' _ "$tree/scripts/run.sh" "$work/piped.out" </dev/null &
run_pid=$!
runs+=("$run_pid")
rm -f "$work/marks/"*
until_true has program || true
piped=$run_pid
kill -INT -- "-$piped" || true
run_pid=
until_true eval '[ -z "$(session "$piped")" ]' || true
wait "$piped" || true
expect "piped: ends within seconds, leaving no process of its own" [ -z "$(session "$piped")" ]
expect "piped: the server is stopped" server_down
expect "piped: leaves no lock held" eval 'unlocked "$data" && unlocked "$pg" && unlocked "$tree/build"'

# A run killed outright (KILL to its whole session) at its program leaves its server, and its runtime folder.
# The next run on the folder, refused before the build (its password file a link to a file others may read,
# which is not the run command's to make private), stops that server, which no run uses any more, and
# removes that runtime folder, as a run that goes through would; the link and its file stay as they were.
start_run killed-pg "$pg" postgresql program
until_true has program || true
kill -KILL -- "-$run_pid" 2>/dev/null || true
wait "$run_pid" 2>/dev/null || true
until_true eval '[ -z "$(session "$run_pid")" ]' || true
run_pid=
expect "killed-pg: its server still runs, its runtime folder is there" eval '! server_down && [ -n "$(ls "$work/tmp/killed-pg")" ]'
expect "killed-pg: its server does not hold the folder's mark of the PostgreSQL road" unlocked "$pg/.vrelmont-road.postgresql"
mv "$data/password" "$work/password"
chmod 644 "$work/password"
ln -s "$work/password" "$data/password"
before=$(find "$data/password" "$work/password" -printf '%p %m %u %s %T@ %l\n')
start_run refused-pg "$pg" postgresql none killed-pg
until_true eval '! alive "$run_pid"' || true
rc=0
wait "$run_pid" || rc=$?
run_pid=
expect "refused-pg: the next run is refused before the build, in one sentence naming the password file ($rc)" \
  eval '[ "$rc" = 1 ] && [ "$(wc -l <"$work/refused-pg.out")" = 1 ] && lines_shown "$work/refused-pg.out" &&
    grep -qF "password file cannot be used ($(shown "$data/password") has the mode 644, open to others, and it is a link" "$work/refused-pg.out"'
expect "refused-pg: it stops the killed run's server" server_down
expect "refused-pg: it removes the killed run's runtime folder" [ -z "$(ls "$work/tmp/killed-pg")" ]
expect "refused-pg: the password file's link and its file as they were" \
  [ "$(find "$data/password" "$work/password" -printf '%p %m %u %s %T@ %l\n')" = "$before" ]
cat "$work/refused-pg.out"

[ "$failures" -eq 0 ]
