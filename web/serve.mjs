// Serves the built page (build-web/ by default) on 127.0.0.1 and prints its URL.
//   node web/serve.mjs [--dir DIR] [--port N]      (port 0 or none: any free port)
// Only files inside the folder are served; the loopback address keeps it off the network.
import { createReadStream, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".json": "application/json",
};

/// A server of `dir` on 127.0.0.1:`port`; resolves to { server, url } once it listens.
export function serve(dir, port = 0) {
  const root = resolve(dir);
  const server = createServer((request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    } catch {
      response.writeHead(400).end("bad request");
      return;
    }
    const file = resolve(join(root, path.endsWith("/") ? path + "index.html" : path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end("outside the page's folder");
      return;
    }
    let size;
    try {
      const stat = statSync(file);
      if (!stat.isFile()) throw new Error("not a file");
      size = stat.size;
    } catch {
      response.writeHead(404).end("not found");
      return;
    }
    response.writeHead(200, {
      "Content-Type": types[extname(file)] || "application/octet-stream",
      "Content-Length": size,
      "Cache-Control": "no-cache",
    });
    if (request.method === "HEAD") response.end();
    else createReadStream(file).pipe(response);
  });
  return new Promise((resolvePromise, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      resolvePromise({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let dir = "build-web";
  let port = 8080;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === "--dir" && i + 1 < args.length) dir = args[++i];
    else if (args[i] === "--port" && i + 1 < args.length && /^\d+$/.test(args[i + 1])) port = Number(args[++i]);
    else {
      console.error(`serve: unknown argument '${args[i]}'\nusage: node web/serve.mjs [--dir DIR] [--port N]`);
      process.exit(2);
    }
  }
  try {
    statSync(join(dir, "index.html"));
  } catch {
    console.error(`serve: ${join(dir, "index.html")} is missing; build the page first (./run web)`);
    process.exit(2);
  }
  const { url } = await serve(dir, port).catch((error) => {
    console.error(`serve: cannot listen on 127.0.0.1:${port}: ${error.message}`);
    process.exit(2);
  });
  console.log(`Spool in the browser: ${url}  (Ctrl-C stops)`);
}
