#!/usr/bin/env python3
"""Checks what loading a library brings in: python3 library_needs.py <program folder>.

A library's NEEDED entries are followed through every library the loader finds for them (what
`ldd` lists), and each library of LIBRARIES may reach none of the names it forbids. A break names
the chain of NEEDED entries that brings the library in. `--self-test <program folder>` shows that
the check finds the network and speech libraries where they belong.
"""
import os
import re
import subprocess
import sys

# What a window and its drawing never need: the network, its TLS and Kerberos, and speech.
NO_NETWORK_OR_SPEECH = ["libcurl", "libssl", "libgnutls", "libkrb5", "libespeak-ng"]

# Library in the program folder: the names (prefixes) it may not bring in. The effects and voice
# libraries share the window layer (libplatform.so) with the program, so the layer is held to the same.
LIBRARIES = {
    "libTelqua.so": NO_NETWORK_OR_SPEECH,
    "libBrevix.so": NO_NETWORK_OR_SPEECH,
    "libplatform.so": NO_NETWORK_OR_SPEECH,
}

# The layer's network and speech parts, each of which must show the check what it brings.
BREAKS = {
    "libplatform_inet.so": "libcurl",
    "libplatform_speech.so": "libespeak-ng",
}

LDD_LINE = re.compile(r"^\s*(\S+)\s+=>\s+(\S+)")
NEEDED = re.compile(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]")


def loaded(path):
    """Name -> path of every library the loader finds for `path` (ldd), or raises on a missing one."""
    out = subprocess.run(["ldd", path], capture_output=True, text=True, check=True).stdout
    found = {}
    for line in out.splitlines():
        m = LDD_LINE.match(line)
        if not m:
            continue
        if m.group(2) == "not":
            raise RuntimeError(f"{path}: {m.group(1)} not found")
        found[m.group(1)] = m.group(2)
    return found


def needed(path):
    out = subprocess.run(["readelf", "-d", "-W", path], capture_output=True, text=True, check=True).stdout
    return NEEDED.findall(out)


def chains(path):
    """Each library `path` brings in, with the chain of NEEDED entries that first reaches it."""
    where = loaded(path)
    reached = {}
    queue = [(path, [])]
    while queue:
        file, chain = queue.pop(0)
        for dep in needed(file):
            if dep in reached or dep not in where:
                continue
            reached[dep] = chain + [dep]
            queue.append((where[dep], reached[dep]))
    # Whatever the loader lists beyond the NEEDED entries still counts, without a chain.
    for name in where:
        reached.setdefault(name, [name])
    return reached


def breaks(path, forbidden):
    top = os.path.basename(path)
    return sorted(" -> ".join([top] + chain) for name, chain in chains(path).items()
                  if any(name.startswith(prefix) for prefix in forbidden))


def check(folder):
    found = []
    for library, forbidden in LIBRARIES.items():
        path = os.path.join(folder, library)
        if not os.path.exists(path):
            found.append(f"{library}: not built in {folder}")
            continue
        found.extend(breaks(path, forbidden))
    return found


def self_test(folder):
    failed = 0
    for library, expected in BREAKS.items():
        path = os.path.join(folder, library)
        found = breaks(path, NO_NETWORK_OR_SPEECH) if os.path.exists(path) else []
        if not any(line.split(" -> ")[-1].startswith(expected) for line in found):
            print(f"self-test: {library} should reach {expected}; found {found or 'nothing (or not built)'}")
            failed = 1
    if not failed:
        print(f"self-test: the check finds what each of the {len(BREAKS)} network and speech libraries brings in")
    return failed


def main(argv):
    if len(argv) == 3 and argv[1] == "--self-test":
        return self_test(argv[2])
    if len(argv) != 2:
        print(__doc__)
        return 2
    found = check(argv[1])
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} librar{'y' if len(found) == 1 else 'ies'} brought in that the libraries do not use")
        return 1
    counts = ", ".join(f"{library} {len(loaded(os.path.join(argv[1], library)))}" for library in LIBRARIES)
    print(f"the libraries bring in nothing they do not use (libraries loaded: {counts})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
