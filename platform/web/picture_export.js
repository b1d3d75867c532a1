'use strict';
// The drawing taken out of the page and brought back: exported as SVG and
// as a PNG without the cursor (at the scale shown or a chosen one), copied
// to the clipboard, put in a link; pictures that carry their session, and
// links, opened again as a session of their own. The export replays the
// kept session in a program of its own (--export), in a worker, so the
// editor the user draws in is never disturbed. The pictures are those diagram-replay
// writes: the PNG carries the session in a zTXt chunk, the SVG in its
// metadata, both compressed with zlib, up to 1 MiB.
/* global SessionFiles, programCode, CompressionStream, DecompressionStream, PageControls */
/* exported PictureExport */
const PictureExport = (() => {
  const Width = 640;
  const Height = 480;
  const Keyword = 'diagram session';
  const MostCarried = 1024 * 1024;
  const MostLink = 64 * 1024;
  const MostText = 64 * 1024 * 1024; // as a session may be
  const MostScale = 16;
  const CarriedStart = '<session xmlns="urn:x-diagram:session" encoding="zlib base64">';
  const CarriedEnd = '</session>';
  const LinkStart = '#session=';
  const PngSignature = [137, 80, 78, 71, 13, 10, 26, 10];

  class Refusal extends Error {}

  async function streamed(bytes, stream) {
    return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer());
  }
  const compressed = bytes => streamed(bytes, new CompressionStream('deflate'));

  // Inflated as far as most bytes: a hostile stream that would grow beyond
  // is refused before it takes the memory.
  async function inflated(bytes, most) {
    const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate')).getReader();
    const pieces = [];
    let length = 0;
    try {
      for (;;) {
        const {done, value} = await reader.read();
        if (done) break;
        length += value.length;
        if (length > most) throw new Refusal('the session it carries is longer than a session may be');
        pieces.push(value);
      }
    } catch (error) {
      if (error instanceof Refusal) throw error;
      throw new Refusal('the session it carries is damaged');
    }
    return new Blob(pieces).text();
  }

  function base64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  function fromBase64(text) {
    const bytes = atob(text);
    return Uint8Array.from(bytes, c => c.charCodeAt(0));
  }

  const crcTable = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
    return table;
  })();

  function crc32(bytes) {
    let c = 0xffffffff;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  const latin1 = text => Uint8Array.from(text, c => c.charCodeAt(0));

  function chunk(type, data) {
    const bytes = new Uint8Array(12 + data.length);
    const view = new DataView(bytes.buffer);
    view.setUint32(0, data.length);
    bytes.set(latin1(type), 4);
    bytes.set(data, 8);
    view.setUint32(8 + data.length, crc32(bytes.subarray(4, 8 + data.length)));
    return bytes;
  }

  // An indexed PNG whose palette is the 64 EGA colours, as the programs
  // write theirs, each pixel a square of scale.
  async function png(pixels, palette, scale, session) {
    const header = new Uint8Array(13);
    const view = new DataView(header.buffer);
    view.setUint32(0, Width * scale);
    view.setUint32(4, Height * scale);
    header.set([8, 3, 0, 0, 0], 8);
    const rowLength = Width * scale + 1;
    const rows = new Uint8Array(rowLength * Height * scale);
    for (let y = 0; y < Height; ++y) {
      const row = new Uint8Array(rowLength);
      for (let x = 0; x < Width * scale; ++x) row[x + 1] = pixels[y * Width + Math.floor(x / scale)];
      for (let copy = 0; copy < scale; ++copy) rows.set(row, (y * scale + copy) * rowLength);
    }
    const parts = [Uint8Array.from(PngSignature), chunk('IHDR', header), chunk('PLTE', palette)];
    if (session) parts.push(chunk('zTXt', new Uint8Array([...latin1(Keyword), 0, 0, ...session])));
    parts.push(chunk('IDAT', await compressed(rows)), chunk('IEND', new Uint8Array(0)));
    return new Blob(parts, {type: 'image/png'});
  }

  function withSession(svg, session) {
    if (!session) return svg;
    const start = svg.indexOf('>', svg.indexOf('<svg')) + 1;
    return `${svg.slice(0, start)}\n<metadata>${CarriedStart}${base64(session)}${CarriedEnd}</metadata>${svg.slice(start)}`;
  }

  // The session replayed by a program of its own, in a worker of its own
  // (export_worker.js), which hands over its drawing and ends.
  async function replayed(text) {
    const code = await programCode;
    return new Promise((resolve, reject) => {
      const worker = new Worker('export_worker.js');
      worker.onmessage = ({data}) => {
        worker.terminate();
        if (data.failure) {
          reject(new Error(data.failure));
        } else {
          resolve(data);
        }
      };
      worker.onerror = event => {
        worker.terminate();
        reject(new Error(event.message || 'the export stopped'));
      };
      worker.postMessage({code, text});
    });
  }

  // The drawing of the kept session, with its session compressed for the
  // pictures to carry (none when over the most they carry).
  async function drawing() {
    const text = await SessionFiles.keptText();
    if (text === null) throw new Error('this page keeps no session to export (its storage is blocked)');
    const [made, session] = await Promise.all([replayed(text), compressed(new TextEncoder().encode(text))]);
    return {...made, session: session.length <= MostCarried ? session : null, text};
  }

  function chosenScale() {
    const chosen = Number(document.getElementById('export-scale').value);
    if (chosen > 0) return chosen;
    const screen = document.getElementById('canvas');
    const shown = Math.round(screen.getBoundingClientRect().width * window.devicePixelRatio / Width);
    return Math.min(Math.max(shown, 1), MostScale);
  }

  function say(text) {
    document.getElementById('export-said').textContent = text;
  }

  // diagram-YYYY-MM-DD-HHMMSS.EXTENSION, local time, as the window names
  // its pictures.
  function pictureName(extension) {
    const now = new Date();
    const two = value => String(value).padStart(2, '0');
    const date = `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
    return `diagram-${date}-${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.${extension}`;
  }

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  const svgBlob = made => new Blob([withSession(made.svg, made.session)], {type: 'image/svg+xml'});
  const pngBlob = (made, scale) => png(made.pixels, made.palette, scale, made.session);
  const carriedNote = made => (made.session ? '' : ' (without its session, which is over 1 MiB compressed)');

  // Each action says what it did, or why not, beside its buttons.
  function action(work) {
    return async () => {
      try {
        say(await work());
      } catch (error) {
        say(`Not done: ${error.message || error}`);
      }
      document.getElementById('canvas').focus();
    };
  }

  async function exportSvg() {
    const made = await drawing();
    const name = pictureName('svg');
    download(svgBlob(made), name);
    return `Saved ${name}${carriedNote(made)}.`;
  }

  async function exportPng() {
    const made = await drawing();
    const scale = chosenScale();
    const name = pictureName('png');
    download(await pngBlob(made, scale), name);
    return `Saved ${name}, ${Width * scale}x${Height * scale}${carriedNote(made)}.`;
  }

  // The PNG always; the SVG's text beside it where the browser takes it.
  async function copyPicture() {
    const made = await drawing();
    const image = await pngBlob(made, chosenScale());
    const withSvg = typeof ClipboardItem.supports === 'function' && ClipboardItem.supports('image/svg+xml');
    const items = withSvg ? {'image/png': image, 'image/svg+xml': svgBlob(made)} : {'image/png': image};
    await navigator.clipboard.write([new ClipboardItem(items)]);
    return withSvg ? 'The picture is on the clipboard, as PNG and SVG.' : 'The picture is on the clipboard (PNG).';
  }

  const base64Url = bytes => base64(bytes).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');

  async function copyLink() {
    const text = await SessionFiles.keptText();
    if (text === null) throw new Error('this page keeps no session to link to (its storage is blocked)');
    const session = await compressed(new TextEncoder().encode(text));
    const offer = document.getElementById('export-session-file');
    if (session.length > MostLink) {
      offer.hidden = false;
      return `The session is too long for a link (${Math.ceil(session.length / 1024)} KB compressed; a link` +
        ' holds 64 KB): download the session file instead, which the page and diagram open.';
    }
    offer.hidden = true;
    const link = `${window.location.origin}${window.location.pathname}${LinkStart}${base64Url(session)}`;
    const box = document.getElementById('export-link');
    box.value = link;
    box.hidden = false;
    try {
      await navigator.clipboard.writeText(link);
    } catch (error) {
      return `The link is in the box (the browser keeps it off the clipboard: ${error.message || error}): it opens` +
        ' this drawing as a new session of its own.';
    }
    return 'The link is on the clipboard and in the box: it opens this drawing as a new session of its own.';
  }

  function isPng(bytes) {
    return PngSignature.every((value, i) => bytes[i] === value);
  }

  // The zlib bytes of the session chunk; its CRC must hold.
  function pngSession(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const prefix = [...latin1(Keyword), 0];
    for (let at = 8; at + 12 <= bytes.length;) {
      const length = view.getUint32(at);
      const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
      if (type === 'IEND' || at + 12 + length > bytes.length) break;
      const data = bytes.subarray(at + 8, at + 8 + length);
      if (type === 'zTXt' && prefix.every((value, i) => data[i] === value)) {
        if (crc32(bytes.subarray(at + 4, at + 8 + length)) !== view.getUint32(at + 8 + length) ||
          data[prefix.length] !== 0) {
          throw new Refusal('the session it carries is damaged');
        }
        return data.subarray(prefix.length + 1);
      }
      at += 12 + length;
    }
    return null;
  }

  function svgSession(text) {
    const start = text.indexOf(CarriedStart);
    const end = start < 0 ? -1 : text.indexOf(CarriedEnd, start);
    if (end < 0) return null;
    try {
      return fromBase64(text.slice(start + CarriedStart.length, end));
    } catch (error) {
      throw new Refusal('the session it carries is damaged');
    }
  }

  // The session text a PNG or SVG file carries; null for a file that is no
  // picture; a Refusal that says why for a picture without a whole one.
  async function carriedText(file) {
    const bytes = new Uint8Array(await file.slice(0, MostText).arrayBuffer());
    const start = new TextDecoder().decode(bytes.subarray(0, 256)).trimStart();
    if (!isPng(bytes) && !start.startsWith('<')) return null;
    const session = isPng(bytes) ? pngSession(bytes) : svgSession(new TextDecoder().decode(bytes));
    if (!session) {
      throw new Refusal("it carries no drawing's session (a picture that the editor saves carries the session" +
        ' that drew it)');
    }
    if (session.length > MostCarried) throw new Refusal('the session it carries is damaged');
    return inflated(session, MostText);
  }

  // A link's drawing opens as a session of its own; the fragment leaves the
  // address first, so that nothing of a refused one stays. True when the
  // page goes on to that session.
  async function openLink() {
    const hash = window.location.hash;
    if (!hash.startsWith(LinkStart)) return false;
    history.replaceState(null, '', window.location.pathname + window.location.search);
    let text = null;
    try {
      const data = hash.slice(LinkStart.length).replace(/-/g, '+').replace(/_/g, '/');
      if (data.length > MostLink * 2) throw new Refusal('it is longer than a link to a drawing may be');
      let bytes = null;
      try {
        bytes = fromBase64(data + '='.repeat((4 - data.length % 4) % 4));
      } catch (error) {
        throw new Refusal('it holds no compressed session');
      }
      text = await inflated(bytes, MostText);
    } catch (error) {
      SessionFiles.notice(`The link's drawing was not opened (${error.message}): nothing was kept.`);
      return false;
    }
    return SessionFiles.openText(new File([text], 'link.diagram'), "The link's drawing");
  }

  function listen() {
    const opener = document.getElementById('export-open');
    PageControls.onTap(opener, () => {
      const group = document.getElementById('export');
      group.hidden = !group.hidden;
      opener.setAttribute('aria-expanded', String(!group.hidden));
    });
    const tapped = (id, work) => PageControls.onTap(document.getElementById(id), action(work));
    tapped('export-svg', exportSvg);
    tapped('export-png', exportPng);
    tapped('copy-picture', copyPicture);
    tapped('copy-link', copyLink);
    PageControls.onTap(document.getElementById('export-session-file'), SessionFiles.download);
  }

  listen();
  return {carriedText, openLink, Refusal, pictureName, download};
})();
