#!/usr/bin/env bash
# Where the run command writes, on both roads: run folders named with what a shell would read or a line
# would end at, paths at the limits of the tools that write there (in bytes), disks that fill up or run out of
# inodes on the way, a server folder that holds the user's files, and a server's password file that its
# clients would not take (open to others, missing, of another kind, another user's, holding another password).
# Each start that cannot succeed is named in one sentence on one line that says what the user can do, and
# nothing of the user's is changed.
set -euo pipefail
root=$1
source "$root/scripts/run-env.sh"

work=$(mktemp -d /tmp/vr-run-places.XXXXXX)
chmod 755 "$work"
mounts=()
virtual_display_pid=
cleanup() {
  local data mount
  [ -z "$virtual_display_pid" ] || kill "$virtual_display_pid" 2>/dev/null || true
  vr_pg_stop >/dev/null 2>&1 || true
  while IFS= read -r -d '' data; do
    data=${data%/postmaster.pid}
    (source "$root/scripts/postgres.sh" && VR_PG_OWNER=$(stat -c %U "$data") &&
      vr_pg_as_owner "$(vr_pg_bindir)/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1) || true
  done < <(find "$work" -name postmaster.pid -print0 2>/dev/null)
  for mount in "${mounts[@]}"; do
    [ -z "$mount" ] || umount "$mount" 2>/dev/null || umount -l "$mount" || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/expect.sh"
one_sentence() {  # file: a single line, no shell or tool's error in it
  [ "$(wc -l <"$1")" = 1 ] && ! grep -qE 'line [0-9]+:|Aborted|cannot stat|^(cat|mktemp|printf|initdb|psql|sqlite3|Error)' "$1"
}
contents() { find "$@" -type f -print0 | sort -z | xargs -0 -r cksum; }
# What the places hold, each with its rights, owner, size, time and link, and each file's checksum.
snapshot() { find "$@" -printf '%p %m %u:%g %s %T@ %l\n' -type f -exec cksum {} + 2>/dev/null | sort; }
full_said() {  # place, what
  echo "The disk that holds $1 is full ($2 could not be written): make room on it and start the run command" \
    "again, or choose another run folder with VR_RUN_DIR=/some/folder bash scripts/run.sh"
}
have_pg=
if (source "$root/scripts/postgres.sh" && vr_pg_bindir >/dev/null); then have_pg=1; fi

# A server is stopped only by the shell that started it: a program started from that shell (this test, started
# beside the suite's own test server) inherits its VR_PG_DIR, and its stop leaves that server and its folder.
inherited=$work/inherited-server
mkdir -p "$inherited/data"
VR_PG_DIR=$inherited VR_PG_KEEP='' bash -c 'source "$1/scripts/postgres.sh" && vr_pg_stop' _ "$root" || true
expect "a stop in a shell that started no server leaves the one its environment names" test -d "$inherited/data"
rm -r "$inherited"
# Small file systems of the test's own take root.
can_mount=
if [ "$(id -u)" -eq 0 ] && mkdir "$work/probe" && mount -t tmpfs -o size=64k tmpfs "$work/probe" 2>/dev/null; then
  umount "$work/probe"
  can_mount=1
fi
mount_small() {  # folder, tmpfs options
  mkdir -p "$1"
  mount -t tmpfs -o "$2" tmpfs "$1"
  mounts+=("$1")
}
unmount() { umount "$1" && mounts=("${mounts[@]/$1/}"); }

# The real run command on a tree whose build stands in: its program marks that it started. The display is one
# of the test's own, which the run's checks find open (its users' alike).
virtual_display || { echo "no virtual display (Xvfb) can be started here"; exit 1; }
tree=$work/tree
stand_in_tree "$tree" "$root"
cat >"$tree/scanner/build.sh" <<'BUILD'
printf '#!/bin/sh\n: >"$VR_TEST_STARTED"\n' >"$1" && chmod +x "$1"
BUILD
runner=()  # what the run command runs under (another user, a mount namespace of its own)
run() {  # folder, road, environment assignments...: the run command's answer in $work/out, its code in $rc
  local folder=$1 road=$2
  shift 2
  rc=0
  rm -f "$work/started"
  "${runner[@]}" env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY="$virtual_display" VR_RUN_DIR="$folder" VR_RUN_DB="$road" \
    VR_TEST_STARTED="$work/started" TMPDIR="$work" "$@" bash "$tree/scripts/run.sh" >"$work/out" 2>&1 </dev/null || rc=$?
}
# A run folder of the given length in bytes: folders of 100 bytes below the given one, then the rest.
folder_of() {  # folder, length
  local LC_ALL=C dir=$1 name
  printf -v name '%100s' ''
  while [ $((${#dir} + 101)) -lt "$2" ]; do dir=$dir/${name// /d}; done
  printf -v name '%*s' $(($2 - ${#dir} - 1)) ''
  printf '%s/%s' "$dir" "${name// /e}"
}

# The longest paths the tools write by: sqlite3 opens no database whose path passes 504 bytes, and initdb
# makes no data folder past 1005 (the run command's server makes its data in postgresql/data.initdb).
# A run folder at the limit whose name holds double quotes, a "$" and a backtick around a command (on the
# SQLite road a line break and a carriage return too) goes through to the program, and no part of its name is
# run (the command would make its marker, in a folder open to the server's user too, as whom a start would
# run it). One a byte past the limit is named in one sentence before the build, and nothing is made: its name
# in letters of ASCII, and in a UTF-8 locale with one letter beyond (two bytes), the limit in characters.
mkdir -m 1777 "$work/marks"
marker=$work/marks/ran
odd=$work/'q"uo"te $HOME `touch '$marker'`'
db_rel=/c/vrelmont/vrsecurity.db initdb_rel=/postgresql/data.initdb
for case in "sqlite $((504 - ${#db_rel})) 504" "postgresql $((1005 - ${#initdb_rel})) 1005"; do
  read -r road at limit <<<"$case"
  [ "$road" = sqlite ] || [ -n "$have_pg" ] || { echo "no PostgreSQL server binaries: its road is not run"; continue; }
  named=$odd/$road
  [ "$road" != sqlite ] || named=$odd/$'line\nbreak carriage\rreturn'/$road
  env_dir=$(folder_of "$named" "$at")
  run "$env_dir" "$road"
  expect "a run folder of $at bytes named with \", \$ and a backtick: the $road road reaches the program ($rc)" \
    eval '[ "$rc" = 0 ] && [ -e "$work/started" ]'
  expect "... the command in its name never run" test ! -e "$marker"
  [ "$rc" = 0 ] || cat "$work/out"
  if [ "$road" = sqlite ]; then
    expect "... its stage lines name it on one line, as the shell writes it" \
      eval '! grep -q $'"'"'\r'"'"' "$work/out" && grep -qxF "== Preparing the sample machine in $(printf %q "$env_dir")" "$work/out"'
  fi
  for top in "$work/past-$road" "$work/past-"$'\xc3\xa9'"-$road"; do
    past=$(folder_of "$top" $((at + 1)))
    run "$past" "$road" LC_ALL=C.UTF-8
    expect "a run folder of $((at + 1)) bytes ($(LC_ALL=C.UTF-8; echo "${#past}") characters) on the $road road is refused before the build" \
      eval '[ "$rc" = 1 ] && [ ! -e "$work/started" ] && [ ! -e "$top" ]'
    expect "... in one sentence naming it, the limit and VR_RUN_DIR" \
      eval 'one_sentence "$work/out" && grep -qF "The run folder $past cannot be used (" "$work/out" &&
        grep -qF " $limit " "$work/out" && grep -qF "VR_RUN_DIR=" "$work/out"'
    [ "$rc" = 1 ] && one_sentence "$work/out" || cat "$work/out"
  done
done
# The server's data made there is kept, its server stopped when the run ended; the cases below start from it.
cluster=$env_dir/postgresql
if [ -n "$have_pg" ]; then
  expect "the server's data made in the folder of that name, the server stopped when the run ended" \
    eval '[ -f "$cluster/data/global/pg_control" ] && [ ! -e "$cluster/data/postmaster.pid" ]'
fi

# Run as root, the server's data folder is worked out once, before the run folder is made: where the run
# command will make it below a folder the server's user reaches, its data is kept there, unless the umask
# closes the folders it makes to others (the server's user among them), when it is kept under
# /var/lib/vrelmont from the start.
if [ -n "$have_pg" ] && [ "$(id -u)" -eq 0 ]; then
  expect "run as root, a run folder to be made where the server's user reaches: the data kept in it" \
    [ "$(umask 022 && vr_run_pg_data "$work/new/run")" = "$work/new/run/postgresql" ]
  expect "... and under /var/lib/vrelmont where the umask closes the folders to be made to others" \
    eval '[[ "$(umask 027 && vr_run_pg_data "$work/new/run")" == /var/lib/vrelmont/*/postgresql ]]'
fi

# initdb makes no data folder in a path that holds a line break or a carriage return: such a run folder is
# named on the PostgreSQL road in one sentence, on one line, before the build, and nothing is made.
if [ -n "$have_pg" ]; then
  for env_dir in "$work/line"$'\n'"break" "$work/carriage"$'\r'"return"; do
    run "$env_dir" postgresql
    expect "a run folder whose name holds $(printf %q "${env_dir#"$work/"}") on the postgresql road is refused before the build" \
      eval '[ "$rc" = 1 ] && [ ! -e "$work/started" ] && [ ! -e "$env_dir" ]'
    expect "... in one sentence on one line naming it and VR_RUN_DIR" \
      eval 'one_sentence "$work/out" && grep -qF "The run folder $(printf %q "$env_dir") cannot be used on the PostgreSQL road (" "$work/out" &&
        grep -qF "VR_RUN_DIR=" "$work/out"'
    [ "$rc" = 1 ] && one_sentence "$work/out" || cat "$work/out"
  done
fi

# The SQLite road takes a run folder named with a line break and a carriage return (and a tab, an escape, a
# C1 control and a byte that is not UTF-8): each start there that cannot succeed names it, and any place in
# it, on one line as the shell writes it ($'...'), so that no line break ends the sentence early and no
# carriage return writes over it. Each is refused before the build (the damaged database file after the
# packages' check), and nothing in the folder is changed.
odd_top=$work/$'line\nbreak carriage\rreturn\t\e\xc2\x9b\xff'
mkdir -p "$odd_top"
vr_run_copy_env "$root" "$odd_top/prepared"
vr_run_sqlite "$root" "$odd_top/prepared"
echo 'no folder' >"$odd_top/file"
printf -v long '%300s' ''
long=${long// /n}$'\n'
shown() { local LC_ALL=C.UTF-8; printf %q "$1"; }
read_only=()
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  read_only=(unshare -m bash -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && exec "${@:2}"' _)
elif [ "$(id -u)" -ne 0 ]; then
  read_only=(chmod)
fi
for kind in not-a-folder too-long past-sqlite misplaced read-only damaged; do
  env_dir=$odd_top/$kind
  case $kind in
    not-a-folder) env_dir=$odd_top/file/sample said="cannot be made ($(shown "$odd_top/file") is not a folder)" ;;
    too-long) env_dir=$odd_top/$long/sample said="cannot be made (the name of its folder \"$(shown "$long")\" is longer" ;;
    past-sqlite) env_dir=$(folder_of "$odd_top/past" $((505 - ${#db_rel}))) said="cannot be used (its database file's path would be 505 bytes" ;;
    misplaced) cp -a "$odd_top/prepared" "$env_dir" && rm -r "$env_dir/c/windows" && echo 'no folder' >"$env_dir/c/windows" &&
      said="cannot be used ($(shown "$env_dir/c/windows") is not a folder)" ;;
    read-only)
      [ ${#read_only[@]} -gt 0 ] || { echo "no read-only run folder can be made here: that case is not run"; continue; }
      cp -a "$odd_top/prepared" "$env_dir"
      said="cannot be written ($(shown "$env_dir") is read-only)" ;;
    damaged) cp -a "$odd_top/prepared" "$env_dir" && head -c 100 "$odd_top/prepared/c/vrelmont/vrsecurity.db" >"$env_dir/c/vrelmont/vrsecurity.db" &&
      said="The database file $(shown "$env_dir/c/vrelmont/vrsecurity.db") is damaged: restore it from a copy" ;;
  esac
  [ "$kind" = damaged ] || said="The run folder $(shown "$env_dir") $said"
  before=$(snapshot "$odd_top")
  if [ "$kind" = read-only ] && [ "${read_only[0]}" = chmod ]; then
    chmod -R a-w "$env_dir"
    run "$env_dir" sqlite
    chmod -R u+w "$env_dir"
  elif [ "$kind" = read-only ]; then
    runner=("${read_only[@]}" "$env_dir")
    run "$env_dir" sqlite
    runner=()
  else
    run "$env_dir" sqlite
  fi
  expect "a run folder named with a line break and a carriage return, $kind, on the sqlite road: refused" \
    eval '[ "$rc" = 1 ] && [ ! -e "$work/started" ]'
  expect "... in one sentence on one line naming it as the shell writes it" \
    eval '[ "$(grep -vc "^== " "$work/out")" = 1 ] && lines_shown "$work/out" && grep -qF "$said" "$work/out"'
  expect "... nothing in the folder changed" eval '[ "$(snapshot "$odd_top")" = "$before" ]'
  [ "$rc" = 1 ] && grep -qF "$said" "$work/out" || cat -A "$work/out"
done
rm -rf "$odd_top"

# A private server folder (its owner's alone, as the run command makes it) that holds a data/ of the user's
# and a server.log of the user's: neither is the run command's to take. Named before the build in one
# sentence, and nothing changed: the files, the log, their rights. The data/ folder initdb leaves half made
# (PG_VERSION, initdb's own files) is the only one the server's start removes. Nor are the run command's
# files of names it writes into what it did not make: a password others may read (@644; the run command's
# has 600), and a password or a server.log that is a hard link to a file elsewhere (@hard: a file of the
# user's in theirs/, which a write there would change).
if [ -n "$have_pg" ]; then
  owner=$(source "$root/scripts/postgres.sh" && vr_pg_owner)
  env_dir=$work/$'users\t\e\xc2\x9b\xff'
  # The places in it named as the shell writes them: the server's folder, or a place in it ($'.../postgresql...').
  kept_named=$(shown "$env_dir/postgresql")
  kept_named=${kept_named%\'}
  vr_run_copy_env "$root" "$env_dir"
  theirs=$work/theirs
  for case in "data/notes.txt" "data/PG_VERSION data/notes.txt" "data/PG_VERSION data/base/1/notes.txt" \
    "data/PG_VERSION data/base/1/1259 data/postgresql.conf.orig" "data.initdb/notes.txt" "data/PG_VERSION data/pg_wal/link" \
    "password@644" "password@hard" "server.log@hard"; do
    kept=$env_dir/postgresql
    rm -rf "$kept" "$theirs"
    mkdir -m 700 "$kept"
    mkdir "$theirs"
    printf 'the user'"'"'s log\n' >"$kept/server.log"
    for file in $case; do
      name=${file%@*}
      [[ "$name" != */* ]] || mkdir -p "$kept/${name%/*}"
      case $file in
        */link) ln -s "$work/elsewhere" "$kept/$name" ;;
        *@644) echo "the user's $name" >"$kept/$name" && chmod 644 "$kept/$name" ;;
        *@hard) echo "the user's $name" >"$theirs/$name" && chmod 600 "$theirs/$name" && ln -f "$theirs/$name" "$kept/$name" ;;
        *) echo "the user's $name" >"$kept/$name" ;;
      esac
    done
    chown -R "$owner" "$kept"
    # The run command's password is its user's: the one of another mode is so too.
    for file in $case; do [[ "$file" != *@644 ]] || chown "$EUID" "$kept/${file%@*}"; done
    before=$(snapshot "$kept" "$theirs")
    run "$env_dir" postgresql
    expect "a private server folder holding $case of the user's: refused before the build" \
      eval '[ "$rc" = 1 ] && [ ! -e "$work/started" ]'
    expect "... in one sentence naming it" \
      eval 'one_sentence "$work/out" && lines_shown "$work/out" &&
        grep -qF "The run folder $(shown "$env_dir") cannot be used ($kept_named" "$work/out" && grep -qF "VR_RUN_DIR=" "$work/out"'
    expect "... its files and server.log as they were" eval '[ "$(snapshot "$kept" "$theirs")" = "$before" ]'
    [ "$rc" = 1 ] || cat "$work/out"
    rc=0
    (source "$root/scripts/postgres.sh" && vr_pg_start "$kept" vrsecurity) >"$work/out" 2>&1 || rc=$?
    expect "... and refused by the server's start itself, nothing changed" \
      eval '[ "$rc" = 1 ] && [ "$(snapshot "$kept" "$theirs")" = "$before" ]'
    [ "$rc" = 1 ] || cat "$work/out"
    vr_pg_stop >/dev/null 2>&1 || true
  done
  rm -rf "$env_dir" "$theirs"

  # The server's data there already, its password file open to others (its group's read or write right as
  # the world's: PostgreSQL's clients then take no password from it), as a copy or a restore without modes
  # leaves it. A hard link to a file elsewhere is not the run command's to change: named before the build in
  # one sentence that says what to do, nothing changed, and refused by the server's start itself. The run
  # command's own is made readable by its owner only, and the start goes on; a data.initdb of the user's
  # beside the data is no creation cut short either, and a start and a stop of the server leave it as it was.
  source "$root/scripts/postgres.sh"
  mkdir "$cluster/data.initdb"
  echo "the user's" >"$cluster/data.initdb/notes.txt"
  chown -R "$owner" "$cluster/data.initdb"
  files=$(contents "$cluster/data.initdb")
  for mode in 644 640 660 620; do
    mkdir "$theirs"
    chmod "$mode" "$cluster/password"
    ln "$cluster/password" "$theirs/password"
    before=$(snapshot "$cluster/password" "$theirs")
    run "${cluster%/postgresql}" postgresql
    expect "a server's password file of mode $mode and a hard link to a file elsewhere: refused before the build" \
      eval '[ "$rc" = 1 ] && [ ! -e "$work/started" ]'
    expect "... in one sentence naming it and chmod 600" \
      eval 'one_sentence "$work/out" && grep -qF "The PostgreSQL server'"'"'s password file cannot be used ($cluster/password has the mode $mode, open to others, and it is a hard link" "$work/out" &&
        grep -qF "chmod 600 $(printf %q "$cluster/password")" "$work/out"'
    [ "$rc" = 1 ] || cat "$work/out"
    rc=0
    (vr_pg_start "$cluster" vrsecurity) >"$work/out" 2>&1 || rc=$?
    vr_pg_stop >/dev/null 2>&1 || true
    expect "... refused by the server's start itself, and nothing changed" \
      eval '[ "$rc" = 1 ] && [ "$(snapshot "$cluster/password" "$theirs")" = "$before" ]'
    [ "$rc" = 1 ] || cat "$work/out"
    rm -r "$theirs"
    rc=0
    vr_pg_start "$cluster" vrsecurity >"$work/out" 2>&1 || rc=$?
    vr_pg_stop >/dev/null 2>&1 || true
    expect "the run command's own password file of mode $mode, a data.initdb of the user's beside the data: started" \
      eval '[ "$rc" = 0 ] && grep -qxF "The PostgreSQL server'"'"'s password file $cluster/password was open to others (mode $mode): it is readable by you only again." "$work/out"'
    expect "... the password file readable by its owner only, the data.initdb as it was once stopped" \
      eval '[ "$(stat -c %a "$cluster/password")" = 600 ] && [ "$(contents "$cluster/data.initdb")" = "$files" ]'
    [ "$rc" = 0 ] || cat "$work/out"
  done
  rm -r "$cluster/data.initdb"

  # The server's data there already, its password file as no client takes it: missing, a link to nothing, a
  # folder, and, where the test runs as root, another user's file open to others (its owner's alone to
  # change), and, run by an ordinary user (the server's, here), root's file open to others or one that user
  # may not read. Each is named before the build in one sentence on one line with what the user can do;
  # nothing in the folder changes and no server starts. What it says to do, done as it says (by root where
  # it names root), lets the check through.
  env_dir=$work/$'pass\twords\e\xc2\x9b\xff'
  kept=$env_dir/postgresql pw=$env_dir/postgresql/password
  vr_run_copy_env "$root" "$env_dir"
  cp -a "$cluster" "$kept"
  cp -p "$pw" "$work/password.made"
  q=$(shown "$pw")
  me=$(id -un)
  as() {  # user, command...: the command run as that user
    local user=$1
    shift
    if [ "$user" = "$me" ]; then "$@"; else runuser -u "$user" -- "$@"; fi
  }
  # The check runs from the stand-in tree's copy of the scripts, in the test's folder, which the server's user
  # reaches: the checkout may lie where it may not go (in a home of mode 700).
  passes() {  # user: the check before the build lets the kept folder's password file through, run as that user
    as "$1" bash -c 'source "$1/scripts/run-env.sh" && ! vr_run_pg_passfile_said "$2"' _ "$tree" "$kept" >/dev/null 2>&1
  }
  cases=("$me missing" "$me dangling" "$me folder")
  [ "$me" != root ] || cases+=("root postgres-644" "postgres root-644" "postgres root-600")
  for case in "${cases[@]}"; do
    read -r user kind <<<"$case"
    rm -rf "$pw"
    if [ "$me" = root ]; then
      chown -R "$user" "$env_dir/c"
      chown "$user" "$env_dir" "$kept"
    fi
    case $kind in
      missing) said="is missing): put back the one made with the server's data" fix= ;;
      dangling) ln -s "$work/gone" "$pw" && said="is a link to nothing): put back the file it leads to" fix= ;;
      folder) mkdir "$pw" && said="is a folder): move it away and put back the password file" fix= ;;
      *-644 | *-600)
        cp "$work/password.made" "$pw" && chown "${kind%-*}" "$pw" && chmod "${kind#*-}" "$pw"
        if [ "$kind" = root-600 ]; then
          said="may not be read by you: it is root's, of mode 600): have root make it yours and readable by you only with chown $user $q && chmod 600 $q,"
          fix=root
        else
          said="has the mode 644, open to others, and it is ${kind%-*}'s, not the run command's own): make it a file of yours that only you may read with cp $q $q.new && chmod 600 $q.new && mv $q.new $q,"
          fix=$user
        fi ;;
    esac
    before=$(snapshot "$env_dir")
    [ "$user" = "$me" ] || runner=(runuser -u "$user" --)
    run "$env_dir" postgresql
    runner=()
    expect "run by $user, a server's password file $kind: refused before the build" eval '[ "$rc" = 1 ] && [ ! -e "$work/started" ]'
    expect "... in one sentence on one line naming it and what to do" \
      eval 'one_sentence "$work/out" && lines_shown "$work/out" &&
        grep -qF "The PostgreSQL server'"'"'s password file cannot be used ($(shown "$pw") $said" "$work/out"'
    expect "... nothing in the run folder changed, no server started" \
      eval '[ "$(snapshot "$env_dir")" = "$before" ] && [ ! -e "$kept/data/postmaster.pid" ]'
    [ "$rc" = 1 ] && grep -qF "$said" "$work/out" || cat "$work/out"
    if [ -n "$fix" ]; then
      as "$fix" bash -c "$(sed -n 's/^.*): [^(]* with \(.*\), and start the run command again (.*$/\1/p' "$work/out")" || true
      expect "... what it says to do, done by $fix, makes the file $user's own, readable by $user only, and the check lets it through" \
        eval '[ "$(stat -c "%U %a" "$pw")" = "$user 600" ] && cmp -s "$pw" "$work/password.made" && passes "$user"'
    fi
  done
  if [ "$me" = root ]; then
    chown -R root "$env_dir/c"
    chown root "$env_dir"
    chown "$owner" "$kept"
  fi

  # A password file that holds another password, or none for the server's user, is seen only by the server:
  # once it refuses, the run ends in one sentence on one line naming the file and what to do, the server is
  # stopped, and the INI file and the password file are as they were. With the password made with the data
  # put back, the run goes through.
  ini=$env_dir/c/windows/Vrelmont.ini
  for kind in another-password none-for-its-user; do
    rm -rf "$pw"
    if [ "$kind" = another-password ]; then
      printf '127.0.0.1:*:*:%s:not-the-password\n' "$owner" >"$pw"
    else
      : >"$pw"
    fi
    chmod 600 "$pw"
    before=$(snapshot "$pw" "$ini")
    run "$env_dir" postgresql
    expect "a server's password file that holds $kind: the run ends" eval '[ "$rc" = 1 ] && [ ! -e "$work/started" ]'
    expect "... in one sentence on one line naming it and what to do, once the server refused it" \
      eval '[ "$(grep -vcE "^(==|   |\[[0-9]+/[0-9]+\] )" "$work/out")" = 1 ] &&
        [ "$(tail -1 "$work/out")" = "The PostgreSQL server'"'"'s password file cannot be used (the server of $(shown "$kept/data") does not take the password in $(shown "$pw")): put back the one made with the server'"'"'s data, from a copy, and start the run command again (or move $(shown "$kept") away, and the run command makes a new server)." ] &&
        lines_shown "$work/out"'
    expect "... the server stopped, the INI file and the password file as they were" \
      eval '[ ! -e "$kept/data/postmaster.pid" ] && [ "$(snapshot "$pw" "$ini")" = "$before" ]'
    [ "$rc" = 1 ] && [ "$(grep -vcE "^(==|   |\[[0-9]+/[0-9]+\] )" "$work/out")" = 1 ] || cat "$work/out"
  done
  cp -p "$work/password.made" "$pw"
  run "$env_dir" postgresql
  expect "... with the password made with the data put back, the run goes through, and its server is stopped after" \
    eval '[ "$rc" = 0 ] && [ -e "$work/started" ] && [ ! -e "$kept/data/postmaster.pid" ]'
  [ "$rc" = 0 ] || cat "$work/out"
  rm -rf "$env_dir"
fi

# A disk that fills up on the PostgreSQL road (a small file system of the test's own as the run folder): while
# initdb makes the server's data, before initdb can start (no room for the server's password), at the
# server's start and at its first tables. Each is named in one sentence with what to do; nothing half made is left, no password
# in the clear, and the INI file is as it was.
if [ -n "$can_mount" ] && [ -n "$have_pg" ]; then
  env_dir=$work/full-pg
  mount_small "$env_dir" size=8m,mode=755
  vr_run_copy_env "$root" "$env_dir"
  ini=$env_dir/c/windows/Vrelmont.ini
  ini_before=$(cksum <"$ini")
  kept=$env_dir/postgresql
  for fill in "" "the rest of the disk"; do
    [ -z "$fill" ] || head -c 16m /dev/zero >"$env_dir/filler" 2>/dev/null || true
    rc=0
    vr_run_postgresql "$root" "$env_dir" >"$work/out" 2>&1 || rc=$?
    vr_pg_stop >/dev/null 2>&1 || true
    expect "a disk that fills up as the server's data is made${fill:+ (a filler takes $fill)}: the road ends" [ "$rc" != 0 ]
    expect "... in one sentence naming the data's disk and what to do" \
      eval 'one_sentence "$work/out" && grep -qxF "$(full_said "$kept/data" "the PostgreSQL server'"'"'s data")" "$work/out"'
    expect "... nothing half made left, no password in the clear, the INI file as it was" \
      eval '[ -z "$(ls -A "$kept" | grep -vx "server.log")" ] && [ "$(cksum <"$ini")" = "$ini_before" ]'
    one_sentence "$work/out" || cat "$work/out"
    rm -f "$env_dir/filler"
  done
  # Room for the server's data (made above), then the disk fills up before the server starts.
  mount -o remount,size=96m "$env_dir"
  rm -rf "$kept"
  cp -a "$cluster" "$kept"
  head -c 200m /dev/zero >"$env_dir/filler" 2>/dev/null || true
  files=$(contents "$kept/data")
  rc=0
  vr_run_postgresql "$root" "$env_dir" >"$work/out" 2>&1 || rc=$?
  vr_pg_stop >/dev/null 2>&1 || true
  expect "a full disk at the server's start ends the road" [ "$rc" != 0 ]
  expect "... in one sentence naming the data's disk and what to do" \
    eval 'one_sentence "$work/out" && grep -qxF "$(full_said "$kept/data" "the files of the PostgreSQL server'"'"'s start")" "$work/out"'
  expect "... the server not running, its data as it was" \
    eval '[ ! -e "$kept/data/postmaster.pid" ] && [ "$(contents "$kept/data")" = "$files" ]'
  one_sentence "$work/out" || cat "$work/out"
  # The server running, a table missing, and the disk full when the tables are made.
  rm "$env_dir/filler"
  vr_run_postgresql "$root" "$env_dir" >/dev/null
  vr_pg_client psql -w -h "$VR_PG_HOST" -p "$VR_PG_PORT" -U "$VR_PG_USER" -d "$VR_PG_DB" -qc "DROP TABLE security_info"
  head -c 200m /dev/zero >"$env_dir/filler" 2>/dev/null || true
  rc=0
  vr_run_pg_tables_made "$root" "$kept" >"$work/out" 2>&1 || rc=$?
  expect "a full disk when the server's tables are made ends the road" [ "$rc" != 0 ]
  expect "... in one sentence naming the data's disk and what to do" \
    eval 'one_sentence "$work/out" && grep -qxF "$(full_said "$kept/data" "the security tables")" "$work/out"'
  one_sentence "$work/out" || cat "$work/out"
  vr_pg_stop >/dev/null 2>&1 || true
  unmount "$env_dir"
fi

# A disk with no inode left (a small file system of the test's own, its inodes taken): the SQLite road's
# tables and the INI file's [Database] are named in one sentence, and the database file and the INI file are
# left as they were.
if [ -n "$can_mount" ]; then
  env_dir=$work/inodes
  mount_small "$env_dir" size=4m,nr_inodes=64,mode=755
  vr_run_copy_env "$root" "$env_dir"
  vr_run_sqlite "$root" "$env_dir"
  db=$env_dir/c/vrelmont/vrsecurity.db ini=$env_dir/c/windows/Vrelmont.ini
  mkdir -p "$work/names/windows" "$work/names/vrelmont"
  touch "$work/names/"{windows/Vrelmont.ini,windows/win.ini,vrelmont/key.bmp,vrelmont/vrsecurity.db}
  take_inodes() { local n=0; while : 2>/dev/null >"$env_dir/inode$n"; do n=$((n + 1)); done; }
  sqlite3 "$db" "DROP TABLE security_info"
  printf '[Database]\nDBMS=Other\n' >"$ini"
  for step in tables ini; do
    take_inodes
    db_before=$(cksum <"$db") ini_before=$(cksum <"$ini")
    rc=0
    vr_run_sqlite "$root" "$env_dir" >"$work/out" 2>&1 || rc=$?
    if [ "$step" = tables ]; then place=$db written="the security tables"; else place=$ini written="section [Database] of it"; fi
    expect "no inode left when $written is written: the road ends" [ "$rc" != 0 ]
    expect "... in one sentence naming the disk and what to do" \
      eval 'one_sentence "$work/out" && grep -qxF "$(full_said "$place" "$written")" "$work/out"'
    expect "... the database file and the INI file as they were, nothing beside them" \
      eval '[ "$(cksum <"$db")" = "$db_before" ] && [ "$(cksum <"$ini")" = "$ini_before" ] &&
        [ "$(cd "$env_dir/c" && ls windows vrelmont)" = "$(cd "$work/names" && ls windows vrelmont)" ]'
    one_sentence "$work/out" || cat "$work/out"
    rm -f "$env_dir"/inode*
    [ "$step" != tables ] || sqlite3 "$db" <"$root/samples/sql/security-sqlite.sql"
  done
  # A new database file on a disk with room for two of the five tables: the road ends, and the file holds
  # none of them (they are made in one transaction), never some.
  rm -f "$db"
  dd if=/dev/zero of="$env_dir/filler" bs=4k 2>/dev/null || true
  truncate -s -32K "$env_dir/filler"
  rc=0
  vr_run_sqlite "$root" "$env_dir" >"$work/out" 2>&1 || rc=$?
  expect "a disk with room for some of the tables of a new database file: the road ends" [ "$rc" != 0 ]
  expect "... in one sentence naming the disk and what to do" \
    eval 'one_sentence "$work/out" && grep -qxF "$(full_said "$db" "the security tables")" "$work/out"'
  expect "... the file holds none of the tables ($([ ! -s "$db" ] || sqlite3 -readonly "$db" "SELECT group_concat(name) FROM sqlite_master"))" \
    eval '[ ! -s "$db" ] && [ "$(ls "$env_dir/c/vrelmont")" = "$(ls "$work/names/vrelmont")" ]'
  rm -f "$env_dir/filler"
  unmount "$env_dir"
fi

[ "$failures" -eq 0 ]
