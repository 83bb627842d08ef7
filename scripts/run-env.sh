# The run folder of scripts/run.sh: the private copy of the sample drive c, and each database road's own
# connection settings, written into the copy's Vrelmont.ini every time that road starts. Source this file;
# scripts/run.sh calls its functions, and tests/scripts checks them without building or starting the program.

# Copies the sample drive c into the run folder, file by file where missing, so that what the program
# wrote there (win.ini, the databases) stays between runs and files new in the samples arrive.
vr_run_copy_env() {
  local root=$1 env_dir=$2
  mkdir -p "$env_dir"
  cp -rn "$root/samples/env/c" "$env_dir/"
  mkdir -p "$env_dir/c/vrelmont"
}

# The lines of one section of an INI file, without its header.
vr_run_ini_section() {
  local file=$1 section=$2
  VR_SECTION=$section awk '
    /^[ \t]*\[/ { name = $0; sub(/^[ \t]*\[/, "", name); sub(/\].*$/, "", name); inside = (tolower(name) == tolower(ENVIRON["VR_SECTION"])); next }
    inside && NF { print }' "$file"
}

# Replaces one section of an INI file with the lines read from standard input; every other section and
# comment stays as it was. The section is added at the end when the file has none.
vr_run_set_ini_section() {
  local file=$1 section=$2 body
  body=$(cat)
  [ -f "$file" ] || : >"$file"
  VR_SECTION=$section VR_BODY=$body awk '
    function emit() { print "[" ENVIRON["VR_SECTION"] "]"; print ENVIRON["VR_BODY"]; done = 1 }
    /^[ \t]*\[/ {
      name = $0; sub(/^[ \t]*\[/, "", name); sub(/\].*$/, "", name)
      skip = (tolower(name) == tolower(ENVIRON["VR_SECTION"]))
      if (skip) { if (!done) emit(); next }
    }
    !skip { print }
    END { if (!done) emit() }' "$file" >"$file.new"
  mv "$file.new" "$file"
}

# The SQLite road: the security tables in the copy's database file (created when missing, never dropped),
# and the sample's own [Database] settings.
vr_run_sqlite() {
  local root=$1 env_dir=$2
  sqlite3 "$env_dir/c/vrelmont/vrsecurity.db" <"$root/samples/sql/security-sqlite.sql"
  vr_run_ini_section "$root/samples/env/c/windows/Vrelmont.ini" Database |
    vr_run_set_ini_section "$env_dir/c/windows/Vrelmont.ini" Database
}

# The PostgreSQL road: a private server whose data stays in the run folder between runs (stopped by
# vr_pg_stop, never deleted), its security tables created when missing, and the [Database] settings of
# this start (the port changes from run to run). The server's password stays in its own file
# (VR_PG_PASSFILE), never in the INI file.
vr_run_postgresql() {
  local root=$1 env_dir=$2 data=$2/postgresql
  # shellcheck source=postgres.sh
  source "$root/scripts/postgres.sh"
  # The server never runs as root; its user must reach the data folder, which a root's home hides.
  if [ "$(id -u)" -eq 0 ] && ! runuser -u postgres -- test -x "$env_dir" 2>/dev/null; then
    data=/var/lib/vrelmont/$(printf '%s' "$env_dir" | sha1sum | cut -c1-12)/postgresql
    echo "The PostgreSQL server runs as the user postgres, who cannot reach $env_dir: its data is kept in $data."
  fi
  vr_pg_start "$data" vrsecurity || return 1
  PGOPTIONS="-c client_min_messages=warning" vr_pg_client psql -w -h "$VR_PG_HOST" -p "$VR_PG_PORT" -U "$VR_PG_USER" -d "$VR_PG_DB" -q -v ON_ERROR_STOP=1 \
    -f "$root/samples/sql/security-postgresql.sql" || return 1
  vr_run_set_ini_section "$env_dir/c/windows/Vrelmont.ini" Database <<INI
DBMS=PostgreSQL
Database=$VR_PG_DB
ServerName=$VR_PG_HOST
LogID=
LogPassword=
DBParm=port=$VR_PG_PORT
AutoCommit=false
INI
}

# Passes the build's output through with its steps named: the steps that only generate files have no
# description, and their bare "[n/m]" lines are left out.
vr_run_build_progress() {
  local line
  while IFS= read -r line; do
    case "$line" in
      \[*/*\]) ;;
      \[*/*\]" ") ;;
      *) printf '%s\n' "$line" ;;
    esac
  done
}
