// The page's timer while it is hidden: a dedicated worker's timers are not throttled as the
// hidden page's own are. Each message { ticket, delay_ms } sets the one timer (a new one
// replaces the last); when it fires, the ticket goes back.
let timer = 0;

self.onmessage = (event) => {
    const { ticket, delay_ms } = event.data;
    clearTimeout(timer);
    timer = setTimeout(() => self.postMessage(ticket), delay_ms);
};
