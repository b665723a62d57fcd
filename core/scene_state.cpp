// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scene_state.h"

namespace qm {

// Supplies the names by which the object kinds are known, one row per scene set, in the order
// farm, safari, main street. A kind's index is its column, 0 to 27. find_object_name searches by
// halves with strcmp, so a new name must go in at its sorted place, or lookups will miss it.
const char* const object_names[3][OBJECTS_PER_SET] = {
    {"barn",  "boy",  "bull",    "car",      "cat",   "chicken", "cloud", "cow",  "dog",    "farmer",
     "fence", "girl", "goat",    "horse",    "house", "man",     "moon",  "pig",  "rabbit", "sheep",
     "silo",  "sun",  "tractor", "trashcan", "tree",  "truck",   "well",  "woman"},
    {"alligator", "boy",   "buffalo", "elephant", "gazelle", "giraffe", "girl",   "gorilla", "grass",   "hippo",
     "hut",       "hyena", "leopard", "lion",     "llama",   "man",     "monkey", "moon",    "ostrich", "plant",
     "rhino",     "snake", "sun",     "tiger",    "toucan",  "tree",    "woman",  "zebra"},
    {"ambulance", "bank",      "bench", "boy",  "building", "bus",     "car",     "church", "cloud", "dog",
     "firehouse", "firetruck", "girl",  "lamp", "light",    "mailbox", "mailman", "man",    "meter", "moon",
     "phone",     "policecar", "road",  "sun",  "trashcan", "tree",    "truck",   "woman"},
};

}  // namespace qm
