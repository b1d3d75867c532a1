'use strict';
// The page's own controls around the screen: each acts on the first tap,
// the menu holds what is not drawing (the session to and from a file, a new
// drawing, the picture, the screen's size, full screen) in sight while
// drawing, at no cost of the screen's room, and the help shows on request.
/* exported PageControls */
const PageControls = (() => {
  const menu = document.getElementById('menu');
  const menuButton = document.getElementById('menu-button');
  const fullScreenButton = document.getElementById('full-screen');

  // A tap acts as its finger lifts on the control it pressed: a browser may
  // make no click of a tap soon after a drag on the screen. Enter or space
  // on a control reached with Tab makes a click with no press.
  function onTap(control, action) {
    let pressed = null;
    control.addEventListener('pointerdown', event => {
      pressed = event.button === 0 ? event.pointerId : null;
    });
    control.addEventListener('pointercancel', () => {
      pressed = null;
    });
    control.addEventListener('pointerup', event => {
      if (pressed !== event.pointerId) return;
      pressed = null;
      const box = control.getBoundingClientRect();
      const inside = event.clientX >= box.left && event.clientX <= box.right &&
        event.clientY >= box.top && event.clientY <= box.bottom;
      if (inside) action(event);
    });
    control.addEventListener('click', event => {
      if (event.detail === 0) action(event);
    });
  }

  // Under the menu's button where there is room, else over it; inside the
  // window either way.
  function placeMenu() {
    const button = menuButton.getBoundingClientRect();
    const box = menu.getBoundingClientRect();
    const left = Math.max(0, Math.min(button.right - box.width, innerWidth - box.width));
    const below = button.bottom + box.height <= innerHeight;
    menu.style.left = `${left}px`;
    menu.style.top = `${Math.max(0, below ? button.bottom : button.top - box.height)}px`;
  }

  // A press outside the menu or Esc closes it, as a browser's own menus
  // close; opened on a tap's lift, the browser's own closing would close
  // it again at once.
  menu.addEventListener('toggle', event => {
    menuButton.setAttribute('aria-expanded', String(event.newState === 'open'));
  });
  document.addEventListener('pointerdown', event => {
    if (!menu.contains(event.target) && !menuButton.contains(event.target)) closeMenu();
  }, true);
  // Esc closes the open menu wherever the keys are, the screen too: the
  // editor does not hear it.
  window.addEventListener('keydown', event => {
    if (event.key !== 'Escape' || !menu.matches(':popover-open')) return;
    event.preventDefault();
    event.stopPropagation();
    closeMenu();
  }, true);

  function toggleMenu() {
    if (menu.matches(':popover-open')) {
      closeMenu();
      return;
    }
    menu.showPopover();
    placeMenu();
  }

  // Once a choice is made, the keys go back to the screen.
  function closeMenu() {
    if (!menu.matches(':popover-open')) return;
    menu.hidePopover();
    document.getElementById('canvas').focus();
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  // The help over the page, on request; closed, the keys go back to the
  // screen. A plain F1 shows it and never reaches the editor.
  const help = document.getElementById('help');
  function showHelp() {
    closeMenu();
    if (!help.open) help.showModal();
  }
  help.addEventListener('close', () => document.getElementById('canvas').focus());
  window.addEventListener('keydown', event => {
    if (event.code !== 'F1' || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    event.stopPropagation();
    if (!event.repeat) showHelp();
  }, true);

  // The keyboard's pointer, off until turned on: on the screen, the arrow
  // keys move the program's pointer as the mouse would, and Space holds its
  // left button; the program hears the mouse, never these keys.
  const pointerButton = document.getElementById('keyboard-pointer');
  const Steps = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1]};
  let keyboardPointer = () => null;
  let pointerOn = false;
  onTap(pointerButton, () => {
    pointerOn = !pointerOn;
    pointerButton.setAttribute('aria-pressed', String(pointerOn));
    closeMenu();
  });
  const canvas = document.getElementById('canvas');
  const pointerKey = event => {
    const pointer = keyboardPointer();
    if (!pointerOn || !pointer || event.altKey || event.ctrlKey || event.metaKey) return;
    const step = Steps[event.code];
    if (!step && event.code !== 'Space') return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (step) {
      if (event.type === 'keydown') pointer.move(step[0] * (event.shiftKey ? 8 : 1), step[1] * (event.shiftKey ? 8 : 1));
    } else if (!event.repeat) {
      pointer.button(event.type === 'keydown');
    }
  };
  canvas.addEventListener('keydown', pointerKey, true);
  canvas.addEventListener('keyup', pointerKey, true);

  onTap(document.getElementById('help-button'), showHelp);
  onTap(menuButton, toggleMenu);
  onTap(fullScreenButton, () => {
    toggleFullScreen();
    closeMenu();
  });
  document.addEventListener('fullscreenchange', () => {
    fullScreenButton.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
  });
  fullScreenButton.hidden = !document.fullscreenEnabled;
  return {
    onTap,
    closeMenu,
    // How the program's keyboard pointer is reached, once it runs.
    useKeyboardPointer(reach) {
      keyboardPointer = reach;
    },
  };
})();
