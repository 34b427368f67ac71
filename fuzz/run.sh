#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan in a build folder of
# their own, and runs each for SECONDS from its committed seed corpus:
#
#   bash fuzz/run.sh [SECONDS] [TARGET...]     (default: 60 seconds, every target)
#
# A target's seeds are fuzz/corpus/<target>/ and, for some, a folder of test
# fixtures that is read as it stands (the page cuts start from the lookup tests'
# fixture pages).
#
# New inputs found go to build/fuzz/corpus/<target>, never into the committed
# seeds; a crash leaves its input in build/fuzz/artifacts/ and fails the script.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
shift || true
build="$top/build/fuzz"
jobs=${MORVALE_FUZZ_JOBS:-2}

# Seed folders kept elsewhere in the tree, by target.
declare -A fixture_seeds=([fuzz_page_cuts]="$top/tests/support/pages")

all_targets=()
for dir in "$top"/fuzz/corpus/*/; do
    all_targets+=("$(basename "$dir")")
done
if (($#)); then
    targets=("$@")
else
    targets=("${all_targets[@]}")
fi

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link" -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
    -DMORVALE_FUZZ=ON -DMORVALE_SANITIZE=ON -DMORVALE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# One target's run; its log is build/fuzz/<target>.log.
run_target() {
    local target=$1
    local work="$build/corpus/$target"
    local artifacts="$build/artifacts/$target/"
    mkdir -p "$work" "$artifacts"
    local seeds=("$top/fuzz/corpus/$target")
    [[ -n ${fixture_seeds[$target]:-} ]] && seeds+=("${fixture_seeds[$target]}")
    # Findings go to the working corpus (the first folder); the seeds are only read.
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=8192 -print_final_stats=1 -artifact_prefix="$artifacts" \
        "$work" "${seeds[@]}" >"$build/$target.log" 2>&1
}

# Each fuzzer runs on one core, so as many run at once as there are jobs; each
# still gets its whole time.
status=0
for ((first = 0; first < ${#targets[@]}; first += jobs)); do
    batch=("${targets[@]:first:jobs}")
    pids=()
    for target in "${batch[@]}"; do
        echo "fuzz: $target for ${seconds}s"
        run_target "$target" &
        pids+=($!)
    done
    for i in "${!batch[@]}"; do
        target=${batch[$i]}
        if ! wait "${pids[$i]}"; then
            echo "fuzz: $target FAILED; the log is $build/$target.log" >&2
            tail -n 40 "$build/$target.log" >&2
            status=1
        else
            echo "fuzz: $target"
            grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/$target.log" | sed "s/^/  /"
        fi
    done
done
exit $status
