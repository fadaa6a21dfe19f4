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

// Asks the page for what only it has: the next piece of the message, the fields of an XMP
// packet.
let pageAnswer = null;
const askPage = (question) => new Promise((resolve) => {
  pageAnswer = resolve;
  postMessage(question);
});

// A hide: the message comes from the page a piece at a time (the next one asked for while this
// one is encrypted), and the block's bytes leave this worker's memory as they are made (a Blob
// keeps them where the browser keeps files); only its first piece stays, to take the frame's
// first block at the end.
async function hide(file, password) {
  core.hideStart(password);
  let first = null;
  const parts = [];
  let coming = askPage({ op: 'piece' });
  for (;;) {
    const piece = await coming;
    if (piece === null) break;
    coming = askPage({ op: 'piece' });
    const bytes = core.hidePiece(piece);
    if (!bytes) break;
    if (!bytes.length) continue;
    if (first === null) first = bytes.slice();
    else parts.push(new Blob([bytes]));
  }
  await coming;
  // The end may meet an XMP packet nobody has read yet: the page reads it, and the end runs again.
  for (;;) {
    unreadPacket = null;
    const result = core.hideEnd(file);
    if (!unreadPacket) {
      if (!result.hidden) return { status: result.status };
      const start = first ?? result.end;
      start.set(result.firstBlock);
      return { status: result.status, block: new Blob(first ? [first, ...parts, result.end] : [start]) };
    }
    const packet = unreadPacket;
    xmpFields.set(new TextDecoder('latin1').decode(packet), await askPage({ op: 'xmp', packet }));
  }
}


onmessage = async ({ data }) => {
  const { id, op } = data;
  if (op === 'answer') {
    pageAnswer(data.value);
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
