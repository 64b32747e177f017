// Where the last block of a raw deflate stream starts, for joining streams into one.
#pragma once

#include <cstddef>
#include <cstdint>

// The end of a whole raw deflate stream (RFC 1951) and where its final block begins.
struct FinalBlock {
    size_t headerByte = 0;  // the final block's first bit (its last-block flag)...
    int headerBit = 0;      // ...counted from the byte's lowest bit
    int unusedBits = 0;     // bits after the stream's end in its last byte
};

// Reads the stream's block structure without producing its bytes: the codes of each
// block are decoded and skipped, not the matches copied. False when `data` is not exactly
// one whole stream of `length` bytes.
bool FindFinalBlock(const uint8_t* data, size_t length, FinalBlock& found);
