// Plays the test site's game in Chromium as a player would, with the keyboard, a pad through the
// Gamepad API or the mouse under pointer lock, asking the game through the test site's hooks
// (tests/web/page_hooks.cpp) which screen is up; and reads and writes the page's stored tables.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceRoot = path.resolve(here, '../..');
export const siteFolder = process.env.ZUB_SITE ?? path.join(sourceRoot, 'build-web/site');
export const testSiteFolder = process.env.ZUB_TEST_SITE ?? path.join(sourceRoot, 'build-web/test-site');

// Where the game keeps its table in the browser: the desktop's place under the page's home.
export const TableKey = '/home/web_user/.local/share/zub/scores.dat';

export const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// A picture of the game's own assets (8 or 24 bits a pixel, bottom-up or top-down), read here on
// its own: pixel(x, y) is its [r, g, b].
export function readBmp(file) {
  const bytes = readFileSync(path.join(sourceRoot, 'assets/images', file));
  const offset = bytes.readUInt32LE(10);
  const width = bytes.readInt32LE(18);
  const height = bytes.readInt32LE(22);
  const depth = bytes.readUInt16LE(28);
  assert.ok(depth === 8 || depth === 24, `${file}: ${depth} bits a pixel`);
  const paletteAt = 14 + bytes.readUInt32LE(14);
  const rowBytes = Math.ceil((width * depth) / 32) * 4;
  const pixel = (x, y) => {
    const row = height > 0 ? Math.abs(height) - 1 - y : y;
    if (depth === 24) {
      const at = offset + row * rowBytes + 3 * x;
      return [bytes[at + 2], bytes[at + 1], bytes[at]];
    }
    const entry = paletteAt + 4 * bytes[offset + row * rowBytes + x];
    return [bytes[entry + 2], bytes[entry + 1], bytes[entry]];
  };
  return {width, height: Math.abs(height), pixel};
}

// The canvas's pixels as [r, g, b] at the given points of the picture's own 640 x 480.
export function canvasPixels(page, points) {
  return page.evaluate((points) => {
    const canvas = document.getElementById('canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return points.map(([x, y]) => {
      const at = 4 * (y * canvas.width + x);
      return [data[at], data[at + 1], data[at + 2]];
    });
  }, points);
}

// A row of the table file: the name, CR LF and the score as four bytes, low first.
export function tableRow(name, score) {
  const bytes = [...Buffer.from(name, 'latin1'), 13, 10];
  for (let shift = 0; shift < 32; shift += 8) bytes.push((score >>> shift) & 0xff);
  return bytes;
}

// A table file of these [name, score] rows and empty ones after them, ten rows in all.
export function tableOf(rows) {
  const bytes = [];
  for (let row = 0; row < 10; ++row) bytes.push(...tableRow(...(rows[row] ?? ['', 0])));
  return bytes;
}

// The page's stored values by key; a value of bytes comes back as an array of numbers.
export function storedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('zub', 1);
    request.onupgradeneeded = () => {
      request.result.createObjectStore('files');
      request.result.createObjectStore('locks');
    };
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const database = request.result;
      const transaction = database.transaction('files');
      const store = transaction.objectStore('files');
      const keys = store.getAllKeys();
      const values = store.getAll();
      transaction.oncomplete = () => {
        const files = {};
        keys.result.forEach((key, i) => {
          const value = values.result[i];
          files[key] = value instanceof Uint8Array ? Array.from(value) : value;
        });
        database.close();
        resolve(files);
      };
    };
  }));
}

// Puts `value` under `key` in the page's store `storeName` ("files" or "locks"); a value given
// as an array of numbers is stored as bytes. `undefined` deletes the key.
export function storeValue(page, storeName, key, value) {
  return page.evaluate((storeName, key, value, asBytes) => new Promise((resolve, reject) => {
    const request = indexedDB.open('zub', 1);
    request.onupgradeneeded = () => {
      request.result.createObjectStore('files');
      request.result.createObjectStore('locks');
    };
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const database = request.result;
      const transaction = database.transaction(storeName, 'readwrite');
      const store = transaction.objectStore(storeName);
      if (value === null) {
        store.delete(key);
      } else {
        store.put(asBytes ? new Uint8Array(value) : value, key);
      }
      transaction.oncomplete = () => {
        database.close();
        resolve();
      };
      transaction.onabort = () => reject(transaction.error);
    };
  }), storeName, key, value === undefined ? null : value, Array.isArray(value));
}

// Empties both stores of the page's site: no table, no lock.
export async function clearStorage(page) {
  await page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('zub', 1);
    request.onupgradeneeded = () => {
      request.result.createObjectStore('files');
      request.result.createObjectStore('locks');
    };
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const database = request.result;
      const transaction = database.transaction(['files', 'locks'], 'readwrite');
      transaction.objectStore('files').clear();
      transaction.objectStore('locks').clear();
      transaction.oncomplete = () => {
        database.close();
        resolve();
      };
    };
  }));
}

// A page of the test site, loaded and waiting for the first click or key; `beforeLoad` runs in
// the page before its own scripts (a synthetic pad, a browser without IndexedDB). The errors
// thrown in the page and the console's lines are collected. With `window` the page opens in a
// window of its own, so it stays in view beside the others (a tab behind another is hidden).
// Unless `fresh` is false, the site's storage is emptied before the game starts.
export async function openGame(browser, url, {viewport = [1000, 700], beforeLoad = null, window = false, fresh = true} = {}) {
  const page = await browser.newPage(window ? {type: 'window'} : undefined);
  await page.setViewport({width: viewport[0], height: viewport[1]});
  const errors = [];
  const console = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (line) => console.push(line.text()));
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(url);
  await page.waitForFunction(
      () => document.getElementById('message').textContent.startsWith('Click'), {timeout: 30000});
  if (fresh) await clearStorage(page);
  return {page, errors, console};
}

// The step of the screen sequence (1 title ... 10 the high scores), 0 before the game starts,
// -1 once the page shows its last screen.
export function sequenceStep(page) {
  return page.evaluate(() => {
    if (document.getElementById('again')) return -1;
    return typeof Module._ZubTestSequenceStep === 'function' && Module.calledRun ? Module._ZubTestSequenceStep() : 0;
  });
}

export async function waitForStep(page, wanted, timeout = 30000) {
  const deadline = Date.now() + timeout;
  let step = await sequenceStep(page);
  while (step !== wanted && Date.now() < deadline) {
    await sleep(50);
    step = await sequenceStep(page);
  }
  assert.equal(step, wanted, `the game reached step ${wanted}`);
}

// The table as the game holds it: [name, score] for rows 1 to 10.
export function gameTable(page) {
  return page.evaluate(() => {
    const rows = [];
    for (let row = 1; row <= 10; ++row) {
      rows.push([Module.UTF8ToString(Module._ZubTestScoreName(row)), Module._ZubTestScoreValue(row)]);
    }
    return rows;
  });
}

export function overallScore(page) {
  return page.evaluate(() => Module._ZubTestOverallScore());
}

// Waits until the page shows its last screen; the game has then ended and saved, and nothing of
// it runs on: no sound device, no frame.
export async function waitForTheEnd(page, timeout = 30000) {
  await page.waitForFunction(() => document.getElementById('again') !== null, {timeout});
  assert.match(await page.$eval('#message', (m) => m.textContent), /^The game is over\. Play again$/);
  assert.equal(await page.$eval('#canvas', (c) => getComputedStyle(c).display), 'none');
  // SDL keeps its Web Audio context in Module.SDL2 while the sound device is open.
  assert.deepEqual(await page.evaluate(() => [typeof Module.SDL2, Module.SDL2?.audioContext === undefined]), ['object', true],
      'the sound device was opened and is closed');
  const frames = () => page.evaluate(() => Module._ZubTestFrameCount());
  const last = await frames();
  await sleep(300);
  assert.equal(await frames(), last, 'no frame runs after the end');
}

// ---------------------------------------------------------------- the player's hands

// A pad the page sees through the Gamepad API: a standard-mapping gamepad whose buttons and
// axes the test sets with window.zubPad.set(...). Installed before the page's scripts run.
export function installSyntheticPad() {
  const buttons = Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}));
  const pad = {
    id: 'Zub Test Pad (STANDARD GAMEPAD)',
    index: 0,
    connected: true,
    mapping: 'standard',
    timestamp: 1,
    axes: [0, 0, 0, 0],
    buttons,
    vibrationActuator: null,
  };
  window.zubPad = {
    button(index, down) {
      buttons[index] = {pressed: down, touched: down, value: down ? 1 : 0};
      pad.timestamp += 1;  // a new state is told by a new timestamp, as a real pad's is
    },
    axis(index, value) {
      pad.axes[index] = value;
      pad.timestamp += 1;  // a new state is told by a new timestamp, as a real pad's is
    },
  };
  navigator.getGamepads = () => [pad, null, null, null];
}

// Standard-mapping button numbers.
const PadButtons = {south: 0, east: 1, leftShoulder: 4, rightShoulder: 5, start: 9, up: 12, down: 13};

// The hands a game is played with: the keyboard, the synthetic pad or the mouse. Each knows
// how to click (the left button as each device gives it), shake once right and left, drive and
// type a name.
export function handsFor(page, kind) {
  const key = async (name, down) => (down ? page.keyboard.down(name) : page.keyboard.up(name));
  const button = (name, down) => page.evaluate((index, down) => window.zubPad.button(index, down), PadButtons[name], down);
  const axis = (index, value) => page.evaluate((index, value) => window.zubPad.axis(index, value), index, value);
  const press = async (hold, name) => {
    await hold(name, true);
    await sleep(60);
    await hold(name, false);
    await sleep(60);
  };
  const [width, height] = [page.viewport().width, page.viewport().height];
  const hands = {
    kind,
    // The page starts the game on a click or a key: a browser lets a page play sound only after
    // one, and a pad's button is neither, so a pad player too presses a key first.
    async start() {
      if (kind === 'mouse') {
        await page.mouse.move(width / 2, height / 2);
        return hands.click(1);
      }
      await press(key, 'Space');
    },
    async click(step) {
      if (kind === 'keyboard') return press(key, step % 2 === 0 || step === 9 ? 'Enter' : 'Space');
      if (kind === 'pad') return press(button, step === 1 || step === 9 ? 'start' : 'south');
      await page.mouse.down();
      await sleep(60);
      await page.mouse.up();
      await sleep(60);
    },
    // One swing to the right and back, as the mountain run and the long jump count them.
    async shake() {
      if (kind === 'keyboard') {
        await press(key, 'ArrowRight');
        await press(key, 'ArrowLeft');
      } else if (kind === 'pad') {
        await axis(0, 1);
        await sleep(60);
        await axis(0, -1);
        await sleep(60);
        await axis(0, 0);
      } else {
        await page.mouse.move(width / 2 + 40, height / 2);
        await sleep(34);
        await page.mouse.move(width / 2, height / 2);
        await sleep(34);
      }
    },
    // The road roll: start it, then speed up for `milliseconds`.
    async drive(milliseconds) {
      if (kind === 'pad') {
        await press(button, 'start');
        await button('up', true);
        await sleep(milliseconds);
        await button('up', false);
        return;
      }
      await press(key, 'Space');
      await key('ArrowUp', true);
      await sleep(milliseconds);
      await key('ArrowUp', false);
    },
    async typeName(name) {
      if (kind === 'pad') {
        // The letter picker starts at A and stays on the letter taken: Up or Down, the shorter
        // way round, to the next letter, South to take it, Start to end the name.
        let letter = 0;
        for (const wanted of name) {
          const up = (wanted.charCodeAt(0) - 65 - letter + 26) % 26;
          for (let i = 0; i < (up <= 13 ? up : 26 - up); ++i) await press(button, up <= 13 ? 'up' : 'down');
          await press(button, 'south');
          letter = wanted.charCodeAt(0) - 65;
        }
        await press(button, 'start');
        return;
      }
      for (const letter of name) await press(key, 'Key' + letter);
      await press(key, 'Enter');
    },
    async leaveTable() {
      if (kind === 'pad') return press(button, 'east');
      await press(key, 'Escape');
    },
  };
  return hands;
}

// Plays from the title (the page loaded, the game not started yet) to the high-score table:
// every screen clicked through, each contest played for `contestMs` and then ended with F12,
// the name typed in when the score makes the table. Returns the overall score. With
// `onStep(step)` the test looks at each screen as it comes up, before it is played.
export async function playToTheTable(page, hands, {name = 'ZUB', contestMs = 3000, onStep = null} = {}) {
  await hands.start();
  await waitForStep(page, 1);
  for (let step = 1; step <= 9; ++step) {
    if (onStep) await onStep(step);
    if (step === 3 || step === 5 || step === 7) {
      if (step === 5) {
        await hands.drive(contestMs);
      } else {
        if (step === 3) await hands.click(step);  // the first round waits for a click
        const until = Date.now() + contestMs;
        while (Date.now() < until) await hands.shake();
      }
      await page.keyboard.down('F12');
      await sleep(100);
      await page.keyboard.up('F12');
    } else if (step === 9) {
      await sleep(1500);  // the results tune's lead-in
    }
    // Clicked on until the next screen comes (between rounds, on the last screen of a contest).
    const deadline = Date.now() + 30000;
    while ((await sequenceStep(page)) === step && Date.now() < deadline) {
      await hands.click(step);
      await sleep(150);
    }
    assert.equal(await sequenceStep(page), step + 1, `step ${step} ended`);
  }
  if (onStep) await onStep(10);
  const overall = await overallScore(page);
  const qualifies = (await gameTable(page))[9][1] < overall;
  await sleep(500);
  if (qualifies) await hands.typeName(name);
  await sleep(500);
  return overall;
}
