#!/usr/bin/env python3
"""The helper that holds the settings pointed at the local server while the program runs: the keys
are in once it says so, stay through the signals a terminal sends the whole group, and come out
when its input ends, leaving every other line as it was."""

import os
import signal
import subprocess
import sys
import tempfile
import unittest

HELPER = sys.argv.pop(1) if len(sys.argv) > 1 else None
DATA = "http://127.0.0.1:4321/mp3web/testjson/"
CLIP = "http://127.0.0.1:4321/mp3web/mp3key/"
OTHER = "[Ardento]\n软件界面颜色=1075884\n"


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("gb18030")


class Hold(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.ini = os.path.join(self.folder.name, "Quenzo.ini")
        with open(self.ini, "wb") as f:
            f.write(OTHER.encode("gb18030"))
        self.helper = subprocess.Popen([sys.executable, HELPER, "hold", self.ini, DATA, CLIP], stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, text=True)

    def tearDown(self):
        if self.helper.poll() is None:
            self.helper.kill()
            self.helper.wait()
        self.folder.cleanup()

    def test_keys_stay_through_signals_and_go_when_the_input_ends(self):
        self.assertEqual(self.helper.stdout.readline().strip(), "pointed")
        text = read(self.ini)
        self.assertIn("广告制作参数访问路径=" + DATA, text)
        self.assertIn("广告制作内容访问路径=" + CLIP, text)
        # Ignored signals are dropped as they are sent; any other would end the helper with them.
        for sig in (signal.SIGINT, signal.SIGTERM):
            self.helper.send_signal(sig)
        self.assertIn(DATA, read(self.ini), "the program may still be writing its settings")

        self.helper.stdin.close()
        self.assertEqual(self.helper.wait(timeout=60), 0, "ended by the end of its input, not by a signal")
        self.assertEqual(read(self.ini), OTHER)


if __name__ == "__main__":
    unittest.main()
