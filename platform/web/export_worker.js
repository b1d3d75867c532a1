'use strict';
// The export's own instance of the program, in a worker so that the page's
// thread, where the user draws, never waits for its replay. Given the
// program's compiled code and a session's text, it replays the session
// without a screen (--export) and posts back the drawing: its SVG, and the
// screen without the cursor as colour values with their palette.
/* global SessionStore, createDiagram, WebAssembly */
importScripts('session_store.js', 'diagram.js');

self.onmessage = ({data: {code, text}}) => {
  const said = [];
  let drawing = null;
  const fail = why => self.postMessage({failure: String(why)});
  createDiagram({
    sessionStore: SessionStore.trial(text),
    arguments: ['--export', 'export'],
    exported: (svg, pixels, palette) => {
      drawing = {svg, pixels, palette};
    },
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(code, imports).then(instance => receive(instance, code)).catch(fail);
      return {};
    },
    print: line => said.push(line),
    printErr: line => said.push(line),
    onExit: status => (drawing && status === 0 ? self.postMessage(drawing, [drawing.pixels.buffer]) :
      fail(said.join(' ') || `the export ended with status ${status}`)),
    onAbort: what => fail(said.concat(String(what)).join(' ')),
  }).catch(fail);
};
