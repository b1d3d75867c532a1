"""The editor on the page: drawing with the keys, the mouse, a finger or a pen."""

import itertools
import time

import devtools
from editor_page import (ALT_L, ALT_R, ALT_S, ESC, FINGER, PEN, PLAIN_R, TOOL_KEYS, EditorPage, Key, corner_handles,
                         element, handle, outline)
from page_case import PageTest, replayed, run
from session_storage import raw_session, session_text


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

    # The Esc button says what a tap on it does now: put the tool away
    # while one is held, end the editor once none is, as after a tool has
    # made its element and put itself away.
    def test_the_esc_button_says_whether_it_puts_the_tool_away_or_ends_the_editor(self):
        says = "document.getElementById('tool-esc').textContent"
        self.assertTrue(self.editor.page.wait_until(f"{says} === 'Esc end'"), 'no tool at the start')
        self.editor.page.tap(*self.editor.centre_of('tool-select'))
        self.assertTrue(self.editor.page.wait_until(f"{says} === 'Esc put away'"), 'the selection tool held')
        self.editor.page.tap(*self.editor.centre_of('tool-esc'))
        self.assertTrue(self.editor.page.wait_until(f"{says} === 'Esc end'"), 'the tap put it away')
        self.editor.page.tap(*self.editor.centre_of('tool-line'))
        self.assertTrue(self.editor.page.wait_until(f"{says} === 'Esc put away'"), 'the line tool held')
        self.editor.drag_to((100, 100), (200, 150))
        self.editor.release()
        self.expect_screen([element('line', (100, 100), (200, 150))], 'the line made')
        self.assertTrue(self.editor.page.wait_until(f"{says} === 'Esc end'"), 'the tool put itself away')
        self.editor.page.tap(*self.editor.centre_of('tool-esc'))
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

    # For a finger, the menu's button does what Alt+Enter does, and says
    # what it will do next.
    def test_the_full_screen_button_turns_full_screen_on_and_off(self):
        for state, label in (('!== null', 'Leave full screen'), ('=== null', 'Full screen')):
            with self.subTest(label):
                self.editor.choose('full-screen', tap=True)
                self.assertTrue(self.editor.page.wait_until(f'document.fullscreenElement {state}'))
                self.assertTrue(self.editor.page.wait_until(
                    f"document.getElementById('full-screen').textContent === '{label}'"))
        self.editor.draw('rectangle', (60, 60), (160, 120))
        self.expect_screen([element('rectangle', (60, 60), (160, 120))], 'the keys are the screen\'s again')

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


class Pointing(PageTest):
    """A finger and a pen draw as the mouse does."""

    def setUp(self):
        super().setUp()
        self.start()

    others = itertools.count()

    # A page of its own session: the first keeps the page's drawing.
    def open_another(self):
        other = EditorPage(run.browser, run.server.url + f'?session=another-{next(Pointing.others)}', run.pictures)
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

    # A hand resting on the screen before the pen touches starts nothing:
    # the pen's drag draws the pen's rectangle alone, and once a pen has
    # been seen no touch draws. Without a pen, a contact as large as a palm
    # that moves is a drag from where it began.
    def test_a_resting_palm_draws_nothing_and_the_pens_drag_draws_the_pens_element(self):
        a, b = (150, 120), (300, 260)
        self.editor.type(ALT_R)
        self.palm(self.editor, 'touchStart', (420, 380))
        self.palm(self.editor, 'touchMove', (422, 381))
        self.editor.pointing = PEN
        self.editor.point_to((140, 110))
        self.editor.drag_to(a, b)
        self.editor.release()
        self.palm(self.editor, 'touchEnd')
        self.expect_screen([element('rectangle', a, b)], "the pen's rectangle alone")
        self.editor.type(ALT_L)
        self.editor.pointing = FINGER
        self.editor.drag_to((50, 400), (200, 450))
        self.editor.release()
        self.editor.pointer = b
        self.expect_screen([element('rectangle', a, b)], 'a finger draws nothing once a pen has been seen')
        other = self.open_another()
        other.type(ALT_L)
        self.palm(other, 'touchStart', (100, 100))
        self.palm(other, 'touchMove', (160, 140))
        self.palm(other, 'touchMove', (220, 180))
        self.palm(other, 'touchEnd')
        other.pointer = (220, 180)
        self.assertEqual(other.wait_for_screen([element('line', (100, 100), (220, 180))]), '',
                         'a large contact that moves, with no pen seen, draws')

    @staticmethod
    def palm(editor, kind, p=None):
        """A contact as large as a palm's, 60 CSS pixels across."""
        points = []
        if p:
            x, y = editor._at(p)
            points = [{'x': x, 'y': y, 'id': 0, 'radiusX': 30, 'radiusY': 30}]
        editor.page.call('Input.dispatchTouchEvent', type=kind, touchPoints=points)


class NoPointer(PageTest):
    """The page for a keyboard alone, and for a screen reader."""

    def setUp(self):
        super().setUp()
        self.start()

    def key(self, kind, code, key, key_code, modifiers=0):
        self.editor.page.call('Input.dispatchKeyEvent', type=kind, code=code, key=key, windowsVirtualKeyCode=key_code,
                              modifiers=modifiers)

    def arrows(self, start, end):
        """The pointer moved from start to end with the arrow keys, eight at a
        time with Shift, then one."""
        for axis, (less, more) in enumerate(((('ArrowLeft', 37), ('ArrowRight', 39)),
                                             (('ArrowUp', 38), ('ArrowDown', 40)))):
            distance = end[axis] - start[axis]
            code, key_code = more if distance > 0 else less
            for shifted, count in ((devtools.SHIFT, abs(distance) // 8), (0, abs(distance) % 8)):
                for _ in range(count):
                    self.key('rawKeyDown', code, code, key_code, shifted)
                    self.key('keyUp', code, code, key_code, shifted)

    def space(self, down):
        self.key('keyDown' if down else 'keyUp', 'Space', ' ', 32)

    # Turned on in the menu, the keyboard's pointer draws with the arrows
    # and a held Space what the mouse's drag draws, and is kept as that
    # mouse input: the session replays to the same picture.
    def test_the_keyboard_pointer_draws_the_rectangle_the_mouse_draws(self):
        a, b = (100, 100), (203, 157)
        self.editor.choose('keyboard-pointer')
        self.assertEqual(self.editor.page.evaluate(
            "document.getElementById('keyboard-pointer').getAttribute('aria-pressed')"), 'true')
        self.editor.type(ALT_R)
        self.arrows((320, 240), a)
        self.space(True)
        self.arrows(a, (150, 120))
        self.editor.pointer = (150, 120)
        self.expect_screen([outline('rectangle', a, (150, 120))], 'the outline follows the keys')
        self.arrows((150, 120), b)
        self.space(False)
        self.editor.pointer = b
        self.expect_screen([element('rectangle', a, b)], 'the rectangle the mouse would make')
        stored = session_text(raw_session(self.editor.page, 'drawing'))
        self.assertNotIn('key space', stored)
        self.assertNotIn('key right', stored)
        self.assertEqual(self.editor.wait_for_picture(replayed(stored), None), '', 'kept as the mouse input')

    # Off, as at the start, the arrows and Space are the editor's keys and
    # move nothing.
    def test_the_keyboard_pointer_is_off_until_turned_on(self):
        self.editor.type(ALT_R)
        self.arrows((320, 240), (300, 240))
        self.space(True)
        self.arrows((300, 240), (200, 200))
        self.space(False)
        self.editor.pointer = (320, 240)
        self.expect_screen([], 'nothing drawn')

    # A screen reader hears the tool chosen, a drag begun and ended with its
    # corners, the tool put away, and the selection tool's press; the tool's
    # button shows it pressed.
    def test_the_live_region_says_the_tool_the_drag_and_esc(self):
        said = "document.getElementById('said').textContent"
        pressed = ("[...document.querySelectorAll('#tools [aria-pressed=\"true\"]')].map(b => b.id)")
        self.editor.page.tap(*self.editor.centre_of('tool-rectangle'))
        self.assertTrue(self.editor.page.wait_until(f"{said} === 'The rectangle tool: drag to draw.'"),
                        self.editor.page.evaluate(said))
        self.assertEqual(self.editor.page.evaluate(pressed), ['tool-rectangle'])
        self.editor.drag_to((100, 100), (200, 150))
        self.assertTrue(self.editor.page.wait_until(f"{said} === 'Drag begun at 100, 100.'"),
                        self.editor.page.evaluate(said))
        self.editor.release()
        self.assertTrue(self.editor.page.wait_until(
            f"{said} === 'Drag ended at 200, 150, from 100, 100. The tool is put away.'"), self.editor.page.evaluate(said))
        self.assertEqual(self.editor.page.evaluate(pressed), [])
        self.editor.type(ALT_S)
        self.assertTrue(self.editor.page.wait_until(
            f"{said} === 'The selection tool: press on an element to select it.'"), self.editor.page.evaluate(said))
        self.assertEqual(self.editor.page.evaluate(pressed), ['tool-select'])
        self.editor.point_to((150, 100))
        self.editor.press()
        self.assertTrue(self.editor.page.wait_until(f"{said} === 'Pressed at 150, 100: an element selected.'"),
                        self.editor.page.evaluate(said))
        self.editor.release()
        self.assertTrue(self.editor.page.wait_until(f"{said} === 'Released at 150, 100, from 150, 100.'"),
                        self.editor.page.evaluate(said))
        self.editor.point_to((400, 300))
        self.editor.press()
        time.sleep(0.3)
        self.assertEqual(self.editor.page.evaluate(said), 'Pressed at 400, 300.', 'a press on nothing')
        self.editor.release()
        self.editor.type(ESC)
        self.assertTrue(self.editor.page.wait_until(f"{said}.endsWith('The tool is put away.')"),
                        self.editor.page.evaluate(said))
