"""The page's sessions as its storage holds them, read and written from
outside the page's own code: the pieces moved to IndexedDB (database
"diagram", store "pieces", keys [name, index]), the pieces not yet moved in
localStorage ("diagram-open:NAME": {"first": index, "texts": [...]}), and
sessions as earlier pages kept them ("diagram-session:NAME:count" and
"diagram-session:NAME:0", ...)."""

import json

# Resolves to the raw storage of a session, or replaces it with planted
# (or what it resolves to).
SESSION_STORAGE = r'''
(async (name, planting) => {
  const planted = await planting;
  const database = await new Promise((resolve, reject) => {
    const request = indexedDB.open('diagram', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('pieces');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const range = IDBKeyRange.bound([name], [name, []]);
  const result = request => new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const earlier = `diagram-session:${name}:`;
  const open = `diagram-open:${name}`;
  try {
    if (planted) {
      const transaction = database.transaction('pieces', 'readwrite');
      const pieces = transaction.objectStore('pieces');
      pieces.delete(range);
      for (const [key, text] of planted.moved) pieces.put(text, [name, ...key]);
      await new Promise((resolve, reject) => {
        transaction.oncomplete = resolve;
        transaction.onerror = () => reject(transaction.error);
      });
      for (const key of Object.keys(localStorage)) {
        if (key.startsWith(earlier) || key === open) localStorage.removeItem(key);
      }
      if (planted.open !== null) localStorage.setItem(open, planted.open);
      for (const [key, value] of Object.entries(planted.earlier)) localStorage.setItem(earlier + key, value);
      return null;
    }
    const pieces = database.transaction('pieces').objectStore('pieces');
    const [keys, texts] = await Promise.all([result(pieces.getAllKeys(range)), result(pieces.getAll(range))]);
    const earlierKeys = Object.keys(localStorage).filter(key => key.startsWith(earlier)).sort();
    return {
      moved: keys.map((key, i) => [key.slice(1), texts[i]]),
      open: localStorage.getItem(open),
      earlier: Object.fromEntries(earlierKeys.map(key => [key.slice(earlier.length), localStorage.getItem(key)])),
    };
  } finally {
    database.close();
  }
})(%s, %s)
'''


# Every key the page's storage holds, of every session: IndexedDB's pieces
# and localStorage's keys.
STORED_KEYS = r'''
(async () => {
  const database = await new Promise((resolve, reject) => {
    const request = indexedDB.open('diagram', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('pieces');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  try {
    const keys = database.transaction('pieces').objectStore('pieces').getAllKeys();
    await new Promise((resolve, reject) => {
      keys.onsuccess = resolve;
      keys.onerror = () => reject(keys.error);
    });
    return {pieces: keys.result, local: Object.keys(localStorage).sort()};
  } finally {
    database.close();
  }
})()
'''


def stored_keys(page):
    """Every key that the page's storage holds, whatever it keeps."""
    return page.evaluate(STORED_KEYS, wait=True)


def raw_session(page, name):
    """What the storage holds of session name, as it holds it."""
    return page.evaluate(SESSION_STORAGE % (json.dumps(name), 'null'), wait=True)


def plant_session(page, name, moved=(), open_pieces=None, earlier=None):
    """Replaces what the storage holds of session name: moved, [[index],
    text] pairs for IndexedDB (any key tail and value); open_pieces, the
    localStorage value as a string; earlier, the earlier pages' keys after
    "diagram-session:NAME:" and their values."""
    planted = {'moved': [list(pair) for pair in moved], 'open': open_pieces, 'earlier': earlier or {}}
    page.evaluate(SESSION_STORAGE % (json.dumps(name), json.dumps(planted)), wait=True)


def plant_served_session(page, name, path):
    """Stores the session that the page's server serves at path under name,
    in pieces of the length the page moves to IndexedDB."""
    pieces = (f"fetch({json.dumps(path)}).then(response => response.text()).then(text => {{"
              " const moved = [];"
              " for (let i = 0; i < text.length; i += 16384) moved.push([[moved.length], text.slice(i, i + 16384)]);"
              " return {moved, open: null, earlier: {}}; })")
    page.evaluate(SESSION_STORAGE % (json.dumps(name), pieces), wait=True)


def session_text(raw):
    """The text that raw storage holds: the moved pieces up to the first
    one still open, then the open ones."""
    first = json.loads(raw['open'])['first'] if raw['open'] else len(raw['moved'])
    return ''.join(text for key, text in raw['moved'] if key[0] < first) + \
        (''.join(json.loads(raw['open'])['texts']) if raw['open'] else '')
