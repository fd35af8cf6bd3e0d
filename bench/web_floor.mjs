// The floor under the page's CPU figures in web_bench.mjs: what a blank page costs the same
// browser with a running audio context, at the browser's latencies and the page's, with and
// without sources made as often as the page makes them.
import { RATE_HZ } from '../tests/web/support/wave.mjs';
import { cpu_percent, renderer_with_thread } from './web_cpu.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// What a page alone costs the same browser with a running audio context and nothing else, and
// with a source as often as the page makes them, at the browser's own latency, at the page's
// (tone.js) and at 'playback'. Sending at 20 wpm, the page makes 4.5 sources a second of 5320
// frames each on average (a mark with its edges), and its flow wakes 10.5 times a second, once
// for each interval that the queue's rule takes in (random groups, as the tone log counts them,
// printed beside the figures); the page's floor does the same at the page's latency, each
// source made at one of the wakes, and the page's figures are given as multiples of it.
export const FLOOR_HINTS = [
    ['interactive', 'interactive'],
    ['12.5 ms (the page)', 0.0125],
    ['playback', 'playback'],
];
export const PAGE_RATES = { sources_per_s: 4.5, source_frames: 5320, wakes_per_s: 10.5 };
export const FLOOR_LOADS = [
    { sources_per_s: 0, wakes_per_s: 0, text: '' },
    { sources_per_s: PAGE_RATES.sources_per_s, wakes_per_s: 0, text: `, ${PAGE_RATES.sources_per_s} sources a second` },
];
export const PAGE_FLOOR = {
    hint: 0.0125,
    ...PAGE_RATES,
    text: `, the page's floor: ${PAGE_RATES.sources_per_s} sources a second, made at ${PAGE_RATES.wakes_per_s} wakes of a timer a second`,
};
export const FLOOR_S = 30;

// Measures a floor in `blank`, a page of the browser `browser_pid`, over `seconds`: a blank page whose audio context runs at
// `hint`, making `sources_per_s` sources of `source_frames` frames a second, each from its own
// timer or, with `wakes_per_s`, at one of the wakes of a timer that fires that often. Gives the
// CPU of the blank page's renderer (never `page_pid`'s) and the output latency it reports.
export async function measure_floor(
    browser_pid,
    blank,
    { hint, sources_per_s, source_frames = PAGE_RATES.source_frames, wakes_per_s },
    seconds,
    page_pid = null,
) {
    await blank.setContent('<button>start</button>');
    await blank.evaluate(
        ([latency_hint, rate_hz, per_s, frames, wakes]) => {
            document.querySelector('button').onclick = () => {
                const context = new AudioContext({ sampleRate: rate_hz, latencyHint: latency_hint });
                window.floor_context = context;
                if (per_s === 0) return;
                const buffer = new AudioBuffer({ length: frames, sampleRate: rate_hz, numberOfChannels: 1 });
                const samples = buffer.getChannelData(0);
                for (let i = 0; i < samples.length; ++i) samples[i] = 0.25 * Math.sin((2 * Math.PI * 800 * i) / rate_hz);
                const LEAD_S = 0.1;
                let next_s = context.currentTime + LEAD_S;
                const queue = () => {
                    const source = new AudioBufferSourceNode(context, { buffer });
                    source.connect(context.destination);
                    source.start(next_s);
                    next_s += 1 / per_s;
                };
                const on_time = () => {
                    queue();
                    setTimeout(on_time, Math.max(0, (next_s - LEAD_S - context.currentTime) * 1000));
                };
                const wake = () => {
                    if (next_s - context.currentTime <= LEAD_S) queue();
                    setTimeout(wake, 1000 / wakes);
                };
                if (wakes > 0) wake();
                else on_time();
            };
        },
        [hint, RATE_HZ, sources_per_s, source_frames, wakes_per_s],
    );
    await blank.click('button');
    await blank.waitForFunction(() => window.floor_context.state === 'running');
    await sleep(2000);
    const renderer = renderer_with_thread(browser_pid, 'AudioOutputDevi', page_pid);
    const latency_ms = await blank.evaluate(() => (window.floor_context.baseLatency + window.floor_context.outputLatency) * 1000);
    const percent = await cpu_percent(browser_pid, seconds, renderer);
    await blank.evaluate(() => window.floor_context.close());
    await blank.goto('about:blank');
    return { percent, latency_ms };
}
