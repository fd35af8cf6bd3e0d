// The page's figures in headless Chromium (Debian's chromium through playwright-core from
// tests/web/): the site's size, the time from page load to the first full screen (also on
// loopback and on a slow link, gzipped), the layout shift while loading, the CPU of
// the page's renderer process (every thread of it), of the audio service and the GPU process
// that work for it, and of the whole browser while idle, sending at 20 wpm, paused and at the
// stop question, over the floor of a blank page with a running audio context (at the browser's
// own latency, the page's and 'playback'), where the main thread's time goes (a CPU profile), key press to screen
// latency, and any late sound over two minutes of sending at 50 wpm. A benchmark: it prints its
// figures and checks none. Last, the rate at which "Download audio" makes a WAV of about an
// hour while an exercise is sent.
//
// A figure of CPU on a shared machine says as much of the machine as of the page, so each of
// the page's is also given as a multiple of its floor measured in the same run, before and
// after the page's figures: a blank page with the page's audio context, making sources and
// waking its main thread as often as the page does while it sends at 20 wpm.
//
// Usage: node bench/web_bench.mjs [--quick]   (make web-bench; --quick sends 20 s, not 120 s)
// QUENTARO_SITE_DIR names another build's site, to measure it the same way.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {
    SITE_DIR,
    launch_browser,
    open_page,
    screen_text,
    serve_site,
    type_keys,
    wait_for_screen,
} from '../tests/web/support/page_harness.mjs';
import { RATE_HZ } from '../tests/web/support/wave.mjs';
import { cpu_percent, cpu_text, profile_top, read_wasm_names, renderer_with_thread } from './web_cpu.mjs';
import { FLOOR_HINTS, FLOOR_LOADS, FLOOR_S, PAGE_FLOOR, measure_floor } from './web_floor.mjs';

const quick = process.argv.includes('--quick');
const SENDING_S = quick ? 20 : 120;
const IDLE_S = quick ? 10 : 20;
const PROFILE_S = 10;

// The page's CPU before its costs were cut (this benchmark on the pages of then, Chromium 156
// headless on 15 cores, the first counting every renderer of the browser), and the goals.
const BEFORE = [
    ['before the costs were cut', { idle: 0.09, sending_20_wpm: 7.24, paused: 1.86, stop_question: 0.01 }],
    [
        'before the last cuts',
        { idle: 0.03, sending_20_wpm: 3.76, sending_steady: 3.12, paused: 0.63, stop_question: 0.01, next_menu: 0.02 },
    ],
];
const before = (what) => BEFORE.filter(([, figures]) => what in figures).map(([when, figures]) => `${when}: ${figures[what]}%`);
const GOAL = { idle: 0.1 };
// The page's figures at most these multiples of its floor.
const RATIO_GOAL = { sending_20_wpm: 1.3, sending_steady: 1.0, paused: 0.5 };

const has_text = (text) => (rows) => rows.some((row) => row.includes(text));

// A key and a certificate for 127.0.0.1 made for this run, or null without openssl.
function self_signed_certificate() {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quentaro-tls-'));
    const [key, cert] = [path.join(dir, 'key.pem'), path.join(dir, 'cert.pem')];
    const request = [
        'req',
        '-x509',
        '-newkey',
        'ec',
        '-pkeyopt',
        'ec_paramgen_curve:prime256v1',
        '-nodes',
        '-days',
        '1',
        '-subj',
        '/CN=127.0.0.1',
    ];
    try {
        execFileSync('openssl', [...request, '-keyout', key, '-out', cert], { stdio: 'ignore' });
        return { key: fs.readFileSync(key), cert: fs.readFileSync(cert) };
    } catch {
        return null;
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fixed = (value, digits = 1) => value.toFixed(digits);
const counter = (rows) => Number(/Aant\.tekens:\s+(\d+)/.exec(rows[21])?.[1] ?? NaN);

// Presses `key` `count` times and gives the times from each keydown to the screen update that
// satisfies `changed(rows)`, and to the frame that shows it.
async function key_latencies(page, keys, changed_texts, count) {
    const results = [];
    for (let i = 0; i < count; ++i) {
        const key = keys[i % keys.length];
        const want = changed_texts[i % changed_texts.length];
        await page.evaluate((text) => {
            const hook = window.quentaro_test;
            hook.latency = { pressed: null, drawn: null, painted: null };
            window.addEventListener(
                'keydown',
                (event) => {
                    hook.latency.pressed = event.timeStamp;
                },
                { once: true, capture: true },
            );
            hook.on_update = (now) => {
                if (hook.latency.drawn === null && hook.row_text(23).includes(text)) {
                    hook.latency.drawn = now;
                    requestAnimationFrame(() => {
                        hook.latency.painted = performance.now();
                    });
                }
            };
        }, want);
        await page.keyboard.press(key);
        await page.waitForFunction(() => window.quentaro_test.latency.painted !== null, null, { timeout: 5000 });
        const latency = await page.evaluate(() => window.quentaro_test.latency);
        results.push({ drawn: latency.drawn - latency.pressed, painted: latency.painted - latency.pressed });
        await sleep(150);
    }
    await page.evaluate(() => {
        window.quentaro_test.on_update = null;
    });
    return results;
}

function latency_line(name, results) {
    const drawn = results.map((r) => r.drawn);
    const painted = results.map((r) => r.painted);
    return (
        `${name}: to the canvas median ${fixed(median(drawn))} ms, max ${fixed(Math.max(...drawn))} ms; ` +
        `to the painted frame median ${fixed(median(painted))} ms, max ${fixed(Math.max(...painted))} ms (${results.length} presses)`
    );
}

const site = await serve_site();
let browser = await launch_browser();
// Chromium and all its processes are children of this one.
const browser_pid = process.pid;
const say = (line) => console.log(line);
say(`quentaro in the browser: ${os.cpus().length} cores, load ${os.loadavg()[0].toFixed(1)}, Chromium ${browser.version()}, ${SITE_DIR}`);

// The size: every file the page loads, raw and compressed as a static host would send it.
let raw = 0;
let gzip = 0;
let brotli = 0;
// The build's precompressed twins (FILE.br, FILE.gz) are not files that the page loads.
for (const name of fs.readdirSync(SITE_DIR).filter((file) => !/\.(br|gz)$/.test(file))) {
    const data = fs.readFileSync(path.join(SITE_DIR, name));
    raw += data.length;
    gzip += zlib.gzipSync(data, { level: 9 }).length;
    brotli += zlib.brotliCompressSync(data).length;
}
say(
    `site: ${fixed(raw / 1024)} KiB raw, ${fixed(gzip / 1024)} KiB gzip, ${fixed(brotli / 1024)} KiB brotli ` +
        '(goal: under 500 KiB compressed)',
);

// Load to the first full screen, over fresh loads with nothing cached.
const loads = [];
for (let i = 0; i < 10; ++i) {
    const before = site.served.bytes;
    const { page } = await open_page(browser, site);
    const times = await page.evaluate(
        () =>
            new Promise((resolve) =>
                requestAnimationFrame(() =>
                    resolve({
                        drawn: window.quentaro_test.timings.first_screen,
                        painted: performance.now(),
                    }),
                ),
            ),
    );
    loads.push({ ...times, bytes: site.served.bytes - before });
    await page.close();
}
say(
    'load to the first full screen (navigation start to the title screen drawn / painted): ' +
        `median ${fixed(median(loads.map((l) => l.drawn)))} / ${fixed(median(loads.map((l) => l.painted)))} ms, ` +
        `max ${fixed(Math.max(...loads.map((l) => l.drawn)))} ms over ${loads.length} loads, ` +
        `${fixed(loads[0].bytes / 1024)} KiB transferred uncompressed (goal: under 300 ms)`,
);

// The first screen on loopback and on a slow link (Chromium's network emulation: 150 ms of
// latency, 1.6 Mbit/s), the site gzipped as a static host sends it, nothing cached.
// Over HTTP/1.1 a browser asks for at most six files at a time; over HTTP/2, as hosts serve,
// for all of them at once (with a certificate of this run's own, which the browser is told to
// take, where openssl is there to make one).
const SLOW = { offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 200000 };
const gzip_site = await serve_site(SITE_DIR, { compress: true });
const tls = self_signed_certificate();
const h2_site = tls ? await serve_site(SITE_DIR, { compress: true, tls }) : null;
const h2_browser = tls ? await launch_browser({ args: ['--ignore-certificate-errors'] }) : null;
const link_cases = [
    ['loopback, HTTP/1.1', null, 10, gzip_site, browser],
    ['a slow link (150 ms latency, 1.6 Mbit/s), HTTP/1.1', SLOW, 3, gzip_site, browser],
];
if (tls) link_cases.push(['loopback, HTTP/2', null, 10, h2_site, h2_browser], ['a slow link, HTTP/2', SLOW, 3, h2_site, h2_browser]);
for (const [name, conditions, count, where, on] of link_cases) {
    const drawn = [];
    let bytes = 0;
    for (let i = 0; i < count; ++i) {
        const context = await on.newContext();
        const page = await context.newPage();
        const session = await context.newCDPSession(page);
        await session.send('Network.enable');
        await session.send('Network.setCacheDisabled', { cacheDisabled: true });
        if (conditions) await session.send('Network.emulateNetworkConditions', conditions);
        const before = where.served.bytes;
        await page.goto(`${where.url}?test`);
        await page.waitForFunction(() => window.quentaro_test && window.quentaro_test.timings.first_screen !== null, null, {
            timeout: 30000,
        });
        drawn.push(await page.evaluate(() => window.quentaro_test.timings.first_screen));
        bytes = where.served.bytes - before;
        await context.close();
    }
    say(
        `first screen on ${name}: median ${fixed(median(drawn))} ms, max ${fixed(Math.max(...drawn))} ms over ${count} loads ` +
            `(navigation start to the title screen drawn; ${fixed(bytes / 1024)} KiB gzipped, the service worker's own fetches included)`,
    );
}
await gzip_site.close();
await h2_site?.close();
await h2_browser?.close();
if (!tls) say('  (no openssl for a certificate: no figures over HTTP/2)');

// The layout shift while the page loads, in windows of several sizes (goal: at most 0.1).
const shifts = [];
for (const [width, height] of [
    [1350, 940],
    [1920, 1080],
    [1280, 800],
    [1000, 700],
    [360, 740],
]) {
    const context = await browser.newContext({ viewport: { width, height } });
    await context.addInitScript(() => {
        window.layout_shift = 0;
        new PerformanceObserver((list) => {
            for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.layout_shift += entry.value;
        }).observe({ type: 'layout-shift', buffered: true });
    });
    const { page } = await open_page(context, site);
    await sleep(500);
    shifts.push(`${width}x${height} ${fixed(await page.evaluate(() => window.layout_shift), 3)}`);
    await context.close();
}
say(`cumulative layout shift while loading: ${shifts.join(', ')} (goal: at most 0.1)`);

// The CPU figures in a browser of their own, without what the loads left behind.
await browser.close();
browser = await launch_browser();
const blank = await browser.newPage();
await blank.goto('about:blank');
await sleep(1000);
say(`CPU, an empty page: ${fixed((await cpu_percent(browser_pid, IDLE_S, null)).all, 2)}% of one core for the whole browser`);
for (const [name, hint] of FLOOR_HINTS) {
    for (const load of FLOOR_LOADS) {
        const { percent, latency_ms } = await measure_floor(browser_pid, blank, { hint, ...load }, IDLE_S);
        const what = `a blank page with an audio context at ${name} latency${load.text}`;
        say(`CPU, the floor: ${what} (${fixed(latency_ms)} ms of output latency as it says): ${cpu_text(percent)}`);
    }
}
const floors = [];
const page_floor = async (when, page_pid = null) => {
    const { percent, latency_ms } = await measure_floor(browser_pid, blank, PAGE_FLOOR, FLOOR_S, page_pid);
    floors.push(percent.page);
    const what = `a blank page with an audio context at 12.5 ms (the page) latency${PAGE_FLOOR.text}`;
    say(`CPU, the floor ${when}: ${what} (${fixed(latency_ms)} ms of output latency as it says): ${cpu_text(percent)}`);
};
await page_floor('before the page');

const { page } = await open_page(browser, site);
await sleep(2000);
// The page's renderer: the one process whose threads include the page's timer worker.
const page_pid = renderer_with_thread(browser_pid, 'DedicatedWorker');
// The page's figures by name, in % of one core for its renderer, for the multiples of its floor.
const figures = {};
const cpu = async (what, seconds, marks = {}, name = null, note = async () => '') => {
    const percent = await cpu_percent(browser_pid, seconds, page_pid);
    if (name) figures[name] = percent.page;
    say(`CPU, ${what}: ${cpu_text(percent, marks)}${await note()}`);
};
await cpu('idle at the first menu (audio not started)', IDLE_S, { goal: GOAL.idle, before: before('idle') }, 'idle');

// What the page's flow did while it sent, against what its floor does: the intervals that the
// queue's rule took in (a wake of the flow each) and the sources made (one for each mark).
const HEARD_HZ = 20000;
const sent_so_far = () =>
    page.evaluate((heard_hz) => {
        const log = window.quentaro_test.tone_log();
        return { at_ms: performance.now(), intervals: log.length, marks: log.filter((i) => i.playing && i.frequency_hz < heard_hz).length };
    }, HEARD_HZ);
const sending = async (what, name) => {
    const from = await sent_so_far();
    await cpu(what, 30, { before: before(name) }, name, async () => {
        const to = await sent_so_far();
        const per_s = (key) => fixed(((to[key] - from[key]) * 1000) / (to.at_ms - from.at_ms), 1);
        return (
            ` (${per_s('intervals')} intervals taken in and ${per_s('marks')} sources made a second; ` +
            `the floor: ${PAGE_FLOOR.wakes_per_s} wakes and ${PAGE_FLOOR.sources_per_s} sources)`
        );
    });
};

// The first exercise at 20 wpm: sending (at its start, with the browser's compilers still at
// work on the program, and steady, a minute on), the profile, the pause and the stop question.
await type_keys(page, ['2']);
await wait_for_screen(page, has_text('Met welke snelheid seinen ?'));
await type_keys(page, ['2', '0', 'Enter']);
await wait_for_screen(page, (rows) => counter(rows) >= 1);
await sleep(3000);
await sending('sending at 20 wpm, from 3 s on', 'sending_20_wpm');
await sleep(quick ? 0 : 30000);
await sending('sending at 20 wpm, steady (a minute on)', 'sending_steady');
const wasm_names = read_wasm_names(path.join(SITE_DIR, '..', 'quentaro.js.symbols'));
say(`CPU profile of the page's main thread, sending at 20 wpm (${PROFILE_S} s; the profiler's own cost included), by self time:`);
for (const { name, percent } of await profile_top(page, PROFILE_S, wasm_names)) say(`  ${fixed(percent, 3).padStart(7)}%  ${name}`);
await type_keys(page, ['F9']);
await wait_for_screen(page, (rows) => !rows[22].includes('TOON ='));
// The audio context rests a second after the last sound.
await sleep(3000);
await cpu('paused (the pause message blinks)', IDLE_S, { before: before('paused') }, 'paused');
await type_keys(page, ['x']);
await wait_for_screen(page, has_text('TOON ='));
await type_keys(page, ['F10']);
await wait_for_screen(page, has_text('Wilt U stoppen <J/N>'));
await sleep(3000);
await cpu('idle at the stop question', IDLE_S, { before: before('stop_question') }, 'stop_question');
await type_keys(page, ['n']);
await wait_for_screen(page, has_text('D R A V E L I N'));
await sleep(3000);
await cpu('idle at the menu of the next exercise (audio resting)', IDLE_S, { goal: GOAL.idle, before: before('next_menu') });

// The floor again, the page resting at the menu meanwhile, and the page's figures over the
// mean of the two.
await page_floor('after the page', page_pid);
await blank.close();
const floor = (floors[0] + floors[1]) / 2;
const ratio = (name, what) => {
    const goal = RATIO_GOAL[name] === undefined ? '' : ` (goal: at most ${RATIO_GOAL[name]})`;
    return `${what} ${fixed(figures[name] / floor, 2)}${goal}`;
};
say(
    `CPU of the page's renderer over its floor (${fixed(floors[0], 2)}% before the page, ${fixed(floors[1], 2)}% after, ` +
        `mean ${fixed(floor, 2)}%; the load ${os.loadavg()[0].toFixed(1)}): ` +
        [
            ratio('idle', 'idle at the first menu'),
            ratio('sending_20_wpm', 'sending at 20 wpm from 3 s on'),
            ratio('sending_steady', 'a minute on'),
            ratio('paused', 'paused'),
            ratio('stop_question', 'at the stop question'),
        ].join(', ') +
        ' times the floor',
);

// The second exercise at 50 wpm: key latency, CPU, and two minutes of sound without a late block.
await type_keys(page, ['2']);
await wait_for_screen(page, has_text('Met welke snelheid seinen ?'));
await type_keys(page, ['5', '0', 'Enter']);
await wait_for_screen(page, has_text('SPEED = 50 Wpm.'));
const sending_started = performance.now();
const logged_before = (await page.evaluate(() => window.quentaro_test.tone_log())).length;
say(
    latency_line(
        'key to screen while sending at 50 wpm (Up/Down)',
        await key_latencies(page, ['ArrowUp', 'ArrowDown'], ['825 Hz', '800 Hz'], 20),
    ),
);
await cpu('sending at 50 wpm (the terminal version: 0.71%)', Math.min(30, SENDING_S));
const rest_ms = SENDING_S * 1000 - (performance.now() - sending_started);
if (rest_ms > 0) await sleep(rest_ms);
const stats = await page.evaluate(() => window.quentaro_test.tone_stats());
const log = (await page.evaluate(() => window.quentaro_test.tone_log())).slice(logged_before);
let runs = 1;
const breaks = [];
for (let i = 1; i < log.length; ++i) {
    if (log[i].start_frame !== log[i - 1].end_frame) {
        ++runs;
        breaks.push(
            `${fixed(((log[i].start_frame - log[i - 1].end_frame) * 1000) / RATE_HZ, 1)} ms at ${fixed(log[i].start_frame / RATE_HZ, 1)} s`,
        );
    }
}
const sent_s = (performance.now() - sending_started) / 1000;
say(
    `${fixed(sent_s, 0)} s of sending at 50 wpm: ${log.length} intervals in ${runs} run(s), ` +
        `${stats.late_blocks} late blocks in both exercises (${stats.late_frames} frames lost), ` +
        `${log.every((interval) => interval.playing) ? 'all played' : 'some silent'} (the terminal version: 0 underruns in 2 minutes)`,
);
if (breaks.length > 0) say(`  the flow came late and a new run began after a gap: ${breaks.join(', ')}`);
say(`  output latency (rendered less heard): ${fixed(await page.evaluate(() => window.quentaro_test.output_latency_ms()), 1)} ms`);

await type_keys(page, ['F10']);
await wait_for_screen(page, has_text('Wilt U stoppen <J/N>'));
await type_keys(page, ['n']);
await wait_for_screen(page, has_text('D R A V E L I N'));
say(latency_line('key to screen at the menu (Up/Down)', await key_latencies(page, ['ArrowUp', 'ArrowDown'], ['825 Hz', '800 Hz'], 20)));
const rows = await screen_text(page);
if (!rows[0].includes('D R A V E L I N')) say('warning: the page left the menu during the benchmark');

await page.close();

// Download audio: random groups at 20 wpm, as many as make about an hour (the page's most), in
// the export worker while the page sends groups at 50 wpm.
{
    const { page: maker } = await open_page(browser, site);
    await type_keys(maker, ['2']);
    await wait_for_screen(maker, has_text('Met welke snelheid seinen ?'));
    await type_keys(maker, ['5', '0', 'Enter']);
    await wait_for_screen(maker, has_text('SPEED = 50 Wpm.'));
    const late_before = (await maker.evaluate(() => window.quentaro_test.tone_stats())).late_blocks;
    await maker.click('#download-audio');
    const size_now = () => maker.locator('#download-size').textContent();
    const measured = async (groups) => {
        await maker.fill('input[name=groups]', String(groups));
        await maker.waitForFunction(() => / of audio: /.test(document.getElementById('download-size').textContent));
        return size_now();
    };
    let groups = 850;
    while ((await measured(groups)).includes('longer than')) groups -= 10;
    const size = await size_now();
    const started = performance.now();
    await maker.click('#download-make');
    await maker.waitForFunction(() => document.querySelectorAll('#download-links a').length === 2, null, { timeout: 600000 });
    const made_s = (performance.now() - started) / 1000;
    // "59 min 58 s", or "1 h 0 min" for what rounds to the hour.
    const [, hours, minutes, seconds] = /^(?:(\d+) h )?(\d+) min(?: (\d+) s)?/.exec(size);
    const audio_s = (Number(hours ?? 0) * 60 + Number(minutes)) * 60 + Number(seconds ?? 0);
    const late = (await maker.evaluate(() => window.quentaro_test.tone_stats())).late_blocks - late_before;
    say(
        `Download audio, ${groups} groups at 20 wpm: ${size.replace(/\.$/, '')}, made in ${fixed(made_s)} s = ` +
            `${fixed(audio_s / made_s, 0)} times real time in the export worker; meanwhile ${late} late blocks of the exercise ` +
            'sent at 50 wpm',
    );
    await maker.close();
}

await browser.close();
await site.close();
