// Scratch memory for whole pictures, backed by large pages where the kernel offers them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Uninitialised bytes. A picture's worth of ordinary 4 KiB pages costs one page fault
// each on first touch (thousands for a full screen, a noticeable share of saving it);
// the kernel is asked to back these with 2 MiB pages instead, unless `largePages` is
// false: a large page is taken whole at its first touch, so memory written only in part
// (compressed bytes, in room for the worst case) would hold pages it never uses. Empty
// (data() null) when the memory cannot be had.
class LargeBuffer {
public:
    explicit LargeBuffer(size_t bytes, bool largePages = true);
    ~LargeBuffer();
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    uint8_t* data() const { return bytes; }
    size_t size() const { return length; }

private:
    uint8_t* bytes = nullptr;
    size_t length = 0;
};

// Asks for large pages under memory that is not yet touched (a picture just allocated);
// a hint only, silently ignored where it does not apply.
void PreferLargePages(void* start, size_t bytes);

// Has the C library map every block of 1 MiB or more apart and give it back to the
// system as soon as it is freed. By default, once such a block is freed, blocks of its
// size come from the heap, which keeps them when they are freed: a scrolling capture
// frees and takes screen grabs all along, on two threads, and the memory they leave
// behind adds to its peak beside the growing picture. Call once, at the start.
void GiveBackLargeBlocks();

}  // namespace platform
