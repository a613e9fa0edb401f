#!/usr/bin/env bash
# One playability case: the autoplayer solves LEVEL with SEED on the Release
# game, headless, within its budget of game time.
#   play.sh GAME LEVEL SEED
set -uo pipefail
game="$1"
level="$2"
seed="$3"

if [ ! -x "$game" ]; then
  echo "playability: no Release game at $game; scripts/test builds it" \
    "(cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build --target continental-drift)" >&2
  exit 1
fi
user="$(mktemp -d)"
trap 'rm -rf "$user"' EXIT

out="$("$game" --headless --autoplay --level "$level" --seed "$seed" --user-dir "$user" 2>&1)"
code=$?
line="$(grep '^autoplay: ' <<< "$out" | tail -n 1)"
echo "${line:-the game printed no autoplay line}"
if [ "$code" -ne 0 ] || [[ "$line" != "autoplay: level $level solved in "* ]]; then
  echo "exit code $code; the run's last lines:" >&2
  tail -n 30 <<< "$out" >&2
  exit 1
fi
