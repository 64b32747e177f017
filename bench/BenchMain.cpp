// Entry of the benchmarks: the toolkit's base library and image handlers are set
// up once for all of them (no display).
#include <benchmark/benchmark.h>
#include <wx/image.h>
#include <wx/init.h>

int main(int argc, char** argv) {
    wxInitializer toolkit;
    wxInitAllImageHandlers();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
