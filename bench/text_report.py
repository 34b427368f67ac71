#!/usr/bin/env python3
"""Turns the JSON output of morvale_bench_text (and morvale_bench_cuts) into the
tables of docs/performance.md and a plot of throughput against page size.

    text_report.py TEXT_JSON PLOT_PNG [CUTS_JSON]

PLOT_PNG "-" makes no plot (the plot needs matplotlib). Prints Markdown to
standard output. Uses the median of repeated runs when the
benchmarks were run with --benchmark_repetitions, else the single run.
"""
import json
import sys
from collections import defaultdict

SIZES = ["1KiB", "64KiB", "1MiB", "16MiB", "64MiB"]
SIZE_BYTES = {"1KiB": 1 << 10, "64KiB": 64 << 10, "1MiB": 1 << 20, "16MiB": 16 << 20, "64MiB": 64 << 20}


def load(path):
    """name without aggregate suffix -> (seconds per iteration, bytes per second)"""
    with open(path) as f:
        data = json.load(f)
    runs, medians = {}, {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
        value = (b["real_time"] * scale, b.get("bytes_per_second", 0.0))
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = value
        else:
            runs[name] = value
    runs.update(medians)
    return runs


def split(name):
    """'findText/page:ascii/sub:chinese/at:end/size:1MiB' -> ('findText', {...})"""
    op, *parts = name.split("/")
    fields = {}
    for part in parts:
        if ":" in part:
            key, value = part.split(":", 1)
            fields[key] = value
        else:
            fields["kind"] = part
    return op, fields


def gbps(value):
    return f"{value / 1e9:.2f}"


def text_tables(runs):
    cases = defaultdict(dict)
    for name, value in runs.items():
        op, f = split(name)
        if "sub" in f:
            cases[(f["page"], f["sub"], f["at"], f["size"])][op] = value
    out = []
    goals = {"findText": {"ascii": 0.5, "chinese": 0.25}, "replaceSubtext": {"ascii": 0.25, "chinese": 0.25}}
    verdicts = defaultdict(lambda: [0, 0, None])  # (op, page) -> met, total, worst ratio
    out.append("| page | sub-text | marker | size | findText GB/s | memmem GB/s | bytewise GB/s | "
               "findText / memmem | replaceSubtext GB/s | replaceSubtext / memmem |")
    out.append("|---|---|---|---|---|---|---|---|---|---|")
    for page in ("ascii", "chinese"):
        for sub in ("ascii", "chinese"):
            for at in ("start", "end", "absent", "every4KiB"):
                for size in SIZES:
                    ops = cases.get((page, sub, at, size))
                    if not ops or "memmem" not in ops:
                        continue
                    base = ops["memmem"][0]
                    row = [page, sub, at, size]
                    for op in ("findText",):
                        if op in ops:
                            row.append(gbps(ops[op][1]))
                        else:
                            row.append("")
                    row.append(gbps(ops["memmem"][1]))
                    row.append(gbps(ops["bytewise"][1]) if "bytewise" in ops else "")
                    for op in ("findText", "replaceSubtext"):
                        if op not in ops:
                            row += ([""] if op == "findText" else ["", ""])
                            continue
                        ratio = base / ops[op][0]
                        goal = goals[op][page]
                        v = verdicts[(op, page)]
                        v[0] += ratio >= goal
                        v[1] += 1
                        v[2] = ratio if v[2] is None else min(v[2], ratio)
                        cell = f"{ratio:.2f}" + ("" if ratio >= goal else " (below goal)")
                        if op == "replaceSubtext":
                            row.append(gbps(ops[op][1]))
                        row.append(cell)
                    out.append("| " + " | ".join(row) + " |")
    summary = ["| operation | page | goal (speed / memmem) | cases meeting it | worst case |", "|---|---|---|---|---|"]
    for (op, page), (met, total, worst) in sorted(verdicts.items()):
        summary.append(f"| {op} | {page}-heavy | >= {goals[op][page]} | {met} of {total} | {worst:.2f} |")
    return summary, out, cases


def linearity(cases):
    """Time per MiB at each size for the full scans (marker absent): flat means linear."""
    out = ["| operation | page | sub-text | " + " | ".join(f"{s} (ms/MiB)" for s in SIZES) + " |",
           "|---|---|---|" + "---|" * len(SIZES)]
    for op in ("findText", "replaceSubtext", "memmem"):
        for page in ("ascii", "chinese"):
            for sub in ("ascii", "chinese"):
                cells = []
                for size in SIZES:
                    ops = cases.get((page, sub, "absent", size), {})
                    if op in ops:
                        cells.append(f"{ops[op][0] * 1e3 / (SIZE_BYTES[size] / (1 << 20)):.3f}")
                    else:
                        cells.append("")
                out.append(f"| {op} | {page} | {sub} | " + " | ".join(cells) + " |")
    return out


def cut_table(runs):
    cases = defaultdict(dict)
    for name, value in runs.items():
        op, f = split(name)
        cases[(f["kind"], f["page"], f["at"], f["size"])][op] = value
    out = ["| cut | page | marker | " + " | ".join(f"{s} GB/s (x memmem)" for s in SIZES) + " |",
           "|---|---|---|" + "---|" * len(SIZES)]
    cuts = sorted({k[0] for k in cases})
    for cut in cuts:
        for page in ("ascii", "chinese"):
            for at in ("start", "end", "absent"):
                cells = []
                for size in SIZES:
                    ops = cases.get((cut, page, at, size), {})
                    if "cut" in ops and "memmem" in ops:
                        cells.append(f"{gbps(ops['cut'][1])} ({ops['memmem'][0] / ops['cut'][0]:.2f})")
                    else:
                        cells.append("")
                out.append(f"| {cut} | {page} | {at} | " + " | ".join(cells) + " |")
    return out


def plot(cases, path):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, axes = plt.subplots(1, 2, figsize=(11, 4.2), sharey=True)
    xs = [SIZE_BYTES[s] for s in SIZES]
    styles = {"findText": "o-", "replaceSubtext": "s-", "memmem": "^--", "bytewise": "v:"}
    for ax, page in zip(axes, ("ascii", "chinese")):
        for op, style in styles.items():
            for sub in ("ascii", "chinese"):
                ys = []
                for size in SIZES:
                    ops = cases.get((page, sub, "absent", size), {})
                    ys.append(ops[op][1] / 1e9 if op in ops else float("nan"))
                ax.plot(xs, ys, style, label=f"{op}, {sub} sub-text", alpha=0.9 if sub == "ascii" else 0.5)
        ax.set_xscale("log", base=2)
        ax.set_xticks(xs, SIZES)
        ax.set_title(f"{page}-heavy page, sub-text absent (whole page scanned)")
        ax.set_xlabel("page size")
        ax.grid(True, alpha=0.3)
    axes[0].set_ylabel("throughput (GB/s)")
    axes[1].legend(fontsize=7, loc="lower left")
    fig.tight_layout()
    fig.savefig(path, dpi=110)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    runs = load(sys.argv[1])
    summary, table, cases = text_tables(runs)
    print("### Goals\n")
    print("\n".join(summary))
    print("\n### Cost against page size (marker absent)\n")
    print("\n".join(linearity(cases)))
    print("\n### Every case\n")
    print("\n".join(table))
    if len(sys.argv) > 3:
        print("\n### The four cuts\n")
        print("\n".join(cut_table(load(sys.argv[3]))))
    if sys.argv[2] != "-":
        plot(cases, sys.argv[2])


if __name__ == "__main__":
    main()
