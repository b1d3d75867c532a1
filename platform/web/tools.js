'use strict';
// The tool buttons, for a screen without a keyboard: each types its key on
// the screen's own keyboard, so the program, and a session it keeps, hears
// the key itself. The Esc button says what Esc does now, as the program's
// cursor shows (ToolButtons.held).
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

  const escButton = document.getElementById('tool-esc');
  // By HeldTool's number: none, a tool that makes an element, the
  // selection tool.
  function held(kind) {
    const putAway = kind !== 0;
    document.getElementById('esc-does').textContent = putAway ? 'put away' : 'end';
    escButton.title = putAway ? 'Puts the tool away' : 'Ends the editor; the drawing is kept';
  }
  return {held};
})();
