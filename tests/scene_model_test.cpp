// SPDX-License-Identifier: GPL-3.0-or-later
// The scene model: depth chains, marking, the order of drawing and picking.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "scene_support.h"

namespace qm {
namespace {

using test::Machine;

// Every chain is consistent: links agree both ways, each entry is a member
// of its depth's chain, and the live records are exactly the linked ones.
void expect_chains_consistent(Program& p) {
    std::size_t linked = 0;
    for (int d = 0; d < DEPTH_COUNT; ++d) {
        placed_object* entry = p.scene.model.depth_table[static_cast<std::size_t>(d)];
        if (!entry) continue;
        bool entry_found = false;
        for (placed_object* q = back_of_depth(entry); q; q = q->in_front) {
            ++linked;
            EXPECT_EQ(q->depth, d);
            if (q->in_front) {
                EXPECT_EQ(q->in_front->behind, q);
            }
            if (q == entry) entry_found = true;
        }
        EXPECT_TRUE(entry_found) << "depth " << d;
    }
    EXPECT_EQ(linked, p.scene.model.live.size());
}

// Objects of one depth from back to front.
std::vector<placed_object*> chain(Program& p, int depth) {
    std::vector<placed_object*> out;
    for (placed_object* q = back_of_depth(p.scene.model.depth_table[static_cast<std::size_t>(depth)]); q;
         q = q->in_front)
        out.push_back(q);
    return out;
}

TEST(SceneModel, SizeLevelsAndBounds) {
    const int cases[][2] = {{0, 0}, {16, 0}, {17, 1}, {33, 1}, {34, 2}, {49, 2}, {-1, 2}, {50, 2}};
    for (auto& c : cases) EXPECT_EQ(size_level_for_depth(c[0]), c[1]) << c[0];

    Machine m;
    test::set_solid_kind(m.program, 3, 9, 6, '1');  // halves 4,3 / 3,2 / 2,1
    bounds b = object_bounds(m.program, 3, 100, 50, 16);
    EXPECT_EQ(b.left, 96);
    EXPECT_EQ(b.top, 47);
    EXPECT_EQ(b.right, 104);
    EXPECT_EQ(b.bottom, 53);
    b = object_bounds(m.program, 3, 100, 50, 17);
    EXPECT_EQ(b.left, 97);
    EXPECT_EQ(b.bottom, 52);
    b = object_bounds(m.program, 3, 100, 50, 34);
    EXPECT_EQ(b.right, 102);
    EXPECT_EQ(b.top, 49);
}

TEST(SceneModel, BoxesOverlapOnASharedEdgeOnly) {
    auto box = [](int l, int t, int r, int b) {
        placed_object o;
        o.left = static_cast<std::int16_t>(l);
        o.top = static_cast<std::int16_t>(t);
        o.right = static_cast<std::int16_t>(r);
        o.bottom = static_cast<std::int16_t>(b);
        return o;
    };
    struct Case {
        placed_object a, b;
        int expected;
    } cases[] = {
        {box(10, 10, 20, 20), box(20, 20, 30, 30), 1}, {box(10, 10, 20, 20), box(21, 10, 30, 20), 0},
        {box(10, 10, 20, 20), box(10, 21, 20, 30), 0}, {box(10, 10, 20, 20), box(12, 12, 14, 14), 1},
        {box(10, 10, 20, 20), box(0, 15, 40, 16), 1},
    };
    for (auto& c : cases) {
        EXPECT_EQ(boxes_overlap(&c.a, &c.b), c.expected);
        EXPECT_EQ(boxes_overlap(&c.b, &c.a), c.expected);
    }
}

TEST(SceneModel, ChainsStayConsistentThroughInsertAndUnlink) {
    Machine m;
    Program& p = m.program;
    test::set_solid_kind(p, 0, 5, 5, '1');
    placed_object* a = test::place(p, 0, 10, 10, 7);
    placed_object* b = test::place(p, 0, 20, 10, 7);
    placed_object* c = test::place(p, 0, 30, 10, 7);
    placed_object* back = new_object(p, 0, 40, 10, 7, 0);
    put_behind_depth(p, back);
    expect_chains_consistent(p);
    EXPECT_EQ(chain(p, 7), (std::vector<placed_object*>{back, a, b, c}));
    EXPECT_EQ(front_of_depth(a), c);
    EXPECT_EQ(back_of_depth(c), back);

    // The entry is the first object; unlinking it moves the entry to its
    // front neighbour.
    ASSERT_EQ(p.scene.model.depth_table[7], a);
    unlink_object(p, a);
    free_object(p, a);
    EXPECT_EQ(p.scene.model.depth_table[7], b);
    expect_chains_consistent(p);
    // The front-most has no front neighbour: the entry goes behind it.
    unlink_object(p, c);
    free_object(p, c);
    EXPECT_EQ(p.scene.model.depth_table[7], b);
    EXPECT_EQ(chain(p, 7), (std::vector<placed_object*>{back, b}));
    unlink_object(p, back);
    free_object(p, back);
    unlink_object(p, b);
    free_object(p, b);
    EXPECT_EQ(p.scene.model.depth_table[7], nullptr);
    EXPECT_TRUE(p.scene.model.live.empty());
}

TEST(SceneModel, ClearingReleasesEveryRecord) {
    Machine m;
    Program& p = m.program;
    test::set_solid_kind(p, 0, 5, 5, '1');
    for (int i = 0; i < 10; ++i) test::place(p, 0, 10 + i, 10, i % 3);
    // A record made but never linked is still released by clear_scene.
    new_object(p, 0, 1, 1, 4, 0);
    clear_scene(p);
    EXPECT_TRUE(p.scene.model.live.empty());
    for (auto* e : p.scene.model.depth_table) EXPECT_EQ(e, nullptr);

    for (int i = 0; i < 10; ++i) test::place(p, 0, 10 + i, 10, i % 3);
    free_all_objects(p);
    EXPECT_TRUE(p.scene.model.live.empty());
    for (auto* e : p.scene.model.depth_table) EXPECT_EQ(e, nullptr);
}

TEST(SceneModel, FreeingARecordThatIsNotLiveChangesNothing) {
    Machine m;
    Program& p = m.program;
    test::set_solid_kind(p, 0, 5, 5, '1');
    placed_object* a = test::place(p, 0, 10, 10, 0);
    placed_object stranger;
    m.script("Space");
    free_object(p, &stranger);
    EXPECT_EQ(p.scene.model.live.size(), 1u);
    EXPECT_EQ(p.scene.model.live[0].get(), a);
}

// Scenes of 5x5 squares on one row; two overlap when their centres are at
// most 4 columns apart.
struct MarkCase {
    const char* name;
    std::vector<std::pair<int, int>> objects;  // (depth, x), placed in order
    int target;
    bool overlapping;  // mark_overlapping, else mark_in_front
    std::set<int> expected;
};

TEST(SceneModel, MarkingRules) {
    const MarkCase cases[] = {
        {"same depth, the one in front", {{5, 10}, {5, 14}, {5, 30}}, 0, false, {0, 1}},
        {"same depth, nothing behind", {{5, 10}, {5, 14}, {5, 30}}, 1, false, {1}},
        {"same depth, behind too", {{5, 10}, {5, 14}, {5, 30}}, 1, true, {0, 1}},
        {"transitive through nearer depths", {{3, 10}, {2, 14}, {1, 18}, {0, 40}}, 0, false, {0, 1, 2}},
        {"behind it but not its neighbours", {{3, 10}, {2, 14}, {1, 18}, {0, 40}}, 2, true, {1, 2}},
        {"farther depths only when overlapping", {{0, 10}, {5, 10}}, 0, false, {0}},
        {"farther depths when overlapping", {{0, 10}, {5, 10}}, 0, true, {0, 1}},
        {"what stands in front of an object behind",
         {{10, 10}, {5, 14}, {1, 18}, {7, 6}, {12, 30}},
         1,
         true,
         {0, 1, 2, 3}},
        {"same place, all depths", {{0, 50}, {1, 50}, {2, 50}, {2, 50}}, 3, true, {0, 1, 2, 3}},
    };
    for (const MarkCase& c : cases) {
        Machine m;
        Program& p = m.program;
        test::set_solid_kind(p, 0, 5, 5, '1');
        std::vector<placed_object*> objs;
        for (auto [depth, x] : c.objects) objs.push_back(test::place(p, 0, x, 50, depth));
        if (c.overlapping) mark_overlapping(p, objs[static_cast<std::size_t>(c.target)]);
        else mark_in_front(p, objs[static_cast<std::size_t>(c.target)]);
        std::set<int> marked;
        for (std::size_t i = 0; i < objs.size(); ++i)
            if (objs[i]->redraw_mark) marked.insert(static_cast<int>(i));
        EXPECT_EQ(marked, c.expected) << c.name;
        p.scene.picture_saved = 1;
        redraw_marked(p);
        for (auto* o : objs) EXPECT_EQ(o->redraw_mark, 0) << c.name;
        EXPECT_EQ(p.scene.picture_saved, 0);
    }
}

TEST(SceneModel, NextOfKindAndThePickerOrder) {
    Machine m;
    Program& p = m.program;
    for (int k = 0; k < 3; ++k) test::set_solid_kind(p, k, 5, 5, '1');
    // Kind 1 is the one looked for; kinds 0 and 2 stand between.
    placed_object* other_front = test::place(p, 0, 10, 10, 2);
    placed_object* second = test::place(p, 1, 10, 10, 5);
    test::place(p, 2, 10, 10, 5);
    placed_object* first = test::place(p, 1, 10, 10, 5);
    test::place(p, 2, 10, 10, 12);
    placed_object* third = test::place(p, 1, 10, 10, 12);
    test::place(p, 0, 10, 10, 30);

    EXPECT_EQ(front_of_depth(p.scene.model.depth_table[2]), other_front);
    EXPECT_EQ(first_of_kind(p, 1), first);
    EXPECT_EQ(next_of_kind(p, 1, first), second);
    EXPECT_EQ(next_of_kind(p, 1, second), third);
    EXPECT_EQ(next_of_kind(p, 1, third), nullptr);
    EXPECT_EQ(first_of_kind(p, 0), other_front);
    EXPECT_EQ(first_of_kind(p, 5), nullptr);
    // The first candidate may be the front of the shallowest depth itself.
    EXPECT_EQ(next_of_kind(p, 0, other_front)->depth, 30);
}

TEST(SceneModel, DrawingOrderAndCutting) {
    Machine m;
    Program& p = m.program;
    test::set_solid_kind(p, 0, 9, 9, '1');
    test::set_solid_kind(p, 1, 9, 9, '2');
    test::set_solid_kind(p, 2, 9, 9, '3');
    // Same depth: the later covers the earlier. Nearer depth covers farther
    // whatever the order of placing.
    test::place(p, 0, 20, 20, 4);
    test::place(p, 1, 24, 20, 4);
    test::place(p, 2, 60, 20, 0);
    test::place(p, 0, 64, 20, 1);
    mark_all(p);
    redraw_marked(p);
    EXPECT_EQ(m.pixel(17, 20), 1);
    EXPECT_EQ(m.pixel(22, 20), 2);
    EXPECT_EQ(m.pixel(28, 20), 2);
    EXPECT_EQ(m.pixel(62, 20), 3);
    EXPECT_EQ(m.pixel(66, 20), 1);
    EXPECT_EQ(m.pixel(40, 20), 0);

    // Drawing an object again over itself changes nothing.
    VideoMemory before = m.platform.video();
    mark_all(p);
    redraw_marked(p);
    EXPECT_EQ(m.platform.video(), before);

    // Cutting clears the object's whole shape, including what it covered.
    cut_object(p, p.scene.model.depth_table[4]->in_front ? p.scene.model.depth_table[4]->in_front
                                                         : p.scene.model.depth_table[4]);
    EXPECT_EQ(m.pixel(22, 20), 0);
    EXPECT_EQ(m.pixel(28, 20), 0);
    EXPECT_EQ(m.pixel(17, 20), 1);
}

TEST(SceneModel, FlippedObjectMirrorsImageAndMask) {
    Machine m;
    Program& p = m.program;
    // Background 2 everywhere under a shape with a hole on the left.
    test::set_kind_rows(p, 0, 0, {"01110", "01112"});
    test::set_solid_kind(p, 1, 21, 5, '2');
    test::place(p, 1, 30, 30, 1);
    placed_object* o = test::place(p, 0, 30, 30, 0);
    o->flipped = 1;
    mark_all(p);
    redraw_marked(p);
    // Columns 28..32: the shape mirrored is "11102" / "21110".
    const char* row0 = "21112";  // background shows through the hole at 28 and 32
    const char* row1 = "21112";
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m.pixel(28 + i, 29), row0[i] - '0') << i;
        EXPECT_EQ(m.pixel(28 + i, 30), row1[i] - '0') << i;
    }
    EXPECT_EQ(o->left, 28);
    EXPECT_EQ(o->right, 32);
}

TEST(SceneModel, RedrawWithoutObjectsKeepsThePictureSaved) {
    Machine m;
    Program& p = m.program;
    p.scene.picture_saved = 1;
    mark_all(p);
    redraw_marked(p);
    EXPECT_EQ(p.scene.picture_saved, 1);
}

TEST(SceneModel, CountObjects) {
    Machine m;
    Program& p = m.program;
    for (int k = 0; k < 3; ++k) test::set_solid_kind(p, k, 5, 5, '1');
    test::place(p, 7, 10, 10, 3);
    test::place(p, 7, 10, 10, 40);
    test::place(p, 0, 10, 10, 3);
    for (auto& k : p.scene.model.kinds) k.placed_count = 9;
    count_objects(p);
    for (int k = 0; k < OBJECTS_PER_SET; ++k)
        EXPECT_EQ(p.scene.model.kinds[static_cast<std::size_t>(k)].placed_count, k == 7 ? 2 : k == 0 ? 1 : 0);
}

TEST(SceneModel, DamagedGraphicsDrawNothing) {
    Machine m;
    Program& p = m.program;
    test::set_solid_kind(p, 0, 9, 9, '1');
    // An image larger than image_buffer, one whose length runs past its
    // bytes, and a kind without graphics.
    std::vector<std::string> big(60, std::string(200, '1'));
    test::set_kind_rows(p, 1, 0, big);
    auto& s = p.scene.model.kinds[2].sizes[0];
    image_bytes overlong = p.scene.model.kinds[0].sizes[0].mask();
    write_word(overlong.data(), 5000);
    s.set_images(p.scene.model.kinds[0].sizes[0].image(), overlong);
    test::place(p, 1, 150, 60, 0);
    test::place(p, 2, 30, 30, 0);
    test::place(p, 3, 60, 30, 0);
    // Off the screen: put_image refuses it.
    test::place(p, 0, 2, 2, 0);
    mark_all(p);
    redraw_marked(p);
    VideoMemory blank{};
    EXPECT_EQ(m.platform.video(), blank);
}

// A scene of many overlapping objects: every kind a random shape with
// holes, in all four colours; with `shimmer`, one kind's image also has
// bits where its mask keeps the screen. Objects stand anywhere, also
// where they do not fit the screen and are not drawn.
void fill_crowded_scene(Program& p, std::uint32_t seed, bool shimmer) {
    std::mt19937 rng(seed);
    for (int k = 0; k < OBJECTS_PER_SET; ++k)
        for (int level = 0; level < 3; ++level) {
            const int w = 3 + static_cast<int>(rng() % 30), h = 2 + static_cast<int>(rng() % 24);
            std::vector<std::string> rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '0'));
            for (auto& r : rows)
                for (char& c : r) c = static_cast<char>('0' + (rng() % 5 == 0 ? 0 : rng() % 4));
            test::set_kind_rows(p, k, level, rows);
            if (shimmer && k == 3) {
                size_record& s = p.scene.model.kinds[3].sizes[static_cast<std::size_t>(level)];
                const std::vector<std::string> keep(rows.size(), std::string(rows[0].size(), '1'));
                s.set_images(test::pack(test::image_from_rows(rows)), test::pack(test::image_from_rows(keep)));
            }
        }
    for (int i = 0; i < 120; ++i)
        test::place(p, static_cast<int>(rng() % OBJECTS_PER_SET), static_cast<int>(rng() % 330) - 5,
                    static_cast<int>(rng() % 165) - 5, static_cast<int>(rng() % DEPTH_COUNT));
}

// What moving an object showed before it drew only what it touches: the
// marks, the cut, the relinking and a whole redraw.
void move_with_whole_redraw(Program& p, placed_object* o, int x, int y, int depth) {
    mark_overlapping(p, o);
    cut_object(p, o);
    unlink_object(p, o);
    set_object_place(p, o, x, y, depth);
    o->redraw_mark = 0;
    put_in_front_of_depth(p, o);
    mark_in_front(p, o);
    mark_all(p);
    redraw_marked(p);
}

// A move among many overlapping objects leaves the screen, pixel for pixel,
// as moving with a whole redraw does: moves across the screen, to the
// front of the same depth, onto and off the screen's edges, flipped
// objects among them, with graphics that redraw alike and with one that
// does not.
TEST(SceneModel, AMoveShowsWhatAWholeRedrawShows) {
    for (const bool shimmer : {false, true}) {
        SCOPED_TRACE(shimmer ? "an image with bits where its mask keeps the screen" : "clean graphics");
        Machine whole, touched;
        for (Machine* m : {&whole, &touched}) {
            Program& p = m->program;
            // A picture under the objects, as a loaded background leaves.
            for (int y = 0; y < 200; ++y) draw_line(p.video, 0, y, 319, y, (y / 3) % 4);
            fill_crowded_scene(p, 11, shimmer);
            for (const auto& o : p.scene.model.live) o->flipped = static_cast<std::int16_t>(o->x % 2);
            mark_all(p);
            redraw_marked(p);
        }
        ASSERT_EQ(whole.platform.video(), touched.platform.video());
        std::mt19937 rng(5);
        for (int step = 0; step < 200; ++step) {
            const std::size_t i = rng() % whole.program.scene.model.live.size();
            placed_object* a = whole.program.scene.model.live[i].get();
            placed_object* b = touched.program.scene.model.live[i].get();
            int x = a->x, y = a->y, depth = a->depth;
            switch (step % 4) {
            case 0: x = static_cast<int>(rng() % 330) - 5, y = static_cast<int>(rng() % 165) - 5; break;
            case 1: x += static_cast<int>(rng() % 7) - 3, depth = static_cast<int>(rng() % DEPTH_COUNT); break;
            case 2: break;
            default: x = static_cast<int>(rng() % 2) * 319, y = static_cast<int>(rng() % 160); break;
            }
            move_with_whole_redraw(whole.program, a, x, y, depth);
            move_object(touched.program, b, x, y, depth);
            ASSERT_EQ(whole.platform.video(), touched.platform.video()) << "step " << step;
            ASSERT_EQ(touched.program.scene.picture_saved, 0);
        }
        expect_chains_consistent(touched.program);
    }
}

// The moved object's edges share screen bytes with neighbours in front of
// a wide object behind it; the pixels of the neighbours in those bytes
// stay theirs.
TEST(SceneModel, AMoveKeepsTheNeighboursInItsEdgeBytes) {
    Machine whole, touched;
    placed_object* moved[2];
    for (int i = 0; i < 2; ++i) {
        Program& p = (i == 0 ? whole : touched).program;
        test::set_solid_kind(p, 0, 41, 9, '1');
        test::set_solid_kind(p, 1, 5, 9, '2');
        test::set_solid_kind(p, 2, 5, 9, '3');
        test::place(p, 0, 20, 50, 16);
        moved[i] = test::place(p, 1, 20, 50, 5);  // columns 18-22
        test::place(p, 2, 15, 50, 0);             // columns 13-17
        test::place(p, 2, 25, 50, 0);             // columns 23-27
        mark_all(p);
        redraw_marked(p);
    }
    move_with_whole_redraw(whole.program, moved[0], 200, 100, 5);
    move_object(touched.program, moved[1], 200, 100, 5);
    EXPECT_EQ(touched.pixel(17, 50), 3);
    EXPECT_EQ(touched.pixel(18, 50), 1);
    EXPECT_EQ(touched.pixel(23, 50), 3);
    EXPECT_EQ(whole.platform.video(), touched.platform.video());
}

}  // namespace
}  // namespace qm
