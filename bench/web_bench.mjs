// The page's figures in headless Chromium (Debian's chromium through playwright-core from
// tests/web/): the site's size, the time from page load to the first full screen, the CPU of
// the whole browser idle and while sending at 50 wpm, key press to screen latency, any late
// sound over two minutes of sending, and the rate at which "Download audio" makes a WAV of about
// an hour while an exercise is sent. A benchmark: it prints its figures and checks none.
//
// Usage: node bench/web_bench.mjs [--quick]   (make web-bench; --quick sends 20 s, not 120 s)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { SITE_DIR, launch_browser, open_page, screen_text, serve_site, type_keys, wait_for_screen } from '../tests/web/support/page_harness.mjs';

const quick = process.argv.includes('--quick');
const SENDING_S = quick ? 20 : 120;
const IDLE_S = quick ? 10 : 20;
const TICKS_PER_S = 100;  // the kernel's clock ticks in /proc, USER_HZ

const has_text = (text) => (rows) => rows.some((row) => row.includes(text));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fixed = (value, digits = 1) => value.toFixed(digits);

// CPU time in seconds of the descendants of a process (not its own), by Chromium's process
// type: "renderer" holds the page (its main thread, where the program runs, and the audio
// worklet's thread), "utility" the audio service among others, "browser" the browser itself.
function tree_cpu_s(root_pid) {
    const parents = new Map();
    const cpu = new Map();
    const types = new Map();
    for (const entry of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(entry))
            continue;
        try {
            const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            parents.set(Number(entry), Number(fields[1]));
            cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / TICKS_PER_S);
            const command = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8');
            types.set(Number(entry), /--type=([a-z-]+)/.exec(command)?.[1] ?? 'browser');
        } catch {
            // The process ended meanwhile.
        }
    }
    const in_tree = (pid) => {
        for (let at = parents.get(pid) ?? 0; at > 1; at = parents.get(at) ?? 0) {
            if (at === root_pid)
                return true;
        }
        return false;
    };
    const by_type = { all: 0 };
    for (const [pid, seconds] of cpu) {
        if (!in_tree(pid))
            continue;
        by_type.all += seconds;
        by_type[types.get(pid)] = (by_type[types.get(pid)] ?? 0) + seconds;
    }
    return by_type;
}

// The renderer processes of the browser now.
function renderer_pids(root_pid) {
    const found = [];
    for (const entry of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(entry))
            continue;
        try {
            if (/--type=renderer/.test(fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8')))
                found.push(Number(entry));
        } catch {
            // The process ended meanwhile.
        }
    }
    return found;
}

// CPU seconds of each thread of the processes, by the thread's name.
function thread_cpu_s(pids) {
    const by_name = {};
    for (const tid of pids.flatMap((pid) => { try { return fs.readdirSync(`/proc/${pid}/task`).map((t) => `${pid}/task/${t}`); } catch { return []; } })) {
        try {
            const stat = fs.readFileSync(`/proc/${tid}/stat`, 'utf8');
            const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            by_name[name] = (by_name[name] ?? 0) + (Number(fields[11]) + Number(fields[12])) / TICKS_PER_S;
        } catch {
            // The thread ended meanwhile.
        }
    }
    return by_name;
}

// The CPU, in % of one core, of the renderers (the page's, and any spare one that Chromium
// keeps) by thread, and of the whole browser.
async function cpu_percent(browser_pid, seconds) {
    const pids = renderer_pids(browser_pid);
    const before = tree_cpu_s(browser_pid);
    const threads_before = thread_cpu_s(pids);
    const started = performance.now();
    await sleep(seconds * 1000);
    const wall_s = (performance.now() - started) / 1000;
    const after_ = tree_cpu_s(browser_pid);
    const threads_after = thread_cpu_s(pids);
    const percent = { all: (100 * (after_.all - before.all)) / wall_s, page: 0, threads: {} };
    for (const [name, value] of Object.entries(threads_after)) {
        const used = (100 * (value - (threads_before[name] ?? 0))) / wall_s;
        percent.page += used;
        if (used >= 0.05)
            percent.threads[name] = used;
    }
    return percent;
}

function cpu_text(percent) {
    const threads = Object.entries(percent.threads).sort((a, b) => b[1] - a[1]).map(([name, value]) => `${name} ${fixed(value, 2)}%`);
    return `${fixed(percent.page, 2)}% of one core for the page (its renderer: ${threads.join(', ') || 'no thread above 0.05%'}), ${fixed(percent.all, 2)}% for the whole browser`;
}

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
            window.addEventListener('keydown', (event) => { hook.latency.pressed = event.timeStamp; }, { once: true, capture: true });
            hook.on_update = (now) => {
                if (hook.latency.drawn === null && hook.row_text(23).includes(text)) {
                    hook.latency.drawn = now;
                    requestAnimationFrame(() => { hook.latency.painted = performance.now(); });
                }
            };
        }, want);
        await page.keyboard.press(key);
        await page.waitForFunction(() => window.quentaro_test.latency.painted !== null, null, { timeout: 5000 });
        const latency = await page.evaluate(() => window.quentaro_test.latency);
        results.push({ drawn: latency.drawn - latency.pressed, painted: latency.painted - latency.pressed });
        await sleep(150);
    }
    await page.evaluate(() => { window.quentaro_test.on_update = null; });
    return results;
}

function latency_line(name, results) {
    const drawn = results.map((r) => r.drawn);
    const painted = results.map((r) => r.painted);
    return `${name}: to the canvas median ${fixed(median(drawn))} ms, max ${fixed(Math.max(...drawn))} ms; `
        + `to the painted frame median ${fixed(median(painted))} ms, max ${fixed(Math.max(...painted))} ms (${results.length} presses)`;
}

const site = await serve_site();
let browser = await launch_browser();
// Chromium and all its processes are children of this one.
const browser_pid = process.pid;
const lines = [];
const say = (line) => {
    lines.push(line);
    console.log(line);
};
say(`quentaro in the browser: ${os.cpus().length} cores, Chromium ${browser.version()}`);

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
say(`site: ${fixed(raw / 1024)} KiB raw, ${fixed(gzip / 1024)} KiB gzip, ${fixed(brotli / 1024)} KiB brotli (goal: under 500 KiB compressed)`);

// Load to the first full screen, over fresh loads with nothing cached.
const loads = [];
for (let i = 0; i < 10; ++i) {
    const before = site.served.bytes;
    const { page } = await open_page(browser, site);
    const times = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve({
        drawn: window.quentaro_test.timings.first_screen, painted: performance.now(),
    }))));
    loads.push({ ...times, bytes: site.served.bytes - before });
    await page.close();
}
say(`load to the first full screen (navigation start to the title screen drawn / painted): median ${fixed(median(loads.map((l) => l.drawn)))} / ${fixed(median(loads.map((l) => l.painted)))} ms, `
    + `max ${fixed(Math.max(...loads.map((l) => l.drawn)))} ms over ${loads.length} loads, ${fixed(loads[0].bytes / 1024)} KiB transferred uncompressed (goal: under 300 ms)`);

// The CPU figures in a browser of their own, without what the loads left behind.
await browser.close();
browser = await launch_browser();
const blank = await browser.newPage();
await blank.goto('about:blank');
await sleep(1000);
say(`CPU, an empty page: ${cpu_text(await cpu_percent(browser_pid, IDLE_S))}`);
await blank.close();

const { page } = await open_page(browser, site);
await sleep(1000);
const cpu = async (what) => {
    say(`CPU, ${what}: ${cpu_text(await cpu_percent(browser_pid, IDLE_S))}`);
};
await cpu('idle at the first menu (audio not started)');

await type_keys(page, ['2']);
await wait_for_screen(page, has_text('Met welke snelheid seinen ?'));
await type_keys(page, ['5', '0', 'Enter']);
await wait_for_screen(page, has_text('SPEED = 50 Wpm.'));
const sending_started = performance.now();
say(latency_line('key to screen while sending at 50 wpm (Up/Down)', await key_latencies(page, ['ArrowUp', 'ArrowDown'], ['825 Hz', '800 Hz'], 20)));
say(`CPU, sending at 50 wpm: ${cpu_text(await cpu_percent(browser_pid, Math.min(30, SENDING_S)))} (the terminal version: 0.71%)`);
const rest_ms = SENDING_S * 1000 - (performance.now() - sending_started);
if (rest_ms > 0)
    await sleep(rest_ms);
const stats = await page.evaluate(() => window.quentaro_test.tone_stats());
const log = await page.evaluate(() => window.quentaro_test.tone_log());
let runs = 1;
const breaks = [];
for (let i = 1; i < log.length; ++i) {
    if (log[i].start_frame !== log[i - 1].end_frame) {
        ++runs;
        breaks.push(`${fixed((log[i].start_frame - log[i - 1].end_frame) / 48, 1)} ms at ${fixed(log[i].start_frame / 48000, 1)} s`);
    }
}
const sent_s = (performance.now() - sending_started) / 1000;
say(`${fixed(sent_s, 0)} s of sending at 50 wpm: ${log.length} intervals in ${runs} run(s), ${stats.late_blocks} late blocks (${stats.late_frames} frames lost), `
    + `${log.every((interval) => interval.playing) ? 'all played' : 'some silent'} (the terminal version: 0 underruns in 2 minutes)`);
if (breaks.length > 0)
    say(`  the flow came late and a new run began after a gap: ${breaks.join(', ')}`);
say(`  output latency (rendered less heard): ${fixed(await page.evaluate(() => window.quentaro_test.output_latency_ms()), 1)} ms`);

await type_keys(page, ['F9']);
await wait_for_screen(page, (rows) => !rows[22].includes('TOON ='));
// The audio context rests a second after the last sound.
await sleep(3000);
await cpu('idle in the pause');
await type_keys(page, ['x']);
await wait_for_screen(page, has_text('TOON ='));
await type_keys(page, ['F10']);
await wait_for_screen(page, has_text('Wilt U stoppen <J/N>'));
await sleep(3000);
await cpu('idle at the stop question');
await type_keys(page, ['n']);
await wait_for_screen(page, has_text('D R A V E L I N'));
await sleep(3000);
await cpu('idle at the menu of the next exercise (audio running)');
say(latency_line('key to screen at the menu (Up/Down)', await key_latencies(page, ['ArrowUp', 'ArrowDown'], ['825 Hz', '800 Hz'], 20)));
const rows = await screen_text(page);
if (!rows[0].includes('D R A V E L I N'))
    say('warning: the page left the menu during the benchmark');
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
    while ((await measured(groups)).includes('longer than'))
        groups -= 10;
    const size = await size_now();
    const started = performance.now();
    await maker.click('#download-make');
    await maker.waitForFunction(() => document.querySelectorAll('#download-links a').length === 2, null, { timeout: 600000 });
    const made_s = (performance.now() - started) / 1000;
    const [, minutes, seconds] = /^(\d+) min (\d+) s/.exec(size);
    const audio_s = Number(minutes) * 60 + Number(seconds);
    const late = (await maker.evaluate(() => window.quentaro_test.tone_stats())).late_blocks - late_before;
    say(`Download audio, ${groups} groups at 20 wpm: ${size.replace(/\.$/, '')}, made in ${fixed(made_s)} s = ${fixed(audio_s / made_s, 0)} times real time `
        + `in the export worker; meanwhile ${late} late blocks of the exercise sent at 50 wpm`);
    await maker.close();
}

await browser.close();
await site.close();
