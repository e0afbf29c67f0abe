#!/usr/bin/env bash
# Load figures for tamarel-server on this machine. Builds nothing; build first:
#   cmake --build build --target tamarel-server hello_beast load_client
# Usage: bash bench/server/run-load.sh [sqlite|postgres|all|fanout|invoices]     (default: all)
#   DURATION=10s CONNECTIONS=64 SOCKETS=10000 ROUNDS=20 BUILD=<build folder>
# Each database gets, in one run: the Beast hello-world ceiling, an authenticated
# GET of one record and the create of one record (wrk on loopback), then the
# service's memory per idle WebSocket and the time to fan one notice out to every
# socket. PostgreSQL runs beside a throwaway cluster (scripts/with-postgres.sh,
# which starts it with fsync off: its creates are not durable figures). `fanout`
# measures only the sockets on SQLite, without the wrk runs. `invoices` measures
# invoice create + issue (with its postings) on SQLite at $CONNECTIONS connections
# and at 4, and nothing else.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${BUILD:-$root/build}
duration=${DURATION:-10s}
connections=${CONNECTIONS:-64}
sockets=${SOCKETS:-10000}
rounds=${ROUNDS:-20}
mode=${1:-all}

case "$mode" in
all)
  bash "$0" sqlite
  exec bash "$root/scripts/with-postgres.sh" bash "$0" postgres
  ;;
postgres)
  if [ -z "${TAMAREL_TEST_PG_URL:-}" ]; then
    exec bash "$root/scripts/with-postgres.sh" bash "$0" postgres
  fi
  ;;
sqlite | fanout | invoices) ;;
*)
  echo "usage: $0 [sqlite|postgres|all|fanout|invoices]" >&2
  exit 2
  ;;
esac

for program in "$build/bin/tamarel-server" "$build/bench/hello_beast" "$build/bench/load_client"; do
  if [ ! -x "$program" ]; then
    echo "$program is missing: build it first" >&2
    exit 1
  fi
done

# 10,000 sockets on each side of loopback.
ulimit -n "$(ulimit -Hn)"
work=$(mktemp -d /tmp/tamarel-load.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# start <name> <command...>: runs the command; sets $port from its first line
# ("listening 127.0.0.1:<port>") and $pid.
start() {
  local name=$1 line fd
  shift
  mkfifo "$work/$name.out"
  "$@" >"$work/$name.out" 2>"$work/$name.err" &
  pid=$!
  pids+=("$pid")
  exec {fd}<"$work/$name.out"
  read -r line <&"$fd"
  port=${line##*:}
}

stop() {
  kill "$1"
  wait "$1" 2>/dev/null || true
}

# measure <label> <url> [wrk arguments...]
measure() {
  local label=$1 url=$2 out
  shift 2
  out=$(wrk -t2 -c"$connections" -d"$duration" --latency "$@" "$url")
  printf '%-36s %10s req/s   p50 %8s   p99 %8s   %s\n' "$label" \
    "$(awk '/^Requests\/sec/ {print $2}' <<<"$out")" \
    "$(awk '$1 == "50%" {print $2}' <<<"$out")" \
    "$(awk '$1 == "99%" {print $2}' <<<"$out")" \
    "$(awk '/Non-2xx/ {print "non-2xx: " $NF}' <<<"$out")"
}

if [ "$mode" != postgres ]; then
  database="$work/data/tamarel.db"
  backend=SQLite
else
  database=$TAMAREL_TEST_PG_URL
  backend=PostgreSQL
fi

echo "== $backend, $(nproc) cores, wrk -t2 -c$connections -d$duration, commit $(git -C "$root" rev-parse --short HEAD)"

if [ "$mode" != fanout ] && [ "$mode" != invoices ]; then
  start hello "$build/bench/hello_beast"
  measure "hello-world (Beast ceiling)" "http://127.0.0.1:$port/"
  stop "$pid"
fi

start service "$build/bin/tamarel-server" --listen 127.0.0.1:0 --data-dir "$work/data" --database "$database" --otp off
service=$pid
"$build/bench/load_client" prepare "$port" >"$work/session"
token=$(awk '$1 == "token" {print $2}' "$work/session")
org=$(awk '$1 == "org" {print $2}' "$work/session")
record=$(awk '$1 == "record" {print $2}' "$work/session")
auth=(-H "Authorization: Bearer $token" -H "X-Org-ID: $org")

if [ "$mode" = invoices ]; then
  measure "POST /api/invoices, issued ($backend)" "http://127.0.0.1:$port/api/invoices" "${auth[@]}" \
    -s "$here/invoice.lua"
  connections=4 measure "POST /api/invoices, issued, 4 connections" "http://127.0.0.1:$port/api/invoices" \
    "${auth[@]}" -s "$here/invoice.lua"
  exit 0
fi

if [ "$mode" != fanout ]; then
  measure "GET /api/customers/:id ($backend)" "http://127.0.0.1:$port/api/customers/$record" "${auth[@]}"
  measure "POST /api/customers ($backend)" "http://127.0.0.1:$port/api/customers" "${auth[@]}" -s "$here/create.lua"
fi
"$build/bench/load_client" sockets "$port" "$token" "$org" "$service" "$sockets" "$rounds"
if [ -s "$work/service.err" ]; then
  echo "-- service errors:"
  sort "$work/service.err" | uniq -c | head -n 20
fi
