#!/usr/bin/env bash
# The layers' include rules: each folder may include only the layers listed for it, and only the
# engine's physics names the physics library. Prints every broken rule and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
# folder | layers its files may include ("..." includes, by their first folder)
rules=(
    "src/engine|engine"
    "src/platform/headless|engine platform"
    "src/platform/desktop|engine platform"
    "src/sdk|engine sdk"
    "src/packages|engine packages"
    "src/game|engine sdk packages game"
    "src/scenes|engine sdk packages game scenes"
    "src/scenario|engine sdk packages game scenes scenario platform promo-server"
)
physics_home=src/engine/physics
status=0
for rule in "${rules[@]}"; do
    dir=${rule%%|*}
    allowed=" ${rule#*|} "
    while IFS= read -r line; do
        file=${line%%:*}
        rest=${line#*:}
        lineno=${rest%%:*}
        target=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^/"]*\)\/.*/\1/p' <<<"${rest#*:}")
        [ -n "$target" ] || continue
        if [[ "$allowed" != *" $target "* ]]; then
            echo "$file:$lineno: $dir may not include $target/" >&2
            status=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir" --include='*.h' --include='*.cpp' || true)
done
# The headless platform is the one backend the scenario runner may reach.
while IFS= read -r line; do
    echo "${line%%:*}: the scenario runner may include only platform/headless" >&2
    status=1
done < <(grep -rnE '#include "platform/' src/scenario | grep -v '"platform/headless/' || true)
while IFS= read -r line; do
    echo "${line%%:*}: only $physics_home may include the physics library" >&2
    status=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(bt|Bullet|LinearMath|bullet/)' src app \
    --include='*.h' --include='*.cpp' | grep -v "^$physics_home/" || true)
# Nor does anything above it name the physics library's types, even by a forward declaration.
while IFS= read -r line; do
    echo "${line%%:*}: only $physics_home may name the physics library's types" >&2
    status=1
done < <(grep -rnwE 'bt[A-Z][A-Za-z0-9_]+' src app --include='*.h' --include='*.cpp' \
    | grep -v "^$physics_home/" || true)
[ $status -eq 0 ] && echo "check-layers: every include keeps to its layer"
exit $status
