// The site kept by a service worker (service-worker.js), so that it opens offline after the
// first visit and can be installed; browsers allow this on a secure page only (HTTPS, or
// localhost).
export function keep_offline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return Promise.resolve(null);
    return navigator.serviceWorker.register('service-worker.js').catch((error) => {
        console.warn('quentaro: the site is not kept for offline use:', error);
        return null;
    });
}
