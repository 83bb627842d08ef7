# A private PostgreSQL server on a free loopback port only. Source this file, then call vr_pg_start (exports
# VR_PG_HOST, VR_PG_PORT, VR_PG_DB, VR_PG_USER) and vr_pg_stop.
# - vr_pg_start with no argument: a throw-away server for the database tests, a fresh cluster in a temporary
#   folder with one test database; vr_pg_stop stops it and removes the folder.
# - vr_pg_start FOLDER [DATABASE]: a server whose cluster lives in FOLDER and is kept: created when missing,
#   the database too, and vr_pg_stop only stops the server. It holds real work, so it asks for a password:
#   one is made when the cluster is created and kept in FOLDER/password (exported as VR_PG_PASSFILE, in the
#   form libpq reads through PGPASSFILE, readable by its owner only).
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

# Runs a client program (psql, createdb) with the kept server's password file, when there is one.
vr_pg_client() {
  if [ -n "${VR_PG_PASSFILE:-}" ]; then
    PGPASSFILE=$VR_PG_PASSFILE "$@"
  else
    "$@"
  fi
}

vr_pg_start() {
  local bindir keep=${1:+1} db=${2:-vr_test}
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
  if [ -n "$keep" ]; then
    VR_PG_DIR=$1
    mkdir -p "$VR_PG_DIR"
  else
    VR_PG_DIR=$(mktemp -d /tmp/vr-pg.XXXXXX)
  fi
  chmod 700 "$VR_PG_DIR"
  [ "$(id -u)" -eq 0 ] && chown "$VR_PG_OWNER" "$VR_PG_DIR"
  VR_PG_KEEP=$keep
  export VR_PG_DIR VR_PG_OWNER VR_PG_KEEP

  VR_PG_PASSFILE=${keep:+$VR_PG_DIR/password}
  export VR_PG_PASSFILE
  if [ ! -f "$VR_PG_DIR/data/PG_VERSION" ]; then
    local auth=(-A trust)
    if [ -n "$keep" ]; then
      local password
      password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
      (umask 077 && printf '127.0.0.1:*:*:%s:%s\n' "$VR_PG_OWNER" "$password" >"$VR_PG_PASSFILE" &&
        printf '%s\n' "$password" >"$VR_PG_DIR/initdb.password")
      [ "$(id -u)" -eq 0 ] && chown "$VR_PG_OWNER" "$VR_PG_DIR/initdb.password"
      auth=(--auth-host=scram-sha-256 --auth-local=peer --pwfile="$VR_PG_DIR/initdb.password")
    fi
    if ! vr_pg_as_owner "$bindir/initdb" -D "$VR_PG_DIR/data" -U "$VR_PG_OWNER" "${auth[@]}" -E UTF8 --no-locale \
      >"$VR_PG_DIR/initdb.log" 2>&1; then
      rm -f "$VR_PG_DIR/initdb.password"
      cat "$VR_PG_DIR/initdb.log" >&2
      return 1
    fi
    rm -f "$VR_PG_DIR/initdb.password"
  fi
  # A kept server left running by a run that was killed is stopped first: it may listen on another port.
  if [ -n "$keep" ] && vr_pg_as_owner "$bindir/pg_ctl" -D "$VR_PG_DIR/data" status >/dev/null 2>&1; then
    vr_pg_as_owner "$bindir/pg_ctl" -D "$VR_PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
  fi

  # A throw-away cluster needs no flush to disk; a kept one does. A kept one takes no socket file either:
  # its folder's path may be too long for one.
  local options="-c listen_addresses=127.0.0.1 -c fsync=off -k $VR_PG_DIR"
  [ -n "$keep" ] && options="-c listen_addresses=127.0.0.1 -c unix_socket_directories=''"
  local port tries=0
  while :; do
    port=$(vr_pg_free_port)
    if vr_pg_as_owner "$bindir/pg_ctl" -D "$VR_PG_DIR/data" -l "$VR_PG_DIR/server.log" -w -t 30 \
      -o "$options -p $port" start >/dev/null 2>&1; then
      break
    fi
    tries=$((tries + 1))
    if [ "$tries" -ge 3 ]; then
      cat "$VR_PG_DIR/server.log" >&2
      return 1
    fi
  done

  export VR_PG_HOST=127.0.0.1 VR_PG_PORT=$port VR_PG_DB=$db VR_PG_USER=$VR_PG_OWNER VR_PG_BINDIR=$bindir
  if [ "$(vr_pg_client psql -w -h 127.0.0.1 -p "$port" -U "$VR_PG_USER" -d postgres -tAq \
    -c "SELECT 1 FROM pg_database WHERE datname = '$db'")" != 1 ]; then
    vr_pg_client "$bindir/createdb" -w -h 127.0.0.1 -p "$port" -U "$VR_PG_USER" "$db" || return 1
  fi
  echo "PostgreSQL server on 127.0.0.1:$port, database $VR_PG_DB${keep:+ (data in $VR_PG_DIR/data)}"
}

vr_pg_stop() {
  if [ -n "${VR_PG_DIR:-}" ] && [ -d "$VR_PG_DIR" ]; then
    if [ -n "${VR_PG_BINDIR:-}" ] && [ -f "$VR_PG_DIR/data/postmaster.pid" ]; then
      vr_pg_as_owner "$VR_PG_BINDIR/pg_ctl" -D "$VR_PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    [ -n "${VR_PG_KEEP:-}" ] || rm -rf "$VR_PG_DIR"
  fi
  unset VR_PG_DIR VR_PG_HOST VR_PG_PORT VR_PG_DB VR_PG_USER VR_PG_KEEP VR_PG_PASSFILE
}
