// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A probe allocates and frees a few megabytes of frame buffers. By default
// the C library hands blocks that large back to the kernel at once, so every
// probe on a worker thread faults its memory in afresh; with many probes in
// parallel that page-fault work cost more than the probing. This keeps freed
// memory (up to a bound) for the next probe. Process-wide: call once at the
// start of main, before any thread exists.
void KeepFreedMemoryForReuse();
