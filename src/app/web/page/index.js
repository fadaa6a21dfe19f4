// The page's controls: choosing a picture (the file dialog, a drop anywhere, a paste), hiding
// and reading. The work runs in a Worker; this thread shows what it says.
import { appendInPlace, messagePieces, pieceBytes } from './core.js';

const $ = (id) => document.getElementById(id);
const texts = document.body.dataset;

// The worker is started from a script of the page's making, so that it runs under the page's
// policy (a worker started from a URL of the host would run under what the host's response
// says, and a static host says nothing): it may connect nowhere either.
const worker = new Worker(URL.createObjectURL(new Blob([`import '${new URL('worker.js', import.meta.url)}';`],
  { type: 'text/javascript' })), { type: 'module' });
const ready = new Promise((resolve) => {
  worker.addEventListener('message', ({ data }) => { if (data.op === 'ready') resolve(); });
});
let lastId = 0;
const waiting = new Map();
// The message of the hide under way, handed to the worker a piece at a time as it makes room.
let pieces = null;
// The buffers of pieces the worker is done with, for the next ones.
const spares = [];
worker.addEventListener('message', ({ data }) => {
  if (data.op === 'xmp') {
    worker.postMessage({ op: 'answer', value: xmpLines(data.packet) });
  } else if (data.op === 'pieces' && pieces) {
    // The worker may take `count` more pieces, or wants no more (`stop`); a null ends them. It
    // hands back the buffer of the piece it took (`spare`).
    if (data.spare) spares.push(data.spare);
    if (data.stop) pieces.return();
    for (let n = data.count; n > 0 && pieces; n--) {
      const next = pieces.next();
      if (next.done) pieces = null;
      const value = next.done ? null : pieceBytes(next.value, spares.pop());
      worker.postMessage({ op: 'piece', value }, value ? [value.buffer] : []);
    }
  } else if (waiting.has(data.id)) {
    waiting.get(data.id)(data);
    waiting.delete(data.id);
  }
});
// One job at a time, in the order of the clicks.
let queue = Promise.resolve();
function ask(job, starting = () => {}) {
  queue = queue.then(() => ready).then(() => new Promise((resolve) => {
    starting();
    const id = ++lastId;
    waiting.set(id, resolve);
    worker.postMessage({ id, ...job });
  }));
  return queue;
}

const CAMERA = 'http://ns.google.com/photos/1.0/camera/';
const CONTAINER = 'http://ns.google.com/photos/1.0/container/';
const ITEM = 'http://ns.google.com/photos/1.0/container/item/';
// The fields of a motion photo's XMP packet, read by the browser's own XML parser, as the
// lines the core reads (xmp_fields_web.cpp): a property is an attribute of its description or
// an element of its own.
function xmpLines(packet) {
  const xml = new DOMParser().parseFromString(new TextDecoder().decode(packet), 'application/xml');
  if (xml.getElementsByTagName('parsererror').length) return null;
  const field = (node, ns, name) => {
    if (node.hasAttributeNS(ns, name)) return node.getAttributeNS(ns, name);
    const child = [...node.children].find((c) => c.namespaceURI === ns && c.localName === name);
    return child ? child.textContent.trim() : null;
  };
  const all = [...xml.getElementsByTagName('*')];
  const first = (ns, name) => all.map((node) => field(node, ns, name)).find((v) => v !== null) ?? '';
  const lines = [first(CAMERA, 'MicroVideo') === '1' ? '1' : '0', first(CAMERA, 'MicroVideoOffset')];
  const directory = all.find((n) => n.namespaceURI === CONTAINER && n.localName === 'Directory');
  const items = directory ? [...directory.getElementsByTagNameNS(CONTAINER, 'Item')] : [];
  for (const item of items) {
    lines.push([field(item, ITEM, 'Semantic') ?? '', field(item, ITEM, 'Length') ?? '',
      field(item, ITEM, 'Padding') ?? ''].join('\t'));
  }
  return lines.map((line) => line.replace(/[\t\n]/g, ' ')).join('\n') + '\n';
}

const status = (text) => { $('标签6').textContent = text; };

// The chosen picture: the file as chosen, and where the browser lets the page write it in
// place, its handle.
let chosen = null;
let handle = null;
let shown = null;

async function choose(file, fileHandle = null) {
  if (!file) return;
  chosen = file;
  handle = fileHandle;
  $('文件名编辑框').value = file.name;
  const img = $('图片框2').querySelector('img');
  if (shown) URL.revokeObjectURL(shown);
  shown = URL.createObjectURL(file);
  img.hidden = true;
  img.onload = () => { img.hidden = false; };
  img.onerror = () => { img.hidden = true; };
  img.src = shown;
  const answer = await ask({ op: 'examine', file });
  status(answer.status);
}

// The browse button opens the system's file picker: the one that gives a writable handle where
// the browser has it, otherwise the plain file input.
$('浏览按钮').addEventListener('click', async () => {
  if (window.showOpenFilePicker) {
    try {
      const [picked] = await window.showOpenFilePicker({
        types: [{ description: 'JPEG', accept: { 'image/jpeg': ['.jpg', '.jpeg'] } }],
      });
      await choose(await picked.getFile(), picked);
    } catch (error) {
      if (error.name !== 'AbortError') $('通用对话框1').click();
    }
    return;
  }
  $('通用对话框1').click();
});
$('通用对话框1').addEventListener('change', (event) => choose(event.target.files[0]));

document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', async (event) => {
  event.preventDefault();
  const item = [...event.dataTransfer.items].find((i) => i.kind === 'file');
  if (!item) return;
  const fileHandle = item.getAsFileSystemHandle ? await item.getAsFileSystemHandle() : null;
  await choose(item.getAsFile() ?? (await fileHandle?.getFile()), fileHandle?.kind === 'file' ? fileHandle : null);
});
document.addEventListener('paste', (event) => {
  const file = event.clipboardData?.files?.[0];
  if (!file) return;
  event.preventDefault();
  choose(file);
});


// Offers the picture with its block as a download under the same name. The new file is the
// chosen one followed by the block: nothing of the picture is read.
function download(block) {
  const result = new File([chosen, block], chosen.name, { type: chosen.type || 'image/jpeg' });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(result);
  link.download = chosen.name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  chosen = result;
}

$('按钮1').addEventListener('click', async () => {
  if (!chosen) return status(texts.chooseFirst);
  const message = $('编辑框1').value;
  const answer = await ask({ op: 'hide', file: chosen, password: $('编辑框2').value },
    () => { pieces = messagePieces(message); });
  pieces = null;
  if (!answer.block) return status(answer.status);
  try {
    const appended = await appendInPlace(handle, chosen, answer.block);
    if (appended) {
      chosen = appended;
      return status(texts.hidden);
    }
  } catch (error) {
    return status((await ask({ op: 'notAppended', kind: error.kind })).status);
  }
  download(answer.block);
  status(texts.hiddenInDownload);
});

$('按钮4').addEventListener('click', async () => {
  $('编辑框3').value = '';
  if (!chosen) return status(texts.chooseFirst);
  const answer = await ask({ op: 'read', file: chosen, password: $('编辑框4').value });
  status(answer.status);
  $('编辑框3').value = answer.message ?? '';
});

// Tab and Shift+Tab go round the window's focus cycle (the tabindex order), as in the window,
// rather than on to the browser's own controls.
const cycle = [...document.querySelectorAll('[tabindex]')].sort((a, b) => a.tabIndex - b.tabIndex);
document.addEventListener('keydown', (event) => {
  if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey) return;
  event.preventDefault();
  const at = cycle.indexOf(document.activeElement);
  const step = event.shiftKey ? cycle.length - 1 : 1;
  cycle[at < 0 ? 0 : (at + step) % cycle.length].focus();
});
$('编辑框3').focus();
// The window is usable once its worker has the core ready.
ready.then(() => { document.documentElement.dataset.ready = 'true'; });
if ('serviceWorker' in navigator) navigator.serviceWorker.register('service_worker.js');
