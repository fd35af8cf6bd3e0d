// The page's "Download audio" in headless Chromium: the WAV that it makes is sample for sample
// the one `quentaro --export` writes for the same choices, with the same text beside it, told
// in size before it is made, while an exercise in the page goes on undisturbed; at most an hour,
// and a making that can be cancelled.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import {
    SITE_DIR,
    SOURCE_DIR,
    counter,
    open_page,
    start_site_and_browser,
    stop_site_and_browser,
    type_keys,
    wait_for_screen,
} from './support/page_harness.mjs';
import { SPEED_QUESTION } from './support/screen_texts.mjs';

// The form's module as the site holds it, beside the numbers that the build wrote for it.
const { length_text, size_text } = await import(pathToFileURL(path.join(SITE_DIR, 'download.js')));

const QUENTARO = process.env.QUENTARO_BINARY || path.join(SOURCE_DIR, 'build/quentaro');
const TEXT = 'CQ CQ DE PA0XYZ\r\nPSE K\r\n';

let site;
let browser;
before(async () => ({ site, browser } = await start_site_and_browser()));
after(() => stop_site_and_browser({ site, browser }));

// The samples of a 16-bit mono WAV file, and its rate.
function wav_samples(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const tag = (at) => String.fromCharCode(...bytes.subarray(at, at + 4));
    assert.equal(tag(0), 'RIFF');
    assert.equal(tag(8), 'WAVE');
    let rate = 0;
    for (let at = 12; at + 8 <= bytes.length;) {
        const size = view.getUint32(at + 4, true);
        if (tag(at) === 'fmt ') {
            assert.equal(view.getUint16(at + 8, true), 1, 'PCM');
            assert.equal(view.getUint16(at + 10, true), 1, 'mono');
            assert.equal(view.getUint16(at + 22, true), 16, '16 bits');
            rate = view.getUint32(at + 12, true);
        } else if (tag(at) === 'data') {
            assert.equal(at + 8 + size, bytes.length, 'the data chunk ends the file');
            return { rate, samples: new Int16Array(bytes.slice(at + 8).buffer) };
        }
        at += 8 + size + (size & 1);
    }
    throw new Error('no data chunk');
}

async function saved(page, index) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#download-links a').nth(index).click()]);
    return { name: download.suggestedFilename(), bytes: new Uint8Array(fs.readFileSync(await download.path())) };
}

// The page's WAV and text are sample for sample and byte for byte those that `quentaro --export
// qso.wav --text qso.txt` writes with the options `args`, of the text `source`.
function assert_same_as_export(made, text, args, source = TEXT) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quentaro-download-'));
    try {
        fs.writeFileSync(path.join(folder, 'qso.txt'), source);
        execFileSync(QUENTARO, ['--export', 'qso.wav', '--text', 'qso.txt', ...args], { cwd: folder, stdio: 'ignore' });
        const expected = wav_samples(new Uint8Array(fs.readFileSync(path.join(folder, 'qso.wav'))));
        assert.equal(made.rate, 48000);
        assert.equal(made.samples.length, expected.samples.length);
        let differing = 0;
        for (let i = 0; i < made.samples.length; ++i) differing += made.samples[i] !== expected.samples[i];
        assert.equal(differing, 0, "samples that differ from the terminal's file");
        assert.equal(new TextDecoder().decode(text.bytes), fs.readFileSync(path.join(folder, 'qso.wav.txt'), 'utf8'));
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

async function size_shown(page, check) {
    await page.waitForFunction((text) => document.getElementById('download-size').textContent.includes(text), check);
    return page.locator('#download-size').textContent();
}

describe('Download audio', () => {
    test('the WAV of quentaro --export, sample for sample, with its text, while an exercise goes on', async () => {
        const { page, errors } = await open_page(browser, site);
        await page.evaluate((text) => window.quentaro_test.add_text('qso.txt', text), TEXT);
        await type_keys(page, ['2']);
        await wait_for_screen(page, (rows) => rows.some((row) => row.includes(SPEED_QUESTION)));
        await type_keys(page, [...'20', 'Enter']);
        const sending = await wait_for_screen(page, (rows) => counter(rows) >= 1, { what: 'the first group character' });

        await page.click('#download-audio');
        await size_shown(page, 'WAV file of');
        await page.check('input[name=source][value=text]');
        await page.selectOption('select[name=text]', 'qso.txt');
        await page.fill('input[name=speed]', '25');
        await page.fill('input[name=tone]', '700');
        // An arrow in the form steps its field; it must not reach the program's tone key.
        await page.focus('input[name=tone]');
        await page.keyboard.press('ArrowUp');
        assert.equal(await page.inputValue('input[name=tone]'), '701');
        const size = await size_shown(page, 'WAV file of');
        await page.click('#download-make');
        await page.waitForFunction(() => document.querySelectorAll('#download-links a').length === 2, null, { timeout: 30000 });
        const audio = await saved(page, 0);
        const text = await saved(page, 1);
        assert.equal(audio.name, 'qso-25wpm.wav');
        assert.equal(text.name, 'qso-25wpm.wav.txt');
        const made = wav_samples(audio.bytes);
        assert.equal(size, `${length_text(made.samples.length)} of audio: a WAV file of ${size_text(audio.bytes.length)}.`);

        // The exercise went on meanwhile, at its own tone, with no block late to the worklet.
        const rows = await wait_for_screen(page, (now) => counter(now) > counter(sending) + 5, { what: 'more groups' });
        assert.ok(rows[22].includes('TOON = 800 Hz'), rows[22]);
        assert.equal((await page.evaluate(() => window.quentaro_test.tone_stats())).late_blocks, 0);

        assert_same_as_export(made, text, ['--wpm', '25', '--tone', '701']);
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('with a character speed, the WAV of quentaro --export --char-speed; one out of its bounds is refused', async () => {
        const { page, errors } = await open_page(browser, site);
        await page.evaluate((text) => window.quentaro_test.add_text('qso.txt', text), TEXT);
        await page.click('#download-audio');
        await size_shown(page, 'WAV file of');
        await page.check('input[name=source][value=text]');
        await page.selectOption('select[name=text]', 'qso.txt');
        await page.fill('input[name=char_speed]', '5');
        await size_shown(page, 'character speed: a whole number from 6 to 32767, or empty');
        await page.fill('input[name=char_speed]', '30');
        await size_shown(page, 'WAV file of');
        await page.click('#download-make');
        await page.waitForFunction(() => document.querySelectorAll('#download-links a').length === 2, null, { timeout: 30000 });
        const audio = await saved(page, 0);
        const text = await saved(page, 1);
        assert.equal(audio.name, 'qso-30-20wpm.wav');
        assert_same_as_export(wav_samples(audio.bytes), text, ['--char-speed', '30']);
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('by the whole ITU table, as the switch on the page is, the WAV of quentaro --export --itu', async () => {
        const itu_text = 'CQ <AR> @ $\r\n';
        const { page, errors } = await open_page(browser, site);
        await page.evaluate((text) => window.quentaro_test.add_text('qso.txt', text), itu_text);
        await page.check('#itu-table');
        await page.click('#download-audio');
        await size_shown(page, 'WAV file of');
        assert.equal(await page.isChecked('input[name=itu]'), true, 'the form opens as the switch is');
        await page.check('input[name=source][value=text]');
        await page.selectOption('select[name=text]', 'qso.txt');
        await size_shown(page, 'WAV file of');
        await page.click('#download-make');
        await page.waitForFunction(() => document.querySelectorAll('#download-links a').length === 2, null, { timeout: 30000 });
        const audio = await saved(page, 0);
        const text = await saved(page, 1);
        assert.equal(new TextDecoder().decode(text.bytes), '    CQ + @ $\n');
        assert_same_as_export(wav_samples(audio.bytes), text, ['--itu'], itu_text);
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('says the size first, makes at most an hour, and can be cancelled', async () => {
        const { page, errors } = await open_page(browser, site);
        await page.click('#download-audio');
        await size_shown(page, 'WAV file of');
        await page.fill('input[name=groups]', '100000');
        await size_shown(page, 'longer than the hour');
        assert.ok(await page.isDisabled('#download-make'));

        await page.fill('input[name=groups]', '600');
        const size = await size_shown(page, 'WAV file of');
        assert.match(size, /^\d+ min \d+ s of audio: a WAV file of \d+\.\d MB\.$/);
        await page.click('#download-make');
        await page.waitForFunction(() => /% of the text/.test(document.getElementById('download-progress-text').textContent));
        await page.click('#download-cancel');
        assert.equal(await page.locator('#download-progress-text').textContent(), 'Cancelled.');
        assert.equal(await page.locator('#download-links a').count(), 0);
        await size_shown(page, 'WAV file of');
        assert.ok(!(await page.isDisabled('#download-make')));
        assert.deepEqual(errors, []);
        await page.close();
    });
});
