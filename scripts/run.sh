#!/usr/bin/env bash
# Runs the program on the sample environment: installs what is missing, builds, prepares a private copy of
# the sample drive c with its SQLite security database (tables created when missing, never dropped), maps
# drive c onto it and starts the program. VR_RUN_DB=postgresql runs the same road against a private
# PostgreSQL server (scripts/postgres.sh) whose data stays in the run folder; it is stopped when the program
# ends. Each road writes its own connection settings into the copy's Vrelmont.ini every time it starts.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=run-env.sh
source "$root/scripts/run-env.sh"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display is available: run it under a virtual display with: xvfb-run -a bash scripts/run.sh"
  exit 1
fi
road=${VR_RUN_DB:-sqlite}
if [ "$road" != sqlite ] && [ "$road" != postgresql ]; then
  echo "VR_RUN_DB must be sqlite or postgresql" >&2
  exit 1
fi

echo "== Checking the packages the build needs (missing ones are installed)"
bash "$root/scripts/setup-deps.sh"
echo "== Configuring the build in $root/build"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
echo "== Building the program. The first build compiles the whole framework: expect 10 minutes on three"
echo "   free cores, up to 25 on a busy machine; later runs compile only what changed."
cmake --build "$root/build" -j "${VR_JOBS:-3}" --target vrelmont | vr_run_build_progress

# The sample machine: copied once, so that what the program writes (win.ini, the database) stays between runs.
env_dir=${VR_RUN_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/vrelmont/sample}
echo "== Preparing the sample machine in $env_dir"
vr_run_copy_env "$root" "$env_dir"

case "$road" in
  sqlite)
    vr_run_sqlite "$root" "$env_dir"
    echo "Log on with any user ID and password (the SQLite database asks for none)."
    ;;
  postgresql)
    # The server stops when the program ends, however the run ends; its data stays.
    trap vr_pg_stop EXIT
    trap 'exit 130' INT TERM HUP
    vr_run_postgresql "$root" "$env_dir"
    echo "Log on as user $VR_PG_USER with the password that follows the last colon in $VR_PG_PASSFILE"
    echo "(made when the server's data was created; readable by you only)."
    ;;
esac

# The program's folder on the sample machine is the working folder: its pictures are found there.
cd "$env_dir/c/vrelmont"
echo "== Starting the program"
VR_DRIVE_MAP="c=$env_dir/c" "$root/build/scanner/vrelmont" "$@"
