# The run folder of scripts/run.sh: the private copy of the sample drive c, and each database road's own
# connection settings, written into the copy's Vrelmont.ini every time that road starts. Source this file;
# scripts/run.sh calls its functions, and tests/scripts checks them without building or starting the program.
# Each sets vr_stage, what it is doing, and runs its long steps through vr_stage_run (scripts/stage.sh).

# The folder of these scripts, named without a process (the checks before the build are to be quick).
vr_run_scripts=${BASH_SOURCE[0]%/*}
[[ "${BASH_SOURCE[0]}" == */* ]] || vr_run_scripts=.
# shellcheck source=stage.sh
source "$vr_run_scripts/stage.sh"

# Sources postgres.sh, once.
vr_run_pg_sourced() {
  # shellcheck source=postgres.sh
  declare -F vr_pg_start >/dev/null || source "$vr_run_scripts/postgres.sh"
}

# Takes the variable named to the folder above the path it holds, as dirname names it, in the shell itself:
# the checks before the build climb from a run folder not made yet to the nearest folder that is there, one
# folder at a time, and a process for each would make them slow on a busy machine.
vr_run_up() {
  local -n vr_run_up_path=$1
  local vr_run_up_p=$vr_run_up_path
  while [[ "$vr_run_up_p" == *?/ ]]; do vr_run_up_p=${vr_run_up_p%/}; done
  if [[ "$vr_run_up_p" != */* ]]; then
    vr_run_up_p=.
  else
    vr_run_up_p=${vr_run_up_p%/*}
    while [[ "$vr_run_up_p" == *?/ ]]; do vr_run_up_p=${vr_run_up_p%/}; done
  fi
  vr_run_up_path=${vr_run_up_p:-/}
}

# Copies the sample drive c into the run folder, file by file where missing, so that what the program
# wrote there (win.ini, the databases) stays between runs and files new in the samples arrive. Each file is
# copied into a folder of the copy's own in the run folder (vr_run_copy_dir) and moved into place once whole:
# a copy that is stopped or meets a full disk leaves no file of drive c cut short, and the folder is removed
# (by vr_stage_stop when stopped, by the next copy after a run killed outright). A file an earlier copy cut
# short (vr_run_copy_cut) is copied anew. A full disk is named in one sentence, with what to do.
#
# Given a road (run.sh gives its own), the copy first takes the run folder for that road
# (vr_run_road_taken), and copies nothing when a run on the other road holds it.
vr_run_copy_env() {
  local root=$1 env_dir=$2 road=${3:-} outer_stage=$vr_stage
  vr_stage_is "the copy of the sample machine into %s" "$env_dir"
  mkdir -p "$env_dir" || return 1
  vr_run_locked "$env_dir" vr_run_copy_env_locked "$root" "$env_dir" "$road" || return 1
  vr_stage=$outer_stage
}

vr_run_copy_dir=.vrelmont-copy

vr_run_copy_env_locked() {
  local root=$1 env_dir=$2 road=$3 rc=0
  if [ -n "$road" ]; then vr_run_road_taken "$env_dir" "$road" || return 1; fi
  rm -rf -- "${env_dir:?}/$vr_run_copy_dir"
  vr_stage_litter=$env_dir/$vr_run_copy_dir
  vr_stage_run vr_run_copy_env_in "$root" "$env_dir" || rc=$?
  rm -rf -- "$vr_stage_litter"
  vr_stage_litter=
  return "$rc"
}

vr_run_copy_env_in() {
  vr_run_full_named "$2" "the copy of the sample machine" vr_run_copy_files "$1/samples/env" "$2"
}

# The copy proper: from the samples' env folder into the run folder, through the copy's own folder there.
vr_run_copy_files() {
  local from=$1 env_dir=$2 rel new=$2/$vr_run_copy_dir/file
  mkdir -p "$env_dir/$vr_run_copy_dir" || return 1
  while IFS= read -r -d '' rel; do
    if [ -d "$from/$rel" ]; then
      [ -d "$env_dir/$rel" ] || mkdir "$env_dir/$rel" || return 1
    elif [ ! -e "$env_dir/$rel" ] && [ ! -L "$env_dir/$rel" ] || vr_run_copy_cut "$from/$rel" "$env_dir/$rel"; then
      cp -- "$from/$rel" "$new" && mv -fT -- "$new" "$env_dir/$rel" || return 1
    fi
  done < <(cd "$from" && find c -print0)
  mkdir -p "$env_dir/c/vrelmont"
}

# Whether a file of the copy is one an earlier copy cut short: the start of the sample's file, cut at a
# multiple of 512 bytes (an empty one too), as a full disk cuts a copy where its last block could not be
# had. Nothing of what the file holds is lost when it is copied anew; a file edited otherwise is the user's.
vr_run_copy_cut() {
  local sample=$1 copy=$2 size
  [ -f "$copy" ] && [ ! -L "$copy" ] || return 1
  size=$(stat -c %s -- "$copy") || return 1
  [ $((size % 512)) = 0 ] && [ "$size" -lt "$(stat -c %s -- "$sample")" ] &&
    cmp -s -n "$size" -- "$sample" "$copy"
}

# Says that a disk of the run folder is full, in one sentence: the place on it, what could not be written.
vr_run_full_said() {
  vr_say "The disk that holds %s is full (%s could not be written): make room on it and start the run command\
 again, or choose another run folder with VR_RUN_DIR=/some/folder bash scripts/run.sh" "$1" "$2"
}

# The PostgreSQL server's steps (scripts/postgres.sh) name a full disk in the same sentence.
vr_pg_full_said() { vr_run_full_said "$@"; }

# Whether the disk that holds a place (or the nearest folder above it that is there) has no room left for
# whoever runs this: no block, or no inode, that it may take. Some tools name no full disk when they cannot
# make a file for want of an inode (sqlite3: "unable to open database file").
vr_run_no_room() {
  local top=$1 avail free files inodes
  while [ ! -e "$top" ] && [ "$top" != / ]; do vr_run_up top; done
  read -r avail free files inodes < <(stat -f -c '%a %f %c %d' -- "$top" 2>/dev/null) || return 1
  [ "$EUID" -ne 0 ] || avail=$free
  [ "$avail" = 0 ] || { [ "$files" != 0 ] && [ "$inodes" = 0 ]; }
}

# Runs a command (a function too) in the C locale: place, what it writes, then the command and its
# arguments. A full disk is named in one sentence instead of what the command said; anything else it said
# goes to the standard error as it was. Its answer is the command's.
vr_run_full_named() {
  local place=$1 what=$2 answer rc=0
  shift 2
  answer=$(LC_ALL=C "$@" 2>&1) || rc=$?
  if [ "$rc" != 0 ] && vr_run_full "$answer"; then
    vr_run_full_said "$place" "$what"
  else
    vr_say_words "$answer" >&2
  fi
  return "$rc"
}

# Whether what a command said (in the C locale) is a full disk's answer.
vr_run_full() {
  [[ "$1" == *"No space left on device"* || "$1" == *"Disk quota exceeded"* || "$1" == *"database or disk is full"* ]]
}

# Runs a command (a function too) holding an exclusive lock on a folder, so that two runs on one run
# folder take their turns. Whatever the command starts must not outlive it: it would hold the lock.
# vr_run_lockfds lists the descriptors of the locks held, for a trap to close (vr_run_unlock) before it
# takes one of them anew.
vr_run_locked() {
  local dir=$1 fd rc=0 outer=${vr_run_lockfds:-}
  shift
  exec {fd}<"$dir" || return 1
  vr_run_lockfds="$outer $fd"
  if vr_stage_run flock "$fd"; then "$@" || rc=$?; else rc=1; fi
  exec {fd}<&-
  vr_run_lockfds=$outer
  return "$rc"
}

# Closes the descriptors of the locks vr_run_locked holds, for the stop of a run that was interrupted
# while it held one (the step in hand stopped first: what it started holds the lock too).
vr_run_unlock() {
  local fd
  for fd in ${vr_run_lockfds:-}; do exec {fd}<&-; done
  vr_run_lockfds=
}

# A run folder is held by one road at a time. A run holds a shared lock on its road's mark in the run folder
# (.vrelmont-road.sqlite or .vrelmont-road.postgresql, empty files) from the copy until it ends, and its
# program inherits the lock, so that it holds the folder as long as it lives, should the run be killed. A run
# on the other road would rewrite [Database] under that program, which logs on by it, and the PostgreSQL
# road's end would stop its server under a program that never was among its runs: it is refused. The marks
# are tried and taken under the run folder's own lock (vr_run_locked), so that no two runs try them at once.
vr_run_road_mark=.vrelmont-road

# Says in one sentence, and answers true, when a run on the other road holds the run folder: the folder, the
# road. Reads only: the check before the build, where the folder is there already. It waits for no one: while
# another run copies into the folder (its lock held), the copy's own check decides.
vr_run_road_refused() {
  local env_dir=$1 road=$2 fd rc=1
  [ -d "$env_dir" ] || return 1
  { exec {fd}<"$env_dir"; } 2>/dev/null || return 1
  if flock -n "$fd" && vr_run_road_other_held "$env_dir" "$road"; then rc=0; fi
  exec {fd}<&-
  return "$rc"
}

# The same, under the run folder's lock.
vr_run_road_other_held() {
  local env_dir=$1 road=$2 other=postgresql name=PostgreSQL fd held=''
  [ "$road" != postgresql ] || { other=sqlite name=SQLite; }
  [ -f "$env_dir/$vr_run_road_mark.$other" ] || return 1
  { exec {fd}<"$env_dir/$vr_run_road_mark.$other"; } 2>/dev/null || return 1
  flock -n "$fd" || held=1
  exec {fd}<&-
  [ -n "$held" ] || return 1
  vr_say "The run folder %s is held by a run on the $name road, whose program logs on by the settings this road\
 would write over: wait until that run ends, take its road too with VR_RUN_DB=$other, or choose another folder\
 with VR_RUN_DIR=/some/folder bash scripts/run.sh" "$env_dir"
}

# Takes the run folder for a road, under the folder's lock (the copy's), for the rest of the run (see above):
# refused in one sentence where a run on the other road holds it. The lock's descriptor is kept from the
# PostgreSQL server (vr_pg_not_inherited), which would hold it as long as it runs.
vr_run_road_taken() {
  local env_dir=$1 road=$2
  if vr_run_road_other_held "$env_dir" "$road"; then return 1; fi
  [ -z "${vr_run_roadfd:-}" ] || return 0
  if ! { exec {vr_run_roadfd}>>"$env_dir/$vr_run_road_mark.$road"; } 2>/dev/null; then
    vr_run_roadfd=
    if vr_run_no_room "$env_dir"; then
      vr_run_full_said "$env_dir" "the mark of the run's road"
    else
      vr_say "The run's mark %s cannot be made: make the run folder writable, or choose another folder with\
 VR_RUN_DIR=/some/folder bash scripts/run.sh" "$env_dir/$vr_run_road_mark.$road"
    fi
    return 1
  fi
  vr_stage_run flock -s "$vr_run_roadfd" || return 1
  vr_pg_not_inherited="${vr_pg_not_inherited:-} $vr_run_roadfd"
}

# Names what stands where the run folder should be, or above it, when that is not a folder (a file, say):
# nothing could be made there.
vr_run_not_a_folder() {
  local top=$1
  while [ ! -e "$top" ] && [ ! -L "$top" ] && [ "$top" != / ] && [ "$top" != . ]; do vr_run_up top; done
  [ -d "$top" ] && return 1
  vr_say "%s" "$top"
}

# Names, in a few words, the first place of the run folder where the copy, the run command or the program
# would meet something of another kind: a file, or a link (the copy writes through none), where a folder of
# the sample's drive c lies; a folder where a file lies (each file of the sample's drive c and the INI file,
# and on the SQLite road the database file); a link to nothing where a file lies; on the PostgreSQL road,
# anything but a folder (or a link to one) where its server's data lies. None could be written, nor the
# program started there. Arguments: the project's root, the run folder, the road, and the server's data
# folder when it is worked out already (vr_run_pg_data).
vr_run_misplaced() {
  local root=$1 env_dir=$2 road=$3 data=${4:-} rel place folders=() files=()
  # The sample's drive c, its folders before what they hold.
  while IFS= read -r -d '' rel; do
    if [ -d "$root/samples/env/$rel" ]; then folders+=("$env_dir/$rel"); else files+=("$env_dir/$rel"); fi
  done < <(cd "$root/samples/env" 2>/dev/null && find c -print0 2>/dev/null)
  folders+=("$env_dir/c" "$env_dir/c/windows" "$env_dir/c/vrelmont")
  files+=("$env_dir/c/windows/Vrelmont.ini" "$env_dir/$vr_run_road_mark.sqlite" "$env_dir/$vr_run_road_mark.postgresql")
  [ "$road" != sqlite ] || files+=("$env_dir/c/vrelmont/vrsecurity.db")
  for place in "${folders[@]}"; do
    if [ -L "$place" ]; then
      vr_say "%s is a link, where a folder belongs" "$place"
      return 0
    elif [ -e "$place" ] && [ ! -d "$place" ]; then
      vr_say "%s is not a folder" "$place"
      return 0
    fi
  done
  for place in "${files[@]}"; do
    if [ -d "$place" ]; then
      vr_say "%s is a folder, where a file belongs" "$place"
      return 0
    elif [ -L "$place" ] && [ ! -e "$place" ]; then
      vr_say "%s is a link to nothing" "$place"
      return 0
    elif [ -e "$place" ] && [ ! -f "$place" ]; then
      # A named pipe would hold the copy or the run command reading it until someone writes into it.
      vr_say "%s is $(vr_run_kind "$place"), where a file belongs" "$place"
      return 0
    fi
  done
  if [ "$road" = postgresql ]; then
    place=${data:-$(vr_run_pg_data "$env_dir")}
    vr_run_pg_sourced
    if { [ -e "$place" ] || [ -L "$place" ]; } && vr_pg_kept_refused "$place"; then return 0; fi
  fi
  return 1
}

# Says in one sentence, with what to do, why the PostgreSQL server's password file cannot be used, if it cannot
# (vr_pg_passfile_fault): PostgreSQL's clients would take no password from it, and the logon none either.
# What to do is what the user can do: a file of the user's made readable by its owner only; another user's
# that the user may read, replaced by a copy of the user's own (the folder is the user's); else made the
# user's by root. A password file lost is put back, or the data's folder moved away for a new server.
# Argument: the folder of the server's data (vr_run_pg_data).
vr_run_pg_passfile_said() {
  local data=$1 file=$1/password fault fix q
  vr_run_pg_sourced
  vr_pg_passfile_fault "$data" fault
  [ -n "$fault" ] || return 1
  vr_run_quoted q "$file"
  case $fault in
    missing) fix="put back the one made with the server's data, from a copy" ;;
    dangling) fix="put back the file it leads to" ;;
    not-plain) fix="move it away and put back the password file made with the server's data" ;;
    *)
      if [ -O "$file" ]; then
        fix="make it readable by you only with chmod 600 $q"
      elif [ -r "$file" ] && [ -w "$data" ]; then
        fix="make it a file of yours that only you may read with cp $q $q.new && chmod 600 $q.new && mv $q.new $q"
      else
        fix="have root make it yours and readable by you only with chown $(id -un) $q && chmod 600 $q"
      fi ;;
  esac
  vr_say "The PostgreSQL server's password file cannot be used (%s): %s, and start\
 the run command again (or move %s away, and the run command makes a new server)." "$(vr_pg_passfile_refused "$data")" "$fix" "$data"
}

# Says in one sentence, with what to do, why the folder of the server's data cannot be made, if it cannot: a
# folder above it (/var/lib/vrelmont and the run folder's own there, run as root) is a link to nothing or
# something else than a folder, where the start would make the folders or pass through them. Argument: the
# folder of the server's data (vr_run_pg_data).
vr_run_pg_above_said() {
  local up= rest=${1%/*} q
  rest=${rest#/}
  while [ -n "$rest" ]; do
    up+=/${rest%%/*}
    [[ "$rest" == */* ]] && rest=${rest#*/} || rest=
    vr_run_quoted q "$up"
    if [ -L "$up" ] && [ ! -e "$up" ]; then
      vr_say "The PostgreSQL server's data %s cannot be made (%s is a link to nothing): remove the link with rm %s,\
 or make the folder it leads to, and start the run command again." "$1" "$up" "$q"
      return 0
    elif [ -e "$up" ] && [ ! -d "$up" ]; then
      vr_say "The PostgreSQL server's data %s cannot be made (%s is not a folder): move it away, and start the run\
 command again." "$1" "$up"
      return 0
    elif [ ! -e "$up" ]; then
      return 1
    fi
  done
  return 1
}

# Says in one sentence, with what to do, that the server's user cannot reach the server's data through the
# folders named, one a line (vr_pg_closed_above): the data's folder, the folders. What opens each folder
# (vr_pg_closed_by) is named once for all the folders it opens, in their order.
vr_run_pg_closed_said() {
  local folder q shown= count=0 fix fixes=() commands=() i found groups opening=
  groups=" $(id -Gn postgres 2>/dev/null) "
  while IFS= read -r folder; do
    vr_run_quoted q "$folder"
    fix=$(vr_pg_closed_by "$folder" postgres "$groups") || fix="chmod 755"
    found=
    for i in "${!fixes[@]}"; do
      if [ "${fixes[$i]}" = "$fix" ]; then commands[$i]+=" $q" found=1; fi
    done
    [ -n "$found" ] || { fixes+=("$fix"); commands+=("$fix $q"); }
    shown+="${shown:+ and }$folder"
    count=$((count + 1))
  done <<<"$2"
  for i in "${!commands[@]}"; do opening+="${opening:+ and }${commands[$i]}"; done
  if [ "$count" = 1 ]; then
    vr_say "The PostgreSQL server runs as the user postgres, who cannot reach %s (the folder %s is closed to it):\
 make it reachable with %s, and start the run command again." "$1" "$shown" "$opening"
  else
    vr_say "The PostgreSQL server runs as the user postgres, who cannot reach %s (the folders %s are closed to it):\
 make them reachable with %s, and start the run command again." "$1" "$shown" "$opening"
  fi
}

# The same when the server, started, does not take the password the file holds (postgres.sh calls it).
vr_pg_password_said() {
  vr_say "The PostgreSQL server's password file cannot be used (the server of %s does not take the password in\
 %s): put back the one made with the server's data, from a copy, and start the run command again (or\
 move %s away, and the run command makes a new server)." "$1/data" "$1/password" "$1"
}

# Sets the variable named to a name as a command to paste takes it: quoted for the shell, whatever it holds,
# in one form in every locale (as vr_shown judges what to escape).
vr_run_quoted() {
  local LC_ALL=C.UTF-8
  printf -v "$1" '%q' "$2"
}

# What a place that is neither a plain file nor a folder is, in a few words: "a named pipe" (through a link:
# "a link to a named pipe").
vr_run_kind() {
  local kind
  if [ -p "$1" ]; then
    kind="a named pipe"
  elif [ -S "$1" ]; then
    kind="a socket"
  elif [ -b "$1" ] || [ -c "$1" ]; then
    kind="a device"
  else
    kind="no plain file"
  fi
  if [ -L "$1" ]; then echo "a link to $kind"; else echo "$kind"; fi
}

# Names the part of the run folder's name that no file system here could take, in a few words: a name of one
# of its folders longer than the file system takes (NAME_MAX), or the whole name so long that the files the
# run writes in it would pass the longest path the system takes (PATH_MAX). Judged by the nearest folder
# above it that exists, where the rest would be made.
vr_run_name_too_long() {
  local env_dir=$1 top=$1 part rest name_max path_max deepest=128
  while [ ! -e "$top" ] && [ "$top" != / ] && [ "$top" != . ]; do vr_run_up top; done
  name_max=$(getconf NAME_MAX "$top" 2>/dev/null) || name_max=255
  path_max=$(getconf PATH_MAX "$top" 2>/dev/null) || path_max=4096
  [[ "$name_max" =~ ^[0-9]+$ ]] || name_max=255
  [[ "$path_max" =~ ^[0-9]+$ ]] || path_max=4096
  rest=$env_dir
  while [ -n "$rest" ]; do
    part=${rest%%/*}
    if [ "$part" = "$rest" ]; then rest=; else rest=${rest#*/}; fi
    if [ "$(LC_ALL=C; echo "${#part}")" -gt "$name_max" ]; then
      vr_say "the name of its folder \"%s\" is longer than the $name_max bytes a name may have here" "$part"
      return 0
    fi
  done
  # The deepest file the run writes lies less than 128 bytes below the run folder (the server's data).
  if [ $(($(LC_ALL=C; echo "${#env_dir}") + deepest)) -gt "$path_max" ]; then
    echo "its name is too long: the files in it would pass the $path_max bytes a path may have here"
    return 0
  fi
  return 1
}

# The longest paths the tools that write in the run folder take, as measured with them: sqlite3 opens no
# database file whose path passes 504 bytes (room is kept for the "-journal" it adds), and initdb makes no
# data folder whose path passes 1005 bytes (room is kept for the server's paths below it).
vr_run_sqlite_path_max=504
vr_run_initdb_path_max=1005

# Names, in a few words, a path of the run folder's road too long for the tool that writes there: on the
# SQLite road the database file, which sqlite3 opens; on the PostgreSQL road the folder initdb makes the
# server's data in (data.initdb, beside its place). Arguments: the run folder, the road, and the server's
# data folder when it is worked out already (vr_run_pg_data).
vr_run_path_past_tools() {
  local env_dir=$1 road=$2 data=${3:-} path length
  if [ "$road" = sqlite ]; then
    path=$env_dir/c/vrelmont/vrsecurity.db
    length=$(LC_ALL=C; echo "${#path}")
    [ "$length" -gt "$vr_run_sqlite_path_max" ] || return 1
    echo "its database file's path would be $length bytes long, and sqlite3 opens none longer than $vr_run_sqlite_path_max bytes"
  else
    path=${data:-$(vr_run_pg_data "$env_dir")}/data.initdb
    length=$(LC_ALL=C; echo "${#path}")
    [ "$length" -gt "$vr_run_initdb_path_max" ] || return 1
    echo "initdb would make the PostgreSQL server's data in $length bytes of path, and it makes none in more than $vr_run_initdb_path_max bytes"
  fi
}

# Names the first place of the run folder that cannot be written (a read-only file system, or files
# or folders without the right), if any: the run folder itself (or the nearest folder above it that
# exists) and what the run command and the program write there.
vr_run_unwritable() {
  local env_dir=$1 top=$1 place
  while [ ! -e "$top" ] && [ "$top" != / ] && [ "$top" != . ]; do vr_run_up top; done
  for place in "$top" "$env_dir/c" "$env_dir/c/windows" "$env_dir/c/windows/Vrelmont.ini" \
    "$env_dir/c/windows/win.ini" "$env_dir/c/vrelmont" "$env_dir/c/vrelmont/vrsecurity.db" "$env_dir/postgresql"; do
    if [ -e "$place" ] && [ ! -w "$place" ]; then
      vr_say "%s" "$place"
      return 0
    fi
  done
  return 1
}

# Whether the X display the program would open (DISPLAY, with the authority file XAUTHORITY names) cannot be
# opened. The program draws through X in a Wayland session too (its toolkit has no Wayland plugin). Unknown
# (answers no) without the X tools to ask.
vr_run_display_unusable() {
  [ -n "${DISPLAY:-}" ] || return 1
  command -v xdpyinfo >/dev/null 2>&1 || return 1
  ! xdpyinfo >/dev/null 2>&1
}

# The program's reading of an INI file (runtime/io/profile.cpp), for the awk programs here to read it alike:
# a UTF-8 byte order mark at the file's start is nothing (one elsewhere is part of its line); a line ends at
# a line feed, one carriage return before it dropped; blanks and tabs are trimmed from a line, a section's
# name, a key and a value; "[name]" starts a section (whatever follows the "]"), ";" a comment; names and
# keys are compared without regard to case. Written for any POSIX awk (mawk and gawk alike): no regular
# expression whose meaning differs between them.
vr_run_ini_awk='
  # The first rule of a program that reads the file itself: takes the byte order mark away from the first
  # line, and answers whether it was there.
  function ini_unmark() {
    if (FNR != 1 || substr($0, 1, 3) != "\357\273\277") return 0
    $0 = substr($0, 4)
    return 1
  }
  function ini_line(s) { sub(/\r$/, "", s); return s }
  function ini_trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
  # Whether the line is a section header; its name, in lower case, in ini_name.
  function ini_header(line,    t, bracket) {
    t = ini_trim(ini_line(line))
    bracket = index(t, "]")
    if (substr(t, 1, 1) != "[" || !bracket) return 0
    ini_name = tolower(ini_trim(substr(t, 2, bracket - 2)))
    return 1
  }
  function ini_comment(line) { return substr(ini_trim(ini_line(line)), 1, 1) == ";" }
'

# The lines of one section of an INI file (of each section of that name), without its header and blank lines.
vr_run_ini_section() {
  local file=$1 section=$2
  VR_SECTION=$section LC_ALL=C awk "$vr_run_ini_awk"'
    { ini_unmark() }
    ini_header($0) { inside = (ini_name == tolower(ini_trim(ENVIRON["VR_SECTION"]))); next }
    inside && ini_trim(ini_line($0)) != "" { print }' "$file"
}

# Replaces one section of an INI file with the lines read from standard input; every other section and
# comment stays as it was. The section is added at the end when the file has none.
# Two runs may write one file at once: each writes a file of its own beside it and moves it into place,
# one at a time (a lock on the file's folder), so that neither loses the other's section. The move replaces
# the file whole at once: a write that fails or is stopped leaves the file as it was, and the file of its
# own is removed (by vr_stage_stop when stopped). The file's byte order mark, if any, stays at its start.
# The lines reach awk through a pipe, never as an argument or in the environment, where the system's limit
# on one string (128 KiB) would stop a long section. Call it in the shell whose trap stops the run, its
# input redirected rather than piped: the last command of a pipeline runs in a shell of its own, whose
# stage and file the trap would not know.
vr_run_set_ini_section() {
  local file=$1 section=$2 body outer_stage=$vr_stage
  body=$(cat)
  vr_stage_is "the writing of section [$section] of %s" "$file"
  vr_run_locked "$(dirname "$file")" vr_run_set_ini_section_in "$file" "$section" "$body" || return 1
  vr_stage=$outer_stage
}

vr_run_set_ini_section_in() {
  local file=$1 section=$2 body=$3 rc=0 made
  # The new file needs an inode of its own: a disk without one is full too.
  if ! made=$(LC_ALL=C mktemp "$file.XXXXXX" 2>&1); then
    if vr_run_full "$made"; then vr_run_full_said "$file" "section [$section] of it"; else vr_say_words "$made" >&2; fi
    return 1
  fi
  vr_stage_litter=$made
  vr_stage_run vr_run_ini_written "$file" "$section" "$body" "$vr_stage_litter" || rc=$?
  rm -f -- "$vr_stage_litter"  # what a failed write left; a moved one is gone already
  vr_stage_litter=
  return "$rc"
}

# vr_run_ini_rewritten, a full disk named in one sentence.
vr_run_ini_written() {
  vr_run_full_named "$1" "section [$2] of it" vr_run_ini_rewritten "$@"
}

# Writes the INI file with the section replaced into the new file beside it, with the rights of the file it
# replaces (those of a new file when there was none), and moves it into place: file, section, lines, new file.
vr_run_ini_rewritten() {
  local file=$1 section=$2 body=$3 new=$4 from=$1
  if [ -e "$file" ]; then
    chmod --reference="$file" "$new" || return 1
  else
    from=/dev/null
    chmod "$(printf '%o' $((0666 & ~0$(umask))))" "$new" || return 1
  fi
  printf '%s\n' "$body" | VR_SECTION=$section LC_ALL=C awk "$vr_run_ini_awk"'
    function emit(    line) {
      print "[" ENVIRON["VR_SECTION"] "]"
      while ((getline line <"/dev/stdin") > 0) print line
      done = 1
    }
    ini_unmark() { printf "%s", "\357\273\277" }
    ini_header($0) {
      skip = (ini_name == tolower(ini_trim(ENVIRON["VR_SECTION"])))
      if (skip) { if (!done) emit(); next }
    }
    !skip { print }
    END { if (!done) emit() }' "$from" >"$new" && mv -f "$new" "$file"
}

# The SQLite road: the security tables in the copy's database file (created when missing, never dropped),
# and the sample's own [Database] settings.
vr_run_sqlite() {
  local root=$1 env_dir=$2 outer_stage=$vr_stage
  vr_stage_is "the creation of the security tables in %s" "$env_dir/c/vrelmont/vrsecurity.db"
  vr_stage_run vr_run_sqlite_tables "$root" "$env_dir/c/vrelmont/vrsecurity.db" || return 1
  local ini=$env_dir/c/windows/Vrelmont.ini section
  vr_stage_is "the writing of section [Database] of %s" "$ini"
  section=$(vr_run_ini_section "$root/samples/env/c/windows/Vrelmont.ini" Database) || return 1
  vr_run_set_ini_section "$ini" Database <<<"$section" || return 1
  vr_stage=$outer_stage
}

# How long, in seconds, the run command waits for a database file another program keeps locked: 10. The test
# of a file locked for longer sets a shorter wait (VR_RUN_DB_WAIT, a whole number of seconds); any other
# value is not taken.
vr_run_db_wait=10
if [[ "${VR_RUN_DB_WAIT:-}" =~ ^[1-9][0-9]{0,3}$ ]]; then vr_run_db_wait=$VR_RUN_DB_WAIT; fi

vr_run_sqlite_tables() {
  # Another run's program may be writing to the file: wait for it rather than fail. The first error ends it.
  # A file still locked after the wait is named with what to do; other errors are sqlite3's own. The tables
  # are made in one transaction: a disk that fills up on the way, or an error, leaves the file as it was,
  # never with some of them. It takes the write lock as it begins, where the wait applies (a transaction
  # that has read before it writes is refused the lock at once while another program holds it), and writes
  # only what is missing.
  local answer rc=0
  answer=$({ echo "BEGIN IMMEDIATE;" && cat "$1/samples/sql/security-sqlite.sql" && echo "COMMIT;"; } |
    sqlite3 -bail -cmd ".timeout ${vr_run_db_wait}000" "$2" 2>&1) || rc=$?
  if [ "$rc" != 0 ] && [[ "$answer" == *"database is locked"* ]]; then
    vr_say "The database file %s is locked by another program, for longer than the $vr_run_db_wait seconds the run command\
 waits: close that program (or end its transaction) and start the run command again." "$2"
  elif [ "$rc" != 0 ] && { vr_run_full "$answer" || vr_run_no_room "$2"; }; then
    vr_run_full_said "$2" "the security tables"
  else
    vr_say_words "$answer" >&2
  fi
  return "$rc"
}

# Whether the SQLite file of the run folder is there but damaged (cut short, or no SQLite database at all):
# the tables cannot be created in it, and it is not the run command's to replace. Reads only.
vr_run_sqlite_damaged() {
  local file=$1/c/vrelmont/vrsecurity.db
  [ -s "$file" ] || return 1
  vr_stage_is "the check of the database file %s" "$file"
  vr_stage_run vr_run_sqlite_damaged_in "$file"
}

vr_run_sqlite_damaged_in() {
  local answer rc=0
  answer=$(sqlite3 -cmd ".timeout ${vr_run_db_wait}000" "$1" "PRAGMA quick_check;" 2>&1) || rc=$?
  # Read whole, the check lists the damage it found; a file that cannot be read at all is refused with
  # one of SQLite's words for it. Other failures (a file locked for longer than the wait) are no damage.
  if [ "$rc" = 0 ]; then
    [ "$answer" != ok ]
  else
    case "$answer" in *"malformed"* | *"not a database"*) return 0 ;; esac
    return 1
  fi
}

# The first setting of an INI file's [Database] section that the SQLite road cannot take, by name (DBParm
# followed by " password=" when that option is the one at fault): the road prepares one SQLite file,
# c:\vrelmont\vrsecurity.db, which has no server and checks no user.
# DBMS, DBParm and Lock are read as the program reads them at the logon (runtime/db/connection_settings.cpp),
# so that the run command lets through no value the program then refuses, and refuses none it takes but
# the two options of DBParm below:
# - DBMS and Lock without the white space around them (a vertical tab too), in any case; DBMS may start
#   with "trace" and white space, and names SQLite when empty; Lock is empty or one isolation level;
# - DBParm's key=value entries between commas, semicolons and blanks, a value in quotes or up to the next
#   comma or semicolon, at most 1024 bytes and no control characters; of its options the road takes
#   timeout= alone (readonly= would keep the scan from writing; password= protects nothing on a file that
#   checks no password, and would leave one readable in the INI file), a whole number of milliseconds of
#   at most 10 digits up to 2147483647;
# - Database only as the file's name from the root of drive c: c:\vrelmont\vrsecurity.db in any case, with
#   "/" or "\" between its folders and a run of them read as one. Other names the program opens the file
#   by are refused: one without the drive (\vrelmont\vrsecurity.db) or without the "\" after it
#   (c:vrelmont\vrsecurity.db), one relative to the program's folder (vrsecurity.db), and one through "."
#   or ".." (c:\windows\..\vrelmont\vrsecurity.db).
vr_run_ini_unusable() {
  vr_run_ini_section "$1" Database | LC_ALL=C awk "$vr_run_ini_awk"'
    BEGIN {
      SPACE = " \t\n\v\f\r"  # what the C library counts as white space
      n = split("ru,rc,rr,ss,se,read uncommitted,read committed,repeatable read,serializable", names, ",")
      for (i = 1; i <= n; i++) level[names[i]] = 1
    }
    function space_trim(s) {
      while (s != "" && index(SPACE, substr(s, 1, 1))) s = substr(s, 2)
      while (s != "" && index(SPACE, substr(s, length(s), 1))) s = substr(s, 1, length(s) - 1)
      return s
    }
    function bad(key) { print key; found = 1; exit }
    function dbms_ok(v) {
      v = tolower(space_trim(v))
      if (substr(v, 1, 5) == "trace" && (length(v) == 5 || index(SPACE, substr(v, 6, 1)))) v = space_trim(substr(v, 6))
      return v == "" || v == "sqlite"
    }
    function lock_ok(v) { v = tolower(space_trim(v)); return v == "" || (v in level) }
    function dbparm_ok(v,    n, i, j, eq, c, val, rest) {
      n = length(v)
      if (n > 1024 || v ~ /[\001-\037\177]/) return 0
      i = 1
      while (i <= n) {
        while (i <= n && index(" ,;", substr(v, i, 1))) i++
        if (i > n) break
        eq = index(substr(v, i), "=")
        if (!eq) return 0
        dbparm_option = tolower(ini_trim(substr(v, i, eq - 1)))
        if (dbparm_option != "timeout") return 0
        i += eq
        while (substr(v, i, 1) == " ") i++
        c = substr(v, i, 1)
        if (c == "\047" || c == "\"") {
          rest = substr(v, i + 1)
          j = index(rest, c)
          if (!j) return 0
          val = substr(rest, 1, j - 1)
          i += j + 1
        } else {
          for (j = i; j <= n && !index(",;", substr(v, j, 1)); j++);
          val = ini_trim(substr(v, i, j - i))
          i = j
        }
        if (val !~ /^[0-9]+$/ || length(val) > 10 || (length(val) == 10 && val "" > "2147483647")) return 0
      }
      return 1
    }
    # Whether the value names the file the road prepares from the root of drive c: in any case, with "/"
    # or "\" between its folders and a run of them read as one.
    function prepared_file(v,    want, n, i, j, c) {
      want = "c:\\vrelmont\\vrsecurity.db"
      v = tolower(v)
      n = length(v)
      j = 1
      for (i = 1; i <= n; i++) {
        c = substr(v, i, 1)
        if (c == "/") c = "\\"
        if (c == "\\" && j > 1 && substr(want, j - 1, 1) == "\\") continue
        if (c != substr(want, j, 1)) return 0
        j++
      }
      return j == length(want) + 1
    }
    ini_comment($0) { next }
    {
      line = ini_line($0)
      eq = index(line, "="); if (!eq) next
      key = tolower(ini_trim(substr(line, 1, eq - 1))); value = ini_trim(substr(line, eq + 1))
      if (key == "" || (key in seen)) next
      seen[key] = 1
      if (key == "dbms" && !dbms_ok(value)) bad("DBMS")
      if (key == "database" && !prepared_file(value)) bad("Database")
      if (key == "servername" && value != "") bad("ServerName")
      if (key == "logid" && value != "") bad("LogID")
      if (key == "dbparm" && !dbparm_ok(value)) bad(dbparm_option == "password" ? "DBParm password=" : "DBParm")
      if (key == "lock" && !lock_ok(value)) bad("Lock")
    }
    END { if (!found && !("database" in seen)) print "Database" }'
}

# What the SQLite road asks of a setting of [Database], in one sentence: setting, INI file.
vr_run_ini_advice() {
  local where="${1%% *}= in section [Database] of %s"
  case "$1" in
    DBMS) vr_say "$where must be SQLite: the run command prepares an SQLite database on this road." "$2" ;;
    Database) vr_say "$where must be c:\vrelmont\vrsecurity.db, the database file the run command prepares." "$2" ;;
    ServerName) vr_say "$where must be empty: an SQLite database has no server." "$2" ;;
    LogID) vr_say "$where must be empty: an SQLite database checks no user." "$2" ;;
    DBParm) vr_say "$where may hold nothing but timeout=<milliseconds>, a whole number up to 2147483647: the database the run command prepares is written to." "$2" ;;
    "DBParm password=") vr_say "$where must not hold password=: SQLite checks no password, and the INI file would keep one readable." "$2" ;;
    Lock) vr_say "$where must be empty or an isolation level the program knows: RU, RC, RR or SS." "$2" ;;
  esac
}

# The PostgreSQL road: a private server whose data stays in the run folder between runs (stopped by
# vr_pg_stop, never deleted), its security tables created when missing, and the [Database] settings of
# this start (the port changes from run to run). The server's password stays in its own file
# (VR_PG_PASSFILE), never in the INI file. The comment that names the data's folder and that file keeps to its
# line whatever their names hold (vr_say): a line break there would start a line of settings. The sessions
# of the run's program speak the run's language (vr_run_pg_language), each by its own setting: PGOPTIONS,
# which the program's connection reads as every client of the server's library does, given to the program
# alone (vr_run_pg_options, vr_run_program_in) in place of any the caller's environment holds. A setting of
# the database's would be one for every run using the server, the last one's.
# Arguments: the project's root, the run folder, and the server's data folder when it is worked out already.
vr_run_postgresql() {
  local root=$1 env_dir=$2 data=${3:-}
  vr_run_pg_sourced
  [ -n "$data" ] || data=$(vr_run_pg_data "$env_dir")
  if [ "$data" != "$env_dir/postgresql" ]; then
    vr_say "The PostgreSQL server runs as the user postgres, who cannot reach %s: its data is kept in %s." "$env_dir" "$data"
  fi
  vr_pg_start "$data" vrsecurity || return 1
  vr_run_pg_tables_made "$root" "$data" || return 1
  vr_run_set_ini_section "$env_dir/c/windows/Vrelmont.ini" Database <<INI
; The security tables live on the private PostgreSQL server of scripts/run.sh, whose data is kept in
; $(vr_say %s "$data"); its password is in $(vr_say %s "$VR_PG_PASSFILE"), never here.
DBMS=PostgreSQL
Database=$VR_PG_DB
ServerName=$VR_PG_HOST
LogID=
LogPassword=
DBParm=port=$VR_PG_PORT
AutoCommit=false
INI
  # A server older than 15 lets no user who is no superuser set lc_messages, and would refuse such a user's
  # session that asked: there the program's sessions speak the server's own words. From 15 on, the roles the
  # program logs on as may (vr_run_pg_tables).
  local major=
  vr_run_pg_options=
  read -r major 2>/dev/null <"$data/data/PG_VERSION" || true
  if [[ "$major" =~ ^[0-9]+$ ]] && [ "$major" -ge 15 ]; then
    vr_run_pg_options="-c lc_messages=$(vr_run_pg_language)"
  fi
}

# The folder of the PostgreSQL road's server data for a run folder: postgresql/ in it, or, run as root where
# the server's user cannot reach the run folder (a root's home hides it), a folder of its own under
# /var/lib/vrelmont named by a digest of the run folder's name. The server never runs as root. A run folder
# not made yet is judged by the nearest folder above it, and by the folders the run will make below it, which
# the umask may close to others (the server's user among them). The run command works it out once, before
# its checks: asking the server's user takes a process, slow on a busy machine.
vr_run_pg_data() {
  local env_dir=$1 top=$1
  while [ ! -e "$top" ] && [ "$top" != / ]; do vr_run_up top; done
  if [ "$EUID" -eq 0 ] && { ! runuser -u postgres -- test -x "$top" 2>/dev/null ||
    { [ "$top" != "$env_dir" ] && [ $((0$(umask) & 1)) != 0 ]; }; }; then
    echo "/var/lib/vrelmont/$(printf '%s' "$env_dir" | sha1sum | cut -c1-12)/postgresql"
  else
    echo "$env_dir/postgresql"
  fi
}

# The security tables on the server of a kept folder (created when missing, never dropped): the project's
# root, the folder. A full disk is named in one sentence.
vr_run_pg_tables_made() {
  local outer_stage=$vr_stage
  # Two runs starting together would both create the tables: one at a time.
  vr_stage_is "the creation of the security tables on the PostgreSQL server of %s" "$2"
  vr_run_locked "$2" vr_stage_run vr_run_pg_tables_written "$1" "$2" || return 1
  vr_stage=$outer_stage
}

# What the run made and granted on the server (vr_run_pg_tables) is said in one line, once: the server then
# holds it, and a later run finds it there and says nothing.
vr_run_pg_tables_written() {
  local answer rc=0 gave
  answer=$(LC_ALL=C vr_run_pg_tables "$1" 2>&1) || rc=$?
  gave=$(printf '%s\n' "$answer" | sed -n "s/^$vr_run_pg_gave_mark //p")
  answer=$(printf '%s\n' "$answer" | grep -v "^$vr_run_pg_gave_mark ") || true
  if [ "$rc" != 0 ] && { vr_run_full "$answer" || vr_pg_no_room "$2/data"; }; then
    vr_run_full_said "$2/data" "the security tables"
  else
    vr_say_words "$answer" >&2
  fi
  case $gave in
    *made*) vr_say "The run command made the role $vr_run_pg_logon_role on the PostgreSQL server of %s, a role that cannot log\
 on, and granted it the setting of the sessions' language (lc_messages): to log on through the program as a role\
 of yours, make it a member that inherits (docs/run-command.md says how)." "$2" ;;
    *granted*) vr_say "The run command granted the role $vr_run_pg_logon_role on the PostgreSQL server of %s the setting of the\
 sessions' language (lc_messages), which its members need to log on through the program." "$2" ;;
  esac
  return "$rc"
}

# The start of psql's lines that say what the run made and granted on the server.
vr_run_pg_gave_mark=vrelmont-run-gave:

# The role whose members are the roles the run's program logs on as, besides the server's user: the run
# grants them the setting of lc_messages, the language of their sessions' words and of the server's log lines
# about them.
vr_run_pg_logon_role=vrelmont_logon

# The run command's own session speaks English, whose words it reads (a full disk's). Each session of a run's
# program names its language itself (vr_run_postgresql), which a user who is no superuser may do once granted
# the setting of lc_messages (from version 15 on): the run grants it to the role vr_run_pg_logon_role (made
# when missing, one that cannot log on), of which a role made to log on through the program is made a member
# (docs/run-command.md); the server's user, a superuser, needs no grant. It takes back nothing: a grant to
# every role (PUBLIC) or a language set for the whole database may be the server's owner's, given on purpose,
# and what an earlier run command gave so cannot be told from it (docs/run-command.md says how to take it
# back). Each thing it makes or grants is said in one line (vr_run_pg_gave_mark) as it does.
vr_run_pg_tables() {
  vr_pg_client PGOPTIONS="-c client_min_messages=warning -c lc_messages=C" psql -X -w -h "$VR_PG_HOST" -p "$VR_PG_PORT" \
    -U "$VR_PG_USER" -d "$VR_PG_DB" -q -v ON_ERROR_STOP=1 -v logon_role="$vr_run_pg_logon_role" \
    -v mark="$vr_run_pg_gave_mark" -f "$1/samples/sql/security-postgresql.sql" -f - <<'SQL'
SELECT current_setting('server_version_num')::int >= 150000 AS granted \gset
\if :granted
SELECT NOT EXISTS (SELECT FROM pg_roles WHERE rolname = :'logon_role') AS missing \gset
\if :missing
CREATE ROLE :"logon_role" NOLOGIN;
\echo :mark made
\endif
SELECT NOT EXISTS (SELECT FROM pg_parameter_acl, aclexplode(paracl) a JOIN pg_roles r ON r.oid = a.grantee
                   WHERE parname = 'lc_messages' AND a.privilege_type = 'SET' AND r.rolname = :'logon_role') AS ungranted \gset
\if :ungranted
GRANT SET ON PARAMETER lc_messages TO :"logon_role";
\echo :mark granted
\endif
\endif
SQL
}

# The language of the server's words to the run's program, as the person's locale has it: the messages'
# locale the run command runs in (LC_ALL, else LC_MESSAGES, else LANG), where the system has that locale,
# else C, the server's own English. The server's words before a session is under way (a refused password, a
# missing database) stay English, as the server speaks them, for the program and the run command to read.
vr_run_pg_language() {
  local language=${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}
  # A locale the system does not have is refused by the shell, in words of its own.
  if [[ "$language" =~ ^[A-Za-z0-9_.@-]+$ ]] && [ -z "$( { LC_ALL=$language; } 2>&1)" ]; then
    echo "$language"
  else
    echo C
  fi
}

# Starts the program on the run folder and waits for it: drive c mapped onto the copy, the working folder
# the program's folder there (its pictures are found there). A session without a runtime folder
# (XDG_RUNTIME_DIR) gets a private one for the run, removed when the program ends, and what earlier runs
# killed outright left of theirs is removed first (vr_run_remove_dead_runtimes).
vr_run_program() {
  local program=$1 env_dir=$2 runtime= fd= rc=0 tmp=${TMPDIR:-/tmp} signal
  shift 2
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    vr_run_remove_dead_runtimes "$tmp"
    if ! runtime=$(LC_ALL=C mktemp -d "$tmp/vrelmont-runtime.XXXXXX" 2>&1); then
      vr_run_runtime_said "$tmp" "$runtime"
      return 1
    fi
    VR_RUN_RUNTIME_DIR=$runtime  # for a trap to remove, should the run be interrupted
    # The folder is locked for as long as the run or its program (which inherits the lock) lives, and marked
    # as a run's once it is: a folder that is marked and not locked is a dead run's.
    if ! exec {fd}<"$runtime" || ! flock "$fd" || ! { : >"$runtime/$vr_run_runtime_mark"; } 2>/dev/null; then
      rm -rf "$runtime"
      vr_run_runtime_said "$tmp" "its mark $vr_run_runtime_mark could not be written"
      return 1
    fi
  fi
  vr_stage="the program"
  vr_stage_run vr_run_program_in "$program" "$env_dir" "${XDG_RUNTIME_DIR:-$runtime}" "$@" || rc=$?
  vr_stage="the end of the run (the program has ended)"
  # Ended by a signal that did not come to the run (which stops at once, saying so): named.
  if [ "$rc" -gt 128 ] && [ "$rc" -lt 160 ] && signal=$(kill -l "$rc" 2>/dev/null); then
    echo "The program was ended by the signal $signal ($((rc - 128)))."
  fi
  if [ -n "$runtime" ]; then
    rm -rf "$runtime"
    exec {fd}<&-
    unset VR_RUN_RUNTIME_DIR
  fi
  return "$rc"
}

vr_run_runtime_mark=vrelmont-run

# Says in one sentence why the program's runtime folder could not be made in the temporary folder (its disk
# filled up since the checks before the build, say): the folder, what mktemp answered in the C locale, whose
# naming of the place is left out (the sentence names it as every line of the run command does).
vr_run_runtime_said() {
  local tmp=$1 answer=$2
  if vr_run_full "$answer" || vr_run_no_room "$tmp"; then
    vr_say "The disk that holds the temporary folder %s is full (the program's runtime folder could not be made\
 there): make room on it and start the run command again, or choose another with TMPDIR=/some/folder bash\
 scripts/run.sh" "$tmp"
  else
    vr_say "The program's runtime folder could not be made in the temporary folder %s (%s): choose another with\
 TMPDIR=/some/folder bash scripts/run.sh" "$tmp" "${answer##*: }"
  fi
}

# Names, in a few words, why a temporary folder cannot hold the program's runtime folder, if it cannot: the
# run command makes that folder there (mktemp -d) once the program is built, and the program writes in it.
# A disk with no block or no inode left is full.
vr_run_tmp_unusable() {
  if [ -L "$1" ] && [ ! -e "$1" ]; then
    echo "it is a link to nothing"
  elif [ ! -e "$1" ]; then
    echo "it is missing"
  elif [ ! -d "$1" ]; then
    echo "it is not a folder"
  elif [ ! -w "$1" ] || [ ! -x "$1" ]; then
    echo "it cannot be written"
  elif vr_run_no_room "$1"; then
    echo "the disk that holds it is full"
  else
    return 1
  fi
}

# Removes the private runtime folders (of the user running this) under a temporary folder that runs no longer
# alive left there, when a KILL ended them before they could: each is marked, and its lock is free once
# neither the run nor its program lives. Another run's folder, a live one's, one being made or unmarked
# (not the run command's) stays.
vr_run_remove_dead_runtimes() {
  local dir fd
  for dir in "$1"/vrelmont-runtime.*; do
    [ -d "$dir" ] && [ ! -L "$dir" ] && [ -O "$dir" ] || continue
    { exec {fd}<"$dir"; } 2>/dev/null || continue
    if flock -n "$fd" && [ -e "$dir/$vr_run_runtime_mark" ]; then rm -rf "$dir"; fi
    exec {fd}<&-
  done
}

# The program takes none of the caller's PG variables (vr_pg_env_cleared): on the PostgreSQL road it logs on
# to the run's own server, and a PGSSLMODE, a PGSERVICE or a PGHOSTADDR the person keeps for another server
# would be taken for it; its sessions' options are the run's own (vr_run_pg_options).
vr_run_program_in() {
  local program=$1 env_dir=$2 runtime=$3 cleared
  shift 3
  vr_run_pg_sourced
  vr_pg_env_cleared cleared
  cd "$env_dir/c/vrelmont" && VR_DRIVE_MAP="c=$env_dir/c" XDG_RUNTIME_DIR=$runtime exec "${cleared[@]}" \
    ${vr_run_pg_options:+"PGOPTIONS=$vr_run_pg_options"} "$program" "$@"
}

# Passes the build's output through with its steps named: the steps that only generate files have no
# description, and their bare "[n/m]" lines are left out.
vr_run_build_progress() {
  local line
  while IFS= read -r line; do
    case "$line" in
      \[*/*\]) ;;
      \[*/*\]" ") ;;
      *) vr_say_words "$line" ;;
    esac
  done
}
