"""scripts/web, the page's server: the port it takes and how it serves the
files."""

import os
import socket
import subprocess
import unittest
import urllib.request

from page_case import TOP, run


class WebScript(unittest.TestCase):
    """scripts/web, which builds the page and serves it."""

    def test_a_port_in_use_is_told_in_one_line_before_anything_is_built(self):
        with socket.socket() as taken:
            taken.bind(('127.0.0.1', 0))
            taken.listen()
            port = taken.getsockname()[1]
            done = subprocess.run([os.path.join(TOP, 'scripts', 'web')], env={**os.environ, 'PORT': str(port)},
                                  capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, '', 'nothing was built')
        self.assertRegex(done.stderr, rf'^web: port {port} is taken [^\n]*\n$')

    # Every file revalidated on each load: a rebuild is never met by a stale
    # file from the browser's cache.
    def test_the_page_is_served_to_be_revalidated_on_every_load(self):
        for name, kind in (('', 'text/html'), ('diagram.wasm', 'application/wasm'),
                           ('diagram.js', 'text/javascript')):
            with self.subTest(name), urllib.request.urlopen(run.server.url + name) as answer:
                self.assertEqual(answer.headers['Cache-Control'], 'no-cache')
                self.assertEqual(answer.headers['Content-Type'], kind)
                answer.read()
