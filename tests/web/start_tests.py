"""The page's start and end: its title and icon, the loading line, what it says
when it cannot start, and the editor's end."""

import base64
import functools
import http.server
import os
import re
import shutil
import tempfile
import threading
import unittest
import urllib.request

import devtools
from editor_page import ALT_L, ESC, FINGER, EditorPage, PageServer, element, png_rgb
from page_server import RevalidatedHandler
from page_case import PageTest, program_icon, run
from session_storage import raw_session, session_text


TITLE = 'diagram: lines, rectangles and ellipses on a DOS-era screen'


class PageBasics(PageTest):
    """What a page is expected to have around its program."""
    before_load = ("window.shifts = []; new PerformanceObserver(list => shifts.push(...list.getEntries().map("
                   "entry => entry.value))).observe({type: 'layout-shift', buffered: true});")

    def test_the_page_has_a_title_a_description_a_dark_scheme_and_the_programs_icon(self):
        self.start()
        page = self.editor.page
        self.assertEqual(page.evaluate('document.title'), TITLE)
        self.assertTrue(page.evaluate("document.querySelector('meta[name=description]').content").startswith(
            'Draw lines, rectangles and ellipses'))
        self.assertEqual(page.evaluate('getComputedStyle(document.documentElement).colorScheme'), 'dark')
        href = page.evaluate("document.querySelector('link[rel=icon]').href")
        with urllib.request.urlopen(href, timeout=10) as answer:
            width, height, pixels = png_rgb(answer.read())
        self.assertEqual((width, height), (32, 32))
        self.assertEqual(pixels, program_icon(32))
        failed = page.evaluate("performance.getEntriesByType('resource')"
                               ".filter(entry => entry.responseStatus >= 400).map(entry => entry.name)")
        self.assertEqual(failed, [])

    # A drag that reaches past the top of the page, as a finger's may, never
    # pulls it to refresh, nor scrolls anything around the screen.
    def test_a_drag_past_the_top_never_pulls_the_page_to_refresh(self):
        self.start()
        self.assertEqual(self.editor.page.evaluate(
            "[document.documentElement, document.body].map(e => getComputedStyle(e).overscrollBehaviorY)"),
            ['none', 'none'])

    # The canvas has its size before the first paint, also where that is
    # not its own 640x480: nothing moves after.
    def test_nothing_on_the_page_moves_after_its_first_paint(self):
        page = self.editor.page
        page.call('Emulation.setDeviceMetricsOverride', width=1400, height=1100, deviceScaleFactor=1, mobile=False)
        # Each file late, so that the page paints before its scripts run.
        page.call('Network.enable')
        page.call('Network.setBypassServiceWorker', bypass=True)
        page.call('Network.emulateNetworkConditions', offline=False, latency=150, downloadThroughput=-1,
                  uploadThroughput=-1)
        self.editor.reload()
        self.start()
        self.editor.draw('rectangle', (100, 100), (200, 150))
        self.expect_screen([element('rectangle', (100, 100), (200, 150))], 'drawn')
        self.editor.page.evaluate('new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)))',
                                  wait=True)
        self.assertEqual(self.editor.page.evaluate('shifts'), [])


# The program's body cut off after its first bytes, as a connection that
# drops partway leaves it: its reading fails with a network error.
DROPPED_PARTWAY = r'''
(() => {
  const fetched = window.fetch;
  window.fetch = (address, ...rest) => fetched(address, ...rest).then(response => {
    if (!String(address).endsWith('diagram.wasm')) return response;
    const reader = response.body.getReader();
    let sent = 0;
    const body = new ReadableStream({
      async pull(controller) {
        if (sent > 16384) return controller.error(new TypeError('network error'));
        const {done, value} = await reader.read();
        if (done) return controller.close();
        sent += value.byteLength;
        return controller.enqueue(value);
      },
    });
    return new Response(body, {status: 200, headers: {'Content-Type': 'application/wasm'}});
  });
})();
'''


class Help(PageTest):
    before_load = PageBasics.before_load

    # "?" and F1 show the help over the page, saying how to draw, select,
    # move and reshape, that Esc alone clears the selection and that Esc
    # with no tool ends the editor with the drawing kept. Closed by its
    # button or Esc, it leaves the keys with the screen; the editor hears
    # neither F1 nor that Esc.
    def test_the_help_shows_on_request_and_says_how_to_draw_select_and_end(self):
        self.start()
        page = self.editor.page
        shown = "document.getElementById('help').open"
        page.tap(*self.editor.centre_of('help-button'))
        self.assertTrue(page.wait_until(shown), 'the button showed the help')
        text = page.evaluate("document.getElementById('help').innerText")
        for words in ('A tool makes one element, then puts itself away', 'drag a yellow handle to reshape',
                      'the only way to clear it', 'With no tool, Esc ends the editor; the drawing is kept',
                      "give Alt+E to the browser's own menu"):
            self.assertIn(words, text)
        page.click(*self.editor.centre_of('help-close'), 'left')
        self.assertTrue(page.wait_until(f'!{shown}'), 'closed')
        self.assertEqual(page.evaluate('document.activeElement.id'), 'canvas')
        page.key('F1', 'F1', 112)
        self.assertTrue(page.wait_until(shown), 'F1 showed the help')
        page.key('Escape', 'Escape', 27)
        self.assertTrue(page.wait_until(f'!{shown}'), 'Esc closed it')
        self.editor.draw('rectangle', (100, 100), (200, 150))
        self.expect_screen([element('rectangle', (100, 100), (200, 150))], 'the editor goes on')
        self.assertEqual([line for line in session_text(raw_session(page, 'drawing')).splitlines()
                          if line.startswith('key')], ['key alt+r'])
        page.tap(*self.editor.centre_of('menu-button'))
        self.assertTrue(page.wait_until("document.getElementById('menu').matches(':popover-open')"))
        page.key('Escape', 'Escape', 27)
        self.assertTrue(page.wait_until("!document.getElementById('menu').matches(':popover-open')"), 'Esc closed it')
        page.evaluate('new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)))', wait=True)
        self.assertEqual(page.evaluate('shifts'), [], 'neither the help nor the menu moves anything')
        self.editor.draw('line', (10, 10), (60, 40))
        self.expect_screen([element('rectangle', (100, 100), (200, 150)), element('line', (10, 10), (60, 40))],
                           'the editor heard no Esc that closed the menu')

    # On a touch screen with no mouse (a phone, a tablet), the keys' hints go.
    def test_a_touch_only_device_shows_no_key_hints(self):
        self.start()
        hints = ("[document.getElementById('keys'), ...document.querySelectorAll('#tools kbd')]"
                 ".filter(hint => hint.checkVisibility()).length")
        self.assertEqual(self.editor.page.evaluate(hints), 5, 'the keys line and the key of each drawing tool')
        self.editor.page.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
        self.editor.page.call('Emulation.setEmulatedMedia', features=[{'name': 'any-pointer', 'value': 'coarse'}])
        self.editor.reload()
        self.start()
        self.assertEqual(self.editor.page.evaluate(hints), 0)


class ApplePlatform(PageTest):
    # As Safari (no userAgentData) and Chrome on a Mac say it.
    before_load = ("Object.defineProperty(navigator, 'platform', {get: () => 'MacIntel'});"
                   " Object.defineProperty(navigator, 'userAgentData', {get: () => ({platform: 'macOS'})});")

    # Apple's keyboards name the key Option; it gives the page Alt's keys.
    def test_on_apple_platforms_the_alt_key_is_called_option(self):
        self.start()
        self.assertEqual(self.editor.page.evaluate(
            "[...document.querySelectorAll('#panel kbd')].map(key => key.textContent).filter(text => text.includes('+'))"),
            ['Option+L', 'Option+R', 'Option+E', 'Option+S', 'Option+Enter'])
        self.assertFalse(self.editor.page.evaluate("document.getElementById('help').textContent.includes('Alt+')"),
                         'the help too')
        self.editor.page.tap(*self.editor.centre_of('tool-rectangle'))
        self.editor.pointing = FINGER
        self.editor.drag_to((100, 100), (200, 150))
        self.editor.release()
        self.expect_screen([element('rectangle', (100, 100), (200, 150))], 'the button still types Alt+R')


class Endings(PageTest):
    def test_after_esc_the_page_says_the_editor_ended_and_starts_it_again(self):
        self.start()
        self.editor.type(ESC)
        self.expect_end('The editor has ended.')
        self.assertEqual(self.editor.page.evaluate('document.activeElement.id'), 'restart')
        self.editor.page.click(*self.editor.centre_of('restart'), 'left')
        self.editor.page.browser.wait_for_event('Page.loadEventFired', self.editor.page.session)
        self.start()
        a, b = (30, 30), (90, 70)
        self.editor.draw('line', a, b)
        self.assertEqual(self.editor.wait_for_screen([element('line', a, b)]), '', 'the new editor draws')

    # Nothing but the heap runs out: the next element's allocation fails.
    def test_running_out_of_memory_shows_abnormal_program_termination(self):
        self.start()
        self.editor.page.evaluate(
            'for (let size = 1 << 20; size >= 8; size >>= 1) while (diagramModule._malloc(size)) {}')
        self.editor.type(ALT_L)
        self.editor.drag_to((10, 10), (50, 50))
        self.editor.release()
        self.expect_end('Abnormal program termination')


class NoCanvas(PageTest):
    before_load = 'HTMLCanvasElement.prototype.getContext = () => null;'

    def test_without_a_2d_canvas_the_page_shows_the_start_up_error(self):
        self.expect_end('Graphics initialization error: no 2D canvas')


# The loading line's every text while the page loads, and whether the
# program had shown its first picture by then.
WATCH_LOADING = r'''
window.loadingSeen = [];
new MutationObserver(() => {
  const line = document.getElementById('loading');
  if (!line) return;
  const seen = [line.hidden ? null : line.textContent, window.presents.length > 0];
  const last = window.loadingSeen[window.loadingSeen.length - 1];
  if (!last || last[0] !== seen[0]) window.loadingSeen.push(seen);
}).observe(document, {subtree: true, childList: true, characterData: true, attributes: true});
'''


SLOW_LINK = {'offline': False, 'latency': 0, 'downloadThroughput': 64 * 1024, 'uploadThroughput': 64 * 1024}
UNTHROTTLED = {'offline': False, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1}

CONNECTION_FAILED = 'Check the connection, then start again.'


class DroppingHandler(RevalidatedHandler):
    """The page's server, whose connection drops halfway through the
    program's download."""

    def do_GET(self):
        if not self.path.endswith('/diagram.wasm'):
            super().do_GET()
            return
        with open(self.translate_path(self.path), 'rb') as file:
            body = file.read()
        self.send_response(200)
        self.send_header('Content-Type', 'application/wasm')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body[:len(body) // 2])
        self.close_connection = True


class Loading(unittest.TestCase):
    # Over a slow link the page says how much of the program has come, in
    # steps, from its first paint until the program's first picture.
    # Sent as it is, the program's size is known; sent compressed (as the
    # page's server sends it to a browser that takes it), only how much has
    # come.
    def test_the_page_shows_how_much_has_loaded_until_the_first_picture(self):
        size = -(-os.path.getsize(os.path.join(run.page_dir, 'diagram.wasm')) // 1024)
        for encoding, shown_as in (('gzip', f'Loading the editor: ([\\d,]+) KB'),
                                   ('identity', f'Loading the editor: ([\\d,]+) of {size:,} KB')):
            with self.subTest(encoding):
                self.expect_loading_shown(encoding, shown_as, size)

    def expect_loading_shown(self, encoding, shown_as, size):
        editor = EditorPage(run.browser, 'about:blank', run.pictures, WATCH_LOADING, SLOW_LINK)
        try:
            editor.page.call('Network.setExtraHTTPHeaders', headers={'Accept-Encoding': encoding})
            editor.page.open(run.server.url)
            self.assertTrue(editor.started(), 'the page showed no first picture')
            seen = editor.page.evaluate('loadingSeen')
        finally:
            editor.close()
        shown = [text for text, started in seen if text is not None]
        self.assertFalse(any(started for text, started in seen if text is not None), 'loading after the picture')
        self.assertIsNone(seen[-1][0], 'the loading line is hidden once the editor runs')
        loaded = [int(found.group(1).replace(',', '')) for found in
                  (re.fullmatch(shown_as, text) for text in shown) if found]
        self.assertGreater(len(loaded), 2, shown)
        self.assertEqual(loaded, sorted(loaded), shown)
        self.assertEqual(loaded[-1], size, shown)

    # Each way a load fails says what is wrong and what to do; "Start again"
    # shows only where a new start can help.
    def test_a_load_that_fails_says_why_and_offers_start_again_only_where_it_helps(self):
        blocked = {'offline': False, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1}
        cases = (
            ('from a file', lambda: f'file://{os.path.abspath(run.page_dir)}/index.html', '', None,
             'python3 -m http.server 8000 --bind 127.0.0.1', False),
            ('without WebAssembly', lambda: run.server.url, 'delete window.WebAssembly;', None,
             'it has no WebAssembly', False),
            ('the program missing', lambda: self.served_copy({'diagram.wasm': None}), '', None,
             'HTTP 404', False),
            ('the program damaged', lambda: self.served_copy({'diagram.wasm': b'\0asm garbage'}), '', None,
             'it does not compile', False),
            ('the connection failing', lambda: run.server.url, '', blocked, 'Check the connection, then start again.',
             True),
            ('the connection dropping partway', lambda: run.server.url, DROPPED_PARTWAY, None,
             "dropped while the editor's program was loading", True),
        )
        for name, url, before_load, network, words, restart_helps in cases:
            with self.subTest(name):
                editor = EditorPage(run.browser, url(), run.pictures, before_load, network)
                if network:
                    editor.page.call('Network.setBlockedURLs', urls=['*diagram.wasm'])
                    editor.reload()
                try:
                    self.assertIn(words, editor.ended_text() or '')
                    self.assertEqual(editor.page.evaluate("document.getElementById('restart').hidden"),
                                     not restart_helps)
                finally:
                    editor.close()

    # Served under another name than this machine's own, as a visitor meets
    # the page, a failure says what a visitor can do and nothing of building
    # the page; a download cut short of its length, or whose connection
    # drops midway, is a network failure that a new start mends.
    def test_a_visitor_hears_what_to_do_and_a_download_cut_short_is_a_network_failure(self):
        def visited(url):
            return url.replace('127.0.0.1', devtools.INSECURE_HOST)
        cases = (
            ('cut short', lambda: visited(run.server.url), True, CONNECTION_FAILED, True),
            ('its connection dropped', lambda: visited(self.dropping_server()), False, CONNECTION_FAILED, True),
            ('the program missing', lambda: visited(self.served_copy({'diagram.wasm': None})), False,
             "This site did not send the editor's program (HTTP 404", True),
            ('the program damaged', lambda: visited(self.served_copy({'diagram.wasm': b'\0asm garbage'})), False,
             "The editor's program came damaged from this site", True),
        )
        for name, url, cut, words, restart_helps in cases:
            with self.subTest(name):
                editor = EditorPage(run.browser, 'about:blank', run.pictures, '', UNTHROTTLED)
                try:
                    if cut:
                        self.open_with_the_program_cut_short(editor.page, url())
                    else:
                        editor.page.open(url())
                    said = editor.ended_text() or ''
                    self.assertIn(words, said)
                    self.assertNotIn('build', said)
                    self.assertEqual(editor.page.evaluate("document.getElementById('restart').hidden"),
                                     not restart_helps)
                finally:
                    editor.close()

    def open_with_the_program_cut_short(self, page, url):
        """The page opened with the program's download answered by half of
        it, with the length of all of it."""
        with open(os.path.join(run.page_dir, 'diagram.wasm'), 'rb') as file:
            body = file.read()
        page.call('Fetch.enable', patterns=[{'urlPattern': '*diagram.wasm', 'requestStage': 'Response'}])
        page.call('Page.navigate', url=url)
        paused = run.browser.wait_for_event('Fetch.requestPaused', page.session)
        headers = [{'name': 'Content-Type', 'value': 'application/wasm'},
                   {'name': 'Content-Length', 'value': str(len(body))}]
        page.call('Fetch.fulfillRequest', requestId=paused['requestId'], responseCode=200, responseHeaders=headers,
                  body=base64.b64encode(body[:len(body) // 2]).decode())
        run.browser.wait_for_event('Page.loadEventFired', page.session)

    def dropping_server(self):
        server = http.server.ThreadingHTTPServer(
            ('127.0.0.1', 0), functools.partial(DroppingHandler, directory=run.page_dir, files={}))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        return f'http://127.0.0.1:{server.server_address[1]}/'

    def test_with_javascript_off_the_page_says_to_turn_it_on_and_shows_no_editor(self):
        page = run.browser.new_page()
        self.addCleanup(page.close)
        page.call('Emulation.setScriptExecutionDisabled', value=True)
        page.open(run.server.url)
        shown = page.evaluate('document.body.innerText')
        self.assertIn('JavaScript is turned off for it', shown)
        self.assertNotIn('Save the picture', shown)

    def served_copy(self, changes):
        """The address of a copy of the page's folder, served, with the named
        files replaced by the bytes given or left out where None."""
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        for name in os.listdir(run.page_dir):
            if name not in changes:
                shutil.copy(os.path.join(run.page_dir, name), folder)
            elif changes[name] is not None:
                with open(os.path.join(folder, name), 'wb') as file:
                    file.write(changes[name])
        copy = PageServer(folder)
        self.addCleanup(copy.close)
        return copy.url
