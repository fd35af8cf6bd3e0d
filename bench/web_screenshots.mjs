// Pictures of the page on a phone for the documentation: held upright at the speed question
// (the line field open above the keys) and on its side at the menu, each with the on-screen
// keys, in headless Chromium emulating a phone of 360 x 740 CSS pixels at 3 device pixels each.
//
// Usage: node bench/web_screenshots.mjs DIR   (make web-bench writes them into docs/)
import path from 'node:path';
import { launch_browser, open_page, serve_site, type_keys, wait_for_screen } from '../tests/web/support/page_harness.mjs';

const out = process.argv[2] ?? 'docs';
const site = await serve_site();
const browser = await launch_browser();
const PHONE = { deviceScaleFactor: 3, isMobile: true, hasTouch: true };
for (const [name, viewport, at_speed_question] of [
    ['web-phone-portrait.png', { width: 360, height: 740 }, true],
    ['web-phone-landscape.png', { width: 740, height: 360 }, false],
]) {
    const context = await browser.newContext({ ...PHONE, viewport });
    const { page } = await open_page(context, site);
    if (at_speed_question) {
        await type_keys(page, ['2']);
        await wait_for_screen(page, (rows) => rows.some((row) => row.includes('Met welke snelheid seinen ?')));
        await page.waitForFunction(() => !document.getElementById('line-field').disabled);
    }
    await page.screenshot({ path: path.join(out, name) });
    console.log(`${path.join(out, name)}: ${viewport.width} x ${viewport.height} CSS pixels at 3 device pixels each`);
    await context.close();
}
await browser.close();
await site.close();
