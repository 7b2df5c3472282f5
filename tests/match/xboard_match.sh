#!/usr/bin/env bash
# Plays Vantral against fairymax under xboard, with polyglot as the UCI
# adapter, the way a user's GUI would drive it, and checks that every game
# ended by the rules: checkmate, a draw or a resignation. An illegal move, a
# time forfeit, a crash or a lost connection fails the run.
#
#   tests/match/xboard_match.sh [engine] [pairs]
#
# Each pair is two games with colours swapped, run in its own xboard; the
# pairs run side by side. Needs xboard, polyglot, fairymax, xvfb and xauth.
set -euo pipefail

engine=$(readlink -f "${1:-build/linux64-popcnt/vantral-linux64-popcnt}")
pairs=${2:-2}
export PATH="/usr/games:$PATH"
work=$(mktemp -d /tmp/vantral-match.XXXXXX)
echo "match: $pairs x 2 games of $(basename "$engine") against fairymax in $work"

for ((i = 1; i <= pairs; i++)); do
  dir="$work/pair$i"
  mkdir -p "$dir"
  # Five seconds a game plus a whole second a move: polyglot drops smaller increments.
  (cd "$dir" && timeout 900 xvfb-run -a xboard -noGUI -xexit -mg 2 -tc 0:05 -inc 1 -xponder \
     -fcp "./$(basename "$engine")" -fd "$(dirname "$engine")" -fUCI \
     -scp fairymax -sd /usr/games \
     -sgf games.pgn -debug -nameOfDebugFile xboard.debug \
     -adapterCommand 'polyglot -noini -log true -lf polyglot.log -ec "%fcp" -ed "%fd"' \
     > xboard.out 2>&1 || echo "xboard exited with status $?" >> xboard.out) &
done
wait

status=0
fail() {
  echo "match: FAIL: $*"
  status=1
}
games=0
for ((i = 1; i <= pairs; i++)); do
  dir="$work/pair$i"
  [[ -f "$dir/games.pgn" ]] || { fail "pair $i wrote no games"; cat "$dir/xboard.out"; continue; }
  grep -q "exited with status" "$dir/xboard.out" && fail "pair $i: $(grep 'exited with status' "$dir/xboard.out")"
  while IFS= read -r result; do
    games=$((games + 1))
    echo "match: pair $i: $result"
    ending=$(sed -E 's/^\{([^}]*)\}.*$/\1/' <<< "$result")
    if grep -qiE "time|flag|forfeit|illegal|crash|exit|termin|error|disconnect|contact|abort" <<< "$ending"; then
      fail "pair $i: a game ended by \"$ending\""
    elif ! grep -qiE "mate|resign|draw|stalemate|repetition|50|fifty|material" <<< "$ending"; then
      fail "pair $i: a game ended by \"$ending\", which is no ending by the rules"
    fi
  done < <(grep -oE '\{[^}]*\} (1-0|0-1|1/2-1/2|\*)' "$dir/games.pgn")
  if grep -qi "illegal" "$dir/polyglot.log"; then fail "pair $i: polyglot saw an illegal move"; fi
done
((games == 2 * pairs)) || fail "$games games finished, $((2 * pairs)) expected"
((status == 0)) && echo "match: all $games games ended by the rules"
exit $status
