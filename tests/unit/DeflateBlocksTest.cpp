// The deflate block reader against zlib's inflate, on streams of every block type.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "output/DeflateBlocks.h"

namespace {
// zlib's inflate, stopping at each block boundary, tells where the final block starts
// and how many bits of the last byte the stream leaves unused.
bool InflateFinalBlock(const std::vector<uint8_t>& stream, FinalBlock& found) {
    z_stream inflater{};
    if (inflateInit2(&inflater, -15) != Z_OK) return false;
    std::vector<uint8_t> scratch(1 << 16);
    inflater.next_in = const_cast<uint8_t*>(stream.data());
    inflater.avail_in = uInt(stream.size());
    int result = Z_OK;
    while (result == Z_OK) {
        inflater.next_out = scratch.data();
        inflater.avail_out = uInt(scratch.size());
        result = inflate(&inflater, Z_BLOCK);
        if (result != Z_OK || !(inflater.data_type & 128)) continue;
        const int bits = inflater.data_type & 7;
        if (inflater.data_type & 64) {
            found.unusedBits = bits;
        } else {
            const size_t consumed = size_t(inflater.next_in - stream.data());
            found.headerByte = bits ? consumed - 1 : consumed;
            found.headerBit = bits ? 8 - bits : 0;
        }
    }
    const bool whole = result == Z_STREAM_END && inflater.avail_in == 0;
    inflateEnd(&inflater);
    return whole;
}

std::vector<uint8_t> LibdeflateStream(const std::vector<uint8_t>& data, int level) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    std::vector<uint8_t> out(libdeflate_deflate_compress_bound(compressor, data.size()));
    out.resize(
        libdeflate_deflate_compress(compressor, data.data(), data.size(), out.data(), out.size()));
    libdeflate_free_compressor(compressor);
    return out;
}

std::vector<uint8_t> ZlibStream(const std::vector<uint8_t>& data, int level, int strategy) {
    z_stream deflater{};
    deflateInit2(&deflater, level, Z_DEFLATED, -15, 8, strategy);
    std::vector<uint8_t> out(deflateBound(&deflater, uLong(data.size())));
    deflater.next_in = const_cast<uint8_t*>(data.data());
    deflater.avail_in = uInt(data.size());
    deflater.next_out = out.data();
    deflater.avail_out = uInt(out.size());
    deflate(&deflater, Z_FINISH);
    out.resize(deflater.total_out);
    deflateEnd(&deflater);
    return out;
}

// Noise, text-like runs and flat stretches; `size` bytes.
std::vector<uint8_t> Mixed(size_t size, unsigned seed) {
    std::vector<uint8_t> data(size);
    unsigned noise = seed;
    for (size_t i = 0; i < size; ++i) {
        noise = noise * 1103515245u + 12345u;
        const size_t stretch = (i / 40000) % 3;
        data[i] = stretch == 0   ? uint8_t(noise >> 24)
                  : stretch == 1 ? uint8_t((i % 97) < 60 ? 0 : (noise >> 28) + 'a')
                                 : uint8_t(i / 3000);
    }
    return data;
}
}  // namespace

TEST(DeflateBlocks, FindsTheFinalBlockWhereInflateDoes) {
    // Empty and one-byte streams (a single fixed block), noise (stored blocks), and a
    // mixture long enough for many dynamic blocks; libdeflate at its levels and zlib with
    // its strategies (fixed codes only, Huffman codes only, runs).
    const std::vector<std::vector<uint8_t>> inputs = {
        {}, {42}, Mixed(5000, 1), Mixed(300000, 2), Mixed(2500000, 3)};
    int streams = 0;
    for (size_t n = 0; n < inputs.size(); ++n) {
        std::vector<std::vector<uint8_t>> compressed;
        for (const int level : {0, 1, 2, 6, 12})
            compressed.push_back(LibdeflateStream(inputs[n], level));
        for (const int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE})
            compressed.push_back(ZlibStream(inputs[n], 6, strategy));
        for (const auto& stream : compressed) {
            const std::string what = "input " + std::to_string(n) + " stream " +
                                     std::to_string(streams++) + " of " +
                                     std::to_string(stream.size()) + " bytes";
            FinalBlock expected, found;
            ASSERT_TRUE(InflateFinalBlock(stream, expected)) << what;
            ASSERT_TRUE(FindFinalBlock(stream.data(), stream.size(), found)) << what;
            EXPECT_EQ(found.headerByte, expected.headerByte) << what;
            EXPECT_EQ(found.headerBit, expected.headerBit) << what;
            EXPECT_EQ(found.unusedBits, expected.unusedBits) << what;

            // Cut short, or followed by more bytes, it is no whole stream.
            if (stream.size() > 1) {
                EXPECT_FALSE(FindFinalBlock(stream.data(), stream.size() - 1, found)) << what;
            }
            std::vector<uint8_t> longer = stream;
            longer.push_back(0);
            EXPECT_FALSE(FindFinalBlock(longer.data(), longer.size(), found)) << what;
        }
    }
    // Bytes that are no deflate stream (a reserved block type, a stored block whose
    // length and complement disagree) are refused.
    for (const std::vector<uint8_t>& bad : std::vector<std::vector<uint8_t>>{
             {0x07}, {0x01, 0x05, 0x00, 0xfa, 0xfe, 1, 2, 3, 4, 5}, {0xff, 0xff, 0xff, 0xff}}) {
        FinalBlock found;
        EXPECT_FALSE(FindFinalBlock(bad.data(), bad.size(), found)) << int(bad[0]);
    }
}
