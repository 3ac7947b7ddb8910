#!/usr/bin/env python3
"""Each effect of libTelqua.so streamed by a host (bench/fxstream) beside sox doing the same kind of work.

Both run as whole processes, one after the other, pinned to the same core: the library's load and the
reading of the file in 2048-frame blocks count on our side as sox's start and its own streaming count on
its side. Each pair gives a ratio of CPU times (user + system, ours / sox); the median of the pairs is
printed per effect and for the chain of sixteen against sox's chain of the twelve it has. A first table
shows the load of the effects and voice libraries beside a library that links only SDL2 and pangocairo.

    python3 bench/telqua/stream_vs_sox.py --build build [--pairs 7] [--cpu 5] [--minutes 10]
        [--signal tones|music] [effect ...]

The input (16-bit stereo at 44.1 kHz) is written once into the cache folder by fxstream: tones and noise
(the default), or something like music (a melody, a square-wave bass line and pink-noise drums).
"""
import argparse
import os
import statistics
import subprocess
import sys

SOX_PITCH_CENTS = "360"  # the 0.3 octaves fxstream gives the pitch shifter

# The sox effect that does the same kind of work as each of ours.
PEERS = {
    "equalizer": [a for f, g in [(31, 0), (62, 0), (125, 0), (250, 6), (500, 0), (1000, 0), (2000, 0),
                                 (4000, 0), (8000, 0), (16000, 0)] for a in ("equalizer", str(f), "1o", str(g))],
    "compressor": ["compand", "0.001,0.01", "-20,-20,0,-10", "0", "-90"],
    "pitch": ["pitch", SOX_PITCH_CENTS],
    "distortion": ["overdrive"],
    "overdrive": ["overdrive"],
    "tremolo": ["tremolo", "1", "20"],
    "echo": ["echo", "0.8", "0.7", "600", "0.25"],
    "flanger": ["flanger"],
    "phaser": ["phaser", "0.89", "0.85", "1", "0.24", "2", "-t"],
    # A gate as sox makes one: compand with everything below the threshold pushed down.
    "noisegate": ["compand", "0.001,0.01", "-inf,-50.1,-inf,-50,-50", "0", "-90"],
    "chorus": ["chorus", "0.7", "0.9", "55", "0.4", "0.25", "2", "-t"],
    "reverb": ["reverb"],
    "wawa": ["lowpass", "1000"],
    "superbass": ["bass", "12", "200"],
    "invert": ["vol", "-1"],
    # A delay line read at a swept distance, all of it wet: the vibrato's work.
    "vibrato": ["flanger", "0", "2", "0", "100", "5"],
}
# What sox has of the sixteen, in one chain.
SOX_CHAIN = (["equalizer", "250", "1.0q", "6"] + PEERS["compressor"] + ["overdrive"] + PEERS["echo"] +
             ["flanger"] + PEERS["chorus"] + PEERS["phaser"] + PEERS["tremolo"] + PEERS["pitch"] + ["reverb"] +
             PEERS["superbass"] + ["vol", "-1"])
EFFECTS = list(PEERS) + ["all"]


def cpu_seconds(cmd):
    """Runs cmd with its output thrown away; returns its CPU time (user + system)."""
    proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if proc.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed ({proc.returncode}): {err}")
    return usage.ru_utime + usage.ru_stime


def paired(ours, theirs, pairs):
    """CPU times of both sides and the ratio of each pair, the two run in turn (one warm-up pair first)."""
    cpu_seconds(ours)
    cpu_seconds(theirs)
    a, b, r = [], [], []
    for _ in range(pairs):
        a.append(cpu_seconds(ours))
        b.append(cpu_seconds(theirs))
        r.append(a[-1] / b[-1] if b[-1] > 0 else float("inf"))
    return a, b, r


def row(name, a, b, r, peer):
    print(f"| {name} | {statistics.median(a):.3f} | {statistics.median(b):.3f} | {statistics.median(r):.2f} "
          f"| {min(r):.2f}-{max(r):.2f} | {peer} |", flush=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build", help="the build folder (bench/fxstream, bin/libTelqua.so)")
    ap.add_argument("--pairs", type=int, default=7)
    ap.add_argument("--cpu", type=int, default=os.cpu_count() - 1, help="the core both sides are pinned to")
    ap.add_argument("--minutes", type=int, default=10)
    ap.add_argument("--library", help="the effects library (default: bin/libTelqua.so of the build)")
    ap.add_argument("--signal", choices=("tones", "music"), default="tones", help="the input fxstream writes")
    ap.add_argument("--input", help="the WAV file to stream (written if missing)")
    ap.add_argument("--no-load", action="store_true", help="leave out the table of library loads")
    ap.add_argument("effects", nargs="*", help="effects to run (default: all sixteen and the chain)")
    args = ap.parse_args()
    unknown = [e for e in args.effects if e not in EFFECTS]
    if unknown:
        ap.error(f"unknown effects {unknown}; choose from {EFFECTS}")
    args.effects = args.effects or EFFECTS

    build = os.path.abspath(args.build)
    driver = os.path.join(build, "bench", "fxstream")
    library = os.path.abspath(args.library) if args.library else os.path.join(build, "bin", "libTelqua.so")
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    stem = "stream" if args.signal == "tones" else args.signal
    path = args.input or os.path.join(cache, "orvane-bench", f"{stem}-{args.minutes}min.wav")
    if not os.path.exists(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run([driver, "--write", path + ".part", str(args.minutes * 60), args.signal], check=True)
        os.replace(path + ".part", path)
    # The library's window needs a video driver even while it stays hidden.
    os.environ.setdefault("SDL_VIDEODRIVER", "offscreen")
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    pin = ["taskset", "-c", str(args.cpu)]
    print(f"{args.minutes} min of 44.1 kHz stereo ({args.signal}) in 2048-frame blocks, {args.pairs} pairs on core {args.cpu}; "
          "CPU seconds, medians\n")

    if not args.no_load:
        floor = [*pin, driver, "--load", os.path.join(build, "bench", "libwindowfloor.so")]
        print("| load | library | floor (SDL2, pangocairo) | ratio | pairs | |\n|---|---|---|---|---|---|")
        for name in ("libTelqua.so", "libBrevix.so"):
            lib = os.path.join(build, "bin", name)
            if os.path.exists(lib):
                row(name, *paired([*pin, driver, "--load", lib], floor, args.pairs), "")
        print()

    print("| effect | ours | sox | ratio | pairs | sox effect |\n|---|---|---|---|---|---|")
    for name in args.effects:
        peer = SOX_CHAIN if name == "all" else PEERS[name]
        sox = [*pin, "sox", "-V1", path, "-n", *peer]
        label = "chain of sixteen (sox: twelve)" if name == "all" else name
        row(label, *paired([*pin, driver, library, path, name], sox, args.pairs), " ".join(peer))


if __name__ == "__main__":
    main()
