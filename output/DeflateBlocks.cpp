// A reader of deflate block structure that skips the codes without inflating.
#include "output/DeflateBlocks.h"

#include <cstring>

namespace {
// The stream's bits, lowest first, read from any bit position; zeros past its end.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t length) : data(data), length(length), total(length * 8) {}

    // At least 57 bits from the current position.
    uint64_t Peek() const {
        const size_t byte = at >> 3;
        uint64_t bits = 0;
        if (byte + 8 <= length) {
            std::memcpy(&bits, data + byte, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            bits = __builtin_bswap64(bits);
#endif
        } else {
            for (size_t i = byte; i < length; ++i) bits |= uint64_t(data[i]) << (8 * (i - byte));
        }
        return bits >> (at & 7);
    }

    // The next n (at most 32) bits as a number.
    uint32_t Take(int n) {
        const uint32_t value = uint32_t(Peek() & ((uint64_t(1) << n) - 1));
        at += size_t(n);
        return value;
    }

    bool Past() const {
        return at > total;
    }

    const uint8_t* const data;
    const size_t length, total;
    size_t at = 0;  // in bits
};

// A canonical prefix code: codes of up to kTableBits bits are looked up in one step,
// longer ones are decoded a bit at a time from the counts of each length.
class PrefixCode {
public:
    // False for lengths that over-subscribe the code; an incomplete code is accepted
    // (a stream may use a single distance code of one bit).
    bool Build(const uint8_t* lengths, int symbols) {
        std::memset(count, 0, sizeof count);
        for (int s = 0; s < symbols; ++s) ++count[lengths[s]];
        count[0] = 0;
        int left = 1;
        for (int len = 1; len <= kMostBits; ++len) {
            left = (left << 1) - count[len];
            if (left < 0) return false;
        }
        uint16_t offset[kMostBits + 2] = {};
        uint16_t next[kMostBits + 1] = {};
        unsigned code = 0;
        for (int len = 1; len <= kMostBits; ++len) {
            offset[len + 1] = uint16_t(offset[len] + count[len]);
            code = (code + count[len - 1]) << 1;
            next[len] = uint16_t(code);
        }
        std::memset(table, 0, sizeof table);
        for (int s = 0; s < symbols; ++s) {
            const int len = lengths[s];
            if (len == 0) continue;
            symbol[offset[len]++] = uint16_t(s);
            if (len > kTableBits) continue;
            // The stream sends a code's highest bit first: the table is indexed by the
            // code reversed.
            const unsigned forward = next[len]++;
            unsigned reversed = 0;
            for (int bit = 0; bit < len; ++bit)
                reversed |= ((forward >> bit) & 1) << (len - 1 - bit);
            for (unsigned i = reversed; i < (1u << kTableBits); i += 1u << len)
                table[i] = uint16_t(len << 9 | s);
        }
        return true;
    }

    // The table's entry for the lowest bits: symbol | length << 9, or 0 for a code longer
    // than the table holds.
    uint16_t Entry(uint64_t bits) const { return table[bits & ((1u << kTableBits) - 1)]; }
    static constexpr int kTableBits = 10;

    // The next symbol, or -1 for bits that are no code.
    int Decode(BitReader& bits) const {
        const uint64_t peeked = bits.Peek();
        const uint16_t entry = Entry(peeked);
        if (entry) {
            bits.at += entry >> 9;
            return entry & 511;
        }
        // Codes of each length are consecutive numbers, the shorter ones first.
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= kMostBits; ++len) {
            code |= int((peeked >> (len - 1)) & 1);
            const int n = count[len];
            if (code - n < first) {
                bits.at += size_t(len);
                return symbol[index + (code - first)];
            }
            index += n;
            first = (first + n) << 1;
            code <<= 1;
        }
        return -1;
    }

private:
    static constexpr int kMostBits = 15;
    uint16_t count[kMostBits + 1];
    uint16_t symbol[288];
    uint16_t table[1 << kTableBits];  // symbol | length << 9; 0: a longer code
};

constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Past one block's codes, up to and with its end-of-block code.
bool SkipCodes(BitReader& bits, const PrefixCode& literals, const PrefixCode& distances) {
    for (;;) {
        // Runs of literals (most of a photo's codes) from one read of the stream.
        const uint64_t peeked = bits.Peek();
        int used = 0;
        for (uint16_t entry; used <= 57 - PrefixCode::kTableBits &&
                             (entry = literals.Entry(peeked >> used)) != 0 && (entry & 511) < 256;)
            used += entry >> 9;
        bits.at += size_t(used);
        int symbol = literals.Decode(bits);
        if (bits.Past() || symbol < 0) return false;
        if (symbol < 256) continue;
        if (symbol == 256) return true;
        symbol -= 257;
        if (symbol >= 29) return false;
        bits.at += kLengthExtra[symbol];
        const int distance = distances.Decode(bits);
        if (distance < 0 || distance >= 30) return false;
        bits.at += kDistanceExtra[distance];
    }
}

// The code lengths of a dynamic block's header, as codes of their own.
bool ReadDynamicCodes(BitReader& bits, PrefixCode& literals, PrefixCode& distances) {
    const int nLiterals = int(bits.Take(5)) + 257, nDistances = int(bits.Take(5)) + 1,
              nLengthCodes = int(bits.Take(4)) + 4;
    if (nLiterals > 286 || nDistances > 30) return false;
    static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                           11, 4,  12, 3, 13, 2, 14, 1, 15};
    uint8_t lengths[286 + 30] = {};
    for (int i = 0; i < nLengthCodes; ++i) lengths[kOrder[i]] = uint8_t(bits.Take(3));
    PrefixCode lengthCode;
    if (!lengthCode.Build(lengths, 19)) return false;
    const int total = nLiterals + nDistances;
    for (int i = 0; i < total;) {
        const int symbol = lengthCode.Decode(bits);
        if (symbol < 0 || bits.Past()) return false;
        if (symbol < 16) {
            lengths[i++] = uint8_t(symbol);
            continue;
        }
        uint8_t repeated = 0;
        int times;
        if (symbol == 16) {
            if (i == 0) return false;
            repeated = lengths[i - 1];
            times = 3 + int(bits.Take(2));
        } else {
            times = symbol == 17 ? 3 + int(bits.Take(3)) : 11 + int(bits.Take(7));
        }
        if (i + times > total) return false;
        while (times--) lengths[i++] = repeated;
    }
    return lengths[256] != 0 && literals.Build(lengths, nLiterals) &&
           distances.Build(lengths + nLiterals, nDistances);
}

// The fixed codes of blocks of type 1.
struct FixedCodes {
    FixedCodes() {
        uint8_t lengths[288];
        std::memset(lengths, 8, 144);
        std::memset(lengths + 144, 9, 112);
        std::memset(lengths + 256, 7, 24);
        std::memset(lengths + 280, 8, 8);
        literals.Build(lengths, 288);
        std::memset(lengths, 5, 30);
        distances.Build(lengths, 30);
    }
    PrefixCode literals, distances;
};
}  // namespace

bool FindFinalBlock(const uint8_t* data, size_t length, FinalBlock& found) {
    static const FixedCodes fixed;
    BitReader bits(data, length);
    PrefixCode literals, distances;
    for (;;) {
        const size_t start = bits.at;
        const uint32_t head = bits.Take(3);
        const int type = int(head >> 1);
        if (type == 0) {
            // Stored: from the next byte boundary, its length and the length's complement.
            const size_t byte = (bits.at + 7) >> 3;
            if (byte + 4 > length) return false;
            const unsigned stored = data[byte] | data[byte + 1] << 8,
                           complement = data[byte + 2] | data[byte + 3] << 8;
            if ((stored ^ 0xffff) != complement) return false;
            bits.at = (byte + 4 + stored) * 8;
        } else if (type == 1) {
            if (!SkipCodes(bits, fixed.literals, fixed.distances)) return false;
        } else if (type == 2) {
            if (!ReadDynamicCodes(bits, literals, distances) ||
                !SkipCodes(bits, literals, distances))
                return false;
        } else {
            return false;
        }
        if (bits.Past()) return false;
        if (head & 1) {
            if ((bits.at + 7) / 8 != length) return false;
            found.headerByte = start >> 3;
            found.headerBit = int(start & 7);
            found.unusedBits = int(length * 8 - bits.at);
            return true;
        }
    }
}
