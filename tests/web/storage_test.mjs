// The high-score table in the browser's storage, on the test site in Debian's Chromium: stored
// tables read as the desktop reads its file, damaged ones written back whole; a browser without
// IndexedDB plays on without a table; a save waits while another tab holds the lock and joins
// that tab's table; two tabs saving at once keep both rows.
// Usage: node --test tests/web/storage_test.mjs   (ZUB_TEST_SITE names the test site's folder)
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {
  gameTable, handsFor, openGame, playToTheTable, sequenceStep, sleep, storedFiles, storeValue, TableKey, tableOf,
  tableRow, testSiteFolder, waitForStep, waitForTheEnd,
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

const bytesOf = (text) => [...Buffer.from(text, 'latin1')];
const rowsOf = (count) => Array.from({length: count}, (_, i) => [`ROW${i + 1}`, 1000 - i]);

// A game whose contests score nothing, so it leaves the table as it found it, saved on leaving.
async function playWithoutScoring(page) {
  const keyboard = handsFor(page, 'keyboard');
  const overall = await playToTheTable(page, keyboard, {contestMs: 0});
  assert.equal(overall, 0, 'the contests were ended before they scored');
  const shown = await gameTable(page);
  await keyboard.leaveTable();
  await waitForTheEnd(page);
  return shown;
}

test('a stored table is read as the desktop reads its file, and written back whole', async () => {
  const cases = [
    {
      what: 'a missing table: ten empty rows',
      stored: undefined,
      rows: [],
    },
    {
      // A name ended by LF alone, and a score cut short (its high bytes read as zero).
      what: 'a damaged table',
      stored: [...tableRow('AB', 500), ...bytesOf('CD\n'), 0x01, 0x02],
      rows: [['CD', 0x0201], ['AB', 500]],
    },
    {
      what: 'twelve rows: all kept',
      stored: tableOf(rowsOf(10)).concat(tableRow('ELEVEN', 3), tableRow('TWELVE', 2)),
      rows: rowsOf(10),
      written: tableOf(rowsOf(10)).concat(tableRow('ELEVEN', 3), tableRow('TWELVE', 2)),
    },
    {
      what: 'something else than bytes under the table\'s name: no rows',
      stored: 'not a table',
      rows: [],
    },
  ];
  for (const {what, stored, rows, written} of cases) {
    const {page, errors} = await openGame(browser, site.url);
    if (stored !== undefined) await storeValue(page, 'files', TableKey, stored);
    const shown = await playWithoutScoring(page);
    assert.deepEqual(shown, Array.from({length: 10}, (_, i) => rows[i] ?? ['', 0]), `${what}: the rows shown`);
    assert.deepEqual(await storedFiles(page), {[TableKey]: written ?? tableOf(rows)}, `${what}: the table saved`);
    assert.deepEqual(errors, [], what);
    await page.close();
  }
});

test('without IndexedDB the game plays to its end with an empty table and says it was not saved', async () => {
  const {page, errors, console} = await openGame(browser, site.url, {
    beforeLoad: () => Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true}),
    fresh: false,
  });
  const shown = await playWithoutScoring(page);
  assert.deepEqual(shown, Array.from({length: 10}, () => ['', 0]));
  assert.ok(console.some((line) => /^zub: the high scores were not saved: .*IndexedDB/.test(line)), console.join('\n'));
  assert.deepEqual(errors, []);
  await page.close();
});

// Plays to the table with a score and the name typed; resolves when the table is up.
async function playToTheTableAs(page, name) {
  const keyboard = handsFor(page, 'keyboard');
  const overall = await playToTheTable(page, keyboard, {name, contestMs: 1500});
  assert.ok(overall > 0);
  await waitForStep(page, 10);
  return {keyboard, overall};
}

test('a save waits while another tab holds the lock, then joins the table that tab saved', async () => {
  const cases = [
    {what: 'the other tab lets go', lease: 60000, letsGo: true},
    {what: 'the other tab was closed holding it: its lease runs out', lease: 3000, letsGo: false},
  ];
  for (const {what, lease, letsGo} of cases) {
    const {page, errors} = await openGame(browser, site.url);
    const {keyboard, overall} = await playToTheTableAs(page, 'WAITER');
    await storeValue(page, 'locks', TableKey, {owner: 'another tab', until: Date.now() + lease});
    await keyboard.leaveTable();
    await sleep(1000);
    assert.equal(await sequenceStep(page), 10, `${what}: still on the table, waiting`);
    assert.deepEqual(await storedFiles(page), {}, `${what}: nothing written meanwhile`);
    // Meanwhile the other tab saves a table of its own.
    const theirs = [['OTHER', overall + 1000]];
    await storeValue(page, 'files', TableKey, tableOf(theirs));
    if (letsGo) await storeValue(page, 'locks', TableKey, undefined);
    await waitForTheEnd(page, 15000);
    assert.deepEqual(await storedFiles(page), {[TableKey]: tableOf([...theirs, ['WAITER', overall]])}, what);
    assert.deepEqual(errors, [], what);
    await page.close();
  }
});

test('two tabs leaving their tables at once keep both rows', async () => {
  const first = await openGame(browser, site.url, {window: true});
  const second = await openGame(browser, site.url, {window: true, fresh: false});
  const [a, b] = await Promise.all([playToTheTableAs(first.page, 'TABA'), playToTheTableAs(second.page, 'TABB')]);
  await Promise.all([a.keyboard.leaveTable(), b.keyboard.leaveTable()]);
  await Promise.all([waitForTheEnd(first.page), waitForTheEnd(second.page)]);
  const rows = [['TABA', a.overall], ['TABB', b.overall]].sort((x, y) => y[1] - x[1]);
  const stored = (await storedFiles(first.page))[TableKey];
  // Of equal scores, the one saved last is on top: either order is right then.
  const either = [tableOf(rows), tableOf([rows[1], rows[0]])];
  assert.ok(either.some((table) => JSON.stringify(table) === JSON.stringify(stored)),
      `both rows are in the table: ${Buffer.from(stored ?? []).toString('latin1')}`);
  if (rows[0][1] !== rows[1][1]) assert.deepEqual(stored, tableOf(rows));
  assert.deepEqual([...first.errors, ...second.errors], []);
  await first.page.close();
  await second.page.close();
});
