// The page's work, away from the page's own thread so that it stays responsive: the core runs
// here over the chosen file, which it reads piece by piece (FileReaderSync), never whole.
import { Core, MODULE_NAME, windowLines } from './core.js';

const [{ default: createVeylaCore }, { default: wasmBinary }] =
  await Promise.all([import(`./${MODULE_NAME}.js`), import(`./${MODULE_NAME}.wasm.js`)]);
const core = await Core.load(createVeylaCore, { wasmBinary });

// The fields of the XMP packets the page has read for this worker (a Worker has no DOMParser).
const xmpFields = new Map();
let unreadPacket = null;
core.xmpReader = (bytes) => {
  const key = new TextDecoder('latin1').decode(bytes);
  if (xmpFields.has(key)) return xmpFields.get(key);
  unreadPacket = bytes;
  return null;
};

function fileOf(blob) {
  const reader = new FileReaderSync();
  return {
    size: blob.size,
    readAt(offset, into) {
      try {
        const bytes = new Uint8Array(reader.readAsArrayBuffer(blob.slice(offset, offset + into.length)));
        into.set(bytes);
        return bytes.length;
      } catch {
        return -1;
      }
    },
  };
}

// Asks the page for what only it has: the fields of an XMP packet.
let pageAnswer = null;
const askPage = (question) => new Promise((resolve) => {
  pageAnswer = resolve;
  postMessage(question);
});

// The message's pieces as the page sends them, as UTF-8 (pieceBytes): up to PIECES_AHEAD of them
// ahead of the one the core is on, so that the page's thread makes the next ones while this one
// is encrypted, and no more than those are held. Each piece taken lets the page send one more, in
// the same buffer; a null is the end.
const PIECES_AHEAD = 4;
const arrived = [];
let pieceWanted = null;
const nextPiece = () => (arrived.length ? Promise.resolve(arrived.shift())
  : new Promise((resolve) => { pieceWanted = resolve; }));

// The blocks this worker's hides make are kept in a folder of its own in the origin's private
// file system: on disk, written straight from the module's memory, and read from there by the
// download or the in-place append. The folder lives as long as the worker holds its lock; those
// of workers gone (their lock released) are removed. Null where the browser has no such place.
const session = crypto.randomUUID();
const blockFolder = (async () => {
  try {
    const root = await navigator.storage.getDirectory();
    const folders = await root.getDirectoryHandle('veyla-blocks', { create: true });
    await new Promise((held) => {
      navigator.locks.request(`veyla-blocks/${session}`, () => { held(); return new Promise(() => {}); });
    });
    const alive = new Set((await navigator.locks.query()).held.map((lock) => lock.name));
    for await (const name of folders.keys()) {
      if (!alive.has(`veyla-blocks/${name}`)) await folders.removeEntry(name, { recursive: true }).catch(() => {});
    }
    return await folders.getDirectoryHandle(session, { create: true });
  } catch {
    return null;
  }
})();
let hides = 0;

// Where one hide's block goes as it is made: a file in the folder above, else Blobs (which keep
// it where the browser keeps them), the first piece held back to take the frame's first block.
async function blockStore() {
  const folder = await blockFolder;
  if (folder) {
    try {
      const handle = await folder.getFileHandle(`${++hides}.bin`, { create: true });
      const access = await handle.createSyncAccessHandle();
      let size = 0;
      const write = (bytes, at) => {
        if (access.write(bytes, { at }) !== bytes.length) throw new DOMException('short write', 'QuotaExceededError');
      };
      return {
        put(bytes) { write(bytes, size); size += bytes.length; },
        async finish(firstBlock) {
          write(firstBlock, 0);
          access.flush();
          access.close();
          return handle.getFile();
        },
        abandon() {
          try { access.close(); } catch { /* closed already */ }
          folder.removeEntry(handle.name).catch(() => {});
        },
      };
    } catch { /* the Blobs below */ }
  }
  let first = null;
  const parts = [];
  return {
    put(bytes) {
      if (first === null) first = bytes.slice();
      else parts.push(new Blob([bytes]));
    },
    async finish(firstBlock) {
      first.set(firstBlock);
      return new Blob([first, ...parts]);
    },
    abandon() {},
  };
}

// A hide: the message comes from the page a piece at a time, and the block's bytes leave this
// worker's memory as they are made.
async function hide(file, password) {
  core.hideStart(password);
  const store = await blockStore();
  try {
    postMessage({ op: 'pieces', count: PIECES_AHEAD });
    for (let piece; (piece = await nextPiece()) !== null;) {
      const bytes = core.hidePiece(piece);
      postMessage({ op: 'pieces', count: 1, spare: piece.buffer }, [piece.buffer]);
      if (!bytes) {
        // No block will be made: the page stops, and what it sent already is let go.
        postMessage({ op: 'pieces', count: 1, stop: true });
        while ((await nextPiece()) !== null);
        break;
      }
      if (bytes.length) store.put(bytes);
    }
    // The end may meet an XMP packet nobody has read yet: the page reads it, and the end runs
    // again.
    for (;;) {
      unreadPacket = null;
      const result = core.hideEnd(file);
      if (!unreadPacket) {
        if (!result.hidden) {
          store.abandon();
          return { status: result.status };
        }
        store.put(result.end);
        return { status: result.status, block: await store.finish(result.firstBlock) };
      }
      const packet = unreadPacket;
      xmpFields.set(new TextDecoder('latin1').decode(packet), await askPage({ op: 'xmp', packet }));
    }
  } catch (error) {
    // The block could not be kept: ErrorKind::NoSpace, otherwise ErrorKind::Io.
    store.abandon();
    return { status: core.notAppended(error.name === 'QuotaExceededError' ? 3 : 6) };
  }
}

onmessage = async ({ data }) => {
  const { id, op } = data;
  if (op === 'answer') {
    pageAnswer(data.value);
    return;
  }
  if (op === 'piece') {
    if (pieceWanted) pieceWanted(data.value);
    else arrived.push(data.value);
    pieceWanted = null;
    return;
  }
  let answer;
  if (op === 'examine') answer = core.examine(fileOf(data.file));
  else if (op === 'hide') answer = await hide(fileOf(data.file), windowLines(data.password));
  else if (op === 'read') answer = core.read(fileOf(data.file), windowLines(data.password));
  else if (op === 'notAppended') answer = { status: core.notAppended(data.kind) };
  else if (op === 'encryptZeros') {
    // A MiB at a time, as a hide encrypts a piece at a time.
    const started = performance.now();
    for (let done = 0; done < data.size; done += 1 << 20) core.encryptZeros(Math.min(1 << 20, data.size - done), 'kvb');
    answer = { milliseconds: performance.now() - started };
  }
  postMessage({ id, ...answer });
};
postMessage({ op: 'ready' });
// The browser compiles the cipher to its faster code once it has run a while: a little work
// now spares the first hide the slow start.
core.encryptZeros(1 << 20, 'kvb');
