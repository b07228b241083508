#!/usr/bin/env bash
# Runs a command against a throwaway PostgreSQL cluster:
#   scripts/with-postgres.sh CMD [ARG...]
# The cluster lives in a temporary folder, listens on 127.0.0.1 only at a free
# port, and is stopped and removed when the command ends.  The command sees
#   PAVLINE_PG_URI=postgresql://pavline@127.0.0.1:PORT/pavline_test
# and its exit status is the script's.  As root, the server runs as the
# unprivileged system user "pavline" (created when missing).
set -euo pipefail

if [[ $# -eq 0 ]]; then
  echo "usage: $0 CMD [ARG...]" >&2
  exit 2
fi

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [[ -z "$bindir" || ! -x "$bindir/initdb" ]]; then
  echo "with-postgres: no PostgreSQL server found under /usr/lib/postgresql/*/bin" >&2
  exit 1
fi

db_role=pavline
db_name=pavline_test
workdir=$(mktemp -d "${TMPDIR:-/tmp}/pavline-pg.XXXXXX")
datadir="$workdir/data"

if [[ $(id -u) -eq 0 ]]; then
  # The server refuses to run as root.
  if ! id -u "$db_role" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$db_role"
  fi
  chown "$db_role" "$workdir"
  as_server_user() { runuser -u "$db_role" -- "$@"; }
else
  as_server_user() { "$@"; }
fi

cleanup() {
  if [[ -f "$datadir/postmaster.pid" ]]; then
    as_server_user "$bindir/pg_ctl" -D "$datadir" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

as_server_user "$bindir/initdb" -D "$datadir" -U "$db_role" -A trust --encoding=UTF8 --no-locale \
  >"$workdir/initdb.log" 2>&1 || { cat "$workdir/initdb.log" >&2; exit 1; }

port_is_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

started=0
for _ in 1 2 3 4 5 6 7 8; do
  port=$((20000 + RANDOM % 20000))
  port_is_free "$port" || continue
  if as_server_user "$bindir/pg_ctl" -D "$datadir" -l "$workdir/server.log" -w -t 30 \
      -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$workdir -c fsync=off" \
      start >/dev/null 2>&1; then
    started=1
    break
  fi
done
if [[ $started -ne 1 ]]; then
  echo "with-postgres: the server did not start" >&2
  cat "$workdir/server.log" >&2 2>/dev/null || true
  exit 1
fi

"$bindir/createdb" -h 127.0.0.1 -p "$port" -U "$db_role" "$db_name"

export PAVLINE_PG_URI="postgresql://$db_role@127.0.0.1:$port/$db_name"
status=0
"$@" || status=$?
exit "$status"
