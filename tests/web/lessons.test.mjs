// Koch lessons in the page, in headless Chromium: the switch and the lesson beside it (the
// history's lesson shown, another one chosen), both kept for the next visit; a lesson's
// introduction, its groups drawn only from its characters, and the history's record of it.
// Beside them, the rule of the lesson list (lesson-choice.js) case by case.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import {
    SITE_DIR,
    accessibility_text,
    counter,
    has_text,
    open_page,
    reopen_page,
    start_site_and_browser,
    stop_site_and_browser,
    type_keys,
    wait_for_screen,
} from './support/page_harness.mjs';
import { SPEED_QUESTION, STOP_QUESTION } from './support/screen_texts.mjs';

const KOCH_ORDER = 'KMRSUAPTLOWI.NJEF0Y,VG5/Q9ZH38B?427C1D6X-<>';
const HEADER = 'time_utc\tsource\tspeed_wpm\tchar_speed_wpm\tlesson\ttone_hz\tseconds\tsent\tright\tcharacters\n';
// Lessons 1 and 2 passed, a week apart: the history's lesson is 3.
const HISTORY =
    HEADER +
    '2026-12-01T10:00:00Z\tgroups\t20\t\t1\t800\t300\t100\t95\tK:50:3 M:50:2\n' +
    '2026-12-08T10:00:00Z\tgroups\t20\t\t2\t800\t300\t120\t110\tK:40:3 M:40:3 R:40:4\n';

let site;
let browser;
before(async () => ({ site, browser } = await start_site_and_browser()));
after(() => stop_site_and_browser({ site, browser }));

// The lesson that the list shows once the program has read the history.
async function lesson_shown(page, lesson) {
    await page.waitForFunction((expected) => document.getElementById('lesson').value === expected, String(lesson));
}

// A lesson's random groups at a high speed: once `characters` are sent, `while_sending(page)`;
// then the exercise ends by itself at the hundred characters that a lesson needs. The result's
// sent rows, named "Tekst" (each stands above the copy's, "Kopie", all "_" for a copy never
// typed).
async function lesson_groups(page, characters, while_sending) {
    await type_keys(page, ['2']);
    await wait_for_screen(page, has_text(SPEED_QUESTION));
    // At 150 wpm the hundred characters take about 12 s: time enough to see the groups on a
    // busy machine before the exercise ends by itself.
    await type_keys(page, [...'150', 'Enter']);
    const sending = await wait_for_screen(page, (rows) => counter(rows) >= characters, { timeout_ms: 30000, what: 'the groups' });
    await while_sending(page);
    const rows = await wait_for_screen(page, has_text(STOP_QUESTION), { timeout_ms: 60000, what: 'the result' });
    const sent_rows = rows.filter((row, i) => row.startsWith(' Tekst ') && /^ Kopie [ _]*_[ _]*$/.test(rows[i + 1] ?? ''));
    return {
        sending,
        rows,
        sent: sent_rows
            .map((row) => row.slice(' Tekst '.length))
            .join('')
            .replace(/\s/g, ''),
    };
}

describe('Koch lessons in the page', () => {
    test("the history's lesson shown; its introduction, then groups of its characters alone; a chosen one next", async () => {
        const { page, errors } = await open_page(browser, site);
        await page.evaluate((text) => localStorage.setItem('quentaro.history', text), HISTORY);
        await reopen_page(page);
        await lesson_shown(page, 3);
        const tree = await accessibility_text(page);
        for (const line of ['switch: Koch lessons', 'combobox: Lesson', 'spinbutton: Character speed'])
            assert.ok(tree.includes(line), `${line}\n${tree}`);
        assert.ok(await page.isDisabled('#lesson'), 'the lesson is chosen with the switch on');
        await page.locator('#koch').check();
        assert.ok(!(await page.isDisabled('#lesson')));
        // The switch takes effect at the next exercise: here, the next visit.
        await reopen_page(page);
        assert.ok(await page.isChecked('#koch'), 'the switch is kept');
        await lesson_shown(page, 3);

        // Meanwhile another page of the site passes lesson 3: after this exercise's record, the
        // list shows the lesson that the history now gives.
        const passed = '2026-12-09T10:00:00Z\tgroups\t20\t\t3\t800\t300\t100\t100\tK:25:0 M:25:0 R:25:0 S:25:0\n';
        const { sending, rows, sent } = await lesson_groups(page, 20, (sending_page) =>
            sending_page.evaluate(
                (line) => localStorage.setItem('quentaro.history', localStorage.getItem('quentaro.history') + line),
                passed,
            ),
        );
        assert.ok(has_text('Les 3: nieuw S ...')(sending), sending.join('\n'));
        const lesson = new Set(KOCH_ORDER.slice(0, 4));
        assert.equal(sent.length, 100, `the sent text on the result screen: ${sent}\n${rows.join('\n')}`);
        assert.deepEqual(
            [...new Set(sent)].filter((glyph) => !lesson.has(glyph)),
            [],
            `only K M R S: ${sent}`,
        );
        assert.deepEqual([...new Set(sent)].sort(), [...lesson].sort(), 'each of them drawn');
        assert.ok(has_text('Les 3: 0%, 90% nodig')(rows), rows.join('\n'));
        // The history remembers the exercise with its lesson, not passed.
        const history = await page.evaluate(() => localStorage.getItem('quentaro.history'));
        const record = history.trimEnd().split('\n').at(-1).split('\t');
        assert.equal(record[4], '3', record.join(' | '));
        assert.deepEqual(
            record[9].split(' ').map((entry) => entry.split(':')[0]),
            [...lesson].sort(),
            record[9],
        );
        await lesson_shown(page, 4);

        // Lesson 5, chosen: practised at "N", and kept for the next visit.
        await page.selectOption('#lesson', '5');
        await page.locator('#screen').focus();
        await type_keys(page, ['n']);
        await wait_for_screen(page, has_text('Genereer blokken'));
        await type_keys(page, ['2']);
        await wait_for_screen(page, has_text(SPEED_QUESTION));
        await type_keys(page, [...'300', 'Enter']);
        await wait_for_screen(page, has_text('Les 5: nieuw A .-'), { what: "lesson 5's introduction" });
        await reopen_page(page);
        await lesson_shown(page, 5);
        // The history's lesson chosen again: the list follows the history from then on.
        await page.selectOption('#lesson', '4');
        assert.equal(await page.evaluate(() => localStorage.getItem('quentaro.lesson')), null);
        assert.deepEqual(errors, []);
        await page.close();
    });
});

describe('the switches changed at the menu', () => {
    test('Koch, a lesson and a character speed set at the menu apply to the exercise it starts; the copy switch shows on', async () => {
        const { page, errors } = await open_page(browser, site);
        await page.locator('#koch').check();
        assert.ok(await page.isChecked('#copy-check'), 'Koch lessons bring the copy check');
        assert.ok(await page.isDisabled('#copy-check'), 'which cannot be turned off beside them');
        await page.selectOption('#lesson', '2');
        await page.locator('#char-speed').fill('40');
        await page.locator('#screen').focus();
        await type_keys(page, ['2']);
        await wait_for_screen(page, has_text(SPEED_QUESTION));
        await type_keys(page, [...'20', 'Enter']);
        const rows = await wait_for_screen(page, has_text('Les 2: nieuw R .-.'), { what: "lesson 2's introduction" });
        assert.ok(rows[22].includes('SPEED = 40/20 Wpm.'), rows[22]);
        // Koch off again: the copy switch as the visitor left it.
        await page.locator('#koch').uncheck();
        assert.ok(!(await page.isChecked('#copy-check')) && !(await page.isDisabled('#copy-check')));
        assert.deepEqual(errors, []);
        await page.close();
    });
});

// The list's rule on a stand-in for the select and the local storage: each step is the history's
// lesson as the program says it, the visitor's choice, or the next visit; after it, the lesson
// shown and the one chosen (0: the history's).
test("the lesson list shows the history's lesson; a choice holds until the history's lesson moves on, also over visits", async () => {
    const stored = new Map();
    globalThis.localStorage = {
        getItem: (key) => stored.get(key) ?? null,
        setItem: (key, value) => stored.set(key, String(value)),
        removeItem: (key) => stored.delete(key),
    };
    globalThis.Option = class {
        constructor(text, value) {
            Object.assign(this, { text, value });
        }
    };
    const { LessonChoice } = await import(pathToFileURL(path.join(SITE_DIR, 'lesson-choice.js')));
    // prettier-ignore
    const cases = [
        ['the history followed', [['history', 1, 1, 0], ['history', 2, 2, 0]]],
        ['a lesson ahead, failed, then passed',
            [['history', 1, 1, 0], ['choose', 10, 10, 10], ['history', 1, 10, 10], ['history', 11, 11, 0]]],
        ["a lesson back, until the history's is chosen again",
            [['history', 5, 5, 0], ['choose', 2, 2, 2], ['history', 5, 2, 2], ['choose', 5, 5, 0]]],
        ['kept for the next visit',
            [['history', 3, 3, 0], ['choose', 7, 7, 7], ['visit', 0, 7, 7], ['history', 3, 7, 7], ['history', 4, 4, 0]]],
        ["chosen before the program said the history's", [['choose', 4, 4, 4], ['history', 2, 4, 4], ['history', 3, 3, 0]]],
    ];
    for (const [name, steps] of cases) {
        stored.clear();
        const select = { value: '', disabled: false, append() {}, addEventListener: (type, listener) => (select.changed = listener) };
        let list = new LessonChoice(select);
        for (const [step, lesson, shown, chosen] of steps) {
            if (step === 'history') list.from_history = lesson;
            if (step === 'visit') list = new LessonChoice(select);
            if (step === 'choose') {
                select.value = String(lesson);
                select.changed();
            }
            const where = `${name}: after ${step} ${lesson}`;
            assert.equal(select.value, String(shown), where);
            assert.equal(list.chosen, chosen, where);
        }
        assert.equal(stored.has('quentaro.lesson'), steps.at(-1)[3] !== 0, `${name}: kept only while chosen`);
    }
});
