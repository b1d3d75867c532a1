"""docs/web.md's pictures of the page, made in the tests' own headless
Chromium: a drawing on a phone, made with a finger and the tool buttons,
and the same drawing on a desktop, made with the mouse and the keys.

    page_pictures.py PAGE_DIR OUT_DIR

writes OUT_DIR/page-phone.png and OUT_DIR/page-desktop.png."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))

import devtools  # noqa: E402
from editor_page import ALT_S, FINGER, TOOL_KEYS, EditorPage, PageServer, forget_drawings  # noqa: E402

# A phone held upright at device scale 2, and a laptop's browser window.
SCREENS = {'page-phone.png': (390, 844, 2, True), 'page-desktop.png': (1280, 800, 1, False)}
DRAWING = [('rectangle', (200, 220), (440, 400)), ('line', (200, 220), (320, 120)), ('line', (320, 120), (440, 220)),
           ('ellipse', (520, 40), (600, 110)), ('line', (20, 400), (620, 400))]
TOOL_BUTTONS = {'line': 'tool-line', 'rectangle': 'tool-rectangle', 'ellipse': 'tool-ellipse'}


def draw(editor, phone):
    """The drawing, and the rectangle selected, by finger or by mouse."""
    for kind, a, b in DRAWING:
        if phone:
            editor.page.tap(*editor.centre_of(TOOL_BUTTONS[kind]))
        else:
            editor.type(TOOL_KEYS[kind])
        editor.drag_to(a, b)
        editor.release()
    if phone:
        editor.page.tap(*editor.centre_of('tool-select'))
        editor.tap((320, 300))
    else:
        editor.type(ALT_S)
        editor.point_to((320, 300))
        editor.click()
        editor.point_to((360, 330))


def picture(browser, url, size, phone):
    width, height, ratio, mobile = size
    editor = EditorPage(browser, 'about:blank', None)
    try:
        editor.page.call('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=ratio,
                         mobile=mobile)
        # The page keeps its drawing: each picture draws it afresh.
        forget_drawings(editor.page, url)
        editor.page.open(url)
        if not editor.started():
            raise devtools.DevToolsError('the page showed no first picture')
        if phone:
            editor.pointing = FINGER
        draw(editor, phone)
        # Every event shown, then the picture as a person would see it.
        time.sleep(0.5)
        return editor.page.screenshot()
    finally:
        editor.close()


def main(page_dir, out_dir):
    server = PageServer(page_dir)
    try:
        with devtools.Browser() as browser:
            for name, size in SCREENS.items():
                with open(os.path.join(out_dir, name), 'wb') as file:
                    file.write(picture(browser, server.url, size, name == 'page-phone.png'))
    finally:
        server.close()


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
