// Whole games in Debian's Chromium on the test site (the game of build-web/site with the hooks
// of tests/web/page_hooks.cpp): with the keyboard alone to the saved table and, after a reload,
// the table showing the saved name; the title's tune heard; with a pad through the Gamepad API;
// with the mouse under pointer lock, which holds the game when let go; and the same shake
// counting alike whatever size the page shows the picture at.
// Usage: node --test tests/web/game_test.mjs   (ZUB_TEST_SITE names the test site's folder)
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {
  canvasPixels, gameTable, handsFor, installSyntheticPad, openGame, playToTheTable, readBmp, sequenceStep, sleep,
  storedFiles, TableKey, tableOf, testSiteFolder, waitForStep, waitForTheEnd,
} from './game_driver.mjs';
import {launchChromium, serveSite} from './site_server.mjs';

let site;
let browser;
before(async () => {
  site = await serveSite(testSiteFolder);
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

// Points of a picture the game draws opaque at (left, top), inside `area` [x0, y0, x1, y1] of
// the screen where nothing moves over it, with the pixels the picture has there.
function pointsOf(picture, left, top, area, step) {
  const points = [];
  for (let y = area[1]; y < area[3]; y += step) {
    for (let x = area[0]; x < area[2]; x += step) points.push([x, y]);
  }
  return {points, expected: points.map(([x, y]) => picture.pixel(x - left, y - top))};
}
// The title panel above its typed text, and the mountain run's backdrop below the airship's
// flight and above the runner's slope and the scores.
const titlePanel = pointsOf(readBmp('title_panel.bmp'), 120, 0, [129, 8, 531, 170], 23);
const mountainBackdrop = pointsOf(readBmp('mountain_backdrop.bmp'), 0, 0, [10, 110, 630, 230], 31);
// The introduction's caption that asks for the button of the device in hand.
const keysCaption = pointsOf(readBmp('intro_caption_keys.bmp'), 226, 327, [226, 327, 429, 344], 5);
const padCaption = pointsOf(readBmp('intro_caption_pad.bmp'), 226, 327, [226, 327, 429, 344], 5);

// The picture's points as they should be, within a few seconds (a screen's first frame comes
// once its tune has loaded).
async function expectPicture(page, {points, expected}, what) {
  const deadline = Date.now() + 5000;
  let shown = await canvasPixels(page, points);
  while (JSON.stringify(shown) !== JSON.stringify(expected) && Date.now() < deadline) {
    await sleep(50);
    shown = await canvasPixels(page, points);
  }
  assert.deepEqual(shown, expected, `${what} is on the canvas pixel for pixel`);
}

function frameCount(page) {
  return page.evaluate(() => Module._ZubTestFrameCount());
}

// 1 to 3 the mountain run's rounds, 4 the road roll, 5 to 7 the long jump's attempts.
function contestResult(page, part) {
  return page.evaluate((part) => Module._ZubTestContestResult(part), part);
}

test('the keyboard alone plays from the title to the saved table, and after a reload the table shows it', async () => {
  const {page, errors} = await openGame(browser, site.url);
  const keyboard = handsFor(page, 'keyboard');
  const overall = await playToTheTable(page, keyboard, {
    name: 'KEYS',
    onStep: async (step) => {
      if (step === 1) await expectPicture(page, titlePanel, 'the title panel');
      if (step === 2) await expectPicture(page, keysCaption, 'the caption asking for Space or Return');
      if (step === 3) await expectPicture(page, mountainBackdrop, 'the mountain run\'s backdrop');
      // Keys never capture the mouse: Escape then reaches the game, not the browser's lock.
      if (step === 10) assert.equal(await page.evaluate(() => document.pointerLockElement), null, 'the pointer is free');
    },
  });
  assert.ok(overall > 0, 'the contests scored');
  await keyboard.leaveTable();
  await waitForTheEnd(page);
  assert.deepEqual(await storedFiles(page), {[TableKey]: tableOf([['KEYS', overall]])}, 'saved before the game ended');

  // A new game in the reloaded page starts with the saved table, and its own row joins it.
  await page.reload();
  await page.waitForFunction(() => document.getElementById('message').textContent.startsWith('Click'));
  const second = await playToTheTable(page, keyboard, {name: 'AGAIN', contestMs: 1500});
  assert.ok(second > 0);
  // A new score goes above the equal ones.
  const rows = second >= overall ? [['AGAIN', second], ['KEYS', overall]] : [['KEYS', overall], ['AGAIN', second]];
  assert.deepEqual(await gameTable(page), padRows(rows), 'the table shown');
  await keyboard.leaveTable();
  await waitForTheEnd(page);
  assert.deepEqual(await storedFiles(page), {[TableKey]: tableOf(rows)});
  assert.deepEqual(errors, []);
  await page.close();
});

// SDL plays the page's sound through a script processor node: an analyser beside the speakers
// hears what it plays. The level is the RMS of the last 2048 samples, of full scale.
async function listenToTheSound(page) {
  await page.waitForFunction(() => Module.SDL2?.audio?.scriptProcessorNode !== undefined, {timeout: 10000});
  await page.evaluate(() => {
    window.zubAnalyser = Module.SDL2.audioContext.createAnalyser();
    window.zubAnalyser.fftSize = 2048;
    Module.SDL2.audio.scriptProcessorNode.connect(window.zubAnalyser);
  });
}
function soundLevel(page) {
  return page.evaluate(() => {
    const samples = new Float32Array(window.zubAnalyser.fftSize);
    window.zubAnalyser.getFloatTimeDomainData(samples);
    return Math.sqrt(samples.reduce((sum, sample) => sum + sample * sample, 0) / samples.length);
  });
}
function musicBytesMixed(page) {
  return page.evaluate(() => Module._ZubTestMusicBytesWritten());
}

test('the title\'s tune is heard, and the sound device keeps its ring filled past the first two seconds', async () => {
  const {page, errors} = await openGame(browser, site.url);
  await page.keyboard.press('KeyA');
  await waitForStep(page, 1);
  await listenToTheSound(page);
  // The title plays no sound effect: what is heard there is its tune.
  const before = await musicBytesMixed(page);
  const started = Date.now();
  const levels = [];
  for (let i = 0; i < 40; ++i) {
    await sleep(100);
    levels.push(await soundLevel(page));
  }
  const mixed = (await musicBytesMixed(page)) - before;
  const elapsed = (Date.now() - started) / 1000;
  assert.ok(levels.filter((level) => level > 0.01).length >= 30, `the tune is heard: levels ${levels.map((l) => l.toFixed(3))}`);
  assert.ok(levels.every((level) => level < 1), 'and it does not clip');
  // Over four seconds of listening, twice what the ring holds: the device's callback must have
  // had the output mix the tune on (16-bit stereo at 44100 Hz) as fast as it was played.
  const seconds = mixed / (44100 * 4);
  assert.ok(Math.abs(seconds - elapsed) < 0.75, `the output mixed ${seconds.toFixed(2)} s of music in ${elapsed.toFixed(2)} s`);
  assert.deepEqual(errors, []);
  await page.close();
});

function padRows(rows) {
  return Array.from({length: 10}, (_, i) => rows[i] ?? ['', 0]);
}

// F12, which ends a contest early, is a key: the pad player presses it, and a key to start the
// page, and nothing else of the keyboard.
test('a pad through the Gamepad API shakes, drives, picks the name letter by letter and leaves the table', async () => {
  const {page, errors} = await openGame(browser, site.url, {beforeLoad: installSyntheticPad});
  const pad = handsFor(page, 'pad');
  let shaken = 0;
  let driven = 0;
  const overall = await playToTheTable(page, pad, {
    name: 'PAD',
    onStep: async (step) => {
      // The pad's clicks after each contest make it the device in hand, as its caption shows.
      if (step === 4) {
        shaken = await contestResult(page, 1);
        await expectPicture(page, padCaption, 'the caption asking for the pad\'s button');
      }
      if (step === 6) driven = await contestResult(page, 4);
    },
  });
  assert.ok(shaken > 0, 'the stick\'s swings pushed the athlete up the mountain');
  assert.ok(driven > 0, 'the d-pad drove along the road');
  await pad.leaveTable();
  await waitForTheEnd(page);
  assert.deepEqual(await storedFiles(page), {[TableKey]: tableOf([['PAD', overall]])});
  assert.deepEqual(errors, []);
  await page.close();
});

test('the mouse shakes under pointer lock; letting the lock go holds the game and a click brings it back', async () => {
  const {page, errors} = await openGame(browser, site.url);
  const mouse = handsFor(page, 'mouse');
  const locked = () => page.evaluate(() => document.pointerLockElement?.id ?? null);
  let held = null;
  const overall = await playToTheTable(page, mouse, {
    name: 'MOUSE',
    onStep: async (step) => {
      if (step !== 4) return;
      // Between the contests: the lock let go as Escape lets it go in a browser.
      assert.equal(await locked(), 'canvas', 'the game\'s clicks took the pointer lock');
      await page.evaluate(() => document.exitPointerLock());
      await sleep(300);
      const before = await frameCount(page);
      await sleep(1000);
      held = (await frameCount(page)) - before;
      assert.equal(await sequenceStep(page), 4);
      await mouse.click(4);  // brings the game back and takes the lock again
      const back = await frameCount(page);
      await sleep(500);
      assert.ok((await frameCount(page)) > back, 'running again after the click');
      assert.equal(await locked(), 'canvas');
    },
  });
  assert.equal(held, 0, 'no frame ran while the lock was let go');
  await mouse.leaveTable();
  await waitForTheEnd(page);
  assert.deepEqual(await storedFiles(page), {[TableKey]: tableOf([['MOUSE', overall]])});
  assert.deepEqual(errors, []);
  await page.close();
});

test('a shake counts alike whatever size the page shows the picture at', async () => {
  // The same small swings, 8 pixels each way, with the picture at its own size and at twice it.
  for (const viewport of [[1000, 700], [1400, 1000]]) {
    const {page, errors} = await openGame(browser, site.url, {viewport});
    const mouse = handsFor(page, 'mouse');
    await mouse.start();
    await waitForStep(page, 1);
    for (const step of [1, 2]) {
      while ((await sequenceStep(page)) === step) await mouse.click(step);
    }
    await waitForStep(page, 3);
    await mouse.click(3);
    const [x, y] = [viewport[0] / 2, viewport[1] / 2];
    const until = Date.now() + 3000;
    while (Date.now() < until) {
      await page.mouse.move(x + 8, y);
      await sleep(17);
      await page.mouse.move(x, y);
      await sleep(17);
    }
    assert.ok((await contestResult(page, 1)) > 0, `swings of 8 pixels pushed the athlete at ${viewport}`);
    assert.deepEqual(errors, []);
    await page.close();
  }
});
