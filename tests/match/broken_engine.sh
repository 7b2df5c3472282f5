#!/usr/bin/env bash
# A broken engine or opponent for checking the match harness: the real program, with its
# fourth move ("bestmove", or "move" from an xboard engine) replaced by a fault.
#   tests/match/broken_engine.sh MODE PROGRAM
#   illegal  answers a move no piece can make (a1c4), then plays on
#   exit     exits instead of answering
#   crash    dies by a segmentation fault instead of answering
#   close    closes its output and stays
#   silent   answers nothing more and stays
#   slow     answers 20 seconds late
set -uo pipefail
mode=$1
program=$2
fifo=$(mktemp -u "${TMPDIR:-/tmp}/vantral-broken.XXXXXX")
mkfifo "$fifo"
"$program" <&0 >"$fifo" &
child=$!
exec 3<"$fifo"
rm -f "$fifo"
trap 'kill "$child" 2>/dev/null' EXIT
count=0
while IFS= read -r line <&3; do
  if [[ $line == bestmove* || $line == "move "* ]] && ((++count == 4)); then
    case $mode in
      illegal) line="${line%% *} a1c4" ;;
      exit) exit 0 ;;
      crash) kill "$child"; trap - EXIT; kill -SEGV $$ ;;
      close) exec >&- 2>&-; cat <&3 >/dev/null; exit 0 ;;
      silent) cat <&3 >/dev/null; exit 0 ;;
      slow) sleep 20 ;;
      *) echo "broken_engine.sh: unknown mode $mode" >&2; exit 2 ;;
    esac
  fi
  printf '%s\n' "$line"
done
