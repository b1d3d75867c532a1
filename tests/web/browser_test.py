"""The editor's page in a real browser: headless Chromium over the DevTools
protocol, real input events, and the canvas's pixels against pictures
painted from the figures alone, as the window tests check them.

    browser_test.py PAGE_DIR BIN_DIR [unittest arguments]

PAGE_DIR is the web build's page folder; BIN_DIR holds the native build's
figure-pictures and diagram-replay."""

import base64
import itertools
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))

import devtools  # noqa: E402
from editor_page import (PATIENCE, differences, ALT_E, ALT_L, ALT_R, ALT_S, ESC, FINGER, PEN, PLAIN_R, TOOL_KEYS,  # noqa: E402
                         EditorPage, Key, PageServer, Pictures, canvas_box, corner_handles, element, forget_drawings,
                         handle, outline, png_rgb)
from session_storage import (plant_served_session, plant_session, raw_session, session_text,  # noqa: E402
                             stored_keys)

PAGE_DIR = BIN_DIR = None
TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
browser = server = pictures = None
SERVED = {}  # more files for the page's server, by path


def setUpModule():
    global browser, server, pictures
    browser = devtools.Browser()
    server = PageServer(PAGE_DIR, SERVED)
    pictures = Pictures(os.path.join(BIN_DIR, 'figure-pictures'))


def tearDownModule():
    server.close()
    browser.close()


class PageTest(unittest.TestCase):
    before_load = ''
    query = ''

    def setUp(self):
        self.started_at = time.monotonic()
        # The page keeps its drawing; each test starts without one.
        blank = browser.new_page()
        forget_drawings(blank, server.url)
        blank.close()
        self.editor = EditorPage(browser, server.url + self.query, pictures, self.before_load)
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


class Editing(PageTest):
    def setUp(self):
        super().setUp()
        self.start()

    # Each tool drags its light red outline, then leaves a light grey
    # element; the drags go in different directions.
    def test_each_creation_tool_shows_its_outline_while_dragging_and_leaves_its_element(self):
        made = []
        for kind, start, end in (('line', (40, 60), (180, 140)), ('rectangle', (380, 200), (240, 60)),
                                 ('ellipse', (440, 300), (601, 411))):
            with self.subTest(kind):
                self.editor.type(TOOL_KEYS[kind])
                self.editor.drag_to(start, end)
                self.expect_screen(made + [outline(kind, start, end)], 'the outline follows the pointer')
                self.editor.release()
                made.insert(0, element(kind, start, end))
                self.expect_screen(made, 'the element replaces the outline')

    def test_pressing_on_an_element_shows_its_yellow_handles(self):
        a, b = (100, 100), (200, 160)
        self.editor.draw('rectangle', a, b)
        self.editor.type(ALT_S)
        self.editor.point_to((150, 130))
        self.editor.press()
        selected = corner_handles(a, b) + [element('rectangle', a, b)]
        self.expect_screen(selected, 'handles as the button goes down')
        self.editor.release()
        self.expect_screen(selected, 'and after it comes up')

    # A line and a rectangle selected one after the other move together by
    # the drag's distance, both redrawn with their handles.
    def test_dragging_moves_every_selected_element_together(self):
        line_from, line_to, corner1, corner2 = (300, 300), (400, 350), (100, 100), (200, 160)
        self.editor.draw('line', line_from, line_to)
        self.editor.draw('rectangle', corner1, corner2)
        self.editor.type(ALT_S)
        for p in ((350, 325), (150, 130)):
            self.editor.point_to(p)
            self.editor.click()
        dx, dy = 20, 30
        self.editor.drag_to((150, 130), (150 + dx, 130 + dy))

        def moved(p):
            return (p[0] + dx, p[1] + dy)

        expected = [element('line', moved(line_from), moved(line_to)), handle(moved(line_from)),
                    handle(moved(line_to)), element('rectangle', moved(corner1), moved(corner2))]
        expected += corner_handles(moved(corner1), moved(corner2))
        self.expect_screen(expected, 'both moved during the drag')
        self.editor.release()
        self.expect_screen(expected, 'and stay after it')

    def test_dragging_a_corner_handle_reshapes_the_rectangle(self):
        a, b, dragged = (100, 100), (200, 160), (260, 210)
        self.editor.draw('rectangle', a, b)
        self.editor.type(ALT_S)
        self.editor.point_to((150, 130))
        self.editor.click()
        self.editor.drag_to((b[0] + 2, b[1] - 3), (dragged[0] + 2, dragged[1] - 3))
        self.editor.release()
        self.expect_screen(corner_handles(a, dragged) + [element('rectangle', a, dragged)],
                           'the far corner follows the handle, the near one stays')

    # Esc puts an idle tool away (Alt+R then counts, which it would not with
    # the line tool current), is ignored while a drag is under way, hides
    # the handles with the selection tool, and quits with no tool.
    def test_esc_puts_the_tool_away_unless_mid_drag_and_quits_without_one(self):
        a, b = (200, 150), (320, 260)
        self.editor.type(ALT_L)
        self.editor.type(ESC)
        self.editor.type(ALT_R)
        self.editor.drag_to(a, b)
        self.editor.type(ESC)
        self.expect_screen([outline('rectangle', a, b)], 'Esc changes nothing mid-drag')
        self.editor.release()
        self.expect_screen([element('rectangle', a, b)], 'the first Esc put the line tool away')
        self.editor.type(ALT_S)
        self.editor.point_to((260, 200))
        self.editor.click()
        self.expect_screen(corner_handles(a, b) + [element('rectangle', a, b)], 'selected')
        self.editor.type(ESC)
        self.expect_screen([element('rectangle', a, b)], 'Esc hid the handles and put the tool away')
        self.editor.type(ESC)
        self.expect_end('The editor has ended.')

    # A held Esc repeats; the repeats are not more presses, so it puts the
    # tool away and the editor goes on.
    def test_a_held_esc_puts_the_tool_away_and_does_not_quit(self):
        a, b = (150, 150), (260, 230)
        self.editor.type(ALT_L)
        self.editor.type(ESC, repeats=4)
        self.editor.draw('rectangle', a, b)
        self.expect_screen([element('rectangle', a, b)], 'still running, and Alt+R found no tool')

    def test_a_quick_click_on_an_element_still_selects_it(self):
        a, b = (300, 200), (420, 290)
        self.editor.draw('rectangle', a, b)
        self.editor.type(ALT_S)
        self.editor.point_to((360, 250))
        self.editor.click()
        self.expect_screen(corner_handles(a, b) + [element('rectangle', a, b)],
                           'handles after a press and release sent together')

    # Losing the focus lets go of the button, so the drag ends there: the
    # line is made where the pointer was and the tool is finished, so that
    # a single Esc then quits. The real release that follows changes nothing.
    def test_losing_the_focus_during_a_drag_finishes_the_element_and_the_tool(self):
        start, end = (120, 90), (300, 240)
        self.editor.type(ALT_L)
        self.editor.drag_to(start, end)
        self.expect_screen([outline('line', start, end)], 'dragging')
        self.editor.switch_away_and_back(
            while_away=lambda: self.expect_screen([element('line', start, end)], 'made when the focus goes'))
        self.editor.page.mouse_button(*self.editor._at(end), 'left', False)
        self.editor.point_to((400, 400))
        self.expect_screen([element('line', start, end)], 'the late release and a move change nothing')
        self.editor.type(PLAIN_R)
        self.editor.type(ESC)
        self.expect_end('The editor has ended.')

    def test_the_canvas_takes_the_keyboard_focus_when_clicked(self):
        a, b = (100, 120), (220, 200)
        self.editor.page.evaluate('document.activeElement.blur()')
        self.editor.type(ALT_R)
        self.editor.point_to((50, 50))
        self.editor.click()
        self.assertEqual(self.editor.page.evaluate('document.activeElement.id'), 'canvas')
        self.editor.draw('line', a, b)
        self.expect_screen([element('line', a, b)], 'Alt+R reached nothing; the click gave the canvas the keys')

    # Alt+Enter gives the editor no key; in full screen the screen fits anew.
    def test_alt_enter_turns_full_screen_on_and_off(self):
        alt_enter = Key('Enter', 'Enter', 13, devtools.ALT, 'alt+enter')
        self.editor.type(alt_enter)
        self.assertTrue(self.editor.page.wait_until('document.fullscreenElement !== null'), 'full screen')
        self.assertTrue(self.editor.page.wait_until(
            "document.getElementById('canvas').getBoundingClientRect().bottom <= innerHeight"), 'the screen fits')
        self.editor.type(alt_enter)
        self.assertTrue(self.editor.page.wait_until('document.fullscreenElement === null'), 'full screen again off')
        a, b = (60, 60), (160, 120)
        self.editor.draw('rectangle', a, b)
        self.expect_screen([element('rectangle', a, b)], 'the editor took no key from Alt+Enter')

    # A session in the page and the same session as an input script on the
    # headless host end on the same picture, cursor and all. It opens with
    # the driver's exact-button rule: a left press made while the right
    # button is down counts only once the right one comes up, where the
    # pointer is then.
    def test_the_page_and_the_headless_host_end_on_the_same_picture(self):
        self.editor.type(ALT_L)
        self.editor.point_to((40, 40))
        self.editor.press('right')
        self.editor.press()
        self.editor.point_to((100, 70))
        self.editor.release('right')
        self.editor.point_to((300, 120))
        self.editor.release()
        self.expect_screen([element('line', (100, 70), (300, 120))], 'the line from where the press counted')
        self.editor.draw('ellipse', (350, 60), (600, 260))
        self.editor.draw('rectangle', (80, 200), (260, 400))
        self.editor.type(ALT_S)
        for p in ((200, 95), (170, 300)):
            self.editor.point_to(p)
            self.editor.click()
        self.editor.drag_to((170, 300), (200, 330))
        self.editor.release()
        self.editor.drag_to((290, 430), (330, 450))
        self.editor.release()
        self.editor.point_to((500, 400))
        self.assertEqual(self.editor.wait_for_picture(self.replayed(), None), '')

    def replayed(self):
        return replayed('\n'.join(self.editor.script) + '\n')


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
        subprocess.run([os.path.join(BIN_DIR, 'diagram-replay'), script, picture], check=True, timeout=60)
        return png_rgb(picture)[2]


TAB = Key('Tab', 'Tab', 9, 0, 'tab')

SESSION_HEADER = "# diagram session: the editor's input, pass by pass (see diagram-replay(1))\n"


# Fills the page's localStorage to the last character it takes.
FILL_LOCAL_STORAGE = r'''
(() => {
  let count = 0;
  for (let size = 1 << 20; size >= 1; size >>= 1) {
    for (;;) {
      try {
        localStorage.setItem(`filler-${count++}`, 'x'.repeat(size));
      } catch (error) {
        break;
      }
    }
  }
})()
'''

EMPTY_LOCAL_STORAGE = ("for (const key of Object.keys(localStorage))"
                       " if (key.startsWith('filler-')) localStorage.removeItem(key)")


IN_ANOTHER_TAB = 'This session is open in another tab of this browser: close that tab, or open another session.'


class Sessions(PageTest):
    """The page's address names a session, kept in its storage."""
    names = itertools.count()

    def setUp(self):
        self.name = f'test-{os.getpid()}-{next(Sessions.names)}'
        self.query = f'?session={self.name}'
        super().setUp()
        self.start()

    def stored(self):
        return session_text(raw_session(self.editor.page, self.name))

    def stored_keys(self):
        return [step for line in self.stored().splitlines() for step in line.split('; ') if step.startswith('key')]

    def reopen(self):
        self.editor.reload()
        self.start()

    # The program hears every key that the PC keyboard has bytes for, as
    # the session shows; the browser keeps its action for all but the
    # editor's keys and those that would scroll the page.
    def test_the_browser_keeps_its_own_keys_and_the_editor_hears_every_key(self):
        rows = [  # key, what the session keeps of it, browser action withheld
            (ALT_L, 'alt+l', True), (ESC, 'esc', True), (ALT_R, 'alt+r', True), (ALT_E, 'alt+e', True),
            (ESC, 'esc', True), (ALT_S, 'alt+s', True), (ESC, 'esc', True),
            (Key('Space', ' ', 32, 0, 'space'), 'space', True),
            (Key('ArrowDown', 'ArrowDown', 40, 0, 'down'), 'down', True),
            (Key('KeyR', 'r', 82, devtools.CTRL, 'ctrl+r'), 'ctrl+r', False),
            (Key('F5', 'F5', 116, 0, 'f5'), 'f5', False),
            (Key('KeyL', 'l', 76, devtools.CTRL, 'ctrl+l'), 'ctrl+l', False),
            (Key('KeyD', 'd', 68, devtools.ALT, 'alt+d'), 'alt+d', False),
            (Key('F12', 'F12', 123, 0, 'f12'), 'f12', False),
            (Key('KeyI', 'I', 73, devtools.CTRL | devtools.SHIFT, 'ctrl+shift+i'), 'tab', False),
            (Key('KeyF', 'f', 70, devtools.CTRL, 'ctrl+f'), 'ctrl+f', False),
            (Key('KeyP', 'p', 80, devtools.CTRL, 'ctrl+p'), 'ctrl+p', False),
            (Key('KeyS', 's', 83, devtools.CTRL, 'ctrl+s'), 'ctrl+s', False),
            (Key('ArrowLeft', 'ArrowLeft', 37, devtools.ALT, 'alt+left'), 'alt+left', False),
            (Key('F11', 'F11', 122, 0, 'f11'), 'f11', False),
            (PLAIN_R, 'r', False),
            (Key('Comma', ',', 188, devtools.CTRL, ''), None, False),
            (Key('KeyW', 'w', 87, devtools.META, ''), None, False),
            (TAB, 'tab', False),
        ]
        # What the page did with each press is read once it has bubbled up;
        # the browser's action is then stopped, so that the page stays.
        # The modifiers' own presses are left out.
        self.editor.page.evaluate("window.withheld = []; window.stopAction = event => {"
                                  " if (['Alt', 'Control', 'Shift', 'Meta'].includes(event.key)) return;"
                                  " withheld.push(event.defaultPrevented); event.preventDefault(); };"
                                  " window.addEventListener('keydown', stopAction)")
        for key, _, _ in rows:
            self.editor.page.key(key.code, key.key, key.key_code, key.modifiers)
        names = [key.script for key, _, _ in rows]
        self.assertEqual(list(zip(names, self.editor.page.evaluate('withheld'))),
                         [(key.script, withheld) for key, _, withheld in rows])
        self.assertEqual(self.stored_keys(), [f'key {kept}' for _, kept, _ in rows if kept])
        self.editor.page.evaluate("window.removeEventListener('keydown', stopAction)")
        self.editor.type(TAB)
        self.assertTrue(self.editor.page.wait_until("document.activeElement.id !== 'canvas'"),
                        'Tab took the keys on to the next control')

    # The picture, the selection and the tool come back with the page; the
    # drag after needs no Alt+S. The kept session, replayed headless, gives
    # the canvas's picture, cursor and all.
    def test_a_kept_session_opens_as_it_was_left_and_goes_on(self):
        a, b, line_from, line_to = (100, 100), (220, 180), (300, 300), (420, 360)
        self.editor.draw('line', line_from, line_to)
        self.editor.draw('rectangle', a, b)
        self.editor.type(ALT_S)
        self.editor.point_to((160, 140))
        self.editor.click()
        selected = [element('line', line_from, line_to), element('rectangle', a, b)] + corner_handles(a, b)
        self.expect_screen(selected, 'the rectangle selected')
        self.reopen()
        self.expect_screen(selected, 'the page opens as it was left')
        dx, dy = 30, 20
        self.editor.drag_to((160, 140), (160 + dx, 140 + dy))
        self.editor.release()
        moved_a, moved_b = (a[0] + dx, a[1] + dy), (b[0] + dx, b[1] + dy)
        self.expect_screen([element('line', line_from, line_to), element('rectangle', moved_a, moved_b)]
                           + corner_handles(moved_a, moved_b), 'the selection tool was still on')
        self.assertTrue(self.stored().startswith(SESSION_HEADER))
        self.assertEqual(self.editor.wait_for_picture(replayed(self.stored()), None), '')

    def test_the_esc_that_ended_the_editor_is_kept_as_a_comment(self):
        a, b = (50, 60), (250, 160)
        self.editor.draw('line', a, b)
        self.expect_screen([element('line', a, b)], 'the line')
        self.editor.type(ESC)
        self.expect_end('The editor has ended.')
        self.assertTrue(self.stored().endswith('\n# ended by: key esc\n'), self.stored()[-200:])
        self.reopen()
        self.expect_screen([element('line', a, b)], 'started again with the line')

    # Until the first tab leaves the session; then it opens in another.
    def test_a_second_tab_on_the_same_session_is_refused(self):
        other = EditorPage(browser, server.url + self.query, pictures, self.before_load)
        try:
            self.assertEqual(other.ended_text(), IN_ANOTHER_TAB)
        finally:
            other.close()
        a, b = (80, 80), (200, 150)
        self.editor.draw('rectangle', a, b)
        self.expect_screen([element('rectangle', a, b)], 'the first tab goes on')
        self.assertIn('key alt+r', self.stored())
        self.editor.page.open(server.url)
        third = EditorPage(browser, server.url + self.query, pictures, self.before_load)
        self.addCleanup(third.close)
        self.assertTrue(third.started(), 'the session opens once the tab that held it has left it')
        third.pointer = b
        self.assertEqual(third.wait_for_screen([element('rectangle', a, b)]), '')

    # Tapped, each tool button types its key on the program's keyboard, as
    # the session shows; the keys stay with the screen. Each button is at
    # least 44 CSS pixels square, a finger's size.
    def test_the_tool_buttons_type_the_tools_keys_for_a_finger(self):
        buttons = ('tool-line', 'tool-rectangle', 'tool-ellipse', 'tool-select', 'tool-esc')
        for name in buttons:
            size = self.editor.page.evaluate(f"(() => {{ const r = document.getElementById('{name}')"
                                             ".getBoundingClientRect(); return [r.width, r.height]; })()")
            self.assertGreaterEqual(min(size), 44, name)
        self.editor.pointing = FINGER
        a, b = (150, 120), (300, 260)
        for name in ('tool-line', 'tool-esc', 'tool-rectangle'):
            self.editor.page.tap(*self.editor.centre_of(name))
        self.editor.drag_to(a, b)
        self.editor.release()
        self.editor.page.tap(*self.editor.centre_of('tool-select'))
        self.editor.tap((220, 120))
        self.expect_screen(corner_handles(a, b) + [element('rectangle', a, b)], 'the selection tool took the tap')
        self.assertEqual(self.editor.page.evaluate('document.activeElement.id'), 'canvas')
        self.assertEqual(self.stored_keys(), ['key alt+l', 'key esc', 'key alt+r', 'key alt+s'])

    # Stored text that another hand wrote, or that no longer reads: the page
    # names the session and the line, and the storage stays as it was.
    def test_stored_text_that_is_no_session_is_refused_and_left_as_it_was(self):
        for text, error in (('key alt+l\nkey esc\n',
                             'line 1: not a diagram session (its first line is not '
                             f'"{SESSION_HEADER.rstrip()}")'),
                            (SESSION_HEADER + 'key alt+l\nfly away\n', 'line 3: unknown step "fly"')):
            with self.subTest(error):
                plant_session(self.editor.page, self.name, moved=[([0], text)])
                self.editor.reload()
                self.assertEqual(self.editor.ended_text(), f'diagram: session "{self.name}": {error}')
                self.assertEqual(self.stored(), text)

    # A wait costs the page's memory nothing however long: the longest one,
    # and a thousand waits in one stored piece, open as diagram-replay shows
    # them; past the script's limit on passes, the refusal says so.
    def test_long_waits_open_as_diagram_replay_shows_them_and_too_many_passes_are_refused_as_such(self):
        draw = 'key alt+r\nmove 100 80\ndown left\nmove 300 200\nup left\n'
        for case, waits in (('wait 200000', 'wait 200000\n'), ('wait 1000000', 'wait 1000000\n'),
                            ('1,200 lines of wait 1000', 'wait 1000\n' * 1200)):
            with self.subTest(case):
                text = SESSION_HEADER + waits + draw + waits
                plant_session(self.editor.page, self.name, moved=[([0], text)])
                self.reopen()
                with tempfile.TemporaryDirectory() as folder:
                    path = os.path.join(folder, 'waits.session')
                    with open(path, 'w') as file:
                        file.write(text)
                    self.assertEqual(self.editor.wait_for_picture(replayed_file(path), None), '')
        text = SESSION_HEADER + 'wait 1000000\n' * 4 + 'key esc\n'
        plant_session(self.editor.page, self.name, moved=[([0], text)])
        self.editor.reload()
        self.assertEqual(self.editor.ended_text(),
                         f'diagram: session "{self.name}": line 6: the script is longer than 4000000 pass boundaries')
        self.assertEqual(self.stored(), text)

    # Pieces that do not make a whole session, in the storage of earlier
    # pages or of this one: refused by name, never read as a number of
    # pieces to loop over, and left as they were.
    def test_stored_pieces_that_make_no_whole_session_are_refused_and_left_as_they_were(self):
        start, rest = SESSION_HEADER + 'key alt+r\nmove 3', '00 250\ndown left\n'
        missing = 'its stored piece 1 is missing'
        no_count = 'its stored piece count "%s" is not a count of its pieces'
        cases = [(f'earlier count {count}', {'earlier': {'count': count, '0': start}}, no_count % count)
                 for count in ('abc', '-1', '1.5', '100000000', 'Infinity', '')]
        cases += [
            ('earlier piece missing', {'earlier': {'count': '3', '0': start, '2': rest}}, missing),
            ('earlier NUL', {'earlier': {'count': '1', '0': start + '\0' + rest}},
             'its stored piece 0 holds a NUL character'),
            ('piece missing', {'moved': [([0], start), ([2], rest)]}, missing),
            ('piece numbered 1.5', {'moved': [([0], start), ([1.5], rest)]}, missing),
            ('piece with a longer key', {'moved': [([0], start), ([1, 0], rest)]}, missing),
            ('NUL', {'moved': [([0], start + '\0' + rest)]}, 'its stored piece 0 holds a NUL character'),
            ('no text', {'moved': [([0], 42)]}, 'its stored piece 0 is not text'),
            ('open pieces past a missing one', {'moved': [([0], start)], 'open_pieces': '{"first": 2, "texts": []}'},
             missing),
            ('open pieces numbered 1e300', {'open_pieces': '{"first": 1e300, "texts": [""]}'},
             'its stored last pieces are not readable: "{\\"first\\": 1e300, \\"texts\\": [\\"\\"]}"'),
            ('open pieces no JSON', {'open_pieces': 'abc'}, 'its stored last pieces are not readable: "abc"'),
            ('open NUL', {'open_pieces': json.dumps({'first': 0, 'texts': [start + '\0']})},
             'its stored piece 0 holds a NUL character'),
            ('open piece differs from its moved copy',
             {'moved': [([0], start)], 'open_pieces': json.dumps({'first': 0, 'texts': [rest]})},
             'its stored piece 0 is stored twice, differently'),
        ]
        for case, planted, why in cases:
            with self.subTest(case):
                plant_session(self.editor.page, self.name, **planted)
                before = raw_session(self.editor.page, self.name)
                self.editor.reload()
                self.assertEqual(self.editor.ended_text(), f'diagram: session "{self.name}": {why}')
                self.assertEqual(raw_session(self.editor.page, self.name), before)

    # A session that earlier pages kept in localStorage opens as it was,
    # moves into the page's storage and goes on there; a move cut short
    # once its copy was made is finished.
    def test_a_session_that_earlier_pages_kept_moves_over_and_goes_on(self):
        a, b, line_from, line_to = (100, 100), (220, 180), (300, 300), (420, 360)
        text = SESSION_HEADER + f'key alt+r\nmove {a[0]} {a[1]}\ndown left\nmove {b[0]} {b[1]}\nup left\n'
        pieces = [text[:90], text[90:]]
        copied = [([0], pieces[0]), ([1], pieces[1])]
        for case, moved in (('kept by earlier pages', []), ('moved, not yet removed', copied)):
            with self.subTest(case):
                plant_session(self.editor.page, self.name, moved=moved,
                              earlier={'count': '2', '0': pieces[0], '1': pieces[1]})
                self.reopen()
                self.editor.pointer = b
                self.expect_screen([element('rectangle', a, b)], 'the earlier session opens')
                raw = raw_session(self.editor.page, self.name)
                self.assertEqual(raw['earlier'], {})
                self.assertEqual(session_text(raw), text)
        self.editor.draw('line', line_from, line_to)
        self.reopen()
        self.expect_screen([element('rectangle', a, b), element('line', line_from, line_to)], 'and goes on')
        self.assertEqual(self.editor.wait_for_picture(replayed(self.stored()), None), '')

    # The moment a write fails, the page says so above the screen, and what
    # to do; the editor goes on, and what was kept before opens again.
    def test_a_full_storage_is_said_on_the_page_at_once_and_what_was_kept_opens(self):
        a, b = (100, 100), (220, 180)
        self.editor.draw('rectangle', a, b)
        self.expect_screen([element('rectangle', a, b)], 'the rectangle')
        self.assertTrue(self.editor.page.evaluate('document.getElementById("stopped").hidden'))
        self.editor.page.evaluate(FILL_LOCAL_STORAGE)
        self.addCleanup(self.editor.page.evaluate, EMPTY_LOCAL_STORAGE)
        self.editor.draw('line', (300, 300), (420, 360))
        notice = self.editor.page.wait_until(
            "!document.getElementById('stopped').hidden && document.getElementById('stopped').textContent")
        self.assertTrue(notice.startswith(f'Nothing more of this session is kept: session "{self.name}": '), notice)
        self.assertIn("the browser's storage for this page is full", notice)
        self.assertIn('save the picture', notice)
        self.expect_screen([element('rectangle', a, b), element('line', (300, 300), (420, 360))], 'the editor goes on')
        self.editor.page.evaluate(EMPTY_LOCAL_STORAGE)
        self.reopen()
        self.editor.pointer = b
        self.expect_screen([element('rectangle', a, b)], 'what was kept before the write failed')

    # The button and PrintScreen each save the canvas as shown, cursor
    # included, and the editor never sees the key; each in a tab of its own,
    # as the browser asks before a tab's second download.
    def test_the_button_saves_the_screen_as_shown_as_a_download(self):
        self.expect_download(lambda: self.editor.page.click(*self.editor.centre_of('save'), 'left'))

    def test_printscreen_saves_the_screen_as_shown_and_the_editor_never_sees_it(self):
        self.expect_download(lambda: self.editor.page.key('PrintScreen', 'PrintScreen', 44))

    def expect_download(self, save):
        a, b = (200, 150), (420, 330)
        self.editor.draw('ellipse', a, b)
        self.editor.point_to((100, 100))
        self.expect_screen([element('ellipse', a, b)], 'the ellipse')
        with tempfile.TemporaryDirectory() as folder:
            browser.call('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': folder})
            save()
            self.expect_saved(folder, downloaded(folder, '.png'))
        self.editor.draw('rectangle', (20, 20), (90, 70))
        self.expect_screen([element('ellipse', a, b), element('rectangle', (20, 20), (90, 70))], 'keys go on')
        self.assertEqual(self.stored_keys(), ['key alt+e', 'key alt+r'])

    def expect_saved(self, folder, name):
        # A second in the same second is renamed by the browser: "NAME (1).png".
        self.assertRegex(name, r'^diagram-\d{4}-\d\d-\d\d-\d{6}( \(\d+\))?\.png$')
        width, height, pixels = png_rgb(os.path.join(folder, name))
        self.assertEqual((width, height), (640, 480))
        self.assertEqual(pixels, self.editor.screen(), f'{name} holds the screen as shown, cursor included')



class Pointing(PageTest):
    """A finger and a pen draw as the mouse does."""

    def setUp(self):
        super().setUp()
        self.start()

    others = itertools.count()

    # A page of its own session: the first keeps the page's drawing.
    def open_another(self):
        other = EditorPage(browser, server.url + f'?session=another-{next(Pointing.others)}', pictures)
        self.addCleanup(other.close)
        self.assertTrue(other.started(), 'the second page showed no first picture')
        return other

    # The same drag, mouse and cursor included, gives the same canvas while
    # it goes on; once the finger lifts, the picture is the element alone,
    # the cursor off it, where the mouse's stays under the pointer.
    def test_a_touch_or_a_pen_drag_draws_what_the_same_mouse_drag_draws(self):
        a, b = (120, 90), (333, 270)
        self.editor.draw('ellipse', (400, 300), (600, 420))
        self.editor.type(ALT_R)
        self.editor.drag_to(a, b)
        figures = [element('ellipse', (400, 300), (600, 420))]
        self.expect_screen(figures + [outline('rectangle', a, b)], 'the mouse drags the outline')
        dragging = self.editor.screen()
        self.editor.release()
        figures.append(element('rectangle', a, b))
        self.expect_screen(figures, 'the mouse leaves the rectangle')
        for pointing in (FINGER, PEN):
            with self.subTest(pointing.kind):
                other = self.open_another()
                other.pointing = pointing
                other.draw('ellipse', (400, 300), (600, 420))
                other.type(ALT_R)
                other.drag_to(a, b)
                self.assertEqual(other.wait_for_picture(dragging, None), '', 'the same canvas as the mouse drag')
                other.release()
                self.assertEqual(other.wait_for_screen(figures, with_cursor=pointing is FINGER), '',
                                 'the rectangle, and no cursor left where the finger lifted')

    # A second finger or the mouse, pressed mid-drag, neither takes the drag
    # over nor ends it, and stays ignored until it lets go, also once the
    # first finger has lifted; then the mouse is followed again.
    def test_only_the_first_pointer_to_press_is_followed_until_it_lets_go(self):
        a, b, c = (100, 100), (250, 200), (300, 260)
        at, page = self.editor._at, self.editor.page

        def touch(kind, first, second=None):
            page.touch(kind, {0: at(first), **({1: at(second)} if second else {})})
            self.editor.pointer = first

        self.editor.type(ALT_L)
        touch('touchStart', a)
        touch('touchMove', b)
        touch('touchStart', b, (500, 400))
        touch('touchMove', b, (520, 60))
        self.expect_screen([outline('line', a, b)], 'the second finger did not take the drag over')
        page.mouse_button(*at((400, 50)), 'left', True)
        touch('touchMove', c, (520, 60))
        self.expect_screen([outline('line', a, c)], 'nor did the mouse')
        page.touch('touchEnd', {})
        page.mouse_move(*at((30, 400)))
        self.assertEqual(self.editor.wait_for_screen([element('line', a, c)], with_cursor=True), '',
                         'the first finger ended the line; the mouse, pressed meanwhile, is still ignored')
        page.mouse_button(*at((30, 400)), 'left', False)
        self.editor.draw('rectangle', (40, 300), (90, 380))
        self.expect_screen([element('line', a, c), element('rectangle', (40, 300), (90, 380))],
                           'the mouse, let go, is followed again')

class SessionsWithoutLocks(Sessions):
    """An address that is not secure: the browser has no navigator.locks,
    and a lease in the page's storage keeps a session to one tab."""
    before_load = 'delete Navigator.prototype.locks;'

    # A lease that ran out, or that no page wrote, keeps nobody out.
    def test_a_lease_that_ran_out_or_that_no_page_wrote_keeps_nobody_out(self):
        for case, lease in (('ran out', '{"owner": "other", "until": %d}' % (time.time() * 1000 - 1)),
                            ('ends too far ahead', '{"owner": "other", "until": 1e300}'),
                            ('no JSON', 'abc')):
            with self.subTest(case):
                self.editor.page.evaluate(f'localStorage.setItem("diagram-lease:{self.name}", {json.dumps(lease)})')
                self.reopen()

    # Another tab took the lease over (this one slept past its end): this
    # tab records nothing more, and says so.
    def test_a_tab_whose_lease_was_taken_over_records_nothing_more_and_says_so(self):
        a, b = (80, 80), (200, 150)
        self.editor.draw('rectangle', a, b)
        self.expect_screen([element('rectangle', a, b)], 'the rectangle')
        kept = self.stored()
        self.editor.page.evaluate(f'localStorage.setItem("diagram-lease:{self.name}",'
                                  ' JSON.stringify({owner: "other", until: Date.now() + 60000}))')
        self.editor.draw('line', (300, 300), (420, 360))
        notice = self.editor.page.wait_until("document.getElementById('stopped').textContent")
        self.assertIn('another tab has taken it over', notice or '')
        self.assertEqual(self.stored(), kept)


# Storage that the user's settings refuse to the page, as browsers refuse it
# when a site may keep no data: each access throws.
REFUSED = "new DOMException('Access is denied for this document.', 'SecurityError')"
BLOCKED_LOCAL_STORAGE = f"Object.defineProperty(window, 'localStorage', {{get() {{ throw {REFUSED}; }}}});"
BLOCKED_INDEXED_DB = f'IDBFactory.prototype.open = () => {{ throw {REFUSED}; }};'


class BlockedStorage(unittest.TestCase):
    """A browser that lets the page keep nothing."""

    # The user draws all the same, told above the screen that nothing is
    # kept, with the session named in the address and without.
    def test_with_storage_blocked_the_user_draws_and_is_told_that_nothing_is_kept(self):
        for case, blocked in (('localStorage', BLOCKED_LOCAL_STORAGE), ('IndexedDB', BLOCKED_INDEXED_DB),
                              ('both', BLOCKED_LOCAL_STORAGE + BLOCKED_INDEXED_DB)):
            for query in ('', '?session=blocked'):
                with self.subTest(f'{case} {query}'):
                    editor = EditorPage(browser, server.url + query, pictures, blocked)
                    self.addCleanup(editor.close)
                    self.assertTrue(editor.started(), 'the page showed no first picture')
                    notice = editor.page.wait_until(
                        "!document.getElementById('stopped').hidden && document.getElementById('stopped').textContent")
                    self.assertTrue((notice or '').startswith('Nothing of this drawing is kept: this browser does not'
                                                              ' let the page keep anything'), notice)
                    self.assertIn('Access is denied for this document.', notice)
                    a, b = (100, 90), (260, 200)
                    editor.draw('rectangle', a, b)
                    self.assertEqual(editor.wait_for_screen([element('rectangle', a, b)]), '')


def longest_session(path):
    """Writes a session at every limit of a script: MaxScriptBytes (64 MiB),
    MaxScriptSteps and MaxScriptBoundaries (4,000,000), most of it the
    pointer moving, as a day at the page would leave it."""
    most_bytes, most_steps = 64 << 20, 4_000_000
    drawing = ['key alt+r', 'move 60 50', 'down left', 'move 200 160', 'up left', 'key alt+e', 'move 300 200',
               'down left', 'move 560 420', 'up left', 'key alt+l', 'move 40 400', 'down left; move 600 60',
               'up left', 'key alt+s']
    moves = most_steps - sum(len(line.split(';')) for line in drawing)
    text = SESSION_HEADER + ''.join(line + '\n' for line in drawing)
    text += ''.join(f'move {100 + i % 400} {100 + i * 7 % 300}\n' for i in range(moves))
    comment = '# the pointer rested here\n'
    room = most_bytes - len(text)
    text += comment * (room // len(comment) - 1)
    text += '#' * (most_bytes - len(text) - 1) + '\n'
    assert len(text) == most_bytes
    with open(path, 'w') as file:
        file.write(text)


class LongestSession(PageTest):
    """The longest session a script may be opens in the page, and the page
    says at once that it keeps no more."""
    PATIENCE = 180

    def test_a_session_at_every_limit_opens_as_diagram_replay_shows_it_and_is_full(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'longest.session')
            longest_session(path)
            SERVED['/longest.session'] = path
            self.addCleanup(SERVED.pop, '/longest.session')
            name = f'longest-{os.getpid()}'
            plant_served_session(self.editor.page, name, '/longest.session')
            opened_at = time.monotonic()
            self.editor.page.open(f'{server.url}?session={name}')
            self.assertTrue(self.editor.page.wait_until('window.presents.length > 0', self.PATIENCE),
                            'the page showed no first picture')
            sys.stderr.write(f'opened in {time.monotonic() - opened_at:.1f} s ')
            self.assertEqual(self.editor.wait_for_picture(replayed_file(path), None), '')
        self.editor.type(ALT_R)
        notice = self.editor.page.wait_until("document.getElementById('stopped').textContent")
        self.assertIn(f'session "{name}": full: a session holds no more than a script may', notice)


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
        return self.editor.page.evaluate(
            f"(() => {{ const r = document.getElementById('{element_id}').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")

    # On a phone held either way, at device scales 1 and 3, and on desktop
    # screens: the whole screen in the window, and every tool button in it
    # too, beside or under the screen, or over it where the panel folds.
    def test_the_screen_is_never_cut_off_and_the_tools_stay_in_reach(self):
        self.start()
        for width, height, ratio, mobile in ((390, 844, 1, True), (390, 844, 3, True), (844, 390, 1, True),
                                             (844, 390, 3, True), (1920, 969, 1, False), (1300, 990, 1, False),
                                             (1366, 768, 1, False), (640, 480, 1, False)):
            with self.subTest(f'{width}x{height} at {ratio}'):
                self.set_metrics(width, height, ratio, mobile)
                self.editor.page.evaluate("document.getElementById('editor').classList.add('panel-open')")
                placement, inner_width, inner_height, screen = self.layout()
                self.assertEqual((inner_width, inner_height), (width, height))
                self.expect_inside(screen, width, height, 'the screen')
                for name in ('tool-line', 'tool-rectangle', 'tool-ellipse', 'tool-select', 'tool-esc'):
                    button = self.box_of(name)
                    self.expect_inside(button, width, height, name)
                    if placement != 'folded':
                        self.assertFalse(overlap(button, screen), f'{name} lies over the screen')
                self.editor.page.evaluate("document.getElementById('editor').classList.remove('panel-open')")
                self.assertTrue(self.editor.page.evaluate(
                    'document.documentElement.scrollHeight <= innerHeight'
                    ' && document.documentElement.scrollWidth <= innerWidth'), 'nothing to scroll to')

    def expect_inside(self, box, width, height, what):
        left, top, box_width, box_height = box
        self.assertTrue(box_width > 0 and left >= 0 and top >= 0 and left + box_width <= width
                        and top + box_height <= height, f'{what} at {box} is cut off')

    # With whole pixels, the room that a whole scale needs goes to it: the
    # panel beside the screen where it fits there, under it where it fits
    # there, else folded behind a button over the screen, which opens it
    # and folds it again once a tool is chosen.
    def test_the_tools_and_keys_cost_the_screen_no_whole_scale(self):
        self.choose_fit('whole')
        self.editor.reload()
        self.start()
        for width, height, placement in ((1920, 969, 'beside'), (1400, 1100, 'below'), (1300, 990, 'folded')):
            with self.subTest(f'{width}x{height}'):
                self.set_metrics(width, height)
                self.assertTrue(self.editor.page.wait_until(
                    f"document.getElementById('editor').dataset.panel === '{placement}'"), self.layout())
                self.assertEqual(self.layout()[3][2:], [1280, 960], 'scale 2, as without the panel')
        self.assertTrue(self.editor.page.evaluate(
            "getComputedStyle(document.getElementById('tool-line')).visibility === 'hidden'"), 'folded away')
        self.editor.page.tap(*self.editor.centre_of('panel-toggle'))
        self.assertTrue(self.editor.page.wait_until(
            "getComputedStyle(document.getElementById('tool-line')).visibility === 'visible'"), 'opened')
        self.editor.page.tap(*self.editor.centre_of('tool-rectangle'))
        self.assertTrue(self.editor.page.wait_until(
            "getComputedStyle(document.getElementById('tool-line')).visibility === 'hidden'"), 'folded again')
        self.editor.drag_to((100, 100), (200, 150))
        self.editor.release()
        self.expect_screen([element('rectangle', (100, 100), (200, 150))], 'the button chose the rectangle')

    # A maximised window on a 1920x1080 screen has no room for scale 2:
    # the screen fills it rather than show at scale 1; the user's choice of
    # whole pixels or fill stays with the page.
    def test_the_screen_fills_where_no_whole_scale_comes_near_and_the_users_choice_is_kept(self):
        self.set_metrics(1920, 930)
        self.start()
        self.addCleanup(self.editor.page.evaluate, "localStorage.removeItem('diagram-fit')")
        fill = self.layout()[3]
        self.assertGreater(fill[3], 900, 'the screen fills the window\'s height')
        self.assertEqual(self.fit_pressed(), 'true')
        for choice, height in (('whole', 480), ('fill', fill[3])):
            with self.subTest(choice):
                self.editor.page.click(*self.editor.centre_of('fit'), 'left')
                self.assertEqual(self.layout()[3][3], height)
                self.editor.reload()
                self.start()
                self.assertEqual(self.layout()[3][3], height, 'the choice kept after a reload')
                self.assertEqual(self.fit_pressed(), 'true' if choice == 'fill' else 'false')
        self.assertEqual(self.editor.page.evaluate("getComputedStyle(document.getElementById('canvas')).imageRendering"),
                         'pixelated')

    def fit_pressed(self):
        return self.editor.page.evaluate("document.getElementById('fit').getAttribute('aria-pressed')")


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
    def open(self, ratio, width, height, mobile=False):
        editor = EditorPage(self.browsers[ratio], 'about:blank', pictures, self.WHOLE)
        self.addCleanup(editor.close)
        editor.page.call('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=0,
                         mobile=mobile)
        editor.page.open(server.url + f'?session=pixels-{next(DevicePixels.pages)}')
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


TITLE = 'diagram: lines, rectangles and ellipses on a DOS-era screen'


def program_icon(size):
    """The icon as the program draws it, magnified as icon-maker does: the
    icon script's square of 16 pixels at the screen's top left, as RGB."""
    with open(os.path.join(TOP, 'packaging', 'icon.script')) as file:
        screen = replayed(file.read())
    at = [((y * 16 // size) * 640 + x * 16 // size) * 3 for y in range(size) for x in range(size)]
    return b''.join(screen[i:i + 3] for i in at)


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


class ApplePlatform(PageTest):
    # As Safari (no userAgentData) and Chrome on a Mac say it.
    before_load = ("Object.defineProperty(navigator, 'platform', {get: () => 'MacIntel'});"
                   " Object.defineProperty(navigator, 'userAgentData', {get: () => ({platform: 'macOS'})});")

    # Apple's keyboards name the key Option; it gives the page Alt's keys.
    def test_on_apple_platforms_the_alt_key_is_called_option(self):
        self.start()
        self.assertEqual(self.editor.page.evaluate(
            "[...document.querySelectorAll('kbd')].map(key => key.textContent).filter(text => text.includes('+'))"),
            ['Option+L', 'Option+R', 'Option+E', 'Option+S', 'Option+Enter'])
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


class Loading(unittest.TestCase):
    # Over a slow link the page says how much of the program has come, in
    # steps, from its first paint until the program's first picture.
    # Sent as it is, the program's size is known; sent compressed (as the
    # page's server sends it to a browser that takes it), only how much has
    # come.
    def test_the_page_shows_how_much_has_loaded_until_the_first_picture(self):
        size = -(-os.path.getsize(os.path.join(PAGE_DIR, 'diagram.wasm')) // 1024)
        for encoding, shown_as in (('gzip', f'Loading the editor: ([\\d,]+) KB'),
                                   ('identity', f'Loading the editor: ([\\d,]+) of {size:,} KB')):
            with self.subTest(encoding):
                self.expect_loading_shown(encoding, shown_as, size)

    def expect_loading_shown(self, encoding, shown_as, size):
        editor = EditorPage(browser, 'about:blank', pictures, WATCH_LOADING, SLOW_LINK)
        try:
            editor.page.call('Network.setExtraHTTPHeaders', headers={'Accept-Encoding': encoding})
            editor.page.open(server.url)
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
            ('from a file', lambda: f'file://{os.path.abspath(PAGE_DIR)}/index.html', '', None,
             'python3 -m http.server 8000 --bind 127.0.0.1', False),
            ('without WebAssembly', lambda: server.url, 'delete window.WebAssembly;', None,
             'it has no WebAssembly', False),
            ('the program missing', lambda: self.served_copy({'diagram.wasm': None}), '', None,
             'HTTP 404', False),
            ('the program damaged', lambda: self.served_copy({'diagram.wasm': b'\0asm garbage'}), '', None,
             'it does not compile', False),
            ('the connection failing', lambda: server.url, '', blocked, 'Check the connection, then start again.',
             True),
        )
        for name, url, before_load, network, words, restart_helps in cases:
            with self.subTest(name):
                editor = EditorPage(browser, url(), pictures, before_load, network)
                if network:
                    editor.page.call('Network.setBlockedURLs', urls=['*diagram.wasm'])
                    editor.reload()
                try:
                    self.assertIn(words, editor.ended_text() or '')
                    self.assertEqual(editor.page.evaluate("document.getElementById('restart').hidden"),
                                     not restart_helps)
                finally:
                    editor.close()

    def test_with_javascript_off_the_page_says_to_turn_it_on_and_shows_no_editor(self):
        page = browser.new_page()
        self.addCleanup(page.close)
        page.call('Emulation.setScriptExecutionDisabled', value=True)
        page.open(server.url)
        shown = page.evaluate('document.body.innerText')
        self.assertIn('JavaScript is turned off for it', shown)
        self.assertNotIn('Save the picture', shown)

    def served_copy(self, changes):
        """The address of a copy of the page's folder, served, with the named
        files replaced by the bytes given or left out where None."""
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        for name in os.listdir(PAGE_DIR):
            if name not in changes:
                shutil.copy(os.path.join(PAGE_DIR, name), folder)
            elif changes[name] is not None:
                with open(os.path.join(folder, name), 'wb') as file:
                    file.write(changes[name])
        copy = PageServer(folder)
        self.addCleanup(copy.close)
        return copy.url



# Where a new editor's cursor starts.
CENTRE = (320, 240)

# Steps that the window program, given the session, would append to it.
NATIVE_STEPS = ['key alt+r', 'move 400 300', 'down left', 'move 450 350', 'move 520 420', 'up left', 'move 600 60']


class KeptDrawing(PageTest):
    """The page without a named session: its drawing is kept all the same."""

    def setUp(self):
        super().setUp()
        self.start()

    def click(self, element_id):
        self.editor.page.click(*self.editor.centre_of(element_id), 'left')

    def ended_by_esc(self):
        self.editor.type(ESC)
        self.editor.type(ESC)
        self.assertTrue(self.editor.ended_text().startswith('The editor has ended.'), self.editor.ended_text())

    def reloaded_by(self, element_id):
        self.click(element_id)
        self.editor.browser.wait_for_event('Page.loadEventFired', self.editor.page.session)
        self.start()

    # A reload, and a stray Esc then "Start again", bring it back; only a
    # new drawing, asked for twice once the editor has ended, throws it away.
    def test_a_reload_or_a_stray_esc_keeps_the_drawing_until_a_new_one_is_chosen(self):
        a, b = (80, 90), (300, 250)
        self.editor.draw('rectangle', a, b)
        drawn = [element('rectangle', a, b)]
        self.expect_screen(drawn, 'drawn')
        self.editor.reload()
        self.start()
        self.expect_screen(drawn, 'back after a reload')
        self.ended_by_esc()
        self.reloaded_by('restart')
        self.expect_screen(drawn, 'back after Esc and "Start again"')
        self.ended_by_esc()
        self.click('new-drawing')
        self.assertTrue(self.editor.page.evaluate("!document.getElementById('new-drawing-sure').hidden"),
                        'one click only asks')
        self.reloaded_by('new-drawing-sure')
        self.editor.pointer = CENTRE
        self.expect_screen([], 'a new drawing')
        self.editor.reload()
        self.start()
        self.expect_screen([], 'and it is the one kept')

    # The page's own drawing refused, for its stored pieces or by the
    # editor: downloaded as it is stored, left as it is while another
    # session is drawn in, then thrown away, which starts it afresh.
    def test_a_refused_drawing_offers_its_download_another_session_and_its_throwing_away(self):
        start, rest = SESSION_HEADER + 'key alt+r\nmove 1', '00 100\nfly away\n'
        for case, planted, stored in (
                ('a piece missing', {'moved': [([0], start), ([2], rest)]}, start + rest),
                ('refused by the editor', {'moved': [([0], start), ([1], rest)]}, start + rest)):
            with self.subTest(case):
                plant_session(self.editor.page, 'drawing', **planted)
                before = raw_session(self.editor.page, 'drawing')
                self.editor.page.open(server.url)
                self.assertIn('diagram: session "drawing": ', self.editor.ended_text())
                self.assertTrue(self.editor.page.evaluate("document.getElementById('restart').hidden"))
                with tempfile.TemporaryDirectory() as folder:
                    browser.call('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': folder})
                    self.click('download-session')
                    path = os.path.join(folder, downloaded(folder, '.diagram'))
                    self.assertEqual(os.path.basename(path), 'drawing.diagram')
                    with open(path) as file:
                        self.assertEqual(file.read(), stored)
                self.reloaded_by('another-session')
                self.assertEqual(self.editor.page.evaluate('location.search'), '?session=drawing-2')
                self.editor.draw('line', (10, 10), (60, 40))
                self.expect_screen([element('line', (10, 10), (60, 40))], 'another session')
                self.assertEqual(raw_session(self.editor.page, 'drawing'), before, 'the refused one left as it was')
                self.editor.page.open(server.url)
                self.editor.ended_text()
                self.reloaded_by('new-drawing-sure')
                self.editor.pointer = CENTRE
                self.expect_screen([], 'thrown away, the drawing starts afresh')
                forget_drawings(self.editor.page, server.url)

    # A throw-away cut short between its steps, as by the tab's end, is
    # finished by the next opening: never half a session, never one that
    # no longer opens.
    def test_a_drawing_thrown_away_is_gone_whole_even_if_the_tab_ends_midway(self):
        text = SESSION_HEADER + 'key alt+r\nmove 100 100\ndown left\nmove 200 150\nup left\n'
        text += '# the pointer rested here\n' * 700
        plant_session(self.editor.page, 'drawing', moved=[([0], text[:16384])],
                      open_pieces=json.dumps({'first': 1, 'texts': [text[16384:]]}))
        self.editor.reload()
        self.start()
        self.editor.pointer = (200, 150)
        self.expect_screen([element('rectangle', (100, 100), (200, 150))], 'the drawing opens')
        self.ended_by_esc()
        self.click('new-drawing')
        self.editor.page.evaluate("(() => { const remove = Storage.prototype.removeItem;"
                                  " Storage.prototype.removeItem = function (key) {"
                                  " if (key.startsWith('diagram-open:')) throw new Error('the tab ended here');"
                                  " return remove.call(this, key); }; })()")
        self.click('new-drawing-sure')
        deadline = time.monotonic() + PATIENCE
        while raw_session(self.editor.page, 'drawing')['moved'] and time.monotonic() < deadline:
            time.sleep(0.05)
        self.editor.reload()
        self.start()
        self.editor.pointer = CENTRE
        self.expect_screen([], 'thrown away whole')
        self.assertEqual(self.editor.page.evaluate("Object.keys(localStorage).filter(key => key.startsWith('diagram-')"
                                                   " && !key.startsWith('diagram-open:'))"), [])

    # Downloaded once the editor has ended, continued as the window program
    # would continue it, and opened in the page again from the disk, by the
    # file picker and by a drop: the same picture as diagram-replay's at
    # each step.
    def test_a_session_downloaded_continued_natively_and_opened_again_shows_the_same_picture(self):
        self.editor.draw('line', (40, 50), (300, 200))
        self.editor.draw('ellipse', (320, 60), (600, 260))
        self.editor.point_to((200, 400))
        drawn = self.editor.wait_for_screen([element('line', (40, 50), (300, 200)),
                                             element('ellipse', (320, 60), (600, 260))], with_cursor=False)
        self.assertEqual(drawn, '')
        shown = self.editor.screen()
        self.ended_by_esc()
        with tempfile.TemporaryDirectory() as folder:
            browser.call('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': folder})
            self.click('download-session')
            path = os.path.join(folder, downloaded(folder, '.diagram'))
            self.assertEqual(os.path.basename(path), 'drawing.diagram')
            self.assertEqual(differences(shown, replayed_file(path)), '', 'downloaded')
            with open(path, 'a') as file:
                file.write('\n'.join(NATIVE_STEPS) + '\n')
            continued = replayed_file(path)
            self.open_by_picker(path)
            self.assertEqual(self.editor.page.evaluate('location.search'), '?session=drawing-2')
            self.assertEqual(self.editor.wait_for_picture(continued, None), '', 'opened by the file picker')
            self.open_by_drop(path, 'continued.session')
            self.assertEqual(self.editor.page.evaluate('location.search'), '?session=continued')
            self.assertEqual(self.editor.wait_for_picture(continued, None), '', 'opened by a drop')

    # Checked whole before anything is kept of it: the page's storage holds
    # what it held, and the page stays where it was.
    def test_a_file_that_is_no_session_is_refused_and_nothing_is_kept_of_it(self):
        header = SESSION_HEADER.encode()
        long_lines = b'move 100 100\n' * ((80 << 20) // 13)
        for name, content, why in (
                ('notes.session', b'key alt+l\n', 'it does not begin with "# diagram session"'),
                ('long.session', header + long_lines, 'it is longer than a session may be (64 MiB)'),
                ('nul.session', header + b'key alt+l\n\0\n', 'it holds a NUL character'),
                ('binary.session', header + bytes(range(128, 256)), 'it is not UTF-8 text'),
                ('unknown.session', header + b'key alt+l\nfly away\n', 'line 3: unknown step "fly"')):
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, name)
                with open(path, 'wb') as file:
                    file.write(content)
                before = stored_keys(self.editor.page)
                self.editor.page.evaluate("document.getElementById('session-notice').textContent = ''")
                self.editor.page.call('DOM.getDocument')
                self.set_picked(path)
                said = self.editor.page.wait_until("document.getElementById('session-notice').textContent")
                self.assertEqual(said, f'"{name}" is not a diagram session ({why}): nothing was opened.')
                self.assertEqual(self.editor.page.evaluate('location.search'), '')
                self.assertEqual(stored_keys(self.editor.page), before)

    def set_picked(self, path):
        picker = self.editor.page.call('Runtime.evaluate', expression="document.getElementById('session-file')")
        self.editor.page.call('DOM.setFileInputFiles', files=[path], objectId=picker['result']['objectId'])

    def open_by_picker(self, path):
        self.set_picked(path)
        self.editor.browser.wait_for_event('Page.loadEventFired', self.editor.page.session)
        self.start()

    def open_by_drop(self, path, name):
        with open(path) as file:
            text = file.read()
        self.editor.page.evaluate(
            f'(() => {{ const files = new DataTransfer(); files.items.add(new File([{json.dumps(text)}],'
            f' {json.dumps(name)})); document.body.dispatchEvent(new DragEvent("drop",'
            ' {dataTransfer: files, bubbles: true, cancelable: true})); })()')
        self.editor.browser.wait_for_event('Page.loadEventFired', self.editor.page.session)
        self.start()


# Whether the program itself would open a session of the name, asked as
# the page asks it of a file's text: the rule apart from the page's own.
PROGRAM_TAKES_NAME = r'''
(name => new Promise(resolve => createDiagram({
  sessionStore: SessionStore.trial(''),
  arguments: ['--check-session', name],
  instantiateWasm: (imports, receive) => {
    programCode.then(code => WebAssembly.instantiate(code, imports).then(instance => receive(instance, code)));
    return {};
  },
  print: () => {},
  printErr: () => {},
  onExit: status => resolve(status === 0),
})))(%s)
'''

NAME_RULE = "diagram: a session's name is 1 to 64 letters, digits, '.', '_' or '-'"


class SessionNames(PageTest):
    # One rule for a session's name in the page and in the program: the
    # page refuses the names that the program refuses before it keeps
    # anything, a NUL included, which the program's arguments cannot hold.
    def test_the_page_takes_exactly_the_session_names_that_the_program_takes(self):
        self.start()
        names = ['a', 'a' * 64, 'a' * 65, 'A.b_c-9', 'a b', 'caf\u00e9', 'a/b', 'a:b', '', '..', '-']
        page_takes = self.editor.page.evaluate(f'{json.dumps(names)}.map(SessionStore.fitName)')
        program_takes = [self.editor.page.evaluate(PROGRAM_TAKES_NAME % json.dumps(name), wait=True) for name in names]
        self.assertEqual(list(zip(names, page_takes)), list(zip(names, program_takes)))
        self.assertEqual(page_takes, [True, True, False, True, False, False, False, False, False, True, True])
        before = stored_keys(self.editor.page)
        for query, name in (('?session=' + 'a' * 65, 'a' * 65), ('?session=a%00b', 'a\0b'), ('?session=', '')):
            with self.subTest(name):
                self.editor.page.open(server.url + query)
                self.assertEqual(self.editor.ended_text(), NAME_RULE)
                self.assertEqual(stored_keys(self.editor.page), before, 'nothing kept')

    # A file's name over the longest a session's may be is cut to it, and
    # then to leave room for the -2 of a name taken.
    def test_a_file_with_a_long_name_opens_under_a_name_cut_to_fit(self):
        self.start()
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'x' * 70 + '.session')
            with open(path, 'w') as file:
                file.write(SESSION_HEADER + 'key alt+r\nmove 100 100\ndown left\nmove 200 150\nup left\n')
            for name in ('x' * 64, 'x' * 62 + '-2'):
                with self.subTest(name):
                    self.editor.page.call('DOM.getDocument')
                    picker = self.editor.page.call('Runtime.evaluate',
                                                   expression="document.getElementById('session-file')")
                    self.editor.page.call('DOM.setFileInputFiles', files=[path],
                                          objectId=picker['result']['objectId'])
                    self.editor.browser.wait_for_event('Page.loadEventFired', self.editor.page.session)
                    self.start()
                    self.assertEqual(self.editor.page.evaluate('location.search'), f'?session={name}')
                    self.editor.pointer = (200, 150)
                    self.expect_screen([element('rectangle', (100, 100), (200, 150))], 'the file opened')


class NamedSessionAfresh(PageTest):
    query = '?session=afresh'

    def test_a_named_session_starts_afresh_under_its_name(self):
        self.start()
        self.editor.draw('line', (100, 100), (200, 200))
        self.expect_screen([element('line', (100, 100), (200, 200))], 'drawn')
        self.editor.type(ESC)
        self.editor.type(ESC)
        self.assertIsNotNone(self.editor.ended_text())
        for element_id in ('new-drawing', 'new-drawing-sure'):
            self.editor.page.click(*self.editor.centre_of(element_id), 'left')
        self.editor.browser.wait_for_event('Page.loadEventFired', self.editor.page.session)
        self.start()
        self.assertEqual(self.editor.page.evaluate('location.search'), self.query)
        self.editor.pointer = CENTRE
        self.expect_screen([], 'the session afresh')


ICON_SIDE = 16


class Installable(PageTest):
    # The browser finds an app to install: a manifest with a name, colours
    # and icons that are the program's own icon square, magnified without
    # smoothing.
    def test_the_page_installs_as_an_app_with_the_icon_the_program_draws(self):
        self.start()
        manifest = self.editor.page.call('Page.getAppManifest')
        self.assertEqual(manifest['errors'], [])
        self.assertEqual(json.loads(manifest['data'])['name'], 'diagram')
        self.assertEqual(self.editor.page.call('Page.getInstallabilityErrors')['installabilityErrors'], [])
        with open(os.path.join(TOP, 'packaging', 'icon.script')) as file:
            screen = replayed(file.read())
        for size in (192, 512):
            with self.subTest(size):
                width, height, pixels = png_rgb(os.path.join(PAGE_DIR, f'icon-{size}.png'))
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
        for name in os.listdir(PAGE_DIR):
            shutil.copy(os.path.join(PAGE_DIR, name), self.folder)
        self.server = PageServer(self.folder)
        self.addCleanup(self.server.close)
        self.editor = EditorPage(browser, self.server.url, pictures)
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
            with self.subTest(name), urllib.request.urlopen(server.url + name) as answer:
                self.assertEqual(answer.headers['Cache-Control'], 'no-cache')
                self.assertEqual(answer.headers['Content-Type'], kind)
                answer.read()


if __name__ == '__main__':
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PAGE_DIR, BIN_DIR = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
