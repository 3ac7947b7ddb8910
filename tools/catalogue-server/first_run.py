#!/usr/bin/env python3
"""Points a program folder's settings at the local catalogue server for one run.

    first_run.py needs-server QUENZO_INI          exit 0 when the settings name no catalogue server
    first_run.py point QUENZO_INI DATA_URL CLIP_URL   write both server keys
    first_run.py unpoint QUENZO_INI DATA_URL      remove both keys again if they still hold what
                                                  `point` wrote
    first_run.py hold QUENZO_INI DATA_URL CLIP_URL    `point`, print "pointed", and `unpoint` once
                                                  standard input ends; interrupts and SIGTERM
                                                  are ignored meanwhile

The settings file is in GB18030, section [Ardento]. A server counts as named when the data key
holds more than 16 characters (what the program itself takes) or the local test mode is on.
"""

import os
import signal
import sys

SECTION = "Ardento"
DATA_KEY = "广告制作参数访问路径"
CLIP_KEY = "广告制作内容访问路径"
MODE_KEY = "软件运行版本"
LOCAL_TEST_MODE = "5731"


def read_lines(path):
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        return f.read().decode("gb18030", errors="replace").splitlines()


def write_lines(path, lines):
    data = ("\n".join(lines) + "\n").encode("gb18030")
    temp = path + ".first-run"
    with open(temp, "wb") as f:
        f.write(data)
    os.replace(temp, path)


def section_range(lines):
    """(start, end) of the section's key lines; start is None when the section is missing."""
    start = None
    for i, line in enumerate(lines):
        name = line.strip()
        if name.startswith("[") and name.endswith("]"):
            if start is not None:
                return start, i
            if name[1:-1].strip().lower() == SECTION.lower():
                start = i + 1
    return start, len(lines)


def get(lines, key):
    start, end = section_range(lines)
    if start is None:
        return None
    for line in lines[start:end]:
        k, sep, v = line.partition("=")
        if sep and k.strip() == key:
            return v.strip()
    return None


def put(lines, key, value):
    start, end = section_range(lines)
    if start is None:
        lines.append("[" + SECTION + "]")
        start = end = len(lines)
    for i in range(start, end):
        k, sep, _ = lines[i].partition("=")
        if sep and k.strip() == key:
            if value is None:
                del lines[i]
            else:
                lines[i] = key + "=" + value
            return
    if value is not None:
        lines.insert(end, key + "=" + value)


def needs_server(path):
    lines = read_lines(path)
    if get(lines, MODE_KEY) == LOCAL_TEST_MODE:
        return False
    return len(get(lines, DATA_KEY) or "") <= 16


def point(path, data_url, clip_url):
    lines = read_lines(path)
    put(lines, DATA_KEY, data_url)
    put(lines, CLIP_KEY, clip_url)
    write_lines(path, lines)


def unpoint(path, data_url):
    lines = read_lines(path)
    if get(lines, DATA_KEY) == data_url:
        put(lines, DATA_KEY, None)
        put(lines, CLIP_KEY, None)
        write_lines(path, lines)


def hold(path, data_url, clip_url):
    # Started with the run, so that its end waits for no interpreter to start. The program may still
    # be writing its settings when the terminal's Ctrl+C or a SIGTERM reaches the whole group: only
    # the end of the input, after the program has ended, takes the keys out.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    point(path, data_url, clip_url)
    print("pointed", flush=True)
    sys.stdin.read()
    unpoint(path, data_url)


def main(argv):
    if len(argv) >= 2 and argv[0] == "needs-server":
        return 0 if needs_server(argv[1]) else 1
    if len(argv) == 4 and argv[0] == "point":
        point(argv[1], argv[2], argv[3])
        return 0
    if len(argv) == 3 and argv[0] == "unpoint":
        unpoint(argv[1], argv[2])
        return 0
    if len(argv) == 4 and argv[0] == "hold":
        hold(argv[1], argv[2], argv[3])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
