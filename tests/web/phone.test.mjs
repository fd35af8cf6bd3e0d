// The page on a phone and at any scale, in headless Chromium: a whole exercise worked by touch
// alone through the on-screen keys and the line field; the screen drawn on the device's own
// pixels by the sampling rule at the ratios of common screens; larger when the page is zoomed;
// and no layout shift while the page loads.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
    counter,
    has_text,
    open_page,
    save_artifact,
    start_site_and_browser,
    stop_site_and_browser,
    wait_for_screen,
} from './support/page_harness.mjs';
import { FILE_NAME_QUESTION, PAUSE_NOTICE, SPEED_QUESTION, STOP_QUESTION } from './support/screen_texts.mjs';

let site;
let browser;
before(async () => ({ site, browser } = await start_site_and_browser()));
after(() => stop_site_and_browser({ site, browser }));

const PHONE = { viewport: { width: 360, height: 740 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// Two common phones as Chromium's device emulation gives them, upright; `turned` lays one on its side.
const PHONES = {
    'Pixel 7': { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
    'iPhone SE': { viewport: { width: 375, height: 667 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
};
const turned = (phone) => ({ ...phone, viewport: { width: phone.viewport.height, height: phone.viewport.width } });

// The layout shift of every entry from the start of the page to `settle_ms` after its first
// screen (nothing is typed or tapped meanwhile).
async function load_shift(context, settle_ms = 700) {
    await context.addInitScript(() => {
        window.layout_shift = 0;
        new PerformanceObserver((list) => {
            for (const entry of list.getEntries()) window.layout_shift += entry.value;
        }).observe({ type: 'layout-shift', buffered: true });
    });
    const { page } = await open_page(context, site);
    await page.waitForTimeout(settle_ms);
    return page.evaluate(() => window.layout_shift);
}

describe('the page on a phone', () => {
    test('touch alone works the menu and a whole exercise through the on-screen keys, the listed texts and the line field', async () => {
        const context = await browser.newContext(PHONE);
        const { page, errors } = await open_page(context, site);
        const key = (name) => page.getByRole('button', { name, exact: true });
        // Every key the program needs, a button of its name and at least 44 x 44 CSS pixels.
        const names = [...'0123456789', 'Enter', 'Backspace', 'Esc', 'J', 'N', 'F9', 'F10', 'Up', 'Down', 'Left', 'Right'];
        for (const name of names) {
            const box = await key(name).boundingBox();
            assert.ok(box && box.width >= 44 && box.height >= 44, `the key ${name}: ${JSON.stringify(box)}`);
        }
        // The screen and its keys fit the window, and the screen is as wide as it allows.
        const screen_box = await page.locator('#console').boundingBox();
        const keys_box = await page.locator('#keypad').boundingBox();
        assert.ok(screen_box.width >= 320, `the screen is ${screen_box.width} px wide`);
        assert.ok(keys_box.y + keys_box.height <= 740, 'the keys within the window');
        save_artifact('phone-portrait.png', await page.screenshot());

        await key('1').tap();
        await wait_for_screen(page, has_text(FILE_NAME_QUESTION));
        const field = page.locator('#line-field');
        await page.waitForFunction(() => !document.getElementById('line-field').disabled);
        assert.equal(await field.getAttribute('inputmode'), 'text');
        assert.equal(await page.locator('#line-label').textContent(), FILE_NAME_QUESTION);
        await page.getByRole('button', { name: 'VORLIK', exact: true }).tap();
        await wait_for_screen(page, (rows) => rows[16].trimEnd().endsWith('? VORLIK'), { what: 'the name typed' });
        await key('Enter').tap();
        await wait_for_screen(page, has_text(SPEED_QUESTION));
        await page.waitForFunction(() => document.getElementById('line-field').inputMode === 'numeric');
        // The soft keyboard's typing, its corrections and its Enter reach the program's own line.
        await field.tap();
        await field.fill('55');
        await field.press('Backspace');
        await field.press('Backspace');
        await field.pressSequentially('40');
        await wait_for_screen(page, (rows) => rows[18].trimEnd().endsWith('> 40'), { what: 'the speed typed in the field' });
        await field.press('Enter');
        await wait_for_screen(page, (rows) => counter(rows) >= 2 && rows[22].includes('SPEED = 40 Wpm.'), { what: 'sending at 40 wpm' });
        // The screen stays awake while the exercise runs.
        await page.waitForFunction(() => window.quentaro_test.wake_lock_held());
        await key('Up').tap();
        await wait_for_screen(page, has_text('TOON = 825 Hz.'));
        await key('Right').tap();
        await wait_for_screen(page, has_text('SPEED = 41 Wpm.'));
        await key('F9').tap();
        await wait_for_screen(page, (rows) => rows[22].includes(PAUSE_NOTICE));
        await key('5').tap();
        await wait_for_screen(page, has_text('TOON = 825 Hz.'));
        await key('F10').tap();
        await wait_for_screen(page, has_text(STOP_QUESTION));
        await key('N').tap();
        await wait_for_screen(page, has_text('D R A V E L I N'));
        await key('0').tap();
        await page.waitForFunction(() => window.quentaro_test.state.ended === 0);
        assert.equal(await page.evaluate(() => window.quentaro_test.wake_lock_held()), false, 'the screen may sleep again');
        assert.deepEqual(errors, []);
        await context.close();
    });

    test("the keys' place is kept from the first paint: no layout shift on two phones, upright and on their side", async () => {
        const shifts = {};
        for (const [name, phone] of Object.entries(PHONES)) {
            for (const [view, options] of [
                ['upright', phone],
                ['on its side', turned(phone)],
            ]) {
                const context = await browser.newContext(options);
                shifts[`${name} ${view}`] = await load_shift(context);
                await context.close();
            }
        }
        for (const [view, shift] of Object.entries(shifts))
            assert.ok(shift <= 0.05, `a layout shift of ${shift} on the ${view}: ${JSON.stringify(shifts)}`);
    });

    test('on touch every control is at least 44 px high, those of the Download form too', async () => {
        for (const [name, phone] of Object.entries(PHONES)) {
            const context = await browser.newContext(phone);
            const { page, errors } = await open_page(context, site);
            await page.locator('#download-audio').tap();
            await page.waitForSelector('#download-form');
            const low = await page.evaluate(() =>
                // A switch's or a choice's label is where it is tapped.
                [...document.querySelectorAll('button, select, input, a, label:has(input[type=checkbox], input[type=radio])')]
                    .filter((control) => !['checkbox', 'radio', 'file'].includes(control.type) && control.getClientRects().length > 0)
                    .map((control) => [
                        control.id || control.textContent.trim().slice(0, 24) || control.outerHTML.slice(0, 40),
                        control.getBoundingClientRect().height,
                    ])
                    .filter(([, height]) => height < 44),
            );
            assert.deepEqual(low, [], `${name}: controls lower than 44 px`);
            assert.deepEqual(errors, []);
            await context.close();
        }
    });

    test('tapping the on-screen keys leaves the focus, and the soft keyboard, in the line field', async () => {
        const context = await browser.newContext(PHONES['Pixel 7']);
        const { page, errors } = await open_page(context, site);
        const key = (name) => page.getByRole('button', { name, exact: true });
        const focused = () => page.evaluate(() => document.activeElement?.id);
        await key('2').tap();
        await wait_for_screen(page, has_text(SPEED_QUESTION));
        await page.waitForFunction(() => !document.getElementById('line-field').disabled);
        await page.locator('#line-field').tap();
        assert.equal(await focused(), 'line-field');
        await key('3').tap();
        await key('5').tap();
        await key('Backspace').tap();
        await key('0').tap();
        await wait_for_screen(page, (rows) => rows[18].trimEnd().endsWith('> 30'), { what: 'the speed typed on the keys' });
        assert.equal(await focused(), 'line-field', 'the field keeps the focus');
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('a phone on its side shows the keys beside the screen, both within the window', async () => {
        const context = await browser.newContext({ ...PHONE, viewport: { width: 740, height: 360 } });
        const { page, errors } = await open_page(context, site);
        const screen_box = await page.locator('#console').boundingBox();
        const keys_box = await page.locator('#keypad').boundingBox();
        assert.ok(keys_box.x >= screen_box.x + screen_box.width, 'the keys beside the screen');
        assert.ok(screen_box.y + screen_box.height <= 360 && keys_box.y + keys_box.height <= 360, 'both within the window');
        assert.ok(screen_box.height >= 250, `the screen is ${screen_box.height} px high`);
        save_artifact('phone-landscape.png', await page.screenshot());
        assert.deepEqual(errors, []);
        await context.close();
    });
});

// The title screen as the device's pixels must show it, made here from the cells, the font and
// the palette: each picture pixel p across covers device pixels [round(p s), round((p + 1) s))
// where s >= 1; below that each device pixel is the average of what it covers. Gives the
// number of device pixels that differ, the scale, and the lengths of the runs across.
async function check_sampling(page) {
    return page.evaluate(async () => {
        const { PALETTE } = await import('./screen.js');
        const font = new Uint8Array(await (await fetch('font-8x16.bin')).arrayBuffer());
        const [W, H] = [640, 400];
        const picture = new Array(W * H);
        for (let row = 0; row < 25; ++row) {
            for (let column = 0; column < 80; ++column) {
                const { glyph, foreground, background } = window.quentaro_test.cell(row + 1, column + 1);
                for (let y = 0; y < 16; ++y) {
                    const bits = font[glyph * 16 + y];
                    for (let x = 0; x < 8; ++x)
                        picture[(row * 16 + y) * W + column * 8 + x] = PALETTE[bits & (0x80 >> x) ? foreground & 15 : background & 7];
                }
            }
        }
        const { width, height, data } = window.quentaro_test.device_picture();
        const along = (size, device) => {
            const covers = [];
            const scale = device / size;
            for (let d = 0; d < device; ++d) {
                if (scale >= 1) {
                    let p = 0;
                    while (Math.round((p + 1) * scale) <= d) ++p;
                    covers.push([[p, 1]]);
                } else {
                    const [from, to] = [d / scale, (d + 1) / scale];
                    const parts = [];
                    for (let p = Math.floor(from); p < Math.min(size, Math.ceil(to)); ++p)
                        parts.push([p, (Math.min(p + 1, to) - Math.max(p, from)) * scale]);
                    covers.push(parts);
                }
            }
            return covers;
        };
        const [columns, rows] = [along(W, width), along(H, height)];
        let wrong = 0;
        for (let dy = 0; dy < height; ++dy) {
            for (let dx = 0; dx < width; ++dx) {
                const expected = [0, 0, 0];
                for (const [y, wy] of rows[dy])
                    for (const [x, wx] of columns[dx]) for (let c = 0; c < 3; ++c) expected[c] += wx * wy * picture[y * W + x][c];
                const pixel = data[dy * width + dx];
                const shown = [pixel & 0xff, (pixel >>> 8) & 0xff, (pixel >>> 16) & 0xff];
                if (shown.some((value, c) => Math.abs(value - expected[c]) > 1)) ++wrong;
            }
        }
        const runs = new Set();
        for (let p = 0, d = 0; width >= W && p < W; ++p) {
            let run = 0;
            while (d < width && columns[d][0][0] === p) (++run, ++d);
            runs.add(run);
        }
        const css_width = document.getElementById('screen').getBoundingClientRect().width;
        return { wrong, width, height, scale: width / W, runs: [...runs].sort(), device_width: Math.round(css_width * devicePixelRatio) };
    });
}

describe('the screen at any scale', () => {
    const cases = [
        // name, context, whether the picture is scaled up
        ['DPR 1', { viewport: { width: 1000, height: 700 }, deviceScaleFactor: 1 }, true],
        ['DPR 1.25', { viewport: { width: 1000, height: 700 }, deviceScaleFactor: 1.25 }, true],
        ['DPR 2', { viewport: { width: 1000, height: 700 }, deviceScaleFactor: 2 }, true],
        ['DPR 2.625, a phone', { ...PHONE, viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625 }, true],
        ['DPR 3, a phone', PHONE, true],
        [
            'DPR 1, a phone-sized window: fewer device pixels than the picture',
            { viewport: { width: 360, height: 740 }, deviceScaleFactor: 1 },
            false,
        ],
    ];
    for (const [name, options, up] of cases) {
        test(`${name}: every glyph on the device's own pixels by the sampling rule`, async () => {
            const context = await browser.newContext(options);
            const { page, errors } = await open_page(context, site);
            await page.waitForFunction(() => document.getElementById('screen').width > 300);
            const result = await check_sampling(page);
            assert.equal(result.wrong, 0, JSON.stringify(result));
            assert.ok(Math.abs(result.width - result.device_width) <= 1, 'the canvas holds the device pixels of its box');
            assert.equal(result.scale >= 1, up);
            if (up)
                assert.deepEqual(
                    result.runs,
                    [...new Set([Math.floor(result.scale), Math.ceil(result.scale)])].sort(),
                    'each picture pixel ⌊s⌋ or ⌈s⌉ device pixels across',
                );
            assert.deepEqual(errors, []);
            await context.close();
        });
    }

    test('zoomed to 200 % (a 1280 x 800 window), the screen takes more device pixels than at 100 %', async () => {
        const widths = [];
        for (const [viewport, ratio] of [
            [{ width: 1280, height: 800 }, 1],
            [{ width: 640, height: 400 }, 2],
        ]) {
            const context = await browser.newContext({ viewport, deviceScaleFactor: ratio });
            const { page } = await open_page(context, site);
            await page.waitForFunction(() => document.getElementById('screen').width > 300);
            widths.push(await page.evaluate(() => document.getElementById('screen').width));
            await context.close();
        }
        assert.equal(widths[0], 640);
        assert.ok(widths[1] >= 1.4 * widths[0], `${widths[1]} device pixels at 200 %, ${widths[0]} at 100 %`);
    });

    test('zoomed to 200 %, the controls stay within the width, the first of them below the screen or the keys beside it', async () => {
        const seen = {};
        for (const [width, height] of [
            [1280, 800],
            [1366, 768],
            [1920, 1080],
        ]) {
            for (const keys of [false, true]) {
                const context = await browser.newContext({ viewport: { width: width / 2, height: height / 2 }, deviceScaleFactor: 2 });
                if (keys) await context.addInitScript(() => localStorage.setItem('quentaro.keys', 'on'));
                const { page } = await open_page(context, site);
                const where = `${width} x ${height} at 200 %${keys ? ', the keys shown' : ''}`;
                const layout = await page.evaluate(() => {
                    const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
                    const controls = [...document.querySelectorAll('.controls > *')].filter(
                        (control) => control.getClientRects().length > 0,
                    );
                    return {
                        width: innerWidth,
                        height: innerHeight,
                        scroll_width: document.documentElement.scrollWidth,
                        screen: box('console'),
                        keypad: box('keypad'),
                        first: box('add-files'),
                        outside: controls
                            .map((control) => control.getBoundingClientRect())
                            .filter((b) => b.left < 0 || b.right > innerWidth).length,
                    };
                });
                seen[where] = layout;
                assert.ok(layout.scroll_width <= layout.width, `${where}: the page is ${layout.scroll_width} px wide in ${layout.width}`);
                assert.equal(layout.outside, 0, `${where}: controls beyond the window's width`);
                assert.ok(layout.first.top >= layout.screen.bottom, `${where}: the controls below the screen`);
                if (keys) assert.ok(layout.keypad.left >= layout.screen.right, `${where}: the keys beside the screen`);
                else
                    assert.ok(
                        layout.first.bottom <= layout.height,
                        `${where}: the first row of controls in the window: ${JSON.stringify(layout)}`,
                    );
                await context.close();
            }
        }
    });

    test('the layout does not shift while the page loads, in windows of several sizes', async () => {
        const sizes = [
            [1350, 940],
            [1920, 1080],
            [1280, 800],
            [1000, 700],
            [800, 600],
        ];
        const shifts = {};
        for (const [width, height] of sizes) {
            const context = await browser.newContext({ viewport: { width, height } });
            await context.addInitScript(() => {
                window.layout_shift = 0;
                new PerformanceObserver((list) => {
                    for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.layout_shift += entry.value;
                }).observe({ type: 'layout-shift', buffered: true });
            });
            const { page } = await open_page(context, site);
            await page.waitForTimeout(500);
            shifts[`${width}x${height}`] = await page.evaluate(() => window.layout_shift);
            await context.close();
        }
        for (const [size, shift] of Object.entries(shifts))
            assert.ok(shift <= 0.1, `a layout shift of ${shift} at ${size}: ${JSON.stringify(shifts)}`);
    });
});
