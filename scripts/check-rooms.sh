#!/usr/bin/env bash
# The rooms of src/ point down: each folder includes only the folders it may, the window room
# (app/) is included by nobody else, and only the model and the window read the model's own
# header (everything else reads the unit through model/Unit.h and the parts table). Prints
# every include that breaks the rule and fails when there is one.
set -euo pipefail
src="$(cd "$(dirname "$0")/../src" && pwd)"

# room: the rooms it may include (itself always).
declare -A may=(
  [platform]=""
  [components]="platform"
  [model]="platform components"
  [view]="platform components model"
  [explore]="platform components model view"
  [access]="platform components model view explore"
  [circuit]="platform components model"
  [lessons]="platform components model view explore"
  [keep]="platform components model view explore"
  [practice]="platform components model view explore circuit"
  [app]="platform components model view explore access circuit lessons keep practice"
  # The private modules, loaded at run time: nothing includes them.
  [modules]="platform"
)

status=0
for room in "${!may[@]}"; do
  [ -d "$src/$room" ] || continue
  allowed=" $room ${may[$room]} "
  while IFS= read -r line; do
    file="${line%%:*}"
    target="$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$line")"
    if [[ "$allowed" != *" $target "* ]]; then
      echo "src/$room/${file#"$src/$room/"}: includes $target/ (not below $room/)"
      status=1
    fi
    if [[ "$line" == *'"model/ACUmodellmodul.h"'* && "$room" != model && "$room" != app ]]; then
      echo "src/$room/${file#"$src/$room/"}: reads the model's own header; read model/Unit.h"
      status=1
    fi
  done < <(grep -rHE '^#include "[a-z]+/' "$src/$room" || true)
done
[ "$status" -eq 0 ] && echo "rooms point down"
exit "$status"
