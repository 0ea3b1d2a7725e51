// Serves the browser build (build/web) over HTTP, gzip-compressed for browsers that take it.
//   node tools/web/serve.mjs build/web [--host 127.0.0.1] [--port 0]
// Port 0 picks a free one. The address (and, for --host 0.0.0.0, this machine's network addresses,
// which a phone on the same network can open) is printed once listening.
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { pathToFileURL } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".png": "image/png",
};

// Resolves with { server, port, url, sent } once listening; `sent` counts the bytes put on the wire.
export function startServer(root, { host = "127.0.0.1", port = 0 } = {}) {
  const base = path.resolve(root);
  const cache = new Map(); // file -> { mtimeMs, raw, gzip }
  const sent = { bytes: 0, files: {} };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://localhost");
    let rel = decodeURIComponent(url.pathname);
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.resolve(base, "." + rel);
    if (!file.startsWith(base + path.sep)) {
      res.writeHead(403).end("outside the served folder");
      return;
    }
    let stat;
    try {
      stat = fs.statSync(file);
    } catch {
      res.writeHead(404).end("not found");
      return;
    }
    if (!stat.isFile() || !TYPES[path.extname(file)]) {
      res.writeHead(404).end("not found");
      return;
    }
    let entry = cache.get(file);
    if (!entry || entry.mtimeMs !== stat.mtimeMs) {
      const raw = fs.readFileSync(file);
      entry = { mtimeMs: stat.mtimeMs, raw, gzip: zlib.gzipSync(raw, { level: 9 }) };
      cache.set(file, entry);
    }
    const gzip = /\bgzip\b/.test(req.headers["accept-encoding"] || "");
    const body = gzip ? entry.gzip : entry.raw;
    res.writeHead(200, {
      "Content-Type": TYPES[path.extname(file)],
      "Content-Length": body.length,
      "Cache-Control": "no-cache",
      ...(gzip ? { "Content-Encoding": "gzip" } : {}),
    });
    if (req.method === "HEAD") {
      res.end();
      return;
    }
    sent.bytes += body.length;
    sent.files[rel] = body.length;
    res.end(body);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const actual = server.address().port;
      const shown = host === "0.0.0.0" || host === "::" ? "127.0.0.1" : host;
      resolve({ server, port: actual, url: `http://${shown}:${actual}/`, sent });
    });
  });
}

function networkAddresses() {
  const out = [];
  for (const list of Object.values(os.networkInterfaces()))
    for (const a of list || []) if (a.family === "IPv4" && !a.internal) out.push(a.address);
  return out;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const root = args.find((a, i) => !a.startsWith("--") && !(i > 0 && args[i - 1].startsWith("--"))) || "build/web";
  const host = option("--host", "127.0.0.1");
  const port = Number(option("--port", "8080"));
  if (!fs.existsSync(path.join(root, "index.html"))) {
    console.error(`serve: ${root}/index.html is missing; build it with \`make web\``);
    process.exit(2);
  }
  startServer(root, { host, port })
    .then(({ url, port: actual }) => {
      console.log(`Serving ${root} on ${url}`);
      if (host === "0.0.0.0")
        for (const a of networkAddresses()) console.log(`  on this network: http://${a}:${actual}/`);
      console.log("Ctrl+C stops it.");
    })
    .catch((e) => {
      console.error(`serve: cannot listen on ${host}:${port}: ${e.message}`);
      process.exit(1);
    });
}
