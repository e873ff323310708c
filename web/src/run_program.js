// Runs zarvo or zarvoize, built to WebAssembly, on files held in memory. Each
// run gets a fresh instance, as each run on the command line gets a fresh
// process: the program ends with exit() and keeps state in globals.
// Used by the page and, under Node, by the test that compares the WebAssembly
// build with the native one, so both run exactly this code.

// What emscripten puts into the environment of its own accord. A run sees
// only the variables it is given, as a process started with a clean
// environment does: the language of the messages, the colours and the work
// directory all follow variables.
const DEFAULT_VARIABLES = ['USER', 'LOGNAME', 'PATH', 'PWD', 'HOME', 'LANG', '_'];

// A program ready to run: the module factory (the default export of zarvo.mjs
// or zarvoize.mjs) and its compiled WebAssembly.Module, compiled once and
// instantiated for every run.
export function makeProgram(factory, wasmModule) {
    return {factory, wasmModule};
}

function bytesOf(content) {
    return typeof content === 'string' ? new TextEncoder().encode(content) : content;
}

function makeDirectories(FS, path) {
    let sofar = '';
    for (const part of path.split('/').filter(Boolean)) {
        sofar += '/' + part;
        try {
            FS.mkdir(sofar);
        } catch (e) {
            // present already
        }
    }
}

// Runs the program once.
//   args: the command-line words after the program's name;
//   files: name (relative to cwd, or absolute) -> string (UTF-8) or Uint8Array;
//   cwd: the current directory, made when missing;
//   env: the whole environment;
//   stdin: the bytes of standard input (none: at its end at once).
// Resolves to {status, stdout, stderr (Uint8Array each), files: every regular
// file left in cwd, name -> Uint8Array}.
export async function runProgram(program, {args = [], files = {}, cwd = '/song', env = {}, stdin} = {}) {
    const stdout = [];
    const stderr = [];
    const input = stdin ? Array.from(bytesOf(stdin)) : [];
    let inputAt = 0;
    const instance = await program.factory({
        noInitialRun: true,
        instantiateWasm(imports, receive) {
            WebAssembly.instantiate(program.wasmModule, imports).then((made) => receive(made));
            return {};
        },
        stdin: () => (inputAt < input.length ? input[inputAt++] : null),
        stdout: (byte) => byte !== null && stdout.push(byte & 0xff),
        stderr: (byte) => byte !== null && stderr.push(byte & 0xff),
        preRun: [
            (module) => {
                for (const name of DEFAULT_VARIABLES) {
                    module.ENV[name] = undefined;
                }
                Object.assign(module.ENV, env);
                const FS = module.FS;
                makeDirectories(FS, cwd);
                FS.chdir(cwd);
                for (const [name, content] of Object.entries(files)) {
                    const slash = name.lastIndexOf('/');
                    if (slash > 0) {
                        makeDirectories(FS, name.startsWith('/') ? name.slice(0, slash) : cwd + '/' + name.slice(0, slash));
                    }
                    FS.writeFile(name, bytesOf(content));
                }
            },
        ],
    });
    const status = instance.callMain(args);
    const FS = instance.FS;
    const left = {};
    for (const name of FS.readdir(cwd)) {
        const path = cwd + '/' + name;
        if (FS.isFile(FS.stat(path).mode)) {
            left[name] = FS.readFile(path);
        }
    }
    return {status, stdout: Uint8Array.from(stdout), stderr: Uint8Array.from(stderr), files: left};
}
