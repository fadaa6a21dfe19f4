// The page against the native programs, in one run on this machine:
//   - DES throughput: the core in WebAssembly (in the page's Worker) against the native kernels
//     (veyla-bench-cipher);
//   - a 64 MiB hide: through the page's controls against `veyla-cli hide --data-file`, in turn;
//   - the time from opening the page to a usable window (its Worker ready), cold and cached.
//   node bench/app/web/page_bench.mjs        (make bench-web)
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launchBrowser, openPage, servePage } from '../../../tests/app/web/browser.mjs';

const bin = path.resolve(process.env.VEYLA_BIN ?? 'build/bin');
const scratch = mkdtempSync(path.join(os.tmpdir(), 'veyla-web-bench-'));
const server = await servePage();
const browser = await launchBrowser();
const MiB = 1024 * 1024;
const rows = [];
const row = (what, web, native) => {
  rows.push([what, web, native]);
  console.error(`${what}: ${web} | ${native}`);
};

try {
  // DES: 64 MiB of zeros through the message cipher, in the Worker.
  const page = await openPage(browser, server.url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  const wasm = await page.evaluate(async (size) => {
    const worker = new Worker('worker.js', { type: 'module' });
    await new Promise((resolve) => { worker.onmessage = ({ data }) => data.op === 'ready' && resolve(); });
    const answer = await new Promise((resolve) => {
      worker.onmessage = ({ data }) => resolve(data);
      worker.postMessage({ id: 1, op: 'encryptZeros', size });
    });
    worker.terminate();
    return answer.milliseconds;
  }, 64 * MiB);
  let native = 'veyla-bench-cipher not built';
  try {
    const json = JSON.parse(execFileSync(path.join(bin, 'veyla-bench-cipher'),
      ['--benchmark_filter=BM_CryptBlocksKernel/.*/1048576', '--benchmark_format=json'],
      { stdio: ['ignore', 'pipe', 'ignore'] }));
    native = json.benchmarks.map((b) => `${b.name.split('/')[1]} ${Math.round(b.bytes_per_second / MiB)}`).join(', ');
  } catch { /* reported as not built */ }
  row('DES, MiB/s', `wasm ${Math.round(64 / (wasm / 1000))}`, native);
  await page.close();

  // A 64 MiB hide: the same bytes (ASCII, so GB18030 leaves them as they are) into the same
  // picture; lines of 1 KiB, as the box holds them (the page turns LF into CR LF).
  const line = `${'a'.repeat(1022)}\r\n`;
  const data = path.join(scratch, 'data.bin');
  writeFileSync(data, line.repeat(64 * 1024));
  const picture = path.join(scratch, 'picture.jpg');
  writeFileSync(picture, Buffer.concat([Buffer.from([0xff, 0xd8, 0xff, 0xd9]), Buffer.alloc(4 * MiB)]));
  const cliPicture = path.join(scratch, 'cli.jpg');
  const hider = await openPage(browser, server.url);
  const session = await hider.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'deny' });
  await (await hider.$('#通用对话框1')).uploadFile(picture);
  await hider.waitForFunction(() => document.getElementById('标签6').textContent !== '');
  await hider.$eval('#编辑框1', (e, text) => { e.value = text.repeat(64 * 1024); }, line.replace('\r', ''));
  await hider.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 500))));
  // Turn about, the median of five each: the machine's load shifts both alike. The CLI hides in
  // a copy of its own (the page's chosen file must stay as it was chosen).
  const cliMs = [];
  const pageMs = [];
  for (let round = 0; round < 5; round++) {
    copyFileSync(picture, cliPicture);
    const cliStarted = process.hrtime.bigint();
    execFileSync(path.join(bin, 'veyla-cli'), ['hide', cliPicture, '--data-file', data]);
    cliMs.push(Number(process.hrtime.bigint() - cliStarted) / 1e6);
    await hider.$eval('#标签6', (e) => { e.textContent = ''; });
    const pageStarted = process.hrtime.bigint();
    await hider.click('#按钮1');
    await hider.waitForFunction(() => document.getElementById('标签6').textContent !== '', { timeout: 120000 });
    pageMs.push(Number(process.hrtime.bigint() - pageStarted) / 1e6);
    const said = await hider.$eval('#标签6', (e) => (e.textContent === document.body.dataset.hiddenInDownload ? '' : e.textContent));
    if (said) throw new Error(`the page's hide: ${said}`);
  }
  const median = (values) => values.sort((a, b) => a - b)[values.length >> 1];
  const [pageMedian, cliMedian] = [median(pageMs), median(cliMs)];
  row('64 MiB hide, s', (pageMedian / 1000).toFixed(2), `${(cliMedian / 1000).toFixed(2)} (veyla-cli --data-file); ` +
    `page/native ${(pageMedian / cliMedian).toFixed(1)}x; load ${os.loadavg()[0].toFixed(1)}`);
  await hider.close();

  // Opening: a fresh profile (nothing cached, no service worker), then again once it is cached.
  const context = await browser.createBrowserContext();
  const opener = await context.newPage();
  const usable = async (open) => {
    const started = Date.now();
    await open();
    await opener.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    return Date.now() - started;
  };
  const cold = await usable(() => opener.goto(server.url));
  await opener.evaluate(() => navigator.serviceWorker.ready);
  const cached = await usable(() => opener.reload());
  row('page usable, ms', `cold ${cold}, cached ${cached}`, '');
  await context.close();
} finally {
  await browser.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}

console.log('what                  in the page              native');
for (const [what, web, native] of rows) console.log(`${what.padEnd(22)}${String(web).padEnd(25)}${native}`);
