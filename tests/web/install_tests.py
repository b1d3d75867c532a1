"""The page installed as an app, and offline once visited."""

import json
import os
import re
import shutil
import tempfile
import time
import unittest

from editor_page import PATIENCE, EditorPage, PageServer, element, png_rgb
from page_case import TOP, PageTest, replayed, run


ICON_SIDE = 16


class Installable(PageTest):
    # The browser finds an app to install: a manifest with a name, an id,
    # colours, the session files it opens, pictures of it, and icons that
    # are the program's own icon square, magnified without smoothing.
    def test_the_page_installs_as_an_app_with_the_icon_the_program_draws(self):
        self.start()
        manifest = self.editor.page.call('Page.getAppManifest')
        self.assertEqual(manifest['errors'], [])
        data = json.loads(manifest['data'])
        self.assertEqual(data['name'], 'diagram')
        self.assertEqual(data['id'], './')
        self.assertEqual(data['file_handlers'][0]['accept'], {'application/x-diagram-session': ['.diagram']})
        for shot in data['screenshots']:
            with self.subTest(shot['src']):
                width, height, _ = png_rgb(os.path.join(run.page_dir, shot['src']))
                self.assertEqual(f'{width}x{height}', shot['sizes'])
        self.assertEqual(self.editor.page.call('Page.getInstallabilityErrors')['installabilityErrors'], [])
        with open(os.path.join(TOP, 'packaging', 'icon.script')) as file:
            screen = replayed(file.read())
        for size in (192, 512):
            with self.subTest(size):
                width, height, pixels = png_rgb(os.path.join(run.page_dir, f'icon-{size}.png'))
                self.assertEqual((width, height), (size, size))
                at = [(y * ICON_SIDE // size * 640 + x * ICON_SIDE // size) * 3 for y in range(size)
                      for x in range(size)]
                self.assertEqual(pixels, b''.join(screen[i:i + 3] for i in at))


class Offline(unittest.TestCase):
    """The page from a copy of its folder on a server of its own, which
    the test stops: the network is gone."""

    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        for name in os.listdir(run.page_dir):
            shutil.copy(os.path.join(run.page_dir, name), self.folder)
        self.server = PageServer(self.folder)
        self.addCleanup(self.server.close)
        self.editor = EditorPage(run.browser, self.server.url, run.pictures)
        self.addCleanup(self.editor.close)
        self.assertTrue(self.editor.started(), 'the page showed no first picture')

    def kept_builds(self):
        return self.editor.page.evaluate('caches.keys()', wait=True)

    def wait_until_kept(self, build):
        deadline = time.monotonic() + PATIENCE
        while self.kept_builds() != [f'diagram-page-{build}'] and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(self.kept_builds(), [f'diagram-page-{build}'])
        self.assertTrue(self.editor.page.wait_until('navigator.serviceWorker.controller !== null'))

    def build(self):
        with open(os.path.join(self.folder, 'service-worker.js')) as file:
            return re.search(r"""\bBUILD\s*=\s*["'](\w+)["']""", file.read()).group(1)

    def go_offline_and_draw(self, moment):
        self.server.close()
        self.editor.reload()
        self.assertTrue(self.editor.started(), f'{moment}: no first picture without a network')
        a, b = (120, 100), (330, 260)
        self.editor.draw('ellipse', a, b)
        self.assertEqual(self.editor.wait_for_screen([element('ellipse', a, b)]), '', moment)

    def test_after_one_visit_the_page_opens_and_draws_without_a_network(self):
        self.wait_until_kept(self.build())
        self.go_offline_and_draw('offline after one visit')

    # A rebuild, some seconds later (a file's time as HTTP gives it is in
    # whole seconds): new files and a service worker with a new build name.
    # The next load uses them, and so does the next load without a network.
    def test_a_rebuilt_page_is_used_on_the_next_load_and_then_kept_for_offline(self):
        old = self.build()
        self.wait_until_kept(old)
        new = 'rebuilt' + old[7:]
        for name, rebuilt in (('service-worker.js', lambda text: text.replace(old, new, 1)),
                              ('page.js', lambda text: text + '\nwindow.rebuilt = 1;\n')):
            path = os.path.join(self.folder, name)
            with open(path) as file:
                text = file.read()
            with open(path, 'w') as file:
                file.write(rebuilt(text))
            later = time.time() + 5
            os.utime(path, (later, later))
        self.editor.reload()
        self.assertTrue(self.editor.started())
        self.assertEqual(self.editor.page.evaluate('window.rebuilt'), 1, 'the rebuilt page.js on the next load')
        self.wait_until_kept(new)
        self.go_offline_and_draw('offline after the rebuild')
        self.assertEqual(self.editor.page.evaluate('window.rebuilt'), 1, 'the rebuilt page.js kept')
