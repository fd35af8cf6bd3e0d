// The copy check in the page: the switch (and "?copy"), typing along, the result on the screen,
// the record kept in the page's local storage as the terminal's history file would hold it.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { has_text, open_page, start_site_and_browser, stop_site_and_browser, type_keys, wait_for_screen } from './support/page_harness.mjs';
import { FILE_NAME_QUESTION, SPEED_QUESTION, STOP_QUESTION } from './support/screen_texts.mjs';

const HEADER =
    'time_utc\tsource\tspeed_wpm\tchar_speed_wpm\tlesson\ttone_hz\tseconds\tsent\tright\tcharacters\t' +
    'extra\tseed\tbroken_off\tcopied\tconfusions\n';

let site;
let browser;
before(async () => ({ site, browser } = await start_site_and_browser()));
after(() => stop_site_and_browser({ site, browser }));

const stored_history = (page) => page.evaluate(() => localStorage.getItem('quentaro.history'));

// The text "CQ DE PA0" sent at 40 wpm and copied as "CQ DE PA9" (on the keyboard, or as
// `type_copy` types it), to the end.
async function copy_a_short_text(page, type_copy = (copy) => type_keys(page, [...copy])) {
    await page.evaluate(() => window.quentaro_test.add_text('qso.txt', 'CQ DE PA0\r\n'));
    await type_keys(page, ['1']);
    await wait_for_screen(page, has_text(FILE_NAME_QUESTION), { what: 'the file question' });
    await type_keys(page, [...'qso.txt', 'Enter']);
    await wait_for_screen(page, has_text(SPEED_QUESTION), { what: 'the speed question' });
    await type_keys(page, [...'40', 'Enter']);
    await wait_for_screen(page, has_text('Aant.tekens:'), { what: 'sending' });
    await type_copy('cq de pa9');
    await wait_for_screen(page, (rows) => rows[3].startsWith('    CQ DE PA9'), { what: 'the copy in the window' });
}

describe('the copy check', () => {
    test('"?copy" turns it on: typed along, the result is shown and marked, said in words, and the record is kept', async () => {
        const { page, errors } = await open_page(browser, site, { query: 'test&copy' });
        assert.equal(await page.locator('#copy-check').isChecked(), true);
        assert.equal(await stored_history(page), null);
        await copy_a_short_text(page);
        const rows = await wait_for_screen(page, has_text(STOP_QUESTION), { what: 'the result and the stop question' });
        assert.match(rows[3], /^ 6 van 7 tekens goed: 86% {4}40 Wpm {4}0:\d\d/);
        assert.deepEqual(
            [rows[5], ...rows.slice(7, 10)].map((row) => row.trimEnd()),
            [' Verwisseld:  0 als 9 1x', ' Tekst CQ DE PA0', ' Kopie CQ DE PA9', '               ^'],
        );
        // A screen reader hears the figures in the program's Dutch, then each error in the page's
        // English words, and neither the rows of the texts nor their marks.
        await page.waitForFunction(
            (question) => document.querySelector('#announcements p:last-child')?.textContent === question,
            STOP_QUESTION,
        );
        const said = await page.evaluate(() =>
            [...document.querySelectorAll('#announcements p')].map((entry) => ({ lang: entry.lang, text: entry.textContent })),
        );
        const figures = said.findIndex(({ text }) => text.startsWith('6 van 7 tekens goed: 86%'));
        assert.ok(figures >= 0, JSON.stringify(said));
        assert.match(said[figures].text, /^6 van 7 tekens goed: 86% {4}40 Wpm {4}0:\d\d\nVaakst fout: {2}0 1x\nVerwisseld: {2}0 als 9 1x$/);
        assert.deepEqual(said.slice(figures), [
            { lang: 'nl', text: said[figures].text },
            { lang: '', text: 'group 3: 9 for 0.' },
            { lang: 'nl', text: STOP_QUESTION },
        ]);
        const history = await stored_history(page);
        assert.ok(history.startsWith(HEADER), history);
        assert.match(
            history.slice(HEADER.length),
            new RegExp(
                String.raw`^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\tfile:qso\.txt\t40\t\t\t800\t\d+\t7\t6\t` +
                    String.raw`A:1:0 C:1:0 D:1:0 E:1:0 P:1:0 Q:1:0 0:1:1\t0\t\d*\tno\tyes\t0:9:1\n$`,
            ),
        );
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('on a touch device the copy is typed in the text field, key by key, Backspace within the word', async () => {
        const context = await browser.newContext({ viewport: { width: 360, height: 740 }, isMobile: true, hasTouch: true });
        const { page, errors } = await open_page(context, site, { query: 'test&copy' });
        const field = page.locator('#line-field');
        await copy_a_short_text(page, async (copy) => {
            await page.waitForFunction(() => !document.getElementById('line-field').disabled);
            assert.equal(await page.locator('#line-label').textContent(), 'Your copy (type what you hear)');
            await field.tap();
            await field.pressSequentially('cq dx');
            await field.press('Backspace');
            await field.pressSequentially(copy.slice(4));
            // After a gap the field holds the word under way only.
            assert.equal(await field.inputValue(), 'pa9');
        });
        await wait_for_screen(page, has_text(STOP_QUESTION), { what: 'the result and the stop question' });
        assert.equal(await field.isDisabled(), true, 'the field is closed once the sending ends');
        assert.match(await stored_history(page), /\t7\t6\tA:1:0 C:1:0 D:1:0 E:1:0 P:1:0 Q:1:0 0:1:1\t0\t\d*\tno\tyes\t0:9:1\n$/);
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('"Practise weak characters", switched on by the keyboard and kept, draws from the history that the page keeps', async () => {
        const history = `${HEADER}2026-12-20T10:00:00Z\tgroups\t20\t\t\t800\t600\t200\t110\tK:100:90 M:100:0\n`;
        const context = await browser.newContext();
        const { page, errors } = await open_page(context, site, {
            query: 'test&copy',
            before_page: (text) => localStorage.getItem('quentaro.history') ?? localStorage.setItem('quentaro.history', text),
            before_page_arg: history,
        });
        await page.focus('#weak-characters');
        await page.keyboard.press('Space');
        await page.reload();
        await page.waitForFunction(() => window.quentaro_test && window.quentaro_test.timings.first_screen !== null);
        assert.equal(await page.locator('#weak-characters').isChecked(), true, 'kept for the next visit');
        await page.focus('#screen');
        await type_keys(page, ['2']);
        await wait_for_screen(page, has_text(SPEED_QUESTION), { what: 'the speed question' });
        await type_keys(page, [...'40', 'Enter']);
        await wait_for_screen(page, has_text('Zwakke tekens vaker: K'), { what: 'the weak characters favoured' });
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('"Whole ITU table", switched on by the keyboard and kept, sends a procedure sign of a text as one character', async () => {
        const context = await browser.newContext();
        const { page, errors } = await open_page(context, site, { query: 'test' });
        await page.focus('#itu-table');
        await page.keyboard.press('Space');
        await page.reload();
        await page.waitForFunction(() => window.quentaro_test && window.quentaro_test.timings.first_screen !== null);
        assert.equal(await page.locator('#itu-table').isChecked(), true, 'kept for the next visit');
        await page.evaluate(() => window.quentaro_test.add_text('qso.txt', 'CQ <AR> @\r\n'));
        await page.focus('#screen');
        await type_keys(page, ['1']);
        await wait_for_screen(page, has_text(FILE_NAME_QUESTION), { what: 'the file question' });
        await type_keys(page, [...'qso.txt', 'Enter']);
        await wait_for_screen(page, has_text(SPEED_QUESTION), { what: 'the speed question' });
        await type_keys(page, [...'40', 'Enter']);
        await wait_for_screen(page, (rows) => rows[3].startsWith('    CQ + @'), { what: 'the text sent by the ITU table' });
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('storage that the browser refuses costs the record and a notice after the end, never the exercise', async () => {
        const refuse = () => {
            Object.defineProperty(window, 'localStorage', {
                get() {
                    throw new DOMException('The storage is refused.', 'SecurityError');
                },
            });
        };
        const { page, errors } = await open_page(browser, site, { query: 'test&copy', before_page: refuse });
        await copy_a_short_text(page);
        await wait_for_screen(page, has_text(STOP_QUESTION), { what: 'the result and the stop question' });
        assert.deepEqual(await page.evaluate(() => window.quentaro_test.state.notices), []);
        await type_keys(page, ['j']);
        await page.waitForFunction(() => window.quentaro_test.state.ended !== null);
        assert.equal(await page.evaluate(() => window.quentaro_test.state.ended), 0);
        assert.deepEqual(await page.evaluate(() => window.quentaro_test.state.notices), [
            "The record of progress could not be kept (the page's local storage is full or refused it).",
        ]);
        assert.deepEqual(errors, []);
        await page.close();
    });
});
