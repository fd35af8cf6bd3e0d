// An exercise's length, its groups' length and the countdown before it, chosen in the page's
// fields, in headless Chromium: the program reads them at the next exercise.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
    has_text,
    open_page,
    reopen_page,
    start_site_and_browser,
    stop_site_and_browser,
    type_keys,
    wait_for_screen,
} from './support/page_harness.mjs';
import { SPEED_QUESTION, STOP_QUESTION } from './support/screen_texts.mjs';

let site;
let browser;
before(async () => ({ site, browser } = await start_site_and_browser()));
after(() => stop_site_and_browser({ site, browser }));

describe("an exercise's length", () => {
    test('the fields count down, cut the groups and end the exercise by itself; a group length out of bounds is five', async () => {
        const { page, errors } = await open_page(browser, site);
        await page.fill('#chars', '10');
        await page.fill('#group-length', '3');
        await page.fill('#delay', '2');
        await reopen_page(page);
        assert.equal(await page.inputValue('#group-length'), '3', 'the fields are kept');
        await type_keys(page, ['2']);
        await wait_for_screen(page, has_text(SPEED_QUESTION), { what: 'the speed question' });
        await type_keys(page, [...'50', 'Enter']);
        await wait_for_screen(page, has_text('Het seinen begint over 2 seconden'), { what: 'the countdown' });
        await wait_for_screen(page, has_text('Het seinen begint over 1 seconde'), { what: 'its last second' });
        // Ten characters end in the fourth group of three.
        const rows = await wait_for_screen(page, has_text(STOP_QUESTION), { timeout_ms: 20000, what: 'the end by itself' });
        assert.match(rows[3], /^ {4}\S{3} \S{3} \S{3} \S{3}\s*$/);
        assert.ok(!rows.some((row) => row.includes('Het seinen begint')), 'the countdown is gone');

        for (const out_of_bounds of ['11', '7-3']) {
            await page.fill('#group-length', out_of_bounds);
            await page.focus('#screen');
            await type_keys(page, ['N', '2']);
            await wait_for_screen(page, has_text(SPEED_QUESTION), { what: 'the speed question' });
            await type_keys(page, [...'50', 'Enter']);
            const again = await wait_for_screen(page, has_text(STOP_QUESTION), { timeout_ms: 20000, what: 'the end' });
            assert.match(again[3], /^ {4}\S{5} \S{5}\s*$/, out_of_bounds);
        }
        assert.deepEqual(errors, []);
    });
});
