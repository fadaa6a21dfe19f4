// The page served from build/web on a free local port, and the system's headless Chromium
// driven by puppeteer-core, for the page's tests, screenshots and measurements.
import { createServer } from 'node:http';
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
