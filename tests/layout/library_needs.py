#!/usr/bin/env python3
"""Checks what each program and library of the program folder needs: python3 library_needs.py <program folder>.

Every program and shared object in the folder (the tools' programs land there too) must need exactly
the libraries NEEDS gives it, beside the C and C++ runtime: nothing more, which a static library's
batch-mates could bring in when sources compile in batches, and nothing less, which leaves the table
stale. So a plain tree and a batched tree pass only with the same needs.

The start program carries no RUNPATH or RPATH: the loader then never looks in the program folder for
what it needs (the C++ runtime among it), so no file an update replaces can keep it from starting.

Then a library's NEEDED entries are followed through every library the loader finds for them (what
`ldd` lists), and each file of FORBIDDEN may reach none of the names it forbids. A break names the
chain of NEEDED entries that brings the library in. `--self-test <program folder>` shows that the
check finds the network and speech libraries where they belong.
"""
import os
import re
import subprocess
import sys

# What a window and its drawing never need: the network, its TLS and Kerberos, and speech.
NO_NETWORK_OR_SPEECH = ["libcurl", "libssl", "libgnutls", "libkrb5", "libespeak-ng"]

# What a program that only decodes never needs: windows, drawing and sound besides the above.
NO_WINDOW = NO_NETWORK_OR_SPEECH + ["libplatform", "libSDL2", "libX11", "libcairo", "libpango", "libasound"]

# What the start program loads before the program proper: no X, cairo or pango, which its box opens
# only when it shows (a broken system X or cairo then stops no start that needs no box).
NO_BOX_LIBRARY = ["libX11", "libxcb", "libXext", "libXrender", "libcairo", "libpango", "libgobject", "libglib",
                  "libfontconfig", "libfreetype", "libharfbuzz"]

# File in the program folder: the names (prefixes) it may not bring in. The effects and voice
# libraries share the window layer (libplatform.so) with the program, so the layer is held to the same.
FORBIDDEN = {
    "Orvane": NO_BOX_LIBRARY,
    "libTelqua.so": NO_NETWORK_OR_SPEECH,
    "libBrevix.so": NO_NETWORK_OR_SPEECH,
    "libplatform.so": NO_NETWORK_OR_SPEECH,
    "mpadec": NO_WINDOW,
}

# Each program and shared object of the program folder: the libraries it needs itself (NEEDED names
# up to ".so"), the runtime left out.
NEEDS = {
    # The program file ends a stopped update before it opens the program proper, whatever mix of
    # files the folder holds: it needs no library of the program folder, and none for the box it shows
    # when it cannot (it opens the system's X and text libraries then).
    "Orvane": [],
    "libOrvane.so": ["libjpeg", "libmp3kit", "libplatform_speech", "libplatform_inet", "libplatform", "libjsoncpp",
                     "libcrypto", "libvemopcmchange"],
    "Pelluck": ["libplatform", "libminizip", "libz"],
    "libTelqua.so": ["libplatform"],
    "libBrevix.so": ["libplatform"],
    "libmp3kit.so": ["libmpg123"],
    "libplatform.so": ["libpangocairo-1.0", "libpango-1.0", "libgobject-2.0", "libcairo", "libpng16", "libSDL2-2.0",
                       "libX11", "libXext", "libasound"],
    "libplatform_inet.so": ["libcurl"],
    "libplatform_speech.so": ["libplatform", "libespeak-ng", "libsoxr"],
    "libquorbel.so": ["libmp3lame"],
    "libvemopcmchange.so": ["libsoxr"],
    "mpadec": [],
    "windemo": ["libplatform"],
}

# Files the loader must resolve without the program folder: no RUNPATH or RPATH of their own.
NO_SEARCH_PATH = ["Orvane"]

# The C and C++ runtime and the sanitizers' runtimes, which every file may need.
RUNTIME = {"libc", "libm", "libstdc++", "libgcc_s", "ld-linux-x86-64", "libpthread", "libdl", "librt",
           "libasan", "libubsan", "libtsan", "liblsan"}

# The layer's network and speech parts, each of which must show the check what it brings.
BREAKS = {
    "libplatform_inet.so": "libcurl",
    "libplatform_speech.so": "libespeak-ng",
}

LDD_LINE = re.compile(r"^\s*(\S+)\s+=>\s+(\S+)")
NEEDED = re.compile(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]")
SEARCH_PATH = re.compile(r"\((RUNPATH|RPATH)\)\s+Library r(?:un)?path: \[([^\]]*)\]")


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


def search_paths(path):
    """The RUNPATH and RPATH entries of the file's dynamic section."""
    out = subprocess.run(["readelf", "-d", "-W", path], capture_output=True, text=True, check=True).stdout
    return [f"{kind} {value}" for kind, value in SEARCH_PATH.findall(out)]


def own_search_paths(folder, names):
    """A line for each file of `names` whose dynamic section names a library search path."""
    found = []
    for name in names:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            found.append(f"{name}: not built in {folder}")
            continue
        found.extend(f"{name}: carries {entry}, so the loader looks for its runtime in the program folder"
                     for entry in search_paths(path))
        inside = os.path.realpath(folder) + os.sep
        found.extend(f"{name}: loads {lib} from the program folder" for lib, where in sorted(loaded(path).items())
                     if os.path.realpath(where).startswith(inside))
    return found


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


def stem(name):
    return name.split(".so")[0]


def is_elf(path):
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


def needs(folder):
    """Each file whose NEEDED entries differ from its line in NEEDS, and each ELF file without a line."""
    found = []
    files = sorted(f for f in os.listdir(folder) if os.path.isfile(os.path.join(folder, f)))
    for name in files:
        path = os.path.join(folder, name)
        if not is_elf(path):
            continue
        if name not in NEEDS:
            found.append(f"{name}: not in the table NEEDS of {os.path.basename(__file__)}")
            continue
        has = {stem(dep) for dep in needed(path)} - RUNTIME
        want = set(NEEDS[name])
        for dep in sorted(has - want):
            found.append(f"{name}: needs {dep}, which the table does not give it")
        for dep in sorted(want - has):
            found.append(f"{name}: does not need {dep}, which the table gives it")
    for name in sorted(set(NEEDS) - set(files)):
        found.append(f"{name}: not built in {folder}")
    return found


def check(folder):
    found = needs(folder) + own_search_paths(folder, NO_SEARCH_PATH)
    for library, forbidden in FORBIDDEN.items():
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
    # A library the table leaves out, and one it names that is not needed, are each found.
    for name, libs in NEEDS.items():
        if not libs:
            continue
        saved = NEEDS[name]
        NEEDS[name] = libs[1:] + ["libnot-linked"]
        found = needs(folder)
        NEEDS[name] = saved
        for line in (f"{name}: needs {libs[0]}, which", f"{name}: does not need libnot-linked"):
            if not any(f.startswith(line) for f in found):
                print(f"self-test: the table changed for {name}, and the check did not say '{line}'")
                failed = 1
    # A program that does carry a search path is found: Pelluck keeps $ORIGIN for libplatform.so.
    if not own_search_paths(folder, ["Pelluck"]):
        print("self-test: Pelluck carries a RUNPATH, and the check of search paths did not say so")
        failed = 1
    if not failed:
        print(f"self-test: the check finds what each of the {len(BREAKS)} network and speech libraries brings in, "
              f"every difference from the table of needs and a program's own library search path")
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
        print(f"{len(found)} difference{'' if len(found) == 1 else 's'} from what each program and library uses")
        return 1
    counts = ", ".join(f"{name} {len(loaded(os.path.join(argv[1], name)))}" for name in FORBIDDEN)
    print(f"{len(NEEDS)} programs and libraries need what they use and nothing more (libraries loaded: {counts})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
