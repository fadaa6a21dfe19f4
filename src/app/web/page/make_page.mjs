// Writes the page into the folder given (where the build put veyla_core.js and .wasm): the
// window as HTML from the control table, which the core itself hands over, and the page's other
// files beside it.
//   node make_page.mjs <page folder> <icon folder> <version>
import { copyFileSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createHash } from 'node:crypto';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { Core } from './core.js';

const [out, icons, version] = process.argv.slice(2);
const here = path.dirname(fileURLToPath(import.meta.url));

// The module's node branch is written for CommonJS: it looks for these two.
globalThis.require = createRequire(import.meta.url);
globalThis.__dirname = out;
const { default: createVeylaCore } = await import(path.resolve(out, 'veyla_core.js'));
const core = await Core.load(createVeylaCore,
  { wasmBinary: readFileSync(path.join(out, 'veyla_core.wasm')) });
const definition = core.windowDefinition();

const escape = (text) => text.replace(/[&<>"]/g, (c) => `&${{ '&': 'amp', '<': 'lt', '>': 'gt', '"': 'quot' }[c]};`);
const focusIndex = (name) => definition.focus.indexOf(name) + 1;

// One control as an element whose id is its name. Stacking follows the table (the first row of
// a container on top); the elements follow the eye, top to bottom, so that a phone's stacked
// layout reads in order.
// Top to bottom by their middles; controls side by side (a caption and its box) left to right.
function readingOrder(a, b) {
  const middle = (c) => c.y + c.height / 2;
  const apart = middle(a) - middle(b);
  return Math.abs(apart) <= 8 ? a.x - b.x : apart;
}

// Places and colours go to window.css: the page's policy allows no style in the HTML.
const rules = [];
function element(control, stack, children) {
  const tab = focusIndex(control.name) ? ` tabindex="${focusIndex(control.name)}"` : '';
  rules.push(`#${control.name} { --x: ${control.x}px; --y: ${control.y}px; --w: ${control.width}px; ` +
    `--h: ${control.height}px; --z: ${stack};` +
    (control.colour ? ` color: ${control.colour};` : '') +
    (control.background ? ` background: ${control.background};` : '') + ' }');
  const attributes = `id="${control.name}" class="control ${control.kind}"`;
  const text = escape(control.text);
  switch (control.kind) {
    case 'group': return `<div ${attributes} role="group">\n${children}</div>\n`;
    case 'multiline': return `<textarea ${attributes}${tab} wrap="off" spellcheck="false"></textarea>\n`;
    case 'line': return `<input ${attributes}${tab} type="text" autocomplete="off" spellcheck="false"${
      control.name === '文件名编辑框' ? ' readonly' : ''}>\n`;
    case 'masked': return `<input ${attributes}${tab} type="password" autocomplete="off">\n`;
    case 'button': return `<button ${attributes}${tab} type="button">${text}</button>\n`;
    case 'picture': return `<div ${attributes}><img alt="" hidden></div>\n`;
    case 'dialog': return `<input ${attributes} type="file" accept=".jpg,.jpeg,image/jpeg" hidden>\n`;
    case 'status': return `<div ${attributes} role="status" aria-live="polite"></div>\n`;
    default: return `<div ${attributes}>${text}</div>\n`;
  }
}

function contents(container) {
  const rows = definition.controls
    .map((control, index) => ({ control, stack: definition.controls.length - index }))
    .filter(({ control }) => control.container === container &&
      (control.visible || control.kind === 'dialog'))
    .sort((a, b) => readingOrder(a.control, b.control));
  return rows.map(({ control, stack }) => element(control, stack, contents(control.name))).join('');
}

const [silver, pink, grey] = definition.gradient;
const texts = Object.entries(definition.texts)
  .map(([key, value]) => ` data-${key.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`)}="${escape(value)}"`).join('');
const html = `<!doctype html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' blob:; worker-src 'self' blob:; manifest-src 'self'; connect-src 'none'; base-uri 'none'; form-action 'none'">
<title>${escape(definition.title)}</title>
<link rel="stylesheet" href="page.css">
<link rel="stylesheet" href="window.css">
<link rel="manifest" href="manifest.webmanifest">
<link rel="icon" href="veyla-128.png">
<script type="module" src="index.js"></script>
</head>
<body${texts}>
<main id="${definition.window}" class="window">
${contents(definition.window)}</main>
<footer id="footer">${escape(definition.texts.footer)}</footer>
</body>
</html>
`;
writeFileSync(path.join(out, 'index.html'), html);
writeFileSync(path.join(out, 'window.css'), `/* The window's places and colours, from its control table. */
#${definition.window} { --width: ${definition.width}px; --height: ${definition.height}px; ` +
  `--silver: ${silver}; --pink: ${pink}; --grey: ${grey}; }
${rules.join('\n')}
`);

const files = ['core.js', 'index.js', 'worker.js', 'page.css'];
for (const file of files) copyFileSync(path.join(here, file), path.join(out, file));
// Each build's code as a script module, which the worker imports: the worker runs under the
// page's policy, which allows it no connection, so it cannot fetch the .wasm file.
const modules = ['veyla_core', 'veyla_core_simd'];
for (const name of modules) {
  const code = readFileSync(path.join(out, `${name}.wasm`)).toString('base64');
  writeFileSync(path.join(out, `${name}.wasm.js`), '// The module\'s code (base64), for a worker that may not fetch it.\n' +
    `export default Uint8Array.from(atob('${code}'), (c) => c.charCodeAt(0));\n`);
}
for (const size of [128, 256]) {
  copyFileSync(path.join(icons, `veyla-${size}.png`), path.join(out, `veyla-${size}.png`));
}
writeFileSync(path.join(out, 'manifest.webmanifest'), JSON.stringify({
  name: 'Veyla', short_name: 'Veyla', lang: 'zh-CN', start_url: './', scope: './',
  display: 'standalone', background_color: '#f0f0f0', theme_color: '#5830e0',
  icons: [128, 256].map((size) => ({ src: `veyla-${size}.png`, sizes: `${size}x${size}`, type: 'image/png' })),
}, null, 2));

// The service worker keeps every file of the page; its cache is named by their contents, so a
// new build replaces the old one.
const cached = ['index.html', 'window.css', ...files, ...modules.flatMap((name) => [`${name}.js`, `${name}.wasm.js`]),
  'manifest.webmanifest',
  'veyla-128.png', 'veyla-256.png'];
const hash = createHash('sha256');
for (const file of cached) hash.update(readFileSync(path.join(out, file)));
const worker = readFileSync(path.join(here, 'service_worker.js'), 'utf8')
  .replace('@CACHE@', `veyla-${version}-${hash.digest('hex').slice(0, 16)}`)
  .replace('@FILES@', JSON.stringify(['./', ...cached]));
writeFileSync(path.join(out, 'service_worker.js'), worker);
