#!/usr/bin/env bash
# The player's flow of flow_desktop.script (or, with Android, of
# flow_android.script under --platform Android) on the Release game, headless,
# up to where its super puzzle begins: level 1 autoplayed to its finish view,
# level 2 started and autoplayed, the puzzle list opened and the settings
# changed and saved. Checks the console lines that say so, in that order, and
# the saved volume and clouds. With "whole" and a seed it plays the script to
# its end: the super puzzle autoplayed to its result, whose time the saved best
# times then hold. A headless run waits for the loading thread, so a seed
# always plays the same way.
#   flow.sh GAME [whole SEED [Android]]
set -uo pipefail
game="$(realpath -m "$1")"
whole="${2:-}"
seed="${3:-1}"
platform="${4:-}"
here="$(cd "$(dirname "$0")" && pwd)"
script="$here/flow_desktop.script"
flags=()
if [ "$platform" = Android ]; then
  script="$here/flow_android.script"
  flags=(--platform Android)
fi

if [ ! -x "$game" ]; then
  echo "flow: no Release game at $game; scripts/test builds it" \
    "(cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build --target continental-drift)" >&2
  exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [ "$whole" = whole ]; then
  cp "$script" "$work/flow.script"
else
  # The script up to its super puzzle, then a quit a second after its last step there.
  awk '/^# ---- the super puzzle/ { exit }
       { print }
       $1 == "at" && $2 + 0 > last { last = $2 + 0 }
       END { print "at " last + 1 " quit" }' "$script" > "$work/flow.script"
fi

out="$(cd "$work" && "$game" --headless "${flags[@]}" --script "$work/flow.script" --seed "$seed" --user-dir "$work/user" 2>&1)"
code=$?
fail() {
  echo "flow: $1 (exit code $code); the run's last lines:" >&2
  tail -n 40 <<< "$out" >&2
  exit 1
}
[ "$code" -eq 0 ] || fail "the run did not end by its quit step"

# Each line must come after the one before it.
from=0
wanted_lines=("autoplay: level 1 solved in " "Level descriptor file reloaded: .*/level_2.res")
# The phone's script leaves level 2 for the menu after its picture of the HUD.
[ "$platform" = Android ] || wanted_lines+=("autoplay: level 2 solved in ")
wanted_lines+=("settings button pressed" "Volume postavljen na " "save button pressed")
for wanted in "${wanted_lines[@]}"; do
  at="$(tail -n +"$((from + 1))" <<< "$out" | grep -n -m 1 -e "^$wanted" | cut -d: -f1)"
  [ -n "$at" ] || fail "no line \"$wanted\" after line $from"
  from=$((from + at))
  echo "$(sed -n "${from}p" <<< "$out")"
done
grep -q '"volume": *"0.5"' "$work/user/settings.res" || fail "the saved settings hold no volume of 0.5: $(cat "$work/user/settings.res")"
grep -q '"clouds": *false' "$work/user/settings.res" || fail "the saved settings keep the clouds on: $(cat "$work/user/settings.res")"
if [ "$whole" = whole ]; then
  line="$(grep -m 1 '^autoplay: level super solved in ' <<< "$out")"
  [ -n "$line" ] || fail "the super puzzle was not solved"
  echo "$line"
  # The result's time, in milliseconds, is the one best time stored.
  grep -Eq '^ *[0-9]+ *$' "$work/user/super_best_times.res" ||
    fail "the saved super puzzle times hold no time: $(cat "$work/user/super_best_times.res")"
fi
