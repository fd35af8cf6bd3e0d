// The page's figures in headless Chromium (Debian's chromium through playwright-core from
// tests/web/): the site's size, the time from page load to the first full screen, the CPU of
// the page's renderer and of the whole browser while idle, sending at 20 wpm, paused and at the
// stop question, where the main thread's time goes (a CPU profile), key press to screen
// latency, and any late sound over two minutes of sending at 50 wpm. A benchmark: it prints its
// figures and checks none. Last, the rate at which "Download audio" makes a WAV of about an
// hour while an exercise is sent.
//
// Usage: node bench/web_bench.mjs [--quick]   (make web-bench; --quick sends 20 s, not 120 s)
// QUENTARO_SITE_DIR names another build's site, to measure it the same way.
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
import { cpu_percent, cpu_text, profile_top, read_wasm_names } from './web_cpu.mjs';

const quick = process.argv.includes('--quick');
const SENDING_S = quick ? 20 : 120;
const IDLE_S = quick ? 10 : 20;
const PROFILE_S = 10;

// The page's CPU before its costs were cut (this benchmark on the page of then, Chromium 156
// headless on 15 cores), and the goals.
const BEFORE = { idle: 0.09, sending_20_wpm: 7.24, paused: 1.86, stop_question: 0.01 };
const GOAL = { idle: 0.1, sending_20_wpm: 2, paused: 0.5 };

const has_text = (text) => (rows) => rows.some((row) => row.includes(text));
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
for (const name of fs.readdirSync(SITE_DIR)) {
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

// The CPU figures in a browser of their own, without what the loads left behind.
await browser.close();
browser = await launch_browser();
const blank = await browser.newPage();
await blank.goto('about:blank');
await sleep(1000);
say(`CPU, an empty page: ${cpu_text(await cpu_percent(browser_pid, IDLE_S))}`);
await blank.close();

const { page } = await open_page(browser, site);
await sleep(2000);
const cpu = async (what, seconds, marks = {}) => say(`CPU, ${what}: ${cpu_text(await cpu_percent(browser_pid, seconds), marks)}`);
await cpu('idle at the first menu (audio not started)', IDLE_S, { goal: GOAL.idle, before: BEFORE.idle });

// The first exercise at 20 wpm: sending, the profile, the pause and the stop question.
await type_keys(page, ['2']);
await wait_for_screen(page, has_text('Met welke snelheid seinen ?'));
await type_keys(page, ['2', '0', 'Enter']);
await wait_for_screen(page, (rows) => counter(rows) >= 1);
await sleep(3000);
await cpu('sending at 20 wpm', 30, { goal: GOAL.sending_20_wpm, before: BEFORE.sending_20_wpm });
const wasm_names = read_wasm_names(path.join(SITE_DIR, '..', 'quentaro.js.symbols'));
say(`CPU profile of the page's main thread, sending at 20 wpm (${PROFILE_S} s; the profiler's own cost included), by self time:`);
for (const { name, percent } of await profile_top(page, PROFILE_S, wasm_names)) say(`  ${fixed(percent, 3).padStart(7)}%  ${name}`);
await type_keys(page, ['F9']);
await wait_for_screen(page, (rows) => !rows[22].includes('TOON ='));
// The audio context rests a second after the last sound.
await sleep(3000);
await cpu('paused (the pause message blinks)', IDLE_S, { goal: GOAL.paused, before: BEFORE.paused });
await type_keys(page, ['x']);
await wait_for_screen(page, has_text('TOON ='));
await type_keys(page, ['F10']);
await wait_for_screen(page, has_text('Wilt U stoppen <J/N>'));
await sleep(3000);
await cpu('idle at the stop question', IDLE_S, { before: BEFORE.stop_question });
await type_keys(page, ['n']);
await wait_for_screen(page, has_text('D R A V E L I N'));
await sleep(3000);
await cpu('idle at the menu of the next exercise (audio resting)', IDLE_S, { goal: GOAL.idle });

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
    const [, minutes, seconds] = /^(\d+) min (\d+) s/.exec(size);
    const audio_s = Number(minutes) * 60 + Number(seconds);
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
