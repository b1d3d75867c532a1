'use strict';
// Fetches (index.html began it) and compiles the program's code while the rest of the page loads,
// showing how much of it has come; a load that cannot work says plainly
// why and what to do, and offers "Start again" only where that can help.
/* exported programCode, loadingFinished */

class LoadProblem extends Error {
  constructor(message, restartHelps) {
    super(message);
    this.name = 'LoadProblem';
    this.restartHelps = restartHelps;
  }
}

const programFile = 'diagram.wasm';

// What no reload can mend, found before anything is fetched.
function problemBeforeLoading() {
  if (window.location.protocol === 'file:') {
    return new LoadProblem(
      'The editor cannot run from a file opened in the browser: the browser lets such a page load no program.\n' +
        'Serve the folder instead: in the folder that holds index.html, run\n' +
        '    python3 -m http.server 8000 --bind 127.0.0.1\n' +
        'and open http://127.0.0.1:8000/ (or run scripts/web in the source folder).',
      false,
    );
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.compile !== 'function') {
    return new LoadProblem(
      'This browser cannot run the editor: it has no WebAssembly, or it is turned off for this page.\n' +
        'Open the page in a current Firefox, Chrome, Edge or Safari, or turn WebAssembly on.',
      false,
    );
  }
  return null;
}

function fetchFailure(error) {
  return new LoadProblem(
    `The editor's program could not be fetched from ${window.location.host}: the connection failed (${error}).\n` +
      'Check the connection, then start again.',
    true,
  );
}

// Cut off partway: the network's failure too, not a damaged program.
function droppedFailure(error) {
  return new LoadProblem(
    `The connection to ${window.location.host} dropped while the editor's program was loading (${error}).\n` +
      'Check the connection, then start again.',
    true,
  );
}

// How to mend the page's folder is for its developer, on a server of their
// own; a visitor is told what they can do.
function ownServer() {
  return ['127.0.0.1', 'localhost', '[::1]'].includes(window.location.hostname);
}

function visitorFailure(what) {
  return new LoadProblem(`${what}\nStart again in a while; if it goes on, tell the site's owner.`, true);
}

// A server error may pass; a missing or refused file stays missing.
function answerFailure(response) {
  const answer = `HTTP ${response.status} ${response.statusText}`.trim();
  if (response.status >= 500) {
    return new LoadProblem(`The server failed to send the editor's program (${answer}). Start again in a moment.`, true);
  }
  if (!ownServer()) return visitorFailure(`This site did not send the editor's program (${answer}).`);
  return new LoadProblem(
    `The server did not send the editor's program, ${programFile} (${answer}).\n` +
      "The page's folder is incomplete: build the page again (scripts/build-web) or copy all of its files.",
    false,
  );
}

function compileFailure(error) {
  if (!(error instanceof WebAssembly.CompileError)) return droppedFailure(error);
  if (!ownServer()) return visitorFailure(`The editor's program came damaged from this site (${error}).`);
  return new LoadProblem(
    `The editor's program, ${programFile}, is damaged: it does not compile (${error}).\n` +
      "Build the page again (scripts/build-web), or copy all of the page's files again.",
    false,
  );
}

// In thousands as 1,234 KB, without Intl: its first use holds the page's
// thread for some tens of milliseconds while the program loads.
function kilobytes(bytes) {
  return String(Math.ceil(bytes / 1024)).replace(/\B(?=(\d{3})+$)/g, ',');
}

function showProgress(loaded, total) {
  const shown = total > 0 && loaded <= total ? `${kilobytes(loaded)} of ${kilobytes(total)} KB` : `${kilobytes(loaded)} KB`;
  const line = document.getElementById('loading');
  if (line) line.textContent = `Loading the editor: ${shown}`;
}

// The response's body counted as it comes, handed on unchanged. The length
// of a body sent compressed is not the body's: then only the bytes so far
// are shown. cut() is true once a body of known length has ended short of
// it, as one does whose connection closed partway.
function counted(response) {
  const compressed = response.headers.has('Content-Encoding');
  const total = compressed ? 0 : Number(response.headers.get('Content-Length')) || 0;
  let loaded = 0;
  const cut = () => total > 0 && loaded < total;
  if (!response.body) return {body: response, cut};
  const counter = new TransformStream({
    transform(chunk, controller) {
      loaded += chunk.byteLength;
      showProgress(loaded, total);
      controller.enqueue(chunk);
    },
  });
  return {body: new Response(response.body.pipeThrough(counter), {headers: {'Content-Type': 'application/wasm'}}), cut};
}

function compiled(response) {
  const {body, cut} = counted(response);
  const compiling = WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(body)
    : body.arrayBuffer().then(bytes => WebAssembly.compile(bytes));
  return compiling.catch(error => {
    throw cut() ? droppedFailure(error) : compileFailure(error);
  });
}

function loadProgram() {
  const problem = problemBeforeLoading();
  if (problem) return Promise.reject(problem);
  return fetch(programFile).then(
    response => (response.ok ? compiled(response) : Promise.reject(answerFailure(response))),
    error => Promise.reject(fetchFailure(error)),
  );
}

// The compiled program, or the LoadProblem that stopped it.
const programCode = loadProgram();
programCode.catch(() => {});

// The files are kept once the editor runs, so that keeping them takes
// nothing from the first load.
function loadingFinished() {
  document.getElementById('loading').hidden = true;
  keepForOffline();
}

// The page's files kept for the times without a network (service-worker.js);
// browsers allow that on https and on this machine's own addresses only. A
// page that cannot keep them still works while online.
function keepForOffline() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register('service-worker.js').catch(error => console.warn(`Not kept for offline use: ${error}`));
}
