#!/usr/bin/env python3
"""Runs MemoryBench's patterns with the C heap of glibc, jemalloc and mimalloc
(each preloaded in a process of its own, interleaved over the repetitions)
beside the chunk-pool routing, and prints each pattern's times and ratios.

    bench/allocators.py build-bench/bench/MemoryBench [repetitions]

A preloaded allocator replaces malloc for the whole process, so only the
BM_CHeap* patterns run under jemalloc and mimalloc; the routed patterns run
in the glibc process. A missing library is left out of the table.
"""

import json
import os
import statistics
import subprocess
import sys

LIBRARIES = {
    "jemalloc": "/usr/lib/x86_64-linux-gnu/libjemalloc.so.2",
    "mimalloc": "/usr/lib/x86_64-linux-gnu/libmimalloc.so.2",
}

# (pattern, routed benchmark, C heap benchmark)
PATTERNS = [
    (f"batch64/{size}", f"BM_RoutedNewDelete/{size}", f"BM_CHeapMallocFree/{size}")
    for size in (8, 12, 16, 24, 32, 64, 96, 128, 196, 256, 257, 4096)
] + [
    ("fill 1M", "BM_RoutedLiveSet/fill0churn1drain2:0/iterations:5", "BM_CHeapLiveSet/fill0churn1drain2:0/iterations:5"),
    ("churn 1M", "BM_RoutedLiveSet/fill0churn1drain2:1/iterations:5", "BM_CHeapLiveSet/fill0churn1drain2:1/iterations:5"),
    ("drain 1M", "BM_RoutedLiveSet/fill0churn1drain2:2/iterations:5", "BM_CHeapLiveSet/fill0churn1drain2:2/iterations:5"),
    ("other thread", "BM_RoutedReleaseOnOtherThread", "BM_CHeapReleaseOnOtherThread"),
]


def run(binary, benchmark_filter, preload=None):
    env = dict(os.environ)
    if preload:
        env["LD_PRELOAD"] = preload
    out = subprocess.run(
        [binary, f"--benchmark_filter={benchmark_filter}", "--benchmark_format=json"],
        env=env, check=True, capture_output=True, text=True).stdout
    return {b["name"]: b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
            for b in json.loads(out)["benchmarks"] if b.get("run_type", "iteration") == "iteration"}


def main():
    binary = sys.argv[1]
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    libraries = {name: path for name, path in LIBRARIES.items() if os.path.exists(path)}
    times = {}  # (column, benchmark) -> [seconds]

    def keep(column, results):
        for name, seconds in results.items():
            times.setdefault((column, name), []).append(seconds)

    for _ in range(repetitions):
        # Each pattern in a fresh process, so no pattern inherits another's heap.
        for _, routed, heap in PATTERNS:
            keep("routed", run(binary, "^" + routed + "$"))
            keep("unsized", run(binary, "^" + routed.replace("BM_RoutedNewDelete/", "BM_RoutedNewDeleteUnsized/") + "$")
                 if routed.startswith("BM_RoutedNewDelete/") else {})
            keep("glibc", run(binary, "^" + heap + "$"))
            for name, path in libraries.items():
                keep(name, run(binary, "^" + heap + "$", path))

    def median(column, name):
        values = times.get((column, name))
        return statistics.median(values) if values else None

    columns = ["glibc"] + list(libraries)
    print(f"{'pattern':<14}{'routed':>12}" + "".join(f"{c:>12}" for c in columns) +
          f"{'vs glibc':>10}{'vs best':>10}{'unsized':>10}")
    for pattern, routed, heap in PATTERNS:
        mine = median("routed", routed)
        others = {c: median(c, heap) for c in columns}
        best = min((v for c, v in others.items() if c != "glibc" and v), default=None)
        unsized = median("unsized", routed.replace("BM_RoutedNewDelete/", "BM_RoutedNewDeleteUnsized/"))
        cells = "".join(f"{(v or 0) * 1e6:>10.1f}us" for v in others.values())
        ratio_glibc = mine / others["glibc"] if mine and others["glibc"] else float("nan")
        ratio_best = mine / best if mine and best else float("nan")
        ratio_unsized = unsized / mine if unsized and mine else float("nan")
        print(f"{pattern:<14}{mine * 1e6:>10.1f}us{cells}{ratio_glibc:>10.2f}{ratio_best:>10.2f}{ratio_unsized:>10.2f}")
    print("Ratios are time over time: below 1 the routing is faster; 'unsized' is the unsized release over the sized.")


if __name__ == "__main__":
    main()
