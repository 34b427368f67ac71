# shellcheck shell=bash
# The rounds and the report of the start-up benchmarks (bench/startup.sh under
# Xvfb, bench/startup_wine.sh under Wine), sourced by both. The sourcing script
# sets, before it calls them:
#
#   program   an associative array: name -> the program to start; "morvale" is the
#             one measured, the others are its floors
#   names     the names in the order of the first round
#   results   a file for the runs, one line a run:
#             "round name ms-to-map peak-rss-KiB ms-to-paint cpu-ms"
#
# and removes "$results" and "$results.painted" when it ends.
# shellcheck disable=SC2154 # names, program and results are the sourcing script's

# startup_rounds WARMUPS RUNS TIMER...: WARMUPS unmeasured runs of each program,
# then RUNS rounds in which each program runs once, the one to go first rotating
# from round to round. TIMER... is the command that starts a program (its path
# appended) and prints its line of figures.
startup_rounds() {
    local warmups=$1 runs=$2 run i name
    shift 2
    for ((run = 0; run < warmups; run++)); do
        for name in "${names[@]}"; do
            "$@" "${program[$name]}" >/dev/null
        done
    done
    for ((run = 0; run < runs; run++)); do
        for ((i = 0; i < ${#names[@]}; i++)); do
            name=${names[(run + i) % ${#names[@]}]}
            echo "$((run + 1)) $name $("$@" "${program[$name]}")" >>"$results"
        done
    done
}

# quantiles NAME COLUMN FILE: "median q1 q3 min max" of one program's column.
startup_quantiles() {
    awk -v p="$1" -v c="$2" '$2 == p { print $c }' "$3" | sort -n | awk '
        function at(q,   i, f) { i = 1 + (NR - 1) * q; f = int(i); return v[f] + (i - f) * (v[f + 1] - v[f]) }
        { v[NR] = $1 }
        END { v[NR + 1] = v[NR]; printf "%g %g %g %g %g\n", at(0.5), at(0.25), at(0.75), v[1], v[NR] }'
}

startup_ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# startup_summary NAME COLUMN DIVISOR FILE: "median (q1-q3; min-max)" of one column.
startup_summary() {
    local m q1 q3 lo hi
    read -r m q1 q3 lo hi <<<"$(startup_quantiles "$1" "$2" "$4")"
    awk -v d="$3" -v a="$m" -v b="$q1" -v c="$q3" -v e="$lo" -v f="$hi" \
        'BEGIN { printf "%.1f (%.1f-%.1f; %.1f-%.1f)", a / d, b / d, c / d, e / d, f / d }'
}

# startup_report FLOOR...: every run; each program's median with its quartiles and
# range; the ratios of morvale's medians to each floor's; and, against the first
# floor, the median of each round's own ratio.
startup_report() {
    local name floor
    echo "run  program  ms-to-map  peak-rss-KiB  ms-to-paint  cpu-ms"
    awk '{ printf "%3d  %-7s  %9.1f  %12d  %11.1f  %6.1f\n", $1, $2, $3, $4, $5, $6 }' "$results"

    # A run whose first drawing went unseen (-1) has no paint time.
    awk '$5 >= 0' "$results" >"$results.painted"

    echo "Medians, with quartiles and range in brackets:"
    printf '%-8s  %-30s  %-30s  %-30s  %-30s\n' program "ms to map" "peak RSS MiB" "ms to first paint" "CPU ms"
    local -A ms rss paint cpu
    for name in "${names[@]}"; do
        ms[$name]=$(startup_quantiles "$name" 3 "$results" | cut -d' ' -f1)
        rss[$name]=$(startup_quantiles "$name" 4 "$results" | cut -d' ' -f1)
        paint[$name]=$(startup_quantiles "$name" 5 "$results.painted" | cut -d' ' -f1)
        cpu[$name]=$(startup_quantiles "$name" 6 "$results" | cut -d' ' -f1)
        printf '%-8s  %-30s  %-30s  %-30s  %-30s\n' "$name" "$(startup_summary "$name" 3 1 "$results")" \
            "$(startup_summary "$name" 4 1024 "$results")" "$(startup_summary "$name" 5 1 "$results.painted")" \
            "$(startup_summary "$name" 6 1 "$results")"
    done
    echo
    echo "Ratios of the medians:"
    for floor in "$@"; do
        echo "morvale / $floor window: time to map $(startup_ratio "${ms[morvale]}" "${ms[$floor]}")," \
            "peak RSS $(startup_ratio "${rss[morvale]}" "${rss[$floor]}")," \
            "time to first paint $(startup_ratio "${paint[morvale]}" "${paint[$floor]}")," \
            "CPU $(startup_ratio "${cpu[morvale]}" "${cpu[$floor]}")"
    done
    # Each round's own ratio, which a slow stretch of the machine moves less.
    local paired
    paired=$(awk -v f="$1" '{ t[$1, $2] = $3 }
                 END { for (k in t) { split(k, p, SUBSEP); if (p[2] == "morvale") print t[k] / t[p[1], f] } }' \
        "$results" | sort -n | awk '{ v[NR] = $1 }
            END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                printf "%.2f (range %.2f-%.2f)", m, v[1], v[NR] }')
    echo "morvale / $1 window, round by round: time to map $paired"
}

# startup_fastest NAME: the time to map of the program's fastest run.
startup_fastest() { awk -v p="$1" '$2 == p { print $3 }' "$results" | sort -n | head -n1; }

# startup_unseen: a note of the runs whose first drawing went unseen, if any.
startup_unseen() {
    local misses
    misses=$(awk '$5 < 0' "$results" | wc -l)
    [ "$misses" -eq 0 ] || echo "($misses runs' first drawing went unseen and are left out of the paint times)"
}
