"""The editor's page in a real browser: headless Chromium over the DevTools
protocol, real input events, and the canvas's pixels against pictures
painted from the figures alone, as the window tests check them. The tests
are in one file for each part of the page, the server's apart, NAME_tests.py
beside this one.

    browser_test.py PAGE_DIR BIN_DIR [unittest arguments]

PAGE_DIR is the web build's page folder; BIN_DIR holds the native build's
figure-pictures and diagram-replay. A test or a class is named as unittest
names it in this module (Endings, Editing.test_..., -k quick_click)."""

import importlib
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'support'))

from page_case import run  # noqa: E402

# Every file of tests beside this one, NAME_tests.py: a new part of the page
# is a new file.
PARTS = [importlib.import_module(name[:-len('.py')]) for name in sorted(os.listdir(HERE)) if name.endswith('_tests.py')]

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
