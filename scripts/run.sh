#!/usr/bin/env bash
# Runs the program on the sample environment: installs what is missing, builds, prepares a private copy of
# the sample drive c with its SQLite security database (tables created when missing, never dropped), maps
# drive c onto it and starts the program. VR_RUN_DB=postgresql runs the same road against a private
# PostgreSQL server started for the run (scripts/postgres.sh) and stopped when the program ends.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display is available: run it under a virtual display with: xvfb-run -a bash scripts/run.sh"
  exit 1
fi

bash "$root/scripts/setup-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$root/build" -j "${VR_JOBS:-3}" --target vrelmont

# The sample machine: copied once, so that what the program writes (win.ini, the database) stays between runs.
env_dir=${VR_RUN_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/vrelmont/sample}
mkdir -p "$env_dir"
cp -rn "$root/samples/env/c" "$env_dir/"
mkdir -p "$env_dir/c/vrelmont"

case "${VR_RUN_DB:-sqlite}" in
  sqlite)
    sqlite3 "$env_dir/c/vrelmont/vrsecurity.db" < "$root/samples/sql/security-sqlite.sql"
    echo "Log on with any user ID and password (the SQLite database asks for none)."
    ;;
  postgresql)
    # shellcheck source=postgres.sh
    source "$root/scripts/postgres.sh"
    vr_pg_start
    trap vr_pg_stop EXIT
    psql -h "$VR_PG_HOST" -p "$VR_PG_PORT" -U "$VR_PG_USER" -d "$VR_PG_DB" -q -f "$root/samples/sql/security-postgresql.sql"
    # The connection settings go to this run's own copy of the INI file; no password is stored.
    cat > "$env_dir/c/windows/Vrelmont.ini" <<INI
[Database]
DBMS=PostgreSQL
Database=$VR_PG_DB
ServerName=$VR_PG_HOST
DBParm=port=$VR_PG_PORT
AutoCommit=false
INI
    echo "Log on as user $VR_PG_USER with any password (the private server trusts local connections)."
    ;;
  *)
    echo "VR_RUN_DB must be sqlite or postgresql" >&2
    exit 1
    ;;
esac

cd "$env_dir"
VR_DRIVE_MAP="c=$env_dir/c" "$root/build/scanner/vrelmont" "$@"
