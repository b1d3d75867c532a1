"""The editor's page in a headless Chromium, driven as a person would, in
screen pixels; every step is also written down as an input script, so that
the same session can be replayed on the headless host."""

import os
import subprocess
import sys
import threading
import time
import zlib
from dataclasses import dataclass

import devtools

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts'))

from page_server import page_server  # noqa: E402

SCREEN_WIDTH, SCREEN_HEIGHT = 640, 480
PATIENCE = 20
REPORTED_DIFFERENCES = 6

# Room for every cursor shape around its hot spot, as the window tests leave.
CURSOR_REACH = (8, 17)

# Instruments the page from outside: the time of every present (the end of
# each putImageData), and the module that the page makes.
INSTRUMENTS = r'''
(() => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.presents = [];
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    const result = put.apply(this, args);
    window.presents.push(performance.now());
    return result;
  };
  let factory = null;
  const made = config => { window.diagramModule = config; return factory(config); };
  Object.defineProperty(window, 'createDiagram', {
    configurable: true, get: () => factory && made, set: value => { factory = value; } });
})();
'''

# The canvas's pixels as runs of one colour, [0xRRGGBB, length, ...]: a
# few thousand numbers for a drawing, where the raw pixels would take the
# protocol a second.
READ_CANVAS = r'''
(() => {
  const canvas = document.getElementById('canvas');
  const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const runs = [];
  let colour = -1, length = 0;
  for (let i = 0; i < rgba.length; i += 4) {
    const next = rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2];
    if (next === colour) {
      ++length;
      continue;
    }
    if (length > 0) runs.push(colour, length);
    colour = next;
    length = 1;
  }
  runs.push(colour, length);
  return runs;
})()
'''


@dataclass(frozen=True)
class Key:
    code: str       # KeyboardEvent.code
    key: str        # KeyboardEvent.key
    key_code: int   # the Windows virtual key code
    modifiers: int
    script: str     # the same key in an input script


ALT_L = Key('KeyL', 'l', 76, devtools.ALT, 'alt+l')
ALT_R = Key('KeyR', 'r', 82, devtools.ALT, 'alt+r')
ALT_E = Key('KeyE', 'e', 69, devtools.ALT, 'alt+e')
ALT_S = Key('KeyS', 's', 83, devtools.ALT, 'alt+s')
PLAIN_R = Key('KeyR', 'r', 82, 0, 'r')
ESC = Key('Escape', 'Escape', 27, 0, 'esc')
TOOL_KEYS = {'line': ALT_L, 'rectangle': ALT_R, 'ellipse': ALT_E}


class Pointer:
    """What points at the page: the mouse, a pen (mouse events with the
    pointer type pen) or a finger, which moves only while it touches."""

    def __init__(self, kind):
        self.kind = kind

    def move(self, page, at, touching):
        if self.kind != 'touch':
            page.mouse_move(*at, self.kind)
        elif touching:
            page.touch('touchMove', {0: at})

    def button(self, page, at, button, down):
        if self.kind != 'touch':
            page.mouse_button(*at, button, down, self.kind)
        else:
            page.touch('touchStart' if down else 'touchEnd', {0: at} if down else {})


MOUSE, PEN, FINGER = Pointer('mouse'), Pointer('pen'), Pointer('touch')


class PageServer:
    """A static folder served on loopback for as long as it is open, as
    scripts/web serves the page, and files: more files by their address's
    path (/name)."""

    def __init__(self, folder, files=None):
        self.server = page_server(folder, 0, files)
        self.url = f'http://127.0.0.1:{self.server.server_address[1]}/'
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def forget_drawings(page, url):
    """Throws away what the page's storage keeps for url's origin: the page
    keeps its drawing, which it would replay."""
    origin = '/'.join(url.split('/')[:3])
    page.call('Storage.clearDataForOrigin', origin=origin, storageTypes='local_storage,indexeddb')


# Figures as figure-pictures reads them; the kinds are line, rectangle and
# ellipse, the points screen pixels.
def canvas_box(page):
    """Where the canvas lies on the page: left, top, width, height."""
    return page.evaluate(
        "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
        " return [r.left, r.top, r.width, r.height]; })()")


def page_point(box, p):
    """The page position at the middle of screen pixel p, the canvas at box."""
    left, top, width, height = box
    return (left + (p[0] + 0.5) * width / SCREEN_WIDTH, top + (p[1] + 0.5) * height / SCREEN_HEIGHT)


def element(kind, a, b):
    return f'element {kind} {a[0]} {a[1]} {b[0]} {b[1]}'


def outline(kind, a, b):
    return f'outline {kind} {a[0]} {a[1]} {b[0]} {b[1]}'


def handle(p):
    return f'handle {p[0]} {p[1]}'


def corner_handles(a, b):
    return [handle(a), handle((b[0], a[1])), handle((a[0], b[1])), handle(b)]


def ega_rgb(value):
    """The colour of a 6-bit EGA value: each primary bit adds 0xAA to its
    channel, each secondary bit 0x55."""
    def level(primary, secondary):
        return (value >> primary & 1) * 0xAA + (value >> secondary & 1) * 0x55
    return bytes((level(2, 5), level(1, 4), level(0, 3)))


def rgb_of_values(values):
    table = [ega_rgb(v & 0x3F) for v in range(256)]
    return b''.join(table[v] for v in values)


class Pictures:
    """Expected pictures, painted by figure-pictures from the figures alone."""

    def __init__(self, program):
        self.program = program

    def of(self, figures):
        done = subprocess.run([self.program], input='\n'.join(figures).encode(), capture_output=True, check=True)
        return rgb_of_values(done.stdout)


def cursor_columns(y, pointer):
    """The columns of row y that the cursor's square may cover, if any."""
    if not pointer or not pointer[1] - CURSOR_REACH[0] <= y <= pointer[1] + CURSOR_REACH[1]:
        return None
    return max(0, pointer[0] - CURSOR_REACH[0]), min(SCREEN_WIDTH, pointer[0] + CURSOR_REACH[1] + 1)


def same(shown, expected, pointer=None):
    """Whether two RGB pictures match, apart from the cursor's square at
    pointer if given."""
    if shown == expected:
        return True
    for y in range(SCREEN_HEIGHT):
        start, end = y * SCREEN_WIDTH * 3, (y + 1) * SCREEN_WIDTH * 3
        columns = cursor_columns(y, pointer)
        if columns is None:
            if shown[start:end] != expected[start:end]:
                return False
            continue
        left, right = start + columns[0] * 3, start + columns[1] * 3
        if shown[start:left] != expected[start:left] or shown[right:end] != expected[right:end]:
            return False
    return True


def differences(shown, expected, pointer=None):
    """What differs between two RGB pictures, apart from the cursor's square
    at pointer if given; empty when they match."""
    if same(shown, expected, pointer):
        return ''
    count = 0
    report = []
    for y in range(SCREEN_HEIGHT):
        columns = cursor_columns(y, pointer) or (0, 0)
        for x in range(SCREEN_WIDTH):
            at = (y * SCREEN_WIDTH + x) * 3
            if shown[at:at + 3] == expected[at:at + 3] or columns[0] <= x < columns[1]:
                continue
            count += 1
            if len(report) < REPORTED_DIFFERENCES:
                report.append(f'{x},{y} shows {shown[at:at + 3].hex()} not {expected[at:at + 3].hex()}')
    return f'{count} pixels differ: ' + '; '.join(report)


class EditorPage:
    """The editor opened in a new tab of browser."""

    def __init__(self, browser, url, pictures, before_load='', network=None, context=None):
        self.browser = browser
        self.pictures = pictures
        self.page = browser.new_page(context)
        self.page.before_load(INSTRUMENTS + before_load)
        if network:
            # Every file over the network as given, none kept from before.
            self.page.call('Network.enable')
            self.page.call('Network.setCacheDisabled', cacheDisabled=True)
            self.page.call('Network.setBypassServiceWorker', bypass=True)
            self.page.call('Network.emulateNetworkConditions', **network)
        self.page.open(url)
        self.pointer = (SCREEN_WIDTH // 2, SCREEN_HEIGHT // 2)
        self.held = False
        self.script = []
        self.pointing = MOUSE

    def close(self):
        self.page.close()

    def reload(self):
        """Loads the page again, as a person does; the driver's pointer is
        where the page last saw it."""
        self.page.call('Page.reload')
        self.browser.wait_for_event('Page.loadEventFired', self.page.session)

    def started(self):
        """True once the first picture is on the canvas."""
        return bool(self.page.wait_until('window.presents.length > 0'))

    def centre_of(self, element_id):
        """The page position at the middle of the page's element element_id."""
        return self.page.evaluate(
            f"(() => {{ const r = document.getElementById('{element_id}').getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()")

    def choose(self, item_id, tap=False):
        """Opens the page's menu and chooses its item item_id, with the mouse
        or a finger."""
        press = self.page.tap if tap else lambda x, y: self.page.click(x, y, 'left')
        press(*self.centre_of('menu-button'))
        if not self.page.wait_until("document.getElementById('menu').matches(':popover-open')"):
            raise AssertionError('the menu did not open')
        press(*self.centre_of(item_id))

    def _at(self, p):
        """The page position at the middle of screen pixel p."""
        return page_point(canvas_box(self.page), p)

    def point_to(self, p):
        self.pointing.move(self.page, self._at(p), self.held)
        self.pointer = p
        self.script.append(f'move {p[0]} {p[1]}')

    def press(self, button='left'):
        self.pointing.button(self.page, self._at(self.pointer), button, True)
        self.held = self.held or button == 'left'
        self.script.append(f'down {button}')

    def release(self, button='left'):
        self.pointing.button(self.page, self._at(self.pointer), button, False)
        self.held = self.held and button != 'left'
        self.script.append(f'up {button}')

    def draw(self, kind, a, b):
        """An element made with kind's tool, dragged from a to b."""
        self.type(TOOL_KEYS[kind])
        self.drag_to(a, b)
        self.release()

    def click(self):
        self.page.click(*self._at(self.pointer), 'left')
        self.script += ['down left', 'up left']

    def tap(self, p):
        """A finger's touch at p, lifted at once."""
        self.page.tap(*self._at(p))
        self.pointer = p
        self.script += [f'move {p[0]} {p[1]}', 'down left', 'up left']

    def drag_to(self, start, end):
        """Presses at start and moves in two steps to end, the button held."""
        self.point_to(start)
        self.press()
        self.point_to(((start[0] + end[0]) // 2, (start[1] + end[1]) // 2))
        self.point_to(end)

    def type(self, key, repeats=0):
        """A key; held until it repeats its press that often, which the
        editor does not take for more presses."""
        self.page.key(key.code, key.key, key.key_code, key.modifiers, repeats)
        self.script.append(f'key {key.script}')

    def switch_away_and_back(self, while_away=None):
        """Another tab takes the focus, and then gives it back."""
        other = self.browser.new_page()
        other.call('Page.bringToFront')
        if self.held:
            self.script.append('up left')
            self.held = False
        if while_away:
            while_away()
        self.page.call('Page.bringToFront')
        other.close()

    def screen(self):
        """The canvas's pixels, as RGB."""
        runs = self.page.evaluate(READ_CANVAS)
        return b''.join(colour.to_bytes(3, 'big') * length for colour, length in zip(runs[::2], runs[1::2]))

    def wait_for_screen(self, figures, with_cursor=False):
        """Polls the canvas until it shows the figures (apart from the
        cursor's square, unless with_cursor); what still differed otherwise."""
        expected = self.pictures.of(figures)
        return self.wait_for_picture(expected, None if with_cursor else self.pointer)

    def wait_for_picture(self, expected, pointer):
        deadline = time.monotonic() + PATIENCE
        while True:
            shown = self.screen()
            if same(shown, expected, pointer):
                return ''
            if time.monotonic() > deadline:
                return differences(shown, expected, pointer)
            time.sleep(0.02)

    def ended_text(self):
        """The page's message once the program has ended, else None."""
        if not self.page.wait_until("!document.getElementById('ended').hidden"):
            return None
        return self.page.evaluate("document.getElementById('message').textContent")


def png_rgb(path_or_data):
    """The pixels of an 8-bit, non-interlaced PNG, as RGB: a palette picture
    (as diagram-replay writes) through its own palette, or an RGB or RGBA
    one (a screenshot). Returns (width, height, pixels)."""
    data = path_or_data
    if isinstance(path_or_data, str):
        with open(path_or_data, 'rb') as file:
            data = file.read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    at, header, palette, compressed = 8, b'', b'', b''
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], 'big')
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b'IHDR':
            header = body
        elif kind == b'PLTE':
            palette = body
        elif kind == b'IDAT':
            compressed += body
    width, height = int.from_bytes(header[0:4], 'big'), int.from_bytes(header[4:8], 'big')
    depth, colour_type, interlace = header[8], header[9], header[12]
    pixel_bytes = {3: 1, 2: 3, 6: 4}.get(colour_type)
    assert depth == 8 and interlace == 0 and pixel_bytes, f'an unexpected PNG: {depth}, {colour_type}, {interlace}'
    raw = unfilter(zlib.decompress(compressed), width, height, pixel_bytes)
    if colour_type == 3:
        colours = [palette[i * 3:i * 3 + 3] for i in range(len(palette) // 3)]
        return width, height, b''.join(colours[index] for index in raw)
    if colour_type == 6:
        return width, height, bytes(b for i, b in enumerate(raw) if i % 4 != 3)
    return width, height, raw


def unfilter(raw, width, height, pixel_bytes):
    """The PNG rows without their filter bytes, the filters undone."""
    stride = width * pixel_bytes
    out = bytearray()
    previous = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride if kind else 0):
            left = row[i - pixel_bytes] if i >= pixel_bytes else 0
            up = previous[i]
            corner = previous[i - pixel_bytes] if i >= pixel_bytes else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                row[i] = (row[i] + paeth(left, up, corner)) & 0xFF
        out += row
        previous = row
    return bytes(out)


def paeth(left, up, corner):
    estimate = left + up - corner
    distances = (abs(estimate - left), abs(estimate - up), abs(estimate - corner))
    if distances[0] <= distances[1] and distances[0] <= distances[2]:
        return left
    return up if distances[1] <= distances[2] else corner
