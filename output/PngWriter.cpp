// PNG encoding: rows filtered and compressed (libdeflate) on all cores, chunks written
// by hand.
#include "output/PngWriter.h"

#include <libdeflate.h>
#include <wx/imagpng.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "output/DeflateBlocks.h"
#include "platform/LargeBuffer.h"

namespace {
// Screenshot settings; bench/ImageWriteBench.cpp and bench/capture_compare.sh measure
// the choices on desktops of text, program text, photos and flat windows. Each row takes
// the filter whose output looks cheapest (see Cost), and a piece of rows is compressed at
// a level chosen by how much of it the filters turned into zeros: text, program text and
// flat areas (three quarters zeros and more; half beside a photo) gain 3 to 8% from
// lazy matching at little cost, as they compress fast at any level, and level 7's deeper
// search takes another 0.3 to 5% off level 6's files (text; flat windows) for about 5%
// more time; a photo (a tenth zeros) takes several times level 1's time there, and
// level 2 comes within 2% of level 6 (level 1 leaves its files 4% larger).
constexpr int kLevel = 7, kNoisyLevel = 2;
constexpr double kNoisyZeros = 0.3;
constexpr int kNone = 0x08;
constexpr int kFilters = 0xf8;  // all five
// A tall picture goes in pieces of filtered bytes, a round of one a core at a time: a
// round holds at most an eighth of the picture (filtered, and again compressed) beside
// it, in pieces of 2 to 16 MiB.
constexpr size_t kLeastPieceBytes = size_t(2) << 20, kMostPieceBytes = size_t(16) << 20;
constexpr size_t kRoundShare = 8;
// Chunk size for the picture data: small enough for any reader's buffer.
constexpr size_t kChunk = 1 << 20;

int Option(const wxImage& image, const wxString& name, int fallback) {
    return image.HasOption(name) ? image.GetOptionInt(name) : fallback;
}

// The toolkit's zlib levels (0-9) spread over libdeflate's (0-12); -1 when none was
// asked for.
int DeflateLevel(const wxImage& image) {
    if (!image.HasOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL)) return -1;
    const int level = std::clamp(image.GetOptionInt(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL), 0, 9);
    return level == 9 ? 12 : level;
}

// Grey with the usual luma weights (0.299, 0.587, 0.114) in 16-bit fixed point.
inline uint8_t Luma(const unsigned char* rgb) {
    return uint8_t((rgb[0] * 19595u + rgb[1] * 38470u + rgb[2] * 7471u + 32768u) >> 16);
}

// The picture in the layout of the chosen colour type, one row at a time.
class RowSource {
public:
    RowSource(const wxImage& image, bool grey, bool alpha)
        : image(image),
          width(image.GetWidth()),
          grey(grey),
          alpha(alpha),
          channels((grey ? 1 : 3) + (alpha ? 1 : 0)),
          direct(!grey && !alpha) {}

    size_t RowBytes() const { return size_t(width) * channels; }

    // Row y: straight from the image's memory when it already has the layout,
    // otherwise converted into scratch.
    const uint8_t* Row(int y, uint8_t* scratch) const {
        const unsigned char* rgb = image.GetData() + size_t(y) * width * 3;
        if (direct) return rgb;
        const unsigned char* a = image.HasAlpha() ? image.GetAlpha() + size_t(y) * width : nullptr;
        const bool mask = image.HasMask();
        const unsigned char mr = mask ? image.GetMaskRed() : 0,
                            mg = mask ? image.GetMaskGreen() : 0,
                            mb = mask ? image.GetMaskBlue() : 0;
        uint8_t* out = scratch;
        for (int x = 0; x < width; ++x, rgb += 3) {
            if (grey) {
                *out++ = Luma(rgb);
            } else {
                *out++ = rgb[0];
                *out++ = rgb[1];
                *out++ = rgb[2];
            }
            if (alpha) {
                uint8_t value = a ? a[x] : 255;
                if (mask && rgb[0] == mr && rgb[1] == mg && rgb[2] == mb) value = 0;
                *out++ = value;
            }
        }
        return scratch;
    }

    const wxImage& image;
    const int width;
    const bool grey, alpha;
    const int channels;
    const bool direct;
};

// 16 bytes at once: the filters' byte arithmetic in the processor's vector registers.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
// Paeth's sums need more than a byte: 8 bytes at a time, widened.
typedef uint8_t Bytes8 __attribute__((vector_size(8)));
typedef int16_t Words8 __attribute__((vector_size(16)));

template <typename Vector>
inline Vector Load(const uint8_t* p) {
    Vector v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename Vector>
inline void Store(uint8_t* p, const Vector& v) {
    std::memcpy(p, &v, sizeof v);
}

inline uint8_t PaethPredictor(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Predicts row[i] from its left neighbour a = row[i - bpp], the byte above b = prev[i] and
// the one above left c = prev[i - bpp], and writes row - prediction. The filters read only
// the picture's bytes, never their own output, so every byte is independent of the others.
void FilterBytes(int type, const uint8_t* row, const uint8_t* prev, size_t n, int bpp,
                 uint8_t* out) {
    // The first pixel has no left neighbour: a and c count as zero there.
    const size_t left = std::min(size_t(bpp), n);
    for (size_t i = 0; i < left; ++i)
        out[i] = uint8_t(row[i] - (type == 1   ? 0
                                   : type == 2 ? prev[i]
                                   : type == 3 ? prev[i] >> 1
                                   : type == 4 ? prev[i]
                                               : 0));
    size_t i = left;
    switch (type) {
        case 0:
            std::memcpy(out + left, row + left, n - left);
            return;
        case 1:
            for (; i + 16 <= n; i += 16)
                Store(out + i, Load<Bytes16>(row + i) - Load<Bytes16>(row + i - bpp));
            for (; i < n; ++i) out[i] = uint8_t(row[i] - row[i - bpp]);
            return;
        case 2:
            for (; i + 16 <= n; i += 16)
                Store(out + i, Load<Bytes16>(row + i) - Load<Bytes16>(prev + i));
            for (; i < n; ++i) out[i] = uint8_t(row[i] - prev[i]);
            return;
        case 3:
            for (; i + 16 <= n; i += 16) {
                const Bytes16 x = Load<Bytes16>(row + i - bpp), y = Load<Bytes16>(prev + i);
                // The floor of (x + y) / 2 without leaving the byte.
                Store(out + i, Load<Bytes16>(row + i) - ((x & y) + ((x ^ y) >> 1)));
            }
            for (; i < n; ++i) out[i] = uint8_t(row[i] - ((row[i - bpp] + prev[i]) >> 1));
            return;
        default:
            for (; i + 8 <= n; i += 8) {
                const Words8 x = __builtin_convertvector(Load<Bytes8>(row + i - bpp), Words8),
                             y = __builtin_convertvector(Load<Bytes8>(prev + i), Words8),
                             z = __builtin_convertvector(Load<Bytes8>(prev + i - bpp), Words8);
                const Words8 dx = y - z, dy = x - z, dz = dx + dy;
                const Words8 pa = dx < 0 ? -dx : dx, pb = dy < 0 ? -dy : dy, pc = dz < 0 ? -dz : dz;
                const Words8 predicted = pa <= pb && pa <= pc ? x : pb <= pc ? y : z;
                Store(out + i,
                      Load<Bytes8>(row + i) - __builtin_convertvector(predicted & 0xff, Bytes8));
            }
            for (; i < n; ++i)
                out[i] = uint8_t(row[i] - PaethPredictor(row[i - bpp], prev[i], prev[i - bpp]));
            return;
    }
}

// What a filtered row is likely to cost compressed, to choose among the filters: each
// byte by the size of its value taken as signed, 0 for zero, 2 below 4, 3 below 16 and 4
// beyond. Runs of zeros and small values are what the compression codes shortest; the
// plain sum of the values (the usual rule) lets a few large ones outweigh many small.
unsigned Cost(const uint8_t* out, size_t n) {
    unsigned total = 0;
    size_t i = 0;
    while (i + 16 <= n) {
        // Up to 63 steps of at most 4 fit in each byte of the sum.
        Bytes16 sum = {};
        for (int step = 0; step < 63 && i + 16 <= n; ++step, i += 16) {
            const Bytes16 v = Load<Bytes16>(out + i), neg = -v;
            const Bytes16 m = v < neg ? v : neg;
            sum += (Bytes16(m != 0) & 2) + (Bytes16(m >= 4) & 1) + (Bytes16(m >= 16) & 1);
        }
        for (int k = 0; k < 16; ++k) total += sum[k];
    }
    for (; i < n; ++i) {
        const unsigned m = std::min<unsigned>(out[i], 256u - out[i]);
        total += m == 0 ? 0 : m < 4 ? 2 : m < 16 ? 3 : 4;
    }
    return total;
}

// Filters rows [first, last) into data, one after the other (a type byte, then the row).
void FilterStrip(const RowSource& source, int filters, int first, int last, uint8_t* data) {
    const size_t n = source.RowBytes();
    const int bpp = source.channels;
    std::vector<uint8_t> rowScratch(source.direct ? 0 : n), prevScratch(source.direct ? 0 : n);
    std::vector<uint8_t> zeros(first == 0 ? n : 0), trial(n);
    const uint8_t* prev = first == 0 ? zeros.data() : source.Row(first - 1, prevScratch.data());
    int types[5], count = 0;
    for (int type = 0; type < 5; ++type)
        if (filters & (kNone << type)) types[count++] = type;
    if (count == 0) types[count++] = 0;
    for (int y = first; y < last; ++y) {
        const uint8_t* row = source.Row(y, rowScratch.data());
        uint8_t* out = data + size_t(y - first) * (n + 1);
        if (count == 1) {
            out[0] = uint8_t(types[0]);
            FilterBytes(types[0], row, prev, n, bpp, out + 1);
        } else {
            unsigned best = ~0u;
            for (int i = 0; i < count; ++i) {
                // The first candidate is filtered in place; a later one that does
                // better is copied over it.
                uint8_t* target = i == 0 ? out + 1 : trial.data();
                FilterBytes(types[i], row, prev, n, bpp, target);
                const unsigned cost = Cost(target, n);
                if (cost < best) {
                    best = cost;
                    out[0] = uint8_t(types[i]);
                    if (i > 0) std::memcpy(out + 1, trial.data(), n);
                }
            }
        }
        prev = row;
        // The scratch rows take turns: this row is the next one's row above.
        if (!source.direct) std::swap(rowScratch, prevScratch);
    }
}

void Put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

bool WriteChunk(wxOutputStream& stream, const char* type, const uint8_t* data, size_t length) {
    uint8_t head[8];
    Put32(head, uint32_t(length));
    std::memcpy(head + 4, type, 4);
    uint32_t crc = libdeflate_crc32(0, head + 4, 4);
    if (length) crc = libdeflate_crc32(crc, data, length);
    uint8_t tail[4];
    Put32(tail, crc);
    return stream.Write(head, 8).LastWrite() == 8 &&
           (length == 0 || stream.Write(data, length).LastWrite() == length) &&
           stream.Write(tail, 4).LastWrite() == 4;
}

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// Memory for the pieces, kept from one picture to the next: fresh memory costs a page
// fault and the kernel's zeroing of each page on its first write, about as long as
// filtering the rows. Up to kKeptBytes stays kept (a 3840x2160 screen's pieces on two
// cores take 20 MiB); larger needs (a long scrolling capture on many cores) are mapped
// and given back as before.
constexpr size_t kKeptBytes = size_t(48) << 20;
class PieceMemory {
public:
    // At least `bytes`, perhaps holding an earlier picture's bytes; `whole` when they
    // will all be written.
    static std::unique_ptr<platform::LargeBuffer> Take(size_t bytes, bool whole) {
        {
            std::lock_guard<std::mutex> lock(guard);
            auto best = kept.end();
            for (auto at = kept.begin(); at != kept.end(); ++at)
                if ((*at)->size() >= bytes &&
                    (best == kept.end() || (*at)->size() < (*best)->size()))
                    best = at;
            if (best != kept.end()) {
                std::unique_ptr<platform::LargeBuffer> taken = std::move(*best);
                kept.erase(best);
                return taken;
            }
        }
        // Not rounded up to whole large pages: one touched for a piece's last few bytes took
        // memory worth a fifth of a 10,000-row capture at its peak.
        return std::make_unique<platform::LargeBuffer>(bytes, whole);
    }

    static void Give(std::unique_ptr<platform::LargeBuffer> buffer) {
        if (!buffer || !buffer->data()) return;
        std::lock_guard<std::mutex> lock(guard);
        size_t total = buffer->size();
        for (const auto& held : kept) total += held->size();
        if (total <= kKeptBytes) kept.push_back(std::move(buffer));
    }

private:
    static std::mutex guard;
    static std::vector<std::unique_ptr<platform::LargeBuffer>> kept;
};
std::mutex PieceMemory::guard;
std::vector<std::unique_ptr<platform::LargeBuffer>> PieceMemory::kept;

// Lets another raw deflate stream follow `piece` (one whole raw deflate stream of
// `length` bytes, with room for five more): the last-block bit of its final block is
// cleared and an empty stored block brings it to a byte boundary, as gzjoin joins gzip
// members. False when the piece is not a whole stream.
bool MakeJoinable(uint8_t* piece, size_t& length) {
    // Read without inflating: the codes are skipped, at a fraction of inflate's time.
    FinalBlock final;
    if (length == 0 || !FindFinalBlock(piece, length, final)) return false;
    const int unused = final.unusedBits;
    piece[final.headerByte] &= uint8_t(~(1u << final.headerBit));
    if (unused) piece[length - 1] &= uint8_t((1u << (8 - unused)) - 1);
    // The empty stored block: three zero header bits after the last one used, zeros to
    // the byte boundary, then LEN 0 and NLEN 0xffff.
    if (unused < 3) piece[length++] = 0;
    for (const uint8_t byte : {0x00, 0x00, 0xff, 0xff}) piece[length++] = byte;
    return true;
}

// The level for filtered bytes when none was asked for; every 16th byte tells.
int LevelFor(const uint8_t* data, size_t bytes) {
    size_t zeros = 0, seen = 0;
    for (size_t i = 0; i < bytes; i += 16, ++seen) zeros += data[i] == 0;
    const double share = seen ? double(zeros) / seen : 1;
    return share >= kNoisyZeros ? kLevel : kNoisyLevel;
}

// Filters the picture's rows and compresses them into one zlib stream, in pieces of rows
// on the cores: each core filters a piece's rows and compresses them at once, while they
// are still in its cache, into a raw deflate stream of its own (libdeflate compresses
// whole buffers only), then takes the next piece; the streams are joined. The calling
// thread hands the pieces to `write` in order as they are done (the first piece starts
// with the zlib header, the last ends with the check value). A core goes on to the next
// piece without waiting for the others (a piece of text at level 7 and one of photo at
// level 2 take different times), as long as no more than one piece a core, and one
// more, waits to be written: only those are held at once, compressed, beside the
// picture. `pieces` >= 1; `level` -1 chooses a level for each piece.
bool EncodeOnCores(const RowSource& source, int filters, int height, int level, int pieces,
                   int cores,
                   const std::function<bool(const uint8_t* piece, size_t length)>& write) {
    const size_t rowBytes = source.RowBytes() + 1;
    // Every piece but the last is read once more to make it joinable, at about a tenth
    // of the time its compression took (a fifth on a photo, a twentieth on text): those
    // pieces get fewer rows, so that all cores finish together.
    std::vector<int> firstRow(pieces + 1, height);
    const double joinedShare = 0.9, total = joinedShare * (pieces - 1) + 1;
    for (int k = 0; k < pieces; ++k)
        firstRow[k] = std::clamp(int(height * joinedShare * k / total), k, height - pieces + k);
    const int workers = std::clamp(cores, 1, pieces);
    // Piece k is compressed into slot k % slots; each worker filters into its own rows.
    const int slots = workers + 1;
    std::vector<std::unique_ptr<platform::LargeBuffer>> filteredBuffers(
        static_cast<size_t>(workers));
    std::vector<std::unique_ptr<platform::LargeBuffer>> buffers(static_cast<size_t>(slots));
    std::vector<size_t> lengths(static_cast<size_t>(slots), 0);
    std::vector<uLong> checks(static_cast<size_t>(slots), 0);
    // Each piece's state: 0 not done yet, 1 done, 2 failed.
    std::vector<char> state(static_cast<size_t>(pieces), 0);
    int written = 0;  // the pieces handed to `write`
    bool stop = false;
    std::mutex guard;
    std::condition_variable changed;
    // Room before the first piece for the zlib header and after the last for the check.
    constexpr size_t kHead = 2, kTail = 4;
    const auto room = [](std::unique_ptr<platform::LargeBuffer>& buffer, size_t bytes, bool whole) {
        if (!buffer || buffer->size() < bytes) {
            // Let go first, not kept: held beside its larger successor, a buffer outgrown by
            // the last piece added a piece's worth to a long capture's peak.
            buffer.reset();
            buffer = PieceMemory::Take(bytes, whole);
        }
        return buffer->data();
    };
    const auto encode = [&](int k, int worker) {
        const size_t slot = size_t(k % slots);
        const size_t bytes = rowBytes * (firstRow[k + 1] - firstRow[k]);
        // Written whole before it is read: large pages.
        uint8_t* data = room(filteredBuffers[size_t(worker)], bytes, true);
        if (!data) return false;
        FilterStrip(source, filters, firstRow[k], firstRow[k + 1], data);
        std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
            libdeflate_alloc_compressor(level >= 0 ? level : LevelFor(data, bytes)));
        if (!compressor) return false;
        checks[slot] = uLong(libdeflate_adler32(1, data, bytes));
        // Room for the bytes that make it joinable.
        const size_t head = k == 0 ? kHead : 0;
        const size_t most =
            head + libdeflate_deflate_compress_bound(compressor.get(), bytes) + 5 + kTail;
        // Compressed text fills a tenth of its room: small pages only.
        uint8_t* piece = room(buffers[slot], most, false);
        if (!piece) return false;
        size_t length = libdeflate_deflate_compress(compressor.get(), data, bytes, piece + head,
                                                    most - head - 5 - kTail);
        const bool whole = length > 0 && (k == pieces - 1 || MakeJoinable(piece + head, length));
        lengths[slot] = head + length;
        return whole;
    };
    std::atomic<int> next{0};
    const auto work = [&](int worker) {
        for (int k = next++; k < pieces; k = next++) {
            {
                // The piece's slot is free once the piece `slots` before it is written.
                std::unique_lock<std::mutex> lock(guard);
                changed.wait(lock, [&] { return stop || k < written + slots; });
                if (stop) return;
            }
            const bool ok = encode(k, worker);
            {
                std::lock_guard<std::mutex> lock(guard);
                state[size_t(k)] = ok ? 1 : 2;
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> helpers;
    for (int worker = 0; worker < workers; ++worker) helpers.emplace_back(work, worker);
    uLong check = 0;
    bool ok = true;
    for (int k = 0; ok && k < pieces; ++k) {
        {
            std::unique_lock<std::mutex> lock(guard);
            changed.wait(lock, [&] { return state[size_t(k)] != 0; });
        }
        const size_t slot = size_t(k % slots);
        ok = state[size_t(k)] == 1;
        if (!ok) break;
        uint8_t* piece = buffers[slot]->data();
        const uLong bytes = uLong(rowBytes * (firstRow[k + 1] - firstRow[k]));
        check = k == 0 ? checks[slot] : adler32_combine(check, checks[slot], z_off_t(bytes));
        if (k == 0) piece[0] = 0x78, piece[1] = 0x9c;  // deflate, 32 KiB window
        if (k == pieces - 1) {
            Put32(piece + lengths[slot], uint32_t(check));
            lengths[slot] += kTail;
        }
        ok = write(piece, lengths[slot]);
        {
            std::lock_guard<std::mutex> lock(guard);
            written = k + 1;
        }
        changed.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(guard);
        stop = !ok;
    }
    changed.notify_all();
    for (auto& helper : helpers) helper.join();
    for (auto& buffer : filteredBuffers) PieceMemory::Give(std::move(buffer));
    for (auto& buffer : buffers) PieceMemory::Give(std::move(buffer));
    return ok;
}
}  // namespace

bool WritePng(const wxImage& image, wxOutputStream& stream) {
    return WritePngInPieces(image, stream, 0);
}

bool WritePngInPieces(const wxImage& image, wxOutputStream& stream, int pieces) {
    if (!image.IsOk()) return false;
    const int width = image.GetWidth(), height = image.GetHeight();
    const bool grey =
        Option(image, wxIMAGE_OPTION_PNG_FORMAT, wxPNG_TYPE_COLOUR) == wxPNG_TYPE_GREY;
    const bool alpha = image.HasAlpha() || image.HasMask();
    const RowSource source(image, grey, alpha);
    const int filters = Option(image, wxIMAGE_OPTION_PNG_FILTER, kFilters);

    // Pieces of 2 MiB at least: each starts its dictionary afresh, which costs a
    // little size (0.1% on a 1920x1080 desktop). One a core, and more of them on a tall
    // picture (a long scrolling capture): only a round's pieces are held at once. A small
    // screen's picture is still shared among the cores, in pieces of 1 MiB at least: in
    // one piece, one core did all the work at 1280x800.
    const size_t bytes = (source.RowBytes() + 1) * height;
    const int cores = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    if (pieces <= 0) {
        const size_t pieceBytes =
            std::clamp(bytes / (kRoundShare * cores), kLeastPieceBytes, kMostPieceBytes);
        const size_t most = std::max<size_t>(cores, (bytes + pieceBytes - 1) / pieceBytes);
        const size_t shared = std::min<size_t>(size_t(cores), bytes >> 20);
        pieces = int(
            std::clamp<size_t>(std::min<size_t>(std::max(bytes >> 21, shared), height), 1, most));
    }
    pieces = std::min(pieces, height);  // a row at least in each

    static const uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    uint8_t header[13];
    Put32(header, uint32_t(width));
    Put32(header + 4, uint32_t(height));
    header[8] = 8;  // bits per channel
    header[9] = uint8_t(grey ? (alpha ? 4 : 0) : (alpha ? 6 : 2));
    header[10] = header[11] = header[12] = 0;  // deflate, adaptive filtering, no interlace
    if (stream.Write(signature, 8).LastWrite() != 8 ||
        !WriteChunk(stream, "IHDR", header, sizeof header))
        return false;
    // A failure part of the way leaves a partial file, which the callers' temporary
    // files never let anyone see.
    const auto writePiece = [&stream](const uint8_t* piece, size_t length) {
        for (size_t at = 0; at < length; at += kChunk)
            if (!WriteChunk(stream, "IDAT", piece + at, std::min(kChunk, length - at)))
                return false;
        return true;
    };
    return EncodeOnCores(source, filters, height, DeflateLevel(image), pieces, cores, writePiece) &&
           WriteChunk(stream, "IEND", nullptr, 0) && stream.IsOk();
}
