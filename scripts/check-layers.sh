#!/usr/bin/env bash
# Fails when a source includes a folder above its own in the layer stack, or a
# folder outside it. Bottom to top; a folder may include itself and those before it.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(platform settings capture output overlay editor ui app)

rank() {
    local i
    for i in "${!layers[@]}"; do [ "${layers[i]}" = "$1" ] && echo "$i" && return; done
    echo -1
}

status=0
for folder in "${layers[@]}"; do
    own=$(rank "$folder")
    while IFS=: read -r file line target; do
        target_rank=$(rank "$target")
        if [ "$target_rank" -lt 0 ] || [ "$target_rank" -gt "$own" ]; then
            echo "$file:$line: $folder/ may not include $target/ (layers, bottom first: ${layers[*]})"
            status=1
        fi
    done < <(grep -rnoE '^#include "[a-z]+/' "$folder" --include='*.h' --include='*.cpp' \
                 --include='*.c' | sed -E 's|^([^:]+):([0-9]+):#include "([a-z]+)/$|\1:\2:\3|')
done
exit $status
