'use strict';
// A page session to and from a file: the session downloaded as the file
// that `diagram --session` keeps (NAME.diagram), a session file opened from
// the disk (the button's file picker, or dropped on the page) as a session
// of its own, and the session started afresh. page.js hands over the
// session the page keeps with SessionFiles.keep(name, store). The buttons
// are in the menu while the editor runs, under its end once it has ended.
/* global SessionStore, createDiagram, programCode, PictureExport, PageControls */
/* exported SessionFiles */
const SessionFiles = (() => {
  const Header = '# diagram session';
  const MostBytes = 64 * 1024 * 1024; // as a script may be
  const NameCharacters = /[^A-Za-z0-9._-]+/g;
  // {name, store} of the session this tab keeps, or shows where another
  // tab has it (others); {name, refused} of one that did not open, held
  // where another tab has it.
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

  // The text of the session kept or shown, once its opening has read it all.
  async function textOf(store) {
    if (store.read) await store.read();
    return store.wholeText();
  }

  // A session refused is downloaded as it is stored, to be mended or kept.
  async function download() {
    if (!kept || kept.held) return;
    const text = await (kept.store ? textOf(kept.store) : SessionStore.storedText(kept.name));
    PictureExport.download(new Blob([text], {type: 'application/x-diagram-session'}), `${kept.name}.diagram`);
  }

  // The file's name as a session's, made one that no kept session has.
  function freeName(fileName) {
    const stem = fileName.replace(/\.(diagram|session|png|svg)$/i, '').replace(NameCharacters, '-').replace(/^-+|-+$/g, '') || 'opened';
    return SessionStore.freeName(stem);
  }

  class FileRefusal extends Error {}

  // What the editor says of a text, as its opening would read it: '' where
  // it opens. A program of its own checks it, which shows and keeps nothing.
  function editorVerdict(name, text) {
    return new Promise(resolve => {
      const said = [];
      const tell = line => said.push(line.replace(`diagram: session "${name}": `, ''));
      createDiagram({
        sessionStore: SessionStore.trial(text),
        arguments: ['--check-session', name],
        instantiateWasm: (imports, receive) => {
          programCode.then(code => WebAssembly.instantiate(code, imports).then(instance => receive(instance, code)))
            .catch(error => resolve(String(error)));
          return {};
        },
        print: tell,
        printErr: tell,
        onExit: status => resolve(status === 0 ? '' : said.join(' ') || `the editor ended with status ${status}`),
        onAbort: what => resolve(said.concat(String(what)).join(' ')),
      }).catch(error => resolve(String(error)));
    });
  }

  // The file's text, or a FileRefusal of what the editor would not open,
  // found before anything is kept: too long, not text, a NUL (which no
  // session holds), and all that the editor's own opening refuses.
  async function checkedText(file, name) {
    if (file.size > MostBytes) throw new FileRefusal('it is longer than a script may be (64 MiB)');
    let text = '';
    try {
      text = new TextDecoder('utf-8', {fatal: true}).decode(await file.arrayBuffer());
    } catch (error) {
      throw new FileRefusal('it is not UTF-8 text');
    }
    if (!text.startsWith(Header)) throw new FileRefusal(`it does not begin with "${Header}"`);
    if (text.includes('\0')) throw new FileRefusal('it holds a NUL character');
    const refusal = await editorVerdict(name, text);
    if (refusal) throw new FileRefusal(refusal);
    return text;
  }

  // A picture that the editor saved opens as the session it carries.
  async function sessionOf(file) {
    const carried = await PictureExport.carriedText(file);
    return carried === null ? file : new File([carried], file.name);
  }

  // True when the page goes on to the new session.
  async function open(file, label = `"${file.name}"`) {
    const name = await freeName(file.name);
    try {
      await SessionStore.create(name, await checkedText(await sessionOf(file), name));
    } catch (error) {
      if (error instanceof FileRefusal) {
        notice(`${label} is not a diagram session (${error.message}): nothing was opened.`);
      } else if (error instanceof PictureExport.Refusal) {
        notice(`${label} was not opened (${error.message}): nothing was kept.`);
      } else {
        notice(`${label} could not be kept in this browser: ${error.message || error}`);
      }
      return false;
    }
    window.location.search = `?session=${encodeURIComponent(name)}`;
    return true;
  }

  // Asked twice: the first click only offers to throw the drawing away.
  function askToStartAfresh() {
    if (!kept || kept.others) return;
    document.getElementById('new-drawing-sure').hidden = false;
    say(`"Throw this drawing away" starts "${kept.name}" afresh; download the session first to keep it.`);
  }

  async function startAfresh() {
    try {
      const store = kept.store;
      if (store) {
        // The page reloads at once: the recording's end needs no word.
        const told = store.onStopped;
        store.onStopped = () => {};
        await store.discard().catch(error => {
          store.onStopped = told;
          throw error;
        });
      } else {
        await SessionStore.throwAway(kept.name);
      }
    } catch (error) {
      say(`"${kept.name}" could not be thrown away: ${SessionStore.reasonOf(error)}.`);
      return;
    }
    window.location.reload();
  }

  // Beside this one, which stays as it is.
  async function startAnother() {
    window.location.search = `?session=${encodeURIComponent(await freeName(kept.name))}`;
  }

  function listen() {
    const picker = document.getElementById('session-file');
    const tapped = (id, action) => PageControls.onTap(document.getElementById(id), action);
    tapped('download-session', () => {
      download();
      PageControls.closeMenu();
    });
    tapped('evictable-download', download);
    tapped('stopped-download', download);
    tapped('open-session', () => picker.click());
    tapped('new-drawing', askToStartAfresh);
    tapped('new-drawing-sure', startAfresh);
    tapped('another-session', startAnother);
    tapped('stopped-another', startAnother);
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
    // An installed page opens the session files it is handed (the
    // manifest's file_handlers: from the file manager).
    if ('launchQueue' in window) {
      window.launchQueue.setConsumer(launch => {
        if (launch.files.length > 0) launch.files[0].getFile().then(open);
      });
    }
    document.addEventListener('drop', event => {
      if (event.dataTransfer.files.length === 0) return;
      event.preventDefault();
      open(event.dataTransfer.files[0]);
    });
  }

  // What another tab keeps is never thrown away from here.
  function leaveToOtherTab() {
    kept.others = true;
    document.getElementById('new-drawing').hidden = true;
    document.getElementById('new-drawing-sure').hidden = true;
    document.getElementById('another-session').hidden = false;
    say('');
  }

  listen();
  return {
    // In the menu while the editor runs.
    keep(name, store) {
      kept = {name, store};
      document.getElementById('session-files').hidden = false;
    },
    // A session another tab has, shown here: downloaded and exported as
    // shown.
    viewed(name, store) {
      kept = {name, store};
      leaveToOtherTab();
      document.getElementById('session-files').hidden = false;
    },
    // The session this tab kept is another tab's now: this one keeps what
    // it shows, as a tab that shows it.
    detached() {
      if (kept && kept.store) leaveToOtherTab();
    },
    // Resolves to the whole text of the session this tab keeps or shows, or
    // null.
    async keptText() {
      return kept && kept.store ? textOf(kept.store) : null;
    },
    notice,
    download,
    openText: open,
    // A session that did not open: held, where another tab has it.
    refused(name, held) {
      kept = {name, refused: true, held};
    },
    // Offered once the editor has ended, or its session did not open.
    ended() {
      const group = document.getElementById('session-files');
      PageControls.closeMenu();
      document.getElementById('ended').append(group);
      group.hidden = !kept;
      if (!kept) return;
      const refused = Boolean(kept.refused);
      document.getElementById('download-session').hidden = Boolean(kept.held);
      document.getElementById('new-drawing').hidden = refused || Boolean(kept.others);
      const throwAway = document.getElementById('new-drawing-sure');
      throwAway.hidden = !refused || kept.held;
      if (refused) throwAway.textContent = 'Throw this one away';
      document.getElementById('another-session').hidden = !refused && !kept.others;
      if (kept.held) {
        say('"Start another session" draws in a new one meanwhile.');
      } else if (kept.others) {
        say('Another tab has the drawing: "Start again" shows it as that tab keeps it, "Start another session"' +
          ' draws in a new one.');
      } else if (refused) {
        say('"Download the session" saves it as it is stored, "Throw this one away" starts it afresh,' +
          ' "Start another session" leaves it as it is.');
      } else {
        say('The drawing is kept: "Start again" brings it back, "New drawing" throws it away.');
      }
    },
  };
})();
