'use strict';
// A page session to and from a file: the session downloaded as the file
// that `diagram --session` keeps (NAME.session), a session file opened from
// the disk (the button's file picker, or dropped on the page) as a session
// of its own, and the session started afresh. page.js hands over the
// session the page keeps with SessionFiles.keep(name, store).
/* global SessionStore */
/* exported SessionFiles */
const SessionFiles = (() => {
  const Header = '# diagram session';
  const NameCharacters = /[^A-Za-z0-9._-]+/g;
  let kept = null;

  // Over the page, whether the editor runs or has ended: it moves nothing.
  function notice(text) {
    const line = document.getElementById('session-notice');
    line.textContent = text;
    line.hidden = false;
  }

  function say(text) {
    document.getElementById('session-said').textContent = text;
  }

  function download() {
    if (!kept) return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([kept.store.wholeText()], {type: 'application/x-diagram-session'}));
    link.download = `${kept.name}.session`;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // The file's name as a session's, made one that no kept session has.
  async function freeName(fileName) {
    const stem = fileName.replace(/\.session$/, '').replace(NameCharacters, '-').replace(/^-+|-+$/g, '') || 'opened';
    for (let suffix = 1; ; ++suffix) {
      const name = suffix === 1 ? stem : `${stem}-${suffix}`;
      if (!(await SessionStore.isKept(name))) return name;
    }
  }

  // A file that is no session is refused before anything is stored; the
  // editor checks the rest of it as it opens it, and refuses it by name.
  async function open(file) {
    const text = await file.text();
    if (!text.startsWith(Header)) {
      notice(`"${file.name}" is not a diagram session (it does not begin with "${Header}"): nothing was opened.`);
      return;
    }
    const name = await freeName(file.name);
    try {
      await SessionStore.create(name, text);
    } catch (error) {
      notice(`"${file.name}" could not be kept in this browser: ${error.message || error}`);
      return;
    }
    window.location.search = `?session=${encodeURIComponent(name)}`;
  }

  // Asked twice: the first click only offers to throw the drawing away.
  function askToStartAfresh() {
    if (!kept) return;
    document.getElementById('new-drawing-sure').hidden = false;
    say(`"Throw this drawing away" starts "${kept.name}" afresh; download the session first to keep it.`);
  }

  async function startAfresh() {
    await kept.store.discard();
    window.location.reload();
  }

  function listen() {
    const picker = document.getElementById('session-file');
    document.getElementById('download-session').addEventListener('click', download);
    document.getElementById('open-session').addEventListener('click', () => picker.click());
    document.getElementById('new-drawing').addEventListener('click', askToStartAfresh);
    document.getElementById('new-drawing-sure').addEventListener('click', startAfresh);
    picker.addEventListener('change', () => {
      if (picker.files.length > 0) open(picker.files[0]);
      picker.value = '';
    });
    // A file dragged over the page is one to open: the browser would
    // otherwise show it in place of the page.
    document.addEventListener('dragover', event => {
      if (!event.dataTransfer.types.includes('Files')) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', event => {
      if (event.dataTransfer.files.length === 0) return;
      event.preventDefault();
      open(event.dataTransfer.files[0]);
    });
  }

  listen();
  return {
    keep(name, store) {
      kept = {name, store};
    },
    // Offered once the editor has ended, with its drawing kept.
    ended() {
      document.getElementById('session-files').hidden = !kept;
      if (kept) say('The drawing is kept: "Start again" brings it back, "New drawing" throws it away.');
    },
  };
})();
