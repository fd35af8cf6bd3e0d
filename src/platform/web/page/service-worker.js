// Keeps the site for offline use: at its installation every file of the site goes into a
// cache named after the build, and the site's requests are answered from it, so that the page
// opens with no network after the first visit. A new build is a new version of this file:
// the browser installs it beside the old one, and once it takes over, the old cache goes.
// The build writes the line below with the site's files and a version made of their contents.
const SITE = { version: 'unbuilt', files: [] };

const CACHE = `quentaro-${SITE.version}`;

self.addEventListener('install', (event) => {
    event.waitUntil(
        caches
            .open(CACHE)
            .then((cache) => cache.addAll(['./', ...SITE.files]))
            .then(() => self.skipWaiting()),
    );
});

self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches
            .keys()
            .then((names) =>
                Promise.all(names.filter((name) => name.startsWith('quentaro-') && name !== CACHE).map((name) => caches.delete(name))),
            )
            .then(() => self.clients.claim()),
    );
});

// The page itself whatever its query ("?test"), every other file of the site as cached; what
// the cache lacks comes from the network.
self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    const cached =
        request.mode === 'navigate'
            ? caches.match('./', { cacheName: CACHE })
            : caches.match(request, { cacheName: CACHE, ignoreSearch: true });
    event.respondWith(cached.then((response) => response ?? fetch(request)));
});
