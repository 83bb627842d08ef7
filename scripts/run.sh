#!/usr/bin/env bash
# Runs the program on the sample environment: installs what is missing, builds, prepares a private copy of
# the sample drive c with its SQLite security database (tables created when missing, never dropped), maps
# drive c onto it and starts the program. VR_RUN_DB=postgresql runs the same road against a private
# PostgreSQL server (scripts/postgres.sh) whose data stays in the run folder; it is stopped when the program
# ends, unless another run on the same folder still uses it (the last run to end stops it). Each road writes
# its own connection settings into the copy's Vrelmont.ini every time it starts. A start that cannot succeed
# (no display, a run folder that is a file, cannot be written or whose name is too long or holds what the
# road cannot take, something of another kind where the copy, the run command or the server's data would
# write, a server's password file that its clients would not take, a folder above the server's data that is
# none or is closed to the server's user, a run folder that a run on the other road holds, settings the road
# cannot take, a damaged database file) says what to do in one sentence on one line
# and changes nothing; so does a disk that fills up as it writes. A run that gets a signal (Ctrl+C, TERM, a
# closed terminal) stops what it is doing, says what it stopped, and leaves the folder to the next run (no lock
# held, nothing half written, the server stopped unless another run uses it). Two runs on one folder take one
# road: a run on the other road is refused while a run (or its program) holds the folder.
set -euo pipefail

root=${0%/*}
[[ "$0" == */* ]] || root=.
root=$(cd "$root/.." && pwd)
# shellcheck source=run-env.sh
source "$root/scripts/run-env.sh"

# However the run ends: the step in hand stopped, the locks freed, the PostgreSQL server left (stopped
# when no other run uses it), the private runtime folder removed. A run that ends before it uses the server
# (one refused before the build) stops the folder's server all the same when no run uses it (a killed run's),
# and removes the runtime folders that dead runs left, as a run that goes through would. Neither a second
# signal nor a terminal that is gone (a closed one, a pipe whose reader was interrupted too) may cut this
# short.
interrupted=
pg_data=
cleanup() {
  trap '' INT TERM HUP PIPE
  set +e
  if [ -n "$interrupted" ]; then
    vr_stage_stop
    vr_say "Interrupted: stopped %s." "$vr_stage"
  fi
  vr_run_unlock
  if declare -F vr_pg_stop >/dev/null; then
    local data=${VR_PG_DIR:-}
    vr_pg_stop
    if [ -n "$interrupted" ] && [ "${VR_PG_LEFT:-}" = stopped ]; then
      vr_say "The PostgreSQL server of %s was stopped." "$data"
    elif [ -n "$interrupted" ] && [ "${VR_PG_LEFT:-}" = kept ]; then
      vr_say "The PostgreSQL server of %s keeps running: another run uses it." "$data"
    fi
  fi
  if [ -n "$pg_data" ]; then vr_pg_leave_unused "$pg_data"; fi
  if [ -n "${VR_RUN_RUNTIME_DIR:-}" ]; then rm -rf "$VR_RUN_RUNTIME_DIR"; fi
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then vr_run_remove_dead_runtimes "${TMPDIR:-/tmp}"; fi
}
trap cleanup EXIT
trap 'interrupted=1; exit 130' INT
trap 'interrupted=1; exit 143' TERM
trap 'interrupted=1; exit 129' HUP
vr_stage="the checks before the build"

# The temporary folder and the X display's authority file, where the environment names them relative to
# the folder the run command is started in (as xvfb-run names its own under a relative TMPDIR): taken from
# there, by their absolute names, for the checks, the run's own folders and the program, which runs in a
# folder of the copy.
for name in TMPDIR XAUTHORITY; do
  case "${!name:-}" in "" | /*) ;; *) export "$name=$PWD/${!name}" ;; esac
done

road=${VR_RUN_DB:-sqlite}
if [ "$road" != sqlite ] && [ "$road" != postgresql ]; then
  echo "VR_RUN_DB must be sqlite or postgresql" >&2
  exit 1
fi
# The sample machine: copied once, so that what the program writes (win.ini, the database) stays between runs.
env_dir=${VR_RUN_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/vrelmont/sample}
# The run folder by its one absolute name, however it was spelled (relative, with "." or "..", through a
# link): the PostgreSQL road finds the folder's server by that name. A relative run folder is taken from
# where the run command was started: the program runs in its own folder on the copy, where the drive map
# would otherwise name the wrong place. A loop of links stays as it is written, and is refused below as no
# folder.
if canonical=$(realpath -m -- "$env_dir" 2>/dev/null && echo .); then
  canonical=${canonical%.}
  env_dir=${canonical%$'\n'}
else
  case "$env_dir" in /*) ;; *) env_dir=$PWD/$env_dir ;; esac
fi
# Starts that cannot succeed say so before anything is built or written, in one sentence on one line: a
# name is shown as the shell writes it where it holds a line break, a carriage return or another character a
# terminal would act on (vr_say).
# The drive map gives the program its drive c as "c=<folder>;...", with no way to write the ";" of a folder;
# and the program reads a "\" in any path as a separator of its folders, as "/" is.
if [[ "$env_dir" == *";"* ]]; then
  vr_say "The run folder %s cannot be used (a \";\" in its path would split the program's drive map): choose\
 another folder with VR_RUN_DIR=/some/folder bash scripts/run.sh" "$env_dir"
  exit 1
fi
if [[ "$env_dir" == *"\\"* ]]; then
  vr_say "The run folder %s cannot be used (the program would read a \"\\\" in its path as a separator of\
 folders): choose another folder with VR_RUN_DIR=/some/folder bash scripts/run.sh" "$env_dir"
  exit 1
fi
# On the PostgreSQL road initdb makes the server's data in no path that holds a line break or a carriage
# return, and the INI file's comment would end where the name does. The SQLite road takes them.
if [ "$road" = postgresql ] && [[ "$env_dir" == *[$'\n\r']* ]]; then
  vr_say "The run folder %s cannot be used on the PostgreSQL road (its name holds a line\
 break or a carriage return, which initdb takes in no path): choose another folder with VR_RUN_DIR=/some/folder\
 bash scripts/run.sh, or take the SQLite road, which takes it" "$env_dir"
  exit 1
fi
# The server's data folder, worked out once (as root, asking the server's user takes a process).
if [ "$road" = postgresql ]; then
  vr_run_pg_sourced
  pg_data=$(vr_run_pg_data "$env_dir")
fi
# The program draws through X alone (its toolkit has no Wayland plugin): a Wayland session lends it an X
# display in DISPLAY, or none.
if [ -z "${DISPLAY:-}" ] && [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "No X display is available (the program draws through X, not on Wayland, and DISPLAY is not set): run it\
 under a virtual display with: xvfb-run -a bash scripts/run.sh"
  exit 1
elif [ -z "${DISPLAY:-}" ]; then
  echo "No display is available: run it under a virtual display with: xvfb-run -a bash scripts/run.sh"
  exit 1
fi
if place=$(vr_run_not_a_folder "$env_dir"); then
  vr_say "The run folder %s cannot be made (%s is not a folder): move it away, or choose another folder\
 with VR_RUN_DIR=/some/folder bash scripts/run.sh" "$env_dir" "$place"
  exit 1
fi
if what=$(vr_run_name_too_long "$env_dir"); then
  vr_say "The run folder %s cannot be made (%s): choose another folder with VR_RUN_DIR=/some/folder\
 bash scripts/run.sh" "$env_dir" "$what"
  exit 1
fi
if what=$(vr_run_path_past_tools "$env_dir" "$road" "$pg_data"); then
  vr_say "The run folder %s cannot be used (%s): choose another folder with VR_RUN_DIR=/some/folder\
 bash scripts/run.sh" "$env_dir" "$what"
  exit 1
fi
if what=$(vr_run_misplaced "$root" "$env_dir" "$road" "$pg_data"); then
  vr_say "The run folder %s cannot be used (%s): move it away, or choose another folder with\
 VR_RUN_DIR=/some/folder bash scripts/run.sh" "$env_dir" "$what"
  exit 1
fi
# Run as root, the server's user must reach its data's folder through the folders above it.
if [ "$road" = postgresql ] && vr_run_pg_above_said "$pg_data"; then exit 1; fi
if [ "$road" = postgresql ] && closed=$(vr_pg_closed_above "$pg_data"); then
  vr_run_pg_closed_said "$pg_data" "$closed"
  exit 1
fi
if [ "$road" = postgresql ] && vr_run_pg_passfile_said "$pg_data"; then exit 1; fi
if place=$(vr_run_unwritable "$env_dir"); then
  vr_say "The run folder %s cannot be written (%s is read-only): make it writable, or choose another\
 folder with VR_RUN_DIR=/some/folder bash scripts/run.sh" "$env_dir" "$place"
  exit 1
fi
sample_ini=$root/samples/env/c/windows/Vrelmont.ini
if [ "$road" = sqlite ] && [ -f "$sample_ini" ] && setting=$(vr_run_ini_unusable "$sample_ini") && [ -n "$setting" ]; then
  vr_run_ini_advice "$setting" "$sample_ini"
  exit 1
fi
if vr_run_road_refused "$env_dir" "$road"; then exit 1; fi
# Without the session's runtime folder the program is given one made in the temporary folder (vr_run_program).
if [ -z "${XDG_RUNTIME_DIR:-}" ] && what=$(vr_run_tmp_unusable "${TMPDIR:-/tmp}"); then
  vr_say "The temporary folder %s cannot be used (%s), and the program's runtime folder is made there when the\
 session has none (XDG_RUNTIME_DIR): choose another with TMPDIR=/some/folder bash scripts/run.sh" "${TMPDIR:-/tmp}" "$what"
  exit 1
fi
display_said() {
  vr_say "The display %s cannot be opened: run it on a display you are logged on to, or under a virtual\
 display with: xvfb-run -a bash scripts/run.sh" "$DISPLAY"
  exit 1
}
if vr_run_display_unusable; then display_said; fi

# The package tool stays in the foreground: stopped part-way, it could leave the system's packages half
# installed. Ctrl+C reaches it as it does the run.
vr_stage="the check of the packages the build needs"
echo "== Checking the packages the build needs (missing ones are installed)"
bash "$root/scripts/setup-deps.sh"
# The display is asked once more, now that its tools are installed; the database file, now that sqlite3 is.
vr_stage="the checks before the build"
if vr_run_display_unusable; then display_said; fi
if [ "$road" = sqlite ] && vr_run_sqlite_damaged "$env_dir"; then
  vr_say "The database file %s is damaged: restore it from a copy, or move it away\
 and the run command makes a new one with the security tables." "$env_dir/c/vrelmont/vrsecurity.db"
  exit 1
fi
vr_stage="the build of the program"
vr_say "== Configuring the build in %s" "$root/build"
mkdir -p "$root/build"
# Two runs at once build one after the other: the second finds the program built.
if ! flock -n "$root/build" true; then vr_say "Another run is building the program in %s: waiting for it." "$root/build"; fi
configure() {
  flock "$root/build" cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
}
vr_stage_run configure
echo "== Building the program. The first build compiles the whole framework: expect 10 minutes on three"
echo "   free cores, up to 25 on a busy machine; later runs compile only what changed."
build() {
  flock "$root/build" cmake --build "$root/build" -j "${VR_JOBS:-3}" --target vrelmont | vr_run_build_progress
}
vr_stage_run build

vr_stage_is "the preparation of the sample machine in %s" "$env_dir"
vr_say "== Preparing the sample machine in %s" "$env_dir"
vr_run_copy_env "$root" "$env_dir" "$road"

case "$road" in
  sqlite)
    vr_run_sqlite "$root" "$env_dir"
    echo "Log on with any user ID and password that are not empty (the SQLite database checks neither)."
    ;;
  postgresql)
    vr_run_postgresql "$root" "$env_dir" "$pg_data"
    vr_say "Log on as user %s with the password that follows the last colon in %s" "$VR_PG_USER" "$VR_PG_PASSFILE"
    echo "(made when the server's data was created; readable by you only)."
    ;;
esac

vr_stage="the start of the program"
echo "== Starting the program"
vr_run_program "$root/build/scanner/vrelmont" "$env_dir" "$@"
