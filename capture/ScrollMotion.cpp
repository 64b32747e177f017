// Measuring scrolled content between grabs: row prints, votes for the distance, edge strips.
#include "capture/ScrollMotion.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace {

uint64_t Mix(uint64_t h) {
    h ^= h >> 31;
    h *= 0x7fb5d329728ea185ULL;
    h ^= h >> 27;
    h *= 0x81dadef4bc2dd44dULL;
    return h ^ (h >> 33);
}

uint64_t HashBytes(const unsigned char* bytes, size_t count) {
    uint64_t h = 0x9e3779b97f4a7c15ULL ^ count;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * 0x100000001b3ULL;
        h ^= h >> 29;
    }
    for (; i < count; ++i) h = (h ^ bytes[i]) * 0x100000001b3ULL;
    return Mix(h);
}

struct RunStart {
    uint64_t key;
    int32_t row;
};

// The rows that begin a run, keyed by their print and the one above, each kept only when
// no other row of the grab has the same key (a repeated line tells no distance).
std::vector<RunStart> UniqueRunStarts(const std::vector<uint64_t>& rows, size_t height) {
    std::vector<RunStart> starts;
    for (size_t y = 1; y < height; ++y)
        if (rows[y] != rows[y - 1]) starts.push_back({Mix(rows[y - 1]) ^ rows[y], int32_t(y)});
    std::sort(starts.begin(), starts.end(),
              [](const RunStart& a, const RunStart& b) { return a.key < b.key; });
    std::vector<RunStart> unique;
    for (size_t i = 0; i < starts.size();) {
        size_t j = i + 1;
        while (j < starts.size() && starts[j].key == starts[i].key) ++j;
        if (j == i + 1) unique.push_back(starts[i]);
        i = j;
    }
    return unique;
}

// Fewest votes that tell a move from a chance meeting of two rows.
constexpr int32_t minVotes = 3;
// The distances tried, and the run of agreeing rows that confirms one: longer than a
// line of text with its spacing.
constexpr size_t maxCandidates = 4;
constexpr int32_t minRun = 48;
// Rows of an edge column that must differ to count it as changing.
constexpr int32_t minChangedRows = 4;

}  // namespace

std::vector<uint64_t> PrintRows(const Picture& grab, int left, int right) {
    std::vector<uint64_t> prints;
    if (!grab.IsOk()) return prints;
    left = std::max(left, 0);
    right = std::min(right, grab.GetWidth());
    const size_t bytes = right > left ? size_t(right - left) * 3 : 0;
    const size_t stride = size_t(grab.GetWidth()) * 3;
    prints.resize(size_t(grab.GetHeight()));
    const unsigned char* row = grab.GetData() + size_t(left) * 3;
    for (uint64_t& print : prints) {
        print = HashBytes(row, bytes);
        row += stride;
    }
    return prints;
}

uint64_t PrintWhole(const Picture& grab, const std::vector<uint64_t>& prints, int left, int right) {
    if (!grab.IsOk() || prints.size() != size_t(grab.GetHeight())) return 0;
    const int width = grab.GetWidth();
    left = std::clamp(left, 0, width);
    right = std::clamp(right, left, width);
    const size_t stride = size_t(width) * 3;
    uint64_t whole = Mix(uint64_t(width) << 32 | uint32_t(grab.GetHeight()));
    const unsigned char* row = grab.GetData();
    for (const uint64_t print : prints) {
        const uint64_t edges =
            HashBytes(row, size_t(left) * 3) ^ Mix(HashBytes(row + right * 3, stride - right * 3));
        whole = Mix(whole ^ print) + edges;
        row += stride;
    }
    return whole;
}

Motion MeasureMotion(const std::vector<uint64_t>& before, const std::vector<uint64_t>& after) {
    const size_t height = std::min(before.size(), after.size());
    Motion motion;
    if (height == 0) return motion;
    const std::vector<RunStart> a = UniqueRunStarts(before, height);
    const std::vector<RunStart> b = UniqueRunStarts(after, height);
    std::vector<int32_t> votes(2 * height + 1, 0);  // index: distance + height
    for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        if (a[i].key < b[j].key) {
            ++i;
        } else if (b[j].key < a[i].key) {
            ++j;
        } else {
            ++votes[size_t(int64_t(a[i].row) - b[j].row + int64_t(height))];
            ++i, ++j;
        }
    }
    // The distances with the most votes, best first. Lines that repeat with a few
    // changes (numbered lines, code) vote for wrong distances too, through the rows they
    // share; at the right one the rows agree in long runs, not line by line.
    std::vector<std::pair<int32_t, int32_t>> ranked;  // votes, distance
    for (size_t k = 0; k < votes.size(); ++k)
        if (k != height && votes[k] >= minVotes)
            ranked.push_back({votes[k], int32_t(int64_t(k) - int64_t(height))});
    std::sort(ranked.begin(), ranked.end(), std::greater<>());
    for (size_t i = 0; i < ranked.size() && i < maxCandidates; ++i) {
        const int32_t d = ranked[i].second;
        const int32_t overlap = int32_t(height) - std::abs(d);
        int32_t run = 0, longest = 0;
        for (int32_t y = std::max(0, -d); y < std::min(int32_t(height), int32_t(height) - d); ++y) {
            run = before[size_t(y + d)] == after[size_t(y)] ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest >= std::min(minRun, overlap / 2)) {
            motion.kind = Motion::Moved;
            motion.rows = d;
            return motion;
        }
    }
    // No distance stands out: either the rows stayed (a glow, a caret or a scroll bar
    // changed some of them) or they all changed at once.
    size_t same = 0;
    for (size_t y = 0; y < height; ++y) same += before[y] == after[y];
    motion.kind = same * 2 >= height ? Motion::Still : Motion::Jumped;
    return motion;
}

StepNotches::StepNotches(int32_t first, int32_t longer)
    : notches(std::max(first, 1)), first(notches), longer(std::max(longer, notches)) {}

void StepNotches::Learn(int32_t asked, int32_t moved) {
    if (moved > asked)
        longer = notches = first;
    else if (moved == asked && notches == first)
        notches = longer;
}

void StepNotches::Limit(int32_t most) {
    notches = first = longer = std::max(1, std::min(most, notches));
}

EdgeStrips ChangingEdges(const Picture& before, const Picture& after, int32_t rows,
                         const std::vector<uint64_t>& printsBefore,
                         const std::vector<uint64_t>& printsAfter, int32_t left, int32_t right,
                         int32_t maxWidth) {
    EdgeStrips strips;
    if (!before.IsOk() || !after.IsOk() || before.GetWidth() != after.GetWidth()) return strips;
    left = std::max(left, 0);
    right = std::min(right, after.GetWidth());
    maxWidth = std::min(maxWidth, (right - left) / 2);
    if (maxWidth <= 0) return strips;
    const int32_t height =
        int32_t(std::min({printsBefore.size(), printsAfter.size(), size_t(before.GetHeight()),
                          size_t(after.GetHeight())}));
    const size_t stride = size_t(after.GetWidth()) * 3;
    std::vector<int32_t> changedLeft(size_t(maxWidth), 0), changedRight(size_t(maxWidth), 0);
    for (int32_t y = 0; y < height; ++y) {
        const int64_t from = int64_t(y) + rows;
        if (from < 0 || from >= height || printsAfter[size_t(y)] != printsBefore[size_t(from)])
            continue;
        const unsigned char* a = after.GetData() + size_t(y) * stride;
        const unsigned char* b = before.GetData() + size_t(from) * stride;
        for (int32_t k = 0; k < maxWidth; ++k) {
            const size_t l = size_t(left + k) * 3, r = size_t(right - 1 - k) * 3;
            changedLeft[size_t(k)] += std::memcmp(a + l, b + l, 3) != 0;
            changedRight[size_t(k)] += std::memcmp(a + r, b + r, 3) != 0;
        }
    }
    // Each strip reaches from its edge to the changing column furthest in.
    for (int32_t k = 0; k < maxWidth; ++k) {
        if (changedLeft[size_t(k)] >= minChangedRows) strips.left = k + 1;
        if (changedRight[size_t(k)] >= minChangedRows) strips.right = k + 1;
    }
    return strips;
}

Picture EdgeColumns(const Picture& grab, int32_t left, int32_t right, int32_t maxWidth) {
    if (!grab.IsOk()) return Picture();
    left = std::max(left, 0);
    right = std::min(right, grab.GetWidth());
    const int32_t width = std::min(maxWidth, (right - left) / 2);
    if (width <= 0) return Picture();
    Picture columns(2 * width, grab.GetHeight(), false);
    if (!columns.IsOk()) return Picture();
    const size_t stride = size_t(grab.GetWidth()) * 3, strip = size_t(width) * 3;
    for (int32_t y = 0; y < grab.GetHeight(); ++y) {
        const unsigned char* row = grab.GetData() + size_t(y) * stride;
        unsigned char* out = columns.GetData() + size_t(y) * 2 * strip;
        std::memcpy(out, row + size_t(left) * 3, strip);
        std::memcpy(out + strip, row + size_t(right - width) * 3, strip);
    }
    return columns;
}

void EdgeWatch::Note(const EdgeStrips& seen) {
    confirmed.right = std::max(confirmed.right, seen.right);
    if (seen.left <= 0) return;
    if (leftSeen > 0) confirmed.left = std::max(confirmed.left, std::min(leftSeen, seen.left));
    leftSeen = seen.left;
}
