#!/usr/bin/env bash
# How long the engine takes to answer, as a GUI drives it: one fresh engine
# session per table size and command, the table sized by "setoption" and
# "isready" first. Prints the milliseconds to "readyok" after the sizing and
# to the answer of each command (for a timed "go", also how far past its
# limit the answer came). Run it by hand on a quiet machine: the figures are
# wall-clock times.
#   tools/response_times.sh [-H "MB ..."] [-n RUNS] PROGRAM [ARG ...]
#   e.g. tools/response_times.sh build/linux64-popcnt/vantral-linux64-popcnt
#        tools/response_times.sh -H "1024 8192" -n 3 build/linux64-popcnt/vantral-linux64-popcnt
#        tools/response_times.sh -H 256 wine build/win64/vantral-win64.exe
set -euo pipefail

sizes="32 1024 8192"
runs=1
while getopts "H:n:" opt; do
  case $opt in
    H) sizes=$OPTARG ;;
    n) runs=$OPTARG ;;
    *) sed -n 's/^#   //p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [[ $# -eq 0 ]]; then
  sed -n 's/^#   //p' "$0" >&2
  exit 2
fi

now_us() { echo "${EPOCHREALTIME/./}"; }
ms_since() { local t; t=$(now_us); printf '%d.%d' $(((t - $1) / 1000)) $(((t - $1) % 1000 / 100)); }

start_engine() {
  coproc ENGINE { exec "$@" 2>/dev/null; }
}
send() { printf '%s\n' "$1" >&"${ENGINE[1]}"; }
# Reads up to the first line starting with $1; fails after 60 s.
wait_for() {
  local line
  while IFS= read -r -t 60 line <&"${ENGINE[0]}"; do
    [[ ${line%$'\r'} == "$1"* ]] && return 0
  done
  echo "no \"$1\" from the engine" >&2
  return 1
}
stop_engine() {
  local pid=$ENGINE_PID
  send quit
  wait "$pid" 2>/dev/null || true
}

# A fresh session with a table of $1 MB; sets `ready` to the milliseconds to "readyok".
sized_session() {
  local mb=$1 t
  shift
  start_engine "$@"
  t=$(now_us)
  send "setoption name Hash value $mb"
  send isready
  wait_for readyok
  ready=$(ms_since "$t")
}

# Timed "go" commands and the limit each one has, in milliseconds.
timed_gos=("go movetime 1" "go movetime 100" "go movetime 500" "go wtime 50 btime 50")
limits=(1 100 500 50)

for mb in $sizes; do
  for ((run = 1; run <= runs; run++)); do
    start_engine "$@"
    t=$(now_us)
    send isready
    wait_for readyok
    startup=$(ms_since "$t")
    stop_engine
    echo "Hash $mb MB, run $run: readyok at start-up (32 MB) $startup ms"

    for i in "${!timed_gos[@]}"; do
      sized_session "$mb" "$@"
      send "position startpos"
      t=$(now_us)
      send "${timed_gos[$i]}"
      wait_for bestmove
      answer=$(ms_since "$t")
      stop_engine
      echo "  readyok $ready ms; first ${timed_gos[$i]}: bestmove after $answer ms (limit ${limits[$i]} ms)"
    done

    sized_session "$mb" "$@"
    send "position startpos"
    send "go infinite"
    sleep 0.1
    t=$(now_us)
    send isready
    wait_for readyok
    isready_ms=$(ms_since "$t")
    sleep 0.1
    t=$(now_us)
    send stop
    wait_for bestmove
    echo "  readyok $ready ms; first go infinite: readyok $isready_ms ms after isready, bestmove $(ms_since "$t") ms after stop"
    stop_engine

    # As polyglot starts a game: no "isready" between "ucinewgame" and "go".
    sized_session "$mb" "$@"
    t=$(now_us)
    send ucinewgame
    send "position startpos"
    send "go movetime 100"
    wait_for bestmove
    echo "  readyok $ready ms; ucinewgame, position, go movetime 100: bestmove after $(ms_since "$t") ms"
    # After a search has written the table, ucinewgame is one pass over it.
    t=$(now_us)
    send ucinewgame
    send isready
    wait_for readyok
    echo "  after that search: ucinewgame, isready: readyok after $(ms_since "$t") ms"
    stop_engine
  done
done
