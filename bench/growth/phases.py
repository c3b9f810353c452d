#!/usr/bin/env python3
"""phases.py SHARED_DIR DESIGN.pld [OPTIONS]

Compiles DESIGN with `drom -OPTIONS` (default `a`, for the device the source names) in the
design's folder and tells, phase by phase, the wall-clock seconds, the largest resident
size seen and the bytes the process wrote and read. The phase is told by the hand-over
files in the folder as the compiler makes, renames and deletes them (DB: the parser is
done; DM: the mapping phase is done; DC: the minimizer is done); sizes and byte counts
are sampled from /proc every few milliseconds, so a phase shorter than that may be
missed. Used for bench/growth/RESULTS-growth.md; never run by the tests.
"""
import os
import re
import subprocess
import sys
import time

PHASES = ["preprocessor+parser", "mapping", "minimizer", "output", "end"]
WORK = re.compile(r"D[A-Z]\d{6}")


def phase_of(files, outputs):
    final = {f[:2] for f in files if WORK.fullmatch(f)}
    if not final and outputs & set(files):
        return "end"
    if "DC" in final:
        return "output"
    if "DM" in final:
        return "minimizer"
    if "DB" in final:
        return "mapping"
    return "preprocessor+parser"


def read_proc(pid):
    with open(f"/proc/{pid}/status") as f:
        status = f.read()
    with open(f"/proc/{pid}/io") as f:
        io = f.read()
    rss = int(re.search(r"VmRSS:\s+(\d+)", status).group(1))
    wchar = int(re.search(r"wchar:\s+(\d+)", io).group(1))
    rchar = int(re.search(r"rchar:\s+(\d+)", io).group(1))
    return rss, wchar, rchar


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip().splitlines()[0])
    shared = os.path.abspath(sys.argv[1])
    design = os.path.abspath(sys.argv[2])
    options = sys.argv[3] if len(sys.argv) > 3 else "a"
    folder, name = os.path.split(design)
    stem = os.path.splitext(name)[0]
    outputs = {stem + ext for ext in (".abs", ".sim", ".jed", ".doc", ".lst")}
    for f in outputs:
        if os.path.exists(os.path.join(folder, f)):
            os.remove(os.path.join(folder, f))
    env = dict(os.environ, LIBDROM=os.path.join(shared, "drom.dl"))
    start = time.time()
    proc = subprocess.Popen([os.path.join(shared, "drom"), "-" + options, name], cwd=folder, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    stats = {p: [0.0, 0, 0, 0] for p in PHASES}
    reached = 0
    last_time, last_io = start, (0, 0)
    while proc.poll() is None:
        try:
            rss, wchar, rchar = read_proc(proc.pid)
        except (OSError, AttributeError):
            break
        # Phases only go forward: a file deleted at the end does not take the run back.
        reached = max(reached, PHASES.index(phase_of(os.listdir(folder), outputs)))
        phase = stats[PHASES[reached]]
        now = time.time()
        phase[0] += now - last_time
        phase[1] = max(phase[1], rss)
        phase[2] += wchar - last_io[0]
        phase[3] += rchar - last_io[1]
        last_time, last_io = now, (wchar, rchar)
        time.sleep(0.003)
    proc.wait()
    print(f"{name}: exit {proc.returncode}, {time.time() - start:.2f} s")
    print("| phase | s | peak MB | MB written | MB read |")
    print("|---|---:|---:|---:|---:|")
    for p in PHASES:
        s = stats[p]
        if s[0] > 0:
            print(f"| {p} | {s[0]:.2f} | {s[1] / 1024:.0f} | {s[2] / 1e6:.1f} | {s[3] / 1e6:.1f} |")


if __name__ == "__main__":
    main()
