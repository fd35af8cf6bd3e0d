// The page's first screen on a slow phone, in headless Chromium: DevTools' network emulation at
// 150 ms of latency and 1.6 Mbit/s, and its CPU four times slower, nothing cached; the site sent
// as it is, gzipped on the fly, and precompressed by scripts/web-serve.py (Brotli where the
// browser takes it). A benchmark: it prints its figures (goal: at most 1.5 s) and checks none.
//
// Usage: node bench/web_first_screen.mjs [LOADS]   (make web-bench; 5 loads each by default)
// QUENTARO_SITE_DIR names another build's site, to measure it the same way.
import { SITE_DIR, launch_browser, serve_site, web_serve } from '../tests/web/support/page_harness.mjs';

const LOADS = Number(process.argv[2] ?? 5);
const SLOW_PHONE = { offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 200000 };
const CPU_SLOWDOWN = 4;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fixed = (value, digits = 1) => value.toFixed(digits);

// Navigation start to the title screen drawn, and the bytes that came over the network for it
// (the service worker's own fetches of the site are made after it and not counted).
async function first_screen(browser, url) {
    const context = await browser.newContext({ viewport: { width: 412, height: 915 }, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    const session = await context.newCDPSession(page);
    await session.send('Network.enable');
    await session.send('Network.setCacheDisabled', { cacheDisabled: true });
    await session.send('Network.emulateNetworkConditions', SLOW_PHONE);
    await session.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
    const encodings = new Map();
    let bytes = 0;
    session.on('Network.responseReceived', ({ response }) => {
        const encoding = Object.entries(response.headers).find(([name]) => name.toLowerCase() === 'content-encoding')?.[1];
        encodings.set(new URL(response.url).pathname, encoding ?? 'none');
    });
    session.on('Network.loadingFinished', ({ encodedDataLength }) => (bytes += encodedDataLength));
    await page.goto(`${url}?test`);
    await page.waitForFunction(() => window.quentaro_test && window.quentaro_test.timings.first_screen !== null, null, { timeout: 60000 });
    const drawn_ms = await page.evaluate(() => window.quentaro_test.timings.first_screen);
    const counted = bytes;
    await context.close();
    return { drawn_ms, bytes: counted, wasm: encodings.get('/quentaro.wasm') };
}

const browser = await launch_browser();
console.log(`the first screen on a slow phone (150 ms, 1.6 Mbit/s, ${CPU_SLOWDOWN} x CPU), Chromium ${browser.version()}, ${SITE_DIR}`);
const plain = await serve_site(SITE_DIR);
const gzipped = await serve_site(SITE_DIR, { compress: true });
const precompressed = await web_serve(SITE_DIR);
for (const [name, server] of [
    ['as it is (no compression)', plain],
    ['gzipped on the fly', gzipped],
    ['precompressed, scripts/web-serve.py', precompressed],
]) {
    const loads = [];
    for (let i = 0; i < LOADS; ++i) loads.push(await first_screen(browser, server.url));
    console.log(
        `  ${name}: median ${fixed(median(loads.map((l) => l.drawn_ms)))} ms, max ${fixed(Math.max(...loads.map((l) => l.drawn_ms)))} ms ` +
            `over ${LOADS} loads, ${fixed(loads[0].bytes / 1024)} KiB over the network, the program's .wasm ${loads[0].wasm} ` +
            '(goal: at most 1500 ms)',
    );
}
await plain.close();
await gzipped.close();
await precompressed.stop();
await browser.close();
