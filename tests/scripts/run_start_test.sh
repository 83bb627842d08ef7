#!/usr/bin/env bash
# Starts of the run command that cannot succeed: each says what to do in one sentence and changes nothing
# (no run folder made or written, nothing built). And the program is started with a runtime folder of its
# own when the session has none.
set -euo pipefail
root=$1
source "$root/scripts/run-env.sh"

work=$(mktemp -d /tmp/vr-run-start.XXXXXX)
cleanup() {
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/expect.sh"
one_sentence() {  # file: a single line, no shell or toolkit error in it
  [ "$(wc -l <"$1")" = 1 ] && ! grep -qE 'line [0-9]+:|Aborted|cannot stat' "$1"
}
state() { find "$1" -printf '%p %m %s %T@\n' 2>/dev/null | sort; }

# A copy of the run command alone: should a check let a start through, it fails at once on the missing
# sources instead of building the tree. It installs no package.
mkdir -p "$work/root/scripts"
cp "$root/scripts/"*.sh "$work/root/scripts/"
echo 'exit 0' >"$work/root/scripts/setup-deps.sh"
run() {  # environment assignments...: the run command's answer in $work/out, its code in $rc
  rc=0
  env -u WAYLAND_DISPLAY -u VR_RUN_DB "$@" bash "$work/root/scripts/run.sh" >"$work/out" 2>&1 </dev/null || rc=$?
}

# A display that does not exist.
display=:$((90 + RANDOM % 400))
while [ -e "/tmp/.X11-unix/X${display#:}" ]; do display=:$((${display#:} + 1)); done
if command -v xdpyinfo >/dev/null 2>&1; then
  run DISPLAY="$display" VR_RUN_DIR="$work/none"
  expect "a display that cannot be opened stops the start" [ "$rc" = 1 ]
  expect "... with one sentence naming the display and the virtual one" \
    eval 'one_sentence "$work/out" && grep -qF "$display" "$work/out" && grep -qF "xvfb-run -a" "$work/out"'
  expect "... and no run folder made" test ! -e "$work/none"
else
  echo "xdpyinfo is missing: the display check is not exercised"
fi

# A run folder that cannot be written: a read-only file system, mounted where only the run command sees it
# when the system lets the test do so, else folders and files without write permission.
env_dir=$work/env
vr_run_copy_env "$root" "$env_dir"
vr_run_sqlite "$root" "$env_dir"
before=$(state "$env_dir")
readonly_run() {
  rc=0
  env -u WAYLAND_DISPLAY -u VR_RUN_DB DISPLAY="$display" VR_RUN_DIR="$env_dir" unshare -m bash -c \
    'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && exec bash "$2/root/scripts/run.sh"' _ "$env_dir" "$work" \
    >"$work/out" 2>&1 </dev/null || rc=$?
}
checked=1
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  readonly_run
elif [ "$(id -u)" -ne 0 ]; then
  chmod -R a-w "$env_dir"
  run DISPLAY="$display" VR_RUN_DIR="$env_dir"
  chmod -R u+w "$env_dir"
else
  checked=
  echo "no read-only run folder can be made here: that check is not exercised"
fi
if [ -n "$checked" ]; then
  expect "a run folder that cannot be written stops the start" [ "$rc" = 1 ]
  expect "... with one sentence naming the folder and VR_RUN_DIR" \
    eval 'one_sentence "$work/out" && grep -qF "$env_dir" "$work/out" && grep -qF "VR_RUN_DIR=" "$work/out"'
  expect "... and the folder unchanged" [ "$(state "$env_dir")" = "$before" ]
fi

# A run folder that names a file, or lies under one: nothing could be made there. Named in one sentence before
# anything is built, the file left as it is.
echo 'no folder' >"$work/file"
for folder in "$work/file" "$work/file/sample"; do
  run DISPLAY="$display" VR_RUN_DIR="$folder"
  expect "a run folder at $folder stops the start" [ "$rc" = 1 ]
  expect "... with one sentence naming the file and VR_RUN_DIR" \
    eval 'one_sentence "$work/out" && grep -qF "run folder $folder cannot be made ($work/file is not a folder)" "$work/out" &&
      grep -qF "VR_RUN_DIR=" "$work/out"'
  expect "... the file left as it was, nothing built" eval '[ "$(cat "$work/file")" = "no folder" ] && [ ! -e "$work/root/build" ]'
done

# A run folder whose path holds ";", the drive map's separator, or "\", which the program reads as "/", taken
# relative to where the run command is started: named whole in one sentence before anything is built or made,
# on either road.
mkdir -p "$work/here"
for folder in 'semi;colon/sample' 'back\slash/sample'; do
  for road in sqlite postgresql; do
    rc=0
    (cd "$work/here" && env -u WAYLAND_DISPLAY DISPLAY="$display" VR_RUN_DIR="$folder" VR_RUN_DB=$road \
      bash "$work/root/scripts/run.sh" >"$work/out" 2>&1 </dev/null) || rc=$?
    expect "a run folder $folder stops the start on the $road road" [ "$rc" = 1 ]
    expect "... with one sentence naming the folder and VR_RUN_DIR" \
      eval 'one_sentence "$work/out" && grep -qF "run folder $work/here/$folder cannot be used" "$work/out" &&
        grep -qF "VR_RUN_DIR=" "$work/out"'
    expect "... nothing made, nothing built" eval '[ -z "$(ls -A "$work/here")" ] && [ ! -e "$work/root/build" ]'
  done
done

# A run folder holding a folder where the run command or the program keeps a file (the INI file; the database
# file on the SQLite road), or a file where a folder of drive c lies: named in one sentence before anything
# is built, left as it is.
for case in "c/windows/Vrelmont.ini folder sqlite" "c/windows/Vrelmont.ini folder postgresql" \
  "c/vrelmont/vrsecurity.db folder sqlite" "c/windows file sqlite" "c/vrelmont file postgresql"; do
  read -r place kind road <<<"$case"
  env_dir=$work/misplaced
  rm -rf "$env_dir"
  vr_run_copy_env "$root" "$env_dir"
  rm -rf "${env_dir:?}/$place"
  if [ "$kind" = folder ]; then mkdir -p "$env_dir/$place/inside"; else echo 'no folder' >"$env_dir/$place"; fi
  before=$(state "$env_dir")
  run DISPLAY="$display" VR_RUN_DIR="$env_dir" VR_RUN_DB="$road"
  said="The run folder $env_dir cannot be used ($env_dir/$place is a folder, where a file belongs)"
  [ "$kind" = folder ] || said="The run folder $env_dir cannot be used ($env_dir/$place is not a folder)"
  expect "a $kind at $place stops the start on the $road road" [ "$rc" = 1 ]
  expect "... with one sentence naming it and VR_RUN_DIR" \
    eval 'one_sentence "$work/out" && grep -qF "$said: move it away" "$work/out" && grep -qF "VR_RUN_DIR=" "$work/out"'
  expect "... the run folder unchanged, nothing built" eval '[ "$(state "$env_dir")" = "$before" ] && [ ! -e "$work/root/build" ]'
done

# Settings of the sample's [Database] that the SQLite road cannot take: each is named with the INI file, in
# one sentence, before anything is made.
sample_ini=$work/root/samples/env/c/windows/Vrelmont.ini
mkdir -p "$(dirname "$sample_ini")"
megabyte=$(head -c 1048576 /dev/zero | tr '\0' d)
for setting in "DBMS=PostgreSQL" "Database=c:\\vrelmont\\$megabyte" "ServerName=dbhost" "LogID=someone" "DBParm=readonly=1" \
  "DBParm=timeout=abc" "DBParm=foo=1" "Lock=xyz" "Lock=$megabyte"; do
  name=${setting%%=*}
  {
    printf '; the sample\n[Database]\n%s\n' "$setting"
    [ "$name" = DBMS ] || echo 'DBMS=SQLite'
    [ "$name" = Database ] || echo 'Database=c:\vrelmont\vrsecurity.db'
    echo 'AutoCommit=false'
  } >"$sample_ini"
  run DISPLAY="$display" VR_RUN_DIR="$work/none"
  expect "a bad $name= in the sample's settings stops the start" [ "$rc" = 1 ]
  expect "... with one sentence naming $name= and the INI file" \
    eval 'one_sentence "$work/out" && grep -qF "$name= in section [Database] of $sample_ini " "$work/out" && [ "$(wc -c <"$work/out")" -lt 300 ]'
  expect "... and no run folder made" test ! -e "$work/none"
done
printf '[Database]\nDBMS=SQLite\nDatabase=c:\\vrelmont\\vrsecurity.db\nLock=Read Committed\nDBParm=timeout=5000\n' >"$sample_ini"
expect "an isolation level and a lock wait the program takes are let through" [ -z "$(vr_run_ini_unusable "$sample_ini")" ]
# The values the program's logon takes or refuses (the table its own test reads too): the run command's
# check judges each alike, under each awk there is (they differ in what some patterns mean).
awks=() seen=" "
for name in awk mawk gawk; do
  path=$(command -v "$name") && real=$(readlink -f "$path") && [[ "$seen" != *" $real "* ]] || continue
  seen+="$real "
  mkdir -p "$work/awk/$name"
  ln -s "$path" "$work/awk/$name/awk"
  awks+=("$name")
done
while IFS= read -r row; do
  case "$row" in '' | '#'*) continue ;; esac
  verdict=${row%% *}
  line=${row#* }
  line=${line//<CR>/$'\r'}
  line=${line//<VT>/$'\v'}
  line=${line//<SP>/ }
  line=${line//<BOM>/$'\xef\xbb\xbf'}
  text=${row#* }
  while [[ "$text" == '<BOM>'* ]]; do text=${text#<BOM>}; done
  case "$text" in '['*) header= ;; *) header=$'[Database]\n' ;; esac
  printf '%s%s\nDBMS=SQLite\nDatabase=c:\\vrelmont\\vrsecurity.db\n' "$header" "$line" >"$sample_ini"
  for name in "${awks[@]}"; do
    found=$(PATH=$work/awk/$name:$PATH vr_run_ini_unusable "$sample_ini")
    expect "the run command's check under $name judges \"${row#* }\" as the program does ($verdict)" \
      eval '[ "$verdict" = "$([ -z "$found" ] && echo take || echo refuse)" ]'
  done
done <"$root/tests/support/database_settings.txt"
rm -rf "$work/root/samples"

# The sample's [Database] copied whole however long (a comment line past the system's 128 KiB limit on one
# argument) into a copy whose INI file starts with a byte order mark, saved so by an editor: its section
# replaced, not a second one added after it, the mark and the other sections kept.
big=$work/big
mkdir -p "$big/samples/env/c/windows"
ln -s "$root/samples/sql" "$big/samples/sql"
comment="; $(head -c 200000 /dev/zero | tr '\0' c)"
printf '; the sample\n[Database]\n%s\nDBMS=SQLite\nDatabase=c:/vrelmont/vrsecurity.db\n' "$comment" >"$big/samples/env/c/windows/Vrelmont.ini"
expect "a long comment in the sample's [Database] is let through" [ -z "$(vr_run_ini_unusable "$big/samples/env/c/windows/Vrelmont.ini")" ]
env_dir=$work/long
vr_run_copy_env "$root" "$env_dir"
mark=$'\xef\xbb\xbf'
printf '%s[database]\r\nDBMS=PostgreSQL\r\nDatabase=vrsecurity\r\n\r\n[Logon]\r\nDefault=someone\r\n' "$mark" >"$env_dir/c/windows/Vrelmont.ini"
rc=0
vr_run_sqlite "$big" "$env_dir" >"$work/out" 2>&1 || rc=$?
expect "the SQLite road copies a [Database] section of 200,000 characters" eval '[ "$rc" = 0 ] && [ ! -s "$work/out" ]'
expect "... in place of the section after the byte order mark, the mark and [Logon] kept" \
  [ "$(cat "$env_dir/c/windows/Vrelmont.ini")" = "${mark}[Database]"$'\n'"$comment"$'\nDBMS=SQLite\nDatabase=c:/vrelmont/vrsecurity.db\n[Logon]\r\nDefault=someone\r' ]

# A database file that is damaged (cut short, as a full disk or a copy broken off leaves it): named, with
# what to do, and left as it is; nothing is built. The displays are left unasked (Wayland).
env_dir=$work/damaged
vr_run_copy_env "$root" "$env_dir"
vr_run_sqlite "$root" "$env_dir"
db=$env_dir/c/vrelmont/vrsecurity.db
head -c 100 "$db" >"$db.cut" && mv "$db.cut" "$db"
before=$(state "$env_dir")
run WAYLAND_DISPLAY=stand-in VR_RUN_DIR="$env_dir"
expect "a damaged database file stops the start" [ "$rc" = 1 ]
expect "... with one sentence naming the file and what to do (after the packages' check)" \
  eval '[ "$(grep -vc "^== " "$work/out")" = 1 ] && grep -qxF "The database file $db is damaged: restore it from a copy, or move it away and the run command makes a new one with the security tables." "$work/out"'
expect "... and nothing changed, nothing built" eval '[ "$(state "$env_dir")" = "$before" ] && [ ! -e "$work/root/build" ]'
# Moved away, a new one is made with the tables.
mv "$db" "$db.damaged"
vr_run_sqlite "$root" "$env_dir"
expect "moved away, the damaged file is replaced by a new one with the tables" \
  eval '[ "$(sqlite3 "$db" "SELECT count(*) FROM security_info")" = 0 ]'

# The program's runtime folder: a private one (its user's alone) when the session names none, removed when
# the program ends; the session's own otherwise.
cat >"$work/program" <<'PROGRAM'
#!/usr/bin/env bash
printf '%s\n' "$XDG_RUNTIME_DIR" "$(stat -c '%a %u' "$XDG_RUNTIME_DIR")" "$PWD" "$VR_DRIVE_MAP" "$*" >"$OUT"
PROGRAM
chmod +x "$work/program"
OUT=$work/seen env -u XDG_RUNTIME_DIR bash -c 'source "$1/scripts/run-env.sh" && vr_run_program "$2/program" "$3" one two' _ \
  "$root" "$work" "$env_dir"
mapfile -t seen <"$work/seen"
expect "without a session runtime folder the program gets its own" [ -n "${seen[0]}" ]
expect "... its user's alone" [ "${seen[1]}" = "700 $(id -u)" ]
expect "... removed when the program ends" test ! -e "${seen[0]}"
expect "the program starts in its folder on the copy, with drive c mapped and its arguments" \
  [ "${seen[2]}|${seen[3]}|${seen[4]}" = "$env_dir/c/vrelmont|c=$env_dir/c|one two" ]
mkdir -m 700 "$work/session"
OUT=$work/seen XDG_RUNTIME_DIR=$work/session bash -c 'source "$1/scripts/run-env.sh" && vr_run_program "$2/program" "$3"' _ \
  "$root" "$work" "$env_dir"
expect "the session's runtime folder is kept" [ "$(head -1 "$work/seen")" = "$work/session" ]

[ "$failures" -eq 0 ]
