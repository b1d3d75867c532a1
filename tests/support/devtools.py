"""Headless Chromium driven over the DevTools protocol, through Debian's
python3-websocket: a browser, its pages, and real input events."""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
from collections import deque

import websocket

INSECURE_HOST = 'diagram.test'

# What the browser is told, so that it stays quiet and to itself.
CHROMIUM_FLAGS = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    # A name for this machine that is not localhost: an address that is not
    # secure, as a page served on a network is.
    f'--host-resolver-rules=MAP {INSECURE_HOST} 127.0.0.1',
]
START_TIMEOUT = 30
CALL_TIMEOUT = 30


class DevToolsError(Exception):
    pass


def find_chromium():
    """CHROMIUM if set, else the first Chromium on PATH."""
    setting = os.environ.get('CHROMIUM')
    if setting:
        return setting
    for name in ('chromium', 'chromium-browser'):
        found = shutil.which(name)
        if found:
            return found
    raise DevToolsError('no chromium on PATH; set CHROMIUM to the browser to use')


class Browser:
    """One Chromium with a fresh profile, and one DevTools connection to it;
    device_scale: its screen's device pixels per CSS pixel, as a monitor's
    (emulated scales lay pages out in CSS pixels, which no monitor does)."""

    def __init__(self, width=1280, height=1024, device_scale=None):
        self.profile = tempfile.mkdtemp(prefix='diagram-chromium-')
        scale = [f'--force-device-scale-factor={device_scale}'] if device_scale else []
        command = [find_chromium(), *CHROMIUM_FLAGS, *scale, f'--user-data-dir={self.profile}',
                   '--remote-debugging-port=0', f'--window-size={width},{height}', 'about:blank']
        # Chromium's sandbox refuses to run as root.
        if os.geteuid() == 0:
            command.insert(1, '--no-sandbox')
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True)
        self.log = deque(maxlen=40)
        self.socket = None
        try:
            address = self._devtools_address()
            self.socket = websocket.create_connection(address, timeout=CALL_TIMEOUT, suppress_origin=True)
        except BaseException:
            self.close()
            raise
        self.next_id = 0
        self.events = deque()
        self.grant_permissions([])

    def _devtools_address(self):
        found = {}

        def read_log():
            for line in self.process.stderr:
                self.log.append(line.rstrip())
                if 'DevTools listening on ' in line and 'address' not in found:
                    found['address'] = line.split('DevTools listening on ', 1)[1].strip()
                    ready.set()
            ready.set()

        ready = threading.Event()
        threading.Thread(target=read_log, daemon=True).start()
        ready.wait(START_TIMEOUT)
        if 'address' not in found:
            raise DevToolsError('chromium did not start:\n' + '\n'.join(self.log))
        return found['address']

    def close(self):
        if self.socket is not None:
            try:
                self.call('Browser.close')
            except (DevToolsError, OSError, websocket.WebSocketException):
                pass
            self.socket.close()
            self.socket = None
        if self.process.poll() is None:
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def grant_permissions(self, permissions, origin=None):
        """Grants permissions to origin (every origin where None), which the
        browser takes as all it grants there: storage made persistent, as
        for an installed app, is always among them (a page that says where
        it is not is tested without it)."""
        params = {'permissions': ['durableStorage', *permissions]}
        if origin:
            params['origin'] = origin
        self.call('Browser.grantPermissions', params)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def call(self, method, params=None, session=None):
        """Sends a command and returns its result; events meanwhile are kept."""
        self.next_id += 1
        message = {'id': self.next_id, 'method': method, 'params': params or {}}
        if session:
            message['sessionId'] = session
        self.socket.send(json.dumps(message))
        deadline = time.monotonic() + CALL_TIMEOUT
        while True:
            reply = self._receive(deadline)
            if reply is None:
                raise DevToolsError(f'{method}: no answer')
            if reply.get('id') == self.next_id:
                if 'error' in reply:
                    raise DevToolsError(f"{method}: {reply['error'].get('message')}")
                return reply.get('result', {})
            if 'method' in reply:
                self.events.append(reply)

    def call_together(self, calls, session=None):
        """Sends several commands before reading any answer, so that the
        browser takes them in as close together as it can."""
        first = self.next_id + 1
        for method, params in calls:
            self.next_id += 1
            message = {'id': self.next_id, 'method': method, 'params': params, 'sessionId': session}
            self.socket.send(json.dumps(message))
        pending = set(range(first, self.next_id + 1))
        deadline = time.monotonic() + CALL_TIMEOUT
        while pending:
            reply = self._receive(deadline)
            if reply is None:
                raise DevToolsError(f'{calls[0][0]}...: no answer')
            if 'error' in reply:
                raise DevToolsError(f"{reply['error'].get('message')}")
            if 'method' in reply:
                self.events.append(reply)
            pending.discard(reply.get('id'))

    def wait_for_event(self, method, session=None, timeout=CALL_TIMEOUT):
        """The first event of that method for session, waiting for it."""
        deadline = time.monotonic() + timeout
        while True:
            for event in list(self.events):
                if event['method'] == method and event.get('sessionId') == session:
                    self.events.remove(event)
                    return event.get('params', {})
            reply = self._receive(deadline)
            if reply is None:
                raise DevToolsError(f'no {method} event')
            if 'method' in reply:
                self.events.append(reply)

    def _receive(self, deadline):
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            return None
        self.socket.settimeout(remaining)
        try:
            return json.loads(self.socket.recv())
        except websocket.WebSocketTimeoutException:
            return None

    def new_page(self, context=None):
        """A tab; in the browser context given (a profile of its own, which
        new_context makes), else in the browser's own."""
        params = {'url': 'about:blank'}
        if context:
            params['browserContextId'] = context
        target = self.call('Target.createTarget', params)['targetId']
        session = self.call('Target.attachToTarget', {'targetId': target, 'flatten': True})['sessionId']
        return Page(self, target, session)


    def new_context(self):
        """A browser context that keeps nothing of the others' storage, as a
        fresh profile; gone with dispose_context."""
        return self.call('Target.createBrowserContext', {})['browserContextId']

    def dispose_context(self, context):
        self.call('Target.disposeBrowserContext', {'browserContextId': context})


# The modifier bits of Input.dispatchKeyEvent and Input.dispatchMouseEvent.
ALT, CTRL, META, SHIFT = 1, 2, 4, 8
MODIFIER_KEYS = {ALT: ('AltLeft', 'Alt', 18), CTRL: ('ControlLeft', 'Control', 17), META: ('MetaLeft', 'Meta', 91),
                 SHIFT: ('ShiftLeft', 'Shift', 16)}
BUTTON_BITS = {'left': 1, 'right': 2, 'middle': 4}


def key_events(code, key, key_code, modifiers=0, repeats=0):
    """The calls of Page.key, to send one by one or together."""
    events = []
    held = 0
    for bit, (modifier_code, modifier_key, modifier_key_code) in MODIFIER_KEYS.items():
        if modifiers & bit:
            held |= bit
            events.append(_key_event('rawKeyDown', modifier_code, modifier_key, modifier_key_code, held))
    text = key if len(key) == 1 and not modifiers & (ALT | CTRL) else ''
    for repeat in range(repeats + 1):
        events.append(_key_event('keyDown' if text else 'rawKeyDown', code, key, key_code, held, text, repeat > 0))
    events.append(_key_event('keyUp', code, key, key_code, held))
    for bit, (modifier_code, modifier_key, modifier_key_code) in reversed(MODIFIER_KEYS.items()):
        if modifiers & bit:
            held &= ~bit
            events.append(_key_event('keyUp', modifier_code, modifier_key, modifier_key_code, held))
    return events


def _key_event(kind, code, key, key_code, modifiers, text='', repeat=False):
    params = {'type': kind, 'code': code, 'key': key, 'windowsVirtualKeyCode': key_code,
              'nativeVirtualKeyCode': key_code, 'modifiers': modifiers, 'autoRepeat': repeat}
    if text:
        params['text'] = text
        params['unmodifiedText'] = text
    return ('Input.dispatchKeyEvent', params)


class Page:
    """One tab, driven with real input events (as the browser's own input
    path delivers them) in CSS pixels of the page."""

    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session
        self.buttons = 0
        self.call('Page.enable')
        self.call('Runtime.enable')

    def call(self, method, **params):
        return self.browser.call(method, params, self.session)

    def close(self):
        self.browser.call('Target.closeTarget', {'targetId': self.target})

    def crash(self):
        """Ends the tab's renderer as a crash would: no pagehide, nothing
        given up. The crashed page never answers the command itself."""
        self.call('Inspector.enable')
        self.browser.next_id += 1
        self.browser.socket.send(json.dumps({'id': self.browser.next_id, 'method': 'Page.crash', 'params': {},
                                             'sessionId': self.session}))
        self.browser.wait_for_event('Inspector.targetCrashed', self.session)

    def before_load(self, script):
        """Runs script in every document of this page before its own."""
        self.call('Page.addScriptToEvaluateOnNewDocument', source=script)

    def open(self, url):
        self.call('Page.navigate', url=url)
        self.browser.wait_for_event('Page.loadEventFired', self.session)

    def evaluate(self, expression, wait=False):
        """The value of a JavaScript expression; wait: await the promise it gives."""
        result = self.call('Runtime.evaluate', expression=expression, returnByValue=True, awaitPromise=wait)
        if 'exceptionDetails' in result:
            details = result['exceptionDetails']
            raise DevToolsError(f"{expression[:60]}...: {details.get('exception', {}).get('description', details)}")
        return result['result'].get('value')

    def wait_until(self, expression, timeout=20):
        """Waits until a JavaScript expression is true; its last value otherwise."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value or time.monotonic() > deadline:
                return value
            time.sleep(0.02)

    def mouse_move(self, x, y, pointer='mouse'):
        """A move of the mouse, or of a pen (pointer 'pen') with its buttons."""
        held = next((name for name, bit in BUTTON_BITS.items() if self.buttons & bit), 'none')
        self.call('Input.dispatchMouseEvent', type='mouseMoved', x=x, y=y, button=held, buttons=self.buttons,
                  pointerType=pointer)

    def mouse_button(self, x, y, button, down, pointer='mouse'):
        self.call('Input.dispatchMouseEvent', **self._button_event(x, y, button, down), pointerType=pointer)

    def touch(self, kind, fingers):
        """A touch event (kind touchStart, touchMove, touchEnd or
        touchCancel) with the fingers on the page after it: {id: (x, y)}."""
        points = [{'x': x, 'y': y, 'id': finger} for finger, (x, y) in fingers.items()]
        self.call('Input.dispatchTouchEvent', type=kind, touchPoints=points)

    def tap(self, x, y):
        self.touch('touchStart', {0: (x, y)})
        self.touch('touchEnd', {})

    def click(self, x, y, button):
        """A press and its release sent at once, as quick as a click can be."""
        events = [self._button_event(x, y, button, down) for down in (True, False)]
        self.browser.call_together([('Input.dispatchMouseEvent', event) for event in events], self.session)

    def _button_event(self, x, y, button, down):
        bit = BUTTON_BITS[button]
        self.buttons = self.buttons | bit if down else self.buttons & ~bit
        return {'type': 'mousePressed' if down else 'mouseReleased', 'x': x, 'y': y, 'button': button,
                'buttons': self.buttons, 'clickCount': 1}

    def key(self, code, key, key_code, modifiers=0, repeats=0):
        """Presses and releases a key with modifier keys held around it; a
        key held down long enough repeats its press."""
        for method, params in key_events(code, key, key_code, modifiers, repeats):
            self.call(method, **params)

    def screenshot(self):
        return base64.b64decode(self.call('Page.captureScreenshot', format='png')['data'])
