// The page for the README: on a desktop (the window at its size) and on a phone held upright
// (390 x 844), each with a picture chosen and its message read.
//   node tests/app/web/screenshots.mjs <desktop.png> <phone.png>
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launchBrowser, openPage, servePage } from './browser.mjs';

const [desktop, phone] = process.argv.slice(2);
const server = await servePage();
const browser = await launchBrowser();
const scratch = mkdtempSync(path.join(os.tmpdir(), 'veyla-shots-'));
try {
  // A picture drawn by the browser, with a message the page itself hides in it.
  const maker = await openPage(browser, server.url);
  const bytes = await maker.evaluate(async () => {
    const canvas = document.createElement('canvas');
    canvas.width = 640;
    canvas.height = 400;
    const g = canvas.getContext('2d');
    const sky = g.createLinearGradient(0, 0, 0, 400);
    sky.addColorStop(0, '#f7b2d0');
    sky.addColorStop(1, '#6a5acd');
    g.fillStyle = sky;
    g.fillRect(0, 0, 640, 400);
    g.fillStyle = '#fff4';
    for (let i = 0; i < 12; i++) g.fillRect(40 + i * 48, 300 - (i % 4) * 40, 30, 100 + (i % 4) * 40);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/jpeg', 0.9));
    return [...new Uint8Array(await blob.arrayBuffer())];
  });
  await maker.close();
  const picture = path.join(scratch, '照片.jpg');
  writeFileSync(picture, Buffer.from(bytes));

  for (const [file, viewport] of [[desktop, { width: 880, height: 600 }], [phone, { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 }]]) {
    const page = await openPage(browser, server.url, viewport);
    await (await page.$('#通用对话框1')).uploadFile(picture);
    await page.waitForFunction(() => document.getElementById('标签6').textContent !== '');
    await page.type('#编辑框1', '今晚的月亮很美');
    await page.evaluate(() => document.activeElement.blur());
    await page.waitForFunction(() => !document.querySelector('#图片框2 img').hidden);
    await page.screenshot({ path: file, fullPage: false });
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
