#!/usr/bin/env bash
# The run command started as a user starts it, on a run folder named relative to another current folder, on
# both roads: the program it starts (the real application, its logon taken by keys: the logon_child program)
# finds its settings and logs on, and refuses an empty User ID. On the PostgreSQL road an option of DBParm the
# driver refuses, added to the INI file the road wrote, is named at the logon with that file and the
# driver's words.
#
# The run command is the real one, on a tree of its own whose build stands in: its target vrelmont is a
# script that starts logon_child (VR_LOGON_CHILD), after adding VR_TEST_DBPARM to the DBParm= the road wrote
# when that is set; the password is the one of the server the run command gave it, unless VR_LOGON_PASSFILE
# names another file.
#
# Run as root, the PostgreSQL road keeps the data of a run folder its server's user cannot reach under
# /var/lib/vrelmont: the same folder named absolutely and relative to a folder beside it finds one server,
# and the run command names it as the shell writes it (its name holds a tab, an escape, a C1 control and a
# byte that is not UTF-8). The first of those runs makes the server's folders there under a umask of 077.
set -euo pipefail
root=$1
: "${VR_LOGON_CHILD:?the path of the logon_child program}"

work=$(mktemp -d /tmp/vr-run-logon.XXXXXX)
# The PostgreSQL server runs as the user postgres when the test runs as root: it must reach the run folder.
chmod 755 "$work"
kept=()  # data folders the test's runs made under /var/lib/vrelmont
[ -e /var/lib/vrelmont ] || kept_top=/var/lib/vrelmont
cleanup() {
  local data
  for data in "$work"/*/*/postgresql/data "${kept[@]/%//data}"; do
    [ -f "$data/postmaster.pid" ] || continue
    (source "$root/scripts/postgres.sh" && VR_PG_OWNER=$(stat -c %U "$data") &&
      vr_pg_as_owner "$(vr_pg_bindir)/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1) || true
  done
  for data in "${kept[@]}"; do rm -rf "${data%/postgresql}"; done
  [ -z "${kept_top:-}" ] || rmdir "$kept_top" 2>/dev/null || true
  [ -z "${virtual_display_pid:-}" ] || kill "$virtual_display_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/expect.sh"

tree=$work/root
stand_in_tree "$tree" "$root"
cat >"$tree/scanner/build.sh" <<'BUILD'
cat >"$1" <<'PROGRAM'
#!/bin/sh
export VR_LOGON_PASSFILE="${VR_LOGON_PASSFILE:-${VR_PG_PASSFILE:-}}"
if [ -n "${VR_TEST_DBPARM:-}" ]; then
  sed -i "s/^DBParm=.*/&, $VR_TEST_DBPARM/" ../windows/Vrelmont.ini || exit 1
fi
exec "$VR_LOGON_CHILD" "$@"
PROGRAM
chmod +x "$1"
BUILD

# The run command from the folder elsewhere, on the run folder named relative to it; the display one of the
# test's own, which the run command's checks find open, the program drawing off screen. Or, through what
# `through` names (xvfb-run), on the display given there, the program drawing on it. What the logon led to is
# in $work/seen, the run command's answer in $work/out, its code in $rc.
virtual_display || { echo "no virtual display (Xvfb) can be started here"; exit 1; }
mkdir -p "$work/elsewhere"
from=$work/elsewhere
through=()
run() {  # run folder, road, environment assignments...
  local folder=$1 road=$2 display=(QT_QPA_PLATFORM=offscreen DISPLAY="$virtual_display")
  shift 2
  rc=0
  rm -f "$work/seen"
  [ ${#through[@]} = 0 ] || display=()
  (cd "$from" && env -u DISPLAY -u XAUTHORITY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM "${display[@]}" \
    VR_RUN_DIR="$folder" VR_RUN_DB="$road" VR_LOGON_SEEN="$work/seen" "$@" "${through[@]}" bash "$tree/scripts/run.sh" \
    >"$work/out" 2>&1 </dev/null) || rc=$?
}
seen() { cat "$work/seen" 2>/dev/null || echo "(the program saw nothing)"; }

# On the SQLite road the run folder's name may hold a line break and a carriage return, and bytes that are
# not UTF-8 (a folder named in Latin-1): the program gets it in its drive map and finds its INI file and
# database there by their bytes.
sq_run=relative$'\n'run$'\r'-$'\xe9t\xe9'
run "$sq_run" sqlite
expect "SQLite road, relative run folder whose name holds a line break, a carriage return and Latin-1: the logon lets the user in" \
  eval '[ "$rc" = 0 ] && [ "$(seen)" = listed ]'
expect "... the run folder made where the run command was started" test -f "$work/elsewhere/$sq_run/c/windows/Vrelmont.ini"
expect "... and nothing made in the program's folder" test ! -e "$work/elsewhere/$sq_run/c/vrelmont/$sq_run"
[ "$rc" = 0 ] || cat "$work/out"
# The logon takes a User ID that is not empty: an empty one is asked for, and the logon cancelled ends the run.
run "$sq_run" sqlite VR_LOGON_USER=
expect "an empty User ID: the logon asks for one" \
  eval '[ "$rc" = 0 ] && [ "$(seen)" = "Vrelmont Utility"$'"'"'\n'"'"'"Please enter a User ID to logon." ]'
[ "$rc" = 0 ] || cat "$work/out"

# Started as the README says, `TMPDIR=rt xvfb-run -a bash scripts/run.sh`, with a temporary folder named
# relative to the folder it is started in: xvfb-run names its authority file (XAUTHORITY) relative to it too.
# The program, drawing on that display in a folder of the copy, opens it and logs on, its runtime folder made
# in that temporary folder and removed after; so with a relative authority file alone (xvfb-run -f). On the
# PostgreSQL road below as well.
relative_runs() {  # run folder, road, environment assignments...
  local folder=$1 road=$2 case
  shift 2
  mkdir -p "$from/rt" "$from/xa"
  for case in "TMPDIR=rt|xvfb-run -a" "TMPDIR=$work|xvfb-run -a -f xa/Xauthority"; do
    read -r -a through <<<"${case#*|}"
    run "$folder" "$road" "${case%%|*}" "$@"
    through=()
    expect "$road road, ${case%%|*} ${case#*|}: the program opens the display and lets the user in" \
      eval '[ "$rc" = 0 ] && [ "$(seen)" = listed ]'
    expect "... its runtime folder removed, nothing left in the relative folders" \
      eval '[ -z "$(ls -A "$from/rt")" ] && ! compgen -G "$work/vrelmont-runtime.*" >/dev/null'
    [ "$rc" = 0 ] && [ "$(seen)" = listed ] || { cat "$work/out"; seen; }
  done
}
relative_runs "$sq_run" sqlite

if ! (source "$root/scripts/postgres.sh" && vr_pg_bindir >/dev/null); then
  echo "no PostgreSQL server binaries: the PostgreSQL road is not checked"
  [ "$failures" -eq 0 ] || exit 1
  exit 77
fi

pg_dir=$work/elsewhere/pg-run
user=$(id -un)
[ "$(id -u)" -ne 0 ] || user=postgres
run ./pg-run postgresql VR_LOGON_USER="$user" VR_LOGON_PASSFILE="$pg_dir/postgresql/password"
expect "PostgreSQL road, relative run folder: the logon lets the server's user in" eval '[ "$rc" = 0 ] && [ "$(seen)" = listed ]'
expect "... the password file named by its whole path" grep -qF "password that follows the last colon in $pg_dir/postgresql/password" "$work/out"
[ "$rc" = 0 ] || cat "$work/out"

ini=$pg_dir/c/windows/Vrelmont.ini
mkdir -p "${VR_BINARY_DIR:-$work}/screenshots"
run ./pg-run postgresql VR_LOGON_USER="$user" VR_LOGON_PASSFILE="$pg_dir/postgresql/password" VR_TEST_DBPARM=foo=1 \
  VR_LOGON_PICTURE="${VR_BINARY_DIR:-$work}/screenshots/logon_dbparm_refused_by_driver.png"
# The driver's words are in the language of the machine's locale: one line that names the option.
refused_foo() {
  local said lead tail words
  said=$(seen)
  printf -v lead 'Connect to DB Error\nThe setting DBParm= in section [Database] of %s holds an option the database driver refused. The driver answered:\r\n\r\n' "$ini"
  tail=$'\r\n\r\nCorrect that option, or remove it.'
  [[ "$said" == "$lead"*"$tail" ]] || return 1
  words=${said#"$lead"}
  words=${words%"$tail"}
  [[ "$words" == *foo* && "$words" != *$'\n'* && "$words" != *$'\r'* ]]
}
expect "an option the driver refuses, added to the road's DBParm, is named at the logon with the INI file and the driver's words" \
  refused_foo
expect "... and the run ends, its server stopped" eval '[ "$rc" = 0 ] && ! (source "$root/scripts/postgres.sh" && VR_PG_OWNER=$(stat -c %U "$pg_dir/postgresql/data") && vr_pg_as_owner "$(vr_pg_bindir)/pg_ctl" -D "$pg_dir/postgresql/data" status >/dev/null 2>&1)'
grep -q listed "$work/seen" 2>/dev/null && cat "$work/out"
relative_runs ./pg-run postgresql VR_LOGON_USER="$user" VR_LOGON_PASSFILE="$pg_dir/postgresql/password"

if [ "$(id -u)" -eq 0 ]; then
  mkdir -m 700 "$work/hidden"
  mkdir -p "$work/hidden/x" "$work/hidden/y"
  from=$work/hidden/y
  odd=r$'\tu\e\xc2\x9bn\xff'
  shown=$(LC_ALL=C.UTF-8 && printf %q "$work/hidden/x/$odd")
  data_said() { sed -n 's/^The PostgreSQL server runs as the user postgres, who cannot reach \(.*\): its data is kept in \(.*\)\.$/\1 \2/p' "$work/out"; }
  # The first run is started with a umask that closes what it makes to others: the folders it makes under
  # /var/lib/vrelmont are the server's way to its data all the same.
  test_umask=$(umask)
  for folder in "$work/hidden/x/$odd" "../x/./$odd"; do
    [ "$folder" != "$work/hidden/x/$odd" ] || umask 077
    run "$folder" postgresql VR_LOGON_USER=postgres
    umask "$test_umask"
    read -r named data < <(data_said) || true
    [ -z "$data" ] || [[ " ${kept[*]} " == *" $data "* ]] || kept+=("$data")
    expect "run as root on $(LC_ALL=C.UTF-8 && printf %q "$folder"), out of the server's reach: its data under /var/lib/vrelmont, the logon lets its user in" \
      eval '[ "$rc" = 0 ] && [[ "$data" == /var/lib/vrelmont/* ]] && [ "$(seen)" = listed ]'
    expect "... the run folder named as the shell writes it, each line shown as it is" \
      eval '[ "$named" = "$shown" ] && lines_shown "$work/out"'
    [ "$rc" = 0 ] || { cat "$work/out"; [ -z "$data" ] || ls -la --full-time "$data" || true; }
  done
  expect "... one run folder, however named, has one server" [ "${#kept[@]}" = 1 ]
fi

[ "$failures" -eq 0 ]
