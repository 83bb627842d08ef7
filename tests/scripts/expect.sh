# What the script tests share: `expect DESCRIPTION COMMAND...` runs the command, says "ok" or "FAILED" with
# the description, and counts the failures in $failures, which the test's last line checks.
failures=0
expect() {  # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

# `stand_in_tree DIR ROOT`: a project tree in DIR for the run command to build and start without compiling:
# the run command's scripts of ROOT, its samples, no package to install, and a project whose target vrelmont
# is made by DIR/scanner/build.sh (the test writes that script; it gets the program's path as $1).
stand_in_tree() {
  local tree=$1 root=$2
  mkdir -p "$tree/scripts" "$tree/scanner"
  cp "$root/scripts/"*.sh "$tree/scripts/"
  echo 'exit 0' >"$tree/scripts/setup-deps.sh"
  ln -s "$root/samples" "$tree/samples"
  cat >"$tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(stand_in NONE)
set(unused "${CMAKE_CXX_COMPILER_LAUNCHER}")
add_subdirectory(scanner)
CMAKE
  cat >"$tree/scanner/CMakeLists.txt" <<'CMAKE'
add_custom_target(vrelmont ALL COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/build.sh" "${CMAKE_CURRENT_BINARY_DIR}/vrelmont" VERBATIM)
CMAKE
}

# `lines_shown FILE`: every line of the file is one a terminal shows as it is: UTF-8 throughout, and no control
# character but the line's end (C0, DEL, C1).
lines_shown() {
  iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1 && ! tr -d '\n' <"$1" | LC_ALL=C grep -q '[[:cntrl:]]' &&
    ! LC_ALL=C.UTF-8 grep -qP '[\x{80}-\x{9f}]' "$1"
}

# `virtual_display`: a virtual X display of the test's own (Xvfb, on a display number it finds free, open to
# this machine's users), for the runs whose checks must find one that opens: sets virtual_display to its
# name and virtual_display_pid to its process, which the test's cleanup stops (kill "$virtual_display_pid").
# Fails where Xvfb is missing or does not start. It never resets: a server that resets as its last client
# leaves refuses the clients that come meanwhile, and on a busy machine a run's check of the display (whose
# client leaves at once) was followed by another's in that time, which found the display closed.
virtual_display() {
  local file fd number= give_up=$((SECONDS + 120))  # only an Xvfb that hangs takes this long, on the busiest machine
  command -v Xvfb >/dev/null 2>&1 || return 1
  file=$(mktemp /tmp/vr-display.XXXXXX) || return 1
  exec {fd}>"$file"
  Xvfb -displayfd "$fd" -nolisten tcp -noreset -screen 0 640x480x24 >/dev/null 2>&1 &
  virtual_display_pid=$!
  exec {fd}>&-
  until read -r number 2>/dev/null <"$file" && [ -n "$number" ]; do
    if ! kill -0 "$virtual_display_pid" 2>/dev/null || [ "$SECONDS" -ge "$give_up" ]; then
      rm -f "$file"
      return 1
    fi
    sleep 0.05
  done
  rm -f "$file"
  virtual_display=:$number
}
