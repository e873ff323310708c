// The VS Code side of zarvo's MML: starts zarvo-lsp for the songs that are
// open, and offers "compile the song to a MIDI file" in the command palette.
'use strict';

const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const command = vscode.workspace.getConfiguration('zarvo').get('serverPath') || 'zarvo-lsp';
  // The client adds --stdio, which zarvo-lsp accepts.
  const serverOptions = { command, transport: TransportKind.stdio };
  const clientOptions = {
    documentSelector: [
      { scheme: 'file', language: 'mml' },
      { scheme: 'untitled', language: 'mml' },
    ],
  };
  client = new LanguageClient('zarvo', 'zarvo MML', serverOptions, clientOptions);
  context.subscriptions.push(
    vscode.commands.registerCommand('zarvo.compileSong', async () => {
      const editor = vscode.window.activeTextEditor;
      if (!editor || editor.document.languageId !== 'mml') {
        vscode.window.showWarningMessage('Open an MML song first.');
        return;
      }
      // The server compiles what the editor shows and writes NAME.MID beside
      // the song; it reports the outcome itself.
      await client.sendRequest('workspace/executeCommand', {
        command: 'zarvo.compileToFile',
        arguments: [editor.document.uri.toString()],
      });
    }),
  );
  client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
