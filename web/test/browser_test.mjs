// The page in a real browser: Debian's Chromium, headless, driven with
// puppeteer-core over the site that tools/web.sh built and that
// web/serve.mjs serves on 127.0.0.1. The demo tape reaches the show-case
// with the native build's frames, HELP typed through real key events
// shows the monitor's help, a disk and a zipped state load through the
// file input, a state saved and loaded gives the same frames, and the
// sound ring never runs dry over 300 frames. Prints its figures: time per
// frame here and natively, wasm size, page to first frame. A tape the
// machine writes with "Write to media" on is kept in IndexedDB.
//
//   node web/test/browser_test.mjs SITE_DIR NATIVE_BUILD
//
// Run by tools/ci_web.sh after the native and the web builds.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync, copyFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { crc32, gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

const [siteArg, nativeArg] = process.argv.slice(2);
if (!siteArg || !nativeArg) {
    console.error('usage: node web/test/browser_test.mjs SITE_DIR NATIVE_BUILD');
    process.exit(2);
}
const site = resolve(siteArg);
const native = resolve(nativeArg);
const dist = join(native, 'dist');
const reference = join(native, 'tools/to7-web-reference/to7-web-reference');
const headless = join(native, 'tools/to7-headless/to7-headless');
const work = mkdtempSync(join(tmpdir(), 'to7-browser-'));
const SHOWCASE_FRAMES = [600, 1000];
const BENCH_FRAMES = 3000;

let server, browser, page, url;
const figures = [];

// The native session's frame hash at each of the frames, and the time a
// frame took before each: { frame: [hash, ms] }.
function nativeRun(file, frames) {
    const out = execFileSync(reference, [dist, file, ...frames.map(String)], { encoding: 'utf8' });
    return Object.fromEntries(out.trim().split('\n').map((line) => {
        const [frame, hash, ms] = line.split(' ');
        return [frame, [hash, Number(ms)]];
    }));
}
const nativeHashes = (file, frames) =>
    Object.fromEntries(Object.entries(nativeRun(file, frames)).map(([f, [hash]]) => [f, hash]));

// A zip of one stored entry, as any archiver can make.
function zipOne(name, data) {
    const nameBytes = Buffer.from(name);
    const crc = crc32(data) >>> 0;
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0); local.writeUInt16LE(20, 4);
    local.writeUInt32LE(crc, 14); local.writeUInt32LE(data.length, 18); local.writeUInt32LE(data.length, 22);
    local.writeUInt16LE(nameBytes.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0); central.writeUInt16LE(20, 4); central.writeUInt16LE(20, 6);
    central.writeUInt32LE(crc, 16); central.writeUInt32LE(data.length, 20); central.writeUInt32LE(data.length, 24);
    central.writeUInt16LE(nameBytes.length, 28);
    const centralAt = local.length + nameBytes.length + data.length;
    const end = Buffer.alloc(22);
    end.writeUInt32LE(0x06054b50, 0); end.writeUInt16LE(1, 8); end.writeUInt16LE(1, 10);
    end.writeUInt32LE(central.length + nameBytes.length, 12); end.writeUInt32LE(centralAt, 16);
    return Buffer.concat([local, nameBytes, data, central, nameBytes, end]);
}

// Rows of text (8 pixel lines each) holding the monitor's help colour.
function cyanRows(rgba) {
    let rows = 0;
    for (let row = 0; row < 25; row++) {
        let found = false;
        for (let i = row * 8 * 320; i < (row + 1) * 8 * 320 && !found; i++)
            found = rgba[4 * i] === 0 && rgba[4 * i + 1] === 255 && rgba[4 * i + 2] === 255;
        if (found) rows++;
    }
    return rows;
}

const until = async (what, check, ms = 20000) => {
    const start = Date.now();
    while (!(await check())) {
        if (Date.now() - start > ms) throw new Error('timed out waiting for ' + what);
        await new Promise((r) => setTimeout(r, 50));
    }
};

async function freshPage() {
    if (page) await page.close();
    page = await browser.newPage();
    page.on('pageerror', (e) => console.log('page error:', e.message));
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.to7 && window.to7.firstFrameMs() !== null, { timeout: 20000 });
}

before(async () => {
    server = spawn(process.execPath, [join(import.meta.dirname, '../serve.mjs'), site, '0'],
                   { stdio: ['ignore', 'pipe', 'inherit'] });
    url = await new Promise((resolve, reject) => {
        server.stdout.on('data', (d) => {
            const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(d));
            if (m) resolve(m[0]);
        });
        server.on('exit', () => reject(new Error('the server ended')));
    });
    const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: false, args });
});

after(async () => {
    if (browser) await browser.close();
    if (server) server.kill();
    rmSync(work, { recursive: true, force: true });
    for (const line of figures) console.log(line);
});

test('the page shows its first frame and the demo tape reaches the show-case with the native frames', async () => {
    const start = Date.now();
    await freshPage();
    const first = await page.evaluate(() => window.to7.firstFrameMs());
    figures.push(`figure: page to first frame ${first.toFixed(0)} ms (load and first paint, ${Date.now() - start} ms as seen by the test)`);
    const wasm = statSync(join(site, 'to7web.wasm')).size;
    const gz = gzipSync(readFileSync(join(site, 'to7web.wasm')), { level: 9 }).length;
    const glue = statSync(join(site, 'to7web.js')).size;
    figures.push(`figure: wasm ${(wasm / 1024).toFixed(0)} KB (${(gz / 1024).toFixed(0)} KB gzipped), glue ${(glue / 1024).toFixed(0)} KB`);

    const expected = nativeHashes(join(dist, 'k7/demo.k7'), SHOWCASE_FRAMES);
    await page.evaluate(() => window.to7.setAuto(false));
    assert.ok(await page.evaluate(() => window.to7.openUrl('media/demo.k7')));
    let at = 0;
    for (const frame of SHOWCASE_FRAMES) {
        const hash = await page.evaluate((n) => { window.to7.step(n); return window.to7.hash(); }, frame - at);
        at = frame;
        assert.equal(hash, expected[frame], `frame ${frame}`);
    }
    // The show-case draws its colour bar: more colours than the monitor's two.
    const colours = await page.evaluate(() => {
        const p = window.to7.picture();
        const seen = new Set();
        for (let i = 0; i < p.length; i += 4) seen.add(p[i] << 16 | p[i + 1] << 8 | p[i + 2]);
        return seen.size;
    });
    assert.ok(colours >= 12, `${colours} colours on the show-case`);

    // The best of a few runs on each side, the show-case running.
    const ms = await page.evaluate((n) => {
        let best = Infinity;
        for (let run = 0; run < 5; run++) {
            const t = performance.now();
            window.to7.step(n);
            best = Math.min(best, (performance.now() - t) / n);
        }
        return best;
    }, BENCH_FRAMES);
    let nativeMs = Infinity;
    for (let run = 0; run < 5; run++)
        nativeMs = Math.min(nativeMs, nativeRun(join(dist, 'k7/demo.k7'), [1000, 1000 + BENCH_FRAMES])[1000 + BENCH_FRAMES][1]);
    figures.push(`figure: ${ms.toFixed(4)} ms a frame in Chromium, ${nativeMs.toFixed(4)} ms natively `
                 + `(${(ms / nativeMs).toFixed(2)}x; the show-case running, best of 5 runs of ${BENCH_FRAMES} frames)`);
});

test('HELP typed through real key events shows the monitor help, and the sound ring never runs dry', async () => {
    await freshPage();
    await page.click('#screen');                     // the gesture that starts the sound
    await until('100 frames', () => page.evaluate(() => window.to7.frames() >= 100));
    // The BASIC is in the window: MENU leaves it for the monitor's prompt.
    await page.keyboard.type('MENU', { delay: 30 });
    await page.keyboard.press('Enter');
    const menuAt = await page.evaluate(() => window.to7.frames());
    await until('the monitor', () => page.evaluate((f) => window.to7.frames() >= f + 50, menuAt));
    const before = cyanRows(await page.evaluate(() => window.to7.picture()));
    await page.keyboard.type('HELP', { delay: 30 });
    await page.keyboard.press('Enter');
    await until('the help', async () => cyanRows(await page.evaluate(() => window.to7.picture())) >= before + 4, 10000);

    await until('the sound', () => page.evaluate(() => window.to7.audio().running));
    const from = await page.evaluate(() => ({ frames: window.to7.frames(), ...window.to7.audio() }));
    await until('300 frames', () => page.evaluate((f) => window.to7.frames() >= f + 300, from.frames), 15000);
    const to = await page.evaluate(() => window.to7.audio());
    figures.push(`figure: sound at ${to.rate} Hz (${to.state}), ${to.played - from.played} samples played over 300 frames, `
                 + `${to.underruns - from.underruns} run-dry, ring level ${to.level} samples`);
    assert.equal(to.state, 'running');
    assert.ok(to.played - from.played > 300 * 441 * 0.8 * (to.rate / 22050), 'the ring played');
    assert.equal(to.underruns - from.underruns, 0, 'the ring ran dry');
});

test('a disk and a zipped state load through the file input with the native frames', async () => {
    // A state of the running show-case, from the native headless runner,
    // its tape gone so that neither build puts it back.
    copyFileSync(join(dist, 'k7/demo.k7'), join(work, 'tape.k7'));
    execFileSync(headless, ['--rom-dir', dist, '--k7', join(work, 'tape.k7'), '--type', '50:RUN""\\n',
                            '--frames', '400', '--save-state', `399:${join(work, 'show.stz')}`]);
    rmSync(join(work, 'tape.k7'));
    writeFileSync(join(work, 'state.zip'), zipOne('show.stz', readFileSync(join(work, 'show.stz'))));

    await freshPage();
    await page.evaluate(() => window.to7.setAuto(false));
    const input = await page.$('#open');
    for (const [file, name, frames] of [[join(dist, 'disk/demo.sap'), 'demo.sap', 700],
                                        [join(work, 'state.zip'), 'state.zip', 100]]) {
        const expected = nativeHashes(file, [frames]);
        await input.uploadFile(file);
        await until(name, () => page.evaluate((n) => window.to7.content() === n, name));
        const hash = await page.evaluate((n) => { window.to7.step(n); return window.to7.hash(); }, frames);
        assert.equal(hash, expected[frames], name);
    }
});

test('a state saved and loaded gives the same frames', async () => {
    const id = await page.evaluate(() => window.to7.saveState());
    assert.ok(id);
    const first = await page.evaluate(() => { window.to7.step(150); return window.to7.hash(); });
    assert.ok(await page.evaluate((i) => window.to7.loadState(i), id));
    const again = await page.evaluate(() => { window.to7.step(150); return window.to7.hash(); });
    assert.equal(again, first);
    const kept = await page.evaluate(() => window.to7.states().then((s) => s.length));
    assert.ok(kept >= 1, 'kept in IndexedDB');
});

test('with "Write to media" on, a tape the machine writes is kept', async () => {
    await freshPage();
    await page.click('#writable');
    assert.ok(await page.evaluate(() => window.to7.openBytes('blank.k7', new Uint8Array(0))));
    // The typed RUN"" finds nothing on the blank tape and the prompt is back.
    await until('the prompt', () => page.evaluate(() => window.to7.frames() >= 250));
    await page.click('#screen');
    await page.keyboard.type('SAVEM "X",6100,6200', { delay: 30 });
    await page.keyboard.press('Enter');
    await until('the kept tape', () => page.evaluate(() => document.getElementById('media').textContent.includes('blank.k7')), 10000);
});
