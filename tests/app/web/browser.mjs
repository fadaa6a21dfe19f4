// The page served from build/web on a free local port, and the system's headless Chromium
// driven by puppeteer-core, for the page's tests, screenshots and measurements.
import { createServer } from 'node:http';
import { readdirSync, readFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const pageDir = process.env.VEYLA_WEB_DIR ?? path.resolve('build/web');
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json' };

// A plain static host, as any would serve the page. `requests` counts what it was asked for.
export async function servePage() {
  const requests = [];
  const server = createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/\/$/, '/index.html');
    requests.push(name);
    try {
      const body = await readFile(path.join(pageDir, path.normalize(name)));
      response.writeHead(200, { 'Content-Type': types[path.extname(name)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, requests, close: () => server.close() };
}

export async function launchBrowser() {
  const executablePath = process.env.VEYLA_BROWSER || '/usr/bin/chromium-headless-shell';
  return puppeteer.launch({
    executablePath,
    headless: true,
    // A long message takes the box a while to lay out.
    protocolTimeout: 600000,
    // Root in CI has no user namespace for Chromium's sandbox.
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--lang=zh-CN'],
  });
}

// Opens the page and waits until its worker has the core ready.
export async function openPage(browser, url, viewport = { width: 900, height: 700 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// The resident memory of the browser and all its processes, in bytes (Linux: /proc).
export function browserMemory(browser) {
  const root = browser.process().pid;
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* gone meanwhile */ }
  }
  const isOurs = (pid) => { for (let p = pid; p > 1; p = parents.get(p) ?? 0) if (p === root) return true; return false; };
  let total = 0;
  for (const pid of parents.keys()) {
    if (!isOurs(pid)) continue;
    try {
      const rss = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
      total += rss ? Number(rss[1]) * 1024 : 0;
    } catch { /* gone meanwhile */ }
  }
  return total;
}

// The highest browserMemory while `work` runs, sampled every 50 ms.
export async function peakMemoryDuring(browser, work) {
  let peak = browserMemory(browser);
  const sampler = setInterval(() => { peak = Math.max(peak, browserMemory(browser)); }, 50);
  try {
    await work();
  } finally {
    clearInterval(sampler);
  }
  return Math.max(peak, browserMemory(browser));
}
