// The language of the page's messages follows the browser's first choice.
import {test} from 'node:test';
import assert from 'node:assert/strict';

import {messageLocale} from '../src/compiler.js';

const cases = [
    [['ja'], 'ja_JP.UTF-8'],
    [['ja-JP', 'en-US'], 'ja_JP.UTF-8'],
    [['JA-jp'], 'ja_JP.UTF-8'],
    [['en-US'], 'en_US.UTF-8'],
    [['en-US', 'ja'], 'en_US.UTF-8'],
    [['de-DE', 'ja-JP'], 'en_US.UTF-8'],
    [['jv-ID'], 'en_US.UTF-8'],
    [['jam'], 'en_US.UTF-8'],
    [[], 'en_US.UTF-8'],
    [[undefined], 'en_US.UTF-8'],
];
for (const [languages, locale] of cases) {
    test(`browser languages ${JSON.stringify(languages)} give ${locale}`, () => {
        assert.equal(messageLocale(languages), locale);
    });
}
