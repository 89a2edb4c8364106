#!/usr/bin/env bash
# The windowed game's figures, as a new player gets them: the teeth scene in a
# 540x960 window on Mesa's software GL (llvmpipe), from a fresh data folder.
#
#   bench/render/window_figures.sh [BUILD] [QUALITY] [FIGURE...]
#
# BUILD is the build folder (default build/default), QUALITY a --quality value
# (default: none given, so auto from a fresh data folder). FIGUREs, any of:
#   time2     ms a picture pinned to cores 0 and 1, as the game reports it for a
#             600-step run: the work of one turn of the window's loop (events,
#             the fixed game steps due, the picture, showing it), without the
#             sleep until the next step is due; three runs, the median and range
#   timeall   the same on every core
#   cpu       processor ms a picture (all threads): the 600-step run's minus a
#             1-step run's, over the pictures between; other programs on the
#             machine change it least
#   memory    peak resident memory of a 600-step run (the kernel's figure, as
#             /usr/bin/time's %M gives it; median of three runs) and, from
#             /proc/PID/smaps sampled every 0.2 s, the largest sample split by
#             mapping: resident, proportional (PSS: shared pages divided among
#             the processes mapping them), private and anonymous, for libLLVM,
#             the GL driver, the heap, unnamed anonymous memory, the game and
#             the rest; pinned to $MEMORY_CORES (default 0,1). Mesa's shader
#             cache (~/.cache/mesa_shader_cache) is shared by every run on the
#             machine and moves the figure: an empty one (MESA_SHADER_CACHE_DIR
#             set to a new folder) peaks about 6 MB higher than a warm one, so
#             compare builds within one batch of runs
#   heap      the heap at its peak split by owner (heaptrack over a 600-step
#             run, bench/render/heap_owners.py): the game's folders, Bullet, and
#             the GL driver and other libraries called from them
#   fragments fragment shader runs and primitives a frame (GALLIUM_HUD counters,
#             averaged over the run)
#   instructions  instructions a picture, all threads (valgrind's callgrind: a
#             40-step run minus a 10-step run, over the pictures between; slow,
#             but not moved by load)
# Without FIGUREs: time2 timeall cpu memory fragments.
#
# Runs under the display in $DISPLAY, else under a private Xvfb (xvfb-run).

set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/default}
quality=${2:-}
shift $(( $# < 2 ? $# : 2 )) || true
figures=("$@")
[ ${#figures[@]} -gt 0 ] || figures=(time2 timeall cpu memory fragments)

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$quality" "${figures[@]}"
fi
export LIBGL_ALWAYS_SOFTWARE=1
game="$build/app/zombie-clinic"
[ -x "$game" ] || { echo "no $game: build first" >&2; exit 2; }
args=(--content content)
[ -n "$quality" ] && args+=(--quality "$quality")
all_cores="0-$(( $(nproc --all) - 1 ))"
memory_cores=${MEMORY_CORES:-0,1}

# One run in a fresh data folder: prints "cpu-seconds peak-kB pictures ms-a-picture".
run() {
    local cores=$1 steps=$2 data stats log
    data=$(mktemp -d)
    stats=$(mktemp)
    log=$(mktemp)
    /usr/bin/time -o "$stats" -f "%U %S %M" taskset -c "$cores" "$game" "${args[@]}" --data-dir "$data" \
        --frames "$steps" >/dev/null 2>"$log"
    # "windowed run: N game steps, P pictures at ...; M ms a picture, ..."
    awk -v report="$(grep 'windowed run:' "$log" | tail -1)" '{
        n = split(report, w, " "); pictures = 0; ms = 0
        for (i = 1; i <= n; i++) {
            if (w[i] ~ /^picture/ && w[i - 1] ~ /^[0-9]+$/) pictures = w[i - 1]
            if (w[i] == "picture," && w[i - 1] == "a" && w[i - 2] == "ms") ms = w[i - 3]
        }
        printf "%.3f %d %d %s\n", $1 + $2, $3, pictures, ms
    }' "$stats"
    rm -rf "$data" "$stats" "$log"
}

per_picture() {  # cores -> "ms cpu_ms peak_kB" a picture
    local cores=$1 one many
    one=($(run "$cores" 1))
    many=($(run "$cores" 600))
    awk -v ca="${one[0]}" -v cb="${many[0]}" -v pa="${one[2]}" -v pb="${many[2]}" -v ms="${many[3]}" \
        -v peak="${many[1]}" 'BEGIN { printf "%.2f %.2f %d\n", ms, (cb - ca) * 1000 / (pb - pa), peak }'
}

repeat() {  # cores label: three runs, median and range
    local cores=$1 label=$2 walls=() cpus=() peaks=() r
    for _ in 1 2 3; do
        r=($(per_picture "$cores"))
        walls+=("${r[0]}"); cpus+=("${r[1]}"); peaks+=("${r[2]}")
    done
    printf '%s\n' "${walls[@]}" | sort -n | awk -v l="$label" '{v[NR]=$1} END {printf "%s: %.2f ms a picture (%.2f-%.2f)\n", l, v[2], v[1], v[3]}'
    printf '%s\n' "${cpus[@]}" | sort -n | awk -v l="$label" '{v[NR]=$1} END {printf "%s: %.2f processor ms a picture (%.2f-%.2f)\n", l, v[2], v[1], v[3]}' >&3
    printf '%s\n' "${peaks[@]}" | sort -n | awk '{v[NR]=$1} END {printf "peak memory: %.0f MB (%.0f-%.0f)\n", v[2] / 1024, v[1] / 1024, v[3] / 1024}' >&4
}

# One 600-step run in a fresh data folder, its smaps sampled while it runs: prints
# the kernel's peak in kB, then the largest smaps sample into the file $2.
sampled_run() {
    local cores=$1 best=$2 data stats sample pid child rss top=0
    data=$(mktemp -d)
    stats=$(mktemp)
    sample=$(mktemp)
    /usr/bin/time -o "$stats" -f "%M" taskset -c "$cores" "$game" "${args[@]}" --data-dir "$data" \
        --frames 600 >/dev/null 2>&1 &
    pid=$!
    # taskset becomes the game, as /usr/bin/time's only child.
    while [ -d "/proc/$pid" ]; do
        child=$(pgrep -P "$pid" | head -1 || true)
        if [ -n "$child" ] && cat "/proc/$child/smaps" >"$sample" 2>/dev/null; then
            rss=$(awk '/^Rss:/ { s += $2 } END { print s + 0 }' "$sample")
            if [ "$rss" -gt "$top" ]; then
                top=$rss
                cp "$sample" "$best"
            fi
        fi
        sleep 0.2
    done
    local status=0
    wait "$pid" || status=$?
    # On failure /usr/bin/time writes a line of its own before the figure.
    [ "$status" -eq 0 ] || { echo "$game failed (exit $status)" >&2; tail -1 "$stats" >&2; exit 1; }
    tail -1 "$stats"
    rm -rf "$data" "$stats" "$sample"
}

# smaps -> the sample's totals and its split by mapping, in MB.
smaps_table() {
    awk -v game="$(readlink -f "$game")" '
        function group(path) {
            if (path ~ /libLLVM/) return "libLLVM (the driver'"'"'s compiler)"
            if (path ~ /\/dri\/|libgallium|libGLX_mesa|libglapi|libEGL_mesa|libgbm/) return "GL driver (swrast_dri ...)"
            if (path == "[heap]") return "heap (game and driver)"
            if (path == "") return "anonymous (big blocks, stacks, JIT code)"
            if (path == game) return "game binary"
            if (path ~ /^\/SYSV/) return "X shared memory (the frame)"
            if (path ~ /^\[/) return "stack, vdso"
            return "other libraries and files"
        }
        /^[0-9a-f]+-[0-9a-f]+ / { g = group($6); if (!(g in rss)) order[++n] = g; rss[g] += 0; next }
        /^Rss:/ { rss[g] += $2; trss += $2 }
        /^Pss:/ { pss[g] += $2; tpss += $2 }
        /^Private_(Clean|Dirty):/ { priv[g] += $2; tpriv += $2 }
        /^Anonymous:/ { anon[g] += $2; tanon += $2 }
        END {
            printf "largest sample: resident %.1f MB, proportional (PSS) %.1f MB, private %.1f MB, anonymous %.1f MB\n",
                trss / 1024, tpss / 1024, tpriv / 1024, tanon / 1024
            printf "  %-42s %9s %9s %9s %9s\n", "by mapping (MB)", "resident", "PSS", "private", "anonymous"
            # largest first
            for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
                if (rss[order[j]] > rss[order[i]]) { t = order[i]; order[i] = order[j]; order[j] = t }
            for (i = 1; i <= n; i++) {
                g = order[i]
                printf "  %-42s %9.1f %9.1f %9.1f %9.1f\n", g, rss[g] / 1024, pss[g] / 1024, priv[g] / 1024, anon[g] / 1024
            }
        }' "$1"
}

memory_figure() {
    local peaks=() samples=() i r order
    for i in 1 2 3; do
        samples+=("$(mktemp)")
        r=$(sampled_run "$memory_cores" "${samples[-1]}") || exit 1
        peaks+=("$r")
    done
    # the run with the median peak gives the split
    order=$(for i in 0 1 2; do echo "${peaks[$i]} $i"; done | sort -n | awk 'NR == 2 { print $2 }')
    printf '%s\n' "${peaks[@]}" | sort -n | awk -v c="$memory_cores" '{v[NR]=$1} END {
        printf "peak memory: %.0f MB (%.0f-%.0f) resident, the kernel'"'"'s peak; cores %s\n", v[2] / 1024, v[1] / 1024, v[3] / 1024, c }'
    smaps_table "${samples[$order]}"
    echo "  libLLVM is read-only code from its file: resident while mapped, shared with any other process using it"
    rm -f "${samples[@]}"
}

echo "windowed teeth scene, 540x960, ${quality:-auto} quality, $(git log -1 --format=%h 2>/dev/null || echo '?')"
cpu_lines=$(mktemp)
memory_lines=$(mktemp)
for figure in "${figures[@]}"; do
    case $figure in
        time2) repeat 0,1 "2 cores" 3>>"$cpu_lines" 4>>"$memory_lines" ;;
        timeall) repeat "$all_cores" "all $(nproc --all) cores" 3>>"$cpu_lines" 4>>"$memory_lines" ;;
        cpu) [ -s "$cpu_lines" ] || repeat 0,1 "2 cores" 3>>"$cpu_lines" 4>>"$memory_lines" >/dev/null
             cat "$cpu_lines" ;;
        memory) memory_figure ;;
        heap)
            out=$(mktemp -d)
            data=$(mktemp -d)
            taskset -c "$memory_cores" heaptrack -o "$out/heap" "$game" "${args[@]}" --data-dir "$data" --frames 600 \
                >/dev/null 2>&1
            heaptrack_print -f "$out"/heap.* -p 0 -a 0 -T 0 --flamegraph-cost-type peak -F "$out/stacks" >/dev/null 2>&1
            python3 bench/render/heap_owners.py "$out/stacks" .
            rm -rf "$out" "$data" ;;
        fragments)
            hud=$(mktemp -d)
            data=$(mktemp -d)
            GALLIUM_HUD_DUMP_DIR=$hud GALLIUM_HUD_PERIOD=0.25 GALLIUM_HUD="ps-invocations,primitives-generated" \
                taskset -c 0,1 "$game" "${args[@]}" --data-dir "$data" --frames 600 >/dev/null 2>&1
            # The counters are per frame, averaged over each period; the first periods start the game.
            awk 'NR > 4 { s += $1; n++ } END { if (n) printf "fragment shader runs: %.2f M a frame\n", s / n / 1e6 }' \
                "$hud/ps_invocations"
            awk 'NR > 4 { s += $1; n++ } END { if (n) printf "primitives: %.1f k a frame\n", s / n / 1e3 }' \
                "$hud/primitives_generated"
            rm -rf "$hud" "$data" ;;
        instructions)
            count() {  # steps -> "instructions pictures"
                local steps=$1 out data total=0 f pictures
                out=$(mktemp -d)
                data=$(mktemp -d)
                taskset -c 0,1 valgrind --tool=callgrind --smc-check=all-non-file --callgrind-out-file="$out/cg.%p" \
                    "$game" "${args[@]}" --data-dir "$data" --frames "$steps" >/dev/null 2>"$out/log"
                for f in "$out"/cg.*; do total=$(( total + $(awk '/^totals/ {print $2}' "$f") )); done
                pictures=$(grep 'windowed run:' "$out/log" | sed 's/.* \([0-9]*\) pictures.*/\1/')
                rm -rf "$out" "$data"
                echo "$total ${pictures:-0}"
            }
            few=($(count 10))
            more=($(count 40))
            awk -v a="${few[0]}" -v b="${more[0]}" -v pa="${few[1]}" -v pb="${more[1]}" \
                'BEGIN { if (pb > pa) printf "instructions: %.1f M a picture\n", (b - a) / (pb - pa) / 1e6 }' ;;
        *) echo "unknown figure $figure" >&2; exit 2 ;;
    esac
done
rm -f "$cpu_lines" "$memory_lines"
