// Row digests and page matching of 1920-pixel pages against raw MD5, and the memory of
// a 30000-row stitched capture against its raw pixel size.
#include <benchmark/benchmark.h>
#include <nettle/md5.h>

#include "capture/PageStitcher.h"

namespace {

constexpr int width = 1920, height = 1000;

// Builds a page whose row y holds content row y + scroll: bytes 0 and 1 are that row's low and
// high byte, byte 2 also varies with x. A page built at scroll 900 therefore starts with the rows
// 900 to 999 of the page at scroll 0.
std::unique_ptr<ScrollPage> Page(int scroll) {
    auto page = std::make_unique<ScrollPage>();
    page->bitmap = Picture(width, height, false);
    unsigned char* p = page->bitmap.GetData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 3) {
            const int row = y + scroll;
            p[0] = row & 0xff, p[1] = (row >> 8) & 0xff, p[2] = (x * 7 + row) & 0xff;
        }
    // The grab and its trimmed part both cover the whole page, and the row digests are taken from
    // it.
    page->grabbed = page->trimmed = PageRect{0, 0, width, height};
    page->HashRows();
    return page;
}

// The baseline: one MD5 over the page's 1920 × 1000 × 3 = 5,760,000 bytes, the same byte count
// HashRows reports, so the two throughputs compare directly.
void RawMd5(benchmark::State& state) {
    auto page = Page(0);
    unsigned char digest[MD5_DIGEST_SIZE];
    for (auto _ : state) {
        md5_ctx context;
        md5_init(&context);
        md5_update(&context, size_t(width) * height * 3, page->bitmap.GetData());
        md5_digest(&context, MD5_DIGEST_SIZE, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(width) * height * 3);
}
BENCHMARK(RawMd5);

void HashRows(benchmark::State& state) {
    auto page = Page(0);
    for (auto _ : state) {
        page->HashRows();
        benchmark::DoNotOptimize(page->rowDigests.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(width) * height * 3);
}
BENCHMARK(HashRows);

// Content moved up by 900 rows: the overlap search runs through most of the page.
void MatchPages(benchmark::State& state) {
    auto first = Page(0), next = Page(900);
    for (auto _ : state) {
        // Each match starts, untimed, from trimmed rectangles reset to the full grab, so every
        // iteration does the same work.
        state.PauseTiming();
        first->trimmed = first->grabbed;
        next->trimmed = next->grabbed;
        state.ResumeTiming();
        benchmark::DoNotOptimize(MatchPages(*first, *next));
    }
}
BENCHMARK(MatchPages);

void StitchedMemory30000Rows(benchmark::State& state) {
    for (auto _ : state) {
        PageStitcher stitcher;
        // Scrolls 0, 900, …, 28800: 33 pages, each overlapping the one before by 100 rows.
        for (int scroll = 0; scroll <= 29000; scroll += 900) stitcher.Add(Page(scroll));
        Picture out;
        stitcher.Finish(out, 0);
        const double raw = double(out.GetWidth()) * out.GetHeight() * 3;
        state.counters["rows"] = out.GetHeight();
        state.counters["peak_MB"] = double(stitcher.PeakBytes()) / 1e6;
        state.counters["raw_MB"] = raw / 1e6;
        state.counters["peak_to_raw"] = double(stitcher.PeakBytes()) / raw;
    }
}
// One iteration is enough, since the counters measure memory rather than speed.
BENCHMARK(StitchedMemory30000Rows)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
