// A static web server for the site folder on a free loopback port, with no special headers
// (no COOP/COEP): the page must work from any plain server. Also the browser the tests drive:
// Debian's Chromium found on PATH, never a downloaded one.
import {execFileSync} from 'node:child_process';
import {readFile} from 'node:fs/promises';
import {createServer} from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
};

// Serves `folder` on 127.0.0.1 at a port the system picks; resolves to { url, close }.
export async function serveSite(folder) {
  const root = path.resolve(folder);
  const server = createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, {'Content-Type': Types[path.extname(file)] ?? 'application/octet-stream'});
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const {port} = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

export function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
      // not this name
    }
  }
  throw new Error('no chromium on PATH (tools/setup.sh test installs Debian\'s)');
}

// Chromium with nothing that reaches the network. The sandbox needs user namespaces that root
// does not get, so only root runs without it. `headless: false` needs an X server in DISPLAY.
export async function launchChromium({headless = true, extraArgs = []} = {}) {
  const args = [
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--no-default-browser-check',
    ...extraArgs,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: chromiumPath(), headless, args, defaultViewport: null});
}
