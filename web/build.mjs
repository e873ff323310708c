// Builds the playground into a folder of static files:
//     node build.mjs WASM_DIR OUT_DIR [SOUND_FONT]
// WASM_DIR holds zarvo.mjs/.wasm and zarvoize.mjs/.wasm (the WebAssembly
// build); the page's modules are bundled with the editor and the synthesiser
// into one module, the example songs into examples.json. The General MIDI
// sound font (GPL, from Debian's timgm6mb-soundfont by default) is copied with
// its copyright file, never kept in the tree.
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import * as esbuild from 'esbuild';

const here = path.dirname(fileURLToPath(import.meta.url));
const [wasmDir, outDir, soundFont = '/usr/share/sounds/sf2/TimGM6mb.sf2'] = process.argv.slice(2);
if (!wasmDir || !outDir) {
    console.error('usage: node build.mjs WASM_DIR OUT_DIR [SOUND_FONT]');
    process.exit(2);
}
const soundFontCopyright = '/usr/share/doc/timgm6mb-soundfont/copyright';

fs.rmSync(outDir, {recursive: true, force: true});
fs.mkdirSync(path.join(outDir, 'wasm'), {recursive: true});

for (const name of ['index.html', 'style.css']) {
    fs.copyFileSync(path.join(here, name), path.join(outDir, name));
}
const bundled = await esbuild.build({
    entryPoints: [path.join(here, 'src', 'main.js')],
    bundle: true,
    format: 'esm',
    minify: true,
    target: 'es2022',
    outfile: path.join(outDir, 'app.js'),
    legalComments: 'none',
    metafile: true,
    logLevel: 'warning',
});
// The synthesiser's processor runs in the audio worklet's own scope.
fs.copyFileSync(path.join(here, 'node_modules', 'spessasynth_lib', 'dist', 'spessasynth_processor.min.js'),
                path.join(outDir, 'spessasynth_processor.min.js'));
// emscripten's loader minified once more: the names of its locals are kept
// long by emcc without its closure pass.
for (const program of ['zarvo', 'zarvoize']) {
    const loader = await esbuild.transform(fs.readFileSync(path.join(wasmDir, program + '.mjs'), 'utf8'),
                                           {minify: true, format: 'esm', target: 'es2020'});
    fs.writeFileSync(path.join(outDir, 'wasm', program + '.js'), loader.code);
    fs.copyFileSync(path.join(wasmDir, program + '.wasm'), path.join(outDir, 'wasm', program + '.wasm'));
}

const examplesDir = path.join(here, '..', 'examples');
const examples = {};
for (const name of fs.readdirSync(examplesDir).sort()) {
    if (name.toLowerCase().endsWith('.mml')) {
        examples[name] = fs.readFileSync(path.join(examplesDir, name), 'utf8');
    }
}
fs.writeFileSync(path.join(outDir, 'examples.json'), JSON.stringify(examples));

// Their licences travel with them, and the notices they ask for.
const licences = ['The playground bundles these libraries, each under its own licence.'];
// The packages that went into the bundle, and the worklet's.
const packages = new Set(['spessasynth_lib']);
for (const input of Object.keys(bundled.metafile.inputs)) {
    const match = input.match(/node_modules\/((?:@[^/]+\/)?[^/]+)\//);
    if (match) {
        packages.add(match[1]);
    }
}
for (const name of [...packages].sort()) {
    const dir = path.join(here, 'node_modules', name);
    const meta = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'));
    const file = fs.readdirSync(dir).find((f) => /^licen[cs]e/i.test(f));
    licences.push('', '='.repeat(72), `${name} ${meta.version} (${meta.license})`, '='.repeat(72),
                  file ? fs.readFileSync(path.join(dir, file), 'utf8').trim() : `licence: ${meta.license}`);
}
fs.writeFileSync(path.join(outDir, 'LICENSES.txt'), licences.join('\n') + '\n');

if (fs.existsSync(soundFont)) {
    fs.mkdirSync(path.join(outDir, 'soundfont'));
    fs.copyFileSync(soundFont, path.join(outDir, 'soundfont', 'default.sf2'));
    if (fs.existsSync(soundFontCopyright)) {
        fs.copyFileSync(soundFontCopyright, path.join(outDir, 'soundfont', 'COPYRIGHT.txt'));
    }
} else {
    console.warn(`no sound font at ${soundFont}: the page compiles and draws but cannot play`);
}
console.log(`built the playground in ${outDir}`);
