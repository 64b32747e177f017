// Screen grabbing on X11: the root window through MIT-SHM or XGetImage, the cursor from XFixes.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "platform/LargeBuffer.h"
#include "platform/X11ErrorTrap.h"
#include "platform/X11Platform.h"
#include "platform/X11Support.h"

namespace platform {

// One shared-memory segment attached to the server, reused by every grab that fits.
class X11Platform::SharedMemoryGrabber {
public:
    XShmSegmentInfo info{};
    size_t size = 0;
    // A pixmap over the segment (its first pixmapSize pixels), kept for the next lease.
    Pixmap pixmap = 0;
    wxSize pixmapSize;
    // Pixmap leases that show the segment now: nothing may write into it meanwhile.
    int leases = 0;

    // Null when the segment cannot be made or the server cannot attach it (a remote
    // server, or one without access to our memory).
    static SharedMemoryGrabber* Create(Display* display, size_t bytes) {
        auto* grabber = new SharedMemoryGrabber;
        grabber->info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (grabber->info.shmid < 0) {
            delete grabber;
            return nullptr;
        }
        void* address = shmat(grabber->info.shmid, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(grabber->info.shmid, IPC_RMID, nullptr);
            delete grabber;
            return nullptr;
        }
        grabber->info.shmaddr = static_cast<char*>(address);
        grabber->info.readOnly = False;
        grabber->size = bytes;
        X11ErrorTrap trap(display);
        const bool attached = XShmAttach(display, &grabber->info) && !trap.Failed();
        // Marked for removal now: the segment goes when both sides have detached, also
        // when the program dies.
        shmctl(grabber->info.shmid, IPC_RMID, nullptr);
        if (!attached) {
            Free(grabber);
            return nullptr;
        }
        return grabber;
    }

    // Detaches from a display that is still open, then frees.
    static void Release(Display* display, SharedMemoryGrabber* grabber) {
        if (!grabber) return;
        X11ErrorTrap trap(display);
        if (grabber->pixmap) XFreePixmap(display, grabber->pixmap);
        XShmDetach(display, &grabber->info);
        trap.Failed();
        Free(grabber);
    }

    // No X call: the display may be closed already; the server detaches with it.
    static void Free(SharedMemoryGrabber* grabber) {
        if (grabber->info.shmaddr) shmdt(grabber->info.shmaddr);
        delete grabber;
    }
};

namespace {

int Shift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    return shift;
}

int Bits(unsigned long mask) {
    int bits = 0;
    for (mask >>= Shift(mask); mask & 1; mask >>= 1) ++bits;
    return bits;
}

// Scales a channel of `bits` bits to 8 bits.
unsigned char Channel(unsigned long pixel, unsigned long mask, int shift, int bits) {
    unsigned long value = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<unsigned char>(value >> (bits - 8));
    if (bits == 0) return 0;
    return static_cast<unsigned char>(value * 255 / ((1ul << bits) - 1));
}

bool HostIsLittleEndian() {
    const std::uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// Runs convert(first, last) over the rows of a picture: a full screen's rows in two
// halves on two cores, a small area's (not worth a thread) at once.
template <typename Convert>
void OnTwoCores(int width, int height, const Convert& convert) {
    const bool split = static_cast<long long>(width) * height >= 1 << 20 &&
                       std::thread::hardware_concurrency() > 1;
    const int half = split ? height / 2 : height;
    std::thread helper;
    if (split) helper = std::thread(convert, half, height);
    convert(0, half);
    if (helper.joinable()) helper.join();
}

// Whether the processor has SSSE3's byte shuffle (asked once).
bool HasByteShuffle() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
#else
    return false;
#endif
}

// Sixteen 32-bit pixels 0x00RRGGBB (little-endian) at a time to R, G, B bytes; returns the
// pixels done, a multiple of 16. Each pixel's three bytes are picked out with one shuffle
// and the four quarters put together into three 16-byte stores.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("ssse3"))) int ShuffleToRgb(const unsigned char* from, unsigned char* to,
                                                  int width) {
    const __m128i pick = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int x = 0;
    for (; x + 16 <= width; x += 16, from += 64, to += 48) {
        const auto* in = reinterpret_cast<const __m128i*>(from);
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(in), pick);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(in + 1), pick);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(in + 2), pick);
        const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(in + 3), pick);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16),
                         _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32),
                         _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
    }
    return x;
}
#else
int ShuffleToRgb(const unsigned char*, unsigned char*, int) {
    return 0;
}
#endif

// The most full-screen pictures kept for their memory: the capture notices hold the last
// three for their Edit button, so the fourth back is free again by the next grab.
constexpr size_t kKeptScreens = 4;

// Whether nothing but this one handle holds the picture's memory.
bool HeldOnlyHere(const wxImage& picture) {
    const wxObjectRefData* own = picture.GetRefData();
    return own && own->GetRefCount() == 1;
}

// Converts a true-colour image to RGB; the common 32-bit layout takes a fast path.
// `kept`, when given, holds the picture memory of earlier grabs: one of the size that
// nothing else holds any more is reused, and otherwise the new picture's is kept for a
// later time.
bool ToRgb(const XImage& image, const Visual* visual, wxImage& out,
           std::vector<wxImage>* kept = nullptr) {
    if (!visual || (visual->c_class != TrueColor && visual->c_class != DirectColor)) return false;
    const auto unshared = [&image](const wxImage& picture) {
        return HeldOnlyHere(picture) && picture.GetWidth() == image.width &&
               picture.GetHeight() == image.height && !picture.HasAlpha() && !picture.HasMask();
    };
    // A picture of the size that nothing else holds is written over (a scrolling capture
    // grabs its page area over and over): no new memory, no first touches.
    const bool overwrite = unshared(out);
    // The latest first: its pages are the likeliest to be still in the caches.
    auto reusable = kept && !overwrite ? std::find_if(kept->rbegin(), kept->rend(), unshared)
                                       : std::vector<wxImage>::reverse_iterator();
    if (kept && !overwrite && reusable != kept->rend()) {
        // Written in place: fresh memory is zeroed by the kernel page by page, which
        // took longer than the conversion at 3840x2160.
        out = *reusable;
        // Now the latest grab: it moves to the end, so the oldest stays first to go.
        const auto at = std::prev(reusable.base());
        std::rotate(at, std::next(at), kept->end());
    } else if (!overwrite) {
        if (!out.Create(image.width, image.height, false)) return false;
        // A full screen's thousands of first touches, one page fault each, took about as
        // long as the conversion itself.
        PreferLargePages(out.GetData(), static_cast<size_t>(image.width) * image.height * 3);
        if (kept) {
            // Room for it: a picture of another size goes first, then the oldest (still
            // held by a capture, which keeps its memory until it is done).
            if (kept->size() >= kKeptScreens) {
                auto drop = std::find_if(kept->begin(), kept->end(), [&image](const wxImage& p) {
                    return p.GetWidth() != image.width || p.GetHeight() != image.height;
                });
                kept->erase(drop != kept->end() ? drop : kept->begin());
            }
            kept->push_back(out);
        }
    }
    unsigned char* target = out.GetData();
    const unsigned long red = image.red_mask ? image.red_mask : visual->red_mask;
    const unsigned long green = image.green_mask ? image.green_mask : visual->green_mask;
    const unsigned long blue = image.blue_mask ? image.blue_mask : visual->blue_mask;

    const bool nativeOrder = (image.byte_order == LSBFirst) == HostIsLittleEndian();
    if (image.bits_per_pixel == 32 && nativeOrder && red == 0xff0000 && green == 0xff00 &&
        blue == 0xff) {
        const bool littleEndian = HostIsLittleEndian();
        const bool shuffle = littleEndian && HasByteShuffle();
        auto convert = [&image, target, littleEndian, shuffle](int first, int last) {
            unsigned char* to = target + static_cast<size_t>(first) * image.width * 3;
            for (int y = first; y < last; ++y) {
                const auto* row = reinterpret_cast<const unsigned char*>(image.data) +
                                  static_cast<long long>(y) * image.bytes_per_line;
                std::uint32_t pixel;
                int x = shuffle ? ShuffleToRgb(row, to, image.width) : 0;
                to += x * 3;
                // Four pixels at a time, put together in registers and stored as 12
                // bytes: R, G, B of each is its 32-bit value byte-swapped, less the
                // lowest byte.
                for (; littleEndian && x + 4 <= image.width; x += 4, to += 12) {
                    std::uint32_t p[4];
                    std::memcpy(p, row + x * 4, 16);
                    for (auto& v : p) v = __builtin_bswap32(v) >> 8;
                    const std::uint64_t low =
                        p[0] | std::uint64_t{p[1]} << 24 | std::uint64_t{p[2]} << 48;
                    const std::uint32_t high = p[2] >> 16 | p[3] << 8;
                    std::memcpy(to, &low, 8);
                    std::memcpy(to + 8, &high, 4);
                }
                for (; x < image.width; ++x, to += 3) {
                    std::memcpy(&pixel, row + x * 4, 4);
                    to[0] = static_cast<unsigned char>(pixel >> 16);
                    to[1] = static_cast<unsigned char>(pixel >> 8);
                    to[2] = static_cast<unsigned char>(pixel);
                }
            }
        };
        OnTwoCores(image.width, image.height, convert);
        return true;
    }
    const int rs = Shift(red), gs = Shift(green), bs = Shift(blue);
    const int rb = Bits(red), gb = Bits(green), bb = Bits(blue);
    auto& readable = const_cast<XImage&>(image);  // XGetPixel takes a non-const image
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x, target += 3) {
            const unsigned long pixel = XGetPixel(&readable, x, y);
            target[0] = Channel(pixel, red, rs, rb);
            target[1] = Channel(pixel, green, gs, gb);
            target[2] = Channel(pixel, blue, bs, bb);
        }
    return true;
}

}  // namespace

bool X11Platform::SharedMemoryOf(Display* display, size_t bytes) {
    if (sharedMemory && sharedMemory->leases > 0) leasedSegments.push_back(std::move(sharedMemory));
    if (!sharedMemory || sharedMemory->size < bytes) {
        SharedMemoryGrabber::Release(display, sharedMemory.release());
        sharedMemory = {SharedMemoryGrabber::Create(display, bytes), &SharedMemoryGrabber::Free};
    }
    return sharedMemory != nullptr;
}

void X11Platform::EndLease(SharedMemoryGrabber* segment) {
    if (--segment->leases > 0) return;
    for (auto at = leasedSegments.begin(); at != leasedSegments.end(); ++at)
        if (at->get() == segment) {
            if (Display* display = XDisplay()) SharedMemoryGrabber::Release(display, at->release());
            leasedSegments.erase(at);
            return;
        }
}

namespace {
class OwnPixmap : public X11Platform::PixmapLease {
public:
    OwnPixmap(Display* display, Pixmap made) : display(display) { pixmap = made; }
    ~OwnPixmap() override {
        X11ErrorTrap trap(display);
        XFreePixmap(display, pixmap);
    }

private:
    Display* const display;
};

class SegmentPixmap : public X11Platform::PixmapLease {
public:
    SegmentPixmap(Pixmap shown, std::function<void()> end) : end(std::move(end)) { pixmap = shown; }
    ~SegmentPixmap() override { end(); }

private:
    const std::function<void()> end;
};
}  // namespace

std::unique_ptr<X11Platform::PixmapLease> X11Platform::UploadPixmap(const wxImage& picture) {
    Display* display = XDisplay();
    if (!display || !picture.IsOk() || grabMethod == GrabMethod::GetImage ||
        !ServerExtensions().sharedMemory)
        return nullptr;
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    const int width = picture.GetWidth(), height = picture.GetHeight();
    XImageHolder image(
        XShmCreateImage(display, visual, depth, ZPixmap, nullptr, nullptr, width, height), true);
    // Only the common layout: 32-bit pixels of 8-bit channels in the host's order.
    if (!image.image || image.image->bits_per_pixel != 32 ||
        (image.image->byte_order == LSBFirst) != HostIsLittleEndian() ||
        visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 || visual->blue_mask != 0xff)
        return nullptr;
    const size_t stride = image.image->bytes_per_line;
    const unsigned char* rgb = picture.GetData();
    // The segment may still hold this very picture as the server gave it: nothing to
    // convert then.
    const bool grabbed = rgb == segmentPicture && picture.GetSize() == segmentPictureSize &&
                         sharedMemory && sharedMemory->leases == 0 &&
                         sharedMemory->size >= stride * height;
    segmentPicture = grabbed ? segmentPicture : nullptr;
    if (!SharedMemoryOf(display, stride * height)) return nullptr;
    SharedMemoryGrabber& segment = *sharedMemory;
    image.image->data = segment.info.shmaddr;
    image.image->obdata = reinterpret_cast<char*>(&segment.info);
    auto convert = [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(image.image->data + size_t(y) * stride);
            const unsigned char* from = rgb + static_cast<size_t>(y) * width * 3;
            for (int x = 0; x < width; ++x, from += 3)
                row[x] = (std::uint32_t{from[0]} << 16) | (std::uint32_t{from[1]} << 8) | from[2];
        }
    };
    if (!grabbed) OnTwoCores(width, height, convert);
    const Window root = RootWindow(display, screen);

    if (ServerExtensions().sharedPixmaps) {
        // The pixmap shows the segment: made once for each picture size.
        if (segment.pixmap && segment.pixmapSize != picture.GetSize()) {
            X11ErrorTrap trap(display);
            XFreePixmap(display, segment.pixmap);
            segment.pixmap = 0;
        }
        if (!segment.pixmap) {
            X11ErrorTrap trap(display);
            const Pixmap made = XShmCreatePixmap(display, root, segment.info.shmaddr, &segment.info,
                                                 width, height, depth);
            if (!trap.Failed()) {
                segment.pixmap = made;
                segment.pixmapSize = picture.GetSize();
            }
        }
        if (segment.pixmap) {
            ++segment.leases;
            // A later grab that writes into the segment would change the picture: it
            // stays as it is until the lease ends.
            segmentPicture = nullptr;
            return std::make_unique<SegmentPixmap>(segment.pixmap,
                                                   [this, &segment] { EndLease(&segment); });
        }
    }

    X11ErrorTrap trap(display);
    const Pixmap pixmap = XCreatePixmap(display, root, width, height, depth);
    const GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XShmPutImage(display, pixmap, gc, image.image, 0, 0, 0, 0, width, height, False);
    XFreeGC(display, gc);
    // Failed() waits for the server, which has then read the segment: the next grab may
    // overwrite it.
    if (trap.Failed()) {
        XFreePixmap(display, pixmap);
        return nullptr;
    }
    return std::make_unique<OwnPixmap>(display, pixmap);
}

wxSize X11Platform::ScreenSize() {
    Display* display = XDisplay();
    if (!display) return wxSize();
    Window root;
    int x, y;
    unsigned width, height, border, depth;
    // Asked each time: the screen can change size while the program runs.
    if (!XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border,
                      &depth))
        return wxSize();
    return wxSize(static_cast<int>(width), static_cast<int>(height));
}

int X11Platform::ScreenDepth() {
    Display* display = XDisplay();
    return display ? DefaultDepth(display, DefaultScreen(display)) : 0;
}

void X11Platform::ReleaseKeptMemory() {
    keptScreens.erase(std::remove_if(keptScreens.begin(), keptScreens.end(),
                                     [](const wxImage& picture) {
                                         return !picture.IsOk() || HeldOnlyHere(picture);
                                     }),
                      keptScreens.end());
}

bool X11Platform::GrabScreenArea(const wxRect& area, wxImage& out) {
    Display* display = XDisplay();
    lastGrabUsedSharedMemory = false;
    segmentPicture = nullptr;
    if (!display || area.IsEmpty() || !wxRect(ScreenSize()).Contains(area)) return false;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);

    if (grabMethod == GrabMethod::Auto && !ServerExtensions().sharedMemory)
        grabMethod = GrabMethod::GetImage;
    if (grabMethod != GrabMethod::GetImage) {
        XImageHolder image(XShmCreateImage(display, visual, depth, ZPixmap, nullptr, nullptr,
                                           area.width, area.height),
                           true);
        if (image.image) {
            const size_t bytes = static_cast<size_t>(image.image->bytes_per_line) * area.height;
            if (SharedMemoryOf(display, bytes)) {
                image.image->data = sharedMemory->info.shmaddr;
                image.image->obdata = reinterpret_cast<char*>(&sharedMemory->info);
                X11ErrorTrap trap(display);
                if (XShmGetImage(display, root, image.image, area.x, area.y, AllPlanes) &&
                    !trap.Failed()) {
                    lastGrabUsedSharedMemory = true;
                    const bool wholeScreen = area == wxRect(ScreenSize());
                    if (!ToRgb(*image.image, visual, out, wholeScreen ? &keptScreens : nullptr))
                        return false;
                    if (wholeScreen) {
                        segmentPicture = out.GetData();
                        segmentPictureSize = area.GetSize();
                        segmentPictureStride = image.image->bytes_per_line;
                    }
                    return true;
                }
            }
        }
        if (grabMethod == GrabMethod::SharedMemory) return false;
        // The server refused shared memory (a remote display): plain requests from now on.
        if (!sharedMemory) grabMethod = GrabMethod::GetImage;
    }

    X11ErrorTrap trap(display);
    XImageHolder image(
        XGetImage(display, root, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap),
        false);
    if (!image.image || trap.Failed()) return false;
    return ToRgb(*image.image, visual, out);
}

bool X11Platform::GrabScreenAreaInto(const wxRect& area, wxImage& screen) {
    Display* display = XDisplay();
    if (!display || !screen.IsOk() || area.IsEmpty() || !wxRect(ScreenSize()).Contains(area) ||
        !wxRect(screen.GetSize()).Contains(area))
        return false;
    const int number = DefaultScreen(display);
    // A plain request: the shared segment may hold this very picture, ready to be shown.
    X11ErrorTrap trap(display);
    XImageHolder image(XGetImage(display, RootWindow(display, number), area.x, area.y, area.width,
                                 area.height, AllPlanes, ZPixmap),
                       false);
    wxImage part;
    if (!image.image || trap.Failed() || !ToRgb(*image.image, DefaultVisual(display, number), part))
        return false;
    PasteRows(part, screen, area.GetPosition());
    if (screen.GetData() != segmentPicture) return true;
    // The segment takes the new pixels too, in the same layout, or is no longer the picture.
    const bool sameLayout = image.image->bits_per_pixel == 32 && sharedMemory &&
                            sharedMemory->size >= segmentPictureStride * segmentPictureSize.y;
    if (!sameLayout) {
        segmentPicture = nullptr;
        return true;
    }
    for (int y = 0; y < area.height; ++y)
        std::memcpy(sharedMemory->info.shmaddr + (area.y + y) * segmentPictureStride + area.x * 4,
                    image.image->data + static_cast<size_t>(y) * image.image->bytes_per_line,
                    static_cast<size_t>(area.width) * 4);
    return true;
}

bool X11Platform::ReadCursor(CursorImage& cursor) {
    // The cursor is read to be drawn into the last grab's picture.
    segmentPicture = nullptr;
    Display* display = XDisplay();
    if (!display || !ServerExtensions().fixes) return false;
    X11ErrorTrap trap(display);
    XFreed<XFixesCursorImage> image(XFixesGetCursorImage(display));
    if (!image) return false;
    const bool usable = image->width > 0 && image->height > 0 && !trap.Failed();
    if (usable) {
        cursor.width = image->width;
        cursor.height = image->height;
        cursor.hotSpot = wxPoint(image->xhot, image->yhot);
        cursor.position = wxPoint(image->x, image->y);
        // Xlib hands the 32-bit pixels over in longs.
        cursor.pixels.assign(image->pixels, image->pixels + cursor.width * cursor.height);
    }
    return usable;
}

}  // namespace platform
