#!/usr/bin/env bash
# Two runs of the run command on one run folder at once. Their writes to the folder's Vrelmont.ini must both
# land, and on the PostgreSQL road they must share the one server of the folder: neither stops it under the
# other, a run that was killed does not keep it running, and the last run to end stops it. Two runs on one
# folder on different roads: the second is refused while the first holds the folder.
set -euo pipefail
root=$1
source "$root/scripts/run-env.sh"

work=$(mktemp -d /tmp/vr-run-together.XXXXXX)
chmod 755 "$work"
runs=()
virtual_display_pid=
cleanup() {
  local pid
  for pid in "${runs[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -z "$virtual_display_pid" ] || kill "$virtual_display_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ -f "$work/env/postgresql/data/postmaster.pid" ]; then
    (source "$root/scripts/postgres.sh" && VR_PG_OWNER=$(stat -c %U "$work/env/postgresql/data") &&
      vr_pg_as_owner "$(vr_pg_bindir)/pg_ctl" -D "$work/env/postgresql/data" -m immediate -w stop >/dev/null 2>&1) || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/expect.sh"

# Two writers of one INI file at once, each its own section, many times over: both succeed, and the file
# ends with the user's section and both of theirs.
ini=$work/ini/Vrelmont.ini
mkdir -p "$work/ini"
failed=0 lost=0
for round in $(seq 15); do
  printf '[Logon]\nDefault=someone\n' >"$ini"
  (printf 'DBMS=SQLite\n' | vr_run_set_ini_section "$ini" Database) 2>>"$work/ini.err" & first=$!
  (printf 'Kept=%s\n' "$round" | vr_run_set_ini_section "$ini" Other) 2>>"$work/ini.err" & second=$!
  wait "$first" || failed=$((failed + 1))
  wait "$second" || failed=$((failed + 1))
  for line in Default=someone DBMS=SQLite "Kept=$round"; do
    grep -qxF "$line" "$ini" || { lost=$((lost + 1)); break; }
  done
done
expect "two writers at once: none fails ($failed failed: $(sort -u "$work/ini.err" | head -1))" [ "$failed" = 0 ]
expect "two writers at once: no section lost ($lost rounds lost one)" [ "$lost" = 0 ]
expect "two writers at once: no file of theirs left beside the INI" [ "$(ls "$work/ini")" = Vrelmont.ini ]

# Two SQLite-road starts at once on a new run folder: both prepare it.
both=0
for round in 1 2 3; do
  rm -rf "$work/sq"
  pids=()
  for run in 1 2; do
    bash -c 'source "$1/scripts/run-env.sh" && vr_run_copy_env "$1" "$2" && vr_run_sqlite "$1" "$2"' _ "$root" "$work/sq" \
      >/dev/null 2>>"$work/sq.err" &
    pids+=($!)
  done
  ok=1
  for pid in "${pids[@]}"; do wait "$pid" || ok=0; done
  both=$((both + ok))
done
expect "two SQLite starts at once both prepare the folder ($(sort -u "$work/sq.err" | head -1))" [ "$both" = 3 ]

if ! (source "$root/scripts/postgres.sh" && vr_pg_bindir >/dev/null); then
  echo "no PostgreSQL server binaries: the PostgreSQL road is not checked"
  [ "$failures" -eq 0 ] || exit 1
  exit 77
fi

# One run on the PostgreSQL road, in a shell of its own as scripts/run.sh is: it starts (or joins) the
# folder's server, says where it listens (what it says in $work/NAME.out), and leaves when told to.
env_dir=$work/env
start_run() {  # name, environment assignments...
  env "${@:2}" bash -c '
    source "$1/scripts/run-env.sh"
    vr_run_copy_env "$1" "$2" && vr_run_postgresql "$1" "$2" >"$3.out" || exit 1
    printf "%s %s %s\n" "$VR_PG_PORT" "$VR_PG_USER" "$VR_PG_PASSFILE" >"$3.where"
    while [ ! -e "$3.leave" ]; do sleep 0.05; done
    vr_pg_stop' _ "$root" "$env_dir" "$work/$1" &
  runs+=($!)
  eval "run_$1=$!"
}
wait_where() {  # name: waits until the run says where its server listens (false when it ends first)
  local pid give_up=$((SECONDS + 120))  # only a run that hangs takes this long, on the busiest machine
  eval "pid=\$run_$1"
  until [ -s "$work/$1.where" ]; do
    kill -0 "$pid" 2>/dev/null || [ -s "$work/$1.where" ] || return 1
    [ "$SECONDS" -lt "$give_up" ] || return 1
    sleep 0.05
  done
}
leave() {  # name: tells the run to leave and waits for it
  local pid
  touch "$work/$1.leave"
  eval "pid=\$run_$1"
  wait "$pid"
}
answers() {  # name: the server the run was given answers a query with the folder's password
  local port user passfile
  read -r port user passfile <"$work/$1.where" || return 1
  [ "$(PGPASSFILE=$passfile psql -w -h 127.0.0.1 -p "$port" -U "$user" -d vrsecurity -tAc 'SELECT 1' 2>/dev/null)" = 1 ]
}
port_of() { cut -d' ' -f1 "$work/$1.where" 2>/dev/null || echo "none for $1"; }
stopped() { ! pg_isready -q -h 127.0.0.1 -p "$(port_of "$1")" -t 2 >/dev/null 2>&1; }

# The two runs start together: one starts the server, the other joins it. The first makes the server's data,
# and is held as it moves the server's password file into place (an mv before the system's, until the test
# lets it go), the second waiting for the server meanwhile: the file is never seen cut short. It is not there
# yet, and the one written beside it is whole, readable by its owner only.
mkdir -p "$work/bin"
cat >"$work/bin/mv" <<'MV'
#!/bin/sh
for last; do :; done
if [ "${last##*/}" = password ]; then
  : >"$VR_TEST_HOLD.held"
  read -r _ <"$VR_TEST_HOLD.go"
fi
exec "$VR_TEST_MV" "$@"
MV
chmod +x "$work/bin/mv"
mkfifo "$work/a.go"
start_run a PATH="$work/bin:$PATH" VR_TEST_MV="$(command -v mv)" VR_TEST_HOLD="$work/a"
give_up=$((SECONDS + 120))  # only a run that hangs takes this long, on the busiest machine
until [ -e "$work/a.held" ] || ! kill -0 "$run_a" 2>/dev/null || [ "$SECONDS" -ge "$give_up" ]; do sleep 0.05; done
start_run b
until grep -q "^Another run is starting" "$work/b.out" 2>/dev/null || ! kill -0 "$run_b" 2>/dev/null ||
  [ "$SECONDS" -ge "$give_up" ]; do sleep 0.05; done
kept_dir=$env_dir/postgresql
expect "a run writing the server's password file while another run of the folder waits: not there half written" \
  eval '[ -e "$work/a.held" ] && [ ! -e "$kept_dir/password" ] && grep -q "^Another run is starting" "$work/b.out"'
expect "... the one written beside it whole, readable by its owner only" \
  eval '[ "$(stat -c %a "$kept_dir/new.password")" = 600 ] &&
    grep -qx "127\.0\.0\.1:\*:\*:$(id -un | sed "s/^root$/postgres/"):[A-Za-z0-9]\{20,\}" "$kept_dir/new.password"'
[ ! -e "$work/a.held" ] || ! kill -0 "$run_a" 2>/dev/null || echo go >"$work/a.go"
expect "two PostgreSQL runs at once both start" wait_where a
wait_where b || true
expect "both runs use one server" [ "$(port_of a)" = "$(port_of b)" ]
expect "the first run's server still answers once the second has started" answers a
expect "the second run's server answers" answers b
leave a
expect "the second run's server still answers after the first run has ended" answers b

# A third run joins and is killed: the server does not wait for it; the last run alive stops it.
start_run c
wait_where c || true
expect "a third run joins the same server" [ "$(port_of c)" = "$(port_of b)" ]
kill -9 "$run_c"
wait "$run_c" 2>/dev/null || true
expect "the server answers after a run was killed" answers b
leave b
expect "the last run to end stops the server" stopped b
expect "the server's data stays" test -f "$env_dir/postgresql/data/PG_VERSION"

# Two runs on one run folder on the two roads. While a run on one road holds the folder (its program runs),
# a run on the other road is refused before the build in one sentence on one line naming the road that holds
# it, and changes nothing: [Database] keeps the first run's settings, by which its program logs on, and no
# server starts, or stops under it. The run command is the real one, on a tree whose build stands in: its
# program runs until told to leave, and when asked opens two sessions on the server by the server's client
# library, as the program's connection does (as the server's user, and as VR_TEST_ROLE with the password
# in VR_TEST_ROLE_PASSWORD), and writes what each answers to a division by zero; as it starts, it writes the
# PostgreSQL variables it was given. The display is one of the test's own, which the run's checks find open.
tree=$work/tree
stand_in_tree "$tree" "$root"
cat >"$tree/scanner/build.sh" <<'BUILD'
cat >"$1" <<'PROGRAM'
#!/bin/sh
marks=$VR_TEST_MARKS/$VR_TEST_NAME
zero() { LC_ALL=C LANGUAGE= psql -w -h "$VR_PG_HOST" -p "$VR_PG_PORT" -d "$VR_PG_DB" -tAc 'SELECT 1/0' "$@" 2>&1; }
env | grep '^PG' | sort >"$marks.env"
: >"$marks.started"
while [ ! -e "$marks.leave" ]; do
  if [ -e "$marks.ask" ] && [ ! -e "$marks.words" ]; then
    { PGPASSFILE=$VR_PG_PASSFILE zero -U "$VR_PG_USER"; PGPASSWORD=$VR_TEST_ROLE_PASSWORD zero -U "$VR_TEST_ROLE"; } |
      sed 's/^[A-Z]*: *//' >"$marks.said" && mv "$marks.said" "$marks.words"
  fi
  sleep 0.05
done
PROGRAM
chmod +x "$1"
BUILD
mkdir "$work/marks"
roads=$work/roads
ini=$roads/c/windows/Vrelmont.ini
virtual_display || { echo "no virtual display (Xvfb) can be started here"; exit 1; }
road_run() {  # name, road, environment assignments...: the run command on the folder, its answer in $work/NAME.out
  VR_TEST_MARKS=$work/marks VR_TEST_NAME=$1 VR_RUN_DIR=$roads VR_RUN_DB=$2 TMPDIR=$work DISPLAY=$virtual_display \
    env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "${@:3}" bash "$tree/scripts/run.sh" >"$work/$1.out" 2>&1 </dev/null
}
held_by() {  # name, road, environment assignments...: a run on the road whose program runs until it is told to leave
  road_run "$@" &
  runs+=($!)
  eval "run_$1=$!"
  local give_up=$((SECONDS + 120))  # only a run that hangs takes this long, on the busiest machine
  until [ -e "$work/marks/$1.started" ]; do
    kill -0 "${runs[-1]}" 2>/dev/null && [ "$SECONDS" -lt "$give_up" ] || { cat "$work/$1.out"; return 1; }
    sleep 0.05
  done
}
# What the folder holds, each file's mode, size and time, but for what a running server writes as it runs
# (its data and its log), of which only the names and modes count.
folder_state() {
  find "$roads" \( -path "$roads/postgresql/data" -o -path "$roads/postgresql/server.log" \) -prune -printf '%p %m\n' \
    -o -printf '%p %m %s %T@\n' | sort
}
refused_by() {  # name, road, the name of the road that holds the folder
  local name=$1 road=$2 holding=$3 rc=0 before pid give_up=$((SECONDS + 120))
  before=$(folder_state)
  # A run let through (its program started) is told to leave at once, and one that hangs is stopped after a
  # wait only a hang takes on the busiest machine: either fails the checks below instead of holding the test.
  road_run "$name" "$road" &
  pid=$!
  runs+=("$pid")
  while kill -0 "$pid" 2>/dev/null; do
    if [ -e "$work/marks/$name.started" ]; then
      touch "$work/marks/$name.leave"
    elif [ "$SECONDS" -ge "$give_up" ]; then
      echo "the run on the $road road has not ended after 120 seconds: stopped"
      kill -TERM $(pgrep -P "$pid") "$pid" 2>/dev/null || true
      give_up=$((SECONDS + 120))
    fi
    sleep 0.05
  done
  wait "$pid" || rc=$?
  expect "a run on the $road road while a run on the $holding road holds the folder: refused before the build" \
    eval '[ "$rc" = 1 ] && [ ! -e "$work/marks/$name.started" ]'
  expect "... in one sentence on one line naming the road that holds it and what to do" \
    eval '[ "$(wc -l <"$work/$name.out")" = 1 ] && grep -qF "The run folder $roads is held by a run on the $holding road, " "$work/$name.out" &&
      grep -qF "VR_RUN_DB=" "$work/$name.out"'
  local after
  after=$(folder_state)
  expect "... nothing in the folder changed" [ "$after" = "$before" ]
  [ "$after" = "$before" ] || diff <(echo "$before") <(echo "$after") || true
  [ "$rc" = 1 ] || cat "$work/$name.out"
}
server_psql() {  # SQL: run as the server's user, its rows printed unaligned
  PGPASSFILE=$roads/postgresql/password psql -w -h 127.0.0.1 -p "$(sed -n 's/^DBParm=port=//p' "$ini")" \
    -U "$(id -un | sed 's/^root$/postgres/')" -d vrsecurity -qtAc "$1"
}
server_answers() {
  local port
  port=$(sed -n 's/^DBParm=port=//p' "$ini")
  [ "$(PGPASSFILE=$roads/postgresql/password psql -w -h 127.0.0.1 -p "$port" -U "$(id -un | sed 's/^root$/postgres/')" -d vrsecurity -tAc 'SELECT 1' 2>/dev/null)" = 1 ]
}
expect "a run on the SQLite road reaches its program" held_by sqlite_first sqlite
refused_by postgresql_refused postgresql SQLite
expect "... the SQLite run's program still runs, its settings SQLite's, no server's data made" \
  eval 'kill -0 "$run_sqlite_first" && grep -qx "DBMS=SQLite" "$ini" && [ ! -e "$roads/postgresql" ]'
touch "$work/marks/sqlite_first.leave"
wait "$run_sqlite_first"
# The first run on the PostgreSQL road makes the folder's server. It is started where PostgreSQL's variables
# name another server, its password, its user, a mode of SSL the run's server does not offer and options that
# would keep its tables from being made: the run and its program take none of them, nor psql's startup file
# of the person's, which would leave the run's work uncommitted.
printf '%s\n' '\set AUTOCOMMIT off' >"$work/psqlrc"
others=(PGPASSWORD=other-words PGSSLMODE=require PGUSER=someone-else PGHOST=127.0.0.2 PGPORT=9 PGDATABASE=elsewhere
  "PGOPTIONS=-c default_transaction_read_only=on" "PSQLRC=$work/psqlrc")
gave_said() { grep -c "^The run command \(made\|granted\) the role vrelmont_logon " "$work/$1.out" || true; }
expect "once it ends, a run on the PostgreSQL road reaches its program, PostgreSQL's variables naming another server" \
  held_by postgresql_first postgresql "${others[@]}"
expect "... its program given none of them, the run's language alone" \
  eval '[[ "$(cat "$work/marks/postgresql_first.env")" == "PGOPTIONS=-c lc_messages="* ]] &&
    [ "$(wc -l <"$work/marks/postgresql_first.env")" = 1 ]'
refused_by sqlite_refused sqlite PostgreSQL
expect "... the PostgreSQL run's server still answers by its settings" server_answers
# What the run gives on a new server: the role vrelmont_logon, the setting of the language granted to it, said
# in one line naming the server's folder. Nothing to every role: a role the program does not log on as may not
# set its language, a member of vrelmont_logon may.
expect "... it says in one line what it made and granted on the new server" \
  eval '[ "$(gave_said postgresql_first)" = 1 ] &&
    grep -qF "made the role vrelmont_logon on the PostgreSQL server of $roads/postgresql, " "$work/postgresql_first.out"'
server_psql "CREATE ROLE plain LOGIN PASSWORD 'plain-words' IN ROLE vrelmont_logon"
server_psql "CREATE ROLE stranger LOGIN PASSWORD 'stranger-words'"
role_psql() {  # role, PGOPTIONS: a session of the role (its password "<role>-words"), answering 1 when it is let in
  PGOPTIONS=$2 PGPASSWORD=$1-words LC_ALL=C LANGUAGE= psql -w -h 127.0.0.1 -p "$(sed -n 's/^DBParm=port=//p' "$ini")" \
    -U "$1" -d vrsecurity -tAc 'SELECT 1' 2>/dev/null
}
expect "... a member of vrelmont_logon may set the language of its sessions" [ "$(role_psql plain "-c lc_messages=C")" = 1 ]
expect "... a session of another role is let in ..." [ "$(role_psql stranger "")" = 1 ]
expect "... but not one that asks for a language: nothing is granted to every role" \
  [ "$(role_psql stranger "-c lc_messages=C" || true)" = "" ]
# The server's owner lets every role set the language, and sets one for the whole database, on purpose.
server_psql "GRANT SET ON PARAMETER lc_messages TO PUBLIC"
server_psql "ALTER DATABASE vrsecurity SET lc_messages = 'de_DE.UTF-8'"
touch "$work/marks/postgresql_first.leave"
wait "$run_postgresql_first"
expect "... and is stopped when that run ends" test ! -e "$roads/postgresql/data/postmaster.pid"

# Two runs on the PostgreSQL road of one folder, in two languages, share its server: each run's program
# opens its sessions after both runs have started, and each session speaks its own run's language, German
# and the server's own English, a user who is no superuser (a member of the role the run grants the setting
# of the language) as the server's user. The second run joins the server the first started, PostgreSQL's
# variables naming another server. Neither takes back what the owner gave, nor says anything of the role.
role="VR_TEST_ROLE=plain VR_TEST_ROLE_PASSWORD=plain-words"
expect "a run in de_DE.UTF-8 reaches its program" held_by german postgresql LC_ALL=de_DE.UTF-8 $role
expect "a run in C on the same folder reaches its program, on the same server, PostgreSQL's variables naming another server" \
  held_by english postgresql LC_ALL=C $role "${others[@]}"
expect "... its program given none of them, the run's language alone" \
  [ "$(cat "$work/marks/english.env")" = "PGOPTIONS=-c lc_messages=C" ]
expect "... the owner's grant to every role kept: another role may set the language of its sessions" \
  [ "$(role_psql stranger "-c lc_messages=C")" = 1 ]
expect "... the owner's language of the database kept" \
  [ "$(server_psql "SELECT array_to_string(setconfig, ' ') FROM pg_db_role_setting s JOIN pg_database d ON d.oid = s.setdatabase
                    WHERE d.datname = 'vrsecurity' AND s.setrole = 0")" = lc_messages=de_DE.UTF-8 ]
expect "... neither run says anything new of the role" [ "$(gave_said german)$(gave_said english)" = 00 ]
touch "$work/marks/german.ask" "$work/marks/english.ask"
give_up=$((SECONDS + 120))  # only a program that hangs takes this long, on the busiest machine
until [ -e "$work/marks/german.words" ] && [ -e "$work/marks/english.words" ] || [ "$SECONDS" -ge "$give_up" ]; do
  sleep 0.05
done
expect "... the German run's sessions speak German" \
  [ "$(cat "$work/marks/german.words" 2>/dev/null)" = $'Division durch Null\nDivision durch Null' ]
expect "... the English run's sessions speak English" \
  [ "$(cat "$work/marks/english.words" 2>/dev/null)" = $'division by zero\ndivision by zero' ]
cat "$work/marks/german.words" "$work/marks/english.words" 2>/dev/null || true
touch "$work/marks/german.leave" "$work/marks/english.leave"
wait "$run_german" && wait "$run_english" || true

# A run that got past the check before the build while the folder was free is refused at the copy, which
# takes the folder for its road, should a run on the other road have taken it in the meantime: one sentence,
# and nothing copied (a file of the sample missing from the copy stays missing).
rm "$roads/c/windows/win.ini"
bash -c 'exec {fd}>>"$1" && flock -s "$fd" && : >"$2" && exec sleep 600' _ "$roads/.vrelmont-road.sqlite" "$work/marks/taken" &
holder=$!
runs+=("$holder")
until [ -e "$work/marks/taken" ] || ! kill -0 "$holder" 2>/dev/null; do sleep 0.05; done
rc=0
vr_run_copy_env "$root" "$roads" postgresql >"$work/copy.out" 2>&1 || rc=$?
expect "a copy on the PostgreSQL road while a run on the SQLite road has taken the folder: refused in one sentence" \
  eval '[ "$rc" = 1 ] && [ "$(wc -l <"$work/copy.out")" = 1 ] && grep -qF "is held by a run on the SQLite road" "$work/copy.out"'
expect "... nothing copied" test ! -e "$roads/c/windows/win.ini"
kill "$holder"

[ "$failures" -eq 0 ]
