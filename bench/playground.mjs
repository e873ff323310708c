// The playground's weight and the time of a compile in the page:
//     bench/playground.sh   (builds the site, then runs this)
//     node bench/playground.mjs SITE_DIR [ROUNDS]
// Loads the page in Chromium from the loopback address and prints the bytes it
// fetched (the sound font apart, which is fetched on the first Play or
// render), then the median and the fastest time of window.zarvo.compile for
// each example song over the rounds.
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {createRequire} from 'node:module';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'web', 'package.json'));
const puppeteer = (await import(require.resolve('puppeteer-core'))).default;
const {serve} = await import(path.join(root, 'web', 'serve.mjs'));

const [siteDir = 'build-web', roundsWord = '20'] = process.argv.slice(2);
const rounds = Number(roundsWord);
const {server, url} = await serve(path.resolve(root, siteDir));
const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                        args: ['--no-sandbox']});
try {
    const page = await browser.newPage();
    const sizes = new Map();
    page.on('response', async (response) => {
        try {
            sizes.set(response.url(), (await response.buffer()).length);
        } catch (e) {
            // a response without a body
        }
    });
    await page.goto(url, {waitUntil: 'networkidle0'});
    await page.evaluate(() => window.zarvo.ready);
    await page.evaluate(() => window.zarvoPage.settled());
    const processor = fs.statSync(path.join(siteDir, 'spessasynth_processor.min.js')).size;
    let loaded = 0;
    for (const [address, size] of sizes) {
        loaded += size;
        console.log(`${String(size).padStart(9)}  ${address.slice(url.length)}`);
    }
    console.log(`${String(loaded).padStart(9)}  loaded by the page`);
    console.log(`${String(loaded + processor).padStart(9)}  with the synthesiser's worklet (fetched on Play)`);

    const examples = path.join(root, 'examples');
    const names = fs.readdirSync(examples).filter((n) => n.endsWith('.mml')).sort();
    const files = Object.fromEntries(names.map((n) => [n, fs.readFileSync(path.join(examples, n), 'utf8')]));
    console.log('\ncompile in the page, ms (median, fastest) over', rounds, 'rounds');
    for (const name of names) {
        const times = await page.evaluate(async (request, count) => {
            const spent = [];
            for (let i = 0; i < count; i++) {
                const started = performance.now();
                await window.zarvo.compile(request);
                spent.push(performance.now() - started);
            }
            return spent.sort((a, b) => a - b);
        }, {source: files[name], name, files, options: name.startsWith('tev_') ? ['/Y1'] : []}, rounds);
        console.log(`${name.padEnd(18)} ${times[Math.floor(times.length / 2)].toFixed(1).padStart(6)} ${times[0].toFixed(1).padStart(6)}`);
    }
} finally {
    await browser.close();
    server.close();
}
