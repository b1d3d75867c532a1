"""The page's layout: the screen's scale and place, its edge and focus, the
tools beside it, whole device pixels."""

import base64
import itertools
import time
import unittest

import devtools
from editor_page import ALT_L, FINGER, EditorPage, Key, canvas_box, element, png_rgb
from page_case import PageTest, run


class Layout(PageTest):
    # Room for twice the screen and the keys: the screen shows at scale 2,
    # centred on black, each of its pixels a sharp 2x2 square.
    def test_the_screen_takes_the_largest_whole_scale_letterboxed_on_black_and_crisp(self):
        self.editor.page.call('Emulation.setDeviceMetricsOverride', width=1400, height=1100, deviceScaleFactor=1,
                              mobile=False)
        self.start()
        box = self.editor.page.wait_until(
            "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
            " return r.width === 1280 ? [r.left, r.top, r.width, r.height] : null; })()")
        self.assertTrue(box, 'the canvas did not take scale 2')
        self.assertEqual(box[0], 60)
        self.assertEqual(self.editor.page.evaluate("getComputedStyle(document.getElementById('canvas')).cursor"),
                         'none')
        a, b = (10, 10), (100, 80)
        self.editor.draw('rectangle', a, b)
        self.editor.point_to((300, 300))
        self.assertEqual(self.editor.wait_for_screen([element('rectangle', a, b)]), '')
        self.assertEqual(self.editor.page.evaluate('document.body.scrollHeight <= window.innerHeight'), True)
        self.expect_crisp_and_black_around(box)

    def expect_crisp_and_black_around(self, box):
        # A corner of the screen with the rectangle's corner, and to its left
        # black but for the screen's edge, the focus outline 2 pixels wide.
        clip = {'x': box[0] - 10, 'y': box[1], 'width': 40, 'height': 40, 'scale': 1}
        shot = self.editor.page.call('Page.captureScreenshot', format='png', clip=clip)['data']
        width, height, pixels = png_rgb(base64.b64decode(shot))
        screen = self.editor.screen()
        for y in range(height):
            for x in range(width):
                shown = pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]
                sx, sy = (x - 10) // 2, y // 2
                wanted = (b'\0\0\0' if x < 8 else FOCUS_OUTLINE if x < 10 else
                          screen[(sy * 640 + sx) * 3:(sy * 640 + sx) * 3 + 3])
                self.assertEqual(shown, wanted, f'page pixel {x},{y}')

    def set_metrics(self, width, height, ratio=1, mobile=False):
        """A window of that size and scale, once the page has laid it out."""
        self.editor.page.call('Emulation.setDeviceMetricsOverride', width=width, height=height,
                              deviceScaleFactor=ratio, mobile=mobile)
        self.editor.page.evaluate('new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)))',
                                  wait=True)

    def choose_fit(self, choice):
        """The page's setting of whole pixels or fill, as a click leaves it,
        forgotten after the test."""
        self.addCleanup(self.editor.page.evaluate, "localStorage.removeItem('diagram-fit')")
        self.editor.page.evaluate(f"localStorage.setItem('diagram-fit', '{choice}')")

    def layout(self):
        """Where the panel went, the canvas's box, the viewport's size."""
        return self.editor.page.evaluate(
            "[document.getElementById('editor').dataset.panel, innerWidth, innerHeight]") + [
            canvas_box(self.editor.page)]

    def box_of(self, element_id):
        return element_box(self.editor.page, element_id)

    # On a phone held either way, at device scales 1 and 3, and on desktop
    # screens: the whole screen in the window, and every tool button in it
    # too, beside or under the screen.
    def test_the_screen_is_never_cut_off_and_the_tools_stay_in_reach(self):
        self.start()
        for width, height, ratio, mobile in ((390, 844, 1, True), (390, 844, 3, True), (844, 390, 1, True),
                                             (844, 390, 3, True), (1920, 969, 1, False), (1300, 990, 1, False),
                                             (1366, 768, 1, False), (640, 480, 1, False)):
            with self.subTest(f'{width}x{height} at {ratio}'):
                self.set_metrics(width, height, ratio, mobile)
                placement, inner_width, inner_height, screen = self.layout()
                self.assertEqual((inner_width, inner_height), (width, height))
                self.expect_inside(screen, width, height, 'the screen')
                for name in ('tool-line', 'tool-rectangle', 'tool-ellipse', 'tool-select', 'tool-esc'):
                    button = self.box_of(name)
                    self.expect_inside(button, width, height, name)
                    self.assertFalse(overlap(button, screen), f'{name} lies over the screen')
                self.assertTrue(self.editor.page.evaluate(
                    'document.documentElement.scrollHeight <= innerHeight'
                    ' && document.documentElement.scrollWidth <= innerWidth'), 'nothing to scroll to')

    def expect_inside(self, box, width, height, what):
        left, top, box_width, box_height = box
        self.assertTrue(box_width > 0 and left >= 0 and top >= 0 and left + box_width <= width
                        and top + box_height <= height, f'{what} at {box} is cut off')

    # With whole pixels the panel goes where the screen keeps the largest
    # whole scale, beside it or under it; where neither keeps scale 2 the
    # screen takes scale 1 rather than lie under the panel. A tool is one
    # tap away.
    def test_the_tools_and_keys_go_where_the_screen_keeps_its_scale_and_never_over_it(self):
        self.choose_fit('whole')
        self.editor.reload()
        self.start()
        for width, height, placement, size in ((1920, 969, 'beside', 1280), (1400, 1100, 'below', 1280),
                                               (1300, 990, None, 640)):
            with self.subTest(f'{width}x{height}'):
                self.set_metrics(width, height)
                self.assertTrue(self.editor.page.wait_until(
                    f"document.getElementById('canvas').getBoundingClientRect().width === {size}"), self.layout())
                if placement:
                    self.assertEqual(self.layout()[0], placement)
                self.assertEqual(self.covering(), [], 'nothing over the screen')
        self.editor.page.tap(*self.editor.centre_of('tool-rectangle'))
        self.editor.drag_to((100, 100), (200, 150))
        self.editor.release()
        self.expect_screen([element('rectangle', (100, 100), (200, 150))], 'the button chose the rectangle')

    # A finger's drag on the screen, then a fifth of a second later a tap
    # on the menu and on one of its controls: each acts on that first tap.
    def test_a_tap_soon_after_a_drag_on_the_screen_acts_at_once(self):
        self.set_metrics(1024, 768, 1, mobile=True)
        self.start()
        self.editor.pointing = FINGER
        pressed = "document.getElementById('fit').getAttribute('aria-pressed')"
        self.addCleanup(self.editor.page.evaluate, "localStorage.removeItem('diagram-fit')")
        for step in range(3):
            with self.subTest(step):
                before = self.editor.page.evaluate(pressed)
                self.editor.type(ALT_L)
                self.editor.drag_to((100 + step * 20, 100), (200, 150))
                self.editor.release()
                time.sleep(0.2)
                self.editor.choose('fit', tap=True)
                self.assertTrue(self.editor.page.wait_until(f"{pressed} !== '{before}'"), 'the tap changed nothing')

    # A tablet held either way, with the page's own choice of scale.
    def test_nothing_the_page_adds_lies_over_the_screen_of_a_tablet(self):
        self.start()
        for width, height in ((1024, 768), (768, 1024)):
            with self.subTest(f'{width}x{height}'):
                self.set_metrics(width, height, 1, mobile=True)
                self.assertEqual(self.covering(), [])
                self.expect_inside(self.box_of('tool-esc'), width, height, 'the Esc button')

    def covering(self):
        """The ids of the page's shown elements, outside the screen's own, that
        lie over the canvas."""
        return self.editor.page.evaluate(
            "(() => { const c = document.getElementById('canvas').getBoundingClientRect();"
            " return [...document.body.querySelectorAll('*')].filter(e => !e.closest('#screen')"
            " && !e.contains(document.getElementById('canvas')) && e.checkVisibility() && (() => {"
            " const r = e.getBoundingClientRect(); return r.width > 0 && r.left < c.right && c.left < r.right"
            " && r.top < c.bottom && c.top < r.bottom; })()).map(e => e.id || e.tagName); })()")

    # A maximised window on a 1920x1080 screen has no room for scale 2:
    # the screen fills it rather than show at scale 1; the user's choice of
    # whole pixels or fill stays with the page, and says what it does.
    def test_the_screen_fills_where_no_whole_scale_comes_near_and_the_users_choice_is_kept(self):
        self.set_metrics(1920, 930)
        self.start()
        self.addCleanup(self.editor.page.evaluate, "localStorage.removeItem('diagram-fit')")
        fill = self.layout()[3]
        self.assertGreater(fill[3], 900, 'the screen fills the window\'s height')
        self.assertEqual(self.fit_pressed(), 'true')
        for choice, height, said in (
                ('whole', 480, r'^Off: 1x1 device pixels for each screen pixel; on, the screen 9\d % larger\.$'),
                ('fill', fill[3], r'^On: as large as the window allows, some pixels a device pixel wider than others;'
                                  r' off, 1x1 device pixels for each screen pixel\.$')):
            with self.subTest(choice):
                self.editor.choose('fit')
                self.assertEqual(self.layout()[3][3], height)
                self.editor.reload()
                self.start()
                self.assertEqual(self.layout()[3][3], height, 'the choice kept after a reload')
                self.assertEqual(self.fit_pressed(), 'true' if choice == 'fill' else 'false')
                self.assertRegex(self.editor.page.evaluate("document.getElementById('fit-said').textContent"), said,
                                 'the choice says what it does here')
        self.assertEqual(self.editor.page.evaluate("getComputedStyle(document.getElementById('canvas')).imageRendering"),
                         'pixelated')

    def fit_pressed(self):
        return self.editor.page.evaluate("document.getElementById('fit').getAttribute('aria-pressed')")


# What the page says over the editor's running, each shown as the page
# shows it, and put away again.
NOTICES = (
    ('the storage full', 'stopped', "showStorageRefused('the browser\\'s storage for this site is full')"),
    ('the session lost to another tab', 'stopped', "showDetached('another tab opened it')"),
    ('the recording stopped', 'stopped', "showStopped('the recording stopped')"),
    ('the storage blocked', 'stopped', "showUnkept('SecurityError')"),
    ('a refused link or file', 'session-notice',
     "SessionFiles.notice('The link holds no drawing this editor opens: it is not a session of this editor.')"),
    ("the older page's data set aside", 'session-notice', "showSetAside('drawing', 'drawing-set-aside-1')"),
    ('the drawing opening', 'opening', "document.getElementById('opening').hidden = false"),
    ('the keys gone from the screen', 'focus-hint', 'document.activeElement.blur()'),
    ('a second tab reading only', 'viewing', "showViewing('Another tab has this session; this one shows it.')"),
)
PUT_AWAY = ("['stopped', 'stopped-download', 'take-back', 'stopped-another', 'session-notice', 'opening', 'viewing']"
            ".forEach(id => { document.getElementById(id).hidden = true; });"
            " document.getElementById('focus-hint').hidden = false; document.getElementById('tools').inert = false;"
            " document.getElementById('canvas').focus()")


class Notices(PageTest):
    # On phones, a touch tablet and desktop windows, the screen beside the
    # panel or over it: each notice shows where it covers no screen pixel
    # and no tool, and the screen keeps its scale and place.
    def test_no_notice_covers_the_screen_or_moves_it(self):
        self.start()
        placements = set()
        for width, height, ratio, mobile, touch in ((320, 568, 2, True, False), (390, 844, 1, True, False),
                                                    (1024, 768, 1, True, True), (1280, 800, 1, False, False),
                                                    (1920, 969, 1, False, False)):
            self.editor.page.call('Emulation.setDeviceMetricsOverride', width=width, height=height,
                                  deviceScaleFactor=ratio, mobile=mobile)
            self.editor.page.call('Emulation.setTouchEmulationEnabled', enabled=touch, maxTouchPoints=5)
            self.editor.reload()
            self.start()
            placement = self.editor.page.evaluate("document.getElementById('editor').dataset.panel")
            placements.add(placement)
            for moment, notice, show in NOTICES:
                with self.subTest(f'{moment}, {width}x{height} at {ratio}, {placement}'):
                    screen = canvas_box(self.editor.page)
                    self.editor.page.evaluate(show)
                    try:
                        self.expect_clear_of_the_screen(notice, screen, width, height)
                    finally:
                        self.editor.page.evaluate(PUT_AWAY)
        self.assertEqual(placements, {'beside', 'below'})

    def expect_clear_of_the_screen(self, notice, screen, width, height):
        page = self.editor.page
        page.evaluate('new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)))', wait=True)
        shown = element_box(page, notice)
        self.assertTrue(page.evaluate(f"document.getElementById('{notice}').checkVisibility()"), f'{notice} hidden')
        left, top, shown_width, shown_height = shown
        self.assertTrue(shown_width > 0 and shown_height > 0 and left >= 0 and top >= 0
                        and left + shown_width <= width and top + shown_height <= height,
                        f'{notice} at {shown} is cut off')
        self.assertFalse(overlap(shown, screen), f'{notice} at {shown} lies over the screen at {screen}')
        self.assertFalse(overlap(shown, element_box(page, 'controls')), f'{notice} at {shown} lies over the tools')
        self.assertEqual(canvas_box(page), screen, 'the screen moved')


def element_box(page, element_id):
    return page.evaluate(f"(() => {{ const r = document.getElementById('{element_id}').getBoundingClientRect();"
                         " return [r.left, r.top, r.width, r.height]; })()")


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


# The screen's edge as the page draws it, with the keys and without.
FOCUS_OUTLINE, EDGE = bytes.fromhex('55aaff'), bytes.fromhex('555555')


class VisibleScreen(PageTest):
    def setUp(self):
        super().setUp()
        self.start()

    def edge_pixel(self):
        """The page's pixel just left of the screen's middle row."""
        left, top, _, height = canvas_box(self.editor.page)
        clip = {'x': left - 1, 'y': top + height // 2, 'width': 1, 'height': 1, 'scale': 1}
        return png_rgb(base64.b64decode(self.editor.page.call('Page.captureScreenshot', format='png',
                                                              clip=clip)['data']))[2]

    def hint_shown(self):
        return self.editor.page.evaluate("document.getElementById('focus-hint').checkVisibility()")

    # The screen's edge shows on the black page; a bright outline while it
    # has the keys, and without them a line over it saying how to give them.
    def test_the_screen_shows_its_edge_and_whether_it_has_the_keys(self):
        self.assertEqual(self.edge_pixel(), FOCUS_OUTLINE)
        self.assertFalse(self.hint_shown())
        self.editor.page.evaluate('document.activeElement.blur()')
        self.assertEqual(self.edge_pixel(), EDGE)
        self.assertTrue(self.hint_shown())
        self.assertEqual(self.editor.page.evaluate("document.getElementById('focus-hint').textContent"),
                         'Click the screen to give it the keys')
        self.editor.point_to((300, 200))
        self.editor.click()
        self.assertEqual(self.edge_pixel(), FOCUS_OUTLINE)
        self.assertFalse(self.hint_shown())

    # A click on the black around the screen, or on the keys line, leaves
    # the keys with the editor, and gives them back if they had gone.
    def test_a_click_around_the_screen_leaves_the_keys_with_the_editor(self):
        left, top, width, height = canvas_box(self.editor.page)
        keys = self.editor.centre_of('keys')
        for place in ((left / 2, top + height / 2), (left + width + 5, top + 5), keys):
            with self.subTest(place):
                self.editor.page.click(*place, 'left')
                self.assertEqual(self.editor.page.evaluate('document.activeElement.id'), 'canvas')
        self.editor.page.evaluate('document.activeElement.blur()')
        self.editor.page.click(left / 2, top + height / 2, 'left')
        self.assertEqual(self.editor.page.evaluate('document.activeElement.id'), 'canvas')
        self.editor.draw('rectangle', (100, 100), (200, 150))
        self.expect_screen([element('rectangle', (100, 100), (200, 150))], 'Alt+R reached the editor')


# Every column of the canvas (or every row) a colour of its own, none of
# them black or grey like the page around it.
PAINT_LINES = r'''
((across) => {
  const canvas = document.getElementById('canvas');
  const image = new ImageData(canvas.width, canvas.height);
  for (let y = 0; y < canvas.height; ++y) {
    for (let x = 0; x < canvas.width; ++x) {
      const line = across ? x : y;
      image.data.set([line & 0xFF, 64 + (line >> 8) * 64, 255 - (line & 0x7F), 255], (y * canvas.width + x) * 4);
    }
  }
  canvas.getContext('2d').putImageData(image, 0, 0);
})(%s)
'''


def line_colour(line):
    return bytes((line & 0xFF, 64 + (line >> 8) * 64, 255 - (line & 0x7F)))


def line_runs(pixels, count):
    """The widths of the runs of the painted lines' colours along a row of
    RGB pixels, in order, as {line: width}; None where a pixel between the
    first line and the last is none of them (smoothed), or a line comes out
    of order."""
    colours = {line_colour(line): line for line in range(count)}
    shown = [colours.get(pixels[at:at + 3]) for at in range(0, len(pixels), 3)]
    inside = [line for line in shown if line is not None]
    if not inside:
        return None
    first = shown.index(inside[0])
    last = len(shown) - shown[::-1].index(inside[-1])
    runs = {}
    for line in shown[first:last]:
        if line is None or line < max(runs, default=0):
            return None
        runs[line] = runs.get(line, 0) + 1
    return runs


class DevicePixels(unittest.TestCase):
    """Every screen pixel the same whole number of device pixels, at every
    window size and device scale where one fits, and after the scale changes
    under the page (the browser's zoom); where none fits, the screen fills
    sharply. Each scale has a browser of its own, as a monitor would."""
    WHOLE = "localStorage.setItem('diagram-fit', 'whole');"

    @classmethod
    def setUpClass(cls):
        cls.browsers = {}
        for ratio in (1, 1.5, 2, 3):
            cls.browsers[ratio] = devtools.Browser(device_scale=ratio)

    @classmethod
    def tearDownClass(cls):
        for scaled in cls.browsers.values():
            scaled.close()

    pages = itertools.count()

    # Each page a session of its own: the pages stay open side by side.
    def open(self, ratio, width, height, mobile=False, before_load=WHOLE):
        editor = EditorPage(self.browsers[ratio], 'about:blank', run.pictures, before_load)
        self.addCleanup(editor.close)
        editor.page.call('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=0,
                         mobile=mobile)
        editor.page.open(run.server.url + f'?session=pixels-{next(DevicePixels.pages)}')
        self.assertTrue(editor.started(), 'the page showed no first picture')
        return editor

    @staticmethod
    def shown_runs(page, across, zoom):
        """The painted lines' widths in device pixels, through the middle
        of the canvas, from a screenshot of a strip on whole device pixels.
        A screenshot's clip is in CSS pixels before the browser's zoom."""
        left, top, width, height = (value * zoom for value in canvas_box(page))
        size = [value * zoom for value in page.evaluate('[innerWidth, innerHeight]')]
        # Two such pixels hold whole device pixels at every scale here.
        middle = [2 * int((left + width / 2) / 2), 2 * int((top + height / 2) / 2)]
        clip = ({'x': 0, 'y': middle[1], 'width': size[0], 'height': 2} if across else
                {'x': middle[0], 'y': 0, 'width': 2, 'height': size[1]})
        shot = page.call('Page.captureScreenshot', format='png', clip={**clip, 'scale': 1})['data']
        shot_width, _, pixels = png_rgb(base64.b64decode(shot))
        row = shot_width * 3
        strip = pixels[:row] if across else b''.join(pixels[at:at + 3] for at in range(0, len(pixels), row))
        return line_runs(strip, 640 if across else 480), len(strip) // 3

    @staticmethod
    def sharp(runs, count, whole):
        """Whole: every line there, each as wide as the others. Filling: none
        smoothed, each within a device pixel of the others' width, and every
        one there where the screen has the device pixels for it."""
        if runs is None:
            return False
        widths = runs.values()
        if whole:
            return len(runs) == count and len(set(widths)) == 1
        return max(widths) - min(widths) <= 1 and (len(runs) == count or sum(widths) < count)

    @staticmethod
    def unlike(runs):
        """What differs in runs: (line, width) of those unlike the first."""
        if runs is None:
            return 'a pixel of no line, inside, or lines out of order'
        first = next(iter(runs.values()))
        return f'{len(runs)} lines, the first {first} wide; unlike it: ' + str(
            [(line, width) for line, width in runs.items() if width != first][:20])

    def expect_sharp_lines(self, page, moment, device_scale):
        """Whether the page took whole pixels, once it shows every line sharp."""
        whole = page.evaluate("document.getElementById('fit').getAttribute('aria-pressed') === 'false'")
        zoom = page.evaluate('devicePixelRatio') / device_scale
        for across, count in ((True, 640), (False, 480)):
            page.evaluate(PAINT_LINES % ('true' if across else 'false'))
            deadline = time.monotonic() + 5
            while True:
                runs, _ = self.shown_runs(page, across, zoom)
                if self.sharp(runs, count, whole) or time.monotonic() > deadline:
                    break
                time.sleep(0.05)
            self.assertTrue(self.sharp(runs, count, whole),
                            f'{moment}, {"columns" if across else "rows"}, whole {whole}: {self.unlike(runs)}')
        return whole

    def test_every_screen_pixel_takes_the_same_whole_device_pixels_at_every_size_and_scale(self):
        wholes = 0
        for width, height, mobile in ((1400, 1100, False), (1920, 969, False), (1366, 768, False),
                                      (390, 844, True), (844, 390, True)):
            for ratio in self.browsers:
                with self.subTest(f'{width}x{height} at {ratio}'):
                    editor = self.open(ratio, width, height, mobile)
                    if self.expect_sharp_lines(editor.page, 'loaded at this scale', ratio):
                        wholes += 1
        self.assertGreaterEqual(wholes, 14, 'whole pixels wherever a whole scale fits')

    # A phone of 320x568 at scale 2 has the screen's 640 device pixels
    # across and no more: every row and column shows, the edge and focus
    # outline beyond them. A narrower one says that lines may not show.
    def test_a_window_with_the_screens_device_pixels_shows_every_row_and_column(self):
        said = "document.getElementById('small-room').checkVisibility()"
        phone = self.open(2, 320, 568, True, '')
        self.assertTrue(self.expect_sharp_lines(phone.page, 'on a 320x568 phone', 2), 'whole pixels')
        self.assertFalse(phone.page.evaluate(said))
        narrower = self.open(2, 300, 568, True, '')
        self.assertTrue(narrower.page.wait_until(said), 'a window too small for the screen says so')
        self.assertLess(canvas_box(narrower.page)[2], 320)

    # The browser's zoom changes the device pixels per CSS pixel under the
    # page, as a window moved to another monitor does.
    def test_a_change_of_device_scale_fits_the_screen_anew(self):
        editor = self.open(1, 1400, 1100)
        zoom_in = Key('Equal', '=', 187, devtools.CTRL, '')
        self.addCleanup(lambda: editor.page.key('Digit0', '0', 48, devtools.CTRL))
        ratios = []
        for _ in range(6):
            before = editor.page.evaluate('devicePixelRatio')
            editor.page.key(zoom_in.code, zoom_in.key, zoom_in.key_code, zoom_in.modifiers)
            self.assertTrue(editor.page.wait_until(f'devicePixelRatio !== {before}'), 'the zoom changed nothing')
            ratio = editor.page.evaluate('devicePixelRatio')
            ratios.append(round(ratio, 2))
            with self.subTest(ratio):
                self.assertTrue(self.expect_sharp_lines(editor.page, f'zoomed to {ratio}', 1), 'whole pixels')
        self.assertIn(1.5, ratios)
