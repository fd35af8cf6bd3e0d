// The page for a screen reader and for the keyboard alone, in headless Chromium: the
// accessibility tree holds what the screen shows and what the program announces, axe-core
// finds nothing to fault, and Tab, Enter and Space work the page as they work any page.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
    accessibility_text,
    axe_violations,
    counter,
    has_text,
    open_page,
    save_artifact,
    start_site_and_browser,
    stop_site_and_browser,
    type_keys,
    wait_for_screen,
} from './support/page_harness.mjs';
import { PAUSE_NOTICE, SPEED_QUESTION, STOP_QUESTION } from './support/screen_texts.mjs';

let site;
let browser;
before(async () => ({ site, browser } = await start_site_and_browser()));
after(() => stop_site_and_browser({ site, browser }));

const announcements = (page) => page.evaluate(() => [...document.querySelectorAll('#announcements p')].map((entry) => entry.textContent));

describe('the page for a screen reader', () => {
    test('the accessibility tree holds the menu and the characters sent; the live region says groups; a switch silences them', async () => {
        const { page, errors } = await open_page(browser, site);
        const at_menu = await accessibility_text(page);
        for (const line of [
            'heading: quentaro: Morse code practice',
            "application: The program's screen: type here",
            // The tree gives a row's text with its blanks run together.
            'StaticText: 2 <- Genereer blokken van 5 willekeurige tekens.',
            'StaticText: D R A V E L I N',
        ])
            assert.ok(at_menu.includes(line), `at the menu: ${line}\n${at_menu}`);
        // The live region said the menu as it appeared.
        assert.match((await announcements(page)).join('\n'), /1 {3}<- Lees een bestaande file van schijf in;[^]*0 {3}<- Retour naar DOS\./);
        await type_keys(page, ['2']);
        await wait_for_screen(page, has_text(SPEED_QUESTION));
        await page.waitForFunction(() => window.quentaro_test.state.line?.kind === 1);
        assert.equal((await announcements(page)).at(-1), SPEED_QUESTION);
        await type_keys(page, ['5', '0', 'Enter']);
        const rows = await wait_for_screen(page, (r) => counter(r) >= 12, { what: 'two groups sent' });
        const groups = rows[3].trim().split(' ').slice(0, 2);
        const said = await announcements(page);
        // Each whole group once, as one announcement; the status line's values at the start.
        assert.deepEqual(
            said.filter((text) => groups.includes(text)),
            groups,
            said.join(' | '),
        );
        assert.ok(said.includes('TOON = 800 Hz. SPEED = 50 Wpm.'), said.join(' | '));
        const sending = await accessibility_text(page);
        assert.ok(sending.includes(`StaticText: ${rows[3].trim().split(' ')[0]}`), sending);
        assert.ok(sending.includes('StaticText: {↑ TOON = 800 Hz. ↓} {← SPEED = 50 Wpm. →} | F9 = Pause | F10 = Stop.'), sending);
        save_artifact('accessibility-tree-menu.txt', at_menu);
        save_artifact('accessibility-tree-sending.txt', sending);

        // A key that changes the tone is said; with the switch off, the groups are not.
        await page.locator('#say-sent').uncheck();
        await page.locator('#screen').focus();
        await type_keys(page, ['ArrowUp']);
        await wait_for_screen(page, has_text('TOON = 825 Hz.'));
        const count = (await announcements(page)).length;
        await wait_for_screen(page, (r) => counter(r) >= counter(rows) + 12, { what: 'two more groups' });
        await type_keys(page, ['F9']);
        await wait_for_screen(page, (r) => r[22].includes(PAUSE_NOTICE));
        await page.waitForFunction((n) => document.querySelectorAll('#announcements p').length > n, count);
        const later = (await announcements(page)).slice(count - 1);
        assert.deepEqual(later, ['TOON = 825 Hz.', PAUSE_NOTICE], 'no group while the switch is off');
        await type_keys(page, ['x', 'F10']);
        await wait_for_screen(page, has_text(STOP_QUESTION));
        await page.waitForFunction(
            (question) => document.querySelector('#announcements p:last-child')?.textContent === question,
            STOP_QUESTION,
        );
        assert.deepEqual(errors, []);
        await page.close();
    });

    test("the program's text is marked Dutch and the page's own English; the Download form's fields have names", async () => {
        const { page, errors } = await open_page(browser, site);
        const langs = await page.evaluate(() => ({
            page: document.documentElement.lang,
            twin: document.getElementById('screen-text').lang,
            said: [...document.querySelectorAll('#announcements p')].map((entry) => entry.lang),
            log: document.getElementById('announcements').lang,
        }));
        assert.equal(langs.page, 'en');
        assert.equal(langs.twin, 'nl');
        assert.equal(langs.log, '', "the live region's own name is the page's");
        assert.ok(langs.said.length > 0 && langs.said.every((lang) => lang === 'nl'), JSON.stringify(langs));
        await page.locator('#download-audio').click();
        const tree = await accessibility_text(page);
        for (const line of ['spinbutton: Number of random groups', 'combobox: Text to send'])
            assert.ok(tree.includes(line), `${line}\n${tree}`);
        assert.deepEqual(await axe_violations(page), []);
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('axe-core finds no violation, at the menu and while sending', async () => {
        const { page, errors } = await open_page(browser, site);
        const at_menu = await axe_violations(page);
        await type_keys(page, ['2']);
        await wait_for_screen(page, has_text(SPEED_QUESTION));
        await type_keys(page, ['2', '0', 'Enter']);
        await wait_for_screen(page, (rows) => counter(rows) >= 2);
        const sending = await axe_violations(page);
        save_artifact(
            'axe-core.txt',
            [`at the menu: ${at_menu.length} violations`, ...at_menu, `while sending: ${sending.length} violations`, ...sending, ''].join(
                '\n',
            ),
        );
        assert.deepEqual(at_menu, []);
        assert.deepEqual(sending, []);
        assert.deepEqual(errors, []);
        await page.close();
    });
});

describe('the page from the keyboard alone', () => {
    test('the screen has the focus at once; Tab leaves it for the controls; Enter and Space work the buttons, Enter restarts', async () => {
        const { page, errors } = await open_page(browser, site);
        const focused = () => page.evaluate(() => document.activeElement?.id || document.activeElement?.tagName);
        assert.equal(await focused(), 'screen');
        await page.keyboard.press('Tab');
        assert.equal(await focused(), 'add-files');
        for (const id of ['copy-check', 'weak-characters', 'itu-table', 'download-audio', 'say-sent']) {
            await page.keyboard.press('Tab');
            assert.equal(await focused(), id);
        }
        // Space works the switch; the program never hears it.
        await page.keyboard.press('Space');
        assert.equal(await page.locator('#say-sent').isChecked(), false);
        for (let control = 0; control < 6; ++control) await page.keyboard.press('Shift+Tab');
        assert.equal(await focused(), 'screen');
        // The focus ring: drawn around the screen, in a colour of at least 3:1 against the page.
        const ring = await page.evaluate(() => getComputedStyle(document.getElementById('console')).boxShadow);
        assert.match(ring, /rgb\(255, 215, 95\)/);
        // Keys typed while a control has the focus are the control's, not the program's.
        await page.locator('#add-files').focus();
        await type_keys(page, ['0']);
        await page.locator('#screen').focus();
        await type_keys(page, ['0']);
        await page.waitForFunction(() => window.quentaro_test.state.ended !== null);
        await page.keyboard.press('Enter');
        await wait_for_screen(page, has_text('D R A V E L I N'), { what: 'the title screen after Enter on "Start it again"' });
        assert.equal(await page.evaluate(() => window.quentaro_test.state.running), true);
        assert.equal(await focused(), 'screen');
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('with reduced motion asked for, the pause message is shown steady', async () => {
        const context = await browser.newContext({ reducedMotion: 'reduce' });
        const { page, errors } = await open_page(context, site);
        await type_keys(page, ['2']);
        await wait_for_screen(page, has_text(SPEED_QUESTION));
        await type_keys(page, ['3', '0', 'Enter', 'F9']);
        await wait_for_screen(page, (rows) => rows[22].includes(PAUSE_NOTICE));
        // Over a second (several phases of the blink), the blink layer's pixels never change.
        const phases = await page.evaluate(async () => {
            const layer = document.getElementById('blink');
            const seen = new Set();
            for (let i = 0; i < 12; ++i) {
                const data = layer.getContext('2d').getImageData(0, 0, layer.width, layer.height).data;
                let sum = 0;
                for (let j = 0; j < data.length; j += 97) sum += data[j];
                seen.add(sum);
                await new Promise((resolve) => setTimeout(resolve, 100));
            }
            return seen.size;
        });
        assert.equal(phases, 1);
        assert.deepEqual(errors, []);
        await context.close();
    });
});
