#include "scene/objects.h"

#include "shell/program.h"

namespace qm {

const char* const object_names[3][OBJECTS_PER_SET] = {
    {"barn", "boy", "bull", "car", "cat", "chicken", "cloud", "cow", "dog", "farmer",
     "fence", "girl", "goat", "horse", "house", "man", "moon", "pig", "rabbit", "sheep",
     "silo", "sun", "tractor", "trashcan", "tree", "truck", "well", "woman"},
    {"alligator", "boy", "buffalo", "elephant", "gazelle", "giraffe", "girl", "gorilla", "grass", "hippo",
     "hut", "hyena", "leopard", "lion", "llama", "man", "monkey", "moon", "ostrich", "plant",
     "rhino", "snake", "sun", "tiger", "toucan", "tree", "woman", "zebra"},
    {"ambulance", "bank", "bench", "boy", "building", "bus", "car", "church", "cloud", "dog",
     "firehouse", "firetruck", "girl", "lamp", "light", "mailbox", "mailman", "man", "meter", "moon",
     "phone", "policecar", "road", "sun", "trashcan", "tree", "truck", "woman"},
};

void name_object_kinds(Program& p) {
    for (int k = 0; k < OBJECTS_PER_SET; ++k) p.scene.model.kinds[k].name = object_names[p.shell.scene_set][k];
}

int size_level_for_depth(int depth) {
    if (depth >= 0 && depth <= 16) return 0;
    if (depth >= 17 && depth <= 33) return 1;
    return 2;
}

bounds object_bounds(Program&, int, int x, int y, int) { return {x, y, x, y}; }
void clear_scene(Program&) {}
placed_object* new_object(Program&, int, int, int, int, int) { return nullptr; }
void free_object(Program&, placed_object*) {}
void free_all_objects(Program&) {}
void clear_links(placed_object*) {}
void insert_in_front(placed_object*, placed_object*) {}
void insert_behind(placed_object*, placed_object*) {}
void unlink_object(Program&, placed_object*) {}
placed_object* front_of_depth(placed_object* o) { return o; }
placed_object* back_of_depth(placed_object* o) { return o; }
placed_object* next_of_kind(Program&, int, placed_object*) { return nullptr; }
int boxes_overlap(const placed_object*, const placed_object*) { return 0; }
void mark_in_front(Program&, placed_object*) {}
void mark_overlapping(Program&, placed_object*) {}
void mark_all(Program&) {}
void redraw_marked(Program&) {}
void draw_object(Program&, const placed_object*) {}
void cut_object(Program&, const placed_object*) {}
void count_objects(Program&) {}
void put_in_front_of_depth(Program&, placed_object*) {}
void put_behind_depth(Program&, placed_object*) {}

}  // namespace qm
