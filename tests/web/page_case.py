"""What the browser tests share: one headless Chromium and one server of the
page for the whole run, and the test case that opens the editor's page in a
tab of its own.

The runner, browser_test.py, names the folders and starts the browser and
the server before the first test (start) and takes them down after the last
(stop)."""

import os
import subprocess
import sys
import tempfile
import time
import unittest

import devtools
from editor_page import PATIENCE, EditorPage, PageServer, Pictures, forget_drawings, png_rgb

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')


class Run:
    """The run's folders, its browser and the page's server, with more files
    for the server by path (served)."""

    def __init__(self):
        self.page_dir = self.bin_dir = None
        self.browser = self.server = self.pictures = None
        self.served = {}

    def start(self, page_dir, bin_dir):
        self.page_dir, self.bin_dir = page_dir, bin_dir
        self.browser = devtools.Browser()
        self.server = PageServer(page_dir, self.served)
        self.pictures = Pictures(os.path.join(bin_dir, 'figure-pictures'))

    def stop(self):
        self.server.close()
        self.browser.close()


run = Run()


class PageTest(unittest.TestCase):
    before_load = ''
    query = ''

    def setUp(self):
        self.started_at = time.monotonic()
        # The page keeps its drawing; each test starts without one.
        blank = run.browser.new_page()
        forget_drawings(blank, run.server.url)
        blank.close()
        self.editor = EditorPage(run.browser, run.server.url + self.query, run.pictures, self.before_load)
        self.addCleanup(self.editor.close)

    def tearDown(self):
        sys.stderr.write(f'{time.monotonic() - self.started_at:.2f} s ')

    def start(self):
        self.assertTrue(self.editor.started(), 'the page showed no first picture')

    def expect_screen(self, figures, moment):
        self.assertEqual(self.editor.wait_for_screen(figures), '', moment)

    def expect_end(self, text):
        self.assertEqual(self.editor.ended_text(), text)
        self.assertTrue(self.editor.page.evaluate("document.getElementById('canvas').getClientRects().length === 0"),
                        'the canvas is gone')


def downloaded(folder, ending):
    """The name of a file ending so that the browser saved into folder; it
    gives the file its name only once it is whole."""
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        new = [name for name in os.listdir(folder) if name.endswith(ending)]
        if new:
            return new[0]
        time.sleep(0.05)
    raise AssertionError(f'no {ending} file was saved')


def replayed(script_text):
    """diagram-replay's picture of a script, as RGB."""
    with tempfile.TemporaryDirectory() as folder:
        script = os.path.join(folder, 'session.script')
        with open(script, 'w') as file:
            file.write(script_text)
        return replayed_file(script)


def replayed_file(script):
    with tempfile.TemporaryDirectory() as folder:
        picture = os.path.join(folder, 'session.png')
        subprocess.run([os.path.join(run.bin_dir, 'diagram-replay'), script, picture], check=True, timeout=60)
        return png_rgb(picture)[2]




def program_icon(size):
    """The icon as the program draws it, magnified as icon-maker does: the
    icon script's square of 16 pixels at the screen's top left, as RGB."""
    with open(os.path.join(TOP, 'packaging', 'icon.script')) as file:
        screen = replayed(file.read())
    at = [((y * 16 // size) * 640 + x * 16 // size) * 3 for y in range(size) for x in range(size)]
    return b''.join(screen[i:i + 3] for i in at)
