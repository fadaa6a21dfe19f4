// The core in WebAssembly, call by call, in node: the page's Worker makes the same calls.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import { Core, MODULE_NAME, bytesFile } from '../../../src/app/web/page/core.js';

const built = process.env.VEYLA_WEB_DIR ?? path.resolve('build/web');
// The module's node branch is written for CommonJS: it looks for these two.
globalThis.require = createRequire(import.meta.url);
globalThis.__dirname = built;
const load = async (name) => {
  const { default: create } = await import(path.join(built, `${name}.js`));
  return Core.load(create, { wasmBinary: readFileSync(path.join(built, `${name}.wasm`)) });
};
// The build this engine gets, as the page's worker loads it; and both builds side by side.
const core = await load(MODULE_NAME);
const builds = { plain: await load('veyla_core'), simd: await load('veyla_core_simd') };

const ascii = (text) => new TextEncoder().encode(text);
const concat = (...parts) => {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) { out.set(p, at); at += p.length; }
  return out;
};
// A stand-in picture: a JPEG's first and last markers around some bytes.
const picture = concat(Uint8Array.of(0xff, 0xd8, 0xff, 0xe0), new Uint8Array(300).fill(7),
  Uint8Array.of(0xff, 0xd9));
const hideInto = (bytes, message, password) => {
  const result = core.hide(bytesFile(bytes), message, password);
  assert.ok(result.hidden, result.status);
  return concat(bytes, result.block);
};
const le32 = (value) => { const b = new Uint8Array(4); new DataView(b.buffer).setInt32(0, value, true); return b; };

test('examine tells a carrier from an ordinary picture by its trailer', () => {
  const cases = [
    ['ordinary picture', picture, 0, '普通图片'],
    ['carrier', hideInto(picture, 'x', ''), 1, '您选择了有Veyla的图片'],
    ['shorter than a trailer', ascii('1973'), 0, '普通图片'],
    ['empty file', new Uint8Array(0), 0, '普通图片'],
    ['marker cut by a zero byte', concat(picture, le32(0), le32(0), ascii('19\0\0')), 0, '普通图片'],
  ];
  for (const [name, bytes, code, status] of cases) {
    assert.deepEqual(core.examine(bytesFile(bytes)), { code, status }, name);
  }
});

test('a file the browser cannot read is said to be unreadable', () => {
  const failing = { size: 100, readAt: () => -1 };
  const result = core.examine(failing);
  assert.equal(result.code, -1);
  assert.match(result.status, /^无法读取图片：/);
});

test('hide then read gives back the message, Chinese and emoji included', () => {
  const messages = ['你好，Veyla！', 'line one\r\nline two 😀', 'x', '密'.repeat(5000)];
  for (const password of ['', '口令 secret']) {
    for (const message of messages) {
      const carrier = hideInto(picture, message, password);
      const read = core.read(bytesFile(carrier), password);
      assert.deepEqual(read, { shown: true, status: '您选择了有Veyla的图片', message });
    }
  }
});

test('the block is the frame and trailer the format prescribes', () => {
  const cases = [['', 0], ['pw', 1]];
  for (const [password, flag] of cases) {
    const { block } = core.hide(bytesFile(picture), 'abc', password);
    // 4 + 3 bytes of frame fill one DES block.
    assert.equal(block.length, 8 + 12);
    const trailer = new DataView(block.buffer, block.byteOffset + 8, 12);
    assert.equal(trailer.getInt32(0, true), flag);
    assert.equal(trailer.getInt32(4, true), 8);
    assert.deepEqual([...block.subarray(16)], [...ascii('1973')]);
  }
});

test('the message is stored as GB18030, the same bytes on every edge', () => {
  // One DES block: the length word 2 and the two GB18030 bytes of 中 (D6 D0) under "kvb".
  const { block } = core.hide(bytesFile(picture), '中', '');
  const again = core.hide(bytesFile(picture), '中', '');
  assert.deepEqual(block, again.block);
  assert.equal(block.length, 8 + 12);
  assert.equal(core.read(bytesFile(concat(picture, block)), '').message, '中');
});

test('hide refuses what the handlers refuse, with their words', () => {
  const cases = [
    ['empty message', '', '', '您没有要说的Veyla吗？'],
    ['a lone surrogate cannot be stored', 'a\ud800b', '', 'Veyla没藏进去：留言含有无法保存的字符，图片未改动'],
    ['nor in the password', 'ok', '\udc00', 'Veyla没藏进去：密码含有无法保存的字符，图片未改动'],
  ];
  for (const [name, message, password, status] of cases) {
    assert.deepEqual(core.hide(bytesFile(picture), message, password),
      { hidden: false, status, block: null }, name);
  }
});

test('read says what it finds when no message can be shown', () => {
  const locked = hideInto(picture, 'secret', 'right');
  const open = hideInto(picture, 'open', '');
  const damaged = locked.slice();
  damaged[picture.length] ^= 0xff;
  const tooLong = concat(picture, le32(1), le32(1 << 20), ascii('1973'));
  const cases = [
    ['ordinary picture', picture, 'x', '这是一张普通图片，没有隐藏的Veyla哦~', ''],
    ['password needed', locked, '', 'Veyla藏在密码中哦，如果知道密码请输入-->', ''],
    ['wrong password', locked, 'wrong', '密码不对，或者隐藏的Veyla已损坏', ''],
    ['damaged block', damaged, 'right', '密码不对，或者隐藏的Veyla已损坏', ''],
    ['length beyond the file', tooLong, 'x', '密码不对，或者隐藏的Veyla已损坏', ''],
    ['no password: the box is ignored', open, 'anything', '您选择了有Veyla的图片', 'open'],
    ['two blocks: the last one', hideInto(open, 'second', ''), '', '您选择了有Veyla的图片', 'second'],
  ];
  for (const [name, bytes, password, status, message] of cases) {
    const read = core.read(bytesFile(bytes), password);
    assert.equal(read.status, status, name);
    assert.equal(read.message, message, name);
  }
});

test('a motion photo is refused, found by its maker trailer or its XMP', () => {
  // Samsung's trailer: SEFH, version, one entry of type 0x0A30, SEFT.
  const directory = concat(ascii('SEFH'), le32(107), le32(1),
    Uint8Array.of(0, 0, 0x30, 0x0a), le32(64), le32(64));
  const samsung = concat(picture, new Uint8Array(64), directory, le32(directory.length), ascii('SEFT'));
  const refused = 'Veyla没藏进去：动态照片的视频会放不了，图片未改动';
  assert.equal(core.hide(bytesFile(samsung), 'm', '').status, refused);
  const earlier = core.hide(bytesFile(picture), 'old', '').block;
  assert.equal(core.hide(bytesFile(concat(samsung, earlier)), 'm', '').status, refused,
    'under an earlier block');

  // The XMP packet goes to the page's reader, whose lines tell a video 100 bytes from the end.
  const xmp = ascii('http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>');
  const segment = concat(Uint8Array.of(0xff, 0xe1, 0, xmp.length + 2), xmp);
  const withXmp = concat(picture.subarray(0, 2), segment, picture.subarray(2), new Uint8Array(100));
  const seen = [];
  core.xmpReader = (bytes) => { seen.push(new TextDecoder().decode(bytes)); return '1\n100\n'; };
  assert.equal(core.hide(bytesFile(withXmp), 'm', '').status, refused);
  assert.deepEqual(seen, ['<x:xmpmeta/>']);
  const cases = [['0\n100\n', true], ['1\n\n', true], ['1\nabc\n', true],
    ['0\n\nPrimary\t10\t0\nMotionPhoto\t100\t0\n', false], [null, true]];
  for (const [lines, hides] of cases) {
    core.xmpReader = () => lines;
    assert.equal(core.hide(bytesFile(withXmp), 'm', '').hidden, hides, String(lines));
  }
  core.xmpReader = null;
});

test('the status for a block the page could not append names its cause', () => {
  // ErrorKind::PermissionDenied and ErrorKind::NoSpace.
  assert.equal(core.notAppended(2), 'Veyla没藏进去：没有写入权限，图片未改动');
  assert.equal(core.notAppended(3), 'Veyla没藏进去：磁盘空间不足，图片未改动');
});

test('the window definition carries every control of the window', () => {
  const definition = core.windowDefinition();
  assert.equal(definition.width, 843);
  assert.equal(definition.height, 527);
  assert.equal(definition.controls.length, 21);
  const status = definition.controls.find((c) => c.name === '标签6');
  assert.deepEqual([status.x, status.y, status.width, status.height, status.kind],
    [16, 472, 360, 32, 'status']);
  assert.equal(status.background, 'rgb(236,236,236)');
  assert.deepEqual(definition.controls.filter((c) => !c.visible).map((c) => c.name),
    ['通用对话框1', '按钮3', '按钮2']);
  assert.match(definition.controls[0].text, /\r\n1、Veyla1\.0版本/);
  assert.equal(definition.focus[0], '编辑框3');
});

test('both builds make the same block, over every kernel\'s whole and partial passes', () => {
  // Lengths around the passes of 64 and 128 blocks and the pieces the page sends.
  const lengths = [1, 43, 380, 1020, 1028, 4092, 8188, 70000, 3 << 20];
  let seed = 7;
  const random = () => { seed = (seed * 1103515245 + 12345) >>> 0; return seed >>> 16; };
  for (const length of lengths) {
    const message = Array.from({ length }, () => String.fromCharCode(0x20 + (random() % 0x5e))).join('');
    const plain = builds.plain.hide(bytesFile(picture), message, 'pw').block;
    const simd = builds.simd.hide(bytesFile(picture), message, 'pw').block;
    assert.equal(plain.length, Math.ceil((length + 4) / 8) * 8 + 12, `${length}`);
    assert.ok(Buffer.from(plain).equals(Buffer.from(simd)), `${length} bytes`);
    assert.equal(builds.simd.read(bytesFile(concat(picture, plain)), 'pw').message, message);
  }
});

test('a message hidden in pieces makes the block it makes whole', () => {
  // Cuts that fall inside surrogate pairs and CR LFs, and pieces of one stored byte.
  const message = 'a😀\r\nb😀😀\n\n中\r\n文\ud83c\udf38x'.repeat(40);
  const whole = core.hide(bytesFile(picture), message, '').block;
  for (const length of [2, 3, 4, 5, 7, 16, 1000]) {
    const { block, status } = core.hide(bytesFile(picture), message, '', length);
    assert.ok(block, `${length}: ${status}`);
    assert.ok(Buffer.from(block).equals(Buffer.from(whole)), `pieces of ${length}`);
  }
  // A lone surrogate in a late piece still refuses the whole message.
  assert.equal(core.hide(bytesFile(picture), `${'x'.repeat(100)}\ud800`, '', 8).status,
    'Veyla没藏进去：留言含有无法保存的字符，图片未改动');
});

test('the cipher encrypts a large buffer', () => {
  assert.ok(core.encryptZeros(1 << 20, 'kvb'));
  assert.ok(!core.encryptZeros(0, 'kvb'));
});
