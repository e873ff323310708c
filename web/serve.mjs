// Serves a folder of static files on the loopback address only: the built
// playground (node serve.mjs SITE_DIR [PORT]) and, from the browser tests,
// the same site on a port of the system's choosing. Nothing but GET and HEAD
// of files inside the folder is answered.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.json': 'application/json; charset=utf-8',
    '.wasm': 'application/wasm',
    '.sf2': 'application/octet-stream',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
    '.txt': 'text/plain; charset=utf-8',
};

function fileFor(root, url) {
    let name;
    try {
        name = decodeURIComponent(new URL(url, 'http://127.0.0.1').pathname);
    } catch (e) {
        return null;
    }
    if (name.includes('\0')) {
        return null;
    }
    const file = path.resolve(root, '.' + path.posix.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) {
        return null;
    }
    try {
        const stat = fs.statSync(file);
        if (stat.isDirectory()) {
            return fileFor(root, path.posix.join(name, 'index.html'));
        }
        return stat.isFile() ? file : null;
    } catch (e) {
        return null;
    }
}

// Resolves to {server, url} once the server listens; port 0 lets the system
// choose one.
export function serve(root, port = 0) {
    const top = path.resolve(root);
    const server = http.createServer((request, response) => {
        if (request.method !== 'GET' && request.method !== 'HEAD') {
            response.writeHead(405, {Allow: 'GET, HEAD'}).end();
            return;
        }
        const file = fileFor(top, request.url);
        if (!file) {
            response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
            return;
        }
        response.writeHead(200, {
            'Content-Type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
            'Content-Length': fs.statSync(file).size,
            'Cache-Control': 'no-cache',
        });
        if (request.method === 'HEAD') {
            response.end();
        } else {
            fs.createReadStream(file).pipe(response);
        }
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => {
            resolve({server, url: `http://127.0.0.1:${server.address().port}/`});
        });
    });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const [root, port] = process.argv.slice(2);
    if (!root || !fs.existsSync(path.join(root, 'index.html'))) {
        console.error('usage: node serve.mjs SITE_DIR [PORT] (SITE_DIR holds the built index.html)');
        process.exit(2);
    }
    const {url} = await serve(root, port ? Number(port) : 8024);
    console.log(`The playground is served at ${url} (Ctrl-C stops it)`);
}
