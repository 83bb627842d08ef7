# A throw-away PostgreSQL server for the database tests: a fresh cluster in a temporary folder, listening
# on a free loopback port only, with one test database. Source this file, then call vr_pg_start (exports
# VR_PG_HOST, VR_PG_PORT, VR_PG_DB, VR_PG_USER) and vr_pg_stop (stops the server, removes the folder).
# Installs nothing: the server package comes with the project's dependencies.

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
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$VR_PG_OWNER" -- "$@"
  else
    "$@"
  fi
}

vr_pg_free_port() {
  python3 - <<'EOF' 2>/dev/null && return 0
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
EOF
  # Without python: probe ports from a random start until one is not listening.
  local port=$((20000 + RANDOM % 20000))
  while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
  echo "$port"
}

vr_pg_start() {
  local bindir
  if ! bindir=$(vr_pg_bindir); then
    echo "postgres.sh: no PostgreSQL server binaries under /usr/lib/postgresql/*/bin" >&2
    return 1
  fi
  if [ "$(id -u)" -eq 0 ]; then
    VR_PG_OWNER=postgres
    id "$VR_PG_OWNER" >/dev/null 2>&1 || { echo "postgres.sh: user postgres is missing" >&2; return 1; }
  else
    VR_PG_OWNER=$(id -un)
  fi
  VR_PG_DIR=$(mktemp -d /tmp/vr-pg.XXXXXX)
  chmod 700 "$VR_PG_DIR"
  [ "$(id -u)" -eq 0 ] && chown "$VR_PG_OWNER" "$VR_PG_DIR"
  export VR_PG_DIR VR_PG_OWNER

  vr_pg_as_owner "$bindir/initdb" -D "$VR_PG_DIR/data" -U "$VR_PG_OWNER" -A trust -E UTF8 --no-locale \
    >"$VR_PG_DIR/initdb.log" 2>&1 || { cat "$VR_PG_DIR/initdb.log" >&2; return 1; }

  local port tries=0
  while :; do
    port=$(vr_pg_free_port)
    if vr_pg_as_owner "$bindir/pg_ctl" -D "$VR_PG_DIR/data" -l "$VR_PG_DIR/server.log" -w -t 30 \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $VR_PG_DIR -c fsync=off" start >/dev/null 2>&1; then
      break
    fi
    tries=$((tries + 1))
    if [ "$tries" -ge 3 ]; then
      cat "$VR_PG_DIR/server.log" >&2
      return 1
    fi
  done

  export VR_PG_HOST=127.0.0.1 VR_PG_PORT=$port VR_PG_DB=vr_test VR_PG_USER=$VR_PG_OWNER VR_PG_BINDIR=$bindir
  vr_pg_as_owner "$bindir/createdb" -h 127.0.0.1 -p "$port" -U "$VR_PG_USER" "$VR_PG_DB" || return 1
  echo "PostgreSQL test server on 127.0.0.1:$port, database $VR_PG_DB"
}

vr_pg_stop() {
  if [ -n "${VR_PG_DIR:-}" ] && [ -d "$VR_PG_DIR" ]; then
    if [ -n "${VR_PG_BINDIR:-}" ] && [ -f "$VR_PG_DIR/data/postmaster.pid" ]; then
      vr_pg_as_owner "$VR_PG_BINDIR/pg_ctl" -D "$VR_PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$VR_PG_DIR"
  fi
  unset VR_PG_DIR VR_PG_HOST VR_PG_PORT VR_PG_DB VR_PG_USER
}
