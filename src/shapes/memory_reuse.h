#pragma once

namespace quadlift {

// Keeps memory freed by one step of the image work for the next, rather than
// handing it back to the system and faulting it in again page by page: the
// finder and the views make and drop many buffers of a reduced page's size
// (a few megabytes each) on every run. Buffers the size of a whole working
// page are still returned when freed. Call once, first thing in main().
void reuse_freed_memory();

}  // namespace quadlift
