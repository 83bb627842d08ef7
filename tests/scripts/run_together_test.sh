#!/usr/bin/env bash
# Two runs of the run command on one run folder at once. Their writes to the folder's Vrelmont.ini must both
# land, and on the PostgreSQL road they must share the one server of the folder: neither stops it under the
# other, a run that was killed does not keep it running, and the last run to end stops it.
set -euo pipefail
root=$1
source "$root/scripts/run-env.sh"

work=$(mktemp -d /tmp/vr-run-together.XXXXXX)
chmod 755 "$work"
runs=()
cleanup() {
  local pid
  for pid in "${runs[@]}"; do kill "$pid" 2>/dev/null || true; done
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
# folder's server, says where it listens, and leaves when told to.
env_dir=$work/env
start_run() {  # name
  bash -c '
    source "$1/scripts/run-env.sh"
    vr_run_copy_env "$1" "$2" && vr_run_postgresql "$1" "$2" >/dev/null || exit 1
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

# The two runs start together: one starts the server, the other joins it.
start_run a
start_run b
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

[ "$failures" -eq 0 ]
