// The page in a real browser (the system's headless Chromium), through its own controls, and
// against the Linux veyla-cli for the same inputs.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, copyFileSync, existsSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { browserMemory, launchBrowser, openPage, peakMemoryDuring, servePage } from './browser.mjs';

const cli = path.resolve(process.env.VEYLA_CLI ?? 'build/bin/veyla-cli');
const scratch = mkdtempSync(path.join(os.tmpdir(), 'veyla-web-'));
let server;
let browser;
let picture;  // a real JPEG, 320 x 200, made by the browser's own encoder

const status = {
  ordinary: '普通图片',
  carrier: '您选择了有Veyla的图片',
  nothingHidden: '这是一张普通图片，没有隐藏的Veyla哦~',
  passwordNeeded: 'Veyla藏在密码中哦，如果知道密码请输入-->',
  wrongOrDamaged: '密码不对，或者隐藏的Veyla已损坏',
  motionPhoto: 'Veyla没藏进去：动态照片的视频会放不了，图片未改动',
  downloaded: 'Veyla已藏进下载的同名图片，将它发给心上人吧！',
  noMessage: '您没有要说的Veyla吗？',
  chooseFirst: '您需要先选择图片文件哦~~',
};

before(async () => {
  server = await servePage();
  browser = await launchBrowser();
  const page = await browser.newPage();
  const data = await page.evaluate(() => {
    const canvas = document.createElement('canvas');
    canvas.width = 320;
    canvas.height = 200;
    const g = canvas.getContext('2d');
    g.fillStyle = '#c04080';
    g.fillRect(0, 0, 320, 200);
    g.fillStyle = '#ffffff';
    g.fillRect(40, 40, 100, 60);
    return canvas.toDataURL('image/jpeg', 0.9);
  });
  picture = Buffer.from(data.split(',')[1], 'base64');
  await page.close();
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(scratch, { recursive: true, force: true });
});

const write = (name, bytes) => {
  const file = path.join(scratch, name);
  writeFileSync(file, bytes);
  return file;
};

// A page with its downloads going to a folder of their own.
async function openWithDownloads() {
  const page = await openPage(browser, server.url);
  const folder = mkdtempSync(path.join(scratch, 'downloads-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  return { page, folder };
}

const statusOf = (page) => page.$eval('#标签6', (e) => e.textContent);

// What the status line says once the action's answer has come (it is emptied first).
async function statusAfter(page, action) {
  await page.$eval('#标签6', (e) => { e.textContent = ''; });
  await action();
  await page.waitForFunction(() => document.getElementById('标签6').textContent !== '', { timeout: 60000 });
  return statusOf(page);
}

async function choose(page, file) {
  const input = await page.$('#通用对话框1');
  return statusAfter(page, () => input.uploadFile(file));
}

async function typeInto(page, id, text) {
  await page.click(`#${id}`);
  await page.$eval(`#${id}`, (e) => { e.value = ''; });
  // Text beyond the keyboard's reach (emoji) goes in as an input method would put it.
  await page.keyboard.sendCharacter(text);
}

async function readMessage(page, password) {
  await typeInto(page, '编辑框4', password);
  const shown = await statusAfter(page, () => page.click('#按钮4'));
  return { status: shown, message: await page.$eval('#编辑框3', (e) => e.value) };
}

async function downloaded(folder, name) {
  const file = path.join(folder, name);
  for (let i = 0; i < 200 && !existsSync(file); i++) await new Promise((r) => setTimeout(r, 50));
  assert.ok(existsSync(file), `no download ${name} in ${readdirSync(folder)}`);
  return readFileSync(file);
}

test('the window: every control under its name, the hidden buttons absent, 843 x 527', async () => {
  const page = await openPage(browser, server.url, { width: 1000, height: 700 });
  const names = ['编辑框1', '按钮1', '编辑框3', '编辑框4', '按钮4', '标签6', '文件名编辑框', '浏览按钮', '图片框2'];
  for (const name of names) assert.ok(await page.$(`#${name}`), name);
  assert.equal(await page.$('#按钮3'), null);
  assert.equal(await page.$('#按钮2'), null);
  const box = await page.$eval('#窗口', (e) => [e.offsetWidth, e.offsetHeight]);
  assert.deepEqual(box, [843, 527]);
  const place = await page.$eval('#按钮1', (e) => {
    const r = e.getBoundingClientRect();
    const w = document.getElementById('窗口').getBoundingClientRect();
    return [r.x - w.x, r.y - w.y, r.width, r.height];
  });
  assert.deepEqual(place, [240, 240, 128, 32]);
  assert.equal(await page.$eval('#通用对话框1', (e) => e.type), 'file');
  assert.equal(await page.evaluate(() => document.activeElement.id), '编辑框3');
  const order = [];
  for (let i = 0; i < 8; i++) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.id));
  }
  assert.deepEqual(order, ['编辑框4', '按钮4', '按钮1', '编辑框2', '编辑框1', '文件名编辑框', '浏览按钮', '编辑框3']);
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await page.evaluate(() => document.activeElement.id), '浏览按钮');
  await page.close();
});

test('hide then read through the page, Chinese and emoji, with and without a password', async () => {
  const cases = [['你好，Veyla！😀\n第二行', ''], ['秘密 🌸 message', '口令😀']];
  for (const [message, password] of cases) {
    const { page, folder } = await openWithDownloads();
    const name = `round-${password ? 'locked' : 'open'}.jpg`;
    assert.equal(await choose(page, write(name, picture)), status.ordinary);
    await typeInto(page, '编辑框1', message);
    await typeInto(page, '编辑框2', password);
    assert.equal(await statusAfter(page, () => page.click('#按钮1')), status.downloaded);
    const hidden = await downloaded(folder, name);
    assert.deepEqual(hidden.subarray(0, picture.length), picture, 'the picture is untouched');
    // The page goes on with the picture it made; a fresh page reads the download.
    const shown = message.replace(/\n/g, '\r\n');
    assert.deepEqual(await readMessage(page, password), { status: status.carrier, message: shown.replace(/\r\n/g, '\n') });
    const reader = await openPage(browser, server.url);
    assert.equal(await choose(reader, path.join(folder, name)), status.carrier);
    assert.equal((await readMessage(reader, password)).message, shown.replace(/\r\n/g, '\n'));
    await reader.close();
    await page.close();
  }
});

test('the page writes what veyla-cli writes, and reads what it hid', async () => {
  const cases = [['中文与emoji 😀', ''], ['密码保护的Veyla', 'pässwörd 密码']];
  for (const [message, password] of cases) {
    const { page, folder } = await openWithDownloads();
    await choose(page, write('same.jpg', picture));
    await typeInto(page, '编辑框1', message);
    await typeInto(page, '编辑框2', password);
    await statusAfter(page, () => page.click('#按钮1'));
    const byPage = await downloaded(folder, 'same.jpg');

    const byCli = write('by-cli.jpg', picture);
    execFileSync(cli, ['hide', byCli, '--message', message, ...(password ? ['--password', password] : [])]);
    assert.deepEqual(byPage, readFileSync(byCli), 'byte for byte');

    // And the other way round: a message veyla-cli hid reads in the page.
    const other = write('other.jpg', picture);
    execFileSync(cli, ['hide', other, '--message', `${message} (cli)`, ...(password ? ['--password', password] : [])]);
    const reader = await openPage(browser, server.url);
    assert.equal(await choose(reader, other), status.carrier);
    assert.deepEqual(await readMessage(reader, password), { status: status.carrier, message: `${message} (cli)` });
    // veyla-cli reads what the page hid.
    const read = execFileSync(cli, ['read', path.join(folder, 'same.jpg'), ...(password ? ['--password', password] : [])]);
    assert.equal(read.toString(), `${message}\n`);
    await reader.close();
    await page.close();
  }
});

test('a long message refused at its first piece leaves the next hide as veyla-cli makes it', async () => {
  // The refusal comes while more of the message is on its way to the worker; none of it may
  // reach the next hide.
  const { page, folder } = await openWithDownloads();
  await choose(page, write('refused.jpg', picture));
  await page.$eval('#编辑框1', (e) => { e.value = `a\ud800${'x'.repeat(3 << 20)}`; });
  assert.equal(await statusAfter(page, () => page.click('#按钮1')), 'Veyla没藏进去：留言含有无法保存的字符，图片未改动');
  await typeInto(page, '编辑框1', '之后的Veyla');
  assert.equal(await statusAfter(page, () => page.click('#按钮1')), status.downloaded);
  const byCli = write('refused-cli.jpg', picture);
  execFileSync(cli, ['hide', byCli, '--message', '之后的Veyla']);
  assert.deepEqual(await downloaded(folder, 'refused.jpg'), readFileSync(byCli), 'byte for byte');
  await page.close();
});

test('the status line says what each file holds', async () => {
  const locked = write('locked.jpg', picture);
  execFileSync(cli, ['hide', locked, '--message', 'secret', '--password', 'right']);
  const damaged = Buffer.from(readFileSync(locked));
  damaged[picture.length] ^= 0xff;
  const page = await openPage(browser, server.url);
  const reads = [
    ['ordinary picture', write('plain.jpg', picture), 'x', status.ordinary, status.nothingHidden],
    ['password needed', locked, '', status.carrier, status.passwordNeeded],
    ['wrong password', write('locked-again.jpg', readFileSync(locked)), 'wrong', status.carrier, status.wrongOrDamaged],
    ['damaged block', write('damaged.jpg', damaged), 'right', status.carrier, status.wrongOrDamaged],
    ['no JPEG', write('notes.jpg', Buffer.from('just some text, no picture at all')), '', status.ordinary, status.nothingHidden],
  ];
  for (const [name, file, password, chosen, read] of reads) {
    assert.equal(await choose(page, file), chosen, name);
    assert.deepEqual(await readMessage(page, password), { status: read, message: '' }, name);
  }
  assert.equal(await page.$eval('#图片框2 img', (e) => e.hidden), true, 'no picture for text');

  // Hiding: nothing typed, and motion photos found by a maker trailer and by their XMP.
  await choose(page, write('plain.jpg', picture));
  await typeInto(page, '编辑框1', '');
  assert.equal(await statusAfter(page, () => page.click('#按钮1')), status.noMessage);
  const le32 = (n) => { const b = Buffer.alloc(4); b.writeInt32LE(n); return b; };
  const directory = Buffer.concat([Buffer.from('SEFH'), le32(107), le32(1), Buffer.from([0, 0, 0x30, 0x0a]), le32(64), le32(64)]);
  const samsung = Buffer.concat([picture, Buffer.alloc(64), directory, le32(directory.length), Buffer.from('SEFT')]);
  const xmp = Buffer.from('http://ns.adobe.com/xap/1.0/\0<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF ' +
    'xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description ' +
    'xmlns:GCamera="http://ns.google.com/photos/1.0/camera/" GCamera:MicroVideo="1" ' +
    'GCamera:MicroVideoOffset="5000"/></rdf:RDF></x:xmpmeta>', 'latin1');
  const app1 = Buffer.concat([Buffer.from([0xff, 0xe1]), Buffer.from([(xmp.length + 2) >> 8, (xmp.length + 2) & 0xff]), xmp]);
  const microVideo = Buffer.concat([picture.subarray(0, 2), app1, picture.subarray(2), Buffer.alloc(5000, 1)]);
  for (const [name, bytes] of [['samsung.jpg', samsung], ['micro-video.jpg', microVideo]]) {
    await choose(page, write(name, bytes));
    await typeInto(page, '编辑框1', 'm');
    assert.equal(await statusAfter(page, () => page.click('#按钮1')), status.motionPhoto, name);
  }
  await page.close();
});

test('in place: the file gains exactly the block, or stays as it was', async () => {
  // The Origin Private File System gives the same kind of handle the file picker gives.
  const page = await openPage(browser, server.url);
  const block = Buffer.from('the block that goes behind the picture, trailer and all');
  const result = await page.evaluate(async (pictureBytes, blockBytes) => {
    const { appendInPlace } = await import('./core.js');
    const root = await navigator.storage.getDirectory();
    const make = async (name, bytes) => {
      const handle = await root.getFileHandle(name, { create: true });
      const writable = await handle.createWritable();
      await writable.write(new Uint8Array(bytes));
      await writable.close();
      return handle;
    };
    const contents = async (handle) => [...new Uint8Array(await (await handle.getFile()).arrayBuffer())];
    const attempt = async (handle, chosen, data) => {
      try {
        const now = await appendInPlace(handle, chosen, data);
        return now ? `appended ${now.size}` : 'not written';
      } catch (error) {
        return `failed, kind ${error.kind}`;
      }
    };
    const out = {};
    const picture = await make('picture.jpg', pictureBytes);
    const chosen = await picture.getFile();
    out.appended = await attempt(picture, chosen, new Blob([new Uint8Array(blockBytes)]));
    out.afterAppend = await contents(picture);
    // The chosen file has changed since (it is longer now): nothing is written.
    out.stale = await attempt(picture, chosen, new Blob([new Uint8Array(blockBytes)]));
    out.afterStale = await contents(picture);
    // A write that fails part of the way (its data is a file changed since it was taken, which
    // the browser refuses to read) leaves the file as it was.
    const source = await make('source.bin', blockBytes);
    const gone = await source.getFile();
    await make('source.bin', [1, 2, 3]);
    out.failed = await attempt(picture, await picture.getFile(), new Blob([new Uint8Array(blockBytes), gone]));
    out.afterFailure = await contents(picture);
    return out;
  }, [...picture], [...block]);
  const grown = Buffer.concat([picture, block]);
  assert.equal(result.appended, `appended ${grown.length}`);
  assert.deepEqual(Buffer.from(result.afterAppend), grown);
  assert.equal(result.stale, 'not written');
  assert.deepEqual(Buffer.from(result.afterStale), grown);
  assert.equal(result.failed, 'failed, kind 6');
  assert.deepEqual(Buffer.from(result.afterFailure), grown, 'all or nothing');
  await page.close();
});

test('a hide keeps its block in its worker\'s folder, removed only once that worker is gone', async () => {
  const folders = (page) => page.evaluate(async () => {
    const root = await navigator.storage.getDirectory();
    const names = [];
    for await (const name of (await root.getDirectoryHandle('veyla-blocks', { create: true })).keys()) names.push(name);
    return names.sort();
  });
  const hide = async (message) => {
    const { page } = await openWithDownloads();
    await choose(page, write(`${message}.jpg`, picture));
    await typeInto(page, '编辑框1', message);
    assert.equal(await statusAfter(page, () => page.click('#按钮1')), status.downloaded);
    return page;
  };
  const first = await hide('first');
  const firstFolders = await folders(first);
  const second = await hide('second');
  const both = await folders(second);
  assert.ok(firstFolders.every((name) => both.includes(name)), 'a live worker\'s folder stays');
  // The first page still reads the picture it made, its block included.
  assert.deepEqual(await readMessage(first, ''), { status: status.carrier, message: 'first' });
  await first.close();
  const third = await hide('third');
  const secondOwn = both.filter((name) => !firstFolders.includes(name));
  assert.equal(secondOwn.length, 1);
  const left = await folders(third);
  assert.equal(left.length, 2, `the folders of the second and third pages only: ${left}`);
  assert.ok(left.includes(secondOwn[0]), 'the second page\'s folder stays');
  assert.ok(!left.some((name) => firstFolders.includes(name)), 'the first page\'s folder is gone');
  await second.close();
  await third.close();
});

test('neither the page nor its worker can connect anywhere, the page\'s own host included', async () => {
  const page = await openPage(browser, server.url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  const attempt = async (url) => { try { await fetch(url); return 'connected'; } catch { return 'refused'; } };
  const url = `${server.url}index.html`;
  const workers = page.workers();
  assert.equal(workers.length, 1);
  assert.equal(await workers[0].evaluate(attempt, url), 'refused', 'the worker');
  assert.equal(await page.evaluate(attempt, url), 'refused', 'the page');
  await page.close();
});

test('hiding or reading before a picture is chosen asks for one', async () => {
  const page = await openPage(browser, server.url);
  await typeInto(page, '编辑框1', 'm');
  assert.equal(await statusAfter(page, () => page.click('#按钮1')), status.chooseFirst);
  assert.equal(await statusAfter(page, () => page.click('#按钮4')), status.chooseFirst);
  await page.close();
});

test('after the first visit the page works with the network cut', async () => {
  // A host and a profile of its own: nothing another test's page left running counts here.
  const host = await servePage();
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(host.url, { waitUntil: 'load' });
  await page.evaluate(() => navigator.serviceWorker.ready);
  // Reloaded once so that the service worker serves the page.
  await page.reload({ waitUntil: 'load' });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.setOfflineMode(true);
  const before = host.requests.length;
  await page.reload({ waitUntil: 'load' });
  const file = write('offline.jpg', picture);
  execFileSync(cli, ['hide', file, '--message', '离线也能读']);
  assert.equal(await choose(page, file), status.carrier);
  assert.equal((await readMessage(page, '')).message, '离线也能读');
  assert.deepEqual(host.requests.slice(before), [], 'no request reached the host');
  await context.close();
  host.close();
});

test('a 200 MB picture: never held in memory; a 64 MiB message: the page stays responsive', async () => {
  const { page, folder } = await openWithDownloads();
  const size = 200 * 1000 * 1000;
  // Bytes the picture box cannot show, so that what is measured is the hide's own memory:
  // showing a picture is the browser's image loader's business, and it reads the whole file.
  const big = path.join(scratch, 'big.jpg');
  writeFileSync(big, Buffer.alloc(size, 0x5a));
  // Hiding a short message reads the file's tail, never the rest.
  assert.equal(await choose(page, big), status.ordinary);
  await typeInto(page, '编辑框1', '短');
  const start = browserMemory(browser);
  const small = await peakMemoryDuring(browser, async () => {
    assert.equal(await statusAfter(page, () => page.click('#按钮1')), status.downloaded);
    await downloaded(folder, 'big.jpg');
  });
  // Holding the picture would take its 200 MB at least.
  assert.ok(small - start < size / 2, `memory grew by ${small - start} bytes`);
  rmSync(path.join(folder, 'big.jpg'));

  // 64 MiB as UTF-8 (a three-byte character repeated), as a paste would put it in. The box
  // lays out its long text first, which takes a while (and much memory) in any page.
  // The page goes on with the picture it made.
  const characters = Math.floor(64 * 1024 * 1024 / 3);
  await page.$eval('#编辑框1', (e, n) => { e.value = '长'.repeat(n); }, characters);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 500))));
  // The page's own thread keeps answering while the worker encrypts: timer ticks go on all
  // through the hide, and no stall takes a good part of it.
  await page.evaluate(() => {
    window.longestGap = 0;
    let last = performance.now();
    window.ticks = setInterval(() => {
      const now = performance.now();
      window.longestGap = Math.max(window.longestGap, now - last);
      last = now;
    }, 10);
  });
  const before = browserMemory(browser);
  const started = Date.now();
  const peak = await peakMemoryDuring(browser, async () => {
    assert.equal(await statusAfter(page, () => page.click('#按钮1')), status.downloaded);
    await downloaded(folder, 'big.jpg');
  });
  const took = Date.now() - started;
  const gap = await page.evaluate(() => { clearInterval(window.ticks); return window.longestGap; });
  assert.ok(gap < took / 4, `the page stalled for ${Math.round(gap)} ms of ${took} ms`);
  console.log(`# a 64 MiB hide into a 200 MB picture: ${took} ms, longest stall ${Math.round(gap)} ms, ` +
    `memory grew by ${Math.round((peak - before) / 1e6)} MB (short message: ${Math.round((small - start) / 1e6)} MB)`);
  const read = execFileSync(cli, ['read', path.join(folder, 'big.jpg')], { maxBuffer: 256 << 20 });
  assert.equal(read.length, characters * 3 + 1);
  // Beside the message the box holds anyway: the block (two GB18030 bytes a character) and a
  // few pieces in flight, far below the file's size. (Copies of the message went far beyond.)
  const block = readFileSync(path.join(folder, 'big.jpg')).length - size;
  assert.ok(peak - before < (size + block) / 2, `memory grew by ${peak - before} bytes for a ${block}-byte block`);
  await page.close();
});
