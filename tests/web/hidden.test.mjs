// A hidden page keeps its pace. Chromium slows a hidden page's timers to about one a second;
// headless Chromium never hides its pages, so the page here is hidden as a browser hides it
// (document.hidden and the visibilitychange event) and its own timers are slowed as the
// browser slows them, while a dedicated worker's timers keep their time, as they do in a
// hidden tab. The intervals queued while hidden are counted against the time they cover.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { open_page, start_site_and_browser, stop_site_and_browser, type_keys, wait_for_screen } from './support/page_harness.mjs';
import { SPEED_QUESTION } from './support/screen_texts.mjs';
import { RATE_HZ } from './support/wave.mjs';

let site;
let browser;
before(async () => ({ site, browser } = await start_site_and_browser()));
after(() => stop_site_and_browser({ site, browser }));

const HIDDEN_MS = 4000;

// The page's visibility as the test sets it, and the page's timers slowed to the next whole
// second while it is hidden.
function hide_as_a_browser_does() {
    let hidden = false;
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    window.set_hidden = (value) => {
        hidden = value;
        document.dispatchEvent(new Event('visibilitychange'));
    };
    const set_timeout = window.setTimeout.bind(window);
    window.setTimeout = (callback, delay_ms = 0, ...rest) => {
        // A timer that fires a little before the whole second (the delay is rounded) waits for
        // the one after, as it would in the browser.
        const to_second = 1000 - (performance.now() % 1000);
        const delay = hidden ? Math.max(delay_ms, to_second < 50 ? to_second + 1000 : to_second) : delay_ms;
        return set_timeout(callback, delay, ...rest);
    };
}

describe('a hidden page', () => {
    test('keeps the pace of the exercise: the intervals queued while hidden cover the time it was hidden, without a gap', async () => {
        const context = await browser.newContext();
        await context.addInitScript(hide_as_a_browser_does);
        const { page, errors } = await open_page(context, site);
        await type_keys(page, ['2']);
        await wait_for_screen(page, (rows) => rows.some((row) => row.includes(SPEED_QUESTION)));
        await type_keys(page, ['4', '0', 'Enter']);
        await page.waitForFunction(() => window.quentaro_test.tone_log().length > 10);
        const throttled = await page.evaluate(async () => {
            window.set_hidden(true);
            const started = performance.now();
            for (let i = 0; i < 2; ++i) await new Promise((resolve) => setTimeout(resolve, 10));
            return performance.now() - started;
        });
        // The page's own timers are slowed, as a hidden page's are: the first of two 10 ms timers
        // fires at the next whole second, which may be near, the second a second later.
        assert.ok(throttled > 900, `two 10 ms timers of the hidden page took ${throttled} ms`);
        const from = (await page.evaluate(() => window.quentaro_test.tone_log())).length;
        await page.waitForTimeout(HIDDEN_MS);
        const log = (await page.evaluate(() => window.quentaro_test.tone_log())).slice(from);
        await page.evaluate(() => window.set_hidden(false));
        const silent = log.filter((interval) => !interval.playing);
        assert.ok(silent.length >= log.length - 1, 'no sound while hidden');
        for (let i = 1; i < silent.length; ++i)
            assert.equal(silent[i].start_frame, silent[i - 1].end_frame, `interval ${i} follows without a gap`);
        const covered_ms = ((silent.at(-1).end_frame - silent[0].start_frame) * 1000) / RATE_HZ;
        assert.ok(covered_ms > 0.85 * HIDDEN_MS, `${silent.length} intervals over ${covered_ms} ms in ${HIDDEN_MS} ms hidden`);
        assert.deepEqual(errors, []);
        await context.close();
    });
});
