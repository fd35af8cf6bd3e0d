// The site as a visitor keeps it, in headless Chromium: the texts listed under names that
// open, a file that cannot be read refused in the page, the site working offline after the
// first visit and replaced whole by a new build, installable, and telling a visitor who opens
// it from disk how to serve it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
    SITE_DIR,
    SOURCE_DIR,
    counter,
    has_text,
    open_page,
    serve_site,
    start_site_and_browser,
    stop_site_and_browser,
    type_keys,
    wait_for_screen,
} from './support/page_harness.mjs';
import { FILE_NAME_QUESTION, SPEED_QUESTION, STOP_QUESTION } from './support/screen_texts.mjs';

let site;
let browser;
before(async () => ({ site, browser } = await start_site_and_browser()));
after(() => stop_site_and_browser({ site, browser }));

describe('the texts in the page', () => {
    test('texts whose names the prompt refuses are listed under names it takes; a click at the prompt types one that opens', async () => {
        const { page, errors } = await open_page(browser, site);
        const names = ['c++ notes.txt', 'les[1].txt', 'qso;73.txt', 'a=b.txt', 'les 1, deel 2.txt', 'a+b.txt'];
        const chooser = page.waitForEvent('filechooser');
        await page.locator('#add-files').click();
        await (
            await chooser
        ).setFiles(names.map((name, i) => ({ name, mimeType: 'text/plain', buffer: Buffer.from(`E${'T'.repeat(i)} \r\n`) })));
        const listed = 'VORLIK, c__ notes.txt, les_1_.txt, qso_73.txt, a_b.txt, les 1_ deel 2.txt, a_b-2.txt';
        await page.waitForFunction((text) => document.getElementById('texts').textContent === text, listed);
        // The names type only at the name prompt.
        assert.equal(await page.getByRole('button', { name: 'a_b-2.txt' }).isDisabled(), true);
        await page.locator('#screen').focus();
        await type_keys(page, ['1']);
        await wait_for_screen(page, has_text(FILE_NAME_QUESTION));
        // What was typed before the click gives way to the name.
        await type_keys(page, [...'xyz']);
        await page.getByRole('button', { name: 'a_b-2.txt' }).click();
        await wait_for_screen(page, (rows) => rows[16].trimEnd().endsWith('? a_b-2.txt'), { what: 'the name typed by the click' });
        assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
        await type_keys(page, ['Enter']);
        await wait_for_screen(page, has_text(SPEED_QUESTION));
        await type_keys(page, ['5', '0', 'Enter']);
        const rows = await wait_for_screen(page, has_text(STOP_QUESTION), { what: 'the end of the text' });
        // The sixth file's text: E and five T.
        assert.equal(rows[3].trimEnd(), '    ETTTTT');
        assert.equal(counter(rows), 7);
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('a file that the browser cannot read is refused with a line in the page', async () => {
        const { page, errors } = await open_page(browser, site);
        await page.evaluate(() =>
            window.quentaro_test.add_files([
                {
                    name: 'groot.bin',
                    arrayBuffer: () => Promise.reject(new DOMException('The file could not be read.', 'NotReadableError')),
                },
                { name: 'klein.txt', arrayBuffer: () => Promise.resolve(new TextEncoder().encode('AB').buffer) },
            ]),
        );
        assert.equal(await page.locator('#added').textContent(), 'Added: klein.txt Not added: groot.bin (the browser cannot read it).');
        assert.equal(await page.locator('#texts').textContent(), 'VORLIK, klein.txt');
        assert.deepEqual(errors, []);
        await page.close();
    });
});

describe('the site', () => {
    test('opened from disk, the page says that it must be served, and how', async () => {
        const page = await browser.newPage();
        await page.goto(`file://${path.join(SITE_DIR, 'index.html')}`);
        const notice = page.locator('#served');
        assert.ok(await notice.isVisible());
        assert.match(await notice.textContent(), /must be served[^]*make web-serve/);
        await page.close();
    });

    test('after the first visit it opens offline; it is installable; a new build replaces every file', async () => {
        // A copy of the site, so that a new build can be made of it here.
        const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'quentaro-site-'));
        fs.cpSync(SITE_DIR, copy, { recursive: true });
        const own = await serve_site(copy);
        const context = await browser.newContext();
        try {
            const { page, errors } = await open_page(context, own);
            await page.evaluate(() => navigator.serviceWorker.ready);
            await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
            const session = await context.newCDPSession(page);
            const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
            // The test's browser context is a private one, which no site can be installed from.
            assert.deepEqual(
                installabilityErrors.filter((error) => error.errorId !== 'in-incognito'),
                [],
            );
            const first = await page.evaluate(() => caches.keys());
            assert.equal(first.length, 1);

            await context.setOffline(true);
            await page.reload();
            await page.waitForFunction(() => window.quentaro_test && window.quentaro_test.timings.first_screen !== null);
            await wait_for_screen(page, has_text('D R A V E L I N'), { what: 'the title screen offline' });
            await type_keys(page, ['3']);
            await wait_for_screen(page, has_text(SPEED_QUESTION), { what: 'the demonstration text offline' });
            await context.setOffline(false);

            // A new build: one file changed, the service worker written again from it.
            fs.appendFileSync(path.join(copy, 'VORLIK'), 'QRT\r\n');
            const worker = fs.readFileSync(path.join(copy, 'service-worker.js'), 'utf8');
            const files = JSON.parse(/^const SITE = (.*);$/m.exec(worker)[1]).files;
            execFileSync('node', [
                path.join(SOURCE_DIR, 'src/platform/web/tools/make-site-files.mjs'),
                'worker',
                path.join(SOURCE_DIR, 'src/platform/web/page/service-worker.js'),
                copy,
                path.join(copy, 'service-worker.js'),
                ...files,
            ]);
            // The new worker takes over the page once it has kept the new build.
            await page.evaluate(
                () =>
                    new Promise((resolve) => {
                        navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
                        navigator.serviceWorker.getRegistration().then((registration) => registration.update());
                    }),
            );
            const kept = await page.evaluate(async () => {
                const started = performance.now();
                while ((await caches.keys()).length > 1 && performance.now() - started < 5000)
                    await new Promise((resolve) => setTimeout(resolve, 50));
                return { caches: await caches.keys(), vorlik: await (await fetch('VORLIK')).text() };
            });
            assert.equal(kept.caches.length, 1, `the old build is gone: ${first} -> ${kept.caches}`);
            assert.notEqual(kept.caches[0], first[0]);
            assert.ok(kept.vorlik.endsWith('QRT\r\n'), 'the new build is kept');
            assert.deepEqual(errors, []);
        } finally {
            await context.close();
            await own.close();
            fs.rmSync(copy, { recursive: true, force: true });
        }
    });
});
