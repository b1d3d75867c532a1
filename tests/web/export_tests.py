"""The drawing taken out of the page and brought back: SVG and PNG exports,
the clipboard, a link, and pictures that open again, against diagram-replay's
pictures of the same session."""

import base64
import itertools
import os
import random
import re
import subprocess
import tempfile
import time
import zlib

from editor_page import PATIENCE, ALT_L, FINGER, EditorPage, element, png_rgb
from generated_sessions import SESSION_HEADER
from session_storage import plant_session, raw_session, session_text, stored_keys
from page_case import PageTest, downloaded, replayed, replayed_file, run

METADATA = re.compile(r'<metadata>.*?</metadata>\n?', re.S)


def replay(arguments):
    subprocess.run([os.path.join(run.bin_dir, 'diagram-replay')] + arguments, check=True, timeout=60,
                   capture_output=True)


def native_pictures(text, folder, scale):
    """diagram-replay's SVG and its PNG without the cursor of a session."""
    script = os.path.join(folder, 'native.diagram')
    with open(script, 'w') as file:
        file.write(text)
    svg, png = os.path.join(folder, 'native.svg'), os.path.join(folder, 'native.png')
    replay([script, svg])
    replay(['--no-cursor', '--scale', str(scale), script, png])
    return svg, png


def read(path):
    with open(path, encoding='utf-8') as file:
        return file.read()


class Exports(PageTest):
    """A drawing in a session of its own, taken out while the editor runs."""
    names = itertools.count()
    figures = (('line', (40, 50), (300, 200)), ('rectangle', (100, 120), (400, 300)),
               ('ellipse', (320, 60), (600, 260)))
    drawn = tuple(element(*figure) for figure in figures)

    def setUp(self):
        self.name = f'export-{os.getpid()}-{next(Exports.names)}'
        self.query = f'?session={self.name}'
        super().setUp()
        self.start()
        for figure in self.figures:
            self.editor.draw(*figure)
        self.editor.point_to((500, 420))
        self.assertEqual(self.editor.wait_for_screen(list(self.drawn)), '', 'the drawing')
        # The pointer's rest is kept a moment later; the pictures carry it.
        deadline = time.monotonic() + PATIENCE
        while 'move 500 420' not in self.stored() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.editor.choose('export-open')

    def stored(self):
        return session_text(raw_session(self.editor.page, self.name))

    def click(self, element_id):
        self.editor.page.click(*self.editor.centre_of(element_id), 'left')

    def said(self, moment):
        text = self.editor.page.wait_until("document.getElementById('export-said').textContent")
        self.assertTrue(text, moment)
        return text

    def allow_clipboard(self):
        origin = run.server.url.split('?')[0].rsplit('/', 1)[0]
        run.browser.grant_permissions(['clipboardReadWrite', 'clipboardSanitizedWrite'], origin)

    def choose_scale(self, scale):
        self.editor.page.evaluate(f"document.getElementById('export-scale').value = '{scale}'")

    # Each export downloads while the editor goes on (each in a test of its
    # own: the browser asks before a tab's second download): the SVG is
    # diagram-replay's of the same session but for the compressed session
    # it carries, the PNG its picture without the cursor at the chosen
    # scale, and each opens again natively as the drawing.
    def test_the_svg_export_downloads_as_diagram_replay_writes_it_and_reopens_natively(self):
        self.expect_export('export-svg', '.svg', lambda svg, native_svg, _: self.assertEqual(
            METADATA.sub('', read(svg)), METADATA.sub('', read(native_svg))))

    def test_the_png_export_downloads_at_the_chosen_scale_and_reopens_natively(self):
        self.choose_scale(2)
        self.expect_export('export-png', '.png', lambda png, _, native_png: self.assertEqual(
            png_rgb(png), png_rgb(native_png)))

    def expect_export(self, button, ending, same_as_native):
        with tempfile.TemporaryDirectory() as folder:
            run.browser.call('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': folder})
            self.click(button)
            picture = os.path.join(folder, downloaded(folder, ending))
            self.assertRegex(os.path.basename(picture), r'^diagram-\d{4}-\d\d-\d\d-\d{6}\.(svg|png)$')
            native = tempfile.mkdtemp(dir=folder)
            native_svg, native_png = native_pictures(self.stored(), native, 2)
            same_as_native(picture, native_svg, native_png)
            again = os.path.join(folder, 'again.png')
            replay([picture, again])
            expected = replayed_file(os.path.join(native, 'native.diagram'))
            self.assertEqual(png_rgb(again)[2], expected, 'it replays to the session\'s picture')
            self.editor.draw('line', (10, 400), (200, 470))
            self.assertEqual(self.editor.wait_for_screen(
                list(self.drawn) + [element('line', (10, 400), (200, 470))]), '', 'the editor goes on')
            self.assertEqual([key for key in self.stored().split('\n') if key.startswith('key')],
                             ['key alt+l', 'key alt+r', 'key alt+e', 'key alt+l'])
            picker = self.editor.page.call('Runtime.evaluate', expression="document.getElementById('session-file')")
            self.editor.page.call('DOM.setFileInputFiles', files=[picture], objectId=picker['result']['objectId'])
            self.editor.browser.wait_for_event('Page.loadEventFired', self.editor.page.session)
            self.start()
            self.assertRegex(self.editor.page.evaluate('location.search'), r'^\?session=diagram-')
            self.assertEqual(self.editor.wait_for_picture(expected, None), '', 'it opens again in the page')

    # The clipboard holds the PNG of the screen without the cursor.
    def test_copy_puts_the_picture_on_the_clipboard(self):
        self.allow_clipboard()
        self.choose_scale(1)
        self.click('copy-picture')
        self.assertIn('on the clipboard', self.said('copied'))
        data = self.editor.page.evaluate(
            "navigator.clipboard.read().then(items => items[0].getType('image/png')).then(blob => blob.arrayBuffer())"
            ".then(buffer => { let text = ''; for (const b of new Uint8Array(buffer)) text += String.fromCharCode(b);"
            " return btoa(text); })", wait=True)
        with tempfile.TemporaryDirectory() as folder:
            _, native_png = native_pictures(self.stored(), folder, 1)
            self.assertEqual(png_rgb(base64.b64decode(data)), png_rgb(native_png))

    # The link opens the same canvas in a fresh profile, as a new session of
    # its own that goes on as any does.
    def test_a_link_opens_the_same_canvas_as_a_new_session_that_goes_on(self):
        self.allow_clipboard()
        self.click('copy-link')
        self.assertIn('The link is on the clipboard', self.said('the link'))
        link = self.editor.page.evaluate("document.getElementById('export-link').value")
        self.assertEqual(self.editor.page.evaluate('navigator.clipboard.readText()', wait=True), link)
        self.assertRegex(link, r'#session=[A-Za-z0-9_-]+$')
        expected = replayed(self.stored())
        self.editor = self.fresh_page(link)
        self.assertEqual(self.editor.page.evaluate('location.search + location.hash'), '?session=link')
        self.assertEqual(self.editor.wait_for_picture(expected, None), '', 'the same canvas')
        self.editor.draw('line', (10, 400), (200, 470))
        self.assertEqual(self.editor.wait_for_screen(list(self.drawn) + [element('line', (10, 400), (200, 470))]),
                         '', 'it goes on')
        kept = session_text(raw_session(self.editor.page, 'link'))
        self.assertTrue(kept.startswith(SESSION_HEADER + 'key alt+l\n'), kept[:200])
        self.assertEqual(kept.count('key alt+l'), 2)

    def opened(self, url, context=None):
        page = EditorPage(run.browser, url, run.pictures, context=context)
        self.addCleanup(page.close)
        self.assertTrue(page.started(), 'the page showed no first picture')
        return page

    # A profile of its own, as someone else's browser, which keeps nothing.
    def fresh_page(self, url):
        context = run.browser.new_context()
        self.addCleanup(run.browser.dispose_context, context)
        return self.opened(url, context)

    # A session too long for a link says so and offers the file instead.
    def test_a_session_too_long_for_a_link_says_so_and_offers_the_file(self):
        place = random.Random(29)
        moves = ''.join(f'move {place.randrange(640)} {place.randrange(480)}\n' for _ in range(40000))
        plant_session(self.editor.page, 'long-' + self.name, moved=[[[0], SESSION_HEADER + moves]])
        self.editor = self.opened(f'{run.server.url}?session=long-{self.name}')
        self.editor.choose('export-open')
        self.click('copy-link')
        said = self.said('too long')
        self.assertRegex(said, r'^The session is too long for a link \(\d+ KB compressed; a link holds 64 KB\)')
        self.assertFalse(self.editor.page.evaluate("document.getElementById('export-session-file').hidden"))
        self.assertEqual(self.editor.page.evaluate("document.getElementById('export-link').value"), '')
        # The file offered is the menu's own, and a finger's first tap soon
        # after a drag on the screen takes it.
        self.editor.pointing = FINGER
        self.editor.type(ALT_L)
        self.editor.drag_to((100, 100), (200, 150))
        self.editor.release()
        time.sleep(0.2)
        with tempfile.TemporaryDirectory() as folder:
            run.browser.call('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': folder})
            self.editor.choose('export-session-file', tap=True)
            name = downloaded(folder, '.diagram')
            self.assertEqual(name, f'long-{self.name}.diagram')
            self.assertTrue(read(os.path.join(folder, name)).startswith(SESSION_HEADER + moves))


class HostileLinks(PageTest):
    """A fragment that is no whole session is refused by name, and nothing of
    it is kept: the page opens its own drawing as ever."""

    def test_a_fragment_that_is_no_session_is_refused_and_nothing_is_kept(self):
        not_session = base64.urlsafe_b64encode(zlib.compress(b'key alt+l\nfly away\n')).decode().rstrip('=')
        bad_session = base64.urlsafe_b64encode(
            zlib.compress((SESSION_HEADER + 'key alt+l\nfly away\n').encode())).decode().rstrip('=')
        bomb = base64.urlsafe_b64encode(zlib.compress(b'#' * (80 << 20), 9)).decode().rstrip('=')
        for count, (fragment, why) in enumerate((('!!!', 'it holds no compressed session'),
                              ('AAAA', 'the session it carries is damaged'),
                              (bomb, 'the session it carries is longer than a session may be'),
                              (not_session, 'it does not begin with "# diagram session"'),
                              (bad_session, 'line 3: unknown step "fly"'))):
            with self.subTest(why):
                before = stored_keys(self.editor.page)
                self.editor = self.opened(f'{run.server.url}?session=hostile-{count}#session={fragment}')
                said = self.editor.page.wait_until("document.getElementById('session-notice').textContent")
                self.assertIn(why, said)
                self.assertTrue(said.startswith("The link's drawing"), said)
                self.assertEqual(self.editor.page.evaluate('location.hash'), '')
                own = f'hostile-{count}'
                after = {kind: [key for key in keys if own not in str(key)]
                         for kind, keys in stored_keys(self.editor.page).items()}
                self.assertEqual(after, before, 'nothing kept beside the page\'s own session')

    def opened(self, url):
        page = EditorPage(run.browser, url, run.pictures)
        self.addCleanup(page.close)
        self.assertTrue(page.started(), 'the page showed no first picture')
        return page


class PicturesOpened(PageTest):
    """A PNG or an SVG that diagram-replay or the page wrote opens in the
    page as the drawing it carries; one without a session is refused."""
    query = '?session=pictures'

    def set_picked(self, path):
        picker = self.editor.page.call('Runtime.evaluate', expression="document.getElementById('session-file')")
        self.editor.page.call('DOM.setFileInputFiles', files=[path], objectId=picker['result']['objectId'])

    def test_a_picture_opens_as_its_drawing_and_one_without_a_session_is_refused(self):
        self.start()
        text = SESSION_HEADER + 'key alt+r\nmove 60 50\ndown left\nmove 300 200\nup left\n' \
            'key alt+e\nmove 200 100\ndown left\nmove 500 400\nup left\nmove 600 30\n'
        with tempfile.TemporaryDirectory() as folder:
            svg, png = native_pictures(text, folder, 3)
            expected = replayed_file(os.path.join(folder, 'native.diagram'))
            for picture, name in ((svg, 'native'), (png, 'native-2')):
                with self.subTest(picture):
                    self.set_picked(picture)
                    self.editor.browser.wait_for_event('Page.loadEventFired', self.editor.page.session)
                    self.start()
                    self.assertEqual(self.editor.page.evaluate('location.search'), f'?session={name}')
                    self.assertEqual(self.editor.wait_for_picture(expected, None), '')
            bare = os.path.join(folder, 'bare.svg')
            with open(bare, 'w') as file:
                file.write('<svg xmlns="http://www.w3.org/2000/svg"/>\n')
            before = stored_keys(self.editor.page)
            self.set_picked(bare)
            said = self.editor.page.wait_until("document.getElementById('session-notice').textContent")
            self.assertEqual(said, '"bare.svg" was not opened (it carries no drawing\'s session (a picture that the'
                             ' editor saves carries the session that drew it)): nothing was kept.')
            self.assertEqual(stored_keys(self.editor.page), before)
