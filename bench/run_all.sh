#!/usr/bin/env bash
# Runs every benchmark behind docs/performance.md on the RelWithDebInfo build and
# keeps the raw output beside a summary:
#
#   bash bench/run_all.sh [OUT_DIR] [ROUNDS]   (default: build/bench-results, 3 rounds)
#
# Needs what scripts/setup.sh installs; builds what is missing first. The text and
# cut benchmarks and commandGetAll on loopback run once; the start-up benchmark,
# commandGetAll across a network and the first press run ROUNDS times, so that each
# of their figures shows how far it moves from run to run. The machine should be
# otherwise idle; on a shared one, read the spreads before the medians.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$top/build/bench-results}
rounds=${2:-3}
cd "$top"
mkdir -p "$out"
build=$top/build/default
bench=$build/bench

# Fresh processes for the first press: fewer are too few for a median.
readonly first_press_runs=15
# Repetitions of Google Benchmark's own runs, interleaved at random between the
# benchmarks so that a slow stretch of the machine does not fall on one of them.
readonly repetitions=10

cmake --preset default >/dev/null
cmake --build --preset default --target morvale morvale_bench_text morvale_bench_cuts morvale_bench_get_all \
    morvale_bench_first_press morvale_bench_first_gets morvale_bench_plain_window morvale_bench_minimal_window \
    morvale_bench_map_timer >/dev/null

summary=$out/summary.txt
: >"$summary"
note() { echo "$*" | tee -a "$summary"; }

note "== Machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $(date -u '+%Y-%m-%d %H:%M UTC')"

note "== Text operations and page cuts (medians of 3 repetitions)"
"$bench/morvale_bench_text" --benchmark_min_time=0.2 --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true --benchmark_out="$out/text.json" --benchmark_out_format=json \
    >"$out/text.txt"
"$bench/morvale_bench_cuts" --benchmark_min_time=0.2 --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true --benchmark_out="$out/cuts.json" --benchmark_out_format=json \
    >"$out/cuts.txt"
# The plot needs matplotlib (python3-matplotlib), which the build does not.
plot=-
python3 -c 'import matplotlib' 2>/dev/null && plot=$out/performance-text.png
python3 bench/text_report.py "$out/text.json" "$plot" "$out/cuts.json" >"$out/text-tables.md"
sed -n '/^### Goals/,/^### Cost/p' "$out/text-tables.md" | grep '^|' | tee -a "$summary"

note "== commandGetAll on loopback (medians of $repetitions repetitions)"
"$bench/morvale_bench_get_all" --benchmark_filter=/loopback --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/get-all-loopback.json" --benchmark_out_format=json >"$out/get-all-loopback.txt"
sed -n '/^Speed relative/,$p' "$out/get-all-loopback.txt" | tee -a "$summary"

# first_press ROUND: runs the first press and its floor in turn, each in fresh
# processes, and prints the medians and ranges of their first runs.
first_press() {
    local file=$out/first-press-$1.txt
    : >"$file"
    for ((i = 0; i < first_press_runs; i++)); do
        echo "morvale $("$bench/morvale_bench_first_press" | awk '$1 == "first" { print $2 }')" >>"$file"
        echo "floor $("$bench/morvale_bench_first_gets" | awk '$1 == "first" { print $2 }')" >>"$file"
    done
    awk '{ v[$1] = v[$1] " " $2 } END { print "morvale" v["morvale"]; print "floor" v["floor"] }' "$file" |
        while read -r name values; do
            tr ' ' '\n' <<<"$values" | sort -n | awk -v n="$name" '
                { v[NR] = $1 }
                END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                            printf "%s %.1f %.1f %.1f\n", n, m, v[1], v[NR] }'
        done
}

for ((round = 1; round <= rounds; round++)); do
    note "== Round $round of $rounds"
    note "-- Start-up and peak memory"
    bash bench/startup.sh "$build" >"$out/startup-$round.txt"
    sed -n '/^program/,$p' "$out/startup-$round.txt" | tee -a "$summary"

    note "-- commandGetAll across a network (each page answered after 20 ms), medians of $repetitions"
    "$bench/morvale_bench_get_all" --benchmark_filter=/delay --benchmark_repetitions="$repetitions" \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
        --benchmark_out="$out/get-all-delay-$round.json" --benchmark_out_format=json >"$out/get-all-delay-$round.txt"
    grep -E '_(median|cv) ' "$out/get-all-delay-$round.txt" | sed 's/\x1b\[[0-9;]*m//g' | tee -a "$summary"
    sed -n '/^Speed relative/,$p' "$out/get-all-delay-$round.txt" | tee -a "$summary"

    note "-- The first press in a fresh process, ms: median, min, max of $first_press_runs"
    first_press "$round" | tee -a "$summary"
done

echo
echo "bench: everything is in $out; the summary is $summary"
