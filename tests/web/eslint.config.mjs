// The lint rules of the project's JavaScript (make lint): ESLint's recommended checks, the
// 140-column limit of the house style, and the globals of where each file runs. The layout
// itself is Prettier's (.prettierrc.json at the top of the tree, make format).
import js from '@eslint/js';
import globals from 'globals';

// What an AudioWorklet's global scope has besides the language itself.
const AUDIO_WORKLET_GLOBALS = {
    AudioWorkletProcessor: 'readonly',
    registerProcessor: 'readonly',
    currentFrame: 'readonly',
    sampleRate: 'readonly',
};

export default [
    js.configs.recommended,
    {
        languageOptions: { ecmaVersion: 2023, sourceType: 'module' },
        rules: {
            'max-len': ['error', { code: 140, ignoreUrls: true }],
            'no-var': 'error',
            'prefer-const': 'error',
            eqeqeq: 'error',
            'no-unused-vars': ['error', { args: 'after-used', argsIgnorePattern: '^_', caughtErrors: 'none' }],
        },
    },
    { files: ['src/platform/web/page/**/*.js'], languageOptions: { globals: globals.browser } },
    { files: ['src/platform/web/page/tone-recorder.js'], languageOptions: { globals: AUDIO_WORKLET_GLOBALS } },
    // The build tools, the tests and the benchmark run in Node; the functions that the tests
    // hand to the page run in the browser.
    { files: ['src/platform/web/tools/**/*.mjs'], languageOptions: { globals: globals.node } },
    { files: ['tests/web/**/*.mjs', 'bench/**/*.mjs'], languageOptions: { globals: { ...globals.node, ...globals.browser } } },
];
