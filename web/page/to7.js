// The TO7/70 page: runs the wasm session (web/session.h) at 50 frames a
// second and is its screen, keyboard, joystick, light pen, sound, files
// and storage. The machine itself is all in the wasm; this file only
// turns browser events into the session's calls and its frames into
// pixels and samples. window.to7 is the page's handle for the browser
// test (web/test/browser_test.mjs) and for anyone at the console.
'use strict';

(async function () {
const FRAME_MS = 20;
const RATE = 22050;
const SAMPLES = 441;
const FAST_FACTOR = 5;                 // machine frames a frame while fast-forwarding
const W = 320, H = 200;

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const ctx2d = canvas.getContext('2d');
const image = ctx2d.createImageData(W, H);
const status = (text) => { $('status').textContent = text; };

const M = await createTo7();
const call = (name, ...args) => M['_' + name](...args);
const text = (ptr) => M.UTF8ToString(ptr);

M.FS.mkdir('/to7');
const romDir = cstr('/rom'), workDir = cstr('/to7');
const started = call('web_init', romDir, workDir);
M._free(romDir);
M._free(workDir);
if (!started) {
    status('The machine does not start: ' + text(call('web_error')));
    return;
}

// A C string on the wasm heap, which the caller frees.
function cstr(s) {
    const n = M.lengthBytesUTF8(s) + 1;
    const p = M._malloc(n);
    M.stringToUTF8(s, p, n);
    return p;
}

// ---- Running -----------------------------------------------------------------

const run = {
    paused: false, fastKey: false, fastButton: false, auto: true,
    frames: 0, due: 0, last: performance.now(), firstFrameMs: null, content: '',
};

// The tape or disk file the machine may write, and when it last changed.
let watched = { path: '', name: '', stamp: null };

function fast() { return run.fastKey || run.fastButton; }

// One machine frame; its samples go to the ring unless fast-forwarding.
function frame(withSound) {
    const levels = call('web_run_frame');
    run.frames++;
    if (withSound && audio.node) {
        const samples = new Float32Array(SAMPLES);
        const heap = M.HEAP8;
        for (let i = 0; i < SAMPLES; i++) samples[i] = heap[levels + i] / 128;
        audio.node.port.postMessage({ samples }, [samples.buffer]);
        audio.posted += SAMPLES;
    }
}

function draw() {
    const rgba = call('web_picture');
    image.data.set(M.HEAPU8.subarray(rgba, rgba + W * H * 4));
    ctx2d.putImageData(image, 0, 0);
    if (run.firstFrameMs === null) run.firstFrameMs = performance.now();
}

// While the sound plays, its clock sets the pace: frames are run to keep
// the ring about AHEAD frames ahead of what the card has played, which
// rides out a stall of the page that long. Without sound (not started
// yet, paused, fast-forward) the page's clock does, 50 frames a second.
const AHEAD = 5;
const MAX_FRAMES_A_TICK = 8;

function tick() {
    const now = performance.now();
    const elapsed = Math.min(now - run.last, 200);
    run.last = now;
    if (!run.auto || run.paused) return;
    let frames = 0;
    // A processor that has not spoken for a while (a suspended context)
    // paces nothing.
    if (audio.node && audio.reportedAt !== null && now - audio.reportedAt < 250 && !fast()) {
        const level = audio.level + (audio.posted - audio.postedAtReport) - (now - audio.reportedAt) * RATE / 1000;
        frames = Math.min(MAX_FRAMES_A_TICK, Math.max(0, Math.ceil((AHEAD * SAMPLES - level) / SAMPLES)));
        run.due = 0;
    } else {
        run.due += elapsed / FRAME_MS;
        frames = Math.min(MAX_FRAMES_A_TICK, Math.floor(run.due));
        run.due = Math.min(run.due - frames, 1);
    }
    for (let f = 0; f < frames; f++) {
        pollGamepad();
        for (let i = 0; i < (fast() ? FAST_FACTOR : 1); i++) frame(!fast());
    }
    if (frames > 0) {
        checkWrittenMedia();
        needDraw = true;
    }
}
let needDraw = true;
setInterval(tick, 4);
(function paint() {
    if (needDraw) { draw(); needDraw = false; }
    requestAnimationFrame(paint);
})();

function setPaused(paused) {
    run.paused = paused;
    $('pause').classList.toggle('on', paused);
    if (audio.node) audio.node.port.postMessage({ paused: paused || fast() });
    status(paused ? 'Paused' : run.content ? run.content : 'Running');
}

function setFast() {
    $('fast').classList.toggle('on', fast());
    if (audio.node) audio.node.port.postMessage({ paused: run.paused || fast() });
}

// ---- Screen size ---------------------------------------------------------------

// The largest whole factor of device pixels that fits, then back to CSS.
function fit() {
    const wrap = $('screen-wrap');
    const ratio = window.devicePixelRatio || 1;
    const fullscreen = document.fullscreenElement === wrap;
    const room = fullscreen ? { w: screen.width, h: screen.height }
                            : { w: wrap.clientWidth, h: document.body.classList.contains('touch')
                                ? window.innerWidth * H / W : wrap.clientHeight };
    const factor = Math.max(1, Math.floor(Math.min(room.w * ratio / W, room.h * ratio / H)));
    canvas.style.width = (W * factor / ratio) + 'px';
    canvas.style.height = (H * factor / ratio) + 'px';
}
window.addEventListener('resize', fit);
document.addEventListener('fullscreenchange', fit);

function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else $('screen-wrap').requestFullscreen().catch(() => status('Fullscreen refused'));
}

// ---- Sound ---------------------------------------------------------------------

// The ring's level as the processor last said, when, and how many
// samples the page had posted by then: the level now is estimated from them.
const audio = { context: null, node: null, level: 0, reportedAt: null, posted: 0, postedAtReport: 0,
                underruns: 0, played: 0, starting: false };

// Browsers start sound only from a user's gesture: the first one does it.
async function startAudio() {
    if (audio.context || audio.starting) return;
    audio.starting = true;
    try {
        let context;
        try { context = new AudioContext({ sampleRate: RATE, latencyHint: 'interactive' }); }
        catch (e) { context = new AudioContext({ latencyHint: 'interactive' }); }
        await context.audioWorklet.addModule('audio.js');
        const node = new AudioWorkletNode(context, 'to7-ring', {
            numberOfInputs: 0, outputChannelCount: [1],
            processorOptions: { rate: RATE, prefill: 3 * SAMPLES },
        });
        node.port.onmessage = (event) => {
            audio.level = event.data.level;
            audio.reportedAt = performance.now();
            audio.postedAtReport = audio.posted;
            audio.underruns = event.data.underruns;
            audio.played = event.data.played;
        };
        node.connect(context.destination);
        await context.resume();
        audio.context = context;
        audio.node = node;
        node.port.postMessage({ paused: run.paused || fast() });
    } catch (e) {
        status('No sound: ' + e.message);
    }
    audio.starting = false;
}
for (const type of ['pointerdown', 'keydown', 'touchstart'])
    window.addEventListener(type, startAudio, { capture: true });

// ---- Keyboard --------------------------------------------------------------------

// The desktop's keys without a character (controls/desktop.cpp, DESK_KEYS):
// the same TO7/70 key for the same PC key.
const NAMED_KEYS = {
    Enter: 67, Backspace: 69, Delete: 69, Insert: 70, Home: 68, End: 37,
    F5: 35, F6: 36, F7: 12, F8: 71, F9: 38,
};
const CURSOR = { ArrowUp: 73, ArrowDown: 75, ArrowLeft: 72, ArrowRight: 74 };
const JOYSTICK = { ArrowUp: 76, ArrowDown: 77, ArrowLeft: 78, ArrowRight: 79, Control: 80 };
let arrowsJoystick = true;
const held = new Map();                // physical key (event.code) -> [kind, TO7/70 key]

function setArrows(joystick) {
    arrowsJoystick = joystick;
    $('arrows').textContent = 'Arrows: ' + (joystick ? 'joystick' : 'cursor keys');
}

// The page's own keys, as on the desktop: F1 what the arrows are, F3 or
// Pause the pause, F4 held fast-forward, F11 fullscreen.
function windowKey(event, down) {
    switch (event.key) {
    case 'F1': if (down && !event.repeat) setArrows(!arrowsJoystick); return true;
    case 'F3': case 'Pause': if (down && !event.repeat) setPaused(!run.paused); return true;
    case 'F4': run.fastKey = down; setFast(); return true;
    case 'F11': if (down && !event.repeat) toggleFullscreen(); return true;
    default: return false;
    }
}

function keyFor(event) {
    if (arrowsJoystick && event.key in JOYSTICK) return ['joy', JOYSTICK[event.key]];
    if (event.key in CURSOR) return ['key', CURSOR[event.key]];
    if (event.key in NAMED_KEYS) return ['key', NAMED_KEYS[event.key]];
    if (event.ctrlKey || event.metaKey || event.altKey) return null;
    const chars = [...event.key];
    if (chars.length !== 1) return null;
    const key = call('web_char_key', chars[0].codePointAt(0));
    return key >= 0 ? ['key', key] : null;
}

function press(kind, key, down) {
    call(kind === 'joy' ? 'web_joystick' : 'web_key', key, down ? 1 : 0);
}

function keyDown(event) {
    if (windowKey(event, true)) { event.preventDefault(); return; }
    const code = event.code || event.key;
    if (held.has(code)) { event.preventDefault(); return; }    // the host's auto-repeat
    const found = keyFor(event);
    if (!found) return;
    event.preventDefault();
    held.set(code, found);
    press(found[0], found[1], true);
}

function keyUp(event) {
    if (windowKey(event, false)) { event.preventDefault(); return; }
    const code = event.code || event.key;
    const found = held.get(code);
    if (!found) return;
    held.delete(code);
    press(found[0], found[1], false);
}
window.addEventListener('keydown', keyDown);
// A page button keeps no focus, so Return or Space typed next goes to the
// machine rather than pressing the button again.
document.addEventListener('click', (e) => { if (e.target.closest('button')) e.target.closest('button').blur(); });
window.addEventListener('keyup', keyUp);
window.addEventListener('blur', () => { held.clear(); call('web_release_all'); });

// A phone's keyboard types into a hidden field: each character typed
// becomes a press and a release, paced by the session.
$('typing').addEventListener('input', (event) => {
    for (const ch of event.target.value) {
        const key = ch === '\n' ? 67 : call('web_char_key', ch.codePointAt(0));
        if (key >= 0) { press('key', key, true); press('key', key, false); }
    }
    event.target.value = '';
});
$('kbd').addEventListener('click', () => $('typing').focus());

// ---- Gamepad and touch ---------------------------------------------------------------

// The first pad is joystick 0: its d-pad or left stick the directions,
// its face buttons the fire button.
const padHeld = new Map();
function pollGamepad() {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    const pad = [...pads].find((p) => p && p.connected);
    const b = (i) => !!(pad && pad.buttons[i] && pad.buttons[i].pressed);
    const ax = pad ? pad.axes[0] || 0 : 0, ay = pad ? pad.axes[1] || 0 : 0;
    const want = {
        76: b(12) || ay < -0.5, 77: b(13) || ay > 0.5, 78: b(14) || ax < -0.5, 79: b(15) || ax > 0.5,
        80: b(0) || b(1) || b(2) || b(3),
    };
    for (const key in want) {
        if (!!padHeld.get(key) !== want[key]) {
            padHeld.set(key, want[key]);
            call('web_joystick', Number(key), want[key] ? 1 : 0);
        }
    }
}

function holdButton(button, down, up) {
    button.addEventListener('pointerdown', (e) => { e.preventDefault(); button.setPointerCapture(e.pointerId); down(); });
    for (const type of ['pointerup', 'pointercancel'])
        button.addEventListener(type, (e) => { e.preventDefault(); up(); });
}
for (const button of document.querySelectorAll('[data-joy]')) {
    const key = Number(button.dataset.joy);
    holdButton(button, () => call('web_joystick', key, 1), () => call('web_joystick', key, 0));
}
for (const button of document.querySelectorAll('[data-key]')) {
    const key = Number(button.dataset.key);
    holdButton(button, () => press('key', key, true), () => press('key', key, false));
}
if (matchMedia('(pointer: coarse)').matches || 'ontouchstart' in window)
    document.body.classList.add('touch');

// ---- Light pen -----------------------------------------------------------------------

function pen(event, on) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - r.left) * W / r.width);
    const y = Math.floor((event.clientY - r.top) * H / r.height);
    const inside = on && x >= 0 && x < W && y >= 0 && y < H;
    call('web_pen', Math.min(Math.max(x, 0), W - 1), Math.min(Math.max(y, 0), H - 1),
         inside ? 1 : 0, inside && (event.buttons & 1) ? 1 : 0);
}
for (const type of ['pointermove', 'pointerdown', 'pointerup'])
    canvas.addEventListener(type, (e) => pen(e, true));
canvas.addEventListener('pointerleave', (e) => pen(e, false));

// ---- Files ---------------------------------------------------------------------------

// Puts a file in the machine as the desktop's command line does.
function openBytes(name, bytes) {
    const data = new Uint8Array(bytes);
    const p = M._malloc(Math.max(1, data.length));
    M.HEAPU8.set(data, p);
    const n = cstr(name);
    const failed = call('web_open', n, p, data.length);
    M._free(n);
    M._free(p);
    if (failed) {
        status(text(call('web_error')));
        return false;
    }
    run.frames = 0;
    run.content = name;
    held.clear();
    watched = { path: text(call('web_media_path')), name, stamp: null };
    status(name + ' started');
    needDraw = true;
    return true;
}

async function openFile(file) {
    return openBytes(file.name, await file.arrayBuffer());
}

async function openUrl(url) {
    const response = await fetch(url);
    if (!response.ok) { status('Cannot fetch ' + url); return false; }
    return openBytes(url.split('/').pop(), await response.arrayBuffer());
}

$('open').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    if (file) await openFile(file);
    event.target.value = '';
});
$('demo-tape').addEventListener('click', () => openUrl('media/demo.k7'));
$('demo-disk').addEventListener('click', () => openUrl('media/demo.sap'));
document.addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('dragging'); });
document.addEventListener('dragleave', (e) => { if (!e.relatedTarget) document.body.classList.remove('dragging'); });
document.addEventListener('drop', async (e) => {
    e.preventDefault();
    document.body.classList.remove('dragging');
    const file = e.dataTransfer.files[0];
    if (file) await openFile(file);
});

function download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// ---- IndexedDB: states and written media -----------------------------------------------

const db = await new Promise((resolve) => {
    const request = indexedDB.open('to7', 1);
    request.onupgradeneeded = () => {
        request.result.createObjectStore('states', { keyPath: 'id', autoIncrement: true });
        request.result.createObjectStore('media', { keyPath: 'name' });
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => resolve(null);
});

function store(name, mode, act) {
    return new Promise((resolve, reject) => {
        if (!db) { reject(new Error('no IndexedDB')); return; }
        const t = db.transaction(name, mode);
        const request = act(t.objectStore(name));
        t.oncomplete = () => resolve(request.result);
        t.onerror = () => reject(t.error);
    });
}

function stateName(entry) {
    const base = (entry.content || 'to7').replace(/\.[^.]*$/, '');
    return base + '-' + new Date(entry.date).toISOString().replace(/[:T]/g, '-').slice(0, 19) + '.stz';
}

async function saveState() {
    const size = call('web_save_state');
    if (!size) { status('The state cannot be saved'); return null; }
    const at = call('web_state_bytes');
    const bytes = M.HEAPU8.slice(at, at + size);
    const entry = { date: Date.now(), content: run.content, bytes };
    entry.id = await store('states', 'readwrite', (s) => s.add(entry));
    status('State saved');
    await listStates();
    return entry.id;
}

// A kept state goes in as an opened .stz does, the content's name kept.
async function loadState(id) {
    const entry = await store('states', 'readonly', (s) => s.get(id));
    if (!entry) return false;
    const content = run.content;
    const loaded = openBytes(stateName(entry), entry.bytes);
    if (loaded) { run.content = content; status('State loaded'); }
    return loaded;
}

function listItem(list, label, buttons) {
    const li = document.createElement('li');
    li.textContent = label;
    for (const [title, act] of buttons) {
        const b = document.createElement('button');
        b.textContent = title;
        b.addEventListener('click', act);
        li.appendChild(b);
    }
    list.appendChild(li);
}

async function listStates() {
    const list = $('states');
    list.textContent = '';
    const all = db ? await store('states', 'readonly', (s) => s.getAll()) : [];
    for (const entry of all.reverse())
        listItem(list, stateName(entry), [
            ['Load', () => loadState(entry.id)],
            ['Download', () => download(stateName(entry), entry.bytes)],
            ['Delete', async () => { await store('states', 'readwrite', (s) => s.delete(entry.id)); listStates(); }],
        ]);
}

// A tape or disk the machine wrote is kept under its name, after every
// frame batch in which its file changed.
function checkWrittenMedia() {
    if (!watched.path || !writable()) return;
    let stamp;
    try { stamp = M.FS.stat(watched.path).mtime.getTime(); } catch (e) { return; }
    if (watched.stamp === null) { watched.stamp = stamp; return; }
    if (stamp === watched.stamp) return;
    watched.stamp = stamp;
    const bytes = M.FS.readFile(watched.path);
    store('media', 'readwrite', (s) => s.put({ name: watched.name, date: Date.now(), bytes }))
        .then(listMedia).catch(() => status('The written medium cannot be kept'));
}

async function listMedia() {
    const list = $('media');
    list.textContent = '';
    const all = db ? await store('media', 'readonly', (s) => s.getAll()) : [];
    for (const entry of all)
        listItem(list, entry.name, [
            ['Open', () => openBytes(entry.name, entry.bytes)],
            ['Download', () => download(entry.name, entry.bytes)],
            ['Delete', async () => { await store('media', 'readwrite', (s) => s.delete(entry.name)); listMedia(); }],
        ]);
}

function writable() { return $('writable').checked; }
$('writable').addEventListener('change', () => {
    call('web_set_writable', writable() ? 1 : 0);
    watched.stamp = null;
});

// ---- Buttons ---------------------------------------------------------------------------

$('pause').addEventListener('click', () => setPaused(!run.paused));
$('reset').addEventListener('click', () => { held.clear(); call('web_reset'); run.frames = 0; status('Reset'); });
holdButton($('fast'), () => { run.fastButton = true; setFast(); }, () => { run.fastButton = false; setFast(); });
$('save').addEventListener('click', saveState);
$('arrows').addEventListener('click', () => setArrows(!arrowsJoystick));
$('full').addEventListener('click', toggleFullscreen);

// ---- The page's handle -------------------------------------------------------------------

// For the browser test: the machine stepped by hand (auto off), its
// frame hash, the sound ring's figures and the storage.
window.to7 = {
    openUrl, openBytes, saveState, loadState,
    setAuto(on) { run.auto = on; run.due = 0; },
    step(n) { for (let i = 0; i < n; i++) frame(false); draw(); },
    hash() { return (call('web_frame_hash') >>> 0).toString(16).padStart(8, '0'); },
    picture() { draw(); return Array.from(image.data); },
    frames() { return run.frames; },
    content() { return run.content; },
    firstFrameMs() { return run.firstFrameMs; },
    audio() { return { running: !!audio.node, state: audio.context && audio.context.state,
                       rate: audio.context && audio.context.sampleRate,
                       level: audio.level, underruns: audio.underruns, played: audio.played }; },
    states: () => store('states', 'readonly', (s) => s.getAll()),
};

fit();
setArrows(true);
listStates();
listMedia();
status('Ready: open or drop a tape, disk, cartridge, zip or state, or try the demo tape');
})();
