// Drawing on a page's background: one width-1 segment in copy mode (lock, clip, draw, extend the changed
// rectangle), a thick one, a flood fill of a whole page, and the snapshot of a 796 x 499 page (copy under
// the canvas lock and PNG file).
#include "graphics/surfaces/CurrentPage.h"
#include "graphics/surfaces/Surface.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace zembrio;

namespace {

void BM_ThinSegment(benchmark::State& state)
{
    tSurface s(796, 499);
    s.lineColour = 0x0000FF;
    int i = 0;
    for (auto _ : state) {
        const int y = i++ % 400;
        s.line(100, y, 150, y + 30); // a 50-pixel segment, as a turtle step draws
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ThinSegment);

void BM_ThickSegment(benchmark::State& state)
{
    tSurface s(796, 499);
    s.lineWidth = 5;
    int i = 0;
    for (auto _ : state) {
        const int y = i++ % 400;
        s.line(100, y, 150, y + 30);
    }
}
BENCHMARK(BM_ThickSegment);

void BM_FillWholePage(benchmark::State& state)
{
    tSurface s(796, 499);
    int i = 0;
    for (auto _ : state) {
        s.lineColour = (i++ & 1) ? 0x00FF00 : 0xFF0000;
        s.fill(10, 10);
    }
}
BENCHMARK(BM_FillWholePage)->Unit(benchmark::kMillisecond);

void BM_SnapshotOfAPage(benchmark::State& state)
{
    tSurface s(796, 499);
    s.lineWidth = 3;
    for (int y = 0; y < 499; y += 7)
        s.line(0, y, 795, 498 - y);
    const std::string path = (std::filesystem::temp_directory_path() / "zembrio-bench-snapshot.png").string();
    for (auto _ : state)
        writeSnapshot(s, path);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SnapshotOfAPage)->Unit(benchmark::kMillisecond);

} // namespace
