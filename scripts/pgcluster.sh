#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the test suites, independent of any
# system cluster: its own data folder under /tmp, its own port, trust
# authentication on 127.0.0.1 only.
#
#   scripts/pgcluster.sh start STATEFILE [PORT]   prints the libpq string of the superuser `kestro`
#   scripts/pgcluster.sh stop  STATEFILE
#
# STATEFILE remembers the data folder, so a cluster left over by an earlier
# run (killed script, second run) is stopped and removed before a new one
# starts. PORT defaults to the first free port from 55432 on.
set -euo pipefail

cmd=${1:-}
state=${2:-}
[ -n "$cmd" ] && [ -n "$state" ] || { echo "usage: $0 start|stop STATEFILE [PORT]" >&2; exit 2; }

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1 || true)
[ -x "$bindir/initdb" ] || { echo "pgcluster: PostgreSQL server programs not found" >&2; exit 1; }

# initdb and postgres refuse to run as root: run them as `postgres` then.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  [ -f "$state" ] || return 0
  local dir
  dir=$(cat "$state")
  if [ -n "$dir" ] && [ -d "$dir" ]; then
    if [ -f "$dir/data/postmaster.pid" ]; then
      as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
  fi
  rm -f "$state"
}

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

case "$cmd" in
stop)
  stop_cluster
  ;;
start)
  stop_cluster
  port=${3:-}
  if [ -z "$port" ]; then
    port=55432
    while port_in_use "$port"; do port=$((port + 1)); done
  elif port_in_use "$port"; then
    echo "pgcluster: port $port is in use" >&2
    exit 1
  fi
  dir=$(mktemp -d /tmp/kestro-pg.XXXXXX)
  mkdir -p "$(dirname "$state")"
  echo "$dir" >"$state"
  chmod 755 "$dir"
  [ "$(id -u)" -ne 0 ] || chown postgres: "$dir"
  as_owner "$bindir/initdb" -D "$dir/data" -U kestro --auth=trust --encoding=UTF8 --locale=C.UTF-8 \
    >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  # Durability is not what these suites check (the order-commit benchmark
  # uses its own settings); a throw-away cluster is faster without fsync.
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir -c fsync=off -c max_connections=300" \
    start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  echo "host=127.0.0.1 port=$port dbname=postgres user=kestro"
  ;;
*)
  echo "usage: $0 start|stop STATEFILE [PORT]" >&2
  exit 2
  ;;
esac
