// Keeps the game playable without a network: every file of the page is cached when the worker
// installs and served from that cache first.

// The build writes its own id here: a new build is a changed worker, which installs a fresh
// cache and drops the old one, so the js, wasm and data always come from the same build.
const BUILD = "@BUILD@";
const CACHE = `sneaky-stink-${BUILD}`;
const FILES = [
  "index.html",
  "sneaky-stink.js",
  "sneaky-stink.wasm",
  "sneaky-stink.data",
  "manifest.webmanifest",
  "icons/sneaky-stink-128.png",
  "icons/sneaky-stink-256.png",
  "icons/sneaky-stink-512.png",
];

self.addEventListener("install", (event) => {
  // "reload" goes past the HTTP cache, which may still hold the previous build's files.
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  // A running page has every file loaded already; the next load takes the new build.
  event.waitUntil(
    caches
      .keys()
      .then((names) => names.filter((name) => name.startsWith("sneaky-stink-") && name !== CACHE))
      .then((old) => Promise.all(old.map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(cacheFirst(request));
});

async function cacheFirst(request) {
  const cache = await caches.open(CACHE);
  // Every page of the game is index.html; its ?args= only tells the game what to run.
  const key =
    request.mode === "navigate" ? new URL("index.html", self.registration.scope).href : request;
  const cached = await cache.match(key, { ignoreSearch: true });
  if (cached) return cached;
  const response = await fetch(request);
  if (response.ok && response.type === "basic") cache.put(key, response.clone());
  return response;
}
