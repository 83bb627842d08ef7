#!/usr/bin/env bash
# The run command's roads on one run folder, in the order a user takes them: SQLite, PostgreSQL twice, then
# SQLite again. Each road must write its own connection settings, leave the user's other settings alone,
# and find the work of the earlier runs where it left it. The PostgreSQL road's database speaks to the
# program in the language of the locale each run is made in (its lc_messages), C where the system lacks it.
set -euo pipefail
root=$1
source "$root/scripts/run-env.sh"

env_dir=$(mktemp -d /tmp/vr-run-road.XXXXXX)
chmod 755 "$env_dir"
cleanup() {
  vr_pg_stop 2>/dev/null || true
  rm -rf "$env_dir"
}
trap cleanup EXIT

ini=$env_dir/c/windows/Vrelmont.ini
# shellcheck source=expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/expect.sh"
has_line() { grep -qxF -- "$2" "$1"; }
lacks() { ! grep -v '^;' "$1" | grep -qiE -- "$2"; }  # comments aside
not_in() { ! grep -qiE -- "$2" "$1"; }  # comments too
count_lines() { grep -cxF -- "$2" "$1" || true; }

# The build's output keeps the steps it names and leaves out the bare ones.
progress=$(printf '[1/3] \n[2/3] Building CXX object a.o\n[3/3]\nFAILED: b.o\n' | vr_run_build_progress)
expect "the build's output names its steps" [ "$progress" = $'[2/3] Building CXX object a.o\nFAILED: b.o' ]

# SQLite, first start: the sample's settings, the tables created.
vr_run_copy_env "$root" "$env_dir"
printf '\n[Logon]\nDefault=someone\n' >>"$ini"
vr_run_sqlite "$root" "$env_dir"
expect "SQLite road: SQLite settings" has_line "$ini" 'DBMS=SQLite'
expect "SQLite road: the sample database" has_line "$ini" 'Database=c:\vrelmont\vrsecurity.db'
sqlite3 "$env_dir/c/vrelmont/vrsecurity.db" "INSERT INTO security_apps (application, description) VALUES ('kept', 'sqlite')"

if ! (source "$root/scripts/postgres.sh" && vr_pg_bindir >/dev/null); then
  echo "no PostgreSQL server binaries: the PostgreSQL road is not checked"
  [ "$failures" -eq 0 ] || exit 1
  exit 77
fi

# The language the server's database speaks to a new session of the run's program, which is given the run's
# options (vr_run_pg_options).
language() {
  vr_pg_client PGOPTIONS="$vr_run_pg_options" psql -w -h "$VR_PG_HOST" -p "$VR_PG_PORT" -U "$VR_PG_USER" -d "$VR_PG_DB" \
    -tAc "SHOW lc_messages"
}

# What the server answers to a division by zero in such a session, its message alone (the client's label left out).
zero_words() {
  LC_ALL=C LANGUAGE= vr_pg_client PGOPTIONS="$vr_run_pg_options" psql -w -h "$VR_PG_HOST" -p "$VR_PG_PORT" -U "$VR_PG_USER" \
    -d "$VR_PG_DB" -tAc "SELECT 1/0" 2>&1 | sed -n 's/^[A-Z]*: *//p'
}

# PostgreSQL, first start: its own settings replace the SQLite ones; the rest of the file stays. The run is
# made by someone whose LANGUAGE asks for French messages: the database speaks its locale's language all the same.
LC_ALL=de_DE.UTF-8 LANGUAGE=fr vr_run_postgresql "$root" "$env_dir" >/dev/null
first_port=$VR_PG_PORT
expect "PostgreSQL road made in de_DE.UTF-8: its database speaks German" [ "$(language)" = de_DE.UTF-8 ]
expect "PostgreSQL road made in de_DE.UTF-8: the server's words are German" [ "$(zero_words)" = "Division durch Null" ]
expect "PostgreSQL road: PostgreSQL settings" has_line "$ini" 'DBMS=PostgreSQL'
expect "PostgreSQL road: this start's port" has_line "$ini" "DBParm=port=$VR_PG_PORT"
expect "PostgreSQL road: no SQLite setting left" lacks "$ini" 'vrsecurity[.]db|SQLite' 
expect "PostgreSQL road: no comment speaks of SQLite" not_in "$ini" 'SQLite'
expect "PostgreSQL road: one [Database] section" [ "$(count_lines "$ini" '[Database]')" = 1 ]
expect "PostgreSQL road: the user's [Logon] kept" has_line "$ini" 'Default=someone'
expect "PostgreSQL road: no password written" lacks "$ini" 'pass(word)?=.'
# The kept server holds real work: it lets in only who gives its password, kept for its owner alone.
expect "PostgreSQL road: the password file is its owner's only" [ "$(stat -c %a "$VR_PG_PASSFILE")" = 600 ]
refused() { ! PGPASSFILE=/dev/null psql -w -h "$VR_PG_HOST" -p "$VR_PG_PORT" -U "$VR_PG_USER" -d "$VR_PG_DB" -c "SELECT 1" 2>/dev/null; }
expect "PostgreSQL road: no entry without the password" refused
vr_pg_client psql -w -h "$VR_PG_HOST" -p "$VR_PG_PORT" -U "$VR_PG_USER" -d "$VR_PG_DB" -qc \
  "INSERT INTO security_apps (application, description) VALUES ('kept', 'postgresql')"
# The server's owner takes the setting of the language from the role the run made.
vr_pg_client psql -w -h "$VR_PG_HOST" -p "$VR_PG_PORT" -U "$VR_PG_USER" -d "$VR_PG_DB" -qc \
  "REVOKE SET ON PARAMETER lc_messages FROM vrelmont_logon"
vr_pg_stop

# The server's data is still in the run folder, and the next start finds the row. It grants the role the
# setting again, and says so in one line.
expect "PostgreSQL data kept after the run" test -f "$env_dir/postgresql/data/PG_VERSION"
LC_ALL=C vr_run_postgresql "$root" "$env_dir" >"$env_dir/again.out"
granted() {
  vr_pg_client psql -w -h "$VR_PG_HOST" -p "$VR_PG_PORT" -U "$VR_PG_USER" -d "$VR_PG_DB" -tAc \
    "SELECT has_parameter_privilege('vrelmont_logon', 'lc_messages', 'SET')"
}
expect "PostgreSQL road again: the setting of the language granted to vrelmont_logon again, said in one line" \
  eval '[ "$(granted)" = t ] && [ "$(grep -c "^The run command granted the role vrelmont_logon on the PostgreSQL server of $env_dir/postgresql " "$env_dir/again.out")" = 1 ] &&
    ! grep -q "^The run command made " "$env_dir/again.out"'
expect "PostgreSQL road again: this start's port" has_line "$ini" "DBParm=port=$VR_PG_PORT"
expect "PostgreSQL road again, run in C: its database speaks the server's own words" [ "$(language)" = C ]
[ "$VR_PG_PORT" != "$first_port" ] || echo "(the same port was free again)"
kept=$(vr_pg_client psql -w -h "$VR_PG_HOST" -p "$VR_PG_PORT" -U "$VR_PG_USER" -d "$VR_PG_DB" -tAc \
  "SELECT description FROM security_apps WHERE application = 'kept'")
expect "PostgreSQL road again: the earlier run's row" [ "$kept" = postgresql ]
vr_pg_stop

# SQLite again: it connects to its own file, with its earlier row.
vr_run_sqlite "$root" "$env_dir"
expect "SQLite road again: SQLite settings" has_line "$ini" 'DBMS=SQLite'
expect "SQLite road again: no PostgreSQL setting left" lacks "$ini" 'PostgreSQL|port=' 
expect "SQLite road again: no comment speaks of PostgreSQL" not_in "$ini" 'PostgreSQL'
expect "SQLite road again: the user's [Logon] kept" has_line "$ini" 'Default=someone'
kept=$(sqlite3 "$env_dir/c/vrelmont/vrsecurity.db" "SELECT description FROM security_apps WHERE application = 'kept'")
expect "SQLite road again: the earlier run's row" [ "$kept" = sqlite ]

# The server's data moved elsewhere and a link to it left in its place (a larger disk, say): the link is
# taken, its folder's rights and owner as they were, and the earlier run's row found there.
pg_row() {
  vr_pg_client psql -w -h "$VR_PG_HOST" -p "$VR_PG_PORT" -U "$VR_PG_USER" -d "$VR_PG_DB" -tAc \
    "SELECT coalesce(max(description), 'none') FROM security_apps WHERE application = 'kept'"
}
mv "$env_dir/postgresql" "$env_dir/moved"
ln -s "$env_dir/moved" "$env_dir/postgresql"
before=$(stat -c '%a %U:%G' "$env_dir/moved")
rc=0
# Run in a locale the system does not have (the shell says so as the run starts).
{ LC_ALL=xx_YY.UTF-8 vr_run_postgresql "$root" "$env_dir" >/dev/null; } 2>/dev/null || rc=$?
expect "a link to the server's data moved elsewhere is taken, the earlier run's row there" \
  eval '[ "$rc" = 0 ] && [ "$(pg_row)" = postgresql ]'
expect "... run in a locale the system lacks: its database speaks the server's own words" [ "$(language)" = C ]
vr_pg_stop
expect "... its folder's rights and owner as they were" [ "$(stat -c '%a %U:%G' "$env_dir/moved")" = "$before" ]
rm "$env_dir/postgresql"
mv "$env_dir/moved" "$env_dir/postgresql"

# A data folder whose initdb never finished (an earlier run command's, interrupted): PG_VERSION and no
# global/pg_control, and no sign of a server that has run (postmaster.opts): the folder above as initdb
# would leave it, without making one more. The next start makes the server's data anew.
data=$env_dir/postgresql/data
rm "$data/global/pg_control" "$data/postmaster.opts"
rc=0
LC_ALL='' LC_MESSAGES=de_DE.UTF-8 LANG=C vr_run_postgresql "$root" "$env_dir" >"$env_dir/out" 2>&1 || rc=$?
expect "a data folder whose initdb never finished is made anew by the next start ($(tail -1 "$env_dir/out"))" \
  eval '[ "$rc" = 0 ] && [ "$(pg_row)" = none ]'
expect "... made with the messages of de_DE.UTF-8 (LC_MESSAGES): its database speaks German" [ "$(language)" = de_DE.UTF-8 ]
vr_pg_stop

# A cluster that has run and lost its control file is damaged, not half made: named before anything is
# built, and its files left as they are.
rm -f "$data/global/pg_control"
files=$(find "$data" | sort | cksum)
what=$(vr_run_misplaced "$root" "$env_dir" postgresql) || true
expect "a cluster that has run without its control file is named as damaged" \
  [ "$what" = "$env_dir/postgresql/data is the server's data without its control file global/pg_control, damaged" ]
rc=0
vr_run_postgresql "$root" "$env_dir" >/dev/null 2>&1 || rc=$?
expect "... the server's start refuses it, its files left" eval '[ "$rc" != 0 ] && [ "$(find "$data" | sort | cksum)" = "$files" ]'
vr_pg_stop

[ "$failures" -eq 0 ]
