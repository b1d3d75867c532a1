'use strict';
// The tool buttons, for a screen without a keyboard: each types its key on
// the screen's own keyboard, so the program, and a session it keeps, hears
// the key itself. The Esc button says what Esc does now, as the program's
// cursor shows (ToolButtons.held), and a live region says what the tools
// and the pointer do.
/* exported ToolButtons */
const ToolButtons = (() => {
  const canvas = document.getElementById('canvas');
  // Apple's keyboards call Alt Option; it gives the page the same keys.
  const platform = (navigator.userAgentData && navigator.userAgentData.platform) || navigator.platform || '';
  if (/^(mac|iphone|ipad|ipod)/i.test(platform)) {
    for (const key of document.querySelectorAll('kbd')) key.textContent = key.textContent.replace('Alt+', 'Option+');
  }
  for (const button of document.querySelectorAll('#tools button')) {
    const key = {code: button.dataset.code, key: button.dataset.key, altKey: 'alt' in button.dataset, bubbles: true};
    const type = () => {
      canvas.focus();
      for (const kind of ['keydown', 'keyup']) canvas.dispatchEvent(new KeyboardEvent(kind, key));
    };
    // A press types at once, as a key would, and leaves the keys with the
    // screen: taking them away would let go of the screen's buttons. Enter
    // or space on a button reached with Tab makes a click with no press.
    button.addEventListener('pointerdown', event => {
      event.preventDefault();
      if (event.button === 0) type();
    });
    button.addEventListener('mousedown', event => event.preventDefault());
    button.addEventListener('click', event => {
      if (event.detail === 0) type();
    });
  }

  // The tool a key last chose, as the tools' buttons name it: the program
  // tells only what kind of tool it holds.
  const buttons = [...document.querySelectorAll('#tools button[data-alt]')];
  let chosen = null;
  canvas.addEventListener('keydown', event => {
    if (!event.altKey) return;
    chosen = buttons.find(button => button.dataset.code === event.code) || chosen;
  }, true);

  // Said in the live region, for a screen reader.
  function say(text) {
    document.getElementById('said').textContent = text;
  }
  // A drag's end, said with the tool's going away that follows it.
  let ended = '';

  const escButton = document.getElementById('tool-esc');
  const Selection = 2;
  let holding = 0;
  let pressedAt = null;
  // By HeldTool's number: none, a tool that makes an element, the
  // selection tool. The tool's button shows it pressed.
  function held(kind) {
    const putAway = kind !== 0;
    document.getElementById('esc-does').textContent = putAway ? 'put away' : 'end';
    escButton.title = putAway ? 'Puts the tool away' : 'Ends the editor; the drawing is kept';
    const pressed = kind === Selection ? document.getElementById('tool-select') : kind !== 0 ? chosen : null;
    for (const button of buttons) button.setAttribute('aria-pressed', String(button === pressed));
    if (kind === holding) return;
    holding = kind;
    const after = ended;
    ended = '';
    const name = pressed ? pressed.firstChild.textContent.trim().toLowerCase() : '';
    if (kind === 0) {
      say(`${after} The tool is put away.`.trim());
    } else if (kind === Selection) {
      say('The selection tool: press on an element to select it.');
    } else {
      say(`The ${name || 'drawing'} tool: drag to draw.`);
    }
  }

  // The selection's handles are the only yellow the editor draws: more of
  // it once the press has been shown is an element selected.
  function handlePixels() {
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let count = 0;
    for (let i = 0; i < rgba.length; i += 4) {
      if (rgba[i] === 0xff && rgba[i + 1] === 0xff && rgba[i + 2] === 0x55) ++count;
    }
    return count;
  }

  function sayPressed(x, y) {
    const before = handlePixels();
    say(`Pressed at ${x}, ${y}.`);
    setTimeout(() => requestAnimationFrame(() => {
      if (handlePixels() > before) say(`Pressed at ${x}, ${y}: an element selected.`);
    }), 50);
  }

  // The left button, pressed or released at a screen pixel, while a tool
  // is held.
  function pointed(down, x, y) {
    if (holding === 0) return;
    if (down) {
      pressedAt = [x, y];
      if (holding === Selection) {
        sayPressed(x, y);
        return;
      }
      say(`Drag begun at ${x}, ${y}.`);
    } else if (pressedAt) {
      ended = `${holding === Selection ? 'Released' : 'Drag ended'} at ${x}, ${y}, from ${pressedAt[0]}, ${pressedAt[1]}.`;
      say(ended);
      pressedAt = null;
    }
  }
  return {held, pointed};
})();
