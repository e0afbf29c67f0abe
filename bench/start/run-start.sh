#!/usr/bin/env bash
# Start-up figures, side by side in one run (builds nothing; build first:
#   cmake --build build --target tamarel tamarel-server start_timer minimal_window):
#   service  tamarel-server with the desktop's arguments until "listening", and its
#            resident memory once idle, on a database made by an earlier start;
#   window   a minimal Qt Widgets window until its first paint (the yardstick);
#   client   tamarel until its first screen is drawn (sign-in, embedded service),
#            and in a start of its own until its embedded service answers.
# The cases take turns in each round so that a busy machine weighs on all alike. After
# each case a pause lets what it leaves behind settle before the next start: the window
# system tears down a window, and the client's embedded service ends after the client.
#   bash bench/start/run-start.sh [rounds] [build folder]
# The client's ratio to the window is given twice: of the two medians, and as the median
# of each round's own ratio, which pairs starts made moments apart and so varies less
# from run to run on a shared machine.
# Runs under xvfb-run when there is no display.
set -euo pipefail
rounds=${1:-31}
build=$(cd "${2:-$(dirname "$0")/../../build}" && pwd)
if [[ -z "${DISPLAY:-}" && "${QT_QPA_PLATFORM:-}" != offscreen ]]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$0" "$rounds" "$build"
fi
timer=$build/bench/start_timer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

service=("$build/bin/tamarel-server" --listen 127.0.0.1:0 --data-dir "$work/service"
  --database "$work/service/tamarel.db" --otp off --workers 4)
window=("$build/bench/minimal_window")
client=("$build/bin/tamarel")
# The client's private home is set in the timer's environment, so that no program stands
# between the timer and the client to count against the client.
client_env=(HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
  XDG_CACHE_HOME="$work/home/cache" TAMAREL_TRACE=1 TAMAREL_INSTANCE_KEY="bench-start-$$")
client_timer() { env "${client_env[@]}" "$timer" "$@"; }

# One start each first: the databases exist afterwards, as on every start but the first.
"$timer" listening 0 "${service[@]}" >/dev/null
client_timer drawn 300 "${client[@]}" >/dev/null
"$timer" drawn 0 "${window[@]}" >/dev/null

for ((i = 0; i < rounds; i++)); do
  "$timer" listening 300 "${service[@]}" >>"$work/service.txt"
  sleep 0.3
  "$timer" drawn 0 "${window[@]}" >>"$work/window.txt"
  sleep 0.3
  client_timer drawn 0 "${client[@]}" >>"$work/client.txt"
  sleep 0.3
  client_timer service 0 "${client[@]}" >>"$work/answers.txt"
  sleep 0.3
done

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
service_ms=$(cut -d' ' -f1 "$work/service.txt" | median)
service_mib=$(cut -d' ' -f2 "$work/service.txt" | median | awk '{printf "%.1f", $1 / 1024}')
window_ms=$(cut -d' ' -f1 "$work/window.txt" | median)
client_ms=$(cut -d' ' -f1 "$work/client.txt" | median)
answers_ms=$(cut -d' ' -f1 "$work/answers.txt" | median)
echo "medians of $rounds rounds"
echo "service: listening after $service_ms ms, idle at $service_mib MiB"
echo "window:  minimal Qt Widgets window drawn after $window_ms ms"
round_ratio=$(paste -d' ' <(cut -d' ' -f1 "$work/window.txt") <(cut -d' ' -f1 "$work/client.txt") |
  awk '{printf "%.4f\n", $2 / $1}' | median)
echo "client:  first screen drawn after $client_ms ms ($(awk -v c="$client_ms" -v w="$window_ms" 'BEGIN {printf "%.2f", c / w}') x the window; median of the rounds' own ratios $(printf "%.2f" "$round_ratio") x)"
echo "client:  embedded service answers after $answers_ms ms"
