#!/usr/bin/env bash
# Plays Vantral against fairymax under xboard, with polyglot as the UCI
# adapter, the way a user's GUI would drive it, and checks that every game
# ended by the rules: checkmate, a draw or a resignation.
#
#   tests/match/xboard_match.sh [engine] [pairs]
#
# Each pair is two games with colours swapped, run in its own xboard; the
# pairs run side by side. Needs xboard, polyglot, fairymax, xvfb and xauth.
#
# Every fault is put down to one side:
# - the engine: an illegal move, a crash, an exit or a closed output before
#   polyglot was told to quit, a time forfeit, a stalled game. The match
#   fails at once: a watch over the logs ends the pair within seconds of the
#   fault rather than waiting for xboard, which spins on after its engine is
#   gone.
# - the opponent: fairymax crashing or losing by a fault of its own. Its
#   game proves nothing, so the pair is played again, a bounded number of
#   times. fairymax runs with address randomisation off: with it on, it
#   crashes by itself in about half of its runs on some kernels.
# - the harness: the X server or xboard failing to start. Played again too.
# Each pair runs in a session of its own, and every process of a pair is
# ended with it, whatever the outcome.
# VANTRAL_MATCH_OPPONENT, when set, is run in fairymax's place: the
# harness's own check (broken_engines.sh) plugs in one that crashes.
set -euo pipefail

engine=$(readlink -f "${1:-build/linux64-popcnt/vantral-linux64-popcnt}")
pairs=${2:-2}
attempts=4        # per pair: the first and at most three replays
pair_limit=900    # seconds for one pair, a last resort; it takes two to five minutes
quiet_limit=30    # seconds without a line in xboard's or polyglot's log
# The pairs of one match look for free X displays from different numbers.
display_base=$((100 + ($$ % 500) * 10))
export PATH="/usr/games:$PATH"
work=$(mktemp -d "${TMPDIR:-/tmp}/vantral-match.XXXXXX")
echo "match: $pairs x 2 games of $(basename "$engine") against fairymax in $work"

# fairymax without address randomisation; its exit status is kept for the verdict.
# xboard interrupts its engines with SIGINT, which would end this shell before
# it writes the status: the trap lets it through to fairymax alone.
cat >"$work/fairymax" <<'EOF'
#!/bin/sh
trap : INT
setarch -R "${VANTRAL_MATCH_OPPONENT:-/usr/games/fairymax}" "$@"
status=$?
echo "$status" >>"$OPPONENT_STATUS"
exit $status
EOF
chmod +x "$work/fairymax"

marked_pids() {  # the processes that carry this match's mark
  grep -lzxF "VANTRAL_MATCH_RUN=$work" /proc/[0-9]*/environ 2>/dev/null | sed -E 's|/proc/([0-9]+)/environ|\1|' || true
}

end_session() {  # session id: ends its process group, then any stragglers of it by id
  local sid=$1 round pids
  kill -TERM -- "-$sid" 2>/dev/null || true
  for round in 1 2 3 4 5 6; do
    pids=$(session_pids "$sid")
    [[ -z "$pids" ]] && return 0
    sleep 0.5
    if ((round >= 4)); then kill -KILL $pids 2>/dev/null || true; else kill -TERM $pids 2>/dev/null || true; fi
  done
}

session_pids() {
  local f stat rest
  for f in /proc/[0-9]*/stat; do
    read -r stat 2>/dev/null <"$f" || continue
    rest=${stat##*) }
    read -r _ _ _ session _ <<<"$rest"
    [[ "$session" == "$1" ]] && echo "${f//[^0-9]/}"
  done
  return 0
}

# The games of a PGN file, one line each: white|black|ending|result.
games_of() {
  awk '
    function flush() { if (text != "" && match(text, /\{[^}]*\} *(1-0|0-1|1\/2-1\/2|\*)/)) {
        game = substr(text, RSTART, RLENGTH); sub(/^\{/, "", game)
        split(game, parts, "}"); result = parts[2]; gsub(/ /, "", result)
        print white "|" black "|" parts[1] "|" result }
      text = "" }
    /^\[Event / { flush() }
    /^\[White "/ { white = $0; sub(/^\[White "/, "", white); sub(/"\]$/, "", white) }
    /^\[Black "/ { black = $0; sub(/^\[Black "/, "", black); sub(/"\]$/, "", black) }
    /^[^[]/ { text = text " " $0 }
    END { flush() }' "$1" 2>/dev/null
}

faulty_ending() {
  grep -qiE "time|flag|forfeit|illegal|crash|exit|termin|error|disconnect|contact|abort|stall" <<<"$1"
}

# Who a game's fault belongs to: "opponent" or "engine".
blame() {  # white, black, ending, result
  local white=$1 black=$2 ending=$3 result=$4 loser=""
  if grep -qiE "second (chess )?program|fairy" <<<"$ending"; then echo opponent; return; fi
  if grep -qiE "first (chess )?program|vantral|polyglot" <<<"$ending"; then echo engine; return; fi
  case "$result" in 1-0) loser=$black ;; 0-1) loser=$white ;; esac
  if grep -qi fairy <<<"$loser"; then echo opponent; else echo engine; fi
}

# The fault seen so far in an attempt's folder, "engine: why" or "opponent:
# why"; empty when none. What only the engine can cause comes first, then a
# crash of fairymax, then the endings of the games, whose loser is to blame
# unless xboard names the program.
fault_so_far() {
  local dir=$1 status white black ending result
  local log="$dir/polyglot.log"
  if [[ -f "$log" ]]; then
    if grep -qE "POLYGLOT ILLEGAL MOVE|illegal engine move" "$log"; then
      echo "engine: polyglot saw an illegal move: $(grep -m1 -oE "POLYGLOT ILLEGAL MOVE \"[^\"]*\"|illegal engine move by [a-z]+: [^)]*" "$log")"
      return
    fi
    # The engine's output ends before polyglot was told to quit: it exited,
    # crashed or closed its output mid-game.
    if awk '/GUI->Adapter: (quit|EOF)/ { exit } /Engine->Adapter: EOF/ { found = 1; exit } END { exit !found }' "$log"; then
      echo "engine: the engine's output ended mid-game (it exited, crashed or closed it): $(grep -m1 'Engine->Adapter: EOF' "$log" | cut -d' ' -f2-)"
      return
    fi
  fi
  if [[ -f "$dir/opponent.status" ]]; then
    while read -r status; do
      # Ended by a signal other than those xboard and this harness send.
      if ((status > 128)) && ((status != 128 + 15 && status != 128 + 9 && status != 128 + 2)); then
        echo "opponent: fairymax crashed by itself (signal $((status - 128)))"
        return
      fi
    done <"$dir/opponent.status"
  fi
  while IFS='|' read -r white black ending result; do
    faulty_ending "$ending" || continue
    if [[ $(blame "$white" "$black" "$ending" "$result") == engine ]]; then
      echo "engine: a game ended by \"$ending\" ($white - $black $result)"
    else
      echo "opponent: fairymax lost a game by \"$ending\""
    fi
    return
  done < <(games_of "$dir/games.pgn")
}

log_size() { cat "$1"/xboard.debug "$1"/polyglot.log 2>/dev/null | wc -c; }

# One attempt at a pair. Its verdict lands in $dir/verdict: "pass", "engine:
# why", "opponent: why", "harness: why" or "stopped: why" (another pair failed).
play_pair() {  # pair number, folder
  local i=$1 dir=$2 pid started quiet_since size last_size=-1 why="" xboard_status=""
  mkdir -p "$dir"
  # Five seconds a game plus a whole second a move: polyglot drops smaller increments.
  # Every process of the pair inherits VANTRAL_MATCH_RUN, so that none can outlive the match unseen.
  (cd "$dir" && VANTRAL_MATCH_RUN="$work" OPPONENT_STATUS="$dir/opponent.status" exec setsid xvfb-run -a -n $((display_base + i)) \
     xboard -noGUI -xexit -mg 2 -tc 0:05 -inc 1 -xponder -autoCallFlag true \
     -fcp "./$(basename "$engine")" -fd "$(dirname "$engine")" -fUCI \
     -scp "$work/fairymax" -sd /usr/games \
     -sgf games.pgn -debug -nameOfDebugFile xboard.debug \
     -adapterCommand 'polyglot -noini -log true -lf polyglot.log -ec "%fcp" -ed "%fd"' \
     </dev/null >"$dir/xboard.out" 2>&1) &
  pid=$!
  echo "$pid" >"$dir/session"
  started=$SECONDS
  quiet_since=$SECONDS
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    # One fault of the engine fails the match: the other pairs end with it.
    if [[ -f "$work/engine-fault" ]]; then why="stopped: pair $(cat "$work/engine-fault") failed"; break; fi
    why=$(fault_so_far "$dir")
    [[ -n "$why" ]] && break
    size=$(log_size "$dir")
    if ((size != last_size)); then last_size=$size; quiet_since=$SECONDS; fi
    if ((SECONDS - quiet_since >= quiet_limit)); then
      why="engine: the game stalled, nothing was logged for $quiet_limit s"; break
    fi
    if ((SECONDS - started >= pair_limit)); then why="engine: the pair took over $pair_limit s"; break; fi
  done
  if [[ -z "$why" ]]; then
    wait "$pid" && xboard_status=0 || xboard_status=$?
    why=$(fault_so_far "$dir")
  fi
  end_session "$pid"
  wait "$pid" 2>/dev/null || true
  if [[ -z "$why" ]]; then
    local games
    games=$(games_of "$dir/games.pgn" | wc -l)
    local x_failure
    x_failure=$(grep -m1 -iE "xvfb failed|cannot open display|server already active|xvfb-run: error" "$dir/xboard.out" || true)
    if [[ -n "$x_failure" ]]; then
      why="harness: the X server did not start: $x_failure"
    elif [[ ! -s "$dir/xboard.debug" ]]; then
      why="harness: xboard did not start (status $xboard_status)"
    elif ((xboard_status != 0)); then
      why="engine: xboard exited with status $xboard_status: $(tail -n 1 "$dir/xboard.out")"
    elif ((games != 2)); then
      why="engine: $games games finished, 2 expected"
    else
      why=pass
    fi
  fi
  echo "$why" >"$dir/verdict"
}

# A pair with its replays; its last verdict lands in pair<i>/verdict.
run_pair() {
  local i=$1 attempt verdict dir last
  for ((attempt = 1; attempt <= attempts; attempt++)); do
    last=$attempt
    dir="$work/pair$i/attempt$attempt"
    play_pair "$i" "$dir"
    verdict=$(cat "$dir/verdict")
    case "$verdict" in
      opponent:* | harness:*)
        if ((attempt < attempts)); then
          echo "match: pair $i, attempt $attempt proves nothing, ${verdict}; playing it again"
        else
          echo "match: pair $i, attempt $attempt: ${verdict}; no attempts left"
        fi
        ;;
      engine:*)
        echo "$i" >"$work/engine-fault"
        break
        ;;
      *) break ;;
    esac
  done
  echo "$last" >"$work/pair$i/attempts"
  echo "$verdict" >"$work/pair$i/verdict"
}

pair_jobs=()
cleanup() {
  local f
  kill "${pair_jobs[@]}" 2>/dev/null || true
  for f in "$work"/pair*/attempt*/session; do [[ -f "$f" ]] && end_session "$(cat "$f")"; done
  kill $(marked_pids) 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start=$SECONDS
for ((i = 1; i <= pairs; i++)); do
  mkdir -p "$work/pair$i"
  run_pair "$i" &
  pair_jobs+=($!)
done
wait "${pair_jobs[@]}" || true

status=0
pair_failed=0
fail() {
  echo "match: FAIL: $*"
  status=1
  pair_failed=1
}
games=0
pairs_passed=0
for ((i = 1; i <= pairs; i++)); do
  pair_failed=0
  verdict=$(cat "$work/pair$i/verdict" 2>/dev/null || echo "engine: the pair gave no verdict")
  tries=$(cat "$work/pair$i/attempts" 2>/dev/null || echo 1)
  dir="$work/pair$i/attempt$tries"
  while IFS='|' read -r white black ending result; do
    echo "match: pair $i: $white - $black {$ending} $result"
    if [[ $verdict == pass ]]; then
      games=$((games + 1))
      if ! grep -qiE "mate|resign|draw|stalemate|repetition|50|fifty|material" <<<"$ending" || faulty_ending "$ending"; then
        fail "pair $i: a game ended by \"$ending\", which is no ending by the rules"
      fi
    fi
  done < <(games_of "$dir/games.pgn")
  case "$verdict" in
    pass) ;;
    engine:*) fail "pair $i (attempt $tries): ${verdict#engine: }" ;;
    stopped:*) fail "pair $i did not finish, ${verdict#stopped: }" ;;
    *) fail "pair $i: no attempt of $attempts proved anything, the last: $verdict" ;;
  esac
  if [[ $verdict != pass ]]; then
    echo "match: the end of pair $i's xboard output:"
    grep -vE "^(ALSA lib|aplay:)" "$dir/xboard.out" 2>/dev/null | tail -n 5 | sed 's/^/    /'
  fi
  ((pair_failed)) || pairs_passed=$((pairs_passed + 1))
done
cleanup
left=$(marked_pids)
if [[ -n "$left" ]]; then
  fail "processes outlived the match: $(for p in $left; do tr '\0' ' ' 2>/dev/null <"/proc/$p/cmdline"; echo; done)"
fi
((status == 0)) && echo "match: all $games games ended by the rules in $((SECONDS - start)) s"
echo "match: $pairs_passed pairs passed, $((pairs - pairs_passed)) failed"
exit $status
