'use strict';
// The page's sessions. Each is kept under its name (?session=NAME) as the
// text that `diagram --session` keeps in a file, in pieces that are only
// appended to: the whole pieces in IndexedDB, which has room for the longest
// session a script may be (64 MiB), and the pieces not yet there in
// localStorage, which keeps every write at once, even when the tab closes
// right after it. As the editor starts, the session is loaded into the
// page's memory, where the editor reads it a piece at a time
// (web_session.cpp), so that its own memory never holds the whole text.
//
// SessionStore.open(name, over) takes the session for this tab (over: from
// the tab that has it) and resolves to the store the editor is given:
// pieceUnits, rewind(), nextPiece(units), more() and refused while the text
// is still coming, append(text) and stopped(message)
// (SessionStore.trial(text) is one that keeps nothing, and
// SessionStore.view(name) one of the session as it is stored now, for a
// tab that only shows it); the page sets onStopped to be told when the
// editor keeps nothing more, onUnkept when the browser's storage takes no
// more, onDetached when another tab has the session now, and onEvictable
// when the browser keeps it only until it runs short of room (its storage
// not made persistent). A session kept by earlier pages (localStorage only) moves over as
// it opens. Stored data that is not a whole session rejects, as a
// SessionRefusal whose message names the session, and is left as it was
// (found past the first pieces, as the editor already replays them, it
// ends the editor's opening with that message, refused as by the editor);
// a browser that lets the page keep nothing rejects as a StorageBlocked.
/* global SessionLock */
/* exported SessionStore */
const SessionStore = (() => {
  const DatabaseName = 'diagram';
  const PieceStore = 'pieces'; // [name, index] -> text
  const PieceLength = 16384; // a piece then moves to IndexedDB
  const PiecesABatch = 64; // read from IndexedDB at a time, 1 MiB of the longest session
  const MostOpenPieces = 256;
  const MostNameLength = 64;
  const NameRule = "a session's name is 1 to 64 letters, digits, '.', '_' or '-'";

  // stored: the stored text was refused, and the tab holds the session.
  class SessionRefusal extends Error {
    constructor(message, stored = false) {
      super(message);
      this.stored = stored;
    }
  }
  class StorageBlocked extends Error {}

  const openKey = name => `diagram-open:${name}`; // {first, texts}: the pieces from first on
  const earlierKey = (name, part) => `diagram-session:${name}:${part}`;
  const thrownKey = name => `diagram-thrown:${name}`; // a throw-away begun

  // The program's own rule (web_session.cpp), which a test holds them to.
  function fitName(name) {
    return name.length <= MostNameLength && /^[A-Za-z0-9._-]+$/.test(name);
  }

  function refuse(name, why) {
    throw new SessionRefusal(`diagram: session "${name}": ${why}`, true);
  }

  function storageUnusable(name, error) {
    return new SessionRefusal(`diagram: session "${name}": the page's storage cannot be used: ${reasonOf(error)}`);
  }

  // At most 40 characters of a stored value, for a message.
  function quoted(text) {
    return JSON.stringify(text.slice(0, 40)) + (text.length > 40 ? '...' : '');
  }

  function reasonOf(error) {
    if (error && error.name === 'QuotaExceededError') return "the browser's storage for this page is full";
    return String((error && error.message) || error);
  }

  // Where a piece of at most units from start ends, so that it splits no
  // character.
  function pieceEnd(text, start, units) {
    const end = Math.min(text.length, start + units);
    return end < text.length && /[\uD800-\uDBFF]/.test(text[end - 1]) ? end - 1 : end;
  }

  // Text the page wrote: a string of whole characters, and no NUL, which
  // no session holds.
  function checkText(name, text, piece) {
    if (typeof text !== 'string') refuse(name, `its stored piece ${piece} is not text`);
    if (text.includes('\0')) refuse(name, `its stored piece ${piece} holds a NUL character`);
    if (/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/.test(text)) {
      refuse(name, `its stored piece ${piece} holds half a character`);
    }
  }

  const done = request =>
    new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  const committed = transaction =>
    new Promise((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onerror = transaction.onabort = () => reject(transaction.error || new Error('the write was aborted'));
    });

  // A browser that keeps no data for the site throws rather than fails.
  function openDatabase() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(DatabaseName, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(PieceStore);
      done(request).then(resolve, reject);
    });
  }

  // The tab's session opens with a database that began to open as the page
  // loaded, beside the program's download and compile.
  let openedEarly = openDatabase();
  openedEarly.catch(() => {});
  function firstDatabase() {
    const opening = openedEarly ?? openDatabase();
    openedEarly = null;
    return opening;
  }

  // The texts of the pieces IndexedDB holds, read a batch at a time in one
  // transaction, so that the editor replays the first while the rest come
  // (IndexedDB reads the longest session in about as long as half its
  // replay); each key and text checked as it comes, in their order, as
  // they were before the reading began. Of the keys, every [name, ...],
  // only [name, 0], [name, 1], ... make a session. texts[0 .. count) are
  // read and checked.
  class Loading {
    constructor(name, keys) {
      this.name = name;
      this.keys = keys;
      this.texts = new Array(keys.length);
      this.count = 0;
      this.refusal = null; // a SessionRefusal, of the piece at count
      this.waiting = [];
    }

    // Resolves once the keys are read, the texts on their way.
    static start(database, name) {
      return new Promise((resolve, reject) => {
        const pieces = database.transaction(PieceStore).objectStore(PieceStore);
        const asked = pieces.getAllKeys(IDBKeyRange.bound([name], [name, []]));
        asked.onerror = () => reject(asked.error);
        asked.onsuccess = () => {
          const loading = new Loading(name, asked.result);
          loading.ask(pieces);
          resolve(loading);
        };
      });
    }

    ask(pieces) {
      const keys = this.keys;
      for (let first = 0; first < keys.length; first += PiecesABatch) {
        const last = Math.min(keys.length, first + PiecesABatch) - 1;
        done(pieces.getAll(IDBKeyRange.bound(keys[first], keys[last]))).then(
          texts => this.take(first, texts), error => this.fail(storageUnusable(this.name, error)));
      }
    }

    // Batches come in the order they were asked for.
    take(first, texts) {
      if (this.refusal) return;
      try {
        texts.forEach((text, i) => {
          const index = first + i;
          const key = this.keys[index];
          if (key.length !== 2 || key[1] !== index) refuse(this.name, `its stored piece ${index} is missing`);
          checkText(this.name, text, index);
          this.texts[index] = text;
          this.count = index + 1;
        });
      } catch (refusal) {
        this.fail(refusal);
      }
      this.tell();
    }

    fail(refusal) {
      this.refusal = this.refusal || refusal;
      this.tell();
    }

    tell() {
      this.waiting.splice(0).forEach(resolve => resolve());
    }

    // Resolves once more is read, or a batch is refused.
    more() {
      return this.count === this.keys.length || this.refusal ? Promise.resolve() :
        new Promise(resolve => this.waiting.push(resolve));
    }

    // Resolves once the first count pieces are read, else rejects with the
    // refusal before them.
    async until(count) {
      while (this.count < count) {
        if (this.refusal) throw this.refusal;
        await this.more();
      }
    }

    whole() {
      return this.until(this.keys.length);
    }
  }

  function openPieces(name) {
    const stored = localStorage.getItem(openKey(name));
    if (stored === null) return null;
    let open = null;
    try {
      open = JSON.parse(stored);
    } catch (error) {
      refuse(name, `its stored last pieces are not readable: ${quoted(stored)}`);
    }
    if (!open || !Number.isSafeInteger(open.first) || open.first < 0 || !Array.isArray(open.texts) ||
        open.texts.length > MostOpenPieces) {
      refuse(name, `its stored last pieces are not readable: ${quoted(stored)}`);
    }
    open.texts.forEach((text, i) => checkText(name, text, open.first + i));
    return open;
  }

  // The pieces in IndexedDB, then those in localStorage; a piece in both
  // (moved, and localStorage not yet told) is the same in both. In place:
  // the pieces still to come from IndexedDB are read into moved.
  function joined(name, moved, open) {
    if (open === null) return moved;
    if (open.first > moved.length) refuse(name, `its stored piece ${moved.length} is missing`);
    if (moved.slice(open.first).some((text, i) => text !== open.texts[i])) {
      refuse(name, `its stored piece ${open.first} is stored twice, differently`);
    }
    moved.splice(open.first, moved.length - open.first, ...open.texts);
    return moved;
  }

  // As earlier pages kept it: NAME:count, then the pieces NAME:0, NAME:1, ...
  function earlierPieces(name) {
    const count = localStorage.getItem(earlierKey(name, 'count'));
    if (count === null) return null;
    // There cannot be more pieces than keys.
    if (!/^(0|[1-9][0-9]{0,8})$/.test(count) || Number(count) > localStorage.length) {
      refuse(name, `its stored piece count ${quoted(count)} is not a count of its pieces`);
    }
    const texts = [];
    for (let i = 0; i < Number(count); ++i) {
      const text = localStorage.getItem(earlierKey(name, i));
      if (text === null) refuse(name, `its stored piece ${i} is missing`);
      checkText(name, text, i);
      texts.push(text);
    }
    return texts;
  }

  // The count first: pieces left without it, by a removal cut short, are
  // no session.
  function removeEarlier(name, count) {
    localStorage.removeItem(earlierKey(name, 'count'));
    for (let i = 0; i < count; ++i) localStorage.removeItem(earlierKey(name, i));
  }

  const sameTexts = (a, b) => a.length === b.length && a.every((text, i) => text === b[i]);

  // A name no kept session has: stem, else stem-2, stem-3, ..., each cut to
  // the longest a name may be.
  async function freeName(stem) {
    for (let suffix = 1; ; ++suffix) {
      const ending = suffix === 1 ? '' : `-${suffix}`;
      const name = stem.slice(0, MostNameLength - ending.length) + ending;
      if (!(await isKept(name))) return name;
    }
  }

  // Where an older page, on data this page had moved, started the session
  // afresh as it keeps sessions, what it drew goes to a session of its own,
  // so that neither drawing is lost; the name it went to.
  async function setEarlierAside(database, name, earlier) {
    const aside = await freeName(`${name}-older`);
    const transaction = database.transaction(PieceStore, 'readwrite');
    earlier.forEach((text, index) => transaction.objectStore(PieceStore).put(text, [aside, index]));
    try {
      await committed(transaction);
    } catch (error) {
      refuse(name, 'it is stored twice, as earlier pages kept it and as this page does, and the earlier copy' +
        ` cannot be set aside: ${reasonOf(error)}`);
    }
    removeEarlier(name, earlier.length);
    return aside;
  }

  // The earlier pieces are copied into IndexedDB in one transaction, and
  // removed only once it holds them; a move cut short finds its copy there.
  async function moveEarlier(database, name, earlier, kept) {
    if (!sameTexts(kept, earlier)) {
      const transaction = database.transaction(PieceStore, 'readwrite');
      earlier.forEach((text, index) => transaction.objectStore(PieceStore).put(text, [name, index]));
      try {
        await committed(transaction);
      } catch (error) {
        refuse(name, `cannot move it into the page's new storage, where it stays: ${reasonOf(error)}`);
      }
    }
    removeEarlier(name, earlier.length);
  }

  // Pieces of text read from the start, at most units at a time and never
  // half a character, from count pieces, pieceAt(i) the text of each or
  // undefined while it is still to come; null at their end, false where
  // the next is still to come.
  class Reading {
    constructor(count, pieceAt) {
      this.count = count;
      this.pieceAt = pieceAt;
      this.piece = 0;
      this.unit = 0;
    }

    next(units) {
      let text = '';
      for (; ; ++this.piece, this.unit = 0) {
        if (this.piece === this.count) return null;
        text = this.pieceAt(this.piece);
        if (text === undefined) return false;
        if (this.unit < text.length) break;
      }
      const end = pieceEnd(text, this.unit, units);
      const piece = text.slice(this.unit, end);
      this.unit = end;
      return piece;
    }
  }

  class Store {
    // loading: where texts are still being read into from IndexedDB.
    constructor(database, name, texts, moved, lock, loading = null) {
      this.database = database;
      this.name = name;
      this.texts = texts;
      this.loading = loading;
      this.moved = moved; // the pieces IndexedDB holds
      this.lock = lock;
      this.failure = '';
      this.moving = false;
      this.reading = null;
      this.onStopped = () => {};
      this.onEvictable = () => {};
      this.onDetached = () => {};
      this.onUnkept = () => {};
      this.askedToPersist = false;
      this.detached = false;
      this.unkept = '';
      this.setAside = null; // where an older page's copy went as it opened
      this.written = localStorage.getItem(openKey(name)); // as this tab last wrote it
      if (lock.renews) this.renewal = setInterval(() => this.keepLock(), SessionLock.RenewMs);
      // A tab back from sleep or from the back/forward cache learns at once
      // whether the session is still its own; a hidden one holds it longer.
      const check = () => this.keepLock();
      document.addEventListener('visibilitychange', check);
      document.addEventListener('resume', check);
      window.addEventListener('pageshow', check);
      lock.watch(check);
    }

    // The most a piece the program reads holds, in UTF-16 units: a stored
    // piece's length.
    get pieceUnits() {
      return PieceLength;
    }

    // The text as it is now, read from its start; the pieces still to come
    // are read as they come.
    rewind() {
      const texts = this.texts.slice();
      this.reading = new Reading(texts.length, i => texts[i] ?? this.texts[i]);
    }

    nextPiece(units) {
      return this.reading.next(units);
    }

    // Resolves once more of the text is read, or it is refused.
    more() {
      return this.loading ? this.loading.more() : Promise.resolve();
    }

    // Where the text is refused at the piece the reading waits for: why, as
    // the program says it.
    get refused() {
      const refusal = this.loading && this.loading.refusal;
      return refusal ? refusal.message.replace(/^diagram: /, '') : '';
    }

    // The refusal came from the storage, not from what it holds.
    get unreadable() {
      return Boolean(this.loading && this.loading.refusal && !this.loading.refusal.stored);
    }

    // '' once kept, or why it cannot be: then nothing more is. Once the
    // session is another tab's, what this tab shows is kept in its memory
    // alone, to be downloaded.
    append(text) {
      if (this.failure) return this.failure;
      const keeping = !this.unkept && this.keepLock();
      const last = this.texts.length - 1;
      if (last < this.moved || this.texts[last].length >= PieceLength) {
        this.texts.push(text);
      } else {
        this.texts[last] += text;
      }
      if (!keeping) return '';
      if (!this.keepOpen()) return '';
      this.moveWhole();
      this.askToPersist();
      return '';
    }

    // Once something is kept: the browser may otherwise clear it all when
    // it runs short of room.
    askToPersist() {
      if (this.askedToPersist) return;
      this.askedToPersist = true;
      const storage = navigator.storage;
      const asking = storage && storage.persist ? storage.persisted().then(kept => kept || storage.persist()) : null;
      Promise.resolve(asking).then(granted => granted || this.onEvictable(), () => this.onEvictable());
    }

    // Resolves once the text is all read from the storage, whose opening
    // may still be reading it.
    read() {
      return this.loading ? this.loading.whole() : Promise.resolve();
    }

    // The whole text kept so far, as a session file holds it, once read().
    wholeText() {
      return this.texts.join('');
    }

    // The session thrown away: nothing more of it is kept, and nothing of
    // it stays. Where the storage takes not even the mark, nothing changes
    // and the session goes on being kept.
    async discard() {
      markThrown(this.name);
      if (!this.failure) this.failure = `session "${this.name}": it was thrown away`;
      clearInterval(this.renewal);
      await finishThrowingAway(await openDatabase(), this.name);
    }

    // From the editor: its recording stopped, for the reason message gives.
    stopped(message) {
      this.failure = this.failure || message;
      clearInterval(this.renewal);
      this.onStopped(message);
    }

    // Before each write: the session is still this tab's, and what is
    // stored is what this tab last wrote, which it is not where another tab
    // held it meanwhile (this one asleep past its lease, or in the back and
    // forward cache).
    keepLock() {
      if (this.failure || this.detached) return false;
      if (localStorage.getItem(openKey(this.name)) !== this.written) {
        return this.detach('another tab has kept it since this one last did');
      }
      return this.lock.keep() || this.detach('another tab has taken it over');
    }

    detach(why) {
      this.detached = true;
      clearInterval(this.renewal);
      if (this.lock.giveUp) this.lock.giveUp();
      this.onDetached(`session "${this.name}": ${why}`);
      return false;
    }

    keepOpen() {
      try {
        const written = JSON.stringify({first: this.moved, texts: this.texts.slice(this.moved)});
        localStorage.setItem(openKey(this.name), written);
        this.written = written;
        return true;
      } catch (error) {
        this.unkeep(reasonOf(error));
        return false;
      }
    }

    // A whole piece at a time into IndexedDB; localStorage lets go of it
    // once it is there.
    moveWhole() {
      if (this.moving || this.failure || this.detached || this.unkept || this.moved >= this.texts.length - 1) return;
      this.moving = true;
      const index = this.moved;
      const transaction = this.database.transaction(PieceStore, 'readwrite');
      transaction.objectStore(PieceStore).put(this.texts[index], [this.name, index]);
      committed(transaction).then(
        () => {
          this.moving = false;
          this.moved = index + 1;
          if (this.keepLock() && this.keepOpen()) this.moveWhole();
        },
        error => this.unkeep(reasonOf(error)));
    }

    // The browser's storage takes no more: from now on what this tab shows
    // is kept in its memory alone, to be downloaded, and what was stored
    // stays as it was.
    unkeep(why) {
      if (this.unkept) return;
      this.unkept = why;
      this.onUnkept(why);
    }
  }

  async function usableDatabase() {
    try {
      localStorage.getItem(SessionLock.leaseKey(''));
      return await firstDatabase();
    } catch (error) {
      throw new StorageBlocked(reasonOf(error));
    }
  }

  async function open(name, over) {
    if (!fitName(name)) throw new SessionRefusal(`diagram: ${NameRule}`);
    const database = await usableDatabase();
    const lock = await SessionLock.take(name, over);
    if (localStorage.getItem(thrownKey(name)) !== null) await finishThrowingAway(database, name);
    // The editor starts on the first batch; what is compared below is read
    // whole first.
    const loading = await Loading.start(database, name);
    await loading.until(Math.min(PiecesABatch, loading.keys.length));
    const open = openPieces(name);
    const earlier = earlierPieces(name);
    if (earlier !== null || (open !== null && open.first < loading.keys.length)) await loading.whole();
    const moved = loading.texts;
    if (earlier !== null && open === null && (moved.length === 0 || sameTexts(moved, earlier))) {
      await moveEarlier(database, name, earlier, moved);
      return new Store(database, name, earlier, earlier.length, lock);
    }
    const aside = earlier === null ? null : await setEarlierAside(database, name, earlier);
    const count = moved.length;
    const store = new Store(database, name, joined(name, moved, open), count, lock, loading);
    store.setAside = aside;
    return store;
  }

  // To and from files (session_files.js): a session kept under a name, a
  // new one from a file's text, and one thrown away.
  async function isKept(name) {
    const database = await openDatabase();
    const range = IDBKeyRange.bound([name], [name, []]);
    const pieces = await done(database.transaction(PieceStore).objectStore(PieceStore).count(range));
    const keys = [openKey(name), earlierKey(name, 'count'), SessionLock.leaseKey(name), thrownKey(name)];
    return pieces > 0 || keys.some(key => localStorage.getItem(key) !== null);
  }

  // In whole pieces, each cut where it splits no character.
  async function create(name, text) {
    const database = await openDatabase();
    const transaction = database.transaction(PieceStore, 'readwrite');
    const pieces = transaction.objectStore(PieceStore);
    for (let start = 0, index = 0; start < text.length; ++index) {
      const end = pieceEnd(text, start, PieceLength);
      pieces.put(text.slice(start, end), [name, index]);
      start = end;
    }
    await committed(transaction);
  }

  // A text the program reads as it reads a session, to say whether it
  // would open; nothing of it is kept.
  function trial(text) {
    let reading = null;
    return {
      pieceUnits: PieceLength,
      rewind: () => {
        reading = new Reading(1, () => text);
      },
      nextPiece: units => reading.next(units),
      append: () => '',
      stopped: () => {},
    };
  }

  // All or nothing: once begun, a throw-away cut short is finished by the
  // next opening, before anything of the session is read.
  function markThrown(name) {
    localStorage.setItem(thrownKey(name), '');
  }

  async function throwAway(name) {
    markThrown(name);
    await finishThrowingAway(await openDatabase(), name);
  }

  async function finishThrowingAway(database, name) {
    const transaction = database.transaction(PieceStore, 'readwrite');
    transaction.objectStore(PieceStore).delete(IDBKeyRange.bound([name], [name, []]));
    await committed(transaction);
    localStorage.removeItem(openKey(name));
    const count = Number(localStorage.getItem(earlierKey(name, 'count')));
    removeEarlier(name, Number.isSafeInteger(count) ? Math.min(count, localStorage.length) : 0);
    localStorage.removeItem(thrownKey(name));
  }

  // The text of a session as it is stored, whether or not it opens: the
  // pieces there are in order, those of this page's storage, else those
  // of earlier pages. The pieces in localStorage are read first and end
  // it: a tab that keeps the session meanwhile moves them to IndexedDB
  // before it lets go of them there, and may have moved more since.
  async function storedText(name) {
    const open = localStorage.getItem(openKey(name));
    const database = await openDatabase();
    const range = IDBKeyRange.bound([name], [name, []]);
    const pieces = database.transaction(PieceStore).objectStore(PieceStore);
    const [keys, texts] = await Promise.all([done(pieces.getAllKeys(range)), done(pieces.getAll(range))]);
    const found = new Map();
    keys.forEach((key, i) => key.length === 2 && found.set(key[1], texts[i]));
    try {
      const last = JSON.parse(open);
      last.texts.forEach((text, i) => found.set(last.first + i, text));
      for (const index of found.keys()) if (index >= last.first + last.texts.length) found.delete(index);
    } catch (error) {
      // Unreadable: the pieces in IndexedDB are all there is.
    }
    for (let i = 0; found.size === 0 && localStorage.getItem(earlierKey(name, i)) !== null; ++i) {
      found.set(i, localStorage.getItem(earlierKey(name, i)));
    }
    const ordered = [...found].filter(([index, text]) => Number.isFinite(index) && typeof text === 'string');
    return ordered.sort((a, b) => a[0] - b[0]).map(([, text]) => text).join('');
  }

  // The session that another tab has, to be shown as it is now: the
  // editor checks it as it opens it. changed() is true once that tab has
  // written to it since.
  async function view(name) {
    const seen = localStorage.getItem(openKey(name));
    const text = await storedText(name);
    const shown = trial(text);
    shown.changed = () => localStorage.getItem(openKey(name)) !== seen;
    shown.wholeText = () => text;
    return shown;
  }

  return {
    fitName,
    freeName,
    isKept,
    create,
    trial,
    throwAway,
    reasonOf,
    storedText,
    view,
    open: (name, over = false) =>
      open(name, over).catch(error => {
        if ([SessionRefusal, StorageBlocked, SessionLock.SessionHeld].some(kind => error instanceof kind)) throw error;
        throw storageUnusable(name, error);
      }),
    SessionRefusal,
    StorageBlocked,
  };
})();
