// The contract between the page and the program: the web platform's EM_JS blocks reach the
// page through the members of platform.js's bridge and nothing else, and the bridge has no
// member that they do not call.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { make_export_platform, make_platform } from '../../src/platform/web/page/platform.js';
import { SOURCE_DIR } from './support/page_harness.mjs';

const WEB_DIR = path.join(SOURCE_DIR, 'src/platform/web');

// The members that the given sources call on Module.platform, and any other name of the page
// that they reach.
function called_by(sources) {
    const called = new Set();
    const elsewhere = [];
    for (const source of sources) {
        const text = fs.readFileSync(source, 'utf8');
        for (const [, member] of text.matchAll(/Module\.platform\.(\w+)/g)) called.add(member);
        for (const [use] of text.matchAll(/Module\.(?!platform\.)\w+/g)) elsewhere.push(`${path.basename(source)}: ${use}`);
    }
    return { called: [...called].sort(), elsewhere };
}

// The web platform's sources; those of the export worker's program are the export's own and
// those that both share: the file service, the clock and the history's text.
const EXPORT_ONLY = ['web_wav_parts.cpp'];
const SHARED = ['web_file_service.cpp', 'web_clock.cpp', 'page_history_text.cpp'];
const web_sources = fs.readdirSync(WEB_DIR).filter((name) => name.endsWith('.cpp'));

test('the web platform calls every member of the bridge, and no other name of the page', () => {
    const page = called_by([
        ...web_sources.filter((name) => !EXPORT_ONLY.includes(name)).map((name) => path.join(WEB_DIR, name)),
        ...[
            'page_program/web_main.cpp',
            'page_program/page_settings.cpp',
            'page_program/web_lesson.cpp',
            'narration/web_narration.cpp',
        ].map((name) => path.join(SOURCE_DIR, 'src', name)),
    ]);
    assert.deepEqual(page.elsewhere, []);
    const bridge = make_platform({ wakeup: {}, screen: {}, keys: {}, files: {}, tone: {}, history: {}, settings: {}, tone_log: null });
    assert.deepEqual(page.called, Object.keys(bridge).sort());
});

test("the export worker's program calls every member of its bridge, and no other name", () => {
    const exporter = called_by([
        ...EXPORT_ONLY.map((name) => path.join(WEB_DIR, name)),
        ...SHARED.map((name) => path.join(WEB_DIR, name)),
        path.join(SOURCE_DIR, 'src/page_program/web_export.cpp'),
        path.join(SOURCE_DIR, 'src/page_program/web_progress.cpp'),
        path.join(SOURCE_DIR, 'src/page_program/web_settings_file.cpp'),
    ]);
    assert.deepEqual(exporter.elsewhere, []);
    const bridge = make_export_platform({ text: {}, download: {}, progress: {}, settings_file: {} });
    assert.deepEqual(exporter.called, Object.keys(bridge).sort());
});

test("the export worker's text is given a piece at a time, never more than is asked for", () => {
    const bridge = make_export_platform({ text: { bytes: Uint8Array.from([1, 2, 3, 4, 5]) }, download: {}, progress: {} });
    assert.deepEqual([...bridge.text_bytes(null, 1, 2)], [2, 3]);
    assert.deepEqual([...bridge.text_bytes(null, 4, 65536)], [5]);
});

test('the page asks at once for every module and file that its first screen needs', () => {
    const page_dir = path.join(WEB_DIR, 'page');
    const html = fs.readFileSync(path.join(page_dir, 'index.html'), 'utf8');
    const preloaded = new Set([...html.matchAll(/<link rel="(?:modulepreload|preload)" href="([^"]+)"/g)].map(([, href]) => href));
    // The modules that the page imports, and what it and the program fetch before the title.
    const workers = new Set(['tone-recorder.js', 'timer-worker.js', 'service-worker.js', 'export-worker.js']);
    const modules = fs.readdirSync(page_dir).filter((name) => name.endsWith('.js') && !workers.has(name));
    const needed = [...modules, 'numbers.js', 'quentaro.js', 'quentaro.wasm', 'font-8x16.bin', 'VORLIK'];
    assert.deepEqual(
        needed.filter((name) => !preloaded.has(name)),
        [],
    );
});
