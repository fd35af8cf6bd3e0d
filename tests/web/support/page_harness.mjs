// The browser tests' harness: a static server for build-web/site on a loopback port, Debian's
// Chromium (or the one named by QUENTARO_CHROMIUM) driven by playwright-core, and helpers
// that read the page's test hook.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import http2 from 'node:http2';
import net from 'node:net';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const SOURCE_DIR = path.resolve(here, '../../..');
export const SITE_DIR = process.env.QUENTARO_SITE_DIR || path.join(SOURCE_DIR, 'build-web/site');
// What the build wrote for the page's tests from the C++ tests' tables (tone-rules.mjs).
export const WEB_TESTS_DIR = process.env.QUENTARO_WEB_TESTS_DIR || path.join(SITE_DIR, '../tests');
export const ARTIFACT_DIR = process.env.QUENTARO_ARTIFACT_DIR || path.join(SOURCE_DIR, 'build-web/artifacts');

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.bin': 'application/octet-stream',
    '.webmanifest': 'application/manifest+json',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
};

// Serves the site as any static host would; counts the bytes sent for the size figures. With
// `compress`, a response goes gzipped to a browser that takes it, as most hosts send it; with
// `tls` ({ key, cert }), over HTTPS and HTTP/2, as most hosts serve.
export async function serve_site(site_dir = SITE_DIR, { compress = false, tls = null } = {}) {
    if (!fs.existsSync(path.join(site_dir, 'index.html'))) throw new Error(`no site in ${site_dir}: run "make web" first`);
    const served = { bytes: 0 };
    const handle = (request, response) => {
        const name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
        const file = path.join(site_dir, name === '/' ? 'index.html' : name);
        if (!file.startsWith(site_dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            response.writeHead(404);
            response.end();
            return;
        }
        let body = fs.readFileSync(file);
        const headers = { 'content-type': TYPES[path.extname(file)] || 'text/plain; charset=utf-8', 'cache-control': 'no-store' };
        if (compress && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
            body = zlib.gzipSync(body, { level: 9 });
            headers['content-encoding'] = 'gzip';
        }
        served.bytes += body.length;
        response.writeHead(200, headers);
        response.end(body);
    };
    const server = tls ? http2.createSecureServer({ ...tls, allowHTTP1: true }, handle) : http.createServer(handle);
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {
        url: `${tls ? 'https' : 'http'}://127.0.0.1:${server.address().port}/`,
        served,
        close: () => new Promise((resolve) => server.close(resolve)),
    };
}

// scripts/web-serve.py on a free port of the loopback, serving `directory`, until stop().
export async function web_serve(directory = SITE_DIR) {
    const port = await new Promise((resolve) => {
        const probe = net.createServer().listen(0, '127.0.0.1', () => {
            const { port: free } = probe.address();
            probe.close(() => resolve(free));
        });
    });
    // Its log of requests is kept, and said only where it ends before it serves.
    const child = spawn('python3', [path.join(SOURCE_DIR, 'scripts/web-serve.py'), directory, String(port), '127.0.0.1'], {
        stdio: ['ignore', 'pipe', 'pipe'],
    });
    let log = '';
    child.stderr.on('data', (part) => (log = (log + part).slice(-4000)));
    await new Promise((resolve, reject) => {
        child.stdout.once('data', resolve);
        child.once('exit', (status) => reject(new Error(`web-serve.py ended with ${status}: ${log}`)));
    });
    const stop = () => new Promise((resolve) => (child.exitCode !== null ? resolve() : (child.once('exit', resolve), child.kill())));
    return { url: `http://127.0.0.1:${port}/`, stop };
}

function find_chromium() {
    if (process.env.QUENTARO_CHROMIUM) return process.env.QUENTARO_CHROMIUM;
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
        try {
            return execFileSync('which', [name], { encoding: 'utf8' }).trim();
        } catch {
            // Not on PATH; try the next name.
        }
    }
    throw new Error("no Chromium on PATH: install Debian's chromium (scripts/install-deps.sh web) or set QUENTARO_CHROMIUM");
}

// Headless Chromium without the background traffic that a closed network refuses; `args`
// adds switches of its own.
export async function launch_browser({ args = [] } = {}) {
    return chromium.launch({
        executablePath: find_chromium(),
        headless: true,
        args: [
            ...args,
            '--disable-gpu',
            '--disable-quic',
            '--no-first-run',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
            // The page keeps its timers and audio while the test window is in the background.
            '--disable-background-timer-throttling',
            '--disable-renderer-backgrounding',
            '--disable-backgrounding-occluded-windows',
        ],
    });
}

// The site served and a browser launched for the tests of one file, and both closed after
// them: `before(async () => ({ site, browser } = await start_site_and_browser()))`.
export async function start_site_and_browser() {
    return { site: await serve_site(), browser: await launch_browser() };
}

export async function stop_site_and_browser({ site, browser }) {
    await browser?.close();
    await site?.close();
}

// Checks of the screen's rows, for wait_for_screen: a row holds `text`; the character
// counter on row 22 (NaN while it shows none).
export const has_text = (text) => (rows) => rows.some((row) => row.includes(text));
export const counter = (rows) => Number(/Aant\.tekens:\s+(\d+)/.exec(rows[21])?.[1] ?? NaN);

// Opens the page with its test hook and waits for the title screen. Errors on the page fail
// the test that reads `errors`. `before_page(before_page_arg)` runs in the page before any of
// its scripts.
export async function open_page(browser, site, { query = 'test', before_page = null, before_page_arg } = {}) {
    const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
    if (before_page) await page.addInitScript(before_page, before_page_arg);
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('console', (message) => {
        if (message.type() === 'error') errors.push(message.text());
    });
    await page.goto(`${site.url}?${query}`);
    await first_screen(page);
    return { page, errors };
}

function first_screen(page) {
    return page.waitForFunction(() => window.quentaro_test && window.quentaro_test.timings.first_screen !== null);
}

// Opens the page again, as on the next visit (what it keeps in local storage is read anew), and
// waits for the title screen.
export async function reopen_page(page) {
    await page.reload();
    await first_screen(page);
}

export function screen_text(page) {
    return page.evaluate(() => window.quentaro_test.screen_text());
}

// Waits until the screen satisfies `check(rows)`, rows 0..24 as text.
export async function wait_for_screen(page, check, { timeout_ms = 10000, what = 'the screen' } = {}) {
    const deadline = Date.now() + timeout_ms;
    for (;;) {
        const rows = await screen_text(page);
        if (check(rows)) return rows;
        if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}; the screen shows:\n${rows.join('\n')}`);
        // The page changes only when the program gives the browser a turn: wait for its next
        // update rather than polling blindly.
        await page
            .waitForFunction(
                (count) => window.quentaro_test.timings.updates > count,
                await page.evaluate(() => window.quentaro_test.timings.updates),
                { timeout: Math.max(1, deadline - Date.now()) },
            )
            .catch(() => {});
    }
}

export async function type_keys(page, keys) {
    for (const key of keys) await page.keyboard.press(key);
}

export function save_artifact(name, data) {
    fs.mkdirSync(ARTIFACT_DIR, { recursive: true });
    const file = path.join(ARTIFACT_DIR, name);
    fs.writeFileSync(file, data);
    return file;
}

// The text of the page's accessibility tree as Chromium gives it to a screen reader: the role
// and name of every node that is not ignored, one a line, in the tree's order.
export async function accessibility_text(page) {
    const session = await page.context().newCDPSession(page);
    const { nodes } = await session.send('Accessibility.getFullAXTree');
    await session.detach();
    return nodes
        .filter((node) => !node.ignored && node.role?.value !== 'InlineTextBox' && node.name?.value)
        .map((node) => `${node.role.value}: ${node.name.value}`)
        .join('\n');
}

const AXE = path.join(here, '../node_modules/axe-core/axe.min.js');

// What axe-core finds to fault in the page as it stands, a line per rule broken.
export async function axe_violations(page) {
    await page.addScriptTag({ content: fs.readFileSync(AXE, 'utf8') });
    const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
    return result.violations.map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
}
