#!/usr/bin/env bash
# The layer check: every quoted #include of engine/ and Classes/ is held against the order of
# the folders (README, Layout), lowest first:
#   0 engine/
#   1 Classes/framework/ (all its rooms)
#   2 Classes/kit/ and the top-level shell files of Classes/ (application, scene base, scene
#     registry and manager, splash, common functions)
#   3 Classes/config/
#   4 Classes/data/, Classes/utils/, Classes/network/
#   5 Classes/game/common/
#   6 the other Classes/game/... folders and Classes/sdks/...
# A file may include its own layer and lower ones; an include of a higher layer is printed
# and fails the check, unless it is one of the exceptions below (where the system's own
# behaviour calls up). Also fails on GL calls, types and constants in Classes/: only engine/
# calls GL.
#
#   scripts/check_layers.sh          (./test.sh runs it before building)
#   scripts/check_layers.sh DIR      (the same on another checkout)
set -uo pipefail
ROOT="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$ROOT" || exit 2

# Exceptions: "<including file glob>|<included path glob>|<reason>". Keep the list short: mend
# an upward include (forward declaration, include moved to the source file, the scene
# registry by number) rather than listing it.
EXCEPTIONS=(
  # The styled layouts and fonts read the text table and the style sheet's tables, and make
  # the styled image views.
  "Classes/framework/layout/ZQLayerJsonEx.cpp|config/*|styled layouts take their texts from the text table"
  "Classes/framework/layout/ZQLayerJsonEx.cpp|utils/ZQSpriteImageViewEx.h|styled layouts make styled image views"
  "Classes/framework/layout/FontsSingle.cpp|config/*|styled labels take their texts and styles from the text table"
  # The kit's sound-table player (and the shell's one instance of it) plays by the sound
  # table's keys; the kit's dialogs sound under the player's sound switch.
  "Classes/kit/KXAudioControllerT.h|config/*|the sound-table player plays effects by the sound table's keys"
  "Classes/Common.h|config/SoundTemplate.h|the shell's one sound-table player is typed by the sound table's row"
  "Classes/kit/KXModalDialogEx.cpp|data/GameData.h|dialog sounds follow the player's sound switch"
  # Tables built in code live in the table caches.
  "Classes/kit/ItemTemplate.h|config/ConfigDataTemplate.h|a table built in code, on the table cache"
  "Classes/CommonTemplate.h|config/ConfigDataTemplate.h|a table built in code, on the table cache"
  # The tables split and format their cells with the string helpers (standard library only).
  "Classes/config/*|utils/StringUtils4Me.h|the tables split their list cells with the string helpers"
  "Classes/config/*|utils/TextFormat.h|the tables fill their texts' placeholders with the text formatter"
  # The application object starts the tables and the player state; the scene base records
  # itself as the player's scene, reads its texts, lays out in the visible area and shows
  # the shared dialogs, overlay and bar (source files only: the headers forward-declare).
  "Classes/GameApplication.cpp|config/*|the application starts the language and the tables"
  "Classes/GameApplication.cpp|data/*|the application starts the player state"
  "Classes/GameApplication.cpp|game/manager/*|the application runs the server clock around the background"
  "Classes/PBase*.cpp|config/*|the scene base shows texts of the text table in its language"
  "Classes/PBase*.cpp|data/*|the scene base records itself as the player's current scene"
  "Classes/PBase*.cpp|utils/Utils4Me.h|the scene base lays out in the visible area less a tall screen's cut"
  "Classes/PBase*.cpp|game/common/*|the scene base shows the shared dialogs, busy overlay, bar and sounds"
  # The player state (source files only) makes and holds the server clock, and its changes
  # reach the features that count them (tasks, achievements, chapters, red points) and the
  # analytics bridges.
  "Classes/data/*.cpp|game/*|the player state's changes reach the models and marks of the features"
  "Classes/data/*.cpp|sdks/*|the player state's changes are reported to the analytics bridges"
  # The server client (source files only) shows the shared error box, not-enough and
  # reconnect tips, stamps requests with the server clock and the versions read at update,
  # and sends a signed-out player to the login or update scene.
  "Classes/network/*.cpp|game/common/*|the server client reports errors in the shared message box and tips"
  "Classes/network/*.cpp|game/manager/*|the server client stamps requests with the server clock and the social id"
  "Classes/network/*.cpp|game/update/*|the server client sends the versions read by the update scene"
  # The shared bar and first-entry pop-ups (source files only) read the features' models and
  # open their boards.
  "Classes/game/common/*.cpp|game/*|the shared bar and pop-ups lead into the features' boards"
)

LAYER_NAMES=("engine/" "framework/" "kit/ and the top-level shell files" "config/" "data/, utils/, network/" "game/common/" "game/... and sdks/...")

# The layer of a path relative to the repository (engine/...) or to Classes/; -1 when none.
layer_of() {
  case "$1" in
    engine/*) echo 0 ;;
    framework/*) echo 1 ;;
    kit/*) echo 2 ;;
    config/*) echo 3 ;;
    data/* | utils/* | network/*) echo 4 ;;
    game/common/*) echo 5 ;;
    game/* | sdks/*) echo 6 ;;
    */*) echo -1 ;;
    *) echo 2 ;;  # a top-level file of Classes/
  esac
}

is_exception() {
  local file="$1" included="$2" entry fileGlob includeGlob
  for entry in "${EXCEPTIONS[@]}"; do
    fileGlob="${entry%%|*}"
    includeGlob="${entry#*|}"; includeGlob="${includeGlob%%|*}"
    # shellcheck disable=SC2053
    if [[ "$file" == $fileGlob && "$included" == $includeGlob ]]; then return 0; fi
  done
  return 1
}

failures=0

while IFS= read -r line; do
  file="${line%%:*}"; rest="${line#*:}"; number="${rest%%:*}"; text="${rest#*:}"
  included="${text#*\"}"; included="${included%%\"*}"
  if [[ "$file" == engine/* ]]; then
    own=0
  else
    own="$(layer_of "${file#Classes/}")"
  fi
  [ "$own" -lt 0 ] && continue
  if [[ "$included" == engine/* ]]; then
    target=0
  elif [ -f "Classes/$included" ]; then
    target="$(layer_of "$included")"
  else
    continue  # a library's header (rapidjson/..., box2d/...)
  fi
  [ "$target" -lt 0 ] && continue
  if [ "$own" -eq 0 ] && [[ "$included" != engine/* ]]; then
    echo "$file:$number: the engine includes \"$included\" of the game"
    failures=$((failures + 1))
  elif [ "$target" -gt "$own" ] && ! is_exception "$file" "$included"; then
    echo "$file:$number: includes \"$included\" (${LAYER_NAMES[$target]}) above its own layer (${LAYER_NAMES[$own]})"
    failures=$((failures + 1))
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' engine Classes)

# framework/utils/ZQUtilsDetail.h is the framework's internal header: included by framework/
# source files only.
while IFS= read -r line; do
  echo "$line  <- framework/utils/ZQUtilsDetail.h is for framework/ source files only"
  failures=$((failures + 1))
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"framework/utils/ZQUtilsDetail.h"' engine Classes \
  | grep -vE '^Classes/framework/[^:]*\.cpp:')

# GL stays in engine/: no GL call (glFoo(...)), GL type (GLuint...), GL constant (GL_...) or GL
# header in Classes/. GL_FRAGMENT_PRECISION_HIGH is the shading language's own macro, written in
# shader source text.
while IFS= read -r line; do
  echo "$line  <- GL in the game's code: use the engine's drawing calls (engine/renderer/ImmediateDraw.h)"
  failures=$((failures + 1))
done < <(grep -rnE --include='*.h' --include='*.cpp' \
  '\bgl[A-Z][A-Za-z0-9]*[[:space:]]*\(|\bGL(uint|int|enum|float|sizei|sizeiptr|intptr|boolean|bitfield|ubyte|byte|short|ushort|char|clampf|fixed|void)\b|\bGL_[A-Z0-9_]+|#[[:space:]]*include[[:space:]]*[<"](GLES|EGL)' Classes \
  | grep -v 'GL_FRAGMENT_PRECISION_HIGH')

if [ "$failures" -gt 0 ]; then
  echo "check_layers: $failures problem(s); the order and its exceptions are in scripts/check_layers.sh"
  exit 1
fi
echo "check_layers: includes follow the layer order; no GL in Classes/"
