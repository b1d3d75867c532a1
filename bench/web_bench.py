"""Figures of the editor's page in headless Chromium, each beside its bound
from the same run: idle CPU and navigation to first picture beside an empty
page, the bytes of every file the page's folder holds, the first picture
and the loading line on DevTools' phone profile, the layout shift after
the first paint, the export of a 1,000-element drawing, event to presented picture with 0, 1 and 1,000 elements
selected (by mouse, and by touch with 0 and 1), the wasm instance's
linear memory, and the opening of a long session and of a large drawing
beside diagram-replay's. Prints the tables for docs/performance.md.

    web_bench.py PAGE_DIR [RUNS]"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'support'))

import devtools  # noqa: E402
from editor_page import INSTRUMENTS, PageServer, canvas_box, forget_drawings, page_point  # noqa: E402
from generated_sessions import SESSION_HEADER, large_drawing, longest_session  # noqa: E402
from session_storage import plant_served_session  # noqa: E402

IDLE_SECONDS = 10
MOTIONS = 100
# The memory is measured once this many elements are drawn, selected and
# dragged (it takes the rest of the heap, so the run ends there).
MEMORY_SELECTED = 1000

# The grid of elements that the native benchmarks draw: 40 cells a row of
# 16x19 pixels, each element from (2, 2) to (12, 14) in its cell.
COLUMNS, CELL_WIDTH, CELL_HEIGHT = 40, 16, 19
EMPTY_PAGE = '<!doctype html><title>empty</title><body style="background:#000"></body>'
# The editor's page less the program: what a line of text costs a renderer,
# in the page's style (which the page itself holds).
PAGE_STYLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'platform', 'web', 'page.css')
TEXT_PAGE = ('<!doctype html><title>text</title><link rel="stylesheet" href="page.css">'
             '<body><p id="keys"><kbd>Alt+L</kbd> line <kbd>Alt+R</kbd> rectangle <kbd>Alt+E</kbd> ellipse'
             ' <kbd>Alt+S</kbd> select</p></body>')

# A pointer motion's time stamp and when its listener ran, kept from outside;
# the event the page listens to for motions.
MOTION_CLOCK = r'''
window.motions = [];
window.addEventListener('onpointerrawupdate' in window ? 'pointerrawupdate' : 'pointermove',
                        event => motions.push([event.timeStamp, performance.now()]), true);
'''


# DevTools' phone profile: 4x CPU slow-down, 1.6 Mbit/s down, 750 kbit/s
# up, 150 ms round trips.
PHONE_CPU_SLOWDOWN = 4
PHONE_NETWORK = {'offline': False, 'latency': 150, 'downloadThroughput': 1.6e6 / 8, 'uploadThroughput': 750e3 / 8}


def median(values):
    return statistics.median(values) if values else float('nan')


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))] if ordered else float('nan')


def renderer_seconds(browser):
    """CPU time of each of the browser's renderer processes, from /proc."""
    times = {}
    for process in browser.call('SystemInfo.getProcessInfo')['processInfo']:
        if process['type'] != 'renderer':
            continue
        try:
            with open(f"/proc/{process['id']}/schedstat") as file:
                times[process['id']] = int(file.read().split()[0]) / 1e9
        except OSError:
            pass
    return times


def busiest_since(before, after):
    """The renderer that has worked most since before: the one that loaded
    the page just opened."""
    return max(after, key=lambda pid: after[pid] - before.get(pid, 0))


def open_page(browser, url, script=''):
    """The page at url, nothing cached and nothing kept from before: the
    page keeps its drawing, which would be replayed."""
    page = browser.new_page()
    forget_drawings(page, url)
    page.call('Network.enable')
    page.call('Network.setCacheDisabled', cacheDisabled=True)
    page.before_load(INSTRUMENTS + script)
    page.open(url)
    return page


def first_picture_ms(page, editor):
    """Navigation start to the first present (the editor) or the first paint."""
    if editor:
        return page.wait_until('window.presents.length > 0 && window.presents[0]')
    return page.wait_until("(performance.getEntriesByName('first-paint')[0] || {}).startTime")


def settle(browser, renderer, most_seconds=30):
    """Waits for a second in which the renderer does next to nothing: the
    first seconds of a page with text go on its fonts, whatever the page."""
    deadline = time.monotonic() + most_seconds
    last = renderer_seconds(browser)[renderer]
    while time.monotonic() < deadline:
        time.sleep(1)
        now = renderer_seconds(browser)[renderer]
        if now - last < 0.002:
            return
        last = now


def script_seconds(page):
    """The time the page has run scripts (the program included), from its
    own performance metrics."""
    metrics = page.call('Performance.getMetrics')['metrics']
    return next(metric['value'] for metric in metrics if metric['name'] == 'ScriptDuration')


def idle_figures(browser, page, renderer):
    """The page's renderer's CPU over the idle time, in % of a core, and the
    milliseconds of it that the page spent running scripts."""
    settle(browser, renderer)
    page.call('Performance.enable')
    before, scripts_before = renderer_seconds(browser)[renderer], script_seconds(page)
    time.sleep(IDLE_SECONDS)
    after, scripts_after = renderer_seconds(browser)[renderer], script_seconds(page)
    return 100 * (after - before) / IDLE_SECONDS, 1000 * (scripts_after - scripts_before)


def loaded_bytes(page):
    return page.evaluate("performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))"
                         ".map(entry => [entry.name.split('/').pop() || 'index.html', entry.decodedBodySize])")


def every_file(page_dir, loaded):
    """Each file of the page's folder and its bytes, and whether the page
    itself loaded it (the others are fetched by the browser for the
    manifest and by the service worker)."""
    names = sorted(os.listdir(page_dir), key=lambda name: (name not in loaded, name))
    return [(name, os.path.getsize(os.path.join(page_dir, name)), name in loaded) for name in names]


def phone_figures(browser, url, runs):
    """Navigation start to the first picture, to the first paint with
    anything in it (the loading line, while the first picture is still to
    come), and the HTML's arrival (its last byte: the profile's round trip
    comes before it) to that paint, on the phone profile, nothing cached."""
    pictures, loadings, after_html = [], [], []
    for _ in range(runs):
        page = browser.new_page()
        forget_drawings(page, url)
        page.call('Network.enable')
        page.call('Network.setCacheDisabled', cacheDisabled=True)
        page.call('Network.setBypassServiceWorker', bypass=True)
        page.call('Network.emulateNetworkConditions', **PHONE_NETWORK)
        page.call('Emulation.setCPUThrottlingRate', rate=PHONE_CPU_SLOWDOWN)
        page.before_load(INSTRUMENTS)
        page.open(url)
        picture = page.wait_until('window.presents.length > 0 && window.presents[0]', timeout=60)
        painted, html = page.evaluate("[(performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime,"
                                      " performance.getEntriesByType('navigation')[0].responseEnd]")
        assert painted < picture, 'the first paint with content was the picture, not the loading line'
        pictures.append(picture)
        loadings.append(painted)
        after_html.append(painted - html)
        page.close()
    return median(pictures), median(loadings), median(after_html)


# A window where the screen is not its own 640x480, each file late enough
# that the page paints before its scripts have run.
SHIFT_WIDTH, SHIFT_HEIGHT, SHIFT_LATENCY = 1400, 1100, 150
LAYOUT_SHIFTS = ("window.shifts = []; new PerformanceObserver(list => shifts.push(...list.getEntries()"
                 ".map(entry => entry.value))).observe({type: 'layout-shift', buffered: true});")


def layout_shifts(browser, url, runs):
    """The most layout shift of runs loads, a second after the first picture."""
    worst = 0
    for _ in range(runs):
        page = browser.new_page()
        page.call('Network.enable')
        page.call('Network.setCacheDisabled', cacheDisabled=True)
        page.call('Network.setBypassServiceWorker', bypass=True)
        page.call('Network.emulateNetworkConditions', offline=False, latency=SHIFT_LATENCY, downloadThroughput=-1,
                  uploadThroughput=-1)
        page.call('Emulation.setDeviceMetricsOverride', width=SHIFT_WIDTH, height=SHIFT_HEIGHT, deviceScaleFactor=1,
                  mobile=False)
        page.before_load(INSTRUMENTS + LAYOUT_SHIFTS)
        page.open(url)
        page.wait_until('window.presents.length > 0', timeout=60)
        time.sleep(1)
        worst = max(worst, sum(page.evaluate('shifts')))
        page.close()
    return worst


def whole_page_figures(browser, url, editor, runs):
    starts, idles, scripts = [], [], []
    for _ in range(runs):
        before = renderer_seconds(browser)
        page = open_page(browser, url)
        starts.append(first_picture_ms(page, editor))
        idle, script = idle_figures(browser, page, busiest_since(before, renderer_seconds(browser)))
        idles.append(idle)
        scripts.append(script)
        page.close()
    return median(starts), median(idles), median(scripts)


class Grid:
    """The editor in a page, driven with batches of real input events; the
    drag after the grid by the mouse or, with finger, by touch."""

    def __init__(self, browser, url, finger=False):
        self.finger = finger
        self.page = open_page(browser, url, MOTION_CLOCK)
        self.page.wait_until('window.presents.length > 0')
        box = canvas_box(self.page)
        self.at = lambda p: page_point(box, p)

    def send(self, events):
        self.page.browser.call_together(events, self.page.session)

    def mouse(self, kind, p, buttons):
        x, y = self.at(p)
        event = {'type': kind, 'x': x, 'y': y, 'button': 'left' if kind != 'mouseMoved' or buttons else 'none',
                 'buttons': buttons}
        if kind != 'mouseMoved':
            event['clickCount'] = 1
        return ('Input.dispatchMouseEvent', event)

    @staticmethod
    def alt_key(letter):
        return devtools.key_events('Key' + letter.upper(), letter, ord(letter.upper()), devtools.ALT)

    @staticmethod
    def corner(index, dx, dy):
        return (index % COLUMNS * CELL_WIDTH + dx, index // COLUMNS * CELL_HEIGHT + dy)

    def draw(self, count):
        for i in range(count):
            start, end = self.corner(i, 2, 2), self.corner(i, 12, 14)
            self.send(self.alt_key('lre'[i % 3]) + [
                self.mouse('mouseMoved', start, 0), self.mouse('mousePressed', start, 1),
                self.mouse('mouseMoved', end, 1), self.mouse('mouseReleased', end, 0)])

    def select(self, count):
        self.send(self.alt_key('s'))
        for i in range(count):
            centre = self.corner(i, 7, 8)
            self.send([self.mouse('mouseMoved', centre, 0), self.mouse('mousePressed', centre, 1),
                       self.mouse('mouseReleased', centre, 0)])

    def touch(self, kind, p):
        x, y = self.at(p)
        return ('Input.dispatchTouchEvent', {'type': kind, 'touchPoints': [{'x': x, 'y': y, 'id': 0}]})

    def grab(self, p):
        if self.finger:
            self.send([self.touch('touchStart', p)])
        else:
            self.send([self.mouse('mouseMoved', p, 0), self.mouse('mousePressed', p, 1)])

    def drag_motion(self, p):
        return self.touch('touchMove', p) if self.finger else self.mouse('mouseMoved', p, 1)

    def motion_times(self, p):
        """Event to present and listener to present, in ms, for each of a
        run of motions to and fro by a pixel, one at a time."""
        self.settle()
        from_event, from_listener = [], []
        for i in range(MOTIONS):
            count = self.page.evaluate('presents.length')
            self.send([self.drag_motion((p[0] + (i % 2 == 0), p[1]))])
            shown = self.page.wait_until(f'presents.length > {count} && [motions.at(-1), presents[{count}]]')
            if not shown:
                raise devtools.DevToolsError(f'motion {i} was never presented')
            (stamp, listened), presented = shown
            from_event.append(presented - stamp)
            from_listener.append(presented - listened)
        return from_event, from_listener

    def settle(self):
        """Waits until the events sent so far are all shown."""
        last = -1
        while last != self.page.evaluate('presents.length'):
            last = self.page.evaluate('presents.length')
            time.sleep(0.2)

    def memory_bytes(self):
        """The instance's linear memory, and how much of its heap a run of
        ever smaller allocations can still take (the session ends there)."""
        return self.page.evaluate(
            '[diagramModule.HEAPU8.buffer.byteLength, (() => { let free = 0;'
            ' for (let size = 1 << 20; size >= 16; size >>= 1) while (diagramModule._malloc(size)) free += size;'
            ' return free; })()]')


def latency_figures(browser, url, selected, finger=False):
    grid = Grid(browser, url, finger)
    grid.draw(max(selected, 1))
    grid.select(selected)
    # A press on an element, or on empty space when none is selected.
    grabbed = grid.corner(0, 7, 8) if selected else grid.corner(0, CELL_WIDTH - 1, CELL_HEIGHT - 1)
    grid.grab(grabbed)
    times = grid.motion_times(grabbed)
    memory = grid.memory_bytes() if selected == MEMORY_SELECTED else None
    grid.page.close()
    return times, memory


# A drawing of more elements than the page's memory holds at its start.
LARGE_DRAWING = 50_000


def opened_session(browser, server, name):
    """Navigation start to the first picture of the session the server
    serves as /NAME.session, opened in the page, in ms; and the linear
    memory it then has. The page's thread may be busy longer than a call's
    patience."""
    page = open_page(browser, server.url)
    plant_served_session(page, name, f'/{name}.session')
    page.open(f'{server.url}?session={name}')
    deadline = time.monotonic() + 600
    while time.monotonic() < deadline:
        try:
            if page.wait_until('window.presents.length > 0', 60):
                break
        except devtools.DevToolsError:
            pass
    shown, memory = page.evaluate('[presents[0], diagramModule.HEAPU8.buffer.byteLength]')
    page.close()
    return shown, memory


def opening_figures(browser, page_dir, replay, runs):
    """For the longest session a script may be and a large drawing: the
    page's opening (ms) and memory, and diagram-replay's run (ms)."""
    figures = {}
    with tempfile.TemporaryDirectory() as folder:
        paths = {'longest': os.path.join(folder, 'longest.session'), 'large': os.path.join(folder, 'large.session')}
        longest_session(paths['longest'])
        with open(paths['large'], 'w') as file:
            file.write(large_drawing(LARGE_DRAWING))
        server = PageServer(page_dir, {f'/{name}.session': path for name, path in paths.items()})
        for name, path in paths.items():
            opened = [opened_session(browser, server, name) for _ in range(runs)]
            native = []
            for _ in range(runs):
                started = time.monotonic()
                subprocess.run([replay, path, os.path.join(folder, 'out.png')], check=True)
                native.append((time.monotonic() - started) * 1000)
            figures[name] = (median([shown for shown, _ in opened]), max(memory for _, memory in opened),
                             median(native))
        server.close()
    return figures


# The drawing taken out: 1,000 elements, lines, rectangles and ellipses in
# turn, in the grid's cells, as the native export's figures draw them.
EXPORT_ELEMENTS = 1000


def export_session():
    return SESSION_HEADER + ''.join(
        f'key alt+{"lre"[i % 3]}\nmove {i % COLUMNS * CELL_WIDTH + 2} {i // COLUMNS * CELL_HEIGHT + 2}\n'
        f'down left\nmove {i % COLUMNS * CELL_WIDTH + 13} {i // COLUMNS * CELL_HEIGHT + 16}\nup left\n'
        for i in range(EXPORT_ELEMENTS))


# A click on an export button to the line that says it is done, in ms.
EXPORT_TIME = r'''
new Promise(resolve => {
  const said = document.getElementById('export-said');
  said.textContent = '';
  document.getElementById('export-scale').value = '%d';
  const started = performance.now();
  document.getElementById('%s').click();
  const look = () => (said.textContent ? resolve([performance.now() - started, said.textContent]) : setTimeout(look, 1));
  look();
})
'''


def export_figures(browser, page_dir, runs):
    """The SVG and the PNG (scale 1 and 4) of a 1,000-element drawing,
    exported by the page: the session replayed by a second instance and the
    picture written, in ms."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'export.session')
        with open(path, 'w') as file:
            file.write(export_session())
        server = PageServer(page_dir, {'/export.session': path})
        page = open_page(browser, server.url)
        plant_served_session(page, 'export', '/export.session')
        page.open(f'{server.url}?session=export')
        page.wait_until('window.presents.length > 0', 60)
        figures = {}
        for button, scale in (('export-svg', 1), ('export-png', 1), ('export-png', 4)):
            times = []
            for _ in range(runs):
                took, said = page.evaluate(EXPORT_TIME % (scale, button), wait=True)
                assert said.startswith('Saved'), said
                times.append(took)
            figures[(button, scale)] = median(times)
        page.close()
        server.close()
    return figures


def report(page_dir, runs):
    with tempfile.TemporaryDirectory() as empty_dir, devtools.Browser() as browser:
        with open(os.path.join(empty_dir, 'index.html'), 'w') as file:
            file.write(EMPTY_PAGE)
        with open(os.path.join(empty_dir, 'text.html'), 'w') as file:
            file.write(TEXT_PAGE)
        shutil.copy(PAGE_STYLE, empty_dir)
        editor_server, empty_server = PageServer(page_dir), PageServer(empty_dir)
        pages = {
            'editor (first putImageData)': whole_page_figures(browser, editor_server.url, True, runs),
            'empty black page (first paint)': whole_page_figures(browser, empty_server.url, False, runs),
            'the keys line alone, no program (first paint)':
                whole_page_figures(browser, empty_server.url + 'text.html', False, runs),
        }
        page = open_page(browser, editor_server.url)
        page.wait_until('window.presents.length > 0')
        page.wait_until('navigator.serviceWorker.controller !== null')
        files = every_file(page_dir, {name for name, _ in loaded_bytes(page)})
        page.close()
        phone = phone_figures(browser, editor_server.url, runs)
        shifts = layout_shifts(browser, editor_server.url, runs)
        latencies = {}
        for selected, finger in ((0, False), (1, False), (1000, False), (0, True), (1, True)):
            samples = [latency_figures(browser, editor_server.url, selected, finger) for _ in range(runs)]
            latencies[(selected, finger)] = [
                median([median(times[0]) for times, _ in samples]),
                median([percentile(times[0], 0.9) for times, _ in samples]),
                median([median(times[1]) for times, _ in samples]),
                median([percentile(times[1], 0.9) for times, _ in samples])]
            if selected == MEMORY_SELECTED and not finger:
                memory = samples[0][1][0]
                free = median([left for _, (_, left) in samples])
        editor_server.close()
        empty_server.close()
        replay = os.path.join(page_dir, '..', 'icon-tools', 'bin', 'diagram-replay')
        openings = opening_figures(browser, page_dir, replay, runs)
        exports = export_figures(browser, page_dir, runs)

    print(f'## The page in headless Chromium (median of {runs} runs)')
    print()
    print(f'| page | navigation start to first picture, ms | idle CPU of its renderer over {IDLE_SECONDS} s,'
          ' % of a core | scripts run meanwhile, ms |')
    print('| --- | --- | --- | --- |')
    for name, (start, idle, scripts) in pages.items():
        print(f'| {name} | {start:.1f} | {idle:.3f} | {scripts:.1f} |')
    print()
    total = sum(size for _, size, _ in files)
    print('| file | bytes | loaded by |')
    print('| --- | --- | --- |')
    for name, size, by_page in files:
        print(f'| {name} | {size} | {"the page" if by_page else "the browser or the service worker"} |')
    print(f'| all | {total} ({total / 1024:.1f} KiB) | |')
    print()
    print(f'On the phone profile ({PHONE_CPU_SLOWDOWN}x CPU slow-down, 1.6 Mbit/s, 150 ms round trips, nothing'
          f' cached): navigation start to first picture {phone[0]:.0f} ms; the loading line shown'
          f' {phone[1]:.0f} ms after navigation start, {phone[2]:.0f} ms after the HTML arrived.')
    print()
    print(f'Layout shift after the first paint (the sum of the layout-shift entries a PerformanceObserver saw,'
          f' {SHIFT_WIDTH}x{SHIFT_HEIGHT} window, each file {SHIFT_LATENCY} ms late), the most of {runs} loads:'
          f' {shifts:.4f}.')
    print()
    print(f'Linear memory of the wasm instance after {MEMORY_SELECTED:,} elements and a drag of them: {memory} bytes'
          f' ({memory / 1048576:.2f} MiB); it could still take {free} bytes ({free / 1048576:.2f} MiB) more, up to'
          ' its maximum.')
    print()
    print('| session opened | navigation start to first picture in the page, ms | diagram-replay of its file, ms |'
          ' page / native | linear memory once open |')
    print('| --- | --- | --- | --- | --- |')
    for name, label in (('longest', 'at every limit of a script (64 MiB, 4,000,000 steps and passes)'),
                        ('large', f'{LARGE_DRAWING:,} rectangles')):
        shown, opened_memory, native = openings[name]
        print(f'| {label} | {shown:.0f} | {native:.0f} | {shown / native:.2f}x |'
              f' {opened_memory} bytes ({opened_memory / 1048576:.2f} MiB) |')
    print()
    print(f'Taking a drawing of {EXPORT_ELEMENTS:,} elements out of the page: a click to "Saved", the session'
          ' replayed by a second instance and the picture written (median of {runs})')
    print()
    print('| export | ms |')
    print('| --- | --- |')
    for (button, scale), took in exports.items():
        print(f'| {"SVG" if button == "export-svg" else f"PNG, scale {scale}"} | {took:.1f} |')
    print()
    print(f'## Event to presented picture in the page (median over {runs} runs of each run\'s figure, '
          f'{MOTIONS} motions a run)')
    print()
    print('| selected | drag by | event to present, median ms | 90th percentile | listener to present, median ms |'
          ' 90th percentile |')
    print('| --- | --- | --- | --- | --- | --- |')
    for (selected, finger), figures in latencies.items():
        print(f'| {selected} | {"touch" if finger else "mouse"} | ' + ' | '.join(f'{value:.2f}' for value in figures)
              + ' |')


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    report(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 3)
