#!/usr/bin/env bash
# readme_examples.sh SOURCE_DIR BUILD_DIR
# Runs every example of the README, as written, from the README's folder:
# each ``` block whose first line begins with "$ " holds commands ("$ ...")
# and what they print (standard output and error together, under LC_ALL=C).
# The folder is a copy made of links to the source's files, with build/
# standing for BUILD_DIR, so that an example that writes a file writes it
# there, and the examples' ./build/horavant-cli is the build under test.
set -euo pipefail
source=$(cd "$1" && pwd) build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for entry in "$source"/* "$source"/.[!.]*; do
    [ -e "$entry" ] || continue
    name=$(basename "$entry")
    case $name in build | build-* | .git) continue ;; esac
    ln -s "$entry" "$work/$name"
done
ln -s "$build" "$work/build"

examples="$work/.examples"
awk '
    /^```/ { if (inside) inside = 0; else { inside = 1; first = 1 }; next }
    inside && first { first = 0; taken = /^\$ / }
    inside && taken { print }
' "$source/README.md" > "$examples"
exec "$source/tools/man_examples.sh" run "$examples" "$work"
