#pragma once
// Uploads the world table's outbox in the background: one recording at a time, oldest first,
// each removed only once the server took it (202). A server that is down, slow, busy (429) or
// failing (5xx) is asked again later, waiting longer after each failure (at the next start
// anyway); an upload it refuses for good (another 4xx) is set aside. Nothing is sent while a
// replay plays back or while the table is off.
//
//   for (;;) { ...frame...; PresentFrame(); PollWorldUploads(); }   // never waits

// One step, once a frame of a loop that runs anyway: starts an upload, or looks whether the one
// running has its answer. Never waits for the network.
void PollWorldUploads();
// Makes the next poll look into the outbox at once (a recording was just put there).
void WakeWorldUploads();
