// The contract between the page and the program: the web platform's EM_JS blocks reach the
// page through the members of platform.js's bridge and nothing else, and the bridge has no
// member that they do not call.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { make_platform } from '../../src/platform/web/page/platform.js';
import { SOURCE_DIR } from './support/page_harness.mjs';

const WEB_DIR = path.join(SOURCE_DIR, 'src/platform/web');

test('the web platform calls every member of the bridge, and no other name of the page', () => {
    const sources = [
        ...fs
            .readdirSync(WEB_DIR)
            .filter((name) => name.endsWith('.cpp'))
            .map((name) => path.join(WEB_DIR, name)),
    ];
    sources.push(path.join(SOURCE_DIR, 'src/web_main.cpp'));
    const called = new Set();
    const elsewhere = [];
    for (const source of sources) {
        const text = fs.readFileSync(source, 'utf8');
        for (const [, member] of text.matchAll(/Module\.platform\.(\w+)/g)) called.add(member);
        for (const [use] of text.matchAll(/Module\.(?!platform\.)\w+/g)) elsewhere.push(`${path.basename(source)}: ${use}`);
    }
    assert.deepEqual(elsewhere, []);
    const bridge = make_platform({ wakeup: {}, screen: {}, keys: {}, files: {}, tone: {}, tone_log: null });
    assert.deepEqual([...called].sort(), Object.keys(bridge).sort());
});
