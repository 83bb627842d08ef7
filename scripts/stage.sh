# The steps of the run command (and of postgres.sh) that may take long, run so that a signal ends them at
# once. Bash runs a trap only between commands, or while the `wait` builtin waits: a shell that gets TERM
# while a build or the program runs in the foreground would wait for it to end, however long that takes.
# So each such step runs in the background while the shell waits for it, and the shell's trap stops it
# (vr_stage_stop) with everything it started. Source this file.
#
# vr_stage names the stage in hand for whoever says what was stopped ("the build of the program"): a stage
# is named as it begins, and a step within a stage gives the stage's name back as it ends, so that an
# interruption names what runs, never what has ended. A name in it is shown as the run command's lines show
# it (say.sh): vr_stage_is sets it so.
# vr_stage_litter names a file (or a folder) the step in hand writes before it moves what it wrote into
# place: a step that is stopped leaves it, and vr_stage_stop removes it.

# shellcheck source=say.sh
if ! declare -F vr_say >/dev/null; then
  if [[ "${BASH_SOURCE[0]}" == */* ]]; then source "${BASH_SOURCE[0]%/*}/say.sh"; else source say.sh; fi
fi

vr_stage=${vr_stage:-the start}
vr_stage_pid=${vr_stage_pid:-}
vr_stage_litter=${vr_stage_litter:-}

# Names the stage in hand: its words, then the names in them (vr_say_into).
vr_stage_is() { vr_say_into vr_stage "$@"; }

# Runs a command, a shell function too, as the step in hand and answers its status. Its input stays the
# shell's own (a background command would read nothing). Redirections belong inside the command: put
# around this call they would also hold while a trap runs, and take what the trap says.
vr_stage_run() {
  local rc=0
  "$@" <&0 &
  vr_stage_pid=$!
  # A step ended by a signal is the caller's to name: the shell's own line for it ("... Killed") is left out.
  wait "$vr_stage_pid" 2>/dev/null || rc=$?
  vr_stage_pid=
  return "$rc"
}

# The processes of a tree, as far as they are alive: the given ones and their descendants. A descendant
# that leads a session of its own is a server started in the background (pg_ctl starts one so): it is
# among them, but not its own processes, which it stops itself.
vr_stage_tree() {
  local roots=" $* " queue=("$@") seen=" " pid stat kids task
  if [ ! -r "/proc/$$/task/$$/children" ]; then
    vr_stage_tree_scan "$@"
    return
  fi
  while [ ${#queue[@]} -gt 0 ]; do
    pid=${queue[0]}
    queue=("${queue[@]:1}")
    [[ "$seen" != *" $pid "* ]] || continue
    seen+="$pid "
    read -r stat 2>/dev/null <"/proc/$pid/stat" || continue
    stat=${stat##*) }
    # shellcheck disable=SC2086
    set -- $stat
    [ "$1" != Z ] || continue
    echo "$pid"
    [ "$4" != "$pid" ] || [[ "$roots" == *" $pid "* ]] || continue
    for task in /proc/"$pid"/task/*; do
      read -r -a kids 2>/dev/null <"$task/children" || true
      queue+=("${kids[@]}")
    done
  done
}

# The same from every process's parent, where the kernel lists no children.
vr_stage_tree_scan() {
  cat /proc/[0-9]*/stat 2>/dev/null | awk -v roots="$*" '
    BEGIN { n = split(roots, r, " "); for (i = 1; i <= n; i++) { keep[r[i]] = 1; root[r[i]] = 1 } }
    { line = $0; sub(/^[0-9]+ \(.*\) /, "", line); split(line, f, " ")
      pid = $1; parent[pid] = f[2]; if (f[1] != "Z") alive[pid] = 1; if (f[4] == pid && !(pid in root)) leader[pid] = 1 }
    END {
      do { more = 0; for (p in parent) if (!(p in keep) && (parent[p] in keep) && !(parent[p] in leader)) { keep[p] = 1; more = 1 } } while (more)
      for (p in keep) if (p in alive) print p
    }'
}

# Stops the step in hand and everything it started, and waits until they have ended: TERM to each (a build
# tool passes it on, initdb removes what it made, a server starting shuts down), KILL to what still runs
# after five seconds. Whatever the step held (a lock through an inherited descriptor) is free when this
# returns, and the file or folder it was writing (vr_stage_litter) is gone.
vr_stage_stop() {
  vr_stage_stop_step
  if [ -n "$vr_stage_litter" ]; then rm -rf -- "$vr_stage_litter"; fi
  vr_stage_litter=
}

vr_stage_stop_step() {
  local pid=$vr_stage_pid tree signalled= fresh deadline
  [ -n "$pid" ] || return 0
  vr_stage_pid=
  deadline=$((SECONDS + 5))
  while [ "$SECONDS" -le "$deadline" ]; do
    # Those signalled stay among the roots: a process whose parent has ended no longer descends from the step.
    # shellcheck disable=SC2086
    tree=$(vr_stage_tree "$pid" $signalled)
    [ -n "$tree" ] || break
    # shellcheck disable=SC2086
    fresh=$(printf '%s\n' $tree $signalled $signalled | sort | uniq -u)
    if [ -n "$fresh" ]; then
      # A stopped process takes its TERM only when it goes on.
      # shellcheck disable=SC2086
      kill -TERM $fresh 2>/dev/null || true
      # shellcheck disable=SC2086
      kill -CONT $fresh 2>/dev/null || true
      signalled="$signalled $fresh"
    fi
    sleep 0.1
  done
  # shellcheck disable=SC2086
  tree=$(vr_stage_tree "$pid" $signalled)
  # shellcheck disable=SC2086
  [ -z "$tree" ] || kill -KILL $tree 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
