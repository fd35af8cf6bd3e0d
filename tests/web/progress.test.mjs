// The page's "Progress" view and "Download history" link in headless Chromium: the report of
// `quentaro --stats` for the same history, made by the program's core, with an SVG chart that
// has a text alternative; the history's very bytes; an empty or refused history says so.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { SOURCE_DIR, axe_violations, open_page, start_site_and_browser, stop_site_and_browser } from './support/page_harness.mjs';

const QUENTARO = process.env.QUENTARO_BINARY || path.join(SOURCE_DIR, 'build/quentaro');
const HEADER = 'time_utc\tsource\tspeed_wpm\tchar_speed_wpm\tlesson\ttone_hz\tseconds\tsent\tright\tcharacters\n';

let site;
let browser;
before(async () => ({ site, browser } = await start_site_and_browser()));
after(() => stop_site_and_browser({ site, browser }));

// A history of two days, six days apart, the later today, with a garbage line, a line cut
// short and a file name with a tab and a byte outside ASCII, escaped.
function prepared_history() {
    const day = (days_ago, time) => new Date(Date.now() - days_ago * 86400000).toISOString().slice(0, 10) + `T${time}Z`;
    const earlier = `${day(6, '10:00:00')}\tgroups\t20\t\t\t800\t600\t100\t90\tK:50:10 M:50:0\n`;
    const later = `${day(0, '00:00:01')}\tfile:q\\tso\\xE9.txt\t22\t\t\t800\t1200\t100\t95\tK:50:5 M:50:0\n`;
    return HEADER + earlier + 'garbage\n' + later + later.slice(0, 20);
}

// The page with `history` in its storage (none: empty; 'refused': storage that the browser
// refuses), in UTC as the terminal's report below.
async function page_with_history(history) {
    const context = await browser.newContext({ timezoneId: 'UTC', acceptDownloads: true });
    const { page, errors } = await open_page(context, site, {
        before_page: (text) => {
            if (text === 'refused') {
                Object.defineProperty(window, 'localStorage', {
                    get() {
                        throw new DOMException('The storage is refused.', 'SecurityError');
                    },
                });
            } else if (text !== null && localStorage.getItem('quentaro.history') === null) {
                localStorage.setItem('quentaro.history', text);
            }
        },
        before_page_arg: history,
    });
    return { context, page, errors };
}

async function open_progress(page) {
    await page.click('#show-progress');
    await page.waitForFunction(() => !document.getElementById('progress-report').textContent.startsWith('Reading'));
    return page.locator('#progress-report').textContent();
}

// What `quentaro --stats` prints for the same history, in UTC with block characters.
function terminal_report(history) {
    const state = fs.mkdtempSync(path.join(os.tmpdir(), 'quentaro-progress-'));
    try {
        fs.mkdirSync(path.join(state, 'quentaro'));
        fs.writeFileSync(path.join(state, 'quentaro/history.tsv'), Buffer.from(history, 'latin1'));
        const env = { ...process.env, XDG_STATE_HOME: state, TZ: 'UTC', LC_ALL: 'C.UTF-8' };
        return execFileSync(QUENTARO, ['--stats'], { env, encoding: 'utf8' }).replace(
            state + '/quentaro/history.tsv',
            "the page's local storage",
        );
    } finally {
        fs.rmSync(state, { recursive: true, force: true });
    }
}

describe('Progress', () => {
    test('shows the report of quentaro --stats, with a chart and its text alternative, and passes axe-core', async () => {
        const history = prepared_history();
        const { context, page, errors } = await page_with_history(history);
        const report = await open_progress(page);
        assert.equal(report, terminal_report(history));
        assert.match(report, /^Progress from the page's local storage\n2 exercises, 30 minutes, .*; 2 damaged lines passed over\n/);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'progress-heading');
        assert.equal(await page.getAttribute('#show-progress', 'aria-expanded'), 'true');

        const chart = page.locator('#progress-chart');
        assert.equal(await chart.getAttribute('role'), 'img');
        assert.equal(await page.locator('#progress-chart rect.accuracy').count(), 2);
        assert.equal(await page.locator('#progress-chart circle.speed').count(), 2);
        const alternative = await page.locator('#progress-chart-text').textContent();
        assert.match(alternative, /: 90% right at 20 wpm; \d{4}-\d\d-\d\d: 95% right at 22 wpm\.$/);
        const heights = await page
            .locator('#progress-chart rect.accuracy')
            .evaluateAll((bars) => bars.map((bar) => Number(bar.getAttribute('height'))));
        assert.ok(heights[0] < heights[1], `the bars as the accuracy: ${heights}`);
        assert.deepEqual(await axe_violations(page), []);

        // Closed again, the screen has the focus.
        await page.getByRole('button', { name: 'Close' }).click();
        assert.equal(await page.locator('#progress').isHidden(), true);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('"Download history" gives the very bytes of the terminal\'s history file', async () => {
        const history = prepared_history();
        const { context, page, errors } = await page_with_history(history);
        const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-history')]);
        assert.equal(download.suggestedFilename(), 'history.tsv');
        assert.deepEqual(fs.readFileSync(await download.path()), Buffer.from(history, 'latin1'));
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('an empty history says so, and so does one that the browser refuses', async () => {
        const empty = await page_with_history(null);
        assert.equal(await open_progress(empty.page), terminal_report(''));
        assert.match(await empty.page.locator('#progress-report').textContent(), /No exercises in the history yet/);
        assert.equal(await empty.page.locator('#progress-figure').isHidden(), true);
        await empty.page.click('#download-history');
        await empty.page.waitForFunction(() => document.getElementById('notices').textContent.includes('No history yet'));
        assert.deepEqual(empty.errors, []);
        await empty.context.close();

        const refused = await page_with_history('refused');
        assert.equal(
            await open_progress(refused.page),
            "Progress from the page's local storage\nThe history cannot be read: the browser refuses the page's storage.\n",
        );
        await refused.page.click('#download-history');
        await refused.page.waitForFunction(() => document.getElementById('notices').textContent.includes('The history cannot be read'));
        assert.deepEqual(refused.errors, []);
        await refused.context.close();
    });
});
