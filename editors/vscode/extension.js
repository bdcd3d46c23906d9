// Starts the Orvalite language server, `orvalite lsp`, for every .orv and .orval file; it speaks
// the Language Server Protocol over its standard input and output.
const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

let client;

function activate(context) {
  // The setting's scope is "machine": only the user's own settings can name the program, never
  // the settings of a folder that was opened. It is started directly, without a shell.
  const command = vscode.workspace.getConfiguration('orvalite').get('server.path', 'orvalite');
  const server = { command, args: ['lsp'], transport: TransportKind.stdio };
  client = new LanguageClient(
    'orvalite',
    'Orvalite language server',
    { run: server, debug: server },
    { documentSelector: [{ scheme: 'file', language: 'orvalite' }] },
  );
  context.subscriptions.push(client);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
