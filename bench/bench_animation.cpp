// What animated turtle shapes cost while no Logo runs: 100 turtles, each showing the 24 pictures of the
// default shape as one animated frame (100 ms a picture), on a page shown in a window of the offscreen
// platform; the GUI thread serves its event loop, the animation thread advances the shapes. The counter
// "core%" is the CPU time of the whole process (every thread) over the wall time, in percent of one
// core; "advances/s" and "paints/s" show that the shapes really move and how often the window paints.
// The still case (animation off) is the floor: what the page and the event loop cost anyway.
#include "controls/screen/Screen.h"
#include "graphics/animation/ShapeAnim.h"
#include "graphics/surfaces/CurrentPage.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RuntimeWorld.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <string>

using namespace zembrio;

namespace {

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Seconds of each timed run: ZEMBRIO_ANIM_SECONDS, 5 unless set.
int timedSeconds()
{
    const char* text = std::getenv("ZEMBRIO_ANIM_SECONDS");
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 5;
}

std::string hundredTurtles(bool animated)
{
    return std::string("new \"page [name p1]\n\n"
                       "make \"film toanimfilm loadimage \"*turtle\n\n"
                       "ask \"p1 [repeat 100 [ignore new \"turtle (list \"name word \"a repcount \"shape :film "
                       "\"animation \"")
        + (animated ? "true" : "false")
        + " \"pos (list (mod repcount 10) * 60 - 270 (int repcount / 10) * 40 - 200))]]\n";
}

void BM_HundredTurtles(benchmark::State& state)
{
    const bool animated = state.range(0) != 0;
    QApplication& app = testing::guiApplication();
    (void)app;
    testing::tRuntimeWorld world;
    const testing::tRunResult made = world.run(hundredTurtles(animated));
    if (made.error || !currentPage()) {
        state.SkipWithError(("the page was not made: " + made.message).c_str());
        return;
    }
    const std::shared_ptr<tSurface> page = currentPage();
    tgrScreen screen(page, nullptr, nullptr);
    screen.resize(page->width(), page->height());
    screen.show();
    // The first paint and the first steps before the clock starts.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();

    const int seconds = timedSeconds();
    double cpu = 0, wall = 0;
    int paints = 0;
    size_t advances = 0;
    for (auto _ : state) {
        const int paintsBefore = screen.paintCount();
        const size_t advancesBefore = shapeAnimation().advanceCount();
        const double cpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        cpu += processCpuSeconds() - cpuBefore;
        paints += screen.paintCount() - paintsBefore;
        advances += shapeAnimation().advanceCount() - advancesBefore;
    }
    state.counters["core%"] = 100 * cpu / wall;
    state.counters["paints/s"] = paints / wall;
    state.counters["advances/s"] = double(advances) / wall;
}
BENCHMARK(BM_HundredTurtles)->ArgName("animated")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
