#!/usr/bin/env bash
# Starts of the run command that cannot succeed: each says what to do in one sentence and changes nothing
# (no run folder made or written, nothing built). And the program is started with a runtime folder of its
# own when the session has none.
set -euo pipefail
root=$1
source "$root/scripts/run-env.sh"

work=$(mktemp -d /tmp/vr-run-start.XXXXXX)
holder=
mounted=
virtual_display_pid=
cleanup() {
  [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
  [ -z "$virtual_display_pid" ] || kill "$virtual_display_pid" 2>/dev/null || true
  [ -z "$mounted" ] || umount "$mounted" || umount -l "$mounted" || true
  [ -z "${closed_digest:-}" ] || rm -rf "$closed_digest"
  [ -z "${closed_top:-}" ] || rmdir "$closed_top" 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/expect.sh"
one_sentence() {  # file: a single line, no shell or toolkit error in it
  [ "$(wc -l <"$1")" = 1 ] && ! grep -qE 'line [0-9]+:|Aborted|cannot stat' "$1"
}
said() { grep -qF -- "$1" "$work/out"; }
state() { find "$1" -printf '%p %m %u:%g %s %T@ %l\n' 2>/dev/null | sort; }

# A copy of the run command alone: should a check let a start through, it fails at once on the missing
# sources instead of building the tree. It installs no package.
mkdir -p "$work/root/scripts"
cp "$root/scripts/"*.sh "$work/root/scripts/"
echo 'exit 0' >"$work/root/scripts/setup-deps.sh"
runner=()  # what the run command runs under (another user)
run() {  # environment assignments...: the run command's answer in $work/out, its code in $rc
  rc=0
  "${runner[@]}" env -u WAYLAND_DISPLAY -u VR_RUN_DB "$@" bash "$work/root/scripts/run.sh" >"$work/out" 2>&1 </dev/null ||
    rc=$?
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

# In a Wayland session the program still draws through X (its toolkit has no Wayland plugin): with
# WAYLAND_DISPLAY and no DISPLAY, or with a DISPLAY that cannot be opened, the start is refused in one line
# before the build, on either road, as it is without WAYLAND_DISPLAY.
for road in sqlite postgresql; do
  run -u DISPLAY WAYLAND_DISPLAY=wayland-0 VR_RUN_DB=$road VR_RUN_DIR="$work/none"
  expect "WAYLAND_DISPLAY without DISPLAY stops the start on the $road road" [ "$rc" = 1 ]
  expect "... with one sentence saying the program draws through X, and the virtual display" \
    eval 'one_sentence "$work/out" && said "No X display is available (the program draws through X, not on Wayland" &&
      said "xvfb-run -a bash scripts/run.sh"'
  expect "... no run folder made, nothing built" eval '[ ! -e "$work/none" ] && [ ! -e "$work/root/build" ]'
  [ "$rc" = 1 ] || cat "$work/out"
  if command -v xdpyinfo >/dev/null 2>&1; then
    run WAYLAND_DISPLAY=wayland-0 DISPLAY="$display" VR_RUN_DB=$road VR_RUN_DIR="$work/none"
    expect "WAYLAND_DISPLAY with a DISPLAY that cannot be opened stops the start on the $road road" [ "$rc" = 1 ]
    expect "... with one sentence naming the display and the virtual one" \
      eval 'one_sentence "$work/out" && said "The display $display cannot be opened: " && said "xvfb-run -a"'
    expect "... no run folder made, nothing built" eval '[ ! -e "$work/none" ] && [ ! -e "$work/root/build" ]'
    [ "$rc" = 1 ] || cat "$work/out"
  fi
done

# A display of the test's own, which the checks find open, for the starts below that must get past them.
virtual_display || { echo "no virtual display (Xvfb) can be started here"; exit 1; }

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

# Every control character of a run folder's name is written as the shell writes it ($'...'): raw, a line
# break, a vertical tab or a form feed would end the sentence's line on a terminal, a carriage return, a
# backspace or an escape write over it. Each is named in a sentence of one line that holds no control
# character, with the form the table gives (octal where the shell has no letter for it).
for entry in 001:001 002:002 003:003 004:004 005:005 006:006 007:a 010:b 011:t 012:n 013:v 014:f 015:r 016:016 \
  017:017 020:020 021:021 022:022 023:023 024:024 025:025 026:026 027:027 030:030 031:031 032:032 033:E 034:034 \
  035:035 036:036 037:037 177:177; do
  printf -v control "\\${entry%%:*}"
  folder="$work/here/in${control}side;sample"
  run DISPLAY="$display" VR_RUN_DIR="$folder"
  expect "a run folder named with the control character ${entry%%:*} (octal) stops the start" [ "$rc" = 1 ]
  expect "... in a sentence of one line without a control character, naming it as \\${entry#*:}" \
    eval '[ "$(wc -l <"$work/out")" = 1 ] && ! tr -d "\n" <"$work/out" | LC_ALL=C grep -q "[[:cntrl:]]" &&
      said "The run folder \$'"'"'$work/here/in\\${entry#*:}side;sample'"'"' cannot be used (a \";\""'
  [ "$rc" = 1 ] || cat -A "$work/out"
done

# So is a C1 control (U+0080 to U+009F: U+009B starts a terminal's sequence as an escape and "[" do) and a
# byte that is not UTF-8 (alone, or a letter of Latin-1), which a terminal of UTF-8 does not show: each byte
# of them in octal, in every locale (the name pasted back is the same bytes). A letter beyond ASCII in UTF-8
# is written as it is, in the C locale too. The sentence is UTF-8 throughout.
for entry in '\302\200' '\302\233' '\302\237' '\233' '\377' 'caf\351' 'caf\303\251'; do
  printf -v name "$entry"
  folder="$work/here/in${name}side;sample"
  named="\$'$work/here/in${entry}side;sample'"
  [ "$entry" != 'caf\303\251' ] || named=$folder
  for locale in de_DE.UTF-8 C; do
    run DISPLAY="$display" VR_RUN_DIR="$folder" LC_ALL=$locale
    expect "a run folder named with $entry (octal) in $locale stops the start" [ "$rc" = 1 ]
    expect "... in a sentence of one line without a control character, in UTF-8, naming it as ${named#"$work/here/"}" \
      eval '[ "$(wc -l <"$work/out")" = 1 ] && lines_shown "$work/out" && said "The run folder $named cannot be used (a \";\""'
    [ "$rc" = 1 ] || cat -A "$work/out"
  done
done

# A temporary folder the program's runtime folder cannot be made in, where the session has none of its own:
# missing, or a file. Named in one sentence before anything is built or made, the file left as it is; with
# the session's own runtime folder, the temporary folder is not asked for.
echo 'no folder' >"$work/tmp-file"
mkdir -m 700 "$work/session-runtime"
for tmp in "$work/tmp-missing|it is missing" "$work/tmp-file|it is not a folder"; do
  run -u XDG_RUNTIME_DIR DISPLAY="$display" VR_RUN_DIR="$work/none" TMPDIR="${tmp%%|*}"
  expect "a temporary folder at ${tmp%%|*} without the session's runtime folder stops the start" [ "$rc" = 1 ]
  expect "... with one sentence naming it, why, and TMPDIR" \
    eval 'one_sentence "$work/out" && said "The temporary folder ${tmp%%|*} cannot be used (${tmp#*|}), " && said "TMPDIR=/some/folder"'
  expect "... nothing made, nothing built, the file left as it was" \
    eval '[ ! -e "$work/none" ] && [ ! -e "$work/tmp-missing" ] && [ "$(cat "$work/tmp-file")" = "no folder" ] &&
      [ ! -e "$work/root/build" ]'
  [ "$rc" = 1 ] && said "temporary folder" || cat "$work/out"
  run XDG_RUNTIME_DIR="$work/session-runtime" DISPLAY="$display" VR_RUN_DIR="$work/none" TMPDIR="${tmp%%|*}"
  expect "... with the session's runtime folder, not asked for" eval '[ "$rc" != 0 ] && ! said "temporary folder"'
  rm -rf "$work/root/build" "$work/none"
done
# Named relative to the folder the run command is started in, it is that folder's, and named so.
rc=0
(cd "$work/here" && env -u WAYLAND_DISPLAY -u VR_RUN_DB -u XDG_RUNTIME_DIR DISPLAY="$display" VR_RUN_DIR="$work/none" \
  TMPDIR=tmp-missing bash "$work/root/scripts/run.sh" >"$work/out" 2>&1 </dev/null) || rc=$?
expect "a relative temporary folder that is missing stops the start" [ "$rc" = 1 ]
expect "... with one sentence naming it by its absolute name" \
  eval 'one_sentence "$work/out" && said "The temporary folder $work/here/tmp-missing cannot be used (it is missing), "'
[ "$rc" = 1 ] || cat "$work/out"
# One that can be written but not entered: nothing can be made in it either. Root enters any folder, so the
# start runs as another user (the PostgreSQL server's, when the test runs as root), who reaches the copy of
# the run command and may make the run folder; the temporary folder is that user's, of mode 600.
user=$(source "$root/scripts/postgres.sh" && vr_pg_owner)
if id "$user" >/dev/null 2>&1; then
  shut=$work/tmp-shut
  mkdir -m 700 "$shut" "$work/users"
  chown "$user" "$shut" "$work/users"
  chmod 600 "$shut"
  chmod 711 "$work"
  [ "$user" = "$(id -un)" ] || runner=(runuser -u "$user" --)
  cd /
  run -u XDG_RUNTIME_DIR DISPLAY="$display" VR_RUN_DIR="$work/users/none" TMPDIR="$shut"
  cd "$OLDPWD"
  runner=()
  chmod 700 "$work" "$shut"
  expect "run by $user, a temporary folder that can be written but not entered stops the start" [ "$rc" = 1 ]
  expect "... with one sentence naming it, why, and TMPDIR" \
    eval 'one_sentence "$work/out" && said "The temporary folder $shut cannot be used (it cannot be written), " &&
      said "TMPDIR=/some/folder"'
  expect "... nothing made in it or for the run, nothing built" \
    eval '[ -z "$(ls -A "$shut")" ] && [ ! -e "$work/users/none" ] && [ ! -e "$work/root/build" ]'
  [ "$rc" = 1 ] && said "temporary folder" || cat "$work/out"
else
  echo "no user $user to run as: a temporary folder that cannot be entered is not checked"
fi

# Run as root on a run folder the server's user cannot reach, the folder of its data under /var/lib/vrelmont
# left closed to that user (mode 700, as a start under a umask of 077 made it before, or 744: read but not
# passed through): the start names it and what to do in one sentence before anything is built, and changes
# nothing there. /var/lib/vrelmont itself is shared with the other tests' runs as root, so it is never closed
# here: the folders a check names when more than one is closed are shown on folders of the test's own.
if [ "$(id -u)" -eq 0 ] && id postgres >/dev/null 2>&1; then
  closed_run=$work/closed-run
  closed_data=$(vr_run_pg_data "$closed_run")
  closed_digest=${closed_data%/postgresql}
  if [ ! -e /var/lib/vrelmont ]; then
    (umask 022 && mkdir -p /var/lib/vrelmont)
    closed_top=/var/lib/vrelmont
  fi
  for closed_mode in 700 744; do
    mkdir -m "$closed_mode" "$closed_digest"
    before=$(state "$closed_digest")
    run DISPLAY="$virtual_display" VR_RUN_DB=postgresql VR_RUN_DIR="$closed_run"
    expect "run as root, $closed_digest of mode $closed_mode to the server's user: the start stops" [ "$rc" = 1 ]
    expect "... with one sentence naming the server's data, the folder closed to it and what to do" \
      eval 'one_sentence "$work/out" && [ "$(cat "$work/out")" = "The PostgreSQL server runs as the user postgres, who cannot reach $closed_data (the folder $closed_digest is closed to it): make it reachable with chmod 755 $closed_digest, and start the run command again." ]'
    expect "... nothing changed there or made for the run, nothing built" \
      eval '[ "$(state "$closed_digest")" = "$before" ] && [ ! -e "$closed_run" ] && [ ! -e "$work/root/build" ]'
    [ "$rc" = 1 ] && one_sentence "$work/out" || cat "$work/out"
    rm -rf "$closed_digest"
  done
  # That folder a plain file, a link to nothing, or a folder of mode 755 closed to the server's user by an
  # entry of its access control list, which no chmod removes: the start names it and what opens it in one
  # sentence before anything is built, changes nothing there, and what it names lets the next start by.
  vr_run_pg_sourced
  for kind in file link acl; do
    case $kind in
      file)
        what="a plain file"
        echo "the user's" >"$closed_digest"
        reason="The PostgreSQL server's data $closed_data cannot be made ($closed_digest is not a folder): move it away, and start the run command again."
        fix=(mv "$closed_digest" "$work/moved") ;;
      link)
        what="a link to nothing"
        ln -s "$work/nowhere" "$closed_digest"
        reason="The PostgreSQL server's data $closed_data cannot be made ($closed_digest is a link to nothing): remove the link with rm $closed_digest, or make the folder it leads to, and start the run command again."
        fix=(rm "$closed_digest") ;;
      acl)
        if ! command -v setfacl >/dev/null; then
          echo "setfacl is missing (the acl package): a folder closed by an access control list is not checked"
          continue
        fi
        what="closed by an entry of its access control list"
        mkdir -m 755 "$closed_digest"
        setfacl -m u:postgres:--- "$closed_digest"
        reason="The PostgreSQL server runs as the user postgres, who cannot reach $closed_data (the folder $closed_digest is closed to it): make it reachable with setfacl -x u:postgres $closed_digest, and start the run command again."
        fix=(setfacl -x u:postgres "$closed_digest") ;;
    esac
    before=$(state "$closed_digest"; getfacl -p "$closed_digest" 2>/dev/null || true)
    run DISPLAY="$virtual_display" VR_RUN_DB=postgresql VR_RUN_DIR="$closed_run"
    expect "run as root, $closed_digest $what: the start stops" [ "$rc" = 1 ]
    expect "... with one sentence naming the server's data, that folder and what opens it" \
      eval 'one_sentence "$work/out" && [ "$(cat "$work/out")" = "$reason" ]'
    expect "... nothing changed there or made for the run, nothing built" \
      eval '[ "$(state "$closed_digest"; getfacl -p "$closed_digest" 2>/dev/null || true)" = "$before" ] &&
        [ ! -e "$closed_run" ] && [ ! -e "$work/root/build" ]'
    expect "... and once ${fix[0]} has done what it names, the folders are passed" \
      eval '"${fix[@]}" && ! vr_run_pg_above_said "$closed_data" && ! vr_pg_closed_above "$closed_data"'
    [ "$rc" = 1 ] && one_sentence "$work/out" || cat "$work/out"
    rm -rf "$closed_digest" "$work/moved"
  done
  closed_digest=
  [ -z "${closed_top:-}" ] || rmdir "$closed_top" 2>/dev/null || true
  closed_top=
  # Two folders closed, one above the other, and a folder open to all above them: both are named, the
  # upper first, and the sentence names them both.
  vr_run_pg_sourced
  closed_base=$work/open-to-all
  mkdir -m 755 "$closed_base"
  mkdir -m 700 "$closed_base/upper" "$closed_base/upper/lower"
  closed_said=$(chmod 755 "$work" && vr_pg_closed_above "$closed_base/upper/lower/postgresql" &&
    chmod 700 "$work") || true
  expect "two folders closed to the server's user: both are named, the upper first" \
    [ "$closed_said" = "$closed_base/upper"$'\n'"$closed_base/upper/lower" ]
  expect "... and the sentence names them both and what to do" \
    eval '[ "$(vr_run_pg_closed_said "$closed_base/upper/lower/postgresql" "$closed_said")" = "The PostgreSQL server runs as the user postgres, who cannot reach $closed_base/upper/lower/postgresql (the folders $closed_base/upper and $closed_base/upper/lower are closed to it): make them reachable with chmod 755 $closed_base/upper $closed_base/upper/lower, and start the run command again." ]'
  # A folder it may read but not pass through, a folder open to all below it: the one it cannot pass is named.
  mkdir -m 744 "$closed_base/readable"
  mkdir -m 755 "$closed_base/readable/below"
  closed_said=$(chmod 755 "$work" && vr_pg_closed_above "$closed_base/readable/below/postgresql" &&
    chmod 700 "$work") || true
  expect "a folder of mode 744 above an open one: it is named, not the open one" [ "$closed_said" = "$closed_base/readable" ]
  chmod 700 "$work"
fi

# A run folder whose name no file system takes: a folder's name longer than NAME_MAX, a whole name so long
# that the files in it would pass PATH_MAX. Named in one sentence before anything is built or made.
name_max=$(getconf NAME_MAX "$work") path_max=$(getconf PATH_MAX "$work")
long=$(printf 'n%.0s' $(seq $((name_max + 45))))
deep=$work/$(printf "$(printf 'd%.0s' $(seq 200))/%.0s" $(seq $((path_max / 201))))sample
for case in "$work/$long/sample|the name of its folder \"$long\" is longer than the $name_max bytes" \
  "$deep|its name is too long: the files in it would pass the $path_max bytes"; do
  folder=${case%%|*}
  run DISPLAY="$display" VR_RUN_DIR="$folder"
  expect "a run folder named with ${#folder} bytes stops the start" [ "$rc" = 1 ]
  expect "... with one sentence naming it and VR_RUN_DIR" \
    eval 'one_sentence "$work/out" && grep -qF "The run folder $folder cannot be made (${case#*|}" "$work/out" &&
      grep -qF "VR_RUN_DIR=" "$work/out"'
  expect "... nothing made, nothing built" eval '[ ! -e "$work/$long" ] && ! compgen -G "$work/ddd*" >/dev/null && [ ! -e "$work/root/build" ]'
  grep -qF "cannot be made" "$work/out" || cat "$work/out"
done

# A run folder holding something of another kind where the copy, the run command or the program writes: a
# folder where a file lies (each file of the sample's drive c, the INI file, on the SQLite road the database
# file), a named pipe, a socket or a device there (the copy or a read would wait on a pipe for ever), a file
# or a link where a folder of drive c lies (the copy writes through no link), a link to nothing where a file
# lies, and on the PostgreSQL road a file where its server's data lies, or a folder or a link to one that
# holds no server's data (the user's). Named in one sentence before anything is built, left as it is, and so
# is the folder a link leads to. The run command's copy finds the samples whose places it checks; the
# PostgreSQL server's user, when the test runs as root, reaches the run folder, where the data lies.
ln -s "$root/samples" "$work/root/samples"
chmod 755 "$work"
mkdir -p "$work/elsewhere"
# The run command's copy of the sample machine, made once; each case starts from a copy of it.
vr_run_copy_env "$root" "$work/prepared"
echo "the user's" >"$work/elsewhere/notes.txt"
for case in "c/windows/Vrelmont.ini folder sqlite" "c/windows/Vrelmont.ini folder postgresql" \
  "c/vrelmont/vrsecurity.db folder sqlite" "c/windows/win.ini folder postgresql" "c/kelv/bf5i32/BF.INI folder sqlite" \
  "c/windows file sqlite" "c/vrelmont file postgresql" "c/apps file sqlite" "c/kelv file postgresql" \
  "c/kelv/bf5i32 file sqlite" "c/apps/orders file postgresql" "c/apps/framework file sqlite" \
  "c/windows dead-link sqlite" "c/vrelmont dead-link postgresql" "c/apps folder-link sqlite" "c folder-link postgresql" \
  "c/windows/Vrelmont.ini dead-link sqlite" "c/windows/Vrelmont.ini dead-link postgresql" \
  "c/vrelmont/vrsecurity.db dead-link sqlite" "c/apps/orders/orders.bfl dead-link postgresql" \
  "postgresql file postgresql" "postgresql dead-link postgresql" \
  "c/windows/Vrelmont.ini fifo sqlite" "c/windows/Vrelmont.ini fifo postgresql" "c/vrelmont/vrsecurity.db fifo sqlite" \
  "c/windows/win.ini fifo-link postgresql" "c/kelv/bf5i32/BF.INI socket sqlite" "c/vrelmont/key.bmp device postgresql" \
  "postgresql folder-link postgresql" "postgresql users-folder postgresql" "postgresql empty-folder postgresql"; do
  read -r place kind road <<<"$case"
  env_dir=$work/misplaced
  rm -rf "$env_dir" "$work/root/build"
  cp -a "$work/prepared" "$env_dir"
  rm -rf "${env_dir:?}/$place"
  case "$kind" in
    folder) mkdir -p "$env_dir/$place/inside" && what="is a folder, where a file belongs" ;;
    file) echo 'no folder' >"$env_dir/$place" && what="is not a folder" ;;
    folder-link)
      ln -s "$work/elsewhere" "$env_dir/$place"
      what="is a link, where a folder belongs"
      [ "$place" != postgresql ] || what="is a link to a folder that holds no server's data" ;;
    users-folder) mkdir "$env_dir/$place" && cp "$work/elsewhere/notes.txt" "$env_dir/$place/" &&
      what="is a folder that holds no server's data" ;;
    empty-folder) mkdir -m 755 "$env_dir/$place" && what="is a folder that holds no server's data" ;;
    fifo) mkfifo "$env_dir/$place" && what="is a named pipe, where a file belongs" ;;
    fifo-link) mkfifo "$work/pipe" && ln -s "$work/pipe" "$env_dir/$place" && what="is a link to a named pipe, where a file belongs" ;;
    socket) python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$env_dir/$place" &&
      what="is a socket, where a file belongs" ;;
    device) mknod "$env_dir/$place" c 1 3 && what="is a device, where a file belongs" ;;
    dead-link)
      ln -s "$work/gone" "$env_dir/$place"
      what="is a link to nothing"
      if [ -d "$root/samples/env/$place" ]; then what="is a link, where a folder belongs"; fi ;;
  esac
  before=$(state "$env_dir") before_elsewhere=$(state "$work/elsewhere")
  run DISPLAY="$display" VR_RUN_DIR="$env_dir" VR_RUN_DB="$road"
  said="The run folder $env_dir cannot be used ($env_dir/$place $what)"
  expect "a $kind at $place stops the start on the $road road" [ "$rc" = 1 ]
  expect "... with one sentence naming it and VR_RUN_DIR" \
    eval 'one_sentence "$work/out" && grep -qF "$said: move it away" "$work/out" && grep -qF "VR_RUN_DIR=" "$work/out"'
  expect "... the run folder unchanged, nothing built" eval '[ "$(state "$env_dir")" = "$before" ] && [ ! -e "$work/root/build" ]'
  expect "... the folder a link may lead to unchanged" [ "$(state "$work/elsewhere")" = "$before_elsewhere" ]
  grep -qF "$said" "$work/out" || cat "$work/out"
  rm -f "$work/pipe"
done
rm -r "$work/root/samples" "$work/prepared"

# A folder for a kept server's data that is the user's (a file, a folder with the user's files, an empty folder,
# a link to a folder of the user's): the server's start refuses it and leaves it as it was, its rights and
# owner too, and what it leads to.
if (source "$root/scripts/postgres.sh" && vr_pg_bindir >/dev/null); then
  echo 'the user'"'"'s' >"$work/elsewhere/data"
  mkdir -m 755 "$work/elsewhere/empty"
  ln -s "$work/elsewhere" "$work/link"
  for kept in "$work/elsewhere/data" "$work/elsewhere" "$work/elsewhere/empty" "$work/link"; do
    before=$(state "$work/elsewhere")
    rc=0
    (source "$root/scripts/postgres.sh" && vr_pg_start "$kept" vrsecurity) >"$work/out" 2>&1 || rc=$?
    expect "the user's $kept given as a kept server's folder: the start fails, saying why" \
      eval '[ "$rc" != 0 ] && grep -qE "^postgres.sh: $kept is (not a folder|a (link to a )?folder that holds no server.s data)$" "$work/out"'
    expect "... the user's folder left as it was, its rights and owners too" [ "$(state "$work/elsewhere")" = "$before" ]
  done
  rm "$work/link"
fi

# Settings of the sample's [Database] that the SQLite road cannot take: each is named with the INI file, in
# one sentence, before anything is made.
sample_ini=$work/root/samples/env/c/windows/Vrelmont.ini
mkdir -p "$(dirname "$sample_ini")"
megabyte=$(head -c 1048576 /dev/zero | tr '\0' d)
# readonly= and password= each with its own reason.
for setting in "DBMS=PostgreSQL" "Database=c:\\vrelmont\\$megabyte" "ServerName=dbhost" "LogID=someone" "DBParm=readonly=1" \
  "DBParm=timeout=abc" "DBParm=foo=1" "DBParm=timeout=5, Password=secret" "Lock=xyz" "Lock=$megabyte"; do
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
  case "$setting" in
    *readonly=*) reason="the database the run command prepares is written to." ;;
    *assword=*) reason="must not hold password=: SQLite checks no password, and the INI file would keep one readable." ;;
    *) reason="$name= in section" ;;
  esac
  expect "... and the reason it is refused" said "$reason"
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
      eval '{ [ "$verdict" = take ] && [ -z "$found" ]; } || { [ "$verdict" = refuse ] && [ -n "$found" ]; }'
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
# what to do, and left as it is; nothing is built.
env_dir=$work/damaged
vr_run_copy_env "$root" "$env_dir"
vr_run_sqlite "$root" "$env_dir"
db=$env_dir/c/vrelmont/vrsecurity.db
head -c 100 "$db" >"$db.cut" && mv "$db.cut" "$db"
before=$(state "$env_dir")
run DISPLAY="$virtual_display" VR_RUN_DIR="$env_dir"
expect "a damaged database file stops the start" [ "$rc" = 1 ]
expect "... with one sentence naming the file and what to do (after the packages' check)" \
  eval '[ "$(grep -vc "^== " "$work/out")" = 1 ] && grep -qxF "The database file $db is damaged: restore it from a copy, or move it away and the run command makes a new one with the security tables." "$work/out"'
expect "... and nothing changed, nothing built" eval '[ "$(state "$env_dir")" = "$before" ] && [ ! -e "$work/root/build" ]'
# Moved away, a new one is made with the tables.
mv "$db" "$db.damaged"
vr_run_sqlite "$root" "$env_dir"
expect "moved away, the damaged file is replaced by a new one with the tables" \
  eval '[ "$(sqlite3 "$db" "SELECT count(*) FROM security_info")" = 0 ]'

# A database file another program keeps locked for longer than the run command waits (10 seconds; here 2,
# the wait the run command is given), while a table is missing in it: the run is ended by one sentence
# naming the file and what to do, not by sqlite3's error, and the program is not started. The run command is
# the real one, on a tree whose build stands in: its program writes where it was given its runtime folder
# and its temporary folder, whether it finds the first from its own folder, and its authority file. The
# build takes what is left of the disk of VR_TEST_FILL, when that is set (a disk that fills up meanwhile).
tree=$work/tree
stand_in_tree "$tree" "$root"
cat >"$tree/scanner/build.sh" <<'BUILD'
cat >"$1" <<'PROGRAM'
#!/bin/sh
{ printf '%s\n' "$XDG_RUNTIME_DIR" "$TMPDIR" "$XAUTHORITY"; [ -d "$XDG_RUNTIME_DIR" ] && echo there; } >"$VR_TEST_STARTED"
PROGRAM
chmod +x "$1"
if [ -n "${VR_TEST_FILL:-}" ]; then
  n=0
  while touch "$VR_TEST_FILL/inode$n" 2>/dev/null; do n=$((n + 1)); done
fi
BUILD
env_dir=$work/locked
vr_run_copy_env "$root" "$env_dir"
vr_run_sqlite "$root" "$env_dir"
db=$env_dir/c/vrelmont/vrsecurity.db
sqlite3 "$db" "DROP TABLE security_info"
mkfifo "$work/hold"
sqlite3 "$db" <"$work/hold" >/dev/null 2>&1 &
holder=$!
exec {hold}>"$work/hold"
# The holder waits for the check below rather than fail, should the two take the lock at once.
printf '.timeout 120000\nBEGIN IMMEDIATE;\n' >&"$hold"
locked() { ! sqlite3 "$db" "BEGIN IMMEDIATE; ROLLBACK;" >/dev/null 2>&1; }
give_up=$((SECONDS + 120))  # only a holder that never starts takes this long, on the busiest machine
until locked || [ "$SECONDS" -ge "$give_up" ]; do sleep 0.05; done
rc=0
env -u WAYLAND_DISPLAY -u VR_RUN_DB DISPLAY="$virtual_display" VR_RUN_DIR="$env_dir" VR_RUN_DB_WAIT=2 \
  VR_TEST_STARTED="$work/started" bash "$tree/scripts/run.sh" >"$work/out" 2>&1 </dev/null || rc=$?
exec {hold}>&-
wait "$holder" || true
holder=
expect "a database file locked for longer than the run command waits ends the run" [ "$rc" = 1 ]
expect "... with one sentence naming the file and what to do, and no error of sqlite3's" \
  eval '[ "$(tail -1 "$work/out")" = "The database file $db is locked by another program, for longer than the 2 seconds the run command waits: close that program (or end its transaction) and start the run command again." ] &&
    ! grep -qi "error" "$work/out"'
expect "... and the program not started" test ! -e "$work/started"
[ "$rc" = 1 ] || cat "$work/out"

# A disk that fills up under the run folder (a small file system of its own): the copy of the sample machine,
# the security tables and the INI file's [Database] each named in one sentence with what to do; no file of
# the copy left cut short or empty, the INI file as it was; once there is room, the next run goes through. A
# file an earlier copy cut short (the start of the sample's, cut at a block) is copied anew; one the user
# changed stays as it is.
full=$work/full
mkdir -p "$full"
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=40k,mode=755 tmpfs "$full" 2>/dev/null; then
  mounted=$full
  env_dir=$full/sample
  whole() {  # every file of the copy is the sample's, whole
    local rel
    while IFS= read -r -d '' rel; do
      cmp -s "$root/samples/env/$rel" "$env_dir/$rel" || { echo "cut: $rel"; return 1; }
    done < <(cd "$env_dir" && find c -type f ! -name vrsecurity.db -print0)
  }
  rc=0
  env -u WAYLAND_DISPLAY -u VR_RUN_DB DISPLAY="$virtual_display" VR_RUN_DIR="$env_dir" \
    VR_TEST_STARTED="$work/started" bash "$tree/scripts/run.sh" >"$work/out" 2>&1 </dev/null || rc=$?
  expect "a disk that fills up during the copy ends the run" [ "$rc" = 1 ]
  expect "... with one sentence naming the run folder's disk and what to do" \
    eval '! grep -qE "^cp:|No space" "$work/out" && [ "$(tail -1 "$work/out")" = "The disk that holds $env_dir is full (the copy of the sample machine could not be written): make room on it and start the run command again, or choose another run folder with VR_RUN_DIR=/some/folder bash scripts/run.sh" ]'
  expect "... no file of the copy cut short or empty, nothing of the copy's left beside (the run's road marked)" \
    eval 'whole && [ "$(LC_ALL=C ls -A "$env_dir")" = "$(printf "%s\n" .vrelmont-road.sqlite c)" ]'
  [ "$rc" = 1 ] || cat "$work/out"
  mount -o remount,size=2m "$full"
  # What an earlier copy cut off by a full disk left, and the user's own changes, beside it.
  sample=$root/samples/env/c
  mkdir -p "$env_dir/c/vrelmont" "$env_dir/c/windows" "$env_dir/c/kelv/bf5i32"
  cp "$sample/windows/win.ini" "$env_dir/c/windows/win.ini"
  head -c 8192 "$sample/vrelmont/key.bmp" >"$env_dir/c/vrelmont/key.bmp"
  : >"$env_dir/c/windows/Vrelmont.ini"
  head -c 100 "$sample/kelv/bf5i32/BF.INI" >"$env_dir/c/kelv/bf5i32/BF.INI"
  printf '[mine]\nkept=1\n' >>"$env_dir/c/windows/win.ini"
  users=$(cat "$env_dir/c/kelv/bf5i32/BF.INI" "$env_dir/c/windows/win.ini" | cksum)
  rc=0
  env -u WAYLAND_DISPLAY -u VR_RUN_DB DISPLAY="$virtual_display" VR_RUN_DIR="$env_dir" \
    VR_TEST_STARTED="$work/started" bash "$tree/scripts/run.sh" >"$work/out" 2>&1 </dev/null || rc=$?
  expect "with room on the disk the next run goes through to the program" eval '[ "$rc" = 0 ] && [ -e "$work/started" ]'
  expect "... the files an earlier copy cut short copied anew" \
    eval 'cmp -s "$sample/vrelmont/key.bmp" "$env_dir/c/vrelmont/key.bmp" && grep -qxF "AutoCommit=false" "$env_dir/c/windows/Vrelmont.ini"'
  expect "... the files the user changed left as they were" \
    [ "$(cat "$env_dir/c/kelv/bf5i32/BF.INI" "$env_dir/c/windows/win.ini" | cksum)" = "$users" ]
  [ "$rc" = 0 ] || cat "$work/out"
  # The disk filled up to its last block, the tables missing: named, the database file as it was.
  db=$env_dir/c/vrelmont/vrsecurity.db
  sqlite3 "$db" "DROP TABLE security_info; VACUUM;"
  ini_before=$(cksum <"$env_dir/c/windows/Vrelmont.ini")
  head -c 4m /dev/zero >"$full/filler" 2>/dev/null || true
  db_before=$(cksum <"$db")
  rc=0
  vr_run_sqlite "$root" "$env_dir" >"$work/out" 2>&1 || rc=$?
  expect "a full disk when the tables are made ends the road" [ "$rc" != 0 ]
  expect "... with one sentence naming the database file's disk and what to do" \
    eval 'one_sentence "$work/out" && grep -qxF "The disk that holds $db is full (the security tables could not be written): make room on it and start the run command again, or choose another run folder with VR_RUN_DIR=/some/folder bash scripts/run.sh" "$work/out"'
  expect "... the database file and the INI file as they were" \
    eval '[ "$(cksum <"$db")" = "$db_before" ] && [ "$(cksum <"$env_dir/c/windows/Vrelmont.ini")" = "$ini_before" ]'
  [ "$rc" != 0 ] && grep -q "full" "$work/out" || cat "$work/out"
  # The tables there, the INI file's [Database] cannot be written: named, the file as it was.
  rm "$full/filler"
  sqlite3 "$db" <"$root/samples/sql/security-sqlite.sql"
  printf '[Database]\nDBMS=Other\n' >"$env_dir/c/windows/Vrelmont.ini"
  ini_before=$(cksum <"$env_dir/c/windows/Vrelmont.ini")
  head -c 4m /dev/zero >"$full/filler" 2>/dev/null || true
  rc=0
  vr_run_sqlite "$root" "$env_dir" >"$work/out" 2>&1 || rc=$?
  expect "a full disk when [Database] is written ends the road" [ "$rc" != 0 ]
  expect "... with one sentence naming the INI file's disk and what to do" \
    eval 'one_sentence "$work/out" && grep -qxF "The disk that holds $env_dir/c/windows/Vrelmont.ini is full (section [Database] of it could not be written): make room on it and start the run command again, or choose another run folder with VR_RUN_DIR=/some/folder bash scripts/run.sh" "$work/out"'
  expect "... the INI file as it was, nothing of the write's beside it" \
    eval '[ "$(cksum <"$env_dir/c/windows/Vrelmont.ini")" = "$ini_before" ] && [ "$(ls "$env_dir/c/windows")" = "$(printf "Vrelmont.ini\nwin.ini")" ]'
  [ "$rc" != 0 ] && grep -q "full" "$work/out" || cat "$work/out"
  umount "$full" && mounted=
  env_dir=$work/locked
else
  echo "no small file system can be mounted here (it takes root): the full disk is not exercised"
fi

# A temporary folder and an authority file named relative to the folder the run command is started in: the
# program, which runs in a folder of the copy, is given both by their absolute names, and its runtime folder
# made in that temporary folder, where it finds it; the runtime folder is removed when it ends.
mkdir -p "$work/from/rt"
rm -f "$work/started"
rc=0
(cd "$work/from" && env -u WAYLAND_DISPLAY -u VR_RUN_DB -u XDG_RUNTIME_DIR DISPLAY="$virtual_display" VR_RUN_DIR="$env_dir" \
  TMPDIR=rt XAUTHORITY=xa/Xauthority VR_TEST_STARTED="$work/started" bash "$tree/scripts/run.sh" >"$work/out" 2>&1 </dev/null) ||
  rc=$?
mapfile -t seen <"$work/started" 2>/dev/null || seen=()
expect "a relative TMPDIR and XAUTHORITY: the run goes through to the program" eval '[ "$rc" = 0 ] && [ -e "$work/started" ]'
expect "... its runtime folder made in that temporary folder, named absolutely, found from the program's folder" \
  eval '[[ "${seen[0]}" == "$work/from/rt/vrelmont-runtime."* ]] && [ "${seen[3]:-}" = there ]'
expect "... the temporary folder and the authority file given by their absolute names" \
  [ "${seen[1]:-}|${seen[2]:-}" = "$work/from/rt|$work/from/xa/Xauthority" ]
expect "... the runtime folder removed when the program ends" [ -z "$(ls -A "$work/from/rt")" ]
[ "$rc" = 0 ] || cat "$work/out"

# A temporary folder on a disk with no room (a small file system of the test's own, named with a tab), where
# the session has no runtime folder: no inode left, or no block. Named in one sentence before the build, on
# either road, as the shell writes it; nothing made, nothing built. Its disk filling up while the program is
# built is named at the program's start in one sentence of the run's own (no word of mktemp's), the program
# not started, the server stopped.
tmp_full=$work/tmp$'\t'full
mkdir -p "$tmp_full"
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=1m,nr_inodes=64,mode=1777 tmpfs "$tmp_full" 2>/dev/null; then
  mounted=$tmp_full
  shown_tmp=$(LC_ALL=C.UTF-8 && printf %q "$tmp_full")
  for fill in inode block; do
    if [ "$fill" = inode ]; then
      n=0
      while : 2>/dev/null >"$tmp_full/inode$n"; do n=$((n + 1)); done
    else
      rm -f "$tmp_full"/inode*
      head -c 2m /dev/zero >"$tmp_full/filler" 2>/dev/null || true
    fi
    for road in sqlite postgresql; do
      run -u XDG_RUNTIME_DIR DISPLAY="$virtual_display" VR_RUN_DB=$road VR_RUN_DIR="$work/none" TMPDIR="$tmp_full"
      expect "a temporary folder whose disk has no $fill left stops the start on the $road road" [ "$rc" = 1 ]
      expect "... with one sentence naming it as the shell writes it, and TMPDIR" \
        eval 'one_sentence "$work/out" && lines_shown "$work/out" &&
          said "The temporary folder $shown_tmp cannot be used (the disk that holds it is full), " && said "TMPDIR=/some/folder"'
      expect "... nothing made, nothing built" eval '[ ! -e "$work/none" ] && [ ! -e "$work/root/build" ]'
      [ "$rc" = 1 ] || cat "$work/out"
    done
  done
  rm -f "$tmp_full/filler"
  roads=(sqlite)
  if (source "$root/scripts/postgres.sh" && vr_pg_bindir >/dev/null); then roads+=(postgresql); fi
  for road in "${roads[@]}"; do
    rm -f "$work/started"
    rc=0
    env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY="$virtual_display" VR_RUN_DB=$road VR_RUN_DIR="$work/race-$road" \
      TMPDIR="$tmp_full" VR_TEST_FILL="$tmp_full" VR_TEST_STARTED="$work/started" bash "$tree/scripts/run.sh" \
      >"$work/out" 2>&1 </dev/null || rc=$?
    expect "the temporary folder's disk filling up during the build ends the run on the $road road at the program's start" \
      eval '[ "$rc" = 1 ] && [ ! -e "$work/started" ]'
    expect "... in one sentence of its own naming the folder as the shell writes it, no word of mktemp's" \
      eval '[ "$(tail -1 "$work/out")" = "The disk that holds the temporary folder $shown_tmp is full (the program'"'"'s runtime folder could not be made there): make room on it and start the run command again, or choose another with TMPDIR=/some/folder bash scripts/run.sh" ] &&
        ! grep -q mktemp "$work/out" && lines_shown "$work/out"'
    [ "$road" = sqlite ] ||
      expect "... its server stopped" test ! -e "$work/race-$road/postgresql/data/postmaster.pid"
    [ "$rc" = 1 ] || cat "$work/out"
    rm -f "$tmp_full"/inode*
  done
  umount "$tmp_full" && mounted=
else
  echo "no small file system can be mounted here (it takes root): a temporary folder without room is not exercised"
fi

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

# The program ended by a signal that did not come to the run: one sentence of the run command's saying by
# which, none of the shell's.
for signal in KILL SEGV; do
  printf '#!/bin/sh\nkill -%s $$\n' "$signal" >"$work/program"
  rc=0
  bash -c 'source "$1/scripts/run-env.sh" && vr_run_program "$2/program" "$3"' _ "$root" "$work" "$env_dir" \
    >"$work/out" 2>&1 || rc=$?
  expect "the program ended by $signal: the run ends with its code ($rc)" [ "$rc" = $((128 + $(kill -l "$signal"))) ]
  expect "... saying so in one sentence of its own" \
    eval '[ "$(cat "$work/out")" = "The program was ended by the signal $signal ($(kill -l "$signal"))." ]'
  one_sentence "$work/out" || cat "$work/out"
done

[ "$failures" -eq 0 ]
