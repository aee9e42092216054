// Serves the built site (tools/web.sh --serve, and the browser test) on
// 127.0.0.1 only: static files with the types a browser needs for wasm
// and scripts, nothing else.
//
//   node web/serve.mjs SITE_DIR [PORT]     (port 0: any free one, printed)
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
    '.css': 'text/css', '.wasm': 'application/wasm', '.k7': 'application/octet-stream',
    '.sap': 'application/octet-stream', '.png': 'image/png',
};

const [site, port = '8070'] = process.argv.slice(2);
if (!site) {
    console.error('usage: node web/serve.mjs SITE_DIR [PORT]');
    process.exit(2);
}

const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(site, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(normalize(site))) {
        response.writeHead(403).end();
        return;
    }
    try {
        const body = await readFile(file);
        response.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
                                  'Cache-Control': 'no-cache' });
        response.end(body);
    } catch {
        response.writeHead(404).end('not found');
    }
});
server.listen(Number(port), '127.0.0.1', () => {
    console.log(`serving ${site} on http://127.0.0.1:${server.address().port}/`);
});
