#!/usr/bin/python3
"""The Python package timed against the C interface it wraps, on threads,
and on Dask:

    /usr/bin/python3 bench/python_bench.py BUILD_DIR

- a 20-character Code 128 PNG made by tresslin.encode against the same
  label made by the C interface in a C loop (compiled here with cc against
  the library the package loads): at most 1.5x its time;
- the labels per second of 2 threads against 1: at least 1.7x, with the
  share of the time each of the 2 threads ran, waited for a processor (a
  busy machine) and was blocked (a lock), and the labels per second of
  processor time on 1 thread and 2 (equal when no lock makes them take
  turns);
- examples/dask_labels.py on a LocalCluster of 2 worker processes against
  1 (the job's own time, without starting the cluster): at least 1.6x.

The package is the one `make python-site` installs into BUILD_DIR/python.
Each figure is the median of RUNS runs (5 by default), the two sides of a
ratio run in turn; LABELS (2,000) labels a run, DASK_LABELS (40,000) a Dask
job.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

DATA = "TRS-2026-0123456-ABC"
RUNS = int(os.environ.get("RUNS", "5"))
LABELS = int(os.environ.get("LABELS", "2000"))
DASK_LABELS = int(os.environ.get("DASK_LABELS", "40000"))
REPOSITORY = Path(__file__).resolve().parents[1]

C_TIMER = r"""
#define _POSIX_C_SOURCE 199309L
#include <tresslin/tresslin.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* Seconds per label of LABELS Code 128 PNGs of DATA. */
int main(int argc, char** argv) {
  int labels = atoi(argv[1]);
  tresslin_options options;
  tresslin_options_init(&options);
  options.symbology = 20;
  options.data = argv[2];
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (int i = 0; i < labels; ++i) {
    unsigned char* picture;
    size_t size;
    if (tresslin_encode(&options, TRESSLIN_PNG, &picture, &size, NULL, 0) != TRESSLIN_OK) return 1;
    tresslin_free(picture);
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  printf("%.9f\n", ((end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9) / labels);
  return 0;
}
"""


def import_package(build: Path):
    site = build / "python" / "site"
    sys.path.insert(0, str(site))
    try:
        import tresslin
    except ImportError as error:
        sys.exit(f"python_bench: no tresslin package in {site} ({error}): run make python-site BUILD={build}")
    return tresslin


def compile_c_timer(build: Path, folder: str) -> str:
    library = build / "python" / "prefix" / "lib"
    program = os.path.join(folder, "c_timer")
    source = os.path.join(folder, "c_timer.c")
    Path(source).write_text(C_TIMER)
    subprocess.run(
        ["cc", "-O2", "-std=c11", f"-I{REPOSITORY / 'include'}", source, f"-L{library}", "-ltresslin",
         f"-Wl,-rpath,{library}", "-o", program],
        check=True,
    )
    return program


def python_per_label(tresslin) -> float:
    start = time.perf_counter()
    for _ in range(LABELS):
        tresslin.encode("code128", DATA)
    return (time.perf_counter() - start) / LABELS


def schedule_of_this_thread():
    """Seconds this thread has run on a processor and waited for one."""
    with open(f"/proc/self/task/{threading.get_native_id()}/schedstat") as file:
        running, waiting, _ = (int(figure) for figure in file.read().split())
    return running / 1e9, waiting / 1e9


def labels_per_second(tresslin, threads: int, shares=None, processor_rates=None) -> float:
    """Labels per second of threads making LABELS each. shares, when given,
    receives each thread's fractions of the run on a processor, waiting for
    one, and blocked (a lock); processor_rates the labels per second of
    processor time the threads had, which stays the same from 1 thread to 2
    when nothing makes them take turns, however busy the machine."""
    processor_seconds = []

    def make():
        before, start = schedule_of_this_thread(), time.perf_counter()
        for _ in range(LABELS):
            tresslin.encode("code128", DATA)
        (running, waiting), wall = schedule_of_this_thread(), time.perf_counter() - start
        running, waiting = running - before[0], waiting - before[1]
        processor_seconds.append(running)
        if shares is not None:
            shares.append((running / wall, waiting / wall, max(0.0, 1 - (running + waiting) / wall)))

    workers = [threading.Thread(target=make) for _ in range(threads)]
    start = time.perf_counter()
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    wall = time.perf_counter() - start
    if processor_rates is not None:
        processor_rates.append(threads * LABELS / sum(processor_seconds))
    return threads * LABELS / wall


def dask_seconds(csv_path: str, folder: str, workers: int) -> float:
    """The job time dask_labels.py reports ("... in S s ...")."""
    result = subprocess.run(
        [sys.executable, str(REPOSITORY / "examples" / "dask_labels.py"), csv_path, os.path.join(folder, "out"),
         "--workers", str(workers), "--blocksize", "64KiB"],
        capture_output=True, text=True, check=False, env=dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path)),
    )
    # Dask may log its workers' shutdown after the job's summary line.
    summaries = [line for line in result.stderr.splitlines() if line.startswith("dask_labels:") and " archives in " in line]
    summary = summaries[-1] if summaries else ""
    if result.returncode != 0 or not summary:
        sys.exit(f"python_bench: dask_labels.py failed:\n{result.stderr}")
    return float(summary.split(" archives in ")[1].split(" s")[0])


def medians_in_turn(first, second):
    """Medians of RUNS runs of two measures, run in turn."""
    firsts, seconds = [], []
    for _ in range(RUNS):
        firsts.append(first())
        seconds.append(second())
    return statistics.median(firsts), statistics.median(seconds)


def print_ratio(label: str, ratio: float, limit: float, at_least: bool) -> None:
    met = ratio >= limit if at_least else ratio <= limit
    target = f"{'>=' if at_least else '<='} {limit:.2f}"
    print(f"  {label:<58s} {ratio:8.3f}  (target {target}): {'met' if met else 'NOT met'}")


def main(build: Path) -> None:
    tresslin = import_package(build)
    with tempfile.TemporaryDirectory() as folder:
        c_timer = compile_c_timer(build, folder)

        def c_per_label():
            out = subprocess.run([c_timer, str(LABELS), DATA], capture_output=True, text=True, check=True).stdout
            return float(out)

        load = ", ".join(f"{figure:.1f}" for figure in os.getloadavg())
        print(f"== Python: the tresslin package of {build} (medians of {RUNS} runs, in turn; load {load})")
        c_label, python_label = medians_in_turn(c_per_label, lambda: python_per_label(tresslin))
        print(f"C interface: {c_label * 1e3:.4f} ms per label; tresslin.encode: {python_label * 1e3:.4f} ms per label")
        shares, rates_one, rates_two = [], [], []
        one, two = medians_in_turn(lambda: labels_per_second(tresslin, 1, processor_rates=rates_one),
                                   lambda: labels_per_second(tresslin, 2, shares, rates_two))
        print(f"tresslin.encode on 1 thread: {one:.0f} labels/s; on 2 threads: {two:.0f} labels/s")
        print(f"  labels per second of processor time: 1 thread {statistics.median(rates_one):.0f}, "
              f"2 threads {statistics.median(rates_two):.0f}")
        running, waiting, blocked = (statistics.mean(share[i] for share in shares) for i in range(3))
        print(f"  each of 2 threads: on a processor {running:.0%} of the time, waiting for one {waiting:.0%}, "
              f"blocked {blocked:.0%}")

        csv_path = os.path.join(folder, "labels.csv")
        with open(csv_path, "w") as file:
            file.write("symbology,data,output\n")
            file.writelines(f"code128,TRS-{n:07d},{n:07d}.png\n" for n in range(1, DASK_LABELS + 1))
        single, double = medians_in_turn(lambda: dask_seconds(csv_path, folder, 1),
                                         lambda: dask_seconds(csv_path, folder, 2))
        print(f"dask_labels.py, {DASK_LABELS} labels: 1 worker {single:.2f} s, 2 workers {double:.2f} s")

    print("\nRatios (medians; the machine is shared, so read them as such):")
    print_ratio("tresslin.encode / C interface, time per label", python_label / c_label, 1.5, False)
    print_ratio("2 threads / 1 thread, labels per second", two / one, 1.7, True)
    print_ratio("Dask 2 workers / 1 worker, labels per second", single / double, 1.6, True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: python_bench.py BUILD_DIR")
    main(Path(sys.argv[1]).resolve())
