// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/objects.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "core/program.h"
#include "screen/raster.h"
#include "ui/dialogs.h"

namespace qm {

void name_object_kinds(Program& p) {
    for (int k = 0; k < OBJECTS_PER_SET; ++k) p.scene.model.kinds[k].name = object_names[p.shell.scene_set][k];
}

static const drawn_size& drawn_form(size_record& s, bool flipped);

// The pixel value (0-3) at (x, y) of an image_record.
static int record_pixel(const image_bytes& record, int x, int y) {
    const int slot = image_phase(record.data()) + x;
    const std::uint8_t byte =
        record[static_cast<std::size_t>(IMAGE_HEADER_BYTES + y * image_row_bytes(record.data()) + slot / 4)];
    return (byte >> (6 - 2 * (slot % 4))) & 3;
}

panel_picture near_picture(Program& p, int kind) {
    if (kind < 0 || kind >= OBJECTS_PER_SET) return {};
    size_record& size =
        p.scene.model.kinds[static_cast<std::size_t>(kind)].sizes[static_cast<std::size_t>(size_level_for_depth(0))];
    const drawn_size& d = drawn_form(size, false);
    if (d.image.empty() || d.mask.empty() || d.image.size() != d.mask.size() ||
        std::memcmp(d.image.data(), d.mask.data(), IMAGE_HEADER_BYTES) != 0)
        return {};
    panel_picture out;
    out.width = image_width(d.image.data());
    out.height = image_height(d.image.data());
    if (d.image.size() < image_record_size(d.image.data())) return {};
    out.pixels.reserve(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    // On the background 0 the mask's AND leaves 0 everywhere, and the
    // image's XOR then gives the image's own values.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels.push_back(static_cast<std::uint8_t>(record_pixel(d.image, x, y)));
    return out;
}

int size_level_for_depth(int depth) {
    if (depth >= 0 && depth <= 16) return 0;
    if (depth >= 17 && depth <= 33) return 1;
    return 2;
}

bounds object_bounds(const Program& p, int kind, int x, int y, int depth) {
    const size_record& s = p.scene.model.kinds[static_cast<std::size_t>(kind)]
                               .sizes[static_cast<std::size_t>(size_level_for_depth(depth))];
    return {x - s.half_width, y - s.half_height, x + s.half_width, y + s.half_height};
}

void clear_scene(Program& p) {
    p.scene.model.depth_table.fill(nullptr);
    // Records still held here belong to no picture any more.
    p.scene.model.live.clear();
    // Nor is the picture the one loaded from a recovery file any more.
    p.keep.picture_source = {};
}

static void set_box(placed_object& o, const bounds& b) {
    o.left = static_cast<std::int16_t>(b.left);
    o.top = static_cast<std::int16_t>(b.top);
    o.right = static_cast<std::int16_t>(b.right);
    o.bottom = static_cast<std::int16_t>(b.bottom);
}

// Leaves the chains alone. unlink_object finds the table entry through o->depth, so a linked
// object must be unlinked before its depth changes here and linked again afterwards.
void set_object_place(Program& p, placed_object* o, int x, int y, int depth) {
    o->x = static_cast<std::int16_t>(x);
    o->y = static_cast<std::int16_t>(y);
    o->depth = static_cast<std::int16_t>(depth);
    set_box(*o, object_bounds(p, o->kind, x, y, depth));
}

placed_object* new_object(Program& p, int kind, int x, int y, int depth, int flipped) {
    if (kind < 0 || kind >= OBJECTS_PER_SET || depth < 0 || depth >= DEPTH_COUNT) return nullptr;
    placed_object* o = nullptr;
    try {
        auto record = std::make_unique<placed_object>();
        o = record.get();
        p.scene.model.live.push_back(std::move(record));
    } catch (const std::bad_alloc&) {
        show_message(p, tr(p, "Allocation error"), 1);
        return nullptr;
    }
    o->kind = static_cast<std::int16_t>(kind);
    o->flipped = static_cast<std::int16_t>(flipped);
    o->redraw_mark = 0;
    set_object_place(p, o, x, y, depth);
    return o;
}

void free_object(Program& p, placed_object* o) {
    auto& live = p.scene.model.live;
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (live[i].get() != o) continue;
        // Order among the records does not matter: swap the last one in.
        if (i + 1 != live.size()) live[i] = std::move(live.back());
        live.pop_back();
        return;
    }
    show_message(p, tr(p, "No picture in memory."), 1);
}

void free_all_objects(Program& p) {
    auto& table = p.scene.model.depth_table;
    for (int d = 0; d < DEPTH_COUNT; ++d) {
        placed_object* o = front_of_depth(table[static_cast<std::size_t>(d)]);
        while (o) {
            // The link is read before the record holding it is released.
            placed_object* next = o->behind;
            free_object(p, o);
            o = next;
        }
        // No entry is left referring to a released record.
        table[static_cast<std::size_t>(d)] = nullptr;
    }
    // This releases the records that were created but never linked to a depth.
    p.scene.model.live.clear();
}

void clear_links(placed_object* o) {
    o->in_front = nullptr;
    o->behind = nullptr;
}

// Works anywhere in a chain: with A in front of B, putting C in front of B gives A, C, B. The old
// front neighbour is relinked before existing->in_front is overwritten. depth_table needs no
// change, as any member may stand for its chain.
void insert_in_front(placed_object* added, placed_object* existing) {
    added->in_front = existing->in_front;
    if (existing->in_front) existing->in_front->behind = added;
    existing->in_front = added;
    added->behind = existing;
}

void insert_behind(placed_object* added, placed_object* existing) {
    added->behind = existing->behind;
    if (existing->behind) existing->behind->in_front = added;
    existing->behind = added;
    added->in_front = existing;
}

// o must be linked at its own depth: an object without neighbours is taken for the only one there,
// and the entry is emptied. Otherwise the entry moves to a neighbour. o keeps its old links until
// clear_links or an insert sets them.
void unlink_object(Program& p, placed_object* o) {
    placed_object*& entry = p.scene.model.depth_table[static_cast<std::size_t>(o->depth)];
    if (!o->in_front && !o->behind) {
        entry = nullptr;
        return;
    }
    if (o->behind) o->behind->in_front = o->in_front;
    if (o->in_front) o->in_front->behind = o->behind;
    entry = o->in_front ? o->in_front : o->behind;
}

placed_object* front_of_depth(placed_object* o) {
    if (!o) return nullptr;
    while (o->in_front) o = o->in_front;
    return o;
}

placed_object* back_of_depth(placed_object* o) {
    if (!o) return nullptr;
    while (o->behind) o = o->behind;
    return o;
}

placed_object* next_of_kind(const Program& p, int kind, placed_object* o) {
    if (!o) return nullptr;
    for (placed_object* q = o->behind; q; q = q->behind)
        if (q->kind == kind) return q;
    for (int d = o->depth + 1; d < DEPTH_COUNT; ++d)
        for (placed_object* q = front_of_depth(p.scene.model.depth_table[static_cast<std::size_t>(d)]); q;
             q = q->behind)
            if (q->kind == kind) return q;
    return nullptr;
}

placed_object* first_of_kind(const Program& p, int kind) {
    for (placed_object* entry : p.scene.model.depth_table) {
        if (!entry) continue;
        placed_object* c = front_of_depth(entry);
        return c->kind == kind ? c : next_of_kind(p, kind, c);
    }
    return nullptr;
}

// Edges count as part of the box: a right edge at 40 and a left edge at 40 overlap.
int boxes_overlap(const placed_object* a, const placed_object* b) {
    return a->left <= b->right && b->left <= a->right && a->top <= b->bottom && b->top <= a->bottom ? 1 : 0;
}

// Redrawing o would paint over nearer objects that overlap it, so they are marked too, and in turn
// whatever overlaps them from nearer. The mark is set before the recursion and tested on entry, so
// no object is worked through twice; a mark left from earlier also stops the spread.
void mark_in_front(Program& p, placed_object* o) {
    if (o->redraw_mark == 1) return;
    o->redraw_mark = 1;
    for (placed_object* q = o->in_front; q; q = q->in_front)
        if (boxes_overlap(q, o)) mark_in_front(p, q);
    for (int d = o->depth - 1; d >= 0; --d)
        for (placed_object* q = back_of_depth(p.scene.model.depth_table[static_cast<std::size_t>(d)]); q;
             q = q->in_front)
            if (boxes_overlap(q, o)) mark_in_front(p, q);
}

// Overlapping objects behind o are marked as well, each through mark_in_front. With o at depth 10
// and such an object at 30, anything nearer than 30 that overlaps the far object is marked, even
// if it does not touch o.
void mark_overlapping(Program& p, placed_object* o) {
    mark_in_front(p, o);
    for (placed_object* q = o->behind; q; q = q->behind)
        if (boxes_overlap(q, o)) mark_in_front(p, q);
    for (int d = o->depth + 1; d < DEPTH_COUNT; ++d)
        for (placed_object* q = front_of_depth(p.scene.model.depth_table[static_cast<std::size_t>(d)]); q;
             q = q->behind)
            if (boxes_overlap(q, o)) mark_in_front(p, q);
}

void mark_all(Program& p) {
    for (placed_object* entry : p.scene.model.depth_table)
        for (placed_object* q = back_of_depth(entry); q; q = q->in_front) q->redraw_mark = 1;
}

void redraw_marked(Program& p) {
    for (int d = DEPTH_COUNT - 1; d >= 0; --d) {
        placed_object* entry = p.scene.model.depth_table[static_cast<std::size_t>(d)];
        if (!entry) continue;
        // Back-most first, so that nearer objects cover farther ones.
        for (placed_object* q = back_of_depth(entry); q; q = q->in_front) {
            if (q->redraw_mark != 1) continue;
            draw_object(p, q);
            q->redraw_mark = 0;
        }
        p.scene.picture_saved = 0;
    }
}

// The size record an object is drawn with; none for a kind out of range.
static size_record* size_of(Program& p, const placed_object* o) {
    if (o->kind < 0 || o->kind >= OBJECTS_PER_SET) return nullptr;
    return &p.scene.model.kinds[static_cast<std::size_t>(o->kind)]
                .sizes[static_cast<std::size_t>(size_level_for_depth(o->depth))];
}

// Expands a stored packed image into a record of at most `capacity` bytes
// (the size of the buffer it was once expanded into); empty when there is
// nothing to expand or it would not fit.
static image_bytes expanded(const image_bytes& packed, std::size_t capacity) {
    // expand_image reads no more than the stored total length, so that
    // length must lie within the bytes held.
    if (packed.size() < PACKED_HEADER_BYTES) return {};
    if (static_cast<std::size_t>(packed_total_length(packed.data())) > packed.size()) return {};
    const std::size_t length = static_cast<std::size_t>(packed_expanded_length(packed.data()));
    image_bytes out(std::min(length, capacity));
    if (!expand_image(packed.data(), out.data(), out.size())) return {};
    return out;
}

// True when image and mask are records of one size and no image bit falls
// where the mask keeps the screen.
static bool clean_pair(const image_bytes& image, const image_bytes& mask) {
    if (image.size() != mask.size() || image.size() < IMAGE_HEADER_BYTES) return false;
    if (std::memcmp(image.data(), mask.data(), IMAGE_HEADER_BYTES) != 0) return false;
    for (std::size_t i = IMAGE_HEADER_BYTES; i < image.size(); ++i)
        if ((image[i] & mask[i]) != 0) return false;
    return true;
}

// The size's image and mask as an object drawn flipped or not shows them,
// expanded the first time they are asked for.
static const drawn_size& drawn_form(size_record& s, bool flipped) {
    drawn_size& d = s.drawn[flipped ? 1 : 0];
    if (!d.made) {
        d.made = true;
        d.mask = expanded(s.mask(), MASK_BUFFER_BYTES);
        d.image = expanded(s.image(), IMAGE_BUFFER_BYTES);
        if (flipped) {
            if (!d.mask.empty()) flip_image(d.mask.data());
            if (!d.image.empty()) flip_image(d.image.data());
        }
        d.clean = d.mask.empty() || d.image.empty() || clean_pair(d.image, d.mask);
    }
    return d;
}

// Draws an object onto a screen: its mask by PUT_AND, then its image by
// PUT_XOR.
static void draw_one(Program& p, VideoMemory& screen, const placed_object* o) {
    size_record* s = size_of(p, o);
    if (!s) return;
    const drawn_size& d = drawn_form(*s, o->flipped != 0);
    if (d.mask.empty() || d.image.empty()) return;
    put_image(screen, d.mask.data(), o->left, o->top, PUT_AND);
    put_image(screen, d.image.data(), o->left, o->top, PUT_XOR);
}

void draw_object(Program& p, const placed_object* o) {
    if (o) draw_one(p, p.video, o);
}

// Applies the mask alone, the first half of draw_object, and leaves out the image.
void cut_object(Program& p, const placed_object* o) {
    if (!o) return;
    size_record* s = size_of(p, o);
    if (!s) return;
    const drawn_size& d = drawn_form(*s, o->flipped != 0);
    if (d.mask.empty()) return;
    put_image(p.video, d.mask.data(), o->left, o->top, PUT_AND);
}

// Counts from zero by walking the chains, so a record in live that is linked to no depth is left
// out.
void count_objects(Program& p) {
    auto& m = p.scene.model;
    for (object_kind& k : m.kinds) k.placed_count = 0;
    for (placed_object* entry : m.depth_table)
        for (placed_object* q = back_of_depth(entry); q; q = q->in_front)
            if (q->kind >= 0 && q->kind < OBJECTS_PER_SET) ++m.kinds[static_cast<std::size_t>(q->kind)].placed_count;
}

std::vector<object_place> object_places(const Program& p) {
    std::vector<object_place> places;
    places.reserve(p.scene.model.live.size());
    for (placed_object* entry : p.scene.model.depth_table)
        for (const placed_object* q = front_of_depth(entry); q; q = q->behind)
            places.push_back({q->kind, q->x, q->y, q->depth, q->flipped});
    return places;
}

void place_objects(Program& p, const std::vector<object_place>& places) {
    free_all_objects(p);
    for (const object_place& o : places) {
        // Each goes behind those listed before it at its depth.
        placed_object* q = new_object(p, o.kind, o.x, o.y, o.depth, o.flipped);
        if (q) put_behind_depth(p, q);
    }
    count_objects(p);
}

// o->depth must be set already, and o must not be linked anywhere. Both links of o are set in
// either branch, so old ones do no harm.
void put_in_front_of_depth(Program& p, placed_object* o) {
    placed_object*& entry = p.scene.model.depth_table[static_cast<std::size_t>(o->depth)];
    if (!entry) {
        entry = o;
        clear_links(o);
    } else {
        insert_in_front(o, front_of_depth(entry));
    }
}

void put_behind_depth(Program& p, placed_object* o) {
    placed_object*& entry = p.scene.model.depth_table[static_cast<std::size_t>(o->depth)];
    if (!entry) {
        entry = o;
        clear_links(o);
    } else {
        insert_behind(o, back_of_depth(entry));
    }
}

namespace {

// The pixels an object can change: its box and, where the records reach
// past it, its mask and image placed at the box's corner; none when it is
// not drawn at all.
std::optional<bounds> painted_area(Program& p, const placed_object* o) {
    size_record* s = size_of(p, o);
    if (!s) return std::nullopt;
    const drawn_size& d = drawn_form(*s, o->flipped != 0);
    if (d.mask.empty()) return std::nullopt;
    bounds b{o->left, o->top, o->right, o->bottom};
    for (const image_bytes* record : {&d.mask, &d.image}) {
        if (record->size() < IMAGE_HEADER_BYTES) continue;
        b.right = std::max(b.right, o->left + image_width(record->data()) - 1);
        b.bottom = std::max(b.bottom, o->top + image_height(record->data()) - 1);
    }
    return b;
}

bool areas_meet(const bounds& a, const bounds& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Copies the pixels of an area (clipped to the screen) from one screen to
// another, leaving every pixel around it as it is.
void copy_area(VideoMemory& to, const VideoMemory& from, const bounds& area) {
    const int left = std::max(area.left, 0), right = std::min(area.right, SCREEN_WIDTH - 1);
    const int top = std::max(area.top, 0), bottom = std::min(area.bottom, SCREEN_HEIGHT - 1);
    if (left > right || top > bottom) return;
    const int first = left >> 2, last = right >> 2;
    // Two bits a pixel, the leftmost in the high bits.
    const auto first_bits = static_cast<std::uint8_t>(0xFF >> (2 * (left & 3)));
    const auto last_bits = static_cast<std::uint8_t>(0xFF << (2 * (3 - (right & 3))));
    for (int y = top; y <= bottom; ++y) {
        const int row = row_offset(y);
        for (int i = first; i <= last; ++i) {
            std::uint8_t bits = 0xFF;
            if (i == first) bits &= first_bits;
            if (i == last) bits &= last_bits;
            const auto at = static_cast<std::size_t>(row + i);
            to[at] = static_cast<std::uint8_t>((to[at] & ~bits) | (from[at] & bits));
        }
    }
}

// True when every placed object is drawn the same however often it is
// drawn over itself, so that a screen the whole scene was drawn over stays
// as it is under another whole redraw.
bool scene_redraws_alike(Program& p) {
    for (placed_object* entry : p.scene.model.depth_table)
        for (placed_object* q = back_of_depth(entry); q; q = q->in_front) {
            size_record* s = size_of(p, q);
            if (s && !drawn_form(*s, q->flipped != 0).clean) return false;
        }
    return true;
}

}  // namespace

void move_object(Program& p, placed_object* o, int x, int y, int depth) {
    // Whether the move can be drawn where it happens, and where that is,
    // must be known before the object leaves its place.
    const bool alike = scene_redraws_alike(p);
    const std::optional<bounds> from = painted_area(p, o);
    if (!alike) mark_overlapping(p, o);
    cut_object(p, o);
    unlink_object(p, o);
    set_object_place(p, o, x, y, depth);
    o->redraw_mark = 0;
    put_in_front_of_depth(p, o);
    if (!alike) {
        // A drawing that changes under a second drawing changes every
        // object's pixels on each redraw: the whole scene is drawn again.
        mark_in_front(p, o);
        mark_all(p);
        redraw_marked(p);
        return;
    }
    // The screen was the whole scene drawn over the picture, and a whole
    // redraw would leave every pixel the moved object neither left nor
    // reached as it is. Within those two areas it gives what the objects
    // there give, drawn back to front over the cut screen: they are drawn
    // so on a copy, and the two areas alone are taken from it.
    const std::optional<bounds> to = painted_area(p, o);
    if (!from && !to) {
        p.scene.picture_saved = 0;
        return;
    }
    VideoMemory drawn = p.video;
    for (int d = DEPTH_COUNT - 1; d >= 0; --d)
        for (placed_object* q = back_of_depth(p.scene.model.depth_table[static_cast<std::size_t>(d)]); q;
             q = q->in_front) {
            const std::optional<bounds> area = painted_area(p, q);
            if (area && ((from && areas_meet(*area, *from)) || (to && areas_meet(*area, *to)))) draw_one(p, drawn, q);
        }
    if (from) copy_area(p.video, drawn, *from);
    if (to) copy_area(p.video, drawn, *to);
    p.scene.picture_saved = 0;
}

}  // namespace qm
