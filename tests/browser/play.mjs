// The browser build in a real, headless browser: the page's simulation must print what the
// native tool prints, and a run played with scripted touches through the page must judge
// every tap as played and show the board. Text typed through the page (an input method's
// composition too) must reach the feedback popup's fields, in Japanese, and F11 must switch
// the page's full screen. Prints the page's figures (download size, start to first frame,
// frame times, the sound's reported latency).
//
//   node play.mjs WEB_BUILD NATIVE_CLI ASSETS SCREENSHOT
//
// Exits 0 when every check holds, 1 when one fails, 77 when no browser is installed.
import {execFileSync} from 'node:child_process';
import {existsSync, readFileSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {extname, join, normalize} from 'node:path';
import {gzipSync} from 'node:zlib';

const [webBuild, nativeCli, assets, screenshotPath] = process.argv.slice(2);
const kSong = 'sample_ode';
// Bots and seeds: the sloppy and random bots draw their aim and timing from the seed.
const kRuns = [['perfect', 1], ['sloppy', 3], ['random', 7]];
const kTaps = 14;
const kBrowsers = [process.env.KEYFALL_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']
                      .filter(Boolean);

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) {
    failures += 1;
  }
}

const browserPath = kBrowsers.find((path) => existsSync(path));
if (!browserPath) {
  console.log('skip: no Chromium installed');
  process.exit(77);
}
let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch (error) {
  console.log('FAIL puppeteer-core is not installed next to this script: ' + error.message);
  process.exit(1);
}

// The build folder as static files on 127.0.0.1.
const kTypes = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream'};
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
  const file = join(webBuild, path === '/' ? 'index.html' : path);
  if (!file.startsWith(webBuild) || !existsSync(file) || statSync(file).isDirectory()) {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, {'Content-Type': kTypes[extname(file)] || 'application/octet-stream'});
  response.end(readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await puppeteer.launch({
  executablePath: browserPath,
  headless: true,
  args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--use-angle=swiftshader',
         '--enable-unsafe-swiftshader', '--disable-background-timer-throttling'],
});

try {
  // 1. The page's headless run prints the native tool's line, seed for seed.
  for (const [bot, seed] of kRuns) {
    const page = await browser.newPage();
    await page.goto(`${origin}/index.html?simulate=${kSong}&bot=${bot}&seed=${seed}`);
    await page.waitForFunction(() => document.getElementById('result').textContent !== '',
                               {timeout: 120000});
    const inPage = await page.$eval('#result', (element) => element.textContent);
    const native = execFileSync(nativeCli, ['simulate', '--bundle',
                                            join(assets, 'songs', kSong + '.json'),
                                            '--json', '--bot', bot, '--seed', String(seed)])
                       .toString().trim();
    check(inPage === native, `${bot} bot, seed ${seed}: the page's simulation ${inPage} matches ${native}`);
    await page.close();
  }

  // 2. The whole game: home, the song's Play button, the start tile and the tiles after it,
  // each tapped with a finger where the page says the next tile is.
  const page = await browser.newPage();
  await page.setViewport({width: 540, height: 960, hasTouch: true, isMobile: true});
  const log = [];
  page.on('console', (message) => log.push(message.text()));
  const opened = Date.now();
  await page.goto(`${origin}/index.html`);
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun &&
                                   document.getElementById('status').textContent === '',
                             {timeout: 60000});
  const firstFrame = Date.now() - opened;
  const state = async () => JSON.parse(await page.evaluate(
      () => Module.ccall('keyfall_run_state', 'string', [], [])));
  // Popups the home screen opens on a first visit (the daily reward) are closed as a
  // player would; then the first row's Play button (canvas 1080x1920: 880, 726).
  const kPopupClose = {DailyRewardPopUp: [270, 822]};
  const settleHome = async () => {
    await page.waitForFunction(
        () => JSON.parse(Module.ccall('keyfall_run_state', 'string', [], [])).scene === 'HomeUI',
        {timeout: 60000});
    for (let settled = 0, wait = 0; settled < 6 && wait < 80; ++wait) {
      await new Promise((resolve) => setTimeout(resolve, 250));
      const top = (await state()).scene;
      if (kPopupClose[top]) {
        await page.touchscreen.tap(...kPopupClose[top]);
        settled = 0;
      } else {
        settled = top === 'HomeUI' ? settled + 1 : 0;
      }
    }
  };
  await settleHome();
  check((await state()).scene === 'HomeUI', 'the home screen is on top');
  await page.touchscreen.tap(440, 363);
  const playTapped = Date.now();
  await page.waitForFunction(() => Module.ccall('keyfall_next_tap', 'string', [], []) !== 'null',
                             {timeout: 60000});
  const frameTimes = page.evaluate(() => new Promise((resolve) => {
    const times = [];
    let last = performance.now();
    const step = (now) => {
      times.push(now - last);
      last = now;
      if (times.length < 300) {
        requestAnimationFrame(step);
      } else {
        resolve(times);
      }
    };
    requestAnimationFrame(step);
  }));
  // A finger taps a tile once it is well on the screen, as a player's would.
  const nextOnScreen = async () => {
    for (let wait = 0; wait < 100; ++wait) {
      const point = JSON.parse(await page.evaluate(
          () => Module.ccall('keyfall_next_tap', 'string', [], [])));
      if (point && point[1] > 120 && point[1] < 940) {
        return point;
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    return null;
  };
  // The start tile first, again until the run moves: it takes taps once the song and the
  // piano are ready.
  let taps = 0;
  let moving = false;
  for (let attempt = 0; attempt < 40 && !moving; ++attempt) {
    const point = await nextOnScreen();
    if (point) {
      await page.touchscreen.tap(point[0], point[1]);
    }
    await new Promise((resolve) => setTimeout(resolve, 500));
    moving = (await state()).state === 2;
  }
  check(moving, 'the start tile started the run');
  const readyAt = Date.now();
  // Then each tile once it is on the screen, the next one after the board judged this one.
  for (let i = 0; i < kTaps && moving; ++i) {
    const point = await nextOnScreen();
    if (!point) {
      break;
    }
    const before = (await state()).judgements.length;
    await page.touchscreen.tap(point[0], point[1]);
    taps += 1;
    for (let wait = 0; wait < 40 && (await state()).judgements.length === before; ++wait) {
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
  }
  const run = await state();
  const played = run.judgements.filter((j) => j.kind === 'played').length;
  const wrong = run.judgements.filter((j) => j.kind !== 'played').length;
  check(run.scene === 'MainGame', `the run is on the game screen (${run.scene})`);
  check(taps === kTaps && played === kTaps,
        `${taps} scripted taps after the start tile, ${played} tiles played`);
  check(wrong === 0, `no wrong tap and no miss (${wrong})`);
  await page.screenshot({path: screenshotPath});
  // The board is drawn: the canvas shows many colours, not one fill.
  const colours = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length; i += 4 * 97) {
      seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    }
    return seen.size;
  });
  check(colours > 20, `the screenshot of the board holds ${colours} colours`);

  const times = (await frameTimes).slice(10).sort((a, b) => a - b);
  const p = (q) => times[Math.min(times.length - 1, Math.floor(q / 100 * times.length))];
  const latency = await page.evaluate(() => Module.ccall('keyfall_audio_latency', 'number', [], []));
  let bytes = 0;
  let gzipped = 0;
  for (const name of ['index.html', 'index.js', 'index.wasm', 'index.data']) {
    const content = readFileSync(join(webBuild, name));
    bytes += content.length;
    gzipped += gzipSync(content, {level: 9}).length;
  }
  console.log(`figure: download ${(bytes / 1e6).toFixed(2)} MB, gzip ${(gzipped / 1e6).toFixed(2)} MB`);
  console.log(`figure: page load to first frame ${firstFrame} ms`);
  console.log(`figure: the song's Play tap to the run started (song and piano loaded, start tile tapped) ${readyAt - playTapped} ms`);
  const memory = await page.evaluate(() => typeof wasmMemory !== 'undefined' ? wasmMemory.buffer.byteLength : -1);
  console.log(`figure: WebAssembly memory during the run ${(memory / 1048576).toFixed(0)} MiB`);
  console.log(`figure: frame ms p50 ${p(50).toFixed(2)} p99 ${p(99).toFixed(2)} max ${times[times.length - 1].toFixed(2)}`);
  console.log(`figure: Web Audio output latency (buffer + base + output) ${(latency * 1000).toFixed(1)} ms`);
  const work = await page.evaluate(() => [50, 99].map(
      (q) => Module.ccall('keyfall_frame_ms', 'number', ['number'], [q])));
  console.log(`figure: the game's own work per frame (update and drawing) ms p50 ${work[0].toFixed(2)} p99 ${work[1].toFixed(2)}`);
  const delay = await page.evaluate(() => [50, 99].map(
      (q) => Module.ccall('keyfall_press_delay_ms', 'number', ['number', 'number'], [q, 0])));
  const handler = await page.evaluate(() => [50, 99].map(
      (q) => Module.ccall('keyfall_press_delay_ms', 'number', ['number', 'number'], [q, 1])));
  console.log(`figure: page handler to the frame that plays it ms p50 ${handler[0].toFixed(1)} p99 ${handler[1].toFixed(1)}`);
  // A sound started in a frame waits for the processor's next buffer (half a buffer on
  // average), then the reported output latency.
  const bufferMs = 1024 / 48;
  console.log(`figure: touch event to the frame that plays it ms p50 ${delay[0].toFixed(1)} p99 ${delay[1].toFixed(1)}`);
  console.log(`figure: tap to sound ms, median ${(delay[0] + bufferMs / 2 + latency * 1000).toFixed(1)} ` +
              `(event to frame + half a ${bufferMs.toFixed(1)} ms buffer + reported output latency)`);
  const firstFrameLine = log.find((line) => line.includes('First frame at'));
  if (firstFrameLine) {
    console.log('figure: ' + firstFrameLine.trim());
  }

  // 3. The player's folder outlives the page: the device identifier written on the first
  // visit is read back from IndexedDB before the game starts on the next.
  const readId = () => page.evaluate(() => {
    try {
      return new TextDecoder().decode(Module.FS.readFile('/data/device-id'));
    } catch (error) {
      return '';
    }
  });
  const firstId = await readId();
  await page.waitForFunction(() => !document.hidden, {timeout: 5000});
  await new Promise((resolve) => setTimeout(resolve, 1000));  // the write-back finishes
  await page.reload();
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun &&
                                   document.getElementById('status').textContent === '',
                             {timeout: 60000});
  const secondId = await readId();
  check(firstId.length === 32 && secondId === firstId,
        `the player's folder is kept across page loads (${firstId} then ${secondId})`);

  // 4. Typing, in Japanese: the language from the settings' list, then the feedback
  // popup's fields tapped with a finger and typed into through the page.
  await settleHome();
  check((await state()).scene === 'HomeUI', 'the home screen is on top again');
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const openPopup = (name) => page.evaluate(
      (scene) => Module.ccall('keyfall_open_popup', 'number', ['string'], [scene]), name);
  const settle = async (scene) => {
    for (let wait = 0; wait < 40 && (await state()).scene !== scene; ++wait) {
      await sleep(100);
    }
    await sleep(700);  // the popup's opening motion
  };
  check(await openPopup('ChooseLanguagePopUp') === 1, 'the page opens the language list');
  await settle('ChooseLanguagePopUp');
  await page.touchscreen.tap(270, 520);  // the list's second row
  await sleep(300);
  check((await state()).language === 'Japanese', `the game speaks ${(await state()).language}`);
  await page.keyboard.press('Escape');
  await settle('HomeUI');
  check(await openPopup('FeedbackPopup') === 1, 'the page opens the feedback popup');
  await settle('FeedbackPopup');
  const boxId = () => page.evaluate(() => document.activeElement && document.activeElement.id);
  // What has the focus as the finger's touchend is over: a phone shows its keyboard only
  // for a focus given inside the touch, not in a later frame.
  await page.evaluate(() => window.addEventListener('touchend', () => {
    window.focusAtTouchEnd = document.activeElement && document.activeElement.id;
  }));
  // The message field (canvas 1080x1920 at half scale: 60-480 wide, 390-450 high).
  await page.touchscreen.tap(270, 420);
  const focusAtTouchEnd = await page.evaluate(() => window.focusAtTouchEnd);
  check(focusAtTouchEnd === 'keyfall-text',
        `the finger on the field gave the page's text box the focus inside the touch (${focusAtTouchEnd})`);
  await sleep(200);
  check((await state()).typing === '', 'the message field has the focus');
  const box = await page.evaluate(() => {
    const r = document.getElementById('keyfall-text').getBoundingClientRect();
    return [r.left, r.top, r.right, r.bottom];
  });
  check(box[0] >= 55 && box[2] <= 485 && box[1] >= 385 && box[3] <= 455,
        `the text box stands over the field (${box.map((v) => v.toFixed(0))})`);
  await page.keyboard.type('Clair de lune ');
  await sleep(200);
  const session = await page.createCDPSession();
  await session.send('Input.imeSetComposition', {text: 'つき', selectionStart: 2, selectionEnd: 2});
  await sleep(200);
  const composing = (await state()).typing;
  await session.send('Input.insertText', {text: '月の光'});
  await sleep(200);
  const committed = (await state()).typing;
  check(composing === 'Clair de lune ' && committed === 'Clair de lune 月の光',
        `typed and composed text arrives once committed ("${composing}", then "${committed}")`);
  await page.keyboard.press('Backspace');
  await sleep(200);
  check((await state()).typing === 'Clair de lune 月の', `Backspace erases a character ("${(await state()).typing}")`);
  await page.keyboard.press('d');  // a column key is a letter while typing
  await sleep(200);
  check((await state()).typing === 'Clair de lune 月のd', 'a column key types its letter');
  await page.screenshot({path: screenshotPath.replace(/\.png$/, '-japanese.png')});
  await page.keyboard.press('Enter');
  await sleep(200);
  check((await state()).typing === null && await boxId() !== 'keyfall-text',
        'Enter ends the typing and lets the text box go');
  await page.touchscreen.tap(270, 540);  // the e-mail field
  await page.keyboard.type('me@example.com');
  await sleep(200);
  check((await state()).typing === 'me@example.com', `the e-mail field takes its own text (${(await state()).typing})`);
  await page.touchscreen.tap(270, 300);  // the popup's subtitle
  await sleep(200);
  check((await state()).typing === null && (await state()).scene === 'FeedbackPopup',
        'a tap beside the fields ends the typing, the popup stays');

  // 5. F11 switches the page's full screen, as the desktop game's window.
  const fullScreen = () => page.evaluate(() => document.fullscreenElement !== null);
  await page.keyboard.press('F11');
  await sleep(300);
  const entered = await fullScreen();
  await page.keyboard.press('F11');
  await sleep(300);
  check(entered && !(await fullScreen()), 'F11 enters full screen and leaves it');
  await page.close();
} catch (error) {
  check(false, 'the browser test ran to its end: ' + error.message);
} finally {
  await browser.close();
  server.close();
}
process.exit(failures === 0 ? 0 : 1);
