# A private PostgreSQL server on a free loopback port only. Source this file, then call vr_pg_start (exports
# VR_PG_HOST, VR_PG_PORT, VR_PG_DB, VR_PG_USER) and vr_pg_stop.
# - vr_pg_start with no argument: a throw-away server for the database tests, a fresh cluster in a temporary
#   folder with one test database; vr_pg_stop stops it and removes the folder.
# - vr_pg_start FOLDER [DATABASE]: a server whose cluster lives in FOLDER and is kept: created when missing,
#   the database too, and vr_pg_stop only stops the server. It holds real work, so it asks for a password:
#   one is made when the cluster is created and kept in FOLDER/password (exported as VR_PG_PASSFILE, in the
#   form libpq reads through PGPASSFILE, readable by its owner only, and made so again where a copy left it
#   open to others; one its clients would not take otherwise is refused, by vr_pg_passfile_fault before the
#   server starts, and at its first connection when it holds another password). Several runs may use one
#   FOLDER at once: the first starts the server, the others use it as it runs, and vr_pg_stop stops it only
#   when the last run using it leaves (FOLDER/runs lists them, under a lock on FOLDER).
# Installs nothing: the server package comes with the project's dependencies. Its long steps (initdb, the
# server's start, the wait for the folder's lock) run through vr_stage_run, so that a shell's trap can stop
# them at once (scripts/stage.sh).

# shellcheck source=stage.sh
declare -F vr_stage_run >/dev/null || source "$(dirname "${BASH_SOURCE[0]}")/stage.sh"

vr_pg_bindir() {
  local dir
  for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ]; then
      echo "$dir"
      return 0
    fi
  done
  return 1
}

# Runs a command as the unprivileged owner of the cluster (initdb refuses to run as root).
vr_pg_as_owner() {
  if [ "$EUID" -eq 0 ]; then
    runuser -u "$VR_PG_OWNER" -- "$@"
  else
    "$@"
  fi
}

# A port for the server that no TCP socket holds now (as the kernel lists them, whatever their state and
# address), at random among those the system hands out for its own use, chosen in the shell itself: a
# program started for it (an interpreter through a wrapper of the user's) can take seconds on a busy machine,
# at every start. A port taken between this choice and the server's start fails that start, and the start
# tries another (vr_pg_start_in).
vr_pg_free_port() {
  local low=32768 high=60999 used=" " file address port tries=0
  read -r low high </proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || true
  [[ "$low" =~ ^[0-9]{1,5}$ && "$high" =~ ^[0-9]{1,5}$ ]] && [ "$low" -le "$high" ] || { low=32768 high=60999; }
  for file in /proc/net/tcp /proc/net/tcp6; do
    [ -r "$file" ] || continue
    while read -r _ address _; do
      if [[ "$address" =~ :([0-9A-F]{4})$ ]]; then used+="$((16#${BASH_REMATCH[1]})) "; fi
    done <"$file"
  done
  while :; do
    port=$((low + (RANDOM * 32768 + RANDOM) % (high - low + 1)))
    tries=$((tries + 1))
    [[ "$used" == *" $port "* ]] && [ "$tries" -lt 100 ] || break
  done
  echo "$port"
}

# Sets the array named to the start of a command (env and its -u's) that runs what follows it without the
# variables of PostgreSQL's clients that the caller's environment holds: every one whose name starts with PG
# (the password, the host, the port, the user, the database, the service and its file, the options, the SSL
# and GSSAPI settings, the time-out, the target's kind, the client's encoding, the folder of its settings:
# all that the client library reads, and what a later version adds). A person's PGPASSWORD, kept for another
# server, would be taken in place of the kept server's password file, and a PGSSLMODE=require ask a server
# that offers no SSL for it: the sessions of this server's own clients take nothing from them.
vr_pg_env_cleared() {
  local -n vr_pg_cleared=$1
  local name
  vr_pg_cleared=(env)
  for name in ${!PG@}; do vr_pg_cleared+=(-u "$name"); done
}

# Runs a client program (psql, createdb) on this server: none of the caller's PG variables (vr_pg_env_cleared),
# and psql is called with -X, so that no startup file of the person's (~/.psqlrc, PSQLRC) sets it otherwise,
# the kept server's password file when there is one, and the assignments given before the program
# (PGOPTIONS=... psql ...).
vr_pg_client() {
  local cleared
  vr_pg_env_cleared cleared
  "${cleared[@]}" ${VR_PG_PASSFILE:+"PGPASSFILE=$VR_PG_PASSFILE"} "$@"
}

# The user the server runs as: postgres when run as root (a server never runs as root), else the user.
vr_pg_owner() {
  if [ "$EUID" -eq 0 ]; then echo postgres; else id -un; fi
}

# The names the kept folder holds of its own: the cluster (data), the cluster initdb is making (data.initdb,
# moved to data once it is whole), the password, the password being written (new.password, moved to password
# once it is whole) and its copy for initdb, the runs using the server, the logs.
vr_pg_kept_names=" data data.initdb password new.password initdb.password runs initdb.log server.log "

# Makes a kept folder that is not there, the server's user's alone. Two starts may make it at once: one at a
# time, under a lock on the folder above it, so that neither takes the other's for someone's. As root, the
# folders made above it (/var/lib/vrelmont and the run folder's own there) are open to others, as a system's
# folders are, whatever the umask the run was started with: the server runs as its own user, who must reach
# its data through them.
vr_pg_kept_made() {
  local dir=$1 parent fd rc=0 said outer_stage=$vr_stage
  if [ -e "$dir" ] || [ -L "$dir" ]; then return 0; fi
  parent=$(dirname "$dir")
  vr_stage_is "the making of the PostgreSQL server's folder %s" "$dir"
  if [ "$EUID" -eq 0 ]; then
    (umask 022 && mkdir -p "$parent") || return 1
  else
    mkdir -p "$parent" || return 1
  fi
  exec {fd}<"$parent" || return 1
  if vr_stage_run flock "$fd"; then
    if [ ! -e "$dir" ] && [ ! -L "$dir" ]; then
      if ! said=$(LC_ALL=C mkdir -m 700 "$dir" 2>&1); then
        vr_pg_failed "$dir" "the PostgreSQL server's folder" "$said"
        rc=1
      elif [ "$EUID" -eq 0 ]; then
        chown "$(vr_pg_owner)" "$dir" || rc=1
      fi
    fi
  else
    rc=1
  fi
  exec {fd}<&-
  vr_stage=$outer_stage
  return "$rc"
}

# The folders above a kept folder that the server's user may not pass through, run as root, one a line, if
# any: an earlier start under a umask of 077 left /var/lib/vrelmont and the run folder's own there so, and
# initdb, run as that user, would end on its own words. That user is asked once whether it reaches the
# nearest folder above that is there; where it does not, each folder is judged by its own rights for that
# user (vr_pg_closed_by), as root reads them, and the nearest is named when none of them is closed by its
# rights alone. The run command asks before its build (vr_run_pg_closed_said).
vr_pg_closed_above() {
  local up=$1 groups closed= near=
  [ "$EUID" -eq 0 ] || return 1
  local user=${VR_PG_OWNER:-$(vr_pg_owner)}
  while [[ "$up" == /* ]] && up=${up%/*} && [ -n "$up" ] && [ ! -d "$up" ]; do :; done
  near=${up:-/}
  runuser -u "$user" -- test -x "$near" 2>/dev/null && return 1
  groups=" $(id -Gn "$user" 2>/dev/null) "
  up=$near/
  while [[ "$up" == /* ]] && up=${up%/*} && [ -n "$up" ]; do
    vr_pg_closed_by "$up" "$user" "$groups" >/dev/null && closed=$up$'\n'$closed
  done
  printf '%s' "${closed:-$near}"
}

# Whether a folder is closed to a user (of the groups " g1 g2 ... ") by its own rights, as root reads them,
# and then the command that opens it, without the folder's name: its mode's bit for that user (its owner's,
# its group's or the others'), "chmod 755"; an entry of its access control list (where getfacl reads one),
# which no chmod removes: the user's own entry, "setfacl -x u:<user>"; entries of the user's groups, which
# the mode's group bits no longer show, "setfacl -b" of the list, and then the mode.
vr_pg_closed_by() {
  local dir=$1 user=$2 groups=$3 mode owner group bit=01 acl entry mask
  read -r mode owner group < <(stat -L -c '%a %U %G' -- "$dir") || return 1
  if [ "$owner" = "$user" ]; then
    bit=0100
  elif command -v getfacl >/dev/null && acl=$(getfacl -cEp -- "$dir" 2>/dev/null) && [ "$(grep -c . <<<"$acl")" -gt 3 ]; then
    mask=$(awk -F: '$1 == "mask" { print $3 }' <<<"$acl")
    entry=$(awk -F: -v u="$user" '$1 == "user" && $2 == u { print $3 }' <<<"$acl")
    if [ -n "$entry" ]; then
      [[ "$entry" == *x ]] || { echo "setfacl -x u:$user"; return 0; }
      [[ "$mask" == *x ]] || { echo "chmod 755"; return 0; }
      return 1
    fi
    entry=$(awk -F: -v g="$groups" -v owning="$group" '$1 == "group" && index(g, " " ($2 == "" ? owning : $2) " ") { print $3 }' <<<"$acl")
    if [ -n "$entry" ]; then
      [[ "$mask" == *x ]] && [[ "$entry" == *x* ]] && return 1
      echo "setfacl -b"
      return 0
    fi
  elif [[ "$groups" == *" $group "* ]]; then
    bit=010
  fi
  [ $((0$mode & bit)) = 0 ] || return 1
  echo "chmod 755"
}

# What initdb writes in a data folder, as paths below it (an extended regular expression; the files it
# writes under a name of its own and then renames too, and the lock file of the server process it runs,
# which an initdb killed while that process works leaves behind): a data folder without its control file is
# taken for a creation cut short, and removed, only when it holds nothing else.
vr_pg_initdb_paths='^(PG_VERSION|postmaster\.pid|pg_hba\.conf|pg_ident\.conf|postgresql\.conf|postgresql\.auto\.conf'\
'|base|global|pg_commit_ts|pg_dynshmem|pg_logical|pg_multixact|pg_notify|pg_replslot|pg_serial|pg_snapshots'\
'|pg_stat|pg_stat_tmp|pg_subtrans|pg_tblspc|pg_twophase|pg_wal|pg_xact'\
'|base/[0-9]+|(base/[0-9]+|global)/([0-9]+(_(fsm|vm|init))?(\.[0-9]+)?|PG_VERSION|pg_filenode\.map(\.tmp)?|pg_internal\.init(\.[0-9]+)?|pg_control)'\
'|pg_wal/([0-9A-F]{24}|archive_status|summaries|xlogtemp\.[0-9]+)|(pg_xact|pg_subtrans|pg_commit_ts|pg_multixact/(members|offsets))/[0-9A-F]+'\
'|pg_multixact/(members|offsets)|pg_logical/(snapshots|mappings|replorigin_checkpoint(\.tmp)?)|pg_stat/pgstat\.(stat|tmp))$'

# Whether a folder holds nothing but what initdb writes (folders and plain files of its names; no link,
# nothing of another kind): folder, then "whole" when PG_VERSION must be there (a data folder initdb
# left), or nothing (the folder initdb is making, which a creation cut short may have left empty).
vr_pg_initdb_made() {
  local dir=$1 paths
  [ -d "$dir" ] && [ ! -L "$dir" ] || return 1
  [ "${2:-}" != whole ] || { [ -f "$dir/PG_VERSION" ] && [ ! -L "$dir/PG_VERSION" ]; } || return 1
  [ -z "$(cd "$dir" && find . -mindepth 1 ! -type f ! -type d -print -quit)" ] || return 1
  paths=$(cd "$dir" && find . -mindepth 1 -printf '%P\n') || return 1
  [ -z "$paths" ] || ! printf '%s\n' "$paths" | LC_ALL=C grep -qvE "$vr_pg_initdb_paths"
}

# Names, in a few words, why a kept folder that is there cannot hold the server's data, if it cannot: it is
# taken where it holds the server's data already (a cluster: PG_VERSION and global/pg_control in data) or
# where it is the run's own (a folder, not a link, the server's user's alone, holding only what a start puts
# there: made by a start, or left by one that was cut short). What a start puts there is its plain files by
# their names, as it makes them (vr_pg_not_made), and the data folder as initdb makes it: a data/ without its
# control file is taken only when it holds PG_VERSION and nothing initdb does not write (it is removed and made
# anew), data.initdb only when it holds nothing initdb does not write. Anything else there is someone's, whose
# files, rights and owner are not the server's to take: a start writes into the password files and the list
# of runs, and the server appends to its log. A cluster that has run (postmaster.opts) and lost its control
# file is damaged: it is not made anew over what it holds.
vr_pg_kept_refused() {
  local dir=$1 name
  if [ -L "$dir" ] && [ ! -e "$dir" ]; then
    vr_say "%s is a link to nothing" "$dir"
    return 0
  elif [ ! -d "$dir" ]; then
    vr_say "%s is not a folder" "$dir"
    return 0
  fi
  if [ -f "$dir/data/PG_VERSION" ] && [ -f "$dir/data/global/pg_control" ]; then return 1; fi
  if [ -f "$dir/data/PG_VERSION" ] && [ -e "$dir/data/postmaster.opts" ]; then
    vr_say "%s is the server's data without its control file global/pg_control, damaged" "$dir/data"
    return 0
  fi
  if [ -L "$dir" ]; then
    vr_say "%s is a link to a folder that holds no server's data" "$dir"
    return 0
  fi
  if [ "$(stat -c '%a %U' -- "$dir")" != "700 $(vr_pg_owner)" ]; then
    vr_say "%s is a folder that holds no server's data" "$dir"
    return 0
  fi
  for name in "$dir"/* "$dir"/.[!.]* "$dir"/..?*; do
    [ -e "$name" ] || [ -L "$name" ] || continue
    if [[ "$vr_pg_kept_names" != *" ${name##*/} "* ]]; then
      vr_say "%s is a folder that holds no server's data" "$dir"
      return 0
    fi
    case ${name##*/} in
      data) vr_pg_initdb_made "$name" whole ;;
      data.initdb) vr_pg_initdb_made "$name" ;;
      *) [ -f "$name" ] && [ ! -L "$name" ] ;;
    esac || {
      vr_say "%s is neither the server's data nor what the run command puts there" "$name"
      return 0
    }
    case ${name##*/} in
      data | data.initdb) ;;
      *) if vr_pg_not_made "$name"; then return 0; fi ;;
    esac
  done
  return 1
}

# Names, in a few words, how a plain file of the kept folder differs from what a start makes there, if it
# does: a file of one name (a second one is a hard link to a file elsewhere, which a write here would change),
# and the password files readable by their owner only (600, the mode a start gives them; a password written
# into a file of another mode would keep that mode, and PostgreSQL's clients take none from a file others
# may read). The other files' modes are what the umask of the run that made them gave.
vr_pg_not_made() {
  local file=$1 links mode
  read -r links mode < <(stat -c '%h %a' -- "$file") || return 1
  if [ "$links" != 1 ]; then
    vr_say "%s is a hard link to a file that has another name, not what the run command puts there" "$file"
  elif [[ "${file##*/}" == *password ]] && [ "$mode" != 600 ]; then
    vr_say "%s has the mode $mode, not the 600 the run command gives it" "$file"
  else
    return 1
  fi
}

# Whether a file is open to others than its owner (its group or the world has any right to it, through a
# link too): PostgreSQL's clients take no password from such a file, a mode of 640, 620 or 604 as of 644. A
# copy or a restore that does not keep modes leaves one so. The file's mode is left in vr_pg_mode.
vr_pg_open_to_others() {
  vr_pg_mode=
  [ -f "$1" ] && vr_pg_mode=$(stat -L -c %a -- "$1") && [ $((0$vr_pg_mode & 077)) != 0 ]
}

# What keeps PostgreSQL's clients from taking the password of a kept folder (FOLDER/password) that the start
# may not put right, if anything, as a word in the variable named (no process but a stat for a file open to
# others). Where the folder holds the server's data already, the file must be there as the data's creation
# made it: "missing", "dangling" (a link to nothing), "not-plain" (a folder, a named pipe: the clients read
# a plain file only) or "unreadable" (by the user who runs this) name what is not. Whatever holds it, a file
# open to others is "open" when it is not the run command's own (a link, a hard link to a file that has
# another name, another user's file); the start makes its own readable by its owner only again
# (vr_pg_start_in), and anyone else's mode is theirs to change. Nothing is judged before the data is made:
# the start makes the password with it.
vr_pg_passfile_fault() {
  local -n vr_pg_fault=$2
  local file=$1/password
  vr_pg_fault=
  if [ -f "$1/data/global/pg_control" ]; then
    if [ -L "$file" ] && [ ! -e "$file" ]; then
      vr_pg_fault=dangling
    elif [ ! -e "$file" ]; then
      vr_pg_fault=missing
    elif [ ! -f "$file" ]; then
      vr_pg_fault=not-plain
    elif [ ! -r "$file" ]; then
      vr_pg_fault=unreadable
    fi
    [ -z "$vr_pg_fault" ] || return 0
  fi
  vr_pg_open_to_others "$file" || return 0
  if [ -L "$file" ] || [ ! -O "$file" ] || [ "$(stat -c %h -- "$file")" != 1 ]; then vr_pg_fault=open; fi
}

# Names, in a few words, why the password file of a kept folder cannot be used (vr_pg_passfile_fault), if it
# cannot.
vr_pg_passfile_refused() {
  local file=$1/password fault
  vr_pg_passfile_fault "$1" fault
  case $fault in
    missing) vr_say "%s is missing" "$file" ;;
    dangling) vr_say "%s is a link to nothing" "$file" ;;
    not-plain) if [ -d "$file" ]; then vr_say "%s is a folder" "$file"; else vr_say "%s is not a plain file" "$file"; fi ;;
    unreadable) vr_say "%s may not be read by you: it is %s's, of mode $(stat -L -c %a -- "$file")" "$file" "$(stat -L -c '%U' -- "$file")" ;;
    open)
      if [ -L "$file" ]; then
        vr_say "%s has the mode $vr_pg_mode, open to others, and it is a link, not the run command's own" "$file"
      elif [ ! -O "$file" ]; then
        vr_say "%s has the mode $vr_pg_mode, open to others, and it is %s's, not the run command's own" "$file" "$(stat -c %U -- "$file")"
      else
        vr_say "%s has the mode $vr_pg_mode, open to others, and it is a hard link to a file that has another name, not the run command's own" "$file"
      fi ;;
    *) return 1 ;;
  esac
}

# Whether what a command said (in the C locale) is a full disk's answer.
vr_pg_full() {
  [[ "$1" == *"No space left on device"* || "$1" == *"Disk quota exceeded"* ]]
}

# Whether the disk that holds a place (or the nearest folder above it that is there) has no room left for
# the server's user: no block, or no inode, that it may take.
vr_pg_no_room() {
  local top=$1 blocks files inodes
  while [ ! -e "$top" ] && [ "$top" != / ]; do top=$(dirname "$top"); done
  read -r blocks files inodes < <(stat -f -c '%a %c %d' -- "$top" 2>/dev/null) || return 1
  [ "$blocks" = 0 ] || { [ "$files" != 0 ] && [ "$inodes" = 0 ]; }
}

# Says that the disk that holds a place is full, in one sentence: the place, what could not be written. The
# run command says it in its own words (vr_pg_full_said, when it is defined).
vr_pg_say_full() {
  if declare -F vr_pg_full_said >/dev/null; then
    vr_pg_full_said "$1" "$2"
  else
    vr_say "postgres.sh: the disk that holds %s is full ($2 could not be written)" "$1" >&2
  fi
}

# Says that a kept server does not take the password of its folder's file, in one sentence: the folder. The
# run command says it in its own words (vr_pg_password_said, when it is defined).
vr_pg_say_password_refused() {
  if declare -F vr_pg_password_said >/dev/null; then
    vr_pg_password_said "$1"
  else
    vr_say "postgres.sh: the server of %s does not take the password in %s" "$1/data" "$1/password" >&2
  fi
}

# Says why a step that writes in the kept folder failed: a full disk (by what the step said, or a disk with
# no room left) in one sentence, else what the step said. Arguments: the place, what it writes, what it said.
vr_pg_failed() {
  if vr_pg_full "$3" || vr_pg_no_room "$1"; then
    vr_pg_say_full "$1" "$2"
  else
    vr_say_words "$3" >&2
  fi
}

vr_pg_start() {
  local bindir keep=${1:+1} db=${2:-vr_test}
  if ! bindir=$(vr_pg_bindir); then
    echo "postgres.sh: no PostgreSQL server binaries under /usr/lib/postgresql/*/bin" >&2
    return 1
  fi
  VR_PG_OWNER=$(vr_pg_owner)
  if [ "$EUID" -eq 0 ]; then
    id "$VR_PG_OWNER" >/dev/null 2>&1 || { echo "postgres.sh: user postgres is missing" >&2; return 1; }
  fi
  local outer_stage=$vr_stage
  if [ -n "$keep" ]; then
    # A kept folder is made here, the server's user's alone; one that is there already is taken only as
    # vr_pg_kept_refused allows, and its rights and owner stay as they are: it may be someone's.
    local refused
    vr_stage_is "the start of the PostgreSQL server of %s" "$1"
    vr_pg_kept_made "$1" || return 1
    if refused=$(vr_pg_kept_refused "$1") || refused=$(vr_pg_passfile_refused "$1"); then
      vr_say "postgres.sh: %s" "$refused" >&2
      return 1
    fi
    VR_PG_DIR=$1
  else
    VR_PG_DIR=$(mktemp -d /tmp/vr-pg.XXXXXX) || return 1
    if [ "$EUID" -eq 0 ]; then chown "$VR_PG_OWNER" "$VR_PG_DIR" || return 1; fi
  fi
  VR_PG_KEEP=$keep
  # Known before the server starts: a start that is interrupted may leave a server for vr_pg_stop to stop.
  VR_PG_BINDIR=$bindir
  export VR_PG_DIR VR_PG_OWNER VR_PG_KEEP VR_PG_BINDIR
  # Not exported: a program started from this shell (a test of the suite this server serves, say) inherits
  # VR_PG_DIR but did not start that server, and its vr_pg_stop must leave it running.
  vr_pg_started_here=$VR_PG_DIR

  VR_PG_PASSFILE=${keep:+$VR_PG_DIR/password}
  export VR_PG_PASSFILE
  if [ -z "$keep" ]; then
    vr_pg_start_in "$bindir" "$db"
    return
  fi
  # One run at a time makes, starts or joins the kept server.
  local rc=0
  vr_pg_lock || return 1
  vr_pg_start_in "$bindir" "$db" || rc=$?
  vr_pg_unlock
  [ "$rc" != 0 ] || vr_stage=$outer_stage
  return "$rc"
}

# Whether the server of VR_PG_DIR/data runs, as its pg_ctl says: bindir.
vr_pg_status() {
  vr_pg_as_owner "$1/pg_ctl" -D "$VR_PG_DIR/data" status >/dev/null 2>&1
}

# The start proper, in VR_PG_DIR (a kept folder's lock held).
vr_pg_start_in() {
  local bindir=$1 db=$2 keep=$VR_PG_KEEP outer_stage=$vr_stage
  if [ ! -f "$VR_PG_DIR/data/global/pg_control" ]; then
    # No cluster was made whole here: initdb makes it beside (data.initdb) and it is moved into place only
    # once initdb has ended well. What a creation cut short left is removed (a run killed in initdb, or
    # initdb's own server process writing on after initdb cleared its folder when interrupted), as is a data
    # folder an earlier run command's initdb left half made (a cluster that has run and lost its control file
    # is refused before this, by vr_pg_kept_refused).
    rm -rf "${VR_PG_DIR:?}/data" "${VR_PG_DIR:?}/data.initdb"
    local auth=(-A trust)
    if [ -n "$keep" ]; then
      local password said
      password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
      # A full disk leaves no password behind, nor an empty one for initdb to refuse. The password file is
      # written beside and moved into place whole: a client reading it (a run of the folder, a person's psql)
      # finds the earlier file or the new one, never one cut short.
      if ! said=$( (umask 077 && printf '127.0.0.1:*:*:%s:%s\n' "$VR_PG_OWNER" "$password" >"$VR_PG_DIR/new.password" &&
        printf '%s\n' "$password" >"$VR_PG_DIR/initdb.password" && mv -f -- "$VR_PG_DIR/new.password" "$VR_PG_PASSFILE") 2>&1); then
        rm -f -- "$VR_PG_PASSFILE" "$VR_PG_DIR/new.password" "$VR_PG_DIR/initdb.password"
        vr_pg_failed "$VR_PG_DIR/data" "the PostgreSQL server's data" "$said"
        return 1
      fi
      [ "$EUID" -eq 0 ] && chown "$VR_PG_OWNER" "$VR_PG_DIR/initdb.password"
      auth=(--auth-host=scram-sha-256 --auth-local=peer --pwfile="$VR_PG_DIR/initdb.password")
    fi
    vr_stage_is "the creation of the PostgreSQL server's data in %s" "$VR_PG_DIR/data"
    if ! vr_stage_run vr_pg_initdb "$bindir" "${auth[@]}"; then
      rm -rf "$VR_PG_DIR/initdb.password" "$VR_PG_DIR/data.initdb"
      [ -z "$keep" ] || rm -f -- "$VR_PG_PASSFILE"
      return 1
    fi
    rm -f "$VR_PG_DIR/initdb.password"
    mv -T "$VR_PG_DIR/data.initdb" "$VR_PG_DIR/data" || return 1
    vr_stage=$outer_stage
  fi
  # A password file open to others is the run command's own here (vr_pg_passfile_refused refused any other):
  # it is made readable by its owner only again, as it was made, or no client could take the password.
  if [ -n "$keep" ] && vr_pg_open_to_others "$VR_PG_PASSFILE"; then
    chmod 600 -- "$VR_PG_PASSFILE" || return 1
    vr_say "The PostgreSQL server's password file %s was open to others (mode $vr_pg_mode): it is readable by you only again." "$VR_PG_PASSFILE"
  fi
  # A kept server already running serves this run too, on the port it listens on: another run started it,
  # or a run that was killed left it. Whoever leaves last stops it.
  if [ -n "$keep" ]; then
    vr_stage_is "the check for a running PostgreSQL server of %s" "$VR_PG_DIR"
    if vr_stage_run vr_pg_status "$bindir"; then
      local running others
      running=$(sed -n 4p "$VR_PG_DIR/data/postmaster.pid" 2>/dev/null)
      others=$(vr_pg_runs | wc -l)
      if [[ "$running" =~ ^[0-9]+$ ]] && vr_stage_run vr_pg_ready "$bindir" "$running"; then
        vr_stage=$outer_stage
        vr_pg_joined "$bindir" "$running" "$db" || return 1
        if [ "$others" -gt 0 ]; then
          vr_say "PostgreSQL server on 127.0.0.1:$running, database %s, already running for another run on\
 %s: this run uses it too, and the last run to end stops it." "$VR_PG_DB" "$VR_PG_DIR"
        else
          vr_say "PostgreSQL server on 127.0.0.1:$running, database %s, left running by an earlier run: this run uses it." "$VR_PG_DB"
        fi
        return 0
      fi
      # Running but not answering on its port: a server no run can use any more.
      vr_stage_run vr_pg_halt || true
    fi
    vr_stage=$outer_stage
  fi

  # A throw-away cluster needs no flush to disk; a kept one does. A kept one takes no socket file either:
  # its folder's path may be too long for one. A server's messages are its own English ones whatever the
  # machine's locale (initdb makes it so); a session may ask for another language for itself (the run
  # command's program asks for the person's).
  local options="-c listen_addresses=127.0.0.1 -c lc_messages=C -c fsync=off -k $VR_PG_DIR"
  [ -n "$keep" ] && options="-c listen_addresses=127.0.0.1 -c unix_socket_directories=''"
  local port tries=0 log=$VR_PG_DIR/server.log logged said
  logged=$(stat -c %s -- "$log" 2>/dev/null) || logged=0
  vr_stage_is "the start of the PostgreSQL server of %s" "$VR_PG_DIR"
  while :; do
    port=$(vr_pg_free_port)
    if vr_stage_run vr_pg_server_start "$bindir" "$options -p $port"; then
      break
    fi
    tries=$((tries + 1))
    # What this start wrote in the log; a full disk may have kept it from writing anything.
    said=$(tail -c +$((logged + 1)) -- "$log" 2>/dev/null) || said=
    if vr_pg_full "$said" || vr_pg_no_room "$VR_PG_DIR/data"; then
      vr_pg_say_full "$VR_PG_DIR/data" "the files of the PostgreSQL server's start"
      return 1
    elif [ "$tries" -ge 3 ]; then
      vr_say_words "$said" >&2
      return 1
    fi
  done

  if [ -n "$keep" ]; then
    (vr_pg_runs >/dev/null)  # a killed run's entry would keep the new server running after the last run
    vr_pg_joined "$bindir" "$port" "$db" || return 1
  else
    vr_pg_use "$bindir" "$port" "$db" || return 1
  fi
  if [ -n "$keep" ]; then
    vr_say "PostgreSQL server on 127.0.0.1:$port, database %s (data in %s)" "$VR_PG_DB" "$VR_PG_DIR/data"
  else
    vr_say "PostgreSQL server on 127.0.0.1:$port, database %s" "$VR_PG_DB"
  fi
}

# Makes the cluster in VR_PG_DIR/data.initdb: bindir, then initdb's options of authentication. What initdb
# says is kept in memory, not on the disk it may have filled, and said only when it fails: a full disk in
# one sentence (vr_pg_failed).
vr_pg_initdb() {
  local bindir=$1 said rc=0
  shift
  said=$(LC_ALL=C vr_pg_as_owner "$bindir/initdb" -D "$VR_PG_DIR/data.initdb" -U "$VR_PG_OWNER" "$@" -E UTF8 \
    --no-locale 2>&1) || rc=$?
  [ "$rc" = 0 ] || vr_pg_failed "$VR_PG_DIR/data" "the PostgreSQL server's data" "$said"
  return "$rc"
}

# Starts the server of VR_PG_DIR/data and waits until it answers: bindir, then the server's options. A
# server that fails ends at once; one that starts is waited for as long as a busy machine may need (a start
# given up on would go on starting, and hold the folder against the next try). pg_ctl starts the server
# through a shell, to which it gives its -D and -l as words between double quotes, where a quote, a "$" or a
# backtick of a folder's name would be read: the data folder goes to the server in its environment (PGDATA)
# instead, and its log is the output it inherits, opened by the server's user. What is left on the error
# output is the words of the tool that takes the server's user (runuser, as root), which names a signal that
# ended pg_ctl or came to itself ("Interrupt" for a Ctrl+C): the run that was interrupted says what it stopped
# in its own sentence, so these words are said only for a start that failed otherwise. The server speaks
# the language its lc_messages names: a LANGUAGE the caller's environment holds would override that in
# every session but one in C, so the server does not inherit it.
vr_pg_server_start() {
  local said rc=0
  # The server must not inherit the folder's lock: it would hold it as long as it runs.
  said=$(vr_pg_without_lock vr_pg_as_owner bash -c 'exec "${@:2}" >>"$1" 2>/dev/null' vr_pg_server_start \
    "$VR_PG_DIR/server.log" env -u LANGUAGE PGDATA="$VR_PG_DIR/data" "$1/pg_ctl" -s -w -t 300 -o "$2" start 2>&1) || rc=$?
  if [ "$rc" -ne 0 ] && [ "$rc" -lt 128 ]; then vr_say_words "$said" >&2; fi
  return "$rc"
}

# Exports where the server listens, and makes the database when missing. A kept server that does not take
# the password its folder's file holds (another server's, say, or none for its user) is named in one
# sentence (vr_pg_say_password_refused); the clients' other words are said as they are.
vr_pg_use() {
  local bindir=$1 port=$2 db=$3 answer rc=0
  export VR_PG_HOST=127.0.0.1 VR_PG_PORT=$port VR_PG_DB=$db VR_PG_USER=$VR_PG_OWNER VR_PG_BINDIR=$bindir
  answer=$(LC_ALL=C vr_pg_client psql -X -w -h 127.0.0.1 -p "$port" -U "$VR_PG_USER" -d postgres -tAq \
    -c "SELECT 1 FROM pg_database WHERE datname = '$db'" 2>&1) || rc=$?
  if [ "$rc" != 0 ]; then
    if [[ "$answer" == *"password authentication failed"* || "$answer" == *"no password supplied"* ]]; then
      vr_pg_say_password_refused "$VR_PG_DIR"
    else
      vr_say_words "$answer" >&2
    fi
    return 1
  fi
  if [[ $'\n'"$answer"$'\n' != *$'\n1\n'* ]]; then
    local said
    said=$(LC_ALL=C vr_pg_client "$bindir/createdb" -w -h 127.0.0.1 -p "$port" -U "$VR_PG_USER" "$db" 2>&1) || {
      vr_pg_failed "$VR_PG_DIR/data" "the database $db" "$said"
      return 1
    }
  fi
}

# The same for a kept server, and this run entered among those using it.
vr_pg_joined() {
  vr_pg_use "$@" || return 1
  local said
  said=$( (LC_ALL=C; vr_pg_run_id >>"$VR_PG_DIR/runs") 2>&1) || {
    vr_pg_failed "$VR_PG_DIR" "the list of the runs using the server" "$said"
    return 1
  }
}

# Whether a server listens on the port (whatever it answers: the password is not asked for here). A port
# nobody listens on answers at once; a server that is only slow to answer (a busy machine) must not be taken
# for a dead one, which would be stopped under the runs using it; nor one asked, by the caller's PG variables,
# for what it does not offer (vr_pg_env_cleared).
vr_pg_ready() {
  local cleared
  vr_pg_env_cleared cleared
  vr_pg_as_owner "${cleared[@]}" "$1/pg_isready" -q -h 127.0.0.1 -p "$2" -t 60 >/dev/null 2>&1
}

# A run is named by its shell's process and that process's start time, so that a process number used
# again after the run was killed is not taken for it.
vr_pg_run_id() {
  local pid=${1:-$$} stat
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  echo "$pid ${20}"
}

# Prints the runs using the kept server that are still alive, and keeps only those in FOLDER/runs.
vr_pg_runs() {
  local file=$VR_PG_DIR/runs pid start alive=()
  [ -f "$file" ] || return 0
  while read -r pid start; do
    [[ "$pid" =~ ^[0-9]+$ ]] || continue
    [ "$(vr_pg_run_id "$pid")" = "$pid $start" ] && alive+=("$pid $start")
  done <"$file"
  if [ ${#alive[@]} -gt 0 ]; then printf '%s\n' "${alive[@]}" >"$file"; else rm -f "$file"; fi
  [ ${#alive[@]} -eq 0 ] || printf '%s\n' "${alive[@]}"
}

# An exclusive lock on the kept server's folder, waited for; released by vr_pg_unlock. Held already, it is
# kept: a flock lock belongs to one open descriptor, and a second one of the same shell would wait for the
# first for ever (the stop of a start that was interrupted while it held the lock).
vr_pg_lock() {
  [ -z "${vr_pg_locked:-}" ] || return 0
  vr_pg_unlock
  exec {vr_pg_lockfd}<"$VR_PG_DIR" || return 1
  if ! flock -n "$vr_pg_lockfd"; then
    vr_say "Another run is starting or stopping the PostgreSQL server of %s: waiting for it." "$VR_PG_DIR"
    vr_stage_run flock "$vr_pg_lockfd" || { vr_pg_unlock; return 1; }
  fi
  vr_pg_locked=1
}

# Runs a command without the lock's descriptor, nor those the caller lists in vr_pg_not_inherited (the run
# command's hold on its run folder): a server started so would hold them for as long as it runs.
vr_pg_without_lock() {
  (
    for fd in ${vr_pg_lockfd:-} ${vr_pg_not_inherited:-}; do exec {fd}<&-; done
    "$@"
  )
}

vr_pg_unlock() {
  [ -z "${vr_pg_lockfd:-}" ] || exec {vr_pg_lockfd}<&-
  unset vr_pg_lockfd vr_pg_locked
}

# Leaves the server this shell started (one whose VR_PG_DIR came from the environment is another's). VR_PG_LEFT
# then says what became of a kept one: "stopped" (this run was the last to use it), "kept" (other runs use it)
# or "" (no server ran).
vr_pg_stop() {
  VR_PG_LEFT=
  if [ -n "${VR_PG_DIR:-}" ] && [ "$VR_PG_DIR" = "${vr_pg_started_here:-}" ] && [ -d "$VR_PG_DIR" ]; then
    if [ -n "${VR_PG_KEEP:-}" ]; then
      # This run leaves; the server stops with the last run using it.
      if vr_pg_lock; then
        local me others
        me=$(vr_pg_run_id)
        others=$(vr_pg_runs | grep -vxF -- "$me" || true)
        # An interrupted initdb leaves its password file, and the cluster it was making (nothing else is
        # taken for it); an interrupted write of the password, the file it was writing.
        rm -f "$VR_PG_DIR/initdb.password" "$VR_PG_DIR/new.password"
        if vr_pg_initdb_made "$VR_PG_DIR/data.initdb"; then rm -rf "$VR_PG_DIR/data.initdb"; fi
        if [ -n "$others" ]; then
          printf '%s\n' "$others" >"$VR_PG_DIR/runs"
          vr_pg_running && VR_PG_LEFT=kept
        else
          rm -f "$VR_PG_DIR/runs"
          vr_pg_running && VR_PG_LEFT=stopped
          vr_pg_halt
        fi
        vr_pg_unlock
      fi
    else
      vr_pg_halt
      rm -rf "$VR_PG_DIR"
    fi
  fi
  unset VR_PG_DIR VR_PG_HOST VR_PG_PORT VR_PG_DB VR_PG_USER VR_PG_KEEP VR_PG_PASSFILE vr_pg_started_here
}

# Stops the server of a kept folder that no run uses any more, for a run that ends without having used it (one
# refused before its build, say): a server that a killed run left listens until the next run ends. A server a
# live run uses stays, and so does one that another run is starting or stopping now (it holds the folder's
# lock, and is waited for by no one here), or a folder that holds no server's data. Says nothing.
vr_pg_leave_unused() {
  local dir=$1 fd
  [ -f "$dir/data/postmaster.pid" ] && [ -f "$dir/data/global/pg_control" ] || return 0
  { exec {fd}<"$dir"; } 2>/dev/null || return 0
  if flock -n "$fd"; then
    (
      VR_PG_DIR=$dir VR_PG_OWNER=$(vr_pg_owner)
      VR_PG_BINDIR=$(vr_pg_bindir) && [ -z "$(vr_pg_runs)" ] && vr_pg_running && vr_pg_halt
    )
  fi
  exec {fd}<&-
}

# Whether the server of VR_PG_DIR runs.
vr_pg_running() {
  [ -n "${VR_PG_BINDIR:-}" ] && [ -f "$VR_PG_DIR/data/postmaster.pid" ] &&
    vr_pg_as_owner "$VR_PG_BINDIR/pg_ctl" -D "$VR_PG_DIR/data" status >/dev/null 2>&1
}

vr_pg_halt() {
  if [ -n "${VR_PG_BINDIR:-}" ] && [ -f "$VR_PG_DIR/data/postmaster.pid" ]; then
    vr_pg_as_owner "$VR_PG_BINDIR/pg_ctl" -D "$VR_PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
}
