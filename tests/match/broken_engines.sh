#!/usr/bin/env bash
# Checks the match harness against broken programs (broken_engine.sh: the
# real one with its fourth move replaced by a fault). A broken engine must
# fail the match, put down to the engine and not played again, within two
# minutes; a crashing opponent must be played again up to the bound and never
# be put down to the engine. No process of a match may outlive it.
#
#   tests/match/broken_engines.sh [engine]
#
# The cases run side by side, one pair each. Needs what xboard_match.sh needs.
set -euo pipefail
cd "$(dirname "$0")/../.."
engine=$(readlink -f "${1:-build/linux64-popcnt/vantral-linux64-popcnt}")
limit=120
# case: which program breaks, how, and the verdict the match must give
cases=(
  "illegal        engine   illegal  engine"
  "exit           engine   exit     engine"
  "crash          engine   crash    engine"
  "closed-output  engine   close    engine"
  "silent         engine   silent   engine"
  "slow           engine   slow     engine"
  "opponent-crash opponent crash    opponent"
)
work=$(mktemp -d /tmp/vantral-broken-engines.XXXXXX)
echo "broken programs: ${#cases[@]} cases against the match harness in $work"

wrapper() {  # path, mode, program: a command that runs the broken program
  cat >"$1" <<WRAPPER
#!/bin/sh
exec bash "$PWD/tests/match/broken_engine.sh" $2 "$3"
WRAPPER
  chmod +x "$1"
}

declare -A job
for c in "${cases[@]}"; do
  read -r name who mode _ <<<"$c"
  dir="$work/$name"
  mkdir -p "$dir"
  program=$engine
  opponent=/usr/games/fairymax
  if [[ $who == engine ]]; then
    program="$dir/vantral-broken-$mode"
    wrapper "$program" "$mode" "$engine"
  else
    opponent="$dir/fairymax-broken-$mode"
    wrapper "$opponent" "$mode" /usr/games/fairymax
  fi
  (
    start=$SECONDS
    status=0
    # A bound past the limit, so that a harness which does not end is seen as such.
    TMPDIR=$dir VANTRAL_MATCH_OPPONENT=$opponent timeout -k 10 $((limit + 60)) \
      bash tests/match/xboard_match.sh "$program" 1 </dev/null >"$dir/match.log" 2>&1 || status=$?
    echo "$status $((SECONDS - start))" >"$dir/outcome"
  ) &
  job[$name]=$!
done

passed=0
failed=0
for c in "${cases[@]}"; do
  read -r name who mode verdict <<<"$c"
  wait "${job[$name]}" || true
  dir="$work/$name"
  log="$dir/match.log"
  read -r status seconds <"$dir/outcome"
  why=""
  left=$(grep -lzF "VANTRAL_MATCH_RUN=$dir/" /proc/[0-9]*/environ 2>/dev/null || true)
  if ((status == 0)); then
    why="the match passed"
  elif ((status == 124 || status == 137)); then
    why="the match did not end within $((limit + 60)) s"
  elif [[ $verdict == engine ]] && ! grep -qE "^match: FAIL: pair 1 \(attempt [0-9]+\): " "$log"; then
    why="the fault was not put down to the engine"
  elif [[ $verdict == engine ]] && grep -q "proves nothing, opponent" "$log"; then
    why="the engine's fault was put down to the opponent and played again"
  elif [[ $verdict == opponent ]] && ! grep -q "^match: FAIL: pair 1: no attempt of 4 proved anything, the last: opponent: " "$log"; then
    why="the opponent's crashes were not played again up to the bound"
  elif [[ $verdict == opponent ]] && (($(grep -c "playing it again" "$log") != 3)); then
    why="the pair was not played again three times"
  elif ((seconds > limit)); then
    why="the match took $seconds s, over $limit s"
  elif [[ -n "$left" ]]; then
    why="processes outlived the match: $(echo $left)"
    for f in $left; do pid=${f#/proc/}; kill -KILL "${pid%/environ}" 2>/dev/null || true; done
  fi
  if [[ -z "$why" ]]; then
    passed=$((passed + 1))
    echo "broken $who $mode: failed the match in $seconds s: $(grep -m1 '^match: FAIL' "$log" | sed -E "s/^match: FAIL: pair 1[^:]*: //")"
  else
    failed=$((failed + 1))
    echo "broken $who $mode: WRONG: $why; the match's log:"
    sed 's/^/    /' "$log"
  fi
done
echo "broken programs: $passed passed, $failed failed"
((failed == 0))
