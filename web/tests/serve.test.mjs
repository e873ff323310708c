// The playground's server: the site's files on the loopback address, nothing
// outside the site, nothing but GET and HEAD.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {serve} from '../serve.mjs';

let site;
let server;
let port;

before(async () => {
    const top = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvo-serve-'));
    site = path.join(top, 'site');
    fs.mkdirSync(path.join(site, 'wasm'), {recursive: true});
    fs.writeFileSync(path.join(site, 'index.html'), '<!doctype html>page');
    fs.writeFileSync(path.join(site, 'wasm', 'zarvo.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
    fs.writeFileSync(path.join(site, 'app.js'), 'export {};');
    fs.writeFileSync(path.join(top, 'secret.txt'), 'outside the site');
    let url;
    ({server, url} = await serve(site));
    port = server.address().port;
    assert.equal(url, `http://127.0.0.1:${port}/`);
    assert.equal(server.address().address, '127.0.0.1');
});

after(() => {
    server.close();
    fs.rmSync(path.dirname(site), {recursive: true, force: true});
});

// A request sent as written, without the client tidying its path.
function request(method, target) {
    return new Promise((resolve, reject) => {
        const made = http.request({host: '127.0.0.1', port, method, path: target}, (response) => {
            const chunks = [];
            response.on('data', (c) => chunks.push(c));
            response.on('end', () => resolve({status: response.statusCode, type: response.headers['content-type'],
                                               body: Buffer.concat(chunks).toString('latin1')}));
        });
        made.on('error', reject);
        made.end();
    });
}

const cases = [
    {method: 'GET', target: '/', status: 200, type: 'text/html; charset=utf-8', body: '<!doctype html>page'},
    {method: 'GET', target: '/app.js?v=1', status: 200, type: 'text/javascript; charset=utf-8', body: 'export {};'},
    {method: 'GET', target: '/wasm/zarvo.wasm', status: 200, type: 'application/wasm'},
    {method: 'HEAD', target: '/app.js', status: 200, body: ''},
    {method: 'GET', target: '/missing.js', status: 404},
    {method: 'GET', target: '/../secret.txt', status: 404},
    {method: 'GET', target: '/%2e%2e/secret.txt', status: 404},
    {method: 'GET', target: '/wasm/..%2f..%2fsecret.txt', status: 404},
    {method: 'GET', target: '/app.js%00.html', status: 404},
    {method: 'GET', target: '/%zz', status: 404},
    {method: 'POST', target: '/', status: 405},
    {method: 'PUT', target: '/app.js', status: 405},
];

for (const {method, target, status, type, body} of cases) {
    test(`${method} ${target} answers ${status}`, async () => {
        const answer = await request(method, target);
        assert.equal(answer.status, status);
        if (type) {
            assert.equal(answer.type, type);
        }
        if (body !== undefined) {
            assert.equal(answer.body, body);
        }
        assert.ok(!answer.body.includes('outside the site'));
    });
}
