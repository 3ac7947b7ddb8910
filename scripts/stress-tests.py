#!/usr/bin/env python3
"""The runner of scripts/stress-tests.sh (read its head for what it does and how to call it).

Lists the cases that CTest's selection options pick in a tree, then runs each case --count times,
each run a process of its own as CTest starts it, --jobs at a time in rounds (every case once a
round, in a shuffled order), beside stress-ng's load. Writes the output of every failed run to
<tree>/stress-logs/ and ends with the cases that failed, each with its output."""

import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

DEFAULT_TIMEOUT = 1500  # seconds, for a test without a TIMEOUT of its own
SHOWN_LINES = 150  # of a failed run's output, in the list at the end


# The children go when the runner goes, even when it is killed (util-linux's setpriv).
DIE_WITH_PARENT = ["setpriv", "--pdeathsig", "KILL", "--"]


def list_cases(tree, options):
    out = subprocess.run(["ctest", "--show-only=json-v1", *options], cwd=tree, check=True,
                         capture_output=True, text=True).stdout
    cases = []
    for test in json.loads(out)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        command = test.get("command")
        if not command or properties.get("DISABLED") or not os.path.exists(command[0]):
            continue
        environment = dict(os.environ)
        for entry in properties.get("ENVIRONMENT", []):
            key, _, value = entry.partition("=")
            environment[key] = value
        cases.append({
            "name": test["name"],
            "command": command,
            "cwd": properties.get("WORKING_DIRECTORY", tree),
            "env": environment,
            "timeout": float(properties.get("TIMEOUT", DEFAULT_TIMEOUT)),
            "will_fail": bool(properties.get("WILL_FAIL", False)),
            "skip_code": properties.get("SKIP_RETURN_CODE"),
            "skip_re": properties.get("SKIP_REGULAR_EXPRESSION", []),
            "pass_re": properties.get("PASS_REGULAR_EXPRESSION", []),
            "fail_re": properties.get("FAIL_REGULAR_EXPRESSION", []),
        })
    return cases


# What a test does when it waits: sleeps, polls to a limit, waits on a handle, pumps for a span.
WAITING = re.compile(r"sleep_for|\bSleep\(|usleep\(|nanosleep|SleepMs\(|Until\(|WaitFor|steady_clock|"
                     r"WaitForSingleObject|WaitUntilDone|PumpFor\(|pumpFor\(|Time[Oo]ut|_TIMEOUT")
SUITE = re.compile(r"^(?:TYPED_)?TEST(?:_F|_P)?\(\s*(\w+)", re.M)
INCLUDE = re.compile(r'#include "([^"]+\.h)"')


def waiting_suites(source):
    """The test suites of every test source under source/tests that waits, by itself or through a
    header of the tests it includes."""
    def read(path):
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()

    suites = set()
    for folder, _, files in os.walk(os.path.join(source, "tests")):
        for name in files:
            if not name.endswith(".cpp"):
                continue
            text = read(os.path.join(folder, name))
            headers = [os.path.join(folder, h) for h in INCLUDE.findall(text)]
            headers += [os.path.join(source, h) for h in INCLUDE.findall(text) if h.startswith("tests/")]
            if WAITING.search(text) or any(os.path.isfile(h) and WAITING.search(read(h)) for h in headers):
                suites.update(SUITE.findall(text))
    return suites


def names_of(case):
    """The words of a CTest case's name: "Suite.Case", "Prefix/Suite.Case/Param", "Suite/Type.Case"."""
    return set(re.split(r"[./]", case))


def verdict(case, code, output):
    """'pass', 'skip' or 'fail', as CTest judges a run."""
    if code is None:
        return "fail"  # timed out
    if case["skip_code"] is not None and code == int(case["skip_code"]):
        return "skip"
    if any(re.search(r, output) for r in case["skip_re"]):
        return "skip"
    if case["pass_re"]:
        ok = any(re.search(r, output) for r in case["pass_re"])
    else:
        ok = code == 0
    if any(re.search(r, output) for r in case["fail_re"]):
        ok = False
    if case["will_fail"]:
        ok = not ok
    return "pass" if ok else "fail"


class Runner:
    def __init__(self, logs):
        self.logs = logs
        self.lock = threading.Lock()
        self.live = set()
        self.stopping = False
        self.failures = {}  # name -> [(run, log path, seconds)]
        self.durations = {}  # name -> longest run in seconds
        self.done = 0
        self.skipped = 0

    def run(self, case, index):
        if self.stopping:
            return
        started = time.monotonic()
        process = subprocess.Popen(DIE_WITH_PARENT + case["command"], cwd=case["cwd"], env=case["env"], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
        with self.lock:
            self.live.add(process)
        try:
            output, _ = process.communicate(timeout=case["timeout"])
            code = process.returncode
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            output, _ = process.communicate()
            output += b"\n*** stress run: killed after its time limit of %d s\n" % case["timeout"]
            code = None
        finally:
            with self.lock:
                self.live.discard(process)
        seconds = time.monotonic() - started
        text = output.decode("utf-8", "replace")
        result = verdict(case, code, text)
        with self.lock:
            self.done += 1
            self.skipped += result == "skip"
            self.durations[case["name"]] = max(seconds, self.durations.get(case["name"], 0))
            if result != "fail" or self.stopping:
                return
            safe = re.sub(r"[^A-Za-z0-9_.-]+", "_", case["name"])[:150]
            path = os.path.join(self.logs, f"{safe}.{index + 1}.log")
            with open(path, "w", encoding="utf-8") as log:
                log.write(f"$ cd {case['cwd']} && {' '.join(case['command'])}\n{text}")
            self.failures.setdefault(case["name"], []).append((index + 1, path, seconds))
            print(f"FAIL {case['name']} (run {index + 1}, {seconds:.1f} s): {path}", flush=True)

    def stop(self):
        with self.lock:
            self.stopping = True
            for process in self.live:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass


def start_load(workers):
    if workers <= 0:
        return None
    if shutil.which("stress-ng") is None:
        sys.exit("stress-tests: stress-ng is missing (scripts/deps lists it)")
    return subprocess.Popen(DIE_WITH_PARENT + ["stress-ng", "--cpu", str(workers), "--quiet"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)


def stop_load(load):
    if load is None or load.poll() is not None:
        return
    os.killpg(load.pid, signal.SIGTERM)
    try:
        load.wait(timeout=30)
    except subprocess.TimeoutExpired:
        os.killpg(load.pid, signal.SIGKILL)
        load.wait()


def tail(path, lines):
    with open(path, encoding="utf-8", errors="replace") as log:
        text = log.read().splitlines()
    cut = len(text) - lines
    return (["[... %d lines, whole in the log ...]" % cut] if cut > 0 else []) + text[max(cut, 0):]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tree", required=True)
    parser.add_argument("--count", type=int, default=20)
    parser.add_argument("--jobs", type=int, default=2 * os.cpu_count())
    parser.add_argument("--load", type=int, default=os.cpu_count())
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--waiting", metavar="SOURCE", help="only the cases of tests that wait (sources here)")
    parser.add_argument("ctest_options", nargs="*")
    args = parser.parse_args()

    cases = list_cases(args.tree, args.ctest_options)
    if args.waiting:
        suites = waiting_suites(args.waiting)
        cases = [case for case in cases if names_of(case["name"]) & suites]
    if not cases:
        sys.exit("stress-tests: the selection names no built test")
    logs = os.path.join(args.tree, "stress-logs")
    shutil.rmtree(logs, ignore_errors=True)
    os.makedirs(logs)
    # Every case once a round, in a new order each round, so that cases meet different neighbours.
    rng = random.Random(args.seed)
    runs = []
    for index in range(args.count):
        order = cases[:]
        rng.shuffle(order)
        runs += [(case, index) for case in order]
    total = len(runs)
    print(f"stress-tests: {len(cases)} cases x {args.count} runs = {total} runs, {args.jobs} at a time, "
          f"stress-ng on {args.load} cores, seed {args.seed}; failed runs' output in {logs}", flush=True)

    runner = Runner(logs)
    load = start_load(args.load)
    for sig in (signal.SIGINT, signal.SIGTERM):
        signal.signal(sig, lambda *_: runner.stop())
    started = time.monotonic()
    try:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            pending = [pool.submit(runner.run, case, index) for case, index in runs]
            reported = 0
            for future in concurrent.futures.as_completed(pending):
                future.result()
                if runner.done >= reported + max(total // 20, 1):
                    reported = runner.done
                    print(f"... {runner.done}/{total} runs, {sum(map(len, runner.failures.values()))} failed, "
                          f"{time.monotonic() - started:.0f} s", flush=True)
    finally:
        stop_load(load)
    elapsed = time.monotonic() - started

    slowest = sorted(runner.durations.items(), key=lambda item: -item[1])[:10]
    print("\nslowest runs: " + ", ".join(f"{name} {seconds:.0f} s" for name, seconds in slowest))
    for name, failed in sorted(runner.failures.items(), key=lambda item: -len(item[1])):
        print(f"\n=== FAIL {name}: {len(failed)} of {args.count} runs failed "
              f"(runs {', '.join(str(run) for run, _, _ in failed)}); the first's output:")
        print("\n".join(tail(failed[0][1], SHOWN_LINES)))
    failed_runs = sum(map(len, runner.failures.values()))
    summary = (f"\nstress-tests: {len(cases)} cases, {runner.done} of {total} runs in {elapsed:.0f} s "
               f"({runner.skipped} skipped), {failed_runs} failed runs in {len(runner.failures)} cases")
    print(summary)
    with open(os.path.join(logs, "summary.txt"), "w", encoding="utf-8") as out:
        out.write(summary.strip() + "\n" + "".join(f"FAIL {name}: {len(f)} of {args.count}\n"
                                                   for name, f in runner.failures.items()))
    return 1 if runner.failures or runner.stopping else 0


if __name__ == "__main__":
    sys.exit(main())
