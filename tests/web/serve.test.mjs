// The page's server: files of its folder with the types a browser needs, nothing outside it.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { serve } from "../../web/serve.mjs";

let folder, server, url;

before(async () => {
  const parent = mkdtempSync(join(tmpdir(), "spool-serve-"));
  folder = join(parent, "page");
  mkdirSync(folder);
  writeFileSync(join(folder, "index.html"), "<!doctype html>");
  writeFileSync(join(folder, "spool.wasm"), Buffer.from([0, 97, 115, 109]));
  writeFileSync(join(parent, "secret.txt"), "not for the page");
  ({ server, url } = await serve(folder));
});

after(() => {
  server.close();
  rmSync(join(folder, ".."), { recursive: true, force: true });
});

test("serves the page's files on the loopback address with their types", async () => {
  assert.match(url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  for (const [path, type] of [["", "text/html; charset=utf-8"], ["spool.wasm", "application/wasm"]]) {
    const response = await fetch(url + path);
    assert.equal(response.status, 200, path);
    assert.equal(response.headers.get("content-type"), type, path);
  }
});

test("refuses paths outside its folder and answers missing files with 404", async () => {
  for (const [path, status] of [
    ["..%2fsecret.txt", 403],
    ["%2e%2e/secret.txt", 404],  // URL parsing resolves it to /secret.txt, which the folder lacks
    ["..%5csecret.txt", 404],
    ["missing.js", 404],
    ["%E0%A4%A", 400],
  ]) {
    const response = await fetch(url + path);
    assert.equal(response.status, status, path);
    assert.doesNotMatch(await response.text(), /not for the page/, path);
  }
});
