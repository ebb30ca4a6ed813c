// The browser build in Debian's Chromium, driven through the DevTools protocol: the page loads
// and asks for a click or a key, fits the canvas by whole multiples, starts the game on either,
// shows the title's picture, holds the game while the tab is hidden, and goes full screen.
// Usage: node --test tests/web/page_test.mjs   (ZUB_SITE names the site folder; default build-web/site)
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {canvasPixels, readBmp, siteFolder} from './game_driver.mjs';
import {launchChromium, serveSite} from './site_server.mjs';

// The title panel as the game draws it, opaque at (120, 0).
const panel = readBmp('title_panel.bmp');
const PanelX = 120;

let site;
let browser;
before(async () => {
  site = await serveSite(siteFolder);
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

async function openPage(width, height) {
  const page = await browser.newPage();
  await page.setViewport({width, height});
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(site.url);
  await page.waitForFunction(
      () => document.getElementById('message').textContent.startsWith('Click'), {timeout: 30000});
  return {page, errors};
}

// A digest of the whole canvas, to tell whether the game drew anything new.
function canvasDigest(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let hash = 2166136261;
    for (let i = 0; i < data.length; i += 3) hash = Math.imul(hash ^ data[i], 16777619);
    return hash >>> 0;
  });
}

// Points of the title panel above its info-page text, and of the black beside it.
const panelPoints = [];
for (let y = 8; y < 170; y += 23) {
  for (let x = PanelX + 9; x < PanelX + panel.width; x += 37) panelPoints.push([x, y]);
}
const besidePoints = [[40, 100], [60, 400], [600, 60], [630, 470]];

async function waitForTitle(page) {
  const expected = panelPoints.map(([x, y]) => panel.pixel(x - PanelX, y));
  const deadline = Date.now() + 30000;
  let shown = [];
  while (Date.now() < deadline) {
    shown = await canvasPixels(page, panelPoints);
    if (JSON.stringify(shown) === JSON.stringify(expected)) break;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.deepEqual(shown, expected, 'the title panel is on the canvas pixel for pixel');
  assert.deepEqual(await canvasPixels(page, besidePoints), besidePoints.map(() => [0, 0, 0]), 'black beside it');
}

async function changesWithin(page, milliseconds) {
  const first = await canvasDigest(page);
  const deadline = Date.now() + milliseconds;
  while (Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    if ((await canvasDigest(page)) !== first) return true;
  }
  return false;
}

test('the page fits the canvas by whole multiples, centred, and asks for a click or a key', async () => {
  const cases = [
    {viewport: [1400, 1000], size: [1280, 960], at: [60, 20]},
    {viewport: [1000, 700], size: [640, 480], at: [180, 110]},
    {viewport: [1920, 1080], size: [1280, 960], at: [320, 60]},
    {viewport: [2000, 1500], size: [1920, 1440], at: [40, 30]},
  ];
  for (const {viewport, size, at} of cases) {
    const {page, errors} = await openPage(...viewport);
    const box = await page.$eval('#canvas', (canvas) => {
      const rect = canvas.getBoundingClientRect();
      return {
        rect: [rect.width, rect.height, rect.left, rect.top],
        backing: [canvas.width, canvas.height],
        rendering: getComputedStyle(canvas).imageRendering,
        page: getComputedStyle(document.body).backgroundColor,
      };
    });
    assert.deepEqual(box.rect, [...size, ...at], `viewport ${viewport}`);
    assert.deepEqual(box.backing, [640, 480]);
    assert.equal(box.rendering, 'pixelated');
    assert.equal(box.page, 'rgb(0, 0, 0)');
    const message = await page.$eval('#message', (m) => [m.textContent, getComputedStyle(m).display]);
    assert.match(message[0], /^Click or press a key to play/);
    assert.notEqual(message[1], 'none');
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test('a click starts the game: the title screen shows its panel and runs', async () => {
  const {page, errors} = await openPage(1400, 1000);
  assert.equal(await changesWithin(page, 500), false, 'nothing runs before the click');
  await page.mouse.click(700, 500);
  await waitForTitle(page);
  assert.equal(await page.$eval('#message', (m) => getComputedStyle(m).display), 'none');
  assert.ok(await changesWithin(page, 3000), 'the info page is typed out');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a key starts the game as well', async () => {
  const {page, errors} = await openPage(1000, 700);
  await page.keyboard.press('KeyA');
  await waitForTitle(page);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a hidden tab holds the game until the page has the focus again', async () => {
  const {page, errors} = await openPage(1000, 700);
  await page.mouse.click(500, 350);
  await waitForTitle(page);
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', {value: true, configurable: true});
    Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));  // no blur: the hidden page alone holds it
  });
  await new Promise((resolve) => setTimeout(resolve, 300));  // the frame under way ends
  assert.equal(await changesWithin(page, 1500), false, 'held while hidden');
  await page.evaluate(() => {
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
    window.dispatchEvent(new Event('focus'));
  });
  assert.ok(await changesWithin(page, 3000), 'going on once back');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a double-click and Alt+Enter toggle full screen, as Alt+Enter does on the desktop', async () => {
  const {page, errors} = await openPage(1000, 700);
  await page.mouse.click(500, 350);
  await waitForTitle(page);
  const fullScreen = () => page.evaluate(() => document.fullscreenElement !== null);
  await page.mouse.click(500, 350, {count: 2});
  await page.waitForFunction(() => document.fullscreenElement !== null, {timeout: 5000});
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await page.waitForFunction(() => document.fullscreenElement === null, {timeout: 5000});
  assert.equal(await fullScreen(), false);
  assert.deepEqual(errors, []);
  await page.close();
});

test('Escape in a contest ends the game: the last screen offers a new one, and nothing runs on', async () => {
  const {page, errors} = await openPage(1000, 700);
  await page.keyboard.press('Space');
  await waitForTitle(page);
  // Space leaves the title and the introduction as a click does (once each screen takes
  // clicks); Escape does nothing there, and ends the game once the contest is being played.
  const over = () => page.evaluate(() => document.getElementById('again') !== null);
  const deadline = Date.now() + 40000;
  while (!(await over()) && Date.now() < deadline) {
    await page.keyboard.press('Space');
    await new Promise((resolve) => setTimeout(resolve, 200));
    await page.keyboard.press('Escape');
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  assert.ok(await over(), 'the last screen is shown');
  assert.match(await page.$eval('#message', (m) => m.textContent), /^The game is over\. Play again$/);
  assert.equal(await page.$eval('#canvas', (c) => getComputedStyle(c).display), 'none');
  // The sound device is closed, and the page is idle: no frame loop wakes it any more.
  // SDL keeps its Web Audio context in Module.SDL2 while the sound device is open.
  assert.deepEqual(await page.evaluate(() => [typeof Module.SDL2, Module.SDL2?.audioContext === undefined]), ['object', true]);
  await page.click('#again');
  await page.waitForFunction(
      () => document.getElementById('message').textContent.startsWith('Click'), {timeout: 30000});
  assert.deepEqual(errors, []);
  await page.close();
});
