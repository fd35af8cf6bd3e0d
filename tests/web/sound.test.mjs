// The sound that the page actually played (as its recorder heard it) for a short text at 20
// and 50 words per minute: every mark and space within one sample of the duration rule, the
// pitch by the pitch rule, no gap between the queued intervals; the same check as the native
// audio test. With a character speed, Farnsworth spacing's lengths.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
    open_page,
    reopen_page,
    start_site_and_browser,
    stop_site_and_browser,
    type_keys,
    wait_for_screen,
} from './support/page_harness.mjs';
import { FILE_NAME_QUESTION, SPEED_QUESTION, STOP_QUESTION } from './support/screen_texts.mjs';
import {
    PLAYER_CLOCK_HZ,
    PLAYER_PERIOD_CYCLES,
    QUEUE_RULE_BEHIND,
    RATE_HZ,
    edge_span_samples,
    half_amplitude_edges,
    interval_samples,
    joined_recording,
    mark_space_lengths,
    measure_pitch_hz,
    pitch_hz,
    sine_envelope,
    steady_amplitude,
} from './support/wave.mjs';

let site;
let browser;
before(async () => ({ site, browser } = await start_site_and_browser()));
after(() => stop_site_and_browser({ site, browser }));

// Waits until the page has played past `frame`: each look waits for its answer.
async function played_past(page, frame, timeout_ms = 10000) {
    const deadline = Date.now() + timeout_ms;
    while ((await page.evaluate(() => window.quentaro_test.tone_stats())).frame <= frame) {
        if (Date.now() > deadline) throw new Error(`the page did not play to frame ${frame}`);
    }
}

// Sends the text at the speed (with `char_speed_wpm`, the page's character speed) and gives
// the queued intervals, the page's recording once the last interval has been played, and the
// screen at the stop question.
async function play_text(speed_wpm, text, { char_speed_wpm = null, volume_db = null } = {}) {
    const { page, errors } = await open_page(browser, site, { query: 'test&record' });
    if (char_speed_wpm !== null) {
        // The field takes effect at the next exercise: here, the next visit.
        await page.fill('#char-speed', String(char_speed_wpm));
    }
    if (volume_db !== null) {
        // The slider moved as a visitor's arrow keys move it.
        await page.focus('#volume');
        for (let step = 0; step > volume_db; --step) await page.keyboard.press('ArrowLeft');
        assert.equal(await page.textContent('#volume-value'), `${volume_db} dB`);
    }
    if (char_speed_wpm !== null || volume_db !== null) await reopen_page(page);
    await page.evaluate((body) => window.quentaro_test.add_text('PARIS', body), text);
    await type_keys(page, ['1']);
    await wait_for_screen(page, (rows) => rows.some((row) => row.includes(FILE_NAME_QUESTION)));
    await type_keys(page, [...'PARIS', 'Enter']);
    await wait_for_screen(page, (rows) => rows.some((row) => row.includes(SPEED_QUESTION)));
    await type_keys(page, [...String(speed_wpm), 'Enter']);
    const rows = await wait_for_screen(page, (shown) => shown.some((row) => row.includes(STOP_QUESTION)), { timeout_ms: 30000 });
    const log = await page.evaluate(() => window.quentaro_test.tone_log());
    const end_frame = log.at(-1).end_frame + 2000;
    await page.waitForFunction(async (end) => (await window.quentaro_test.tone_stats()).frame > end, end_frame, { polling: 50 });
    const recording = await page.evaluate(async () => {
        const answer = await window.quentaro_test.recording();
        return { first_frame: answer.first_frame, chunks: answer.chunks.map((chunk) => Array.from(chunk)) };
    });
    const stats = await page.evaluate(() => window.quentaro_test.tone_stats());
    const heard = await page.evaluate(() => window.quentaro_test.heard_now());
    await page.close();
    return { log, recording, stats, errors, rows, heard };
}

// Every mark and space of the recording within one sample of the lengths of the intervals queued.
function assert_played_as_queued(log, recording) {
    const samples = joined_recording({ chunks: recording.chunks.map((chunk) => Int16Array.from(chunk)) });
    const envelope = sine_envelope(samples, pitch_hz(800));
    const edges = half_amplitude_edges(envelope, steady_amplitude(envelope));
    const expected = mark_space_lengths(log);
    assert.equal(edges.length, expected.length + 1);
    for (let i = 0; i < expected.length; ++i) {
        const measured = edges[i + 1].at_sample - edges[i].at_sample;
        assert.ok(
            Math.abs(measured - expected[i]) <= 1,
            `${i % 2 ? 'space' : 'mark'} ${i}: ${measured} samples, the rule gives ${expected[i]}`,
        );
    }
}

// A duration in clock ticks as the tone output's units: 22 a tick, halves to the even neighbour.
function duration_units(ticks) {
    const scaled = ticks * 22;
    const whole = Math.floor(scaled);
    const fraction = scaled - whole;
    return fraction > 0.5 || (fraction === 0.5 && whole % 2 === 1) ? whole + 1 : whole;
}

const PARIS_CODES = { P: '.--.', A: '.-', R: '.-.', I: '..', S: '...' };

describe('the sound', () => {
    test("the volume slider lowers the tone's level by its decibels, kept for the next visit", async () => {
        const { recording, errors } = await play_text(50, 'PARIS\r\n', { volume_db: -12 });
        assert.deepEqual(errors, []);
        const samples = joined_recording({ chunks: recording.chunks.map((chunk) => Int16Array.from(chunk)) });
        const amplitude = steady_amplitude(sine_envelope(samples, pitch_hz(800)));
        assert.ok(Math.abs(20 * Math.log10(amplitude / 32767) + 24) < 0.5, `level ${amplitude}`);
    });

    for (const speed_wpm of [20, 50]) {
        test(`PARIS PARIS at ${speed_wpm} wpm: marks and spaces by the duration rule, the pitch by the pitch rule`, async () => {
            const { log, recording, stats, errors } = await play_text(speed_wpm, 'PARIS PARIS\r\n');
            assert.deepEqual(errors, []);
            assert.ok(log.length > 20 && log.every((interval) => interval.playing), 'every interval was played');
            assert.equal(stats.late_blocks, 0, 'no block came after its first frame was rendered');
            // One run: every interval starts where the one before it ends.
            for (let i = 1; i < log.length; ++i)
                assert.equal(log[i].start_frame, log[i - 1].end_frame, `interval ${i} follows without a gap`);

            const samples = joined_recording({ chunks: recording.chunks.map((chunk) => Int16Array.from(chunk)) });
            const pitch = pitch_hz(800);
            const envelope = sine_envelope(samples, pitch);
            const amplitude = steady_amplitude(envelope);
            assert.ok(Math.abs(20 * Math.log10(amplitude / 32767) + 12) < 0.5, `level ${amplitude}`);
            const edges = half_amplitude_edges(envelope, amplitude);
            const expected = mark_space_lengths(log);
            assert.equal(edges.length, expected.length + 1, 'a dropout or a click adds edges');
            const first_mark = log.find((interval) => interval.frequency_hz === 800);
            assert.ok(
                Math.abs(edges[0].at_sample + recording.first_frame - first_mark.start_frame) <= 1,
                `the first mark starts at frame ${first_mark.start_frame}`,
            );
            let worst = 0;
            for (let i = 0; i < expected.length; ++i) {
                const measured = edges[i + 1].at_sample - edges[i].at_sample;
                worst = Math.max(worst, Math.abs(measured - expected[i]));
                assert.ok(
                    Math.abs(measured - expected[i]) <= 1,
                    `${i % 2 ? 'space' : 'mark'} ${i}: ${measured} samples, the rule gives ${expected[i]}`,
                );
            }
            const from = Math.ceil(edges[2].at_sample) + 480;
            const to = Math.floor(edges[3].at_sample) - 480;
            assert.ok(Math.abs(measure_pitch_hz(samples.subarray(from, to)) - pitch) < 0.1, 'the pitch of the first dash');
            assert.ok(interval_samples(first_mark.units) > 0);
            console.log(
                `# ${speed_wpm} wpm: ${expected.length} marks and spaces, worst length error ${worst.toFixed(3)} samples, ${RATE_HZ} Hz`,
            );
        });
    }

    test("at 10 wpm each request returns by the queue's rule, while the interval two before it is in its last period", async () => {
        const { log, heard, errors } = await play_text(10, 'PARIS\r\n');
        assert.deepEqual(errors, []);
        // The audio context's clock keeps step with the page's: a frame is heard at this moment.
        const heard_at_ms = (frame) => heard.at_ms + ((frame - heard.frame) * 1000) / RATE_HZ;
        const period_ms = (PLAYER_PERIOD_CYCLES * 1000) / PLAYER_CLOCK_HZ;
        const late_ms = [];
        for (let k = QUEUE_RULE_BEHIND; k < log.length; ++k)
            late_ms.push(log[k].at_ms - (heard_at_ms(log[k - QUEUE_RULE_BEHIND].end_frame) - period_ms));
        // A wake comes a few milliseconds after the moment it waits for; a dot lasts 120 ms.
        assert.ok(
            late_ms.every((ms) => ms > -10 && ms < 25),
            `requests returned after their moments by ${late_ms.map((ms) => ms.toFixed(1)).join(', ')} ms`,
        );
    });

    test('at 5 wpm the long gaps between words join the marks without a gap, the audio context running through them', async () => {
        const { log, recording, stats, errors } = await play_text(5, 'E E E\r\n');
        assert.deepEqual(errors, []);
        assert.equal(stats.late_blocks, 0);
        for (let i = 1; i < log.length; ++i) assert.equal(log[i].start_frame, log[i - 1].end_frame, `interval ${i} follows without a gap`);
        assert_played_as_queued(log, recording);
    });

    test('Farnsworth spacing at 30/15 wpm: " SPEED = 30/15 Wpm. "; marks at 30 wpm, the gaps between characters by the rule', async () => {
        const { log, recording, errors, rows } = await play_text(15, 'PARIS PARIS\r\n', { char_speed_wpm: 30 });
        assert.deepEqual(errors, []);
        assert.ok(rows[22].includes(' SPEED = 30/15 Wpm. '), rows[22]);
        // The rule in the program's units, each figure rounded to single precision once.
        const single = Math.fround;
        const dot = single(single(18.84) / 30);
        const gap_unit = single((((30 / 15) * 58 - 36) * dot) / 22);
        const expected = [];
        for (const word of ['PARIS', 'PARIS']) {
            if (expected.length > 0) expected.push(`space ${duration_units(single(7 * gap_unit))}`);
            for (const glyph of word) {
                for (const element of PARIS_CODES[glyph])
                    expected.push(`mark ${duration_units(element === '.' ? dot : single(3 * dot))}`, `space ${duration_units(dot)}`);
                expected.push(`space ${duration_units(single(3 * gap_unit))}`);
            }
        }
        const first_mark = log.findIndex((interval) => interval.frequency_hz === 800);
        const queued = log.slice(first_mark, first_mark + expected.length);
        assert.deepEqual(
            queued.map((interval) => `${interval.frequency_hz === 800 ? 'mark' : 'space'} ${interval.units}`),
            expected,
        );
        assert_played_as_queued(log, recording);
        const ms = (ticks) => ((interval_samples(duration_units(ticks)) * 1000) / RATE_HZ).toFixed(1);
        console.log(
            `# 30/15 wpm: dot ${ms(dot)} ms; after a character ${ms(single(3 * gap_unit))} ms, at a blank ${ms(single(7 * gap_unit))} ms`,
        );
    });

    test('Ctrl+C while a mark sounds ends it with the falling edge that every mark has', async () => {
        const { page, errors } = await open_page(browser, site, { query: 'test&record' });
        await page.evaluate(() => window.quentaro_test.add_text('T', 'TT'));
        await type_keys(page, ['1']);
        await wait_for_screen(page, (rows) => rows.some((row) => row.includes(FILE_NAME_QUESTION)));
        await type_keys(page, ['T', 'Enter']);
        await wait_for_screen(page, (rows) => rows.some((row) => row.includes(SPEED_QUESTION)));
        await type_keys(page, ['6', 'Enter']);
        // 150 ms into the first dash, which lasts 600 ms at 6 wpm.
        await page.waitForFunction(() => window.quentaro_test.tone_log().some((interval) => interval.frequency_hz === 800), null, {
            polling: 20,
        });
        const mark = (await page.evaluate(() => window.quentaro_test.tone_log())).find((interval) => interval.frequency_hz === 800);
        await played_past(page, mark.start_frame + 7200);
        await type_keys(page, ['Control+c']);
        await wait_for_screen(page, (rows) => rows.some((row) => row.includes('*Break*')));
        const stopped = (await page.evaluate(() => window.quentaro_test.tone_stats())).frame;
        await played_past(page, stopped + 4800);
        const recording = await page.evaluate(async () => {
            const answer = await window.quentaro_test.recording();
            return answer.chunks.map((chunk) => Array.from(chunk));
        });
        await page.close();
        assert.deepEqual(errors, []);
        const samples = joined_recording({ chunks: recording.map((chunk) => Int16Array.from(chunk)) });
        const envelope = sine_envelope(samples, pitch_hz(800));
        const amplitude = steady_amplitude(envelope);
        const edges = half_amplitude_edges(envelope, amplitude);
        assert.equal(edges.length, 2, 'one mark, cut short: a click adds edges');
        const mark_ms = ((edges[1].at_sample - edges[0].at_sample) * 1000) / RATE_HZ;
        assert.ok(mark_ms > 100 && mark_ms < 550, `the mark ended at the stop, after ${mark_ms} ms`);
        const rise = edge_span_samples(envelope, amplitude, edges[0]);
        const fall = edge_span_samples(envelope, amplitude, edges[1]);
        assert.ok(Math.abs(fall - rise) <= 12, `the falling edge (${fall} samples) has the shape of the rising one (${rise})`);
        console.log(`# Ctrl+C: the mark cut after ${mark_ms.toFixed(1)} ms, rising edge ${rise} samples, falling edge ${fall} samples`);
    });
});
