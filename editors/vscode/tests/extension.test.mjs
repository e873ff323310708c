// The extension's client, run against stand-ins for VS Code and the language
// client library: it starts the server named in the settings for MML
// documents, and its palette command asks the server to compile the song of
// the active editor.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import Module from 'node:module';
import { fileURLToPath } from 'node:url';

const require = Module.createRequire(import.meta.url);
const extension = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

// Loads extension.js with the two modules it needs replaced.
function loadWith(stand) {
  const original = Module._load;
  Module._load = function load(request, parent, isMain) {
    if (request === 'vscode') return stand.vscode;
    if (request === 'vscode-languageclient/node') return stand.client;
    return original.call(this, request, parent, isMain);
  };
  try {
    const file = path.join(extension, 'extension.js');
    delete require.cache[file];
    return require(file);
  } finally {
    Module._load = original;
  }
}
function standIns({ serverPath, activeEditor }) {
  const seen = { clients: [], commands: new Map(), requests: [], warnings: [] };
  class LanguageClient {
    constructor(id, name, serverOptions, clientOptions) {
      Object.assign(this, { id, name, serverOptions, clientOptions, started: false });
      seen.clients.push(this);
    }
    start() { this.started = true; }
    stop() { this.started = false; }
    sendRequest(method, params) { seen.requests.push({ method, params }); return Promise.resolve(null); }
  }
  const vscode = {
    workspace: { getConfiguration: (section) => ({ get: (key) => (section === 'zarvo' && key === 'serverPath' ? serverPath : undefined) }) },
    commands: { registerCommand: (name, callback) => { seen.commands.set(name, callback); return { dispose() {} }; } },
    window: { activeTextEditor: activeEditor, showWarningMessage: (text) => seen.warnings.push(text) },
  };
  return { seen, stand: { vscode, client: { LanguageClient, TransportKind: { stdio: 0 } } } };
}

const songEditor = { document: { languageId: 'mml', uri: { toString: () => 'file:///songs/a%20b.mml' } } };

const cases = [
  { what: 'the server on the PATH', serverPath: undefined, command: 'zarvo-lsp', editor: songEditor,
    requests: [{ method: 'workspace/executeCommand', params: { command: 'zarvo.compileToFile', arguments: ['file:///songs/a%20b.mml'] } }], warnings: 0 },
  { what: 'the server named in the settings', serverPath: '/opt/zarvo/bin/zarvo-lsp', command: '/opt/zarvo/bin/zarvo-lsp',
    editor: songEditor, requests: [{ method: 'workspace/executeCommand', params: { command: 'zarvo.compileToFile', arguments: ['file:///songs/a%20b.mml'] } }], warnings: 0 },
  { what: 'no MML song in front: nothing is asked', serverPath: undefined, command: 'zarvo-lsp',
    editor: { document: { languageId: 'plaintext', uri: { toString: () => 'file:///notes.txt' } } }, requests: [], warnings: 1 },
  { what: 'no editor at all', serverPath: undefined, command: 'zarvo-lsp', editor: undefined, requests: [], warnings: 1 },
];

for (const c of cases) {
  test(c.what, async () => {
    const { seen, stand } = standIns({ serverPath: c.serverPath, activeEditor: c.editor });
    const { activate, deactivate } = loadWith(stand);
    const context = { subscriptions: [] };
    activate(context);
    assert.equal(seen.clients.length, 1);
    const [client] = seen.clients;
    assert.equal(client.started, true);
    assert.deepEqual(client.serverOptions, { command: c.command, transport: 0 });
    assert.deepEqual(client.clientOptions.documentSelector.map((s) => s.language), ['mml', 'mml']);
    assert.deepEqual([...seen.commands.keys()], ['zarvo.compileSong']);
    await seen.commands.get('zarvo.compileSong')();
    assert.deepEqual(seen.requests, c.requests);
    assert.equal(seen.warnings.length, c.warnings);
    await deactivate();
    assert.equal(client.started, false);
  });
}
