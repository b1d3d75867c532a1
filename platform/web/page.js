'use strict';
// The page around the editor (layout.js places the screen, tools.js has the
// tool buttons, page_controls.js the menu and the help): the picture saved
// as a download, the session kept in the page's storage (?session=NAME, else
// "drawing"; session_store.js), shown read only while another tab has it,
// what the page says when it keeps no more of it, and once the program has
// ended.
/* global programCode, loadingFinished, createDiagram, SessionLock, SessionStore, SessionFiles, ToolButtons,
   PictureExport, PageControls */

const screenCanvas = document.getElementById('canvas');
const stoppedLine = document.getElementById('stopped');
const stoppedSaid = document.getElementById('stopped-said');
const editorView = document.getElementById('editor');
const endedView = document.getElementById('ended');
const programOutput = [];

function record(line) {
  programOutput.push(line);
  console.log(line);
}

// "Start again" only where a new start can help.
function showEnd(text, restartHelps = true) {
  editorView.hidden = true;
  endedView.hidden = false;
  SessionFiles.ended();
  document.getElementById('message').textContent = text;
  const restart = document.getElementById('restart');
  restart.hidden = !restartHelps;
  if (restartHelps) restart.focus();
}

// Status 0 is Esc with no tool; anything else, the program has said why.
// It refuses the session it was given to open with status 2, which no new
// start mends, unless the storage failed as the opening read it; one that
// another tab holds is that tab's to mend.
const RefusedSession = 2;
let openedSession = null;
let viewedSession = null;
let openedStore = null;
let ended = false;
function programEnded(status) {
  if (ended) return;
  ended = true;
  if (status === 0) return showEnd('The editor has ended.');
  const refused = status === RefusedSession && (openedSession ?? viewedSession) !== null;
  const unread = refused && openedStore !== null && openedStore.unreadable;
  if (refused) SessionFiles.refused(openedSession ?? viewedSession, viewedSession !== null || unread);
  return showEnd(programOutput.join('\n') || `The editor ended with status ${status}.`, !refused || unread);
}

// The program's end unwinds its stack with an ExitStatus, which reaches the
// page as an uncaught error; it is none. An end inside one of the program's
// event handlers (out of memory) is told only that way: onExit is not called
// while the program awaits an event.
function endedBy(event, error) {
  if (!error || error.name !== 'ExitStatus') return;
  event.preventDefault();
  programEnded(error.status);
}

// The canvas holds the screen as shown, cursor included, at 640x480.
function savePicture() {
  const name = PictureExport.pictureName('png');
  screenCanvas.toBlob(blob => PictureExport.download(blob, name), 'image/png');
}

// PrintScreen, where the browser lets the page have it, saves the picture
// as the button does; the editor never sees the key.
screenCanvas.addEventListener('keydown', event => {
  if (event.code !== 'PrintScreen') return;
  event.preventDefault();
  if (!event.repeat) savePicture();
});
PageControls.onTap(document.getElementById('save'), () => {
  savePicture();
  PageControls.closeMenu();
});
PageControls.onTap(document.getElementById('restart'), () => window.location.reload());
PageControls.onTap(document.getElementById('take-back'), () => takeOver(openedSession));
PageControls.onTap(document.getElementById('evictable-seen'), () => {
  document.getElementById('evictable').hidden = true;
  document.getElementById('menu-button').classList.remove('told');
  try {
    localStorage.setItem(EvictableSeen, '');
  } catch {
    // Then it is said again next time.
  }
  PageControls.closeMenu();
});
window.addEventListener('error', event => endedBy(event, event.error));
window.addEventListener('unhandledrejection', event => endedBy(event, event.reason));
screenCanvas.focus();

// The code that loader.js compiled, made an instance of here.
function instantiateProgram(imports, receive) {
  programCode
    .then(code => WebAssembly.instantiate(code, imports).then(instance => receive(instance, code)))
    .then(loadingFinished)
    .catch(error => showEnd(`The editor could not start: ${error}`));
  return {};
}

// Said on the page the moment a session is no longer kept, with what the
// user can still do.
function showStopped(message) {
  stoppedSaid.textContent = `Nothing more of this session is kept: ${message}. Save the picture to keep what you` +
    ' see, or start another session.';
  document.getElementById('stopped-another').hidden = false;
  stoppedLine.hidden = false;
}

// The browser's storage takes no more, and this tab keeps what it shows.
function showStorageRefused(reason) {
  stoppedSaid.textContent = `Nothing more of this drawing is kept: ${reason}. Download it to keep what you draw,` +
    ' or start another session.';
  document.getElementById('stopped-download').hidden = false;
  document.getElementById('stopped-another').hidden = false;
  stoppedLine.hidden = false;
}

// The session moves to the tab that asked for it as that tab loads again.
const TakeOverKey = 'diagram-take-over';
function takeOver(session) {
  try {
    sessionStorage.setItem(TakeOverKey, session);
  } catch {
    // Then the page opens as a second tab does.
  }
  window.location.reload();
}

function takingOver(session) {
  try {
    const asked = sessionStorage.getItem(TakeOverKey) === session;
    sessionStorage.removeItem(TakeOverKey);
    return asked;
  } catch {
    return false;
  }
}

// Another tab has the session now: this one keeps what it shows for the
// user to download, or takes the session back.
function showDetached(message) {
  stoppedSaid.textContent = `This tab no longer keeps the session: ${message}. What you draw here stays in this` +
    ' tab alone: download it to keep it, or take the session back as the other tab left it.';
  document.getElementById('stopped-download').hidden = false;
  document.getElementById('take-back').hidden = false;
  document.getElementById('stopped-another').hidden = true;
  stoppedLine.hidden = false;
  SessionFiles.detached();
}

// Another tab has the session: this one shows it and takes no input.
function showViewing(message) {
  document.getElementById('viewing-said').textContent = message;
  document.getElementById('viewing').hidden = false;
  document.getElementById('tools').inert = true;
  document.getElementById('focus-hint').hidden = true;
}

// Neither drawing is lost, and the older page is to be closed, or it goes
// on drawing in its own storage.
function showSetAside(session, aside) {
  SessionFiles.notice(`An older version of this page (a tab left open from before an update, or the page put back` +
    ` to an earlier build) started "${session}" afresh in storage of its own. This is the drawing this page kept;` +
    ` what the older page drew there is kept as the session "${aside}" (open ?session=${aside} to see it). Close` +
    " or reload the older page's tabs.");
}

// A browser that keeps nothing for the site still lets the user draw.
function showUnkept(reason) {
  stoppedSaid.textContent = `Nothing of this drawing is kept: this browser does not let the page keep anything` +
    ` (${reason}). What you draw is lost when the page closes: save the picture to keep what you see, or let` +
    " this site keep data in the browser's settings and load the page again.";
  stoppedLine.hidden = false;
}

// Downloading is then the way to keep a drawing for sure; said until the
// user has seen it once.
const EvictableSeen = 'diagram-evictable-seen';
function showEvictable() {
  try {
    if (localStorage.getItem(EvictableSeen) !== null) return;
  } catch {
    // Unreadable: said again.
  }
  document.getElementById('evictable-said').textContent = 'This browser keeps the drawing only until it runs' +
    ' short of room (it did not make the page\'s storage persistent): download the session to keep it for sure.';
  document.getElementById('evictable').hidden = false;
  document.getElementById('menu-button').classList.add('told');
}

function startProgram(session, store, viewing = false) {
  openedSession = viewing ? null : session;
  viewedSession = viewing ? session : null;
  openedStore = viewing ? null : store;
  if (store && !viewing) {
    store.onStopped = showStopped;
    store.onUnkept = showStorageRefused;
    store.onDetached = showDetached;
    store.onEvictable = showEvictable;
  }
  const program = {
    canvas: screenCanvas,
    sessionStore: store,
    heldTool: ToolButtons.held,
    pointerSaid: ToolButtons.pointed,
    arguments: session === null ? [] : [viewing ? '--view' : '--session', session],
    instantiateWasm: instantiateProgram,
    print: record,
    printErr: record,
    onExit: programEnded,
    onAbort: what => showEnd(programOutput.concat(String(what)).join('\n')),
  };
  PageControls.useKeyboardPointer(() => program.keyboardPointer);
  createDiagram(program).catch(error => showEnd(`The editor could not start: ${error}`));
}

// Without a name in the address the page keeps its drawing all the same,
// as the session "drawing", until the user starts a new one.
const DefaultSession = 'drawing';

// Shown as the other tab has kept it so far, until that tab lets go.
function viewSession(session, held) {
  SessionLock.whenFree(session).then(() => window.location.reload());
  PageControls.onTap(document.getElementById('take-over'), () => takeOver(session));
  SessionStore.view(session).then(store => {
    showViewing(held.message);
    SessionFiles.viewed(session, store);
    startProgram(session, store, true);
    // Shown anew when the user comes back to it, where the other tab drew
    // meanwhile.
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'visible' && store.changed()) window.location.reload();
    });
  }, () => {
    SessionFiles.refused(session, true);
    showEnd(held.message, false);
  });
}

// The session opens while the program compiles; a program that cannot
// load is told first.
function openSession() {
  const session = new URLSearchParams(window.location.search).get('session') ?? DefaultSession;
  const opening = SessionStore.open(session, takingOver(session));
  opening.catch(() => {});
  programCode.then(
    () => opening.then(store => {
      if (store.setAside) showSetAside(session, store.setAside);
      SessionFiles.keep(session, store);
      startProgram(session, store);
    }, refusal => {
      if (refusal instanceof SessionStore.StorageBlocked) {
        showUnkept(refusal.message);
        return startProgram(null, null);
      }
      if (refusal instanceof SessionLock.SessionHeld) return viewSession(session, refusal);
      SessionFiles.refused(session, !refusal.stored);
      return showEnd(refusal.message, !refusal.stored);
    }),
    problem => showEnd(problem.message, problem.restartHelps));
}

// A link's drawing becomes a session of its own first.
PictureExport.openLink().then(moving => {
  if (!moving) openSession();
});
