#!/usr/bin/env bash
# Runs a command beside a throwaway PostgreSQL cluster, e.g.
#   bash scripts/with-postgres.sh ctest --test-dir build -L server
# The cluster listens on a unix socket in a temporary folder only; the command
# finds it in TAMAREL_TEST_PG_URL. The cluster and its folder go when the command ends.
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 <command> [arguments...]" >&2
  exit 2
fi

bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
dir=$(mktemp -d /tmp/tamarel-pg.XXXXXX)
chmod 700 "$dir"
run=()
user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  # initdb refuses to run as root: the cluster belongs to the postgres user.
  chown postgres:postgres "$dir"
  run=(runuser -u postgres --)
  user=postgres
fi

cleanup() {
  "${run[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT

"${run[@]}" "$bin/initdb" -D "$dir/data" -U "$user" --auth=trust -E UTF8 --no-locale >/dev/null
"${run[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
  -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off -c max_connections=300" \
  start >/dev/null
"${run[@]}" "$bin/createdb" -h "$dir" -U "$user" tamarel_test

export TAMAREL_TEST_PG_URL="postgresql:///tamarel_test?host=$dir&user=$user"
"$@"
