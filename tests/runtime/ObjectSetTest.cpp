// The object set against a plain list doing the same: membership and order through adds, removals in
// every order (the index moves entries back when a slot empties), compactions and regrowth.
#include "runtime/objects/ObjectSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace zembrio;

namespace {

// The set never looks inside its members: addresses 16 bytes apart, as objects are, will do.
struct tFakeObjects {
    alignas(16) unsigned char storage[4096 * 16];
    tmultiobject* operator[](size_t i) { return reinterpret_cast<tmultiobject*>(storage + i * 16); }
};

void expectSame(const tObjectSet& set, const std::vector<tmultiobject*>& model, const char* where)
{
    EXPECT_EQ(set.items(), model) << where;
    EXPECT_EQ(set.size(), model.size()) << where;
    EXPECT_EQ(set.empty(), model.empty()) << where;
}

} // namespace

TEST(ObjectSetTest, FollowsAPlainListThroughRandomChanges)
{
    static tFakeObjects objects;
    const struct {
        const char* name;
        size_t universe; // how many different objects come and go
        int addPercent;
    } cases[] = {
        {"a few, mostly added", 12, 70},
        {"a few, mostly removed", 12, 30},
        {"many, growing", 4096, 80},
        {"many, churning", 4096, 50},
    };
    for (const auto& c : cases) {
        std::mt19937 random(7);
        tObjectSet set;
        std::vector<tmultiobject*> model;
        for (int step = 0; step < 20000; ++step) {
            tmultiobject* o = objects[random() % c.universe];
            const bool in = std::find(model.begin(), model.end(), o) != model.end();
            ASSERT_EQ(set.contains(o), in) << c.name << " step " << step;
            if (static_cast<int>(random() % 100) < c.addPercent) {
                set.add(o); // adding a member again changes nothing
                if (!in)
                    model.push_back(o);
            } else {
                set.remove(o); // removing a stranger changes nothing
                std::erase(model, o);
            }
            if (step % 1000 == 0)
                expectSame(set, model, c.name);
        }
        expectSame(set, model, c.name);
        for (tmultiobject* o : std::vector<tmultiobject*>(model.rbegin(), model.rend()))
            set.remove(o);
        expectSame(set, {}, c.name);
        set.add(objects[3]);
        expectSame(set, {objects[3]}, c.name);
    }
}

// Instances are erased in the order they were made: the set empties from the front, its table shrinks
// while it does, it grows again for the next ones, and removals in no order then compact it as usual.
TEST(ObjectSetTest, EmptiesInOrderAndGrowsAgain)
{
    static tFakeObjects objects;
    tObjectSet set;
    std::vector<tmultiobject*> model;
    for (size_t i = 0; i < 4096; ++i) {
        set.add(objects[i]);
        model.push_back(objects[i]);
    }
    for (size_t i = 0; i < 4000; ++i) {
        set.remove(objects[i]);
        model.erase(model.begin());
        ASSERT_FALSE(set.contains(objects[i])) << i;
        ASSERT_TRUE(set.contains(objects[4095])) << i;
    }
    expectSame(set, model, "after the first 4000");
    for (size_t i = 0; i < 3000; ++i) {
        set.add(objects[i]);
        model.push_back(objects[i]);
    }
    expectSame(set, model, "grown again");
    for (tmultiobject* o : model)
        ASSERT_TRUE(set.contains(o));
    for (size_t i = 0; i < model.size(); i += 2)
        set.remove(model[i]);
    for (size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(set.contains(model[i]), i % 2 == 1) << i;
    std::vector<tmultiobject*> odd;
    for (size_t i = 1; i < model.size(); i += 2)
        odd.push_back(model[i]);
    expectSame(set, odd, "every other one removed");
}
