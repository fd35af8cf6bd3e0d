// Where the page's random groups come from, in headless Chromium: with no switch on, from the
// clock's second, as on the terminal's plain start; with one on, from a seed of the browser's
// for the visit, so that two pages opened in the same second draw groups of their own.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
    counter,
    has_text,
    open_page,
    reopen_page,
    start_site_and_browser,
    stop_site_and_browser,
    type_keys,
    wait_for_screen,
} from './support/page_harness.mjs';
import { SPEED_QUESTION } from './support/screen_texts.mjs';

let site;
let browser;
before(async () => ({ site, browser } = await start_site_and_browser()));
after(() => stop_site_and_browser({ site, browser }));

// The first two groups of a visit's first random exercise, begun with the clock at 12:00:00,
// with the character speed `char_speed_wpm` set (null: no switch on).
async function first_groups(char_speed_wpm) {
    const context = await browser.newContext();
    await context.clock.setFixedTime(new Date(2027, 0, 5, 12, 0, 0));
    const { page, errors } = await open_page(context, site);
    if (char_speed_wpm !== null) {
        // The field takes effect at the next exercise: here, the next visit.
        await page.fill('#char-speed', String(char_speed_wpm));
        await reopen_page(page);
    }
    await type_keys(page, ['2']);
    await wait_for_screen(page, has_text(SPEED_QUESTION), { what: 'the speed question' });
    await type_keys(page, [...'50', 'Enter']);
    const rows = await wait_for_screen(page, (shown) => counter(shown) >= 11, { timeout_ms: 20000, what: 'two groups' });
    assert.deepEqual(errors, []);
    await context.close();
    return rows[3].slice(4, 15);
}

describe('the draw of random groups', () => {
    test('the clock gives the groups of a visit with no switch on; with one on, each visit draws its own', async () => {
        const plain = [await first_groups(null), await first_groups(null)];
        assert.deepEqual(plain, ['6PE4C X50KR', '6PE4C X50KR'], 'the draw of the seconds 00');
        const seeded = [await first_groups(20), await first_groups(20)];
        assert.notEqual(seeded[0], seeded[1], 'two visits in the same second');
        assert.notEqual(seeded[0], plain[0]);
        assert.match(seeded[0], /^\S{5} \S{5}$/);
    });
});
