// Scratch memory for whole pictures, backed by large pages where the kernel offers them.
#include "platform/LargeBuffer.h"

#include <malloc.h>
#include <sys/mman.h>

namespace platform {

namespace {
constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
}

LargeBuffer::LargeBuffer(size_t size, bool largePages) {
    if (size == 0) return;
    void* at = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) return;
    bytes = static_cast<uint8_t*>(at);
    length = size;
    if (largePages) PreferLargePages(bytes, length);
}

LargeBuffer::~LargeBuffer() {
    if (bytes) munmap(bytes, length);
}

void PreferLargePages(void* start, size_t size) {
#ifdef MADV_HUGEPAGE
    // Only whole large pages inside the range: the advice works on whole pages.
    const uintptr_t first =
        (reinterpret_cast<uintptr_t>(start) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + size) & ~(kLargePage - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)start;
    (void)size;
#endif
}

void GiveBackLargeBlocks() {
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

}  // namespace platform
