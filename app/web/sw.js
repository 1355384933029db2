// Keeps the page playable offline: the first visit caches every file of this build; later visits
// are served from that cache. A new build has a new version (scripts/build-web writes it below),
// so the browser installs this worker again, which caches the new files, drops the old ones and
// serves the new version from the next visit on.
"use strict";
const VERSION = "@VERSION@";
const CACHE = "rebound-" + VERSION;
const FILES = ["./", "index.html", "rebound.js", "rebound.wasm", "rebound.data", "files.json",
  "manifest.webmanifest", "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's HTTP cache, so a new version never caches an old file.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" })));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith("rebound-") && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    // The page's options are in its query (?autoplay, ?scene=N): the file is the same.
    const hit = await caches.match(request, { ignoreSearch: true, cacheName: CACHE });
    return hit || fetch(request);
  })());
});
