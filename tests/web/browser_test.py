"""The editor's page in a real browser: headless Chromium over the DevTools
protocol, real input events, and the canvas's pixels against pictures
painted from the figures alone, as the window tests check them. The tests
are in one file for each part of the page, the server's apart.

    browser_test.py PAGE_DIR BIN_DIR [unittest arguments]

PAGE_DIR is the web build's page folder; BIN_DIR holds the native build's
figure-pictures and diagram-replay. A test or a class is named as unittest
names it in this module (Endings, Editing.test_..., -k quick_click)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))

import drawing_tests  # noqa: E402
import export_tests  # noqa: E402
import install_tests  # noqa: E402
import layout_tests  # noqa: E402
import server_tests  # noqa: E402
import session_tests  # noqa: E402
import start_tests  # noqa: E402
from page_case import run  # noqa: E402

PARTS = (drawing_tests, export_tests, session_tests, layout_tests, start_tests, install_tests, server_tests)


if __name__ == '__main__':
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    for part in PARTS:
        for name in dir(part):
            value = getattr(part, name)
            if isinstance(value, type) and issubclass(value, unittest.TestCase) and value.__module__ == part.__name__:
                globals()[name] = value
    run.start(sys.argv[1], sys.argv[2])
    try:
        result = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2, exit=False).result
    finally:
        run.stop()
    sys.exit(not result.wasSuccessful())
