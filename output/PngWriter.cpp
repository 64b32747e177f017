// PNG encoding: rows filtered and compressed (libdeflate) on all cores, chunks written
// by hand.
#include "output/PngWriter.h"

#include <libdeflate.h>
#include <wx/imagpng.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {
// Screenshot settings; bench/ImageWriteBench.cpp measures the choices. On a desktop
// of text and a photo, libdeflate's level 4 with the Sub filter on every row gave
// files smaller than scrot's at about a third of its time; Up and the per-row
// adaptive choice gave larger files and took longer.
constexpr int kLevel = 4;
// Rows that are mostly noise after filtering (photos: under two thirds of their bytes
// zero, against three quarters and more in text and flat areas) gain about 1% from level
// 4's deeper search for matches, at 1.7 times level 1's time; text gains 8 to 14%.
// Without a level asked for, a piece of such rows is compressed at level 1.
constexpr int kNoisyLevel = 1;
constexpr int kNone = 0x08, kSub = 0x10;
constexpr int kFilters = kSub;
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

inline uint8_t PaethPredictor(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// 16 bytes at once: the filters' byte arithmetic in the processor's vector registers.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));

inline Bytes16 Load16(const uint8_t* p) {
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// out[i] = a[i] - b[i] for i < n, bytes wrapping.
void Subtract(const uint8_t* a, const uint8_t* b, size_t n, uint8_t* out) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const Bytes16 d = Load16(a + i) - Load16(b + i);
        std::memcpy(out + i, &d, sizeof d);
    }
    for (; i < n; ++i) out[i] = uint8_t(a[i] - b[i]);
}

// Filters one row into out (n bytes) by filter type 0-4; prev is the row above (zeros
// for the first). With `cost`, returns the sum of the bytes taken as signed, the
// adaptive rule's measure; 0 otherwise.
unsigned FilterRow(int type, const uint8_t* row, const uint8_t* prev, size_t n, int bpp,
                   uint8_t* out, bool cost) {
    const size_t left = std::min(size_t(bpp), n);
    switch (type) {
        case 0:
            std::memcpy(out, row, n);
            break;
        case 1:
            std::memcpy(out, row, left);
            Subtract(row + left, row, n - left, out + left);
            break;
        case 2:
            Subtract(row, prev, n, out);
            break;
        case 3:
            for (size_t i = 0; i < left; ++i) out[i] = uint8_t(row[i] - (prev[i] >> 1));
            for (size_t i = left; i < n; ++i)
                out[i] = uint8_t(row[i] - ((row[i - bpp] + prev[i]) >> 1));
            break;
        default:
            for (size_t i = 0; i < left; ++i) out[i] = uint8_t(row[i] - prev[i]);
            for (size_t i = left; i < n; ++i)
                out[i] = uint8_t(row[i] - PaethPredictor(row[i - bpp], prev[i], prev[i - bpp]));
            break;
    }
    if (!cost) return 0;
    unsigned sum = 0;
    for (size_t i = 0; i < n; ++i) sum += unsigned(std::abs(int(int8_t(out[i]))));
    return sum;
}

// Filters rows [first, last) into their place in data (a type byte, then the row).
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
        uint8_t* out = data + size_t(y) * (n + 1);
        if (count == 1) {
            out[0] = uint8_t(types[0]);
            FilterRow(types[0], row, prev, n, bpp, out + 1, false);
        } else {
            unsigned best = ~0u;
            for (int i = 0; i < count; ++i) {
                // The first candidate is filtered in place; a later one that does
                // better is copied over it.
                uint8_t* target = i == 0 ? out + 1 : trial.data();
                const unsigned cost = FilterRow(types[i], row, prev, n, bpp, target, true);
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

// Lets another raw deflate stream follow `piece` (one whole raw deflate stream of
// `length` bytes, with room for five more): the last-block bit of its final block is
// cleared and an empty stored block brings it to a byte boundary, as gzjoin joins gzip
// members. zlib's inflate, stopping at each block boundary, tells where the final
// block's header is. False when the piece is not a whole stream.
bool MakeJoinable(uint8_t* piece, size_t& length) {
    z_stream inflater{};
    if (inflateInit2(&inflater, -15) != Z_OK) return false;
    std::vector<uint8_t> scratch(1 << 18);
    inflater.next_in = piece;
    inflater.avail_in = uInt(length);
    // Where the header of the block after the last boundary passed starts (byte, bit
    // from the lowest): at the end of the stream, that of the final block.
    size_t headerByte = 0;
    int headerBit = 0;
    // Bits not used in the last byte, once the final block has ended.
    int unused = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        inflater.next_out = scratch.data();
        inflater.avail_out = uInt(scratch.size());
        result = inflate(&inflater, Z_BLOCK);
        // 128: at the end of a block; 64: that block was the final one.
        if (result != Z_OK || !(inflater.data_type & 128)) continue;
        const int bits = inflater.data_type & 7;
        if (inflater.data_type & 64) {
            unused = bits;
        } else {
            const size_t consumed = size_t(inflater.next_in - piece);
            headerByte = bits ? consumed - 1 : consumed;
            headerBit = bits ? 8 - bits : 0;
        }
    }
    const bool whole = result == Z_STREAM_END && inflater.avail_in == 0;
    inflateEnd(&inflater);
    if (!whole || length == 0) return false;
    piece[headerByte] &= uint8_t(~(1u << headerBit));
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
    return zeros * 3 < seen * 2 ? kNoisyLevel : kLevel;
}

// Filters the picture's rows and compresses them into one zlib stream, in pieces of rows
// on the cores: each core filters its piece's rows and compresses them at once, while
// they are still in its cache, into a raw deflate stream of its own (libdeflate
// compresses whole buffers only); the streams are then joined. `pieces` >= 1; `level`
// -1 chooses a level for each piece.
bool EncodeOnCores(const RowSource& source, int filters, int height, int level, int pieces,
                   std::vector<uint8_t>& out) {
    const size_t rowBytes = source.RowBytes() + 1;
    // Left uncleared, as the pieces' buffers: written whole before they are read.
    std::unique_ptr<uint8_t[]> filtered(new uint8_t[rowBytes * height]);
    // Every piece but the last is read once more to make it joinable, at about a fifth
    // of the time its compression took: those pieces get fewer rows, so that all cores
    // finish together.
    std::vector<int> firstRow(pieces + 1, height);
    const double joinedShare = 0.8, total = joinedShare * (pieces - 1) + 1;
    for (int k = 0; k < pieces; ++k)
        firstRow[k] = std::clamp(int(height * joinedShare * k / total), k, height - pieces + k);
    std::vector<std::unique_ptr<uint8_t[]>> parts(pieces);
    std::vector<size_t> lengths(pieces, 0);
    std::vector<uLong> checks(pieces, 0);
    std::vector<char> done(pieces, 0);
    auto encode = [&](int k) {
        FilterStrip(source, filters, firstRow[k], firstRow[k + 1], filtered.get());
        const uint8_t* data = filtered.get() + rowBytes * firstRow[k];
        const size_t bytes = rowBytes * (firstRow[k + 1] - firstRow[k]);
        std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
            libdeflate_alloc_compressor(level >= 0 ? level : LevelFor(data, bytes)));
        if (!compressor) return;
        checks[k] = uLong(libdeflate_adler32(1, data, bytes));
        // Room for the bytes that make it joinable.
        const size_t room = libdeflate_deflate_compress_bound(compressor.get(), bytes) + 5;
        parts[k].reset(new uint8_t[room]);
        size_t& length = lengths[k];
        length =
            libdeflate_deflate_compress(compressor.get(), data, bytes, parts[k].get(), room - 5);
        done[k] = length > 0 && (k == pieces - 1 || MakeJoinable(parts[k].get(), length));
    };
    std::vector<std::thread> helpers;
    for (int k = 1; k < pieces; ++k) helpers.emplace_back(encode, k);
    encode(0);
    for (auto& helper : helpers) helper.join();
    if (std::count(done.begin(), done.end(), 0)) return false;

    size_t length = 2 + 4;
    for (const size_t part : lengths) length += part;
    out.clear();
    out.reserve(length);
    out.insert(out.end(), {0x78, 0x9c});  // deflate with a 32 KiB window, no dictionary
    uLong check = checks[0];
    for (int k = 0; k < pieces; ++k) {
        out.insert(out.end(), parts[k].get(), parts[k].get() + lengths[k]);
        if (k > 0)
            check = adler32_combine(check, checks[k],
                                    z_off_t(rowBytes * (firstRow[k + 1] - firstRow[k])));
    }
    uint8_t tail[4];
    Put32(tail, uint32_t(check));
    out.insert(out.end(), tail, tail + 4);
    return true;
}
}  // namespace

bool WritePng(const wxImage& image, wxOutputStream& stream) {
    if (!image.IsOk()) return false;
    const int width = image.GetWidth(), height = image.GetHeight();
    const bool grey =
        Option(image, wxIMAGE_OPTION_PNG_FORMAT, wxPNG_TYPE_COLOUR) == wxPNG_TYPE_GREY;
    const bool alpha = image.HasAlpha() || image.HasMask();
    const RowSource source(image, grey, alpha);
    const int filters = Option(image, wxIMAGE_OPTION_PNG_FILTER, kFilters);

    // Pieces of 2 MiB at least: each starts its dictionary afresh, which costs a
    // little size (0.1% on a 1920x1080 desktop).
    const size_t bytes = (source.RowBytes() + 1) * height;
    const int cores = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    const int pieces = int(std::clamp<size_t>(std::min<size_t>(bytes >> 21, height), 1, cores));
    std::vector<uint8_t> compressed;
    if (!EncodeOnCores(source, filters, height, DeflateLevel(image), pieces, compressed))
        return false;
    const size_t length = compressed.size();

    static const uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    uint8_t header[13];
    Put32(header, uint32_t(width));
    Put32(header + 4, uint32_t(height));
    header[8] = 8;  // bits per channel
    header[9] = uint8_t(grey ? (alpha ? 4 : 0) : (alpha ? 6 : 2));
    header[10] = header[11] = header[12] = 0;  // deflate, adaptive filtering, no interlace
    bool ok = stream.Write(signature, 8).LastWrite() == 8 &&
              WriteChunk(stream, "IHDR", header, sizeof header);
    for (size_t at = 0; ok && at < length; at += kChunk)
        ok = WriteChunk(stream, "IDAT", compressed.data() + at, std::min(kChunk, length - at));
    ok = ok && WriteChunk(stream, "IEND", nullptr, 0);
    return ok && stream.IsOk();
}
