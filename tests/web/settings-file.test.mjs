// The page's "Save settings" and "Load settings" in headless Chromium: the terminal program's
// settings file, read by the program's own reading of it, sets the page's switches and fields,
// names its wrong lines, and is what the page saves.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { open_page, reopen_page, start_site_and_browser, stop_site_and_browser } from './support/page_harness.mjs';

let site;
let browser;
before(async () => ({ site, browser } = await start_site_and_browser()));
after(() => stop_site_and_browser({ site, browser }));

const FILE = [
    '# mine',
    'copy = yes',
    'itu = true',
    'char-speed = 25',
    'group-length = 3-7',
    'volume = -6',
    'tone = 600',
    'delay = 11',
    'speed = 20',
    '',
].join('\n');

const SAVED = [
    '# quentaro settings, as the page had them',
    'copy = yes',
    'weak = no',
    'itu = yes',
    'koch = no',
    'char-speed = 25',
    'group-length = 3-7',
    'volume = -6',
    '',
].join('\n');

async function load(page, text) {
    await page.setInputFiles('#settings-input', { name: 'config', mimeType: 'text/plain', buffer: Buffer.from(text) });
    await page.waitForFunction(() => document.getElementById('settings-notes').textContent.startsWith('Settings loaded'));
    return page.locator('#settings-notes').textContent();
}

async function fields(page) {
    return page.evaluate(() => {
        const value = (id) => document.getElementById(id).value;
        const on = (id) => document.getElementById(id).checked;
        return {
            copy: on('copy-check'),
            weak: on('weak-characters'),
            itu: on('itu-table'),
            koch: on('koch'),
            char_speed: value('char-speed'),
            minutes: value('minutes'),
            group_length: value('group-length'),
            delay: value('delay'),
            volume: value('volume'),
        };
    });
}

const LOADED = {
    copy: true,
    weak: false,
    itu: true,
    koch: false,
    char_speed: '25',
    minutes: '',
    group_length: '3-7',
    delay: '',
    volume: '-6',
};

describe('the settings file on the page', () => {
    test('a file sets the fields, names its wrong lines and those the page has not, and saves as it loaded', async () => {
        const { page, errors } = await open_page(browser, site);
        await page.fill('#minutes', '5');
        assert.equal(
            await load(page, FILE),
            [
                'Settings loaded from config.',
                'config line 7: the page has no --tone',
                "config line 8: --delay must be a whole number from 0 to 10 (seconds), not '11'",
                "config line 9: unknown setting 'speed'",
            ].join('\n'),
        );
        assert.deepEqual(await fields(page), LOADED, 'a field the file does not name is emptied');
        await reopen_page(page);
        assert.deepEqual(await fields(page), LOADED, 'the loaded settings are kept');

        const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#save-settings').click()]);
        assert.equal(download.suggestedFilename(), 'config');
        const saved = fs.readFileSync(await download.path(), 'utf8');
        assert.equal(saved, SAVED);
        assert.equal(await load(page, saved), 'Settings loaded from config.');
        assert.deepEqual(await fields(page), LOADED);
        assert.deepEqual(errors, []);
    });
});
