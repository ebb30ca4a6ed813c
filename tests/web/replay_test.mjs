// The same game in the browser as on Linux: the shell tests' scripted whole games with the fixed
// seed 7 (the mouse, the keyboard alone, a pad alone), played by a Linux build's test_shell with
// its trace (ZUB_REPLAY_DIGEST) and by the test site's page in Chromium
// (tests/web/page_replay.cpp), reach the same contest results and the same table, and the page
// stores the same table bytes as the Linux game saved in scores.dat (the harness leaves them
// beside its trace). How many frames also show the same picture is reported, not required.
// Usage: node --test tests/web/replay_test.mjs   (ZUB_LINUX_BUILD: a Linux build with test_shell,
// default build-tests; ZUB_TEST_SITE: the test site; ZUB_REPLAY_KEEP: a folder to keep both traces in)
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {promisify} from 'node:util';

import {openGame, sourceRoot, storedFiles, TableKey, testSiteFolder} from './game_driver.mjs';
import {launchChromium, serveSite} from './site_server.mjs';

const linuxBuild = process.env.ZUB_LINUX_BUILD ?? path.join(sourceRoot, 'build-tests');
const run = promisify(execFile);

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

// The Linux game's trace and the table file it saved, from the one shell test that plays it;
// the test must pass.
async function linuxTrace(game) {
  const program = path.join(linuxBuild, 'test_shell');
  assert.ok(existsSync(program), `a Linux test_shell in ${linuxBuild} to compare with`);
  const scratch = mkdtempSync(path.join(tmpdir(), 'zub-replay-'));
  try {
    const trace = path.join(scratch, 'trace');
    const {stdout, stderr} = await run(program, [`--gtest_filter=${game}`], {
      env: {...process.env, ZUB_REPLAY_DIGEST: trace},
      timeout: 600000,
    }).catch((failed) => failed);
    assert.match(stdout, /\[ {2}PASSED {2}\] 1 test/, `${game} passes on Linux:\n${stdout}\n${stderr}`);
    return {trace: readFileSync(trace, 'utf8'), table: [...readFileSync(trace + '.table')]};
  } finally {
    rmSync(scratch, {recursive: true, force: true});
  }
}

// The page's trace and the table it stored. Each game plays in a browser context of its own, so
// the three play side by side, all in view, each with storage of its own.
async function browserTrace(hands) {
  const context = await browser.createBrowserContext();
  try {
    const {page, errors} = await openGame(context, site.url);
    await page.evaluate((hands) => {
      document.getElementById('message').style.display = 'none';
      window.zubReplayEnded = false;
      Module.ccall('ZubTestReplay', 'number', ['number', 'number'], [hands, 7], {async: true})
          .then(() => { window.zubReplayEnded = true; });
    }, hands);
    await page.waitForFunction(() => window.zubReplayEnded, {timeout: 600000, polling: 500});
    const trace = await page.evaluate(() => Module.zubReplayTrace);
    const stored = await storedFiles(page);
    assert.deepEqual(errors, []);
    return {trace, stored};
  } finally {
    await context.close();
  }
}

const outcome = (trace) => trace.split('\n').filter((line) => /^(results|row) /.test(line));
const frames = (trace) => trace.split('\n').filter((line) => /^\d+ \d+ [0-9a-f]{16} \d+$/.test(line));

const games = [
  {hands: 0, game: 'GamePlaythrough.AFullGameSavesTheTypedNameWithTheOverallScore'},
  {hands: 1, game: 'Devices/GamePlaythroughWith.OneDeviceAloneSavesTheNameWithTheOverallScore/KeyboardAlone'},
  {hands: 2, game: 'Devices/GamePlaythroughWith.OneDeviceAloneSavesTheNameWithTheOverallScore/PadAlone'},
];

test('the scripted games with a fixed seed end with the same results and the same saved table as on Linux',
    async (context) => {
      const played = await Promise.all(games.map(async ({hands, game}) => {
        const [linux, web] = await Promise.all([linuxTrace(game), browserTrace(hands)]);
        return {hands, game, linux, web};
      }));
      for (const {hands, game, linux: {trace: linux, table}, web} of played) {
        if (process.env.ZUB_REPLAY_KEEP) {
          writeFileSync(path.join(process.env.ZUB_REPLAY_KEEP, `${hands}.linux`), linux);
          writeFileSync(path.join(process.env.ZUB_REPLAY_KEEP, `${hands}.web`), web.trace);
        }
        assert.equal(outcome(linux).length, 11, `${game}: the Linux trace ends with the results and ten rows`);
        assert.deepEqual(outcome(web.trace), outcome(linux), `${game}: results and table`);
        assert.ok(table.length > 60, `${game}: Linux saved a table with a name in it`);
        assert.deepEqual(web.stored, {[TableKey]: table}, `${game}: the saved bytes`);
        const linuxFrames = frames(linux);
        const webFrames = frames(web.trace);
        const steps = (lines) => lines.map((line) => line.split(' ').slice(0, 2).join(' '));
        assert.deepEqual(steps(webFrames), steps(linuxFrames), `${game}: the same screens frame for frame`);
        const samePictures = webFrames.filter((line, i) => line === linuxFrames[i]).length;
        context.diagnostic(`${game}: ${linuxFrames.length} frames, ${samePictures} with the same picture and sounds`);
      }
    });
