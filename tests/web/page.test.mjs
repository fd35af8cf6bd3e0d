// The page as a user meets it, in headless Chromium: the same screens, keys and ends as the
// terminal version, read through the page's test hook.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
    SOURCE_DIR,
    counter,
    has_text,
    open_page,
    save_artifact,
    screen_text,
    start_site_and_browser,
    stop_site_and_browser,
    type_keys,
    wait_for_screen,
} from './support/page_harness.mjs';
import { FILE_NAME_QUESTION, PAUSE_NOTICE, SPEED_QUESTION, STOP_QUESTION } from './support/screen_texts.mjs';
import { QUEUE_RULE_BEHIND, RATE_HZ } from './support/wave.mjs';

const SCREEN_DUMP = process.env.QUENTARO_SCREEN_DUMP || path.join(SOURCE_DIR, 'build/tests/screen_dump');

let site;
let browser;
before(async () => ({ site, browser } = await start_site_and_browser()));
after(() => stop_site_and_browser({ site, browser }));

const row_starting = (text) => (rows) => rows.some((row) => row.trimStart().startsWith(text));

async function start_sending(page, speed) {
    await type_keys(page, ['2']);
    await wait_for_screen(page, has_text(SPEED_QUESTION), { what: 'the speed question' });
    await type_keys(page, [...String(speed), 'Enter']);
    await wait_for_screen(page, (rows) => counter(rows) >= 1, { what: 'the first group character' });
}

describe('the page', () => {
    test('shows the title screen cell by cell as the simulated program does, with its colours', async () => {
        const { page, errors } = await open_page(browser, site);
        const rows = await screen_text(page);
        assert.equal(rows[0].trim(), 'D R A V E L I N');
        assert.match(rows[10], /^ {11}1 {3}<- Lees een bestaande file van schijf in;/);
        const cells = await page.evaluate(() => {
            const all = [];
            for (let row = 1; row <= 25; ++row) {
                for (let column = 1; column <= 80; ++column) all.push(window.quentaro_test.cell(row, column));
            }
            return all;
        });
        // Banner yellow on red, the menu yellow on black, the rest light grey on black.
        const banner = rows[0].indexOf('D');
        assert.deepEqual(cells[banner], { glyph: 'D'.charCodeAt(0), foreground: 14, background: 4 });
        assert.deepEqual(cells[10 * 80 + 11], { glyph: '1'.charCodeAt(0), foreground: 14, background: 0 });
        assert.deepEqual(cells[24 * 80], { glyph: 32, foreground: 7, background: 0 });
        const reference = execFileSync(SCREEN_DUMP, { encoding: 'utf8' }).trim().split('\n');
        assert.equal(reference.length, 25);
        const differences = [];
        for (let row = 0; row < 25; ++row) {
            for (let column = 0; column < 80; ++column) {
                const expected = reference[row].slice(column * 6, column * 6 + 6);
                const cell = cells[row * 80 + column];
                const shown = [cell.glyph, cell.foreground, cell.background].map((v) => v.toString(16).padStart(2, '0')).join('');
                if (shown !== expected) differences.push(`row ${row + 1} column ${column + 1}: ${shown} instead of ${expected}`);
            }
        }
        assert.deepEqual(differences, []);
        assert.deepEqual(await page.evaluate(() => window.quentaro_test.cursor().visible), false);
        const picture = await page.locator('main').screenshot();
        save_artifact('title-screen.png', picture);
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('sends groups with the counter; Up and Right change the status line and the next tone', async () => {
        const { page, errors } = await open_page(browser, site);
        await start_sending(page, 20);
        let rows = await wait_for_screen(page, (r) => counter(r) >= 3, { what: 'three characters' });
        assert.match(rows[22], /TOON = 800 Hz\..*SPEED = 20 Wpm\./);
        assert.match(rows[3], /^ {4}[A-Z0-9.,/?<>-]{3}/);
        await type_keys(page, ['ArrowUp']);
        rows = await wait_for_screen(page, has_text('TOON = 825 Hz.'), { what: 'the tone raised' });
        // A press of a key whose last press waits to be acted upon is one press: wait between.
        await type_keys(page, ['ArrowRight']);
        await wait_for_screen(page, has_text('SPEED = 21 Wpm.'), { what: 'the speed raised' });
        await type_keys(page, ['Shift+ArrowRight']);
        rows = await wait_for_screen(page, has_text('SPEED = 22 Wpm.'), { what: 'the speed raised with Shift held' });
        const count = counter(rows);
        await wait_for_screen(page, (r) => counter(r) >= count + 2, { what: 'two more characters' });
        const log = await page.evaluate(() => window.quentaro_test.tone_log());
        const marks = log.filter((interval) => interval.frequency_hz !== 32767);
        assert.equal(marks[0].frequency_hz, 800);
        assert.equal(marks.at(-1).frequency_hz, 825);
        // The dots and dashes at 22 words per minute have lengths of their own.
        const at_825 = marks.findIndex((interval) => interval.frequency_hz === 825);
        const at_20_wpm = new Set(marks.slice(0, at_825).map((interval) => interval.units));
        assert.ok(!at_20_wpm.has(marks.at(-1).units), 'the speed changed the next tones');
        assert.ok(
            log.every((interval) => interval.playing),
            'the sound played throughout',
        );
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('F9 pauses until any key; F10 then N gives the next exercise, F10 then J the farewell', async () => {
        const { page, errors } = await open_page(browser, site);
        await start_sending(page, 30);
        await type_keys(page, ['F9']);
        const paused = await wait_for_screen(page, (r) => !r[22].includes('TOON ='), { what: 'the pause message' });
        const count = counter(paused);
        // While paused the queue plays out and nothing more is sent.
        await page.waitForTimeout(400);
        assert.equal(counter(await screen_text(page)), count);
        await type_keys(page, ['x']);
        await wait_for_screen(page, (r) => r[22].includes('TOON = 800 Hz.') && counter(r) > count, { what: 'sending again' });
        await type_keys(page, ['F10']);
        await wait_for_screen(page, has_text(STOP_QUESTION), { what: 'the stop question' });
        await type_keys(page, ['n']);
        await wait_for_screen(page, row_starting('1   <- Lees een bestaande file'), { what: 'the next title screen' });
        await start_sending(page, 40);
        await type_keys(page, ['Alt+F10']);
        await wait_for_screen(page, has_text(STOP_QUESTION), { what: 'the stop question' });
        await type_keys(page, ['j']);
        await page.waitForFunction(() => window.quentaro_test.state.ended !== null);
        const rows = await screen_text(page);
        assert.equal(rows[11].trimEnd(), '          Bedankt en veel succes verder 73 !');
        assert.equal(await page.evaluate(() => window.quentaro_test.state.ended), 0);
        assert.ok(await page.locator('#ended').isVisible());
        // The button starts the program again, on the last screen.
        await page.locator('#restart').click();
        await page.waitForFunction(() => window.quentaro_test.state.running);
        await wait_for_screen(page, has_text('D R A V E L I N'), { what: 'the title screen again' });
        assert.ok(!(await page.locator('#ended').isVisible()));
        assert.deepEqual(errors, []);
        await page.close();
    });

    test("the pause message blinks at the console's rate at any scale: its layer shows its ink and its paper alone in turn", async () => {
        for (const scale of [1, 2.625]) {
            const context = await browser.newContext({ deviceScaleFactor: scale });
            const { page, errors } = await open_page(context, site);
            await start_sending(page, 30);
            await type_keys(page, ['F9']);
            await wait_for_screen(page, (r) => r[22].includes(PAUSE_NOTICE), { what: 'the pause message' });
            // The layer's pictures over 1.2 s, each once for as long as it stays, with its count of colours.
            const pictures = await page.evaluate(async () => {
                const layer = document.getElementById('blink');
                const seen = [];
                for (const started = performance.now(); performance.now() - started < 1200;) {
                    const pixels = new Uint32Array(layer.getContext('2d').getImageData(0, 0, layer.width, layer.height).data.buffer);
                    let key = 0;
                    for (let i = 0; i < pixels.length; ++i) key = (key * 31 + pixels[i]) >>> 0;
                    if (seen.at(-1)?.key !== key) seen.push({ key, colours: new Set(pixels).size });
                    await new Promise((resolve) => setTimeout(resolve, 20));
                }
                return seen;
            });
            const label = `at ${scale} device pixels a CSS pixel: ${JSON.stringify(pictures)}`;
            assert.equal(new Set(pictures.map((picture) => picture.key)).size, 2, label);
            assert.deepEqual(new Set(pictures.map((picture) => Math.min(picture.colours, 2))), new Set([1, 2]), label);
            // A phase lasts 16 of the VGA's 70 frames a second, 228 ms.
            assert.ok(pictures.length >= 4 && pictures.length <= 7, label);
            assert.deepEqual(errors, []);
            await context.close();
        }
    });

    test('the audio context rests a second after the last sound, also when a key stops the exercise as the pause ends', async () => {
        const { page, errors } = await open_page(browser, site);
        const RESTING = 5;
        const audio_state = () => page.evaluate(() => window.quentaro_test.audio_state());
        await start_sending(page, 30);
        await type_keys(page, ['F9']);
        await wait_for_screen(page, (r) => !r[22].includes('TOON ='), { what: 'the pause message' });
        await page.waitForFunction((state) => window.quentaro_test.audio_state() === state, RESTING, { timeout: 5000 });
        // The end of the pause wakes the context for the next tone, which the stop question
        // keeps from coming.
        await type_keys(page, ['x', 'F10']);
        await wait_for_screen(page, has_text(STOP_QUESTION), { what: 'the stop question' });
        await page.waitForFunction((state) => window.quentaro_test.audio_state() === state, RESTING, { timeout: 5000 });
        assert.equal(await audio_state(), RESTING);
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('a speed that is not a number is refused with "Redo from start"', async () => {
        const { page, errors } = await open_page(browser, site);
        await type_keys(page, ['2']);
        await wait_for_screen(page, has_text(SPEED_QUESTION));
        await type_keys(page, ['1', ',', '2', 'Enter']);
        const rows = await wait_for_screen(page, has_text('Redo from start'), { what: 'the rejection' });
        assert.ok(rows.filter((row) => row.includes(SPEED_QUESTION)).length === 2, 'the question is asked again');
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('a text added through the button is sent to its end and the stop question follows', async () => {
        const { page, errors } = await open_page(browser, site);
        // A file dropped on the page is added too.
        const dropped = await page.evaluateHandle(() => {
            const transfer = new DataTransfer();
            transfer.items.add(new File(['X'], 'gevallen.txt'));
            return transfer;
        });
        await page.dispatchEvent('body', 'drop', { dataTransfer: dropped });
        await page.waitForFunction(() => document.getElementById('texts').textContent === 'VORLIK, gevallen.txt');
        const chooser = page.waitForEvent('filechooser');
        await page.locator('#add-files').click();
        await (await chooser).setFiles([{ name: 'oefen-é.txt', mimeType: 'text/plain', buffer: Buffer.from('ab c\r\n') }]);
        await page.waitForFunction(() => document.getElementById('texts').textContent.includes('oefen-é.txt'));
        await page.locator('#screen').focus();
        await type_keys(page, ['1']);
        await wait_for_screen(page, has_text(FILE_NAME_QUESTION), { what: 'the name question' });
        // A letter beyond ASCII is one character of the line, and Backspace takes it back whole.
        // The browser's keyboard has no é of its own here: the page gets the keydown of one.
        const e_acute = () => page.locator('#screen').dispatchEvent('keydown', { key: 'é', bubbles: true, cancelable: true });
        await type_keys(page, [...'oefen-']);
        await e_acute();
        await e_acute();
        await type_keys(page, ['Backspace']);
        // The screen holds the glyph's byte of the code page: 0x82.
        await wait_for_screen(page, (rows) => rows[16].trimEnd().endsWith('? oefen-\x82'), { what: 'the name typed so far' });
        await type_keys(page, [...'.txt', 'Enter']);
        await wait_for_screen(page, has_text(SPEED_QUESTION), { what: 'the speed question' });
        await type_keys(page, ['5', '0', 'Enter']);
        const rows = await wait_for_screen(page, has_text(STOP_QUESTION), { what: 'the stop question at the end of the text' });
        assert.equal(rows[3].trimEnd(), '    AB C');
        assert.equal(counter(rows), 4);
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('a name that no text has ends the program with the fatal report', async () => {
        const { page, errors } = await open_page(browser, site);
        await type_keys(page, ['1']);
        await wait_for_screen(page, has_text(FILE_NAME_QUESTION));
        await type_keys(page, [...'nergens.txt', 'Enter']);
        const rows = await wait_for_screen(page, has_text('Hit any key to return to system'), { what: 'the fatal report' });
        assert.ok(
            rows.some((row) => row.startsWith('File not found in ')),
            rows.join('\n'),
        );
        await page.waitForTimeout(350);
        await type_keys(page, ['Enter']);
        await page.waitForFunction(() => window.quentaro_test.state.ended !== null);
        assert.equal(await page.evaluate(() => window.quentaro_test.state.ended), 1);
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('a flow that never waits still draws and takes its keys: the highest speed, a text of bytes passed over', async () => {
        const { page, errors } = await open_page(browser, site);
        // Every interval of 32767 wpm is empty: no request ever waits for the queue.
        await start_sending(page, 32767);
        await wait_for_screen(page, (rows) => counter(rows) > 1000, { what: 'the counter running' });
        await type_keys(page, ['F10']);
        await wait_for_screen(page, has_text(STOP_QUESTION), { what: 'the stop question at 32767 wpm' });
        await type_keys(page, ['n']);
        await wait_for_screen(page, has_text('D R A V E L I N'), { what: 'the next title screen' });
        // 16 MiB of NUL bytes: each is one pass of the loop that sounds and prints nothing.
        const chooser = page.waitForEvent('filechooser');
        await page.locator('#add-files').click();
        await (await chooser).setFiles([{ name: 'nul.bin', mimeType: 'application/octet-stream', buffer: Buffer.alloc(16 << 20) }]);
        await page.waitForFunction(() => document.getElementById('texts').textContent.includes('nul.bin'));
        await page.locator('#screen').focus();
        await type_keys(page, ['1']);
        await wait_for_screen(page, has_text(FILE_NAME_QUESTION), { what: 'the name question' });
        await type_keys(page, [...'nul.bin', 'Enter']);
        await wait_for_screen(page, has_text(SPEED_QUESTION), { what: 'the speed question' });
        await type_keys(page, ['5', '0', 'Enter', 'F10']);
        await wait_for_screen(page, has_text(STOP_QUESTION), { what: 'the stop question while bytes are passed over' });
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('Ctrl+C while sending gives "*Break*", and the browser keeps none of the taken keys', async () => {
        const { page, errors } = await open_page(browser, site);
        await start_sending(page, 25);
        await type_keys(page, ['Control+c']);
        const rows = await wait_for_screen(page, has_text('*Break*'), { what: 'the break' });
        assert.ok(
            rows.some((row) => row.startsWith('*Break* in ')),
            rows.join('\n'),
        );
        const prevented = await page.evaluate(() => {
            const checks = {};
            for (const [key, init] of [
                ['F9', {}],
                ['F10', {}],
                ['ArrowUp', {}],
                ['ArrowLeft', {}],
                ['c', { ctrlKey: true }],
                ['F5', {}],
                ['w', { ctrlKey: true }],
            ]) {
                // The program takes its keys while the screen has the focus.
                const event = new KeyboardEvent('keydown', { key, cancelable: true, bubbles: true, ...init });
                document.getElementById('screen').dispatchEvent(event);
                checks[(init.ctrlKey ? 'Ctrl+' : '') + key] = event.defaultPrevented;
            }
            return checks;
        });
        assert.deepEqual(prevented, { F9: true, F10: true, ArrowUp: true, ArrowLeft: true, 'Ctrl+c': true, F5: false, 'Ctrl+w': false });
        assert.deepEqual(errors, []);
        await page.close();
    });
});

describe('the page without sound', () => {
    // The intervals follow each other on the clock, and the flow queued them at the pace at
    // which they would have sounded. By the queue's rule (the C++ tests' table), interval k is
    // queued while interval k - QUEUE_RULE_BEHIND (two before it) is heard in its last period,
    // so at the start of the one after that: from then on, the times of queueing keep step
    // with the starts of the intervals before, not with their own starts, which come later by
    // the length of the interval before (a dot or a dash, 53 ms apart at 40 wpm).
    function assert_same_timing(log) {
        for (let i = 1; i < log.length; ++i) assert.equal(log[i].start_frame, log[i - 1].end_frame, `interval ${i} follows without a gap`);
        const [first, last] = [QUEUE_RULE_BEHIND, log.length - 1];
        // The interval that starts as the one that the rule waits for ends.
        const next = QUEUE_RULE_BEHIND - 1;
        const queued_ms = log[last].at_ms - log[first].at_ms;
        const sound_ms = ((log[last - next].start_frame - log[first - next].start_frame) * 1000) / RATE_HZ;
        assert.ok(Math.abs(queued_ms - sound_ms) < 60, `queued over ${queued_ms} ms, sounding over ${sound_ms} ms`);
    }

    test('when the browser gives no audio, the exercise runs silently with the same timing and the page says so once', async () => {
        const context = await browser.newContext();
        await context.addInitScript(() => {
            delete window.AudioContext;
        });
        const { page, errors } = await open_page(context, site);
        await start_sending(page, 40);
        await wait_for_screen(page, (rows) => counter(rows) >= 8, { what: 'eight characters' });
        const log = await page.evaluate(() => window.quentaro_test.tone_log());
        assert.ok(log.length > 20 && log.every((interval) => !interval.playing));
        assert_same_timing(log);
        const notices = await page.evaluate(() => window.quentaro_test.state.notices);
        assert.deepEqual(notices, ['The browser gives this page no sound: the exercises run silently, with the same timing.']);
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('while the page is hidden, the silent output takes over with the same timing and the page says so once', async () => {
        const { page, errors } = await open_page(browser, site);
        await start_sending(page, 40);
        const set_hidden = (hidden) =>
            page.evaluate((value) => {
                Object.defineProperty(document, 'hidden', { configurable: true, get: () => value });
                document.dispatchEvent(new Event('visibilitychange'));
            }, hidden);
        await set_hidden(true);
        const hidden_from = (await page.evaluate(() => window.quentaro_test.tone_log())).length;
        await page.waitForTimeout(1500);
        await set_hidden(false);
        await page.waitForTimeout(1500);
        await set_hidden(true);
        await page.waitForTimeout(300);
        const log = await page.evaluate(() => window.quentaro_test.tone_log());
        const silent = log.slice(hidden_from + 1).filter((interval) => !interval.playing);
        assert.ok(silent.length > 10, 'the intervals queued while hidden were silent');
        assert_same_timing(silent.slice(0, 10));
        assert.ok(
            log.slice(hidden_from).some((interval) => interval.playing),
            'the sound came back once the page was shown',
        );
        const notices = await page.evaluate(() => window.quentaro_test.state.notices);
        assert.deepEqual(notices, ['No sound while the page is hidden: the exercise goes on silently, with the same timing.']);
        assert.deepEqual(errors, []);
        await page.close();
    });
});
