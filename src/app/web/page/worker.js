// The page's work, away from the page's own thread so that it stays responsive: the core runs
// here over the chosen file, which it reads piece by piece (FileReaderSync), never whole.
import createVeylaCore from './veyla_core.js';
import { Core } from './core.js';

const core = await Core.load(createVeylaCore);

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

// A hide that met an XMP packet nobody has read yet asks the page to read it, then runs again.
let pageAnswer = null;
async function hide(file, message, password) {
  for (;;) {
    unreadPacket = null;
    const result = core.hide(file, message, password);
    if (!unreadPacket) return result;
    const packet = unreadPacket;
    const lines = await new Promise((resolve) => {
      pageAnswer = resolve;
      postMessage({ op: 'xmp', packet });
    });
    xmpFields.set(new TextDecoder('latin1').decode(packet), lines);
  }
}

// The window's boxes give their lines joined by CR LF; a browser's by LF. (Done here, so that
// the page's thread only hands a long message over.)
const windowLines = (text) => (text.includes('\n') ? text.replace(/\r?\n/g, '\r\n') : text);

onmessage = async ({ data }) => {
  const { id, op } = data;
  if (op === 'xmp') {
    pageAnswer(data.lines);
    return;
  }
  let answer;
  if (op === 'examine') answer = core.examine(fileOf(data.file));
  else if (op === 'hide') answer = await hide(fileOf(data.file), windowLines(data.message), windowLines(data.password));
  else if (op === 'read') answer = core.read(fileOf(data.file), windowLines(data.password));
  else if (op === 'notAppended') answer = { status: core.notAppended(data.kind) };
  else if (op === 'encryptZeros') {
    const started = performance.now();
    core.encryptZeros(data.size, 'kvb');
    answer = { milliseconds: performance.now() - started };
  }
  postMessage({ id, ...answer }, answer.block ? [answer.block.buffer] : []);
};
postMessage({ op: 'ready' });
// The browser compiles the cipher to its faster code once it has run a while: a little work
// now spares the first hide the slow start.
core.encryptZeros(1 << 20, 'kvb');
