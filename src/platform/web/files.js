// The browser's storage under files.cpp: the high-score table in the page's IndexedDB. The
// database "zub" has two object stores keyed by the table's path: "files", whose value is the
// table's bytes (a Uint8Array), and "locks", whose value is a lease {owner, until} that stands
// for the lock file beside a table on the desktop. Every tab of the game's site opens the same
// database. Taking the lease is one read-write transaction, which IndexedDB runs one at a time
// across tabs, so only one tab saves at a time; a tab closed while it holds the lease loses it
// when the lease runs out. A save is one read-write transaction with strict durability: the
// store holds the old bytes or the new ones, never a mix, and the save is done only once the
// browser reports them written to disk.
//
// The calls that wait for IndexedDB suspend the game through Asyncify (cmake/web.cmake lists
// them in ASYNCIFY_IMPORTS) while the page runs on.

mergeInto(LibraryManager.library, {
  $ZubFiles__deps: ['$callUserCallback', '$runtimeKeepalivePush', '$runtimeKeepalivePop'],
  $ZubFiles: {
    LeaseMs: 5000,  // a save holds the lock for a moment; a lease this old is a closed tab's
    database: null,  // a promise of the open database
    places: {},  // handle -> {key, lastRead}
    nextPlace: 1,
    locks: {},  // handle -> {key, token}
    nextLock: 1,
    owner: '',
    bytes: null,  // what the last read found, until the C++ side takes it
    reason: '',  // why the last call failed

    // Suspends the game until `work()` settles, then resumes it with the number it gave, as
    // emscripten_sleep does: from a callback of the page's own, which also ends the runtime
    // when the game has ended meanwhile. `work` never rejects.
    wait: function(work) {
      return Asyncify.handleSleep((wakeUp) => {
        runtimeKeepalivePush();
        work().then((value) => {
          runtimeKeepalivePop();
          callUserCallback(() => wakeUp(value));
        });
      });
    },

    failed: function(what, error) {
      ZubFiles.reason = what + ' (' + ((error && (error.message || error.name)) || String(error)) + ')';
    },

    // The database, opened once, and again after the browser has closed it (the site's data
    // cleared, or a newer version opened in another tab).
    open: function() {
      if (ZubFiles.database) return ZubFiles.database;
      const opening = new Promise((resolve, reject) => {
        if (typeof indexedDB === 'undefined' || indexedDB === null) {
          reject(new Error('this browser gives the page no IndexedDB'));
          return;
        }
        const request = indexedDB.open('zub', 1);
        request.onupgradeneeded = () => {
          request.result.createObjectStore('files');
          request.result.createObjectStore('locks');
        };
        request.onsuccess = () => {
          const database = request.result;
          database.onversionchange = () => {
            database.close();
            ZubFiles.database = null;
          };
          database.onclose = () => {
            ZubFiles.database = null;
          };
          resolve(database);
        };
        request.onerror = () => reject(request.error);
        request.onblocked = () => reject(new Error('another tab holds an older version of the storage open'));
      });
      ZubFiles.database = opening;
      opening.catch(() => {
        if (ZubFiles.database === opening) ZubFiles.database = null;
      });
      return opening;
    },

    // Runs work(store, done) in one transaction on the store; resolves to what `done` was given
    // once the transaction has completed, and rejects when it aborts.
    transact: async function(storeName, mode, work, options) {
      const database = await ZubFiles.open();
      return new Promise((resolve, reject) => {
        const transaction = database.transaction(storeName, mode, options);
        let result;
        transaction.oncomplete = () => resolve(result);
        transaction.onabort = () => reject(transaction.error || new Error('the transaction was abandoned'));
        work(transaction.objectStore(storeName), (value) => {
          result = value;
        });
      });
    },

    // What a stored value holds: nothing, bytes, or something no save of ours writes, which
    // reads as a table with no rows (the next save replaces it), as a damaged file does.
    contents: function(value) {
      if (value === undefined) return {kind: 'missing', bytes: new Uint8Array(0)};
      if (value instanceof Uint8Array) return {kind: 'bytes', bytes: value};
      if (value instanceof ArrayBuffer) return {kind: 'bytes', bytes: new Uint8Array(value)};
      if (ArrayBuffer.isView(value)) {
        return {kind: 'bytes', bytes: new Uint8Array(value.buffer, value.byteOffset, value.byteLength)};
      }
      return {kind: 'other', bytes: new Uint8Array(0)};
    },

    same: function(a, b) {
      if (a.kind !== b.kind || a.bytes.length !== b.bytes.length) return false;
      for (let i = 0; i < a.bytes.length; ++i) {
        if (a.bytes[i] !== b.bytes[i]) return false;
      }
      return true;
    },

    read: function(key) {
      return ZubFiles.transact('files', 'readonly', (store, done) => {
        const request = store.get(key);
        request.onsuccess = () => done(ZubFiles.contents(request.result));
      });
    },

    // Takes the lease on `key` for `token` unless another's lease still runs.
    lease: function(key, token) {
      return ZubFiles.transact('locks', 'readwrite', (store, done) => {
        const request = store.get(key);
        request.onsuccess = () => {
          const now = Date.now();
          const lease = request.result;
          if (lease && lease.owner !== token && lease.until > now) {
            done(false);
            return;
          }
          store.put({owner: token, until: now + ZubFiles.LeaseMs}, key);
          done(true);
        };
      });
    },

    release: function(key, token) {
      return ZubFiles.transact('locks', 'readwrite', (store) => {
        const request = store.get(key);
        request.onsuccess = () => {
          if (request.result && request.result.owner === token) store.delete(key);
        };
      });
    },

    // Writes `bytes` for `key` if the stored value is still `expected` (when known); resolves
    // to false, writing nothing, when another tab's save came in between.
    replace: function(key, bytes, expected) {
      return ZubFiles.transact('files', 'readwrite', (store, done) => {
        const request = store.get(key);
        request.onsuccess = () => {
          if (expected && !ZubFiles.same(expected, ZubFiles.contents(request.result))) {
            done(false);
            return;
          }
          store.put(bytes, key);
          done(true);
        };
      }, {durability: 'strict'});
    },
  },

  // A place for the path: a handle above 0, or 0 when the storage cannot be opened.
  zub_files_open_place__deps: ['$ZubFiles'],
  zub_files_open_place: function(path) {
    const key = UTF8ToString(path);
    return ZubFiles.wait(async () => {
      if (!ZubFiles.owner) ZubFiles.owner = Math.random().toString(36).slice(2) + Date.now().toString(36);
      try {
        await ZubFiles.open();
      } catch (error) {
        ZubFiles.failed('the browser storage (IndexedDB) cannot be opened', error);
        return 0;
      }
      const handle = ZubFiles.nextPlace++;
      ZubFiles.places[handle] = {key: key, lastRead: null};
      return handle;
    });
  },

  zub_files_close_place__deps: ['$ZubFiles'],
  zub_files_close_place: function(handle) {
    delete ZubFiles.places[handle];
  },

  // 0 missing, 1 read (the bytes kept for zub_files_take), 2 failed.
  zub_files_read__deps: ['$ZubFiles'],
  zub_files_read: function(handle) {
    const place = ZubFiles.places[handle];
    return ZubFiles.wait(async () => {
      try {
        const contents = await ZubFiles.read(place.key);
        place.lastRead = contents;
        ZubFiles.bytes = contents.bytes;
        return contents.kind === 'missing' ? 0 : 1;
      } catch (error) {
        ZubFiles.failed('cannot read ' + place.key + ' from the browser storage', error);
        return 2;
      }
    });
  },

  zub_files_taken_size__deps: ['$ZubFiles'],
  zub_files_taken_size: function() {
    return ZubFiles.bytes ? ZubFiles.bytes.length : 0;
  },

  // Copies the first `size` bytes of the last read to `into`, and lets them go.
  zub_files_take__deps: ['$ZubFiles'],
  zub_files_take: function(into, size) {
    if (ZubFiles.bytes) HEAPU8.set(ZubFiles.bytes.subarray(0, size), into);
    ZubFiles.bytes = null;
  },

  // A lock handle above 0 when taken, 0 when another tab holds the lease, -1 when it failed.
  zub_files_lock__deps: ['$ZubFiles'],
  zub_files_lock: function(handle) {
    const place = ZubFiles.places[handle];
    return ZubFiles.wait(async () => {
      const lock = ZubFiles.nextLock++;
      const token = ZubFiles.owner + '.' + lock;
      try {
        if (!(await ZubFiles.lease(place.key, token))) return 0;
      } catch (error) {
        ZubFiles.failed('cannot lock ' + place.key + ' in the browser storage', error);
        return -1;
      }
      ZubFiles.locks[lock] = {key: place.key, token: token};
      return lock;
    });
  },

  zub_files_unlock__deps: ['$ZubFiles'],
  zub_files_unlock: function(lock) {
    const held = ZubFiles.locks[lock];
    delete ZubFiles.locks[lock];
    return ZubFiles.wait(async () => {
      if (!held) return;
      try {
        await ZubFiles.release(held.key, held.token);
      } catch (error) {
        // The lease runs out by itself.
      }
    });
  },

  // 1 written and on disk, 0 not.
  zub_files_replace__deps: ['$ZubFiles'],
  zub_files_replace: function(handle, data, size) {
    const place = ZubFiles.places[handle];
    const bytes = HEAPU8.slice(data, data + size);
    return ZubFiles.wait(async () => {
      try {
        if (!(await ZubFiles.replace(place.key, bytes, place.lastRead))) {
          ZubFiles.reason = place.key + ' was saved by another tab during the save';
          return 0;
        }
      } catch (error) {
        ZubFiles.failed('cannot write ' + place.key + ' into the browser storage', error);
        return 0;
      }
      place.lastRead = {kind: 'bytes', bytes: bytes};
      return 1;
    });
  },

  zub_files_reason_size__deps: ['$ZubFiles'],
  zub_files_reason_size: function() {
    return lengthBytesUTF8(ZubFiles.reason);
  },

  zub_files_reason__deps: ['$ZubFiles'],
  zub_files_reason: function(into, size) {
    stringToUTF8(ZubFiles.reason, into, size);
  },
});
