// Runs a list of cases through the WebAssembly build of zarvo and zarvoize,
// with the page's own runner, and writes what each run left:
//     node run_cases.mjs WASM_DIR CASES.json RESULTS.json
// A case: {program: "zarvo" | "zarvoize", args, cwd, env, files: {name: base64}}.
// A result: {status, stdout, stderr (base64), files: {name: base64}} or
// {error} when the run trapped.
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const {makeProgram, runProgram} = await import(
    pathToFileURL(path.join(here, '../../web/src/run_program.js')).href);

const [wasmDir, casesFile, resultsFile] = process.argv.slice(2);
const programs = {};
for (const name of ['zarvo', 'zarvoize']) {
    const factory = (await import(pathToFileURL(path.join(wasmDir, name + '.mjs')).href)).default;
    const wasm = await WebAssembly.compile(fs.readFileSync(path.join(wasmDir, name + '.wasm')));
    programs[name] = makeProgram(factory, wasm);
}

const base64 = (bytes) => Buffer.from(bytes).toString('base64');
const results = [];
for (const c of JSON.parse(fs.readFileSync(casesFile, 'utf8'))) {
    const files = {};
    for (const [name, content] of Object.entries(c.files)) {
        files[name] = new Uint8Array(Buffer.from(content, 'base64'));
    }
    try {
        const r = await runProgram(programs[c.program], {args: c.args, files, cwd: c.cwd, env: c.env});
        const left = {};
        for (const [name, content] of Object.entries(r.files)) {
            left[name] = base64(content);
        }
        results.push({status: r.status, stdout: base64(r.stdout), stderr: base64(r.stderr), files: left});
    } catch (e) {
        results.push({error: String(e && e.stack || e)});
    }
}
fs.writeFileSync(resultsFile, JSON.stringify(results));
