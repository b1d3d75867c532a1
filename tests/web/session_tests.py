"""The page's sessions: kept in the browser's storage, locked to one tab,
refused whole, downloaded, opened and started afresh."""

import itertools
import json
import os
import sys
import tempfile
import time
import unittest

import devtools
from editor_page import (PATIENCE, differences, ALT_E, ALT_L, ALT_R, ALT_S, ESC, FINGER, PLAIN_R, EditorPage, Key,
                         corner_handles, element, forget_drawings, outline, png_rgb)
from generated_sessions import SESSION_HEADER, large_drawing, longest_session, slow_opening
from session_storage import plant_served_session, plant_session, raw_session, session_text, stored_keys
from export_tests import METADATA, native_pictures, read
from page_case import PageTest, downloaded, replayed, replayed_file, run


TAB = Key('Tab', 'Tab', 9, 0, 'tab')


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


IN_ANOTHER_TAB = ('This session is open in another tab of this browser: this tab shows it as that tab had kept it'
                  ' when you last came here, and keeps nothing. "Take it over here" moves the session to this tab; it'
                  ' also opens here by itself once that tab has let go of it.')

# The line over a tab that shows a session another tab has, once it shows.
VIEWING_LINE = "!document.getElementById('viewing').hidden && document.getElementById('viewing-said').textContent"

# A tab loaded again, once its program shows its first picture.
STARTED_AGAIN = ("(() => { const viewing = document.getElementById('viewing');"
                 " return viewing !== null && viewing.hidden && window.presents.length > 0; })()")

# Each batch of a session's pieces past the first comes from IndexedDB the
# later the further on it starts (4 ms a piece), and from the piece that
# sessionStorage's "failing-piece" names on, the read fails.
LATE_PIECES = r'''
(() => {
  const getAll = IDBObjectStore.prototype.getAll;
  IDBObjectStore.prototype.getAll = function (range, ...rest) {
    const request = getAll.call(this, range, ...rest);
    const first = range instanceof IDBKeyRange && range.lower.length === 2 ? range.lower[1] : 0;
    if (first === 0) return request;
    const failing = Number(sessionStorage.getItem('failing-piece') ?? Infinity);
    let failed = null;
    let onerror = () => {};
    Object.defineProperty(request, 'error', {get: () => failed});
    Object.defineProperty(request, 'onerror', {set: handler => { onerror = handler; }});
    Object.defineProperty(request, 'onsuccess', {set: handler => request.addEventListener('success', event => {
      setTimeout(() => {
        if (first < failing) return handler(event);
        failed = new DOMException('the disk was taken out', 'UnknownError');
        return onerror(event);
      }, 4 * first);
    })});
    return request;
  };
})();
'''


# The line over the page once it keeps no more, as soon as it shows.
STOPPED_NOTICE = "!document.getElementById('stopped').hidden && document.getElementById('stopped').textContent"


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

    # The pointer's place is kept once no input has reached the editor for a
    # moment, as the window keeps it: a reload after a drag, a move and a
    # rest shows the cursor where it rested.
    def test_where_the_pointer_rests_is_kept_for_the_next_load(self):
        a, b = (100, 100), (220, 180)
        self.editor.draw('rectangle', a, b)
        self.editor.point_to((300, 300))
        self.expect_screen([element('rectangle', a, b)], 'the pointer left the rectangle')
        self.editor.point_to((500, 400))
        self.expect_screen([element('rectangle', a, b)], 'the cursor came to rest')
        shown = self.editor.screen()
        time.sleep(2)
        self.reopen()
        self.assertEqual(self.editor.wait_for_picture(shown, None), '', 'the cursor where it rested')

    def stored_until(self, ending):
        """The stored text once it ends with ending, or as it is at the deadline."""
        deadline = time.monotonic() + PATIENCE
        while not self.stored().endswith(ending) and time.monotonic() < deadline:
            time.sleep(0.05)
        return self.stored()

    # A page reloaded in the middle of a drag opens again with the element
    # made where the drag was: nobody holds the button any more, so its
    # release comes first, and is kept.
    def test_a_page_left_mid_drag_opens_again_with_the_element_made_where_the_drag_was(self):
        a, b = (100, 100), (260, 200)
        self.editor.type(ALT_R)
        self.editor.drag_to(a, b)
        self.expect_screen([outline('rectangle', a, b)], 'mid-drag')
        left = self.stored_until(f'\nmove {b[0]} {b[1]}\n')
        self.reopen()
        self.expect_screen([element('rectangle', a, b)], 'the rectangle made where the drag was')
        kept = self.stored_until('\nup left\n')
        self.assertEqual(kept[len(left):], 'up left\n', kept[-200:])

    # A touch that the browser cancels mid-drag (a gesture it took over) lets
    # go where the finger was: the line is made there, and the session keeps
    # the release.
    def test_a_touch_the_browser_cancels_mid_drag_is_kept_as_a_release_where_it_was(self):
        start, end = (120, 90), (300, 240)
        self.editor.pointing = FINGER
        self.editor.type(ALT_L)
        self.editor.drag_to(start, end)
        self.expect_screen([outline('line', start, end)], 'dragging')
        self.editor.page.touch('touchCancel', {})
        self.assertEqual(self.editor.wait_for_screen([element('line', start, end)], with_cursor=True), '',
                         'the line made, and no cursor where the finger was')
        kept = self.stored_until('\nup left\n').splitlines()
        steps = [line for line in kept if line.split(' ')[0] != 'wait']
        self.assertEqual(steps[-2:], [f'move {end[0]} {end[1]}', 'up left'], kept[-6:])

    # A second tab shows the session as the first has kept it, anew each
    # time the user comes back to it, takes no input and keeps nothing,
    # until the first tab leaves the session: then it opens there by itself.
    def test_a_second_tab_shows_the_session_read_only_until_the_first_leaves_it(self):
        a, b = (80, 80), (200, 150)
        self.editor.draw('rectangle', a, b)
        self.expect_screen([element('rectangle', a, b)], 'the first tab')
        kept = self.stored()
        other = EditorPage(run.browser, run.server.url + self.query, run.pictures, self.before_load)
        self.addCleanup(other.close)
        self.assertTrue(other.started(), 'the second tab shows the drawing')
        self.assertEqual(other.page.wait_until(VIEWING_LINE), IN_ANOTHER_TAB)
        other.pointer = b
        self.assertEqual(other.wait_for_screen([element('rectangle', a, b)]), '')
        other.page.click(*other.centre_of('help-button'), 'left')
        self.assertTrue(other.page.wait_until("document.getElementById('help').open"), 'the help is at hand')
        other.page.evaluate("document.getElementById('help').close()")
        with tempfile.TemporaryDirectory() as folder:
            run.browser.call('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': folder})
            other.choose('download-session')
            with open(os.path.join(folder, downloaded(folder, '.diagram'))) as file:
                self.assertEqual(file.read(), kept, 'the menu downloads what the tab shows')
        self.assertFalse(other.page.evaluate("document.getElementById('new-drawing').getClientRects().length"),
                         'and cannot throw it away')
        other.draw('ellipse', (300, 200), (500, 400))
        other.type(ESC)
        self.editor.page.call('Page.bringToFront')
        self.editor.draw('line', (300, 300), (420, 360))
        self.expect_screen([element('rectangle', a, b), element('line', (300, 300), (420, 360))], 'the first goes on')
        other.pointer = b
        self.assertEqual(other.wait_for_screen([element('rectangle', a, b)]), '', 'the second tab drew nothing')
        self.assertTrue(other.page.evaluate("document.getElementById('ended').hidden"), 'nor did Esc end it')
        self.assertTrue(self.stored().startswith(kept))
        self.assertNotIn('key alt+e', self.stored())
        self.come_back_to(other)
        other.pointer = (420, 360)
        self.assertEqual(other.wait_for_screen([element('rectangle', a, b), element('line', (300, 300), (420, 360))]),
                         '', 'shown anew on coming back to the tab')
        self.assertFalse(other.page.evaluate("document.getElementById('viewing').hidden"))
        self.editor.page.open(run.server.url + '?session=elsewhere')
        other.page.call('Page.bringToFront')
        self.assertTrue(other.page.wait_until(STARTED_AGAIN, 15), 'opened by itself once the first tab left it')
        other.pointer = (420, 360)
        self.assertEqual(other.wait_for_screen([element('rectangle', a, b), element('line', (300, 300), (420, 360))]),
                         '')
        other.draw('ellipse', (300, 40), (500, 200))
        self.assertEqual(other.wait_for_screen([element('rectangle', a, b), element('line', (300, 300), (420, 360)),
                                                element('ellipse', (300, 40), (500, 200))]), '')
        self.assertIn('key alt+e', session_text(raw_session(other.page, self.name)))

    # A stored session that the first tab refused, and holds: a second tab
    # says the refusal too, and offers another session, not a start again.
    def test_a_second_tab_on_a_refused_session_says_so_and_offers_another(self):
        plant_session(self.editor.page, self.name, moved=[([0], SESSION_HEADER + 'key alt+l\nfly away\n')])
        self.editor.reload()
        refusal = f'diagram: session "{self.name}": line 3: unknown step "fly"'
        self.assertEqual(self.editor.ended_text(), refusal)
        other = EditorPage(run.browser, run.server.url + self.query, run.pictures, self.before_load)
        self.addCleanup(other.close)
        self.assertEqual(other.ended_text(), refusal)
        shown = other.page.evaluate("[...document.querySelectorAll('#ended button')].filter(button =>"
                                    " button.getClientRects().length > 0).map(button => button.id)")
        self.assertEqual(shown, ['open-session', 'another-session'])

    # What a tab shows of a session another tab has exports as the drawing.
    def test_a_tab_that_shows_a_session_another_tab_has_exports_its_drawing(self):
        self.editor.draw('rectangle', (80, 80), (200, 150))
        self.expect_screen([element('rectangle', (80, 80), (200, 150))], 'the first tab')
        kept = self.stored()
        other = EditorPage(run.browser, run.server.url + self.query, run.pictures, self.before_load)
        self.addCleanup(other.close)
        self.assertEqual(other.page.wait_until(VIEWING_LINE), IN_ANOTHER_TAB)
        with tempfile.TemporaryDirectory() as folder:
            run.browser.call('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': folder})
            other.choose('export-open')
            other.page.click(*other.centre_of('export-svg'), 'left')
            exported = os.path.join(folder, downloaded(folder, '.svg'))
            native_svg, _ = native_pictures(kept, folder, 1)
            self.assertEqual(METADATA.sub('', read(exported)), METADATA.sub('', read(native_svg)))

    def come_back_to(self, viewing):
        """The user comes back to a tab that shows a session another tab
        drew in meanwhile: it loads again."""
        viewing.page.evaluate('window.left = true')
        viewing.page.call('Page.bringToFront')
        self.assertTrue(viewing.page.wait_until('window.left === undefined && window.presents.length > 0'),
                        'shown anew')

    # "Take it over here" moves the session to the tab that shows it: the
    # first tab says so, keeps nothing more but shows what it drew, offers
    # it for download, and takes the session back.
    def test_take_it_over_here_moves_the_session_and_the_first_tab_takes_it_back(self):
        self.expect_take_over(self.editor, run.server.url + self.query, self.before_load)

    def expect_take_over(self, first, url, before_load):
        rectangle, line, ellipse = (element('rectangle', (80, 80), (200, 150)),
                                    element('line', (300, 300), (420, 360)),
                                    element('ellipse', (300, 40), (500, 200)))
        first.draw('rectangle', (80, 80), (200, 150))
        self.assertEqual(first.wait_for_screen([rectangle]), '')
        second = EditorPage(run.browser, url, run.pictures, before_load)
        self.addCleanup(second.close)
        self.assertTrue(second.started(), 'the second tab shows the drawing')
        self.assertEqual(second.page.wait_until(VIEWING_LINE), IN_ANOTHER_TAB)
        first.page.call('Page.bringToFront')
        first.draw('line', (300, 300), (420, 360))
        self.assertEqual(first.wait_for_screen([rectangle, line]), '')
        self.come_back_to(second)
        second.pointer = (420, 360)
        self.assertEqual(second.wait_for_screen([rectangle, line]), '', 'shown anew on coming back to the tab')
        second.page.click(*second.centre_of('take-over'), 'left')
        self.assertTrue(second.page.wait_until(STARTED_AGAIN), 'the session opens in the second tab')
        self.assertEqual(second.wait_for_screen([rectangle, line]), '', 'as the first tab kept it')
        notice = first.page.wait_until(STOPPED_NOTICE)
        self.assertIn(f'This tab no longer keeps the session: session "{self.name}": another tab has taken it over',
                      notice or '')
        self.assertFalse(first.page.evaluate("document.getElementById('take-back').hidden"))
        second.draw('ellipse', (300, 40), (500, 200))
        self.assertEqual(second.wait_for_screen([rectangle, line, ellipse]), '')
        kept = session_text(raw_session(second.page, self.name))
        self.assertIn('key alt+e', kept)
        first.page.call('Page.bringToFront')
        first.draw('rectangle', (20, 300), (100, 400))
        self.assertEqual(first.wait_for_screen([rectangle, line, element('rectangle', (20, 300), (100, 400))]), '',
                         'the first tab keeps what it shows')
        self.assertEqual(session_text(raw_session(first.page, self.name)), kept, 'and keeps nothing of it')
        first.page.click(*first.centre_of('take-back'), 'left')
        self.assertTrue(first.page.wait_until(STARTED_AGAIN), 'the session opens in the first tab again')
        first.pointer = (500, 200)
        self.assertEqual(first.wait_for_screen([rectangle, line, ellipse]), '', 'as the second tab kept it')
        second.page.call('Page.bringToFront')
        notice = second.page.wait_until(STOPPED_NOTICE)
        self.assertIn('another tab has taken it over', notice or '')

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
                             'line 1: not a diagram session (its first line is "key alt+l", not '
                             f'"{SESSION_HEADER.rstrip()}")'),
                            (SESSION_HEADER + 'key alt+l\nfly away\n', 'line 3: unknown step "fly"'),
                            # Far on, where the opening has replayed much of it.
                            (SESSION_HEADER + 'key alt+r\ndown left\n' + 'move 300 200\nmove 1 1\n' * 30000 + 'fly\n',
                             'line 60004: unknown step "fly"')):
            with self.subTest(error):
                plant_session(self.editor.page, self.name, moved=[([0], text)])
                self.editor.reload()
                self.assertEqual(self.editor.ended_text(), f'diagram: session "{self.name}": {error}')
                self.assertEqual(self.editor.page.evaluate('window.presents.length'), 0, 'nothing was shown')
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

    # The opening replays a session as its pieces come from the page's
    # storage: where they come later than it needs them, it waits for them
    # and opens as diagram-replay shows the session; a piece refused far on,
    # or a read of the storage failing there, ends it as at its start, with
    # nothing shown and nothing stored.
    def test_a_session_whose_pieces_come_late_opens_whole_and_a_late_refusal_ends_it_as_at_once(self):
        self.editor.page.before_load(LATE_PIECES)
        drawn = ''.join(f'key alt+r\nmove {10 + 3 * i} {10 + 2 * i}\ndown left\nmove {300 + 3 * i} {200 + 2 * i}\nup left\n'
                        for i in range(40))
        pieces = [SESSION_HEADER] + drawn.splitlines(keepends=True)  # a line a piece, in four batches
        plant_session(self.editor.page, self.name, moved=[([i], piece) for i, piece in enumerate(pieces)])
        self.reopen()
        self.assertEqual(self.editor.wait_for_picture(replayed(''.join(pieces)), None), '')
        with_nul = pieces[:150] + ['# \0\n'] + pieces[151:]
        for case, moved, failing, why, restart in (
                ('a NUL far on', with_nul, None, 'its stored piece 150 holds a NUL character', False),
                ('the storage failing far on', pieces, 128,
                 "the page's storage cannot be used: the disk was taken out", True)):
            with self.subTest(case):
                plant_session(self.editor.page, self.name, moved=[([i], piece) for i, piece in enumerate(moved)])
                self.editor.page.evaluate(f"sessionStorage.setItem('failing-piece', '{failing}')" if failing else
                                          "sessionStorage.removeItem('failing-piece')")
                before = raw_session(self.editor.page, self.name)
                self.editor.reload()
                self.assertEqual(self.editor.ended_text(), f'diagram: session "{self.name}": {why}')
                self.assertEqual(self.editor.page.evaluate('window.presents.length'), 0, 'nothing was shown')
                self.assertEqual(raw_session(self.editor.page, self.name), before, 'nothing was stored')
                self.assertEqual(self.editor.page.evaluate("document.getElementById('restart').hidden"), not restart)

    # Pieces that do not make a whole session, in the storage of earlier
    # pages or of this one: refused by name, never read as a number of
    # pieces to loop over, and left as they were.
    def test_stored_pieces_that_make_no_whole_session_are_refused_and_left_as_they_were(self):
        start, rest = SESSION_HEADER + 'key alt+r\nmove 3', '00 250\ndown left\n'
        missing = 'its stored piece 1 is missing'
        no_count = 'its stored piece count "%s" is not a count of its pieces'
        half = 'its stored piece %d holds half a character'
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
            ('half a character', {'moved': [([0], start + '# \ud83d'), ([1], '\ude00' + rest)]}, half % 0),
            ('half a character alone', {'moved': [([0], start + '# \ude00' + rest)]}, half % 0),
            ('open half a character', {'moved': [([0], start)], 'open_pieces': json.dumps(
                {'first': 1, 'texts': ['# \ud83d\n' + rest]})}, half % 1),
            ('earlier half a character', {'earlier': {'count': '1', '0': start + '# \ud83d\n' + rest}}, half % 0),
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

    # An older page, on data this page had moved, starts the session afresh
    # as it keeps sessions: this page opens the drawing it kept, and the
    # older page's goes to a session of its own, named on the page.
    def test_a_session_an_older_page_started_afresh_is_set_aside_and_both_drawings_open(self):
        a, b, line_from, line_to = (100, 100), (220, 180), (300, 300), (420, 360)
        kept = SESSION_HEADER + f'key alt+r\nmove {a[0]} {a[1]}\ndown left\nmove {b[0]} {b[1]}\nup left\n'
        afresh = SESSION_HEADER + f'key alt+l\nmove {line_from[0]} {line_from[1]}\ndown left\n' \
            f'move {line_to[0]} {line_to[1]}\nup left\n'
        for case, planted in (('moved', {'moved': [([0], kept)]}),
                              ('moved and open', {'moved': [([0], kept[:90])],
                                                  'open_pieces': json.dumps({'first': 1, 'texts': [kept[90:]]})})):
            with self.subTest(case):
                plant_session(self.editor.page, self.name, earlier={'count': '1', '0': afresh}, **planted)
                self.reopen()
                self.editor.pointer = b
                self.expect_screen([element('rectangle', a, b)], 'the drawing this page kept')
                aside = f'{self.name}-older'
                notice = self.editor.page.wait_until("document.getElementById('session-notice').textContent")
                self.assertIn(f'what the older page drew there is kept as the session "{aside}"', notice or '')
                raw = raw_session(self.editor.page, self.name)
                self.assertEqual((raw['earlier'], session_text(raw)), ({}, kept))
                self.editor.page.open(f'{run.server.url}?session={aside}')
                self.start()
                self.editor.pointer = line_to
                self.expect_screen([element('line', line_from, line_to)], 'what the older page drew')
                self.editor.page.open(f'{run.server.url}{self.query}')
                plant_session(self.editor.page, aside)

    # The moment a write fails, the page says so above the screen, in a
    # line, with a download of all that the tab shows and another session;
    # the editor goes on, and what was kept before opens again.
    def test_a_full_storage_is_said_on_the_page_at_once_and_what_was_kept_opens(self):
        a, b = (100, 100), (220, 180)
        self.editor.draw('rectangle', a, b)
        self.expect_screen([element('rectangle', a, b)], 'the rectangle')
        self.assertTrue(self.editor.page.evaluate('document.getElementById("stopped").hidden'))
        self.editor.page.evaluate(FILL_LOCAL_STORAGE)
        self.addCleanup(self.editor.page.evaluate, EMPTY_LOCAL_STORAGE)
        self.editor.draw('line', (300, 300), (420, 360))
        notice = self.editor.page.wait_until("document.getElementById('stopped-said').textContent")
        self.assertEqual(notice, "Nothing more of this drawing is kept: the browser's storage for this page is full."
                         ' Download it to keep what you draw, or start another session.')
        self.assertTrue(self.editor.page.evaluate("document.getElementById('stopped-another').checkVisibility()"))
        self.editor.point_to((500, 400))
        shown = [element('rectangle', a, b), element('line', (300, 300), (420, 360))]
        self.expect_screen(shown, 'the editor goes on')
        self.assertTrue(self.editor.page.wait_until(
            "diagramModule.sessionStore.wholeText().includes('move 500 400')"), 'the rest kept in the tab')
        with tempfile.TemporaryDirectory() as folder:
            run.browser.call('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': folder})
            self.editor.page.click(*self.editor.centre_of('stopped-download'), 'left')
            path = os.path.join(folder, downloaded(folder, '.diagram'))
            self.editor.pointer = None
            self.assertEqual(self.editor.wait_for_picture(replayed_file(path), (500, 400)), '',
                             'the download holds all that is shown')
        self.editor.page.evaluate(EMPTY_LOCAL_STORAGE)
        self.editor.page.click(*self.editor.centre_of('stopped-another'), 'left')
        self.assertTrue(self.editor.page.wait_until(f"location.search === '?session={self.name}-2'"
                                                    " && window.presents.length > 0"), 'another session')
        self.editor.pointer = (320, 240)
        self.expect_screen([], 'another session starts empty')
        self.editor.page.open(run.server.url + self.query)
        self.start()
        self.editor.pointer = b
        self.expect_screen([element('rectangle', a, b)], 'what was kept before the write failed')

    # The button and PrintScreen each save the canvas as shown, cursor
    # included, and the editor never sees the key; each in a tab of its own,
    # as the browser asks before a tab's second download.
    def test_the_button_saves_the_screen_as_shown_as_a_download(self):
        self.expect_download(lambda: self.editor.choose('save'))

    def test_printscreen_saves_the_screen_as_shown_and_the_editor_never_sees_it(self):
        self.expect_download(lambda: self.editor.page.key('PrintScreen', 'PrintScreen', 44))

    def expect_download(self, save):
        a, b = (200, 150), (420, 330)
        self.editor.draw('ellipse', a, b)
        self.editor.point_to((100, 100))
        self.expect_screen([element('ellipse', a, b)], 'the ellipse')
        with tempfile.TemporaryDirectory() as folder:
            run.browser.call('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': folder})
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


class SessionsWithoutLocks(Sessions):
    """An address that is not secure: the browser has no navigator.locks,
    and a lease in the page's storage keeps a session to one tab."""
    before_load = 'delete Navigator.prototype.locks;'

    # As the page is served on a network, under a name of this machine that
    # is not localhost: the browser has no locks there, which this class
    # stands in for, and the lease keeps the session.
    def test_on_an_address_that_is_not_secure_the_lease_keeps_the_session(self):
        url = run.server.url.replace('127.0.0.1', devtools.INSECURE_HOST) + self.query
        served = EditorPage(run.browser, url, run.pictures)
        self.addCleanup(served.close)
        self.assertTrue(served.started())
        self.assertEqual(served.page.evaluate('[isSecureContext, "locks" in navigator]'), [False, False])
        lease = json.loads(served.page.evaluate(f'localStorage.getItem("diagram-lease:{self.name}")') or 'null')
        self.assertEqual(sorted(lease or {}), ['every', 'owner', 'renewed', 'until'])

    # Under a name of this machine that is not localhost, with the lease.
    def test_on_an_address_that_is_not_secure_a_second_tab_takes_the_session_over(self):
        url = run.server.url.replace('127.0.0.1', devtools.INSECURE_HOST) + self.query
        first = EditorPage(run.browser, url, run.pictures)
        self.addCleanup(first.close)
        self.assertTrue(first.started())
        self.assertFalse(first.page.evaluate('"locks" in navigator'))
        self.expect_take_over(first, url, '')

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
        notice = self.editor.page.wait_until(STOPPED_NOTICE)
        self.assertIn('another tab has taken it over', notice or '')
        self.assertEqual(self.stored(), kept)

    # What another tab took over is that tab's to throw away: this one
    # offers another session in place of a new drawing, while it draws and
    # once it has ended, and what the other tab keeps stays.
    def test_a_tab_whose_session_another_tab_took_offers_no_throwing_it_away(self):
        offered = ("[...document.querySelectorAll('#session-files button')].filter(button => !button.hidden)"
                   ".map(button => button.id)")
        self.editor.draw('rectangle', (80, 80), (200, 150))
        self.expect_screen([element('rectangle', (80, 80), (200, 150))], 'the rectangle')
        self.assertEqual(self.editor.page.evaluate(offered), ['new-drawing', 'download-session', 'open-session'])
        self.editor.page.evaluate(f'localStorage.setItem("diagram-lease:{self.name}",'
                                  ' JSON.stringify({owner: "other", until: Date.now() + 60000}))')
        self.editor.draw('line', (300, 300), (420, 360))
        self.assertIn('another tab has taken it over', self.editor.page.wait_until(STOPPED_NOTICE) or '')
        kept = self.stored()
        self.assertEqual(self.editor.page.evaluate(offered), ['download-session', 'open-session', 'another-session'],
                         'while it draws')
        self.editor.type(ESC)
        self.assertTrue((self.editor.ended_text() or '').startswith('The editor has ended.'))
        self.assertEqual(self.editor.page.evaluate(offered), ['download-session', 'open-session', 'another-session'],
                         'once it has ended')
        self.assertEqual(self.stored(), kept)

    # A tab asleep past its lease (frozen, as a hidden tab is, or in the
    # back/forward cache) while another took the session, drew and closed:
    # back, it finds the stored text is not what it last wrote, keeps no
    # more, says so and offers what it shows for download; what the other
    # tab kept stays.
    def test_a_tab_back_from_sleep_overwrites_nothing_that_another_tab_kept(self):
        a, b = (80, 80), (200, 150)
        self.editor.draw('rectangle', a, b)
        self.expect_screen([element('rectangle', a, b)], 'the rectangle')
        self.editor.page.call('Page.setWebLifecycleState', state='frozen')
        ran_out = f'localStorage.removeItem("diagram-lease:{self.name}");'
        other = EditorPage(run.browser, run.server.url + self.query, run.pictures, self.before_load + ran_out)
        self.assertTrue(other.started(), 'the other tab opens the session once the lease has run out')
        other.pointer = b
        self.assertEqual(other.wait_for_screen([element('rectangle', a, b)]), '')
        other.draw('line', (300, 300), (420, 360))
        self.assertEqual(other.wait_for_screen([element('rectangle', a, b), element('line', (300, 300), (420, 360))]),
                         '')
        kept = session_text(raw_session(other.page, self.name))
        other.close()
        self.editor.page.call('Page.setWebLifecycleState', state='active')
        self.editor.page.call('Page.bringToFront')
        self.editor.draw('ellipse', (400, 40), (600, 200))
        self.expect_screen([element('rectangle', a, b), element('ellipse', (400, 40), (600, 200))], 'this tab goes on')
        self.assertEqual(self.stored(), kept)
        notice = self.editor.page.wait_until(STOPPED_NOTICE)
        self.assertIn(f'This tab no longer keeps the session: session "{self.name}": another tab has kept it since',
                      notice or '')
        with tempfile.TemporaryDirectory() as folder:
            run.browser.call('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': folder})
            self.editor.page.click(*self.editor.centre_of('stopped-download'), 'left')
            path = os.path.join(folder, downloaded(folder, '.diagram'))
            self.assertEqual(differences(self.editor.screen(), replayed_file(path)), '', 'what this tab shows')

    # A tab that leaves while it makes sure of its new lease gives it up all
    # the same: the page reloaded then opens the session at once, never
    # refused for a tab that has gone.
    def test_a_tab_reloaded_while_it_takes_the_lease_leaves_it_free(self):
        self.editor.page.open('about:blank')
        watch = ("new MutationObserver(() => { const said = document.getElementById('message');"
                 " if (said && said.textContent) sessionStorage.setItem('refused', said.textContent); })"
                 ".observe(document, {subtree: true, childList: true, characterData: true});")
        other = EditorPage(run.browser, 'about:blank', run.pictures, self.before_load + watch)
        self.addCleanup(other.close)
        other.page.call('Page.navigate', url=run.server.url + self.query)
        leased = f'localStorage.getItem("diagram-lease:{self.name}") !== null'
        self.assertTrue(other.page.wait_until(f'(() => {{ try {{ return {leased}; }} catch {{ return false; }} }})()'))
        other.reload()
        self.assertTrue(other.started())
        self.assertIsNone(other.page.evaluate("sessionStorage.getItem('refused')"))

    # A tab that ended without letting go (a crash) holds its lease only
    # a few seconds: another tab on the session says so, then opens it by
    # itself.
    def test_the_session_of_a_tab_that_crashed_opens_by_itself_in_another_soon(self):
        a, b = (80, 80), (200, 150)
        self.editor.draw('rectangle', a, b)
        self.expect_screen([element('rectangle', a, b)], 'the rectangle')
        self.editor.page.crash()
        other = EditorPage(run.browser, run.server.url + self.query, run.pictures, self.before_load)
        self.addCleanup(other.close)
        self.assertTrue(other.page.wait_until('window.presents.length > 0', 15), 'opened by itself')
        other.pointer = b
        self.assertEqual(other.wait_for_screen([element('rectangle', a, b)]), '')

    # The lease of a tab that has not renewed it when it should have is
    # said to be one that may be gone, with how long it still holds.
    def test_a_lease_its_tab_stopped_renewing_is_said_to_be_stale(self):
        self.editor.page.evaluate(f'localStorage.setItem("diagram-lease:{self.name}", JSON.stringify({{owner: "other",'
                                  ' until: Date.now() + 50000, renewed: Date.now() - 70000, every: 60000}))')
        self.editor.reload()
        self.assertRegex(self.editor.page.wait_until(VIEWING_LINE) or '',
                         r'^This session was open in another tab of this browser, which has not answered for 7\d s:'
                         r' it may have closed without letting go of it\. This tab shows the session and keeps'
                         r' nothing; it opens here by itself within [45]\d s,')

    # Another tab that takes the lease while this one waits to be sure of
    # it: this one leaves the session to it.
    def test_another_tab_taking_the_lease_while_this_one_settles_keeps_it(self):
        self.editor.page.open('about:blank')
        taken_meanwhile = ("(() => { const set = Storage.prototype.setItem; let first = true;"
                           " Storage.prototype.setItem = function (key, value) {"
                           " set.call(this, key, value);"
                           f" if (key !== 'diagram-lease:{self.name}' || !first) return;"
                           " first = false; setTimeout(() => set.call(this, key, JSON.stringify({owner: 'other',"
                           " until: Date.now() + 8000, renewed: Date.now(), every: 2000})), 50); }; })();")
        other = EditorPage(run.browser, run.server.url + self.query, run.pictures, self.before_load + taken_meanwhile)
        self.addCleanup(other.close)
        self.assertEqual(other.page.wait_until(VIEWING_LINE), IN_ANOTHER_TAB)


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
                    editor = EditorPage(run.browser, run.server.url + query, run.pictures, blocked)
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


# The browser's answer to the page's request for persistent storage, and
# how often it was asked.
PERSIST_ANSWER = ("window.persistAsked = 0; navigator.storage.persisted = async () => false;"
                  " navigator.storage.persist = async () => { ++window.persistAsked; return %s; };")


class EvictableStorage(unittest.TestCase):
    """A browser that keeps the page's storage only until it runs short of
    room, unless the page has it made persistent."""

    # Asked once, as the session is first kept; where the browser says no,
    # the page says that downloading keeps the drawing, and downloads it,
    # until the user has seen it.
    def test_the_page_asks_for_persistent_storage_and_says_when_it_is_not_granted(self):
        editor = None
        for granted in ('true', 'false'):
            with self.subTest(granted=granted):
                if editor:
                    editor.page.open('about:blank')  # lets go of the drawing
                page = run.browser.new_page()
                forget_drawings(page, run.server.url)
                page.close()
                editor = EditorPage(run.browser, run.server.url, run.pictures, PERSIST_ANSWER % granted)
                self.addCleanup(editor.close)
                self.assertTrue(editor.started(), 'the page showed no first picture')
                editor.draw('rectangle', (100, 100), (200, 150))
                self.assertEqual(editor.wait_for_screen([element('rectangle', (100, 100), (200, 150))]), '')
                self.assertEqual(editor.page.evaluate('persistAsked'), 1)
                shown = editor.page.wait_until("!document.getElementById('evictable').hidden", 2)
                self.assertEqual(bool(shown), granted == 'false')
        self.assertIn('download the session to keep it for sure',
                      editor.page.evaluate("document.getElementById('evictable').textContent"))
        with tempfile.TemporaryDirectory() as folder:
            run.browser.call('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': folder})
            self.assertTrue(editor.page.evaluate(
                "document.getElementById('menu-button').classList.contains('told')"), 'the menu marked')
            editor.choose('evictable-download')
            path = os.path.join(folder, downloaded(folder, '.diagram'))
            self.assertEqual(differences(editor.screen(), replayed_file(path)), '', 'the session downloaded')
        editor.page.click(*editor.centre_of('evictable-seen'), 'left')
        self.assertTrue(editor.page.evaluate("document.getElementById('evictable').hidden"))
        editor.reload()
        self.assertTrue(editor.started())
        editor.draw('line', (300, 300), (400, 350))
        self.assertFalse(editor.page.wait_until("!document.getElementById('evictable').hidden", 2), 'seen once')


def serve_session(test, path, name):
    """The session file at PATH served to the page and planted in its storage as
    session NAME, as the page keeps one; the address that opens it."""
    url = '/' + os.path.basename(path)
    run.served[url] = path
    test.addCleanup(run.served.pop, url)
    plant_served_session(test.editor.page, name, url)
    return f'{run.server.url}?session={name}'


class LongestSession(PageTest):
    """The longest session a script may be opens in the page, and the page
    says at once that it keeps no more."""
    PATIENCE = 180

    def test_a_session_at_every_limit_opens_as_diagram_replay_shows_it_and_is_full(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'longest.session')
            longest_session(path)
            name = f'longest-{os.getpid()}'
            address = serve_session(self, path, name)
            opened_at = time.monotonic()
            self.editor.page.open(address)
            self.assertTrue(self.editor.page.wait_until('window.presents.length > 0', self.PATIENCE),
                            'the page showed no first picture')
            sys.stderr.write(f'opened in {time.monotonic() - opened_at:.1f} s ')
            self.assertEqual(self.editor.wait_for_picture(replayed_file(path), None), '')
        self.editor.type(ALT_R)
        notice = self.editor.page.wait_until(STOPPED_NOTICE)
        self.assertIn(f'session "{name}": full: a session holds no more than a script may', notice)

    # What the opening read is what the recording goes on from: a session
    # one pass short of the limit is full at once and still opens, and one
    # whose lines end in CR LF goes on so.
    def test_the_recording_goes_on_from_what_the_opening_read(self):
        a, b = (100, 90), (260, 200)
        for case, text in (('passes', SESSION_HEADER + 'wait 1000000\n' * 3 + 'wait 999999\n'),
                           ('CR LF', SESSION_HEADER.replace('\n', '\r\n') + 'move 10 10\r\n')):
            with self.subTest(case):
                name = f'goes-on-{os.getpid()}-{case[0]}'
                plant_session(self.editor.page, name, moved=[([0], text)])
                self.editor.page.open(f'{run.server.url}?session={name}')
                self.start()
                self.editor.draw('rectangle', a, b)
                self.assertEqual(self.editor.wait_for_screen([element('rectangle', a, b)]), '')
                kept = session_text(raw_session(self.editor.page, name))
                if case == 'passes':
                    notice = self.editor.page.wait_until(STOPPED_NOTICE) or ''
                    self.assertIn(f'session "{name}": full: a session holds no more than a script may', notice)
                    self.editor.reload()
                    self.start()
                else:
                    added = kept[len(text):]
                    self.assertIn('key alt+r\r\n', added)
                    self.assertNotIn('\n', added.replace('\r\n', ''))


class LongOpening(PageTest):
    """A session that takes a while to open: the page answers meanwhile."""

    def test_while_a_long_session_opens_the_page_says_so_and_answers(self):
        text = slow_opening(40_000)
        name = f'slow-{os.getpid()}'
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'slow.session')
            with open(path, 'w') as file:
                file.write(text)
            self.editor.page.open(serve_session(self, path, name))
            self.assertTrue(self.editor.page.wait_until(
                "document.getElementById('opening')?.hidden === false && window.presents.length === 0"),
                'the page answered and said that the session is opening, before its first picture')
            self.start()
            sys.stderr.write(f"opened in {self.editor.page.evaluate('window.presents[0]') / 1000:.1f} s ")
            self.assertTrue(self.editor.page.evaluate("document.getElementById('opening').hidden"),
                            'opened: the line is gone')
            self.assertEqual(self.editor.wait_for_picture(replayed_file(path), None), '')


class LargeDrawing(PageTest):
    """A drawing of more elements than the page's memory holds at its start:
    the memory grows with it."""

    def test_a_drawing_past_the_first_memory_reopens_as_diagram_replay_shows_it_and_goes_on(self):
        text = large_drawing(50_000)
        name = f'large-{os.getpid()}'
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'large.session')
            with open(path, 'w') as file:
                file.write(text)
            self.editor.page.open(serve_session(self, path, name))
            self.start()
            self.assertEqual(self.editor.wait_for_picture(replayed_file(path), None), '', 'reopened')
            self.editor.draw('ellipse', (200, 150), (440, 330))
            self.editor.reload()
            self.start()
            kept = session_text(raw_session(self.editor.page, name))
            self.assertIn('key alt+e', kept[len(text):], 'the ellipse is kept')
            with open(path, 'w') as file:
                file.write(kept)
            self.assertEqual(self.editor.wait_for_picture(replayed_file(path), None), '',
                             'reopened with one element more')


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

    # While drawing, the menu downloads the session as it is so far, the
    # editor going on, and starts a new drawing once asked twice; each on
    # its first tap.
    def test_the_menu_downloads_the_session_and_starts_a_new_drawing_while_drawing(self):
        a, b = (80, 90), (300, 250)
        self.editor.draw('rectangle', a, b)
        self.editor.point_to((400, 400))
        self.expect_screen([element('rectangle', a, b)], 'drawn')
        shown = self.editor.screen()
        # Where the pointer rests is kept a tenth of a second after it stops.
        deadline = time.monotonic() + PATIENCE
        while 'move 400 400' not in session_text(raw_session(self.editor.page, 'drawing')):
            self.assertLess(time.monotonic(), deadline, 'the pointer\'s rest was not kept')
            time.sleep(0.05)
        menu_open = "document.getElementById('menu').matches(':popover-open')"
        with tempfile.TemporaryDirectory() as folder:
            run.browser.call('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': folder})
            self.editor.choose('download-session', tap=True)
            path = os.path.join(folder, downloaded(folder, '.diagram'))
            self.assertEqual(os.path.basename(path), 'drawing.diagram')
            self.assertEqual(differences(shown, replayed_file(path)), '', 'the session so far')
        self.assertFalse(self.editor.page.evaluate(menu_open), 'the menu closed')
        self.editor.draw('line', (10, 10), (60, 40))
        self.expect_screen([element('rectangle', a, b), element('line', (10, 10), (60, 40))], 'the editor goes on')
        self.editor.choose('new-drawing', tap=True)
        self.assertTrue(self.editor.page.evaluate(menu_open), 'one tap only asks')
        boxes = self.editor.page.evaluate(
            "[...document.querySelectorAll('#menu button')].filter(b => b.checkVisibility()).map(b => {"
            " const r = b.getBoundingClientRect(); return [b.id, r.top, r.bottom, r.height]; })")
        for (name, _, bottom, height), (_, next_top, _, _) in zip(boxes, boxes[1:] + [[None, 1e9, 0, 0]]):
            self.assertGreaterEqual(height, 44, f'{name} is touch-sized')
            self.assertGreaterEqual(next_top - bottom, 8, f'{name} stands apart from the next')
        self.editor.page.tap(*self.editor.centre_of('new-drawing-sure'))
        self.editor.browser.wait_for_event('Page.loadEventFired', self.editor.page.session)
        self.start()
        self.editor.pointer = CENTRE
        self.expect_screen([], 'a new drawing')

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
                self.editor.page.open(run.server.url)
                self.assertIn('diagram: session "drawing": ', self.editor.ended_text())
                self.assertTrue(self.editor.page.evaluate("document.getElementById('restart').hidden"))
                with tempfile.TemporaryDirectory() as folder:
                    run.browser.call('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': folder})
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
                self.editor.page.open(run.server.url)
                self.editor.ended_text()
                self.reloaded_by('new-drawing-sure')
                self.editor.pointer = CENTRE
                self.expect_screen([], 'thrown away, the drawing starts afresh')
                forget_drawings(self.editor.page, run.server.url)

    # A throw-away that the full storage refuses says so where it was
    # asked for, and the drawing goes on being kept.
    def test_a_throw_away_the_full_storage_refuses_says_so_and_the_drawing_stays(self):
        a, b = (80, 90), (300, 250)
        self.editor.draw('rectangle', a, b)
        self.editor.point_to((400, 400))
        deadline = time.monotonic() + PATIENCE
        while 'move 400 400' not in session_text(raw_session(self.editor.page, 'drawing')):
            self.assertLess(time.monotonic(), deadline, 'the pointer\'s rest was not kept')
            time.sleep(0.05)
        self.editor.page.evaluate(FILL_LOCAL_STORAGE)
        self.addCleanup(self.editor.page.evaluate, EMPTY_LOCAL_STORAGE)
        self.editor.choose('new-drawing')
        self.click('new-drawing-sure')
        said = "document.getElementById('session-said').textContent"
        self.assertTrue(self.editor.page.wait_until(f"{said}.startsWith('\"drawing\" could not')"),
                        self.editor.page.evaluate(said))
        self.assertEqual(self.editor.page.evaluate(said),
                         "\"drawing\" could not be thrown away: the browser's storage for this page is full.")
        self.editor.page.evaluate(EMPTY_LOCAL_STORAGE)
        self.editor.draw('line', (300, 300), (420, 360))
        drawn = [element('rectangle', a, b), element('line', (300, 300), (420, 360))]
        self.expect_screen(drawn, 'the editor goes on')
        self.editor.reload()
        self.start()
        self.editor.pointer = (420, 360)
        self.expect_screen(drawn, 'and the drawing is kept')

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
            run.browser.call('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': folder})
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
                ('long.session', header + long_lines, 'it is longer than a script may be (64 MiB)'),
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

    # A character of two UTF-16 units across the length at which the page
    # cuts its pieces, in a file opened, stays whole in the pieces it is
    # stored in, and the session opens again as the file has it.
    def test_a_character_across_a_piece_boundary_is_stored_whole_and_opens_again(self):
        head = SESSION_HEADER + 'key alt+r\nmove 100 100\ndown left\nmove 200 150\nup left\n# '
        text = head + 'x' * (16383 - len(head)) + '\U0001F600 and more\n' + '# rest\n' * 3000
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'smile.diagram')
            with open(path, 'w', encoding='utf-8') as file:
                file.write(text)
            self.open_by_picker(path)
        self.editor.pointer = (200, 150)
        self.expect_screen([element('rectangle', (100, 100), (200, 150))], 'opened')
        for _ in range(2):
            raw = raw_session(self.editor.page, 'smile')
            self.assertEqual(session_text(raw), text)
            pieces = [piece for _, piece in raw['moved']] + (json.loads(raw['open'])['texts'] if raw['open'] else [])
            self.assertEqual([i for i, piece in enumerate(pieces) if '\ud800' <= piece[-1:] <= '\udbff'], [],
                             'pieces that end in half a character')
            self.editor.reload()
            self.start()
            self.expect_screen([element('rectangle', (100, 100), (200, 150))], 'opens again')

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
                self.editor.page.open(run.server.url + query)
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
