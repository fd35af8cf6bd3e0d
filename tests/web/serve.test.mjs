// The site precompressed and served so: every file of the build (but the PNG icons) has its
// Brotli and gzip twins beside it, with the same bytes inside; scripts/web-serve.py sends the one
// that the browser takes with its Content-Encoding and Vary, the file itself to one that takes
// neither, and never a twin older than its file; and the page works served so.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import zlib from 'node:zlib';
import { SITE_DIR, launch_browser, open_page, web_serve } from './support/page_harness.mjs';

function get(url, accept_encoding) {
    return new Promise((resolve, reject) => {
        const headers = accept_encoding === null ? {} : { 'accept-encoding': accept_encoding };
        http.get(url, { headers }, (response) => {
            const parts = [];
            response.on('data', (part) => parts.push(part));
            response.on('end', () => resolve({ headers: response.headers, status: response.statusCode, body: Buffer.concat(parts) }));
        }).on('error', reject);
    });
}

const decoded = ({ headers, body }) =>
    headers['content-encoding'] === 'br'
        ? zlib.brotliDecompressSync(body)
        : headers['content-encoding'] === 'gzip'
          ? zlib.gunzipSync(body)
          : body;

let server;
before(async () => (server = await web_serve(SITE_DIR)));
after(() => server?.stop());

describe('the site precompressed', () => {
    test('every file of the build but the PNG icons has its Brotli and gzip twin beside it, holding its very bytes', () => {
        const names = fs.readdirSync(SITE_DIR).filter((name) => !/\.(br|gz)$/.test(name));
        assert.ok(names.includes('quentaro.wasm') && names.includes('index.html'), names.join(' '));
        for (const name of names) {
            const file = fs.readFileSync(path.join(SITE_DIR, name));
            const twins = ['br', 'gz'].filter((suffix) => fs.existsSync(path.join(SITE_DIR, `${name}.${suffix}`)));
            if (name.endsWith('.png')) {
                assert.deepEqual(twins, [], name);
                continue;
            }
            assert.deepEqual(twins, ['br', 'gz'], name);
            assert.ok(zlib.brotliDecompressSync(fs.readFileSync(path.join(SITE_DIR, `${name}.br`))).equals(file), `${name}.br`);
            assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(SITE_DIR, `${name}.gz`))).equals(file), `${name}.gz`);
        }
    });

    test('web-serve.py sends the twin that the browser takes, with its encoding, its type and Vary', async () => {
        const wasm = fs.readFileSync(path.join(SITE_DIR, 'quentaro.wasm'));
        // prettier-ignore
        const cases = [
            // Accept-Encoding (null: none sent), the encoding sent
            ['gzip, deflate, br, zstd', 'br'],
            ['gzip', 'gzip'],
            ['br;q=0, gzip;q=0.5', 'gzip'],
            ['BR', 'br'],
            ['*', 'br'],
            ['*, br;q=0', 'gzip'],
            ['identity', undefined],
            ['gzip;q=0', undefined],
            [null, undefined],
        ];
        for (const [accept, encoding] of cases) {
            const response = await get(`${server.url}quentaro.wasm`, accept);
            const where = `Accept-Encoding: ${accept}`;
            assert.equal(response.status, 200, where);
            assert.equal(response.headers['content-encoding'], encoding, where);
            assert.equal(response.headers['content-type'], 'application/wasm', where);
            assert.equal(response.headers.vary, 'Accept-Encoding', where);
            assert.equal(Number(response.headers['content-length']), response.body.length, where);
            assert.ok(decoded(response).equals(wasm), where);
        }
        // The page itself, asked for as the folder, and a file without twins.
        const page = await get(server.url, 'br');
        assert.equal(page.headers['content-encoding'], 'br');
        assert.match(page.headers['content-type'], /^text\/html/);
        assert.ok(decoded(page).equals(fs.readFileSync(path.join(SITE_DIR, 'index.html'))));
        const icon = await get(`${server.url}icon-192.png`, 'br, gzip');
        assert.equal(icon.headers['content-encoding'], undefined);
        assert.ok(icon.body.equals(fs.readFileSync(path.join(SITE_DIR, 'icon-192.png'))));
    });

    test('a twin older than its file, left from an earlier build, is not sent', async () => {
        const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quentaro-serve-'));
        const own = await web_serve(folder);
        try {
            fs.writeFileSync(path.join(folder, 'a.js'), 'old();\n');
            fs.writeFileSync(path.join(folder, 'a.js.br'), zlib.brotliCompressSync('old();\n'));
            fs.writeFileSync(path.join(folder, 'a.js.gz'), zlib.gzipSync('old();\n'));
            const then = new Date(Date.now() - 60000);
            fs.utimesSync(path.join(folder, 'a.js.br'), then, then);
            fs.writeFileSync(path.join(folder, 'a.js'), 'new();\n');
            const response = await get(`${own.url}a.js`, 'br, gzip');
            assert.equal(response.headers['content-encoding'], 'gzip');
            assert.equal(decoded(response).toString(), 'old();\n', 'the gzip twin was written after the file');
            fs.utimesSync(path.join(folder, 'a.js.gz'), then, then);
            const fresh = await get(`${own.url}a.js`, 'br, gzip');
            assert.equal(fresh.headers['content-encoding'], undefined);
            assert.equal(fresh.body.toString(), 'new();\n');
        } finally {
            await own.stop();
            fs.rmSync(folder, { recursive: true, force: true });
        }
    });

    test('the page served so by web-serve.py works, its program compressed on the way', async () => {
        const browser = await launch_browser();
        try {
            const context = await browser.newContext();
            const encodings = {};
            context.on('response', (response) => {
                encodings[new URL(response.url()).pathname] = response.headers()['content-encoding'] ?? 'none';
            });
            const { page, errors } = await open_page(context, server);
            assert.ok(['br', 'gzip'].includes(encodings['/quentaro.wasm']), JSON.stringify(encodings));
            assert.ok(['br', 'gzip'].includes(encodings['/page.js']), JSON.stringify(encodings));
            assert.deepEqual(errors, []);
            await page.close();
        } finally {
            await browser.close();
        }
    });
});
