'use strict';
// Where the screen goes and how big. With whole pixels, every screen pixel
// is the same whole number of device pixels, measured on the canvas's real
// device-pixel box; to fill, the screen is as large as the room allows,
// still never smoothed. Unless the user has chosen, whole pixels are taken
// where they come near filling the room. The tools and keys go under the
// screen or beside it, whichever costs it least, and the page's notices in
// the room left that shows the most of them: nothing covers it.
/* global PageControls */
(() => {
  const ScreenWidth = 640;
  const ScreenHeight = 480;
  // Room kept around the screen for its edge and focus outline, where that
  // costs the screen none of its device pixels.
  const Margin = 3;
  // Whole pixels come near filling the room from this share of its fill on.
  const Near = 0.85;
  const FitSetting = 'diagram-fit';
  // A notice keeps clear of the screen's focus outline, in a room at least
  // this wide where one is.
  const NoticeGap = Margin + 1;
  const NoticeWidth = 160;

  const editor = document.getElementById('editor');
  const stage = document.getElementById('stage');
  const screenBox = document.getElementById('screen');
  const canvas = document.getElementById('canvas');
  const fitButton = document.getElementById('fit');
  const fitSaid = document.getElementById('fit-said');
  const smallRoom = document.getElementById('small-room');
  const controls = document.getElementById('controls');
  const notices = document.getElementById('notices');

  // How the screen was last fitted: the device scale, and with whole pixels
  // the device pixels wanted and the slack asked over them.
  let fitted = null;

  function storedFit() {
    try {
      return localStorage.getItem(FitSetting);
    } catch {
      return null;
    }
  }

  function storeFit(choice) {
    try {
      localStorage.setItem(FitSetting, choice);
    } catch {
      // Without storage the choice lasts as long as the page.
    }
  }

  // The stage's room for the screen, in CSS pixels, with the panel placed so.
  function roomWith(placement) {
    editor.dataset.panel = placement;
    const box = stage.getBoundingClientRect();
    return {width: box.width, height: box.height};
  }

  function edged(room) {
    return {width: Math.max(0, room.width - 2 * Margin), height: Math.max(0, room.height - 2 * Margin)};
  }

  // The stage shrinks to the screen, so that the panel sits beside it or
  // under it, both centred together; the edge gets its margin where the
  // room has it.
  function hugScreen(placement, width, height, room) {
    stage.style.flex = placement ? 'none' : '';
    stage.style.width = placement === 'beside' ? `${Math.min(width + 2 * Margin, room.width)}px` : '';
    stage.style.height = placement === 'below' ? `${Math.min(height + 2 * Margin, room.height)}px` : '';
  }

  function wholeScale(room, ratio) {
    return Math.floor(Math.min((room.width * ratio) / ScreenWidth, (room.height * ratio) / ScreenHeight));
  }

  function fillScale(room) {
    return Math.min(room.width / ScreenWidth, room.height / ScreenHeight);
  }

  // Filling, the edge's margin is left out where it would cost the screen
  // device pixels it would otherwise have.
  function fillSize(room, ratio) {
    const withEdge = fillScale(edged(room));
    return withEdge * ratio >= 1 ? withEdge : Math.min(fillScale(room), 1 / ratio);
  }

  // The placement that gives the screen the most, first with whole pixels,
  // and whether whole pixels are taken there.
  function placementFor(ratio) {
    const rooms = ['below', 'beside'].map(placement => ({placement, room: roomWith(placement)}));
    const most = measure => rooms.reduce((a, b) => (measure(b.room) > measure(a.room) ? b : a));
    const wholeBest = most(room => wholeScale(room, ratio) + fillScale(room) / 1e3);
    const fillBest = most(room => fillSize(room, ratio));
    const scale = wholeScale(wholeBest.room, ratio);
    const choice = storedFit();
    const filled = fillSize(fillBest.room, ratio);
    const whole = choice !== 'fill' && scale >= 1 && (choice === 'whole' || scale / ratio >= Near * filled);
    return {...(whole ? wholeBest : fillBest), whole, scale, filled};
  }

  // What the choice does here, beside it.
  function sayFit(whole, scale, ratio, filled) {
    const pixels = `${scale}x${scale} device pixels for each screen pixel`;
    const larger = Math.round((filled / (scale / ratio) - 1) * 100);
    if (whole) {
      fitSaid.textContent = `Off: ${pixels}` + (larger >= 5 ? `; on, the screen ${larger} % larger.` : '.');
    } else {
      fitSaid.textContent = 'On: as large as the window allows, some pixels a device pixel wider than others' +
        (scale >= 1 ? `; off, ${pixels}.` : '; no whole number of device pixels fits here.');
    }
  }

  // A box of device pixels snaps to whole ones from its edges; the screen's
  // left and top are put on whole device pixels, so its size alone decides.
  function place(width, height, ratio) {
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
    const room = stage.getBoundingClientRect();
    const onDevicePixel = length => Math.round(length * ratio) / ratio;
    screenBox.style.left = `${onDevicePixel(room.left + (room.width - width) / 2) - room.left}px`;
    screenBox.style.top = `${onDevicePixel(room.top + (room.height - height) / 2) - room.top}px`;
    placeNotices();
  }

  // Every room of the window between the boxes' edges and its own.
  function roomsBetween(boxes, width, height) {
    const edges = (whole, ...sides) => [
      ...new Set([0, whole, ...boxes.flatMap(box => sides.map(side => Math.min(whole, Math.max(0, box[side]))))]),
    ];
    const pairs = lines => lines.flatMap(from => lines.filter(to => to > from).map(to => [from, to]));
    const across = pairs(edges(width, 'left', 'right'));
    return pairs(edges(height, 'top', 'bottom')).flatMap(([top, bottom]) =>
      across.map(([left, right]) => ({left, right, top, bottom})),
    );
  }

  const meets = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  const roomArea = room => (room.right - room.left) * (room.bottom - room.top);
  const wide = room => room.right - room.left >= NoticeWidth;

  // The share of the notices' height that a room shows; their height, by
  // the room's width, in needed.
  function shownIn(room, needed) {
    const width = room.right - room.left;
    if (!needed.has(width)) {
      notices.style.width = `${width}px`;
      needed.set(width, notices.scrollHeight);
    }
    return needed.get(width) === 0 ? 1 : Math.min(1, (room.bottom - room.top) / needed.get(width));
  }

  // The notices, at the top of the room that neither the screen nor the
  // tools take (over the keys' hints if need be) which shows the most of
  // them, the largest of those; a notice longer than its room scrolls
  // there. With the editor ended, at the top of the page.
  function placeNotices() {
    notices.removeAttribute('style');
    if (canvas.getClientRects().length === 0) return;
    const width = document.documentElement.clientWidth;
    const height = document.documentElement.clientHeight;
    const screen = canvas.getBoundingClientRect();
    const taken = [
      {left: screen.left - NoticeGap, right: screen.right + NoticeGap, top: screen.top - NoticeGap,
        bottom: screen.bottom + NoticeGap},
      controls.getBoundingClientRect(),
    ];
    const rooms = roomsBetween(taken, width, height).filter(room => taken.every(box => !meets(room, box)));
    const needed = new Map();
    const choices = (rooms.some(wide) ? rooms.filter(wide) : rooms).map(room => ({room, shown: shownIn(room, needed)}));
    if (choices.length === 0) return;
    const better = (a, b) => b.shown > a.shown || (b.shown === a.shown && roomArea(b.room) > roomArea(a.room));
    const {room} = choices.reduce((a, b) => (better(a, b) ? b : a));
    notices.style.left = `${room.left}px`;
    notices.style.top = `${room.top}px`;
    notices.style.width = `${room.right - room.left}px`;
    notices.style.maxHeight = `${room.bottom - room.top}px`;
  }

  // A CSS length holds a little less than its written value, so each side
  // is asked for slack over the whole device pixels it should take.
  function placeWhole() {
    const [width, height] = fitted.device;
    place((width + fitted.slack) / fitted.ratio, (height + fitted.slack) / fitted.ratio, fitted.ratio);
  }

  function fit() {
    const ratio = window.devicePixelRatio || 1;
    hugScreen('');
    const {placement, room, whole, scale, filled} = placementFor(ratio);
    const size = whole ? scale / ratio : filled;
    editor.dataset.panel = placement;
    hugScreen(placement, ScreenWidth * size, ScreenHeight * size, room);
    fitButton.setAttribute('aria-pressed', String(!whole));
    sayFit(whole, scale, ratio, filled);
    if (whole) {
      const device = [ScreenWidth * scale, ScreenHeight * scale];
      const exact = device.every(length => Number.isInteger((length / ratio) * 64));
      fitted = {ratio, device, slack: exact ? 0 : 1 / 16, tries: 4};
      placeWhole();
    } else {
      fitted = {ratio, device: null};
      place(ScreenWidth * size, ScreenHeight * size, ratio);
    }
    return size * ratio < 1 - 1e-9;
  }

  // Said under the screen where the window has too few device pixels for
  // it; saying so takes room, so the screen is fitted again after.
  function fitAndSay() {
    const small = fit();
    if (small === !smallRoom.hidden) return;
    smallRoom.hidden = !small;
    fit();
  }

  // The browser's own word on the canvas's device pixels: where a side came
  // out a pixel off, the slack goes the other way and the size is asked
  // again, a few times at most.
  function checkDevicePixels(entry) {
    if (!fitted || fitted.ratio !== (window.devicePixelRatio || 1)) {
      fitAndSay();
      return;
    }
    if (!fitted.device || !entry.devicePixelContentBoxSize) return;
    const box = entry.devicePixelContentBoxSize[0];
    const [width, height] = fitted.device;
    if ((box.inlineSize === width && box.blockSize === height) || fitted.tries === 0) return;
    --fitted.tries;
    fitted.slack += box.inlineSize > width || box.blockSize > height ? -1 / 32 : 1 / 32;
    placeWhole();
  }

  // Another device scale (a window moved to another monitor, the browser's
  // zoom) without another CSS size fits anew too.
  function watchRatio() {
    const ratio = window.devicePixelRatio || 1;
    matchMedia(`(resolution: ${ratio}dppx)`).addEventListener(
      'change',
      () => {
        fitAndSay();
        watchRatio();
      },
      {once: true},
    );
  }

  // A press anywhere but on the screen leaves the keys with it (a button
  // still gets its click), and gives them back if they had gone.
  function keepKeys(event) {
    if (event.target === canvas || editor.hidden) return;
    event.preventDefault();
    canvas.focus();
  }

  PageControls.onTap(fitButton, () => {
    storeFit(fitButton.getAttribute('aria-pressed') === 'true' ? 'whole' : 'fill');
    fitAndSay();
    PageControls.closeMenu();
  });
  document.addEventListener('mousedown', keepKeys);
  // The editor covers the window: its size is the window's, as laid out.
  new ResizeObserver(fitAndSay).observe(editor);
  new ResizeObserver(placeNotices).observe(controls);
  // A notice shown, put away or said anew; the line on the keys comes and
  // goes with the screen's focus.
  new MutationObserver(placeNotices).observe(notices, {
    subtree: true,
    childList: true,
    characterData: true,
    attributeFilter: ['hidden'],
  });
  canvas.addEventListener('focus', placeNotices);
  canvas.addEventListener('blur', placeNotices);
  try {
    new ResizeObserver(entries => entries.forEach(checkDevicePixels)).observe(canvas, {
      box: 'device-pixel-content-box',
    });
  } catch {
    // A browser without device-pixel boxes has its CSS sizes alone.
  }
  watchRatio();
  const touchOnly = navigator.maxTouchPoints > 0 && !matchMedia('(any-pointer: fine)').matches;
  document.documentElement.classList.toggle('touch-only', touchOnly);
  document.documentElement.classList.add('fitted');
  fitAndSay();
})();
