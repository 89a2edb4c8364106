#!/bin/sh
# What aiming a held pointer costs the harness, in instructions (callgrind, so
# that other work on the machine does not move the figure): held_pointer.zcs
# holds the pointer on three kinds of `@` target for 10 s each; the harness aims
# anew every frame. Prints, per frame, the instructions in
# TargetResolver::Resolve (the aiming) and in Runtime::Frame (the game's frame).
#
#   bench/harness/held_pointer.sh [BINARY [CONTENT]]
#   (default build/default/app/zombie-clinic and content/, from the repository root)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
binary=${1:-build/default/app/zombie-clinic}
content=${2:-content}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count() {  # FUNCTION -> instructions collected inside it
    valgrind --tool=callgrind --collect-atstart=no "--toggle-collect=$1" --callgrind-out-file="$work/cg.out" \
        "$binary" --headless --content "$content" --data-dir "$work/data" --seed 1 \
        --script "$here/held_pointer.zcs" --state-out "$work/state.jsonl" >/dev/null 2>"$work/err"
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/err"
}
aim=$(count 'App::Harness::TargetResolver::Resolve(*')
frame=$(count 'Platform::Runtime::Frame(*')
frames=$(sed -n 's/.*"frame":\([0-9]*\).*/\1/p' "$work/state.jsonl" | tail -n 1)
echo "frames $frames"
echo "aiming instructions/frame $((aim / frames))"
echo "game frame instructions/frame $((frame / frames))"
