// How the editor colours MML: a table of sources and the styled tokens they
// give, in order.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {tokenize} from '../src/mml_language.js';

const cases = [
    ['C: a comment, with c d e;',
     [['C', 'keyword'], [':', 'punctuation'], ['a comment, with c d e', 'comment'], [';', 'punctuation']]],
    ['P melody: c+4 d8. r;',
     [['P', 'keyword'], ['melody', 'heading'], [':', 'punctuation'], ['c+', 'atom'], ['4', 'number'],
      ['d', 'atom'], ['8.', 'number'], ['r', 'atom'], [';', 'punctuation']]],
    ['P: T100 @1 o4 c, >d;',
     [['P', 'keyword'], [':', 'punctuation'], ['T', 'operator'], ['100', 'number'], ['@', 'operator'],
      ['1', 'number'], ['o', 'operator'], ['4', 'number'], ['c', 'atom'], [',', 'separator'],
      ['>', 'operator'], ['d', 'atom'], [';', 'punctuation']]],
    ['P: *Hold(127) c;',
     [['P', 'keyword'], [':', 'punctuation'], ['*Hold', 'operator'], ['(', 'operator'], ['127', 'number'],
      [')', 'operator'], ['c', 'atom'], [';', 'punctuation']]],
    ["P: M1 'arp(4,ceg) :: the end :: e;",
     [['P', 'keyword'], [':', 'punctuation'], ['M1', 'macroName'], ["'arp", 'macroName'], ['(', 'operator'],
      ['4', 'number'], [',', 'separator'], ['c', 'atom'], ['e', 'atom'], ['g', 'atom'], [')', 'operator'],
      ['::', 'comment'], ['the end ::', 'comment'], ['e', 'atom'], [';', 'punctuation']]],
    // a :: comment ends at the end of its line
    ['P: c :: to the end\nd;',
     [['P', 'keyword'], [':', 'punctuation'], ['c', 'atom'], ['::', 'comment'], ['to the end', 'comment'],
      ['d', 'atom'], [';', 'punctuation']]],
    ['D: arp, o\\1 L8 \\2;',
     [['D', 'keyword'], [':', 'punctuation'], ['arp', 'macroName'], [',', 'separator'], ['o', 'operator'],
      ['\\1', 'variableName'], ['L', 'operator'], ['8', 'number'], ['\\2', 'variableName'], [';', 'punctuation']]],
    ['A: top; J: 2, top;',
     [['A', 'keyword'], [':', 'punctuation'], ['top', 'labelName'], [';', 'punctuation'], ['J', 'keyword'],
      [':', 'punctuation'], ['2', 'number'], [',', 'separator'], ['top', 'labelName'], [';', 'punctuation']]],
    ['N:drums.mml;\nI: Title,Song;',
     [['N', 'keyword'], [':', 'punctuation'], ['drums.mml', 'string'], [';', 'punctuation'], ['I', 'keyword'],
      [':', 'punctuation'], ['Title,Song', 'string'], [';', 'punctuation']]],
    // a statement runs over lines; the next one starts after its ;
    ['P: c\n  d; C: e;',
     [['P', 'keyword'], [':', 'punctuation'], ['c', 'atom'], ['d', 'atom'], [';', 'punctuation'],
      ['C', 'keyword'], [':', 'punctuation'], ['e', 'comment'], [';', 'punctuation']]],
];

for (const [source, expected] of cases) {
    test(`colours ${JSON.stringify(source)}`, () => {
        assert.deepEqual(tokenize(source), expected);
    });
}
