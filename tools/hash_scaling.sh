#!/usr/bin/env bash
# How the search's speed depends on the transposition table's size: a fixed
# depth on three positions, one engine session per table size. Prints, per
# size, the time to "readyok" after sizing the table and each search's nodes,
# time and nodes per second, from its last "info" line.
#   tools/hash_scaling.sh [-d DEPTH] [-H "MB ..."] PROGRAM [ARG ...]
#   e.g. tools/hash_scaling.sh build/linux64-popcnt/vantral-linux64-popcnt
#        tools/hash_scaling.sh -H 1024 wine build/win64/vantral-win64.exe
# One size per call (-H 256) makes it a command to time whole, for comparing
# two builds run in turn.
set -euo pipefail

depth=14
sizes="32 256 1024"
while getopts "d:H:" opt; do
  case $opt in
    d) depth=$OPTARG ;;
    H) sizes=$OPTARG ;;
    *) sed -n 's/^#   //p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [[ $# -eq 0 ]]; then
  sed -n 's/^#   //p' "$0" >&2
  exit 2
fi

positions=(
  "startpos"
  "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"
  "fen r1bq1r1k/b1p1npp1/p2p3p/1p6/3PP3/1B2NN2/PP3PPP/R2Q1RK1 w - - 1 16"
)

now_ms() { echo $(($(date +%s%N) / 1000000)); }

for mb in $sizes; do
  # The engine answers "readyok" once the table is sized; the searches follow
  # in the same session, so the time to that reply is the sizing alone.
  {
    echo "setoption name Hash value $mb"
    echo "isready"
    for p in "${positions[@]}"; do
      echo "position $p"
      echo "go depth $depth"
    done
    echo "quit"
  } | {
    start=$(now_ms)
    "$@" | {
      total_nodes=0 total_ms=0 last="" n=0
      while read -r line; do
        line=${line%$'\r'}
        case $line in
          readyok) echo "Hash $mb MB: readyok after $(($(now_ms) - start)) ms" ;;
          info*) last=$line ;;
          bestmove*)
            n=$((n + 1))
            nodes=$(sed -n 's/.* nodes \([0-9]*\).*/\1/p' <<<"$last")
            ms=$(sed -n 's/.* time \([0-9]*\).*/\1/p' <<<"$last")
            total_nodes=$((total_nodes + nodes))
            total_ms=$((total_ms + ms))
            echo "  position $n: depth $depth, $nodes nodes, $ms ms, $((nodes * 1000 / (ms > 0 ? ms : 1))) nodes/s"
            ;;
        esac
      done
      echo "  total: $total_nodes nodes, $total_ms ms, $((total_nodes * 1000 / (total_ms > 0 ? total_ms : 1))) nodes/s"
    }
  }
done
