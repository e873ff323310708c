// The extension's TextMate grammar, loaded as VS Code loads it (vscode-textmate
// with the Oniguruma engine), tokenizes the example songs: the innermost scope
// at each chosen place is the one expected. The manifest's files are there
// and parse.
//
//     npm ci && node --test tests/
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const vsctm = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

const extension = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const examples = path.resolve(extension, '..', '..', 'examples');
const manifest = JSON.parse(fs.readFileSync(path.join(extension, 'package.json'), 'utf8'));

// A song of our own for what the examples do not hold.
const fixture = [
  'C: labels and texts;',
  'A: Top;',
  'I: Title,"Night; and day";',
  "P: o4 c8 ::a comment:: d+4. @V90 \\T2 *Con(x0B,100) 'riff(e) M12 r4;",
  'J: 2, top;',
  'N:drums.mml;',
  'D: riff, c\\1 e\\1;',
].join('\n');

// [song, the line's number, text in the line, where in that text, scope]
const cases = [
  ['band.mml', 1, 'C: band.mml', 0, 'comment.block.statement.mml'],
  ['band.mml', 8, 'band.MID;', 8, 'comment.block.statement.mml'],
  ['band.mml', 14, 'P Set-up:', 0, 'keyword.other.statement.mml'],
  ['band.mml', 14, 'P Set-up:', 3, 'entity.name.section.header.mml'],
  ['band.mml', 15, 'T112', 0, 'keyword.other.command.mml'],
  ['band.mml', 15, 'T112', 1, 'constant.numeric.mml'],
  ['band.mml', 15, '@66', 0, 'keyword.other.command.prefixed.mml'],
  ['band.mml', 15, '@66', 1, 'constant.numeric.mml'],
  ['band.mml', 15, '@P72', 1, 'keyword.other.command.prefixed.mml'],
  ['band.mml', 15, ' ,', 1, 'keyword.operator.mml'],
  ['band.mml', 18, '\\T10', 1, 'keyword.other.command.prefixed.mml'],
  ['band.mml', 18, ';', 0, 'punctuation.terminator.statement.mml'],
  ['band.mml', 28, 'r1', 0, 'entity.name.tag.rest.mml'],
  ['band.mml', 28, 'r1', 1, 'constant.numeric.length.mml'],
  ['band.mml', 29, '\\(ceg)', 2, 'entity.name.tag.note.mml'],
  ['band.mml', 29, '\\(<a>ce)', 2, 'keyword.operator.mml'],
  ['macro_song.mml', 12, 'N:macro', 2, 'string.unquoted.filename.mml'],
  ['macro_song.mml', 16, 'arp,', 0, 'entity.name.function.macro.mml'],
  ['macro_song.mml', 16, 'o\\1', 1, 'variable.parameter.mml'],
  ['macro_song.mml', 29, '10,', 0, 'entity.name.function.macro.mml'],
  ['macro_song.mml', 29, "'arp(3", 1, 'entity.name.function.macro.mml'],
  // The second line of a macro's text is still music.
  ['macro_song.mml', 30, "'arp(3", 0, 'entity.name.function.macro.mml'],
  ['macro_song.mml', 35, '~f+', 1, 'entity.name.tag.note.mml'],
  ['macro_song.mml', 43, 'M10', 2, 'entity.name.function.macro.mml'],
  ['macro_song.mml', 49, '\\(g b >d)2.', 9, 'constant.numeric.length.mml'],
  ['piano.mml', 13, 'Small', 0, 'meta.statement.other.mml'],
  ['piano.mml', 14, 'R: Beat', 0, 'keyword.other.statement.mml'],
  ['piano.mml', 14, '4/4', 0, 'constant.numeric.mml'],
  ['piano.mml', 21, '*Hold(', 1, 'support.function.extended.mml'],
  ['piano.mml', 21, '*Hold(127)', 6, 'constant.numeric.mml'],
  ['piano.mml', 21, '[ o5', 0, 'keyword.operator.mml'],
  ['piano.mml', 21, 'e.', 1, 'constant.numeric.length.mml'],
  ['evening.mml', 19, '\\WR(', 2, 'keyword.other.command.prefixed.mml'],
  ['evening.mml', 19, 'xE0', 0, 'constant.numeric.hex.mml'],
  ['evening.mml', 19, 'xE0', 2, 'constant.numeric.hex.mml'],
  ['evening.mml', 21, 'X(50', 0, 'keyword.other.command.mml'],
  ['evening.mml', 21, '\\(dfa)2', 5, 'keyword.operator.mml'],
  ['evening.mml', 21, '\\(dfa)2', 6, 'constant.numeric.length.mml'],
  ['fixture', 2, 'Top', 0, 'entity.name.label.mml'],
  ['fixture', 3, 'Night', 0, 'string.quoted.double.mml'],
  ['fixture', 3, 'day"', 3, 'string.quoted.double.mml'],
  ['fixture', 4, '::a comment::', 4, 'comment.line.inline.mml'],
  ['fixture', 4, 'd+4.', 1, 'entity.name.tag.note.mml'],
  ['fixture', 4, 'd+4.', 2, 'constant.numeric.length.mml'],
  ['fixture', 4, '@V90', 1, 'keyword.other.command.prefixed.mml'],
  ['fixture', 4, 'x0B', 0, 'constant.numeric.hex.mml'],
  ['fixture', 4, "'riff", 2, 'entity.name.function.macro.mml'],
  ['fixture', 4, 'M12', 0, 'entity.name.function.macro.mml'],
  ['fixture', 5, 'J: 2', 3, 'constant.numeric.mml'],
  ['fixture', 5, 'top', 0, 'variable.other.label.mml'],
  ['fixture', 7, 'riff,', 0, 'entity.name.function.macro.mml'],
];

async function loadGrammar() {
  const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const contributed = manifest.contributes.grammars[0];
  const grammarPath = path.join(extension, contributed.path);
  const registry = new vsctm.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async (scopeName) =>
      scopeName === contributed.scopeName
        ? vsctm.parseRawGrammar(fs.readFileSync(grammarPath, 'utf8'), grammarPath)
        : null,
  });
  return registry.loadGrammar(contributed.scopeName);
}

// The tokens of every line of a text, the state carried from line to line.
function tokenize(grammar, text) {
  let state = vsctm.INITIAL;
  return text.split('\n').map((line) => {
    const result = grammar.tokenizeLine(line, state);
    state = result.ruleStack;
    return { line, tokens: result.tokens };
  });
}

test('the grammar gives each chosen place its scope', async () => {
  const grammar = await loadGrammar();
  assert.ok(grammar, 'the grammar loads');
  const songs = new Map();
  const wrong = [];
  for (const [song, number, text, shift, scope] of cases) {
    if (!songs.has(song)) {
      const source = song === 'fixture' ? fixture : fs.readFileSync(path.join(examples, song), 'utf8');
      songs.set(song, tokenize(grammar, source));
    }
    const { line, tokens } = songs.get(song)[number - 1];
    const at = line.indexOf(text);
    assert.notEqual(at, -1, `${song}:${number}: no ${JSON.stringify(text)} in ${JSON.stringify(line)}`);
    const column = at + shift;
    const token = tokens.find((t) => t.startIndex <= column && column < t.endIndex);
    const found = token ? token.scopes[token.scopes.length - 1] : '(none)';
    if (found !== scope) {
      wrong.push(`${song}:${number}: ${JSON.stringify(text)} at ${shift}: ${found}, not ${scope}`);
    }
  }
  assert.deepEqual(wrong, []);
});

test('the manifest names files that are there', () => {
  assert.ok(fs.existsSync(path.join(extension, manifest.main)), manifest.main);
  for (const language of manifest.contributes.languages) {
    assert.deepEqual(language.extensions.map((e) => e.toLowerCase()).includes('.mml'), true);
    const configuration = JSON.parse(fs.readFileSync(path.join(extension, language.configuration), 'utf8'));
    assert.deepEqual(configuration.comments.blockComment, ['::', '::']);
  }
  // The command of the palette is the extension's own; the server's command
  // is registered by the client under its own name.
  assert.deepEqual(manifest.contributes.commands.map((c) => c.command), ['zarvo.compileSong']);
});
