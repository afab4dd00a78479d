// The animation thread with fake surfaces: due times, the minimum delay, keeping the due time on
// repaints, removal that waits out an advance, the lock order against painting, and solo objects.
#include "graphics/animation/ShapeAnim.h"
#include "tests/support/RuntimeWorld.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <mutex>
#include <thread>

using namespace zembrio;
using zembrio::testing::waitFor;
using namespace std::chrono_literals;

namespace {

// A surface with a canvas lock, and a shape on it that counts its advances.
struct tFakeSurface {
    std::mutex canvas;
};

class tFakeShape : public tAnimatedShape {
public:
    explicit tFakeShape(tFakeSurface& surface, std::chrono::milliseconds work = 0ms) : m_surface(surface), m_work(work) {}

    void advance() override
    {
        std::lock_guard guard(m_surface.canvas);
        inAdvance = true;
        std::this_thread::sleep_for(m_work);
        last = tShapeAnim::tClock::now(); // before the count that publishes it
        ++advances;
        inAdvance = false;
    }

    std::atomic<int> advances{0};
    std::atomic<bool> inAdvance{false};
    tShapeAnim::tClock::time_point last;

private:
    tFakeSurface& m_surface;
    std::chrono::milliseconds m_work;
};


class ShapeAnimTest : public ::testing::Test {
protected:
    ShapeAnimTest() { anim.start(); }
    tShapeAnim anim;
    tFakeSurface surface;
};

TEST_F(ShapeAnimTest, StepsComeWhenDueNotBefore)
{
    tFakeShape shape(surface);
    const auto start = tShapeAnim::tClock::now();
    anim.schedule(&shape, nullptr, 40);
    ASSERT_TRUE(waitFor([&] { return shape.advances == 1; }));
    EXPECT_GE(shape.last - start, 39ms);
    EXPECT_EQ(anim.activeCount(), 0u); // one step per schedule: the next paint asks for the next
}

TEST_F(ShapeAnimTest, RepaintsFasterThanTheDelayKeepTheDueTime)
{
    tFakeShape shape(surface);
    // A paint every 5 ms of a shape with 50 ms pictures: it must still advance about every 50 ms.
    const auto end = tShapeAnim::tClock::now() + 400ms;
    while (tShapeAnim::tClock::now() < end) {
        {
            std::lock_guard painting(surface.canvas); // paints schedule under their canvas lock
            anim.schedule(&shape, nullptr, 50);
        }
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_GE(shape.advances, 2);  // replacing the due time on every paint would give 0
    EXPECT_LE(shape.advances, 12); // a loaded machine may be late, never early
    // Rescheduling replaces the due time.
    anim.reschedule(&shape, nullptr, 100000);
    anim.reschedule(&shape, nullptr, 20);
    const int before = shape.advances;
    EXPECT_TRUE(waitFor([&] { return shape.advances > before; }, 500ms));
}

TEST_F(ShapeAnimTest, ZeroNegativeAndNonFiniteDelaysDoNotSpin)
{
    for (double delay : {0.0, -5.0, std::nan(""), -1e300}) {
        tFakeShape shape(surface);
        const auto end = tShapeAnim::tClock::now() + 100ms;
        // A short pause between calls: a loop that held the lock without one could starve the animation
        // thread on a loaded machine, which is not what this measures.
        while (tShapeAnim::tClock::now() < end) {
            anim.schedule(&shape, nullptr, delay);
            std::this_thread::sleep_for(200us);
        }
        anim.remove(&shape);
        EXPECT_LE(shape.advances, 15) << delay; // at least 10 ms apart: a spin would give hundreds
        EXPECT_GE(shape.advances, 1) << delay;
    }
    tFakeShape far(surface);
    anim.schedule(&far, nullptr, 1e300); // no overflow into the past
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(far.advances, 0);
    anim.remove(&far);
}

TEST_F(ShapeAnimTest, RemovalWaitsOutAnAdvanceInProgress)
{
    tFakeShape slow(surface, 150ms);
    anim.schedule(&slow, nullptr, 0);
    ASSERT_TRUE(waitFor([&] { return slow.inAdvance.load(); }));
    anim.remove(&slow);
    EXPECT_FALSE(slow.inAdvance); // the shape may be freed now
    EXPECT_EQ(slow.advances, 1);
    EXPECT_EQ(anim.activeCount(), 0u);
}

TEST_F(ShapeAnimTest, PaintingUnderTheCanvasLockNeverDeadlocksWithAdvances)
{
    std::vector<std::unique_ptr<tFakeShape>> shapes;
    for (int i = 0; i < 8; ++i)
        shapes.push_back(std::make_unique<tFakeShape>(surface));
    std::atomic<bool> done{false};
    std::thread painter([&] {
        while (!done) {
            std::lock_guard painting(surface.canvas);
            for (auto& s : shapes)
                anim.schedule(s.get(), nullptr, 10);
        }
    });
    std::this_thread::sleep_for(300ms);
    done = true;
    painter.join();
    int total = 0;
    for (auto& s : shapes) {
        anim.remove(s.get());
        total += s->advances;
    }
    EXPECT_GT(total, 8);
}

TEST_F(ShapeAnimTest, SoloParksTheOthers)
{
    tFakeShape mine(surface), other(surface);
    const int me = 0, them = 0;
    anim.setSolo(&me);
    anim.schedule(&mine, &me, 10);
    anim.schedule(&other, &them, 10);
    EXPECT_EQ(anim.parkedCount(), 1u);
    ASSERT_TRUE(waitFor([&] { return mine.advances == 1; }));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(other.advances, 0);
    anim.setSolo(nullptr);
    EXPECT_EQ(anim.parkedCount(), 0u);
    EXPECT_TRUE(waitFor([&] { return other.advances == 1; }));
}

TEST_F(ShapeAnimTest, StopEndsTheThreadAndEmptiesTheSchedule)
{
    tFakeShape shape(surface);
    anim.schedule(&shape, nullptr, 100000);
    anim.stop();
    EXPECT_FALSE(anim.running());
    EXPECT_EQ(anim.activeCount(), 0u);
    anim.schedule(&shape, nullptr, 10); // after the end: ignored
    EXPECT_EQ(anim.activeCount(), 0u);
    anim.start();
    EXPECT_TRUE(anim.running());
}

TEST(ShapeAnimRuntime, TheRuntimeRunsTheProgramsThread)
{
    {
        zembrio::testing::tRuntimeWorld world;
        EXPECT_TRUE(shapeAnimation().running());
    }
    EXPECT_FALSE(shapeAnimation().running());
}

} // namespace
