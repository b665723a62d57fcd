// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/editor.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "core/object_words.h"
#include "core/program.h"
#include "core/speech.h"
#include "picture/picture_file.h"
#include "platform/text_chars.h"
#include "print/print_menu.h"
#include "scene/caption.h"
#include "scene/objects.h"
#include "scene/pointer.h"
#include "screen/areas.h"
#include "ui/dialogs.h"
#include "ui/menu_bar.h"

namespace qm {

namespace {

constexpr int NAME_LENGTH = 11;

// What the editor says about an object, one whole sentence per verb (by
// verb number), so that each language words each its own way. The object's
// name is put in where "%s" stands.
struct verb_messages {
    const char* which;
    // The name typed is no object's: English says "a" or "an" by the
    // name's first letter; a language without that rule translates both
    // the same.
    const char* cannot_a;
    const char* cannot_an;
    // None of the kind is in the picture (not for draw).
    const char* find_a;
    const char* find_an;
    // More than one of the kind is in the picture (not for draw).
    const char* pick;
};
// TRANSLATORS: %s is what the child typed or the object's name, at most 11
// cells, as a label in its nominative where the language needs one
// ("Verschieben: Kuh").
const verb_messages VERB_MESSAGES[4] = {
    {to_translate("Which object do you want to draw?"), to_translate("Sorry, Zibo cannot draw a %s"),
     to_translate("Sorry, Zibo cannot draw an %s"), nullptr, nullptr, nullptr},
    {to_translate("Which object do you want to move?"), to_translate("Sorry, Zibo cannot move a %s"),
     to_translate("Sorry, Zibo cannot move an %s"), to_translate("Sorry, Zibo cannot find a %s"),
     to_translate("Sorry, Zibo cannot find an %s"), to_translate("Pick the %s that you want to move")},
    {to_translate("Which object do you want to erase?"), to_translate("Sorry, Zibo cannot erase a %s"),
     to_translate("Sorry, Zibo cannot erase an %s"), to_translate("Sorry, Zibo cannot find a %s"),
     to_translate("Sorry, Zibo cannot find an %s"), to_translate("Pick the %s that you want to erase")},
    {to_translate("Which object do you want to flip?"), to_translate("Sorry, Zibo cannot flip a %s"),
     to_translate("Sorry, Zibo cannot flip an %s"), to_translate("Sorry, Zibo cannot find a %s"),
     to_translate("Sorry, Zibo cannot find an %s"), to_translate("Pick the %s that you want to flip")},
};

// The row's index is what menu_bar returns and editor_round runs, so rows may be reordered freely,
// but the count of 9 is repeated there.
const menu_row editor_commands[9] = {
    {[](Program& p, int) { return draw_command(p); }, "draw", 10, 160},
    {[](Program& p, int) { return move_command(p); }, "move", 45, 160},
    {[](Program& p, int) { return flip_command(p); }, "flip", 80, 160},
    {[](Program& p, int) { return erase_command(p); }, "erase", 115, 160},
    {[](Program& p, int) { return write_caption(p); }, "write", 156, 160},
    {[](Program& p, int) { return save_picture(p); }, "save", 27, 175},
    {[](Program& p, int) { return clear_command(p); }, "clear", 62, 175},
    {[](Program& p, int) { return print_menu(p); }, "print", 103, 175},
    {[](Program& p, int) { return quit_command(p); }, "quit", 144, 175},
};

scene_step current_step(const Program& p) { return {object_places(p), p.scene.caption}; }

std::size_t step_objects(const edit_history& h) {
    std::size_t n = 0;
    for (const scene_step& s : h.undo) n += s.objects.size();
    for (const scene_step& s : h.redo) n += s.objects.size();
    return n;
}

// Drops the oldest steps, then the farthest redone, while the history holds
// more than its bound.
void trim_history(edit_history& h) {
    auto over = [&h] {
        return h.undo.size() + h.redo.size() > static_cast<std::size_t>(HISTORY_STEPS) ||
               step_objects(h) > static_cast<std::size_t>(HISTORY_OBJECTS);
    };
    while (!h.undo.empty() && over()) h.undo.pop_front();
    while (!h.redo.empty() && over()) h.redo.erase(h.redo.begin());
}

// A command that changed the scene or the caption leaves the step before it
// to undo, and what was undone can no longer be redone.
void note_change(Program& p, scene_step before) {
    if (before == current_step(p)) return;
    edit_history& h = p.scene.history;
    h.redo.clear();
    h.undo.push_back(std::move(before));
    trim_history(h);
}

// Makes the scene and caption the step's and draws the picture area anew,
// as a fresh redraw of that scene.
void show_step(Program& p, const scene_step& step) {
    place_objects(p, step.objects);
    p.scene.caption = step.caption;
    clear_picture_area(p);
    mark_all(p);
    redraw_marked(p);
    p.scene.picture_saved = picture_unsaved(p) ? 0 : 1;
}

// From one end of the history to the other: the scene as it stands goes
// onto `to`, the latest of `from` is shown.
template <typename From, typename To>
history_result step_between(Program& p, From& from, To& to) {
    if (from.empty()) {
        bell(p);
        return HISTORY_NOTHING;
    }
    to.push_back(current_step(p));
    const scene_step step = std::move(from.back());
    from.pop_back();
    show_step(p, step);
    trim_history(p.scene.history);
    return HISTORY_STEPPED;
}

// The editor menu's own keys: Ctrl+Z undoes, Ctrl+Y redoes.
bool history_key(Program& p, int key) {
    if (key == KEY_CTRL_Z) undo_step(p);
    else if (key == KEY_CTRL_Y) redo_step(p);
    else return false;
    return true;
}

// The editor menu's panel has these beside its rows: Ctrl+Z and Ctrl+Y.
constexpr menu_key_tile HISTORY_TILES[] = {{"undo", to_translate("undo"), KEY_CTRL_Z},
                                           {"redo", to_translate("redo"), KEY_CTRL_Y}};

object_kind& kind_of(Program& p, int kind) { return p.scene.model.kinds[static_cast<std::size_t>(kind)]; }

// The kind's words in the language: shown, and said.
const char* shown_name(const Program& p, int kind) { return object_shown(p.words, p.shell.scene_set, kind); }
const char* spoken_name(const Program& p, int kind) { return object_spoken(p.words, p.shell.scene_set, kind); }

// The object question's panel: the set's objects in the name list's order,
// each with its nearest image and the word the voice says for it.
panel_state object_panel(Program& p) {
    panel_state panel{panel_question::object_name, {}};
    for (int k = 0; k < OBJECTS_PER_SET; ++k) {
        panel_tile tile;
        tile.name = spoken_name(p, k);
        tile.picture = near_picture(p, k);
        panel.tiles.push_back(std::move(tile));
    }
    return panel;
}

// Redraws the whole scene over the picture as it stands.
void redraw_scene(Program& p) {
    mark_all(p);
    redraw_marked(p);
}

// The object of the kind a tap lands on, the nearest where they overlap;
// nullptr for none.
placed_object* tapped_of_kind(Program& p, int kind, screen_point at) {
    // Box edges count as hits, and a smaller depth is nearer. At equal depths the first one in
    // list order is kept.
    placed_object* found = nullptr;
    for (placed_object* o = first_of_kind(p, kind); o; o = next_of_kind(p, kind, o))
        if (at.x >= o->left && at.x <= o->right && at.y >= o->top && at.y <= o->bottom &&
            (!found || o->depth < found->depth))
            found = o;
    return found;
}

}  // namespace

void start_history(Program& p) { p.scene.history = {}; }

history_result undo_step(Program& p) { return step_between(p, p.scene.history.undo, p.scene.history.redo); }

history_result redo_step(Program& p) { return step_between(p, p.scene.history.redo, p.scene.history.undo); }

int starts_with_vowel(int c) {
    switch (c) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
    case 'A':
    case 'E':
    case 'I':
    case 'O':
    case 'U': return 1;
    default: return 0;
    }
}

std::optional<int> find_object_name(Program& p, const char* text) {
    return find_object_kind(p.words, p.shell.scene_set, text);
}

int ask_object_kind(Program& p, int verb) {
    const verb_messages& words = VERB_MESSAGES[verb];
    show_line1(p, tr(p, words.which));
    char name[utf8_capacity(NAME_LENGTH)] = {};
    // A name tapped in the object-name list, or an object picked in the
    // panel, is that name typed.
    // Its tiles outlined are the kinds the letters typed can still become.
    const text_panel objects{object_panel(p),
                             [](Program& program, int tile) { return std::string(shown_name(program, tile)); },
                             [](const Program& program, int tile, std::string_view typed) {
                                 return object_name_begins(program.words, program.shell.scene_set, tile, typed);
                             }};
    if (ask_text(p, name, NAME_LENGTH, object_name_at, &objects) == LEAVE_MENU) return OBJECT_ESCAPED;
    const bool an = starts_with_vowel(static_cast<unsigned char>(name[0])) != 0;
    const std::optional<int> found = find_object_name(p, name);
    if (!found) {
        const char* sorry = tr(p, an ? words.cannot_an : words.cannot_a);
        // Read aloud, a word that is no object's name is spelled out.
        say_next_shown_as(p, with_name(sorry, spelled(name)));
        show_with_name(p, sorry, name);
        return OBJECT_REFUSED;
    }
    const int k = *found;
    if (verb != VERB_DRAW && kind_of(p, k).placed_count < 1) {
        show_with_name(p, tr(p, an ? words.find_an : words.find_a), shown_name(p, k));
        return OBJECT_REFUSED;
    }
    say(p, spoken_name(p, k));
    return k;
}

placed_object* pick_placed_object(Program& p, int kind, int verb) {
    const int count = kind_of(p, kind).placed_count;
    if (count == 0) return nullptr;
    placed_object* c = first_of_kind(p, kind);
    if (!c) return nullptr;
    if (count != 1) {
        show_line1(p, with_name(tr(p, VERB_MESSAGES[verb].pick), shown_name(p, kind)).c_str());
        show_selection_arrow(p, c->x, c->y);
        for (bool picking = true; picking;) {
            screen_point at;
            switch (pick_key(p, &at)) {
            case PICK_TAPPED: {
                // A tap on one of them: the arrow goes there, and it is
                // taken, as Space and Enter would.
                placed_object* tapped = tapped_of_kind(p, kind, at);
                if (!tapped) break;
                hide_selection_arrow(p, c->x, c->y);
                c = tapped;
                show_selection_arrow(p, c->x, c->y);
                hide_selection_arrow(p, c->x, c->y);
                picking = false;
                break;
            }
            case PICK_TAKE:
                hide_selection_arrow(p, c->x, c->y);
                picking = false;
                break;
            case PICK_NEXT:
                hide_selection_arrow(p, c->x, c->y);
                c = next_of_kind(p, kind, c);
                if (!c) c = first_of_kind(p, kind);
                show_selection_arrow(p, c->x, c->y);
                break;
            case PICK_CANCEL: hide_selection_arrow(p, c->x, c->y); return nullptr;
            default: break;
            }
        }
    }
    p.scene.pointer.pointer_x = c->x;
    p.scene.pointer.pointer_y = c->y;
    p.scene.pointer.pointer_depth = c->depth;
    return c;
}

int draw_command(Program& p) {
    const int k = ask_object_kind(p, VERB_DRAW);
    if (k < 0) return COMMAND_ESCAPED;
    int x, y, depth;
    if (place_with_pointer(p, k, x, y, depth) == LEAVE_MENU) return COMMAND_ESCAPED;
    placed_object* o = new_object(p, k, x, y, depth, 0);
    if (!o) return COMMAND_DONE;
    // Raised only once the object exists; ask_object_kind and pick_placed_object trust this count
    // to tell whether there is anything to find.
    ++kind_of(p, k).placed_count;
    put_in_front_of_depth(p, o);
    mark_in_front(p, o);
    redraw_scene(p);
    // Makes quit_command offer to save before the picture is given up.
    p.scene.picture_saved = 0;
    return COMMAND_DONE;
}

int move_command(Program& p) {
    const int k = ask_object_kind(p, VERB_MOVE);
    if (k < 0) return COMMAND_ESCAPED;
    placed_object* o = pick_placed_object(p, k, VERB_MOVE);
    if (!o) return COMMAND_NOTHING;
    int x, y, depth;
    if (place_with_pointer(p, k, x, y, depth) == LEAVE_MENU) return COMMAND_ESCAPED;
    move_object(p, o, x, y, depth);
    return COMMAND_DONE;
}

int flip_command(Program& p) {
    const int k = ask_object_kind(p, VERB_FLIP);
    if (k < 0) return COMMAND_ESCAPED;
    placed_object* o = pick_placed_object(p, k, VERB_FLIP);
    if (!o) return COMMAND_NOTHING;
    mark_overlapping(p, o);
    cut_object(p, o);
    o->flipped = static_cast<std::int16_t>(1 - o->flipped);
    o->redraw_mark = 0;
    mark_in_front(p, o);
    redraw_scene(p);
    return COMMAND_DONE;
}

int erase_command(Program& p) {
    const int k = ask_object_kind(p, VERB_ERASE);
    if (k < 0) return COMMAND_ESCAPED;
    placed_object* o = pick_placed_object(p, k, VERB_ERASE);
    if (!o) return COMMAND_NOTHING;
    --kind_of(p, k).placed_count;
    mark_overlapping(p, o);
    cut_object(p, o);
    unlink_object(p, o);
    // The record is marked but no longer linked: nothing will draw it.
    free_object(p, o);
    redraw_scene(p);
    return COMMAND_DONE;
}

int ask_save_picture(Program& p, int* save_result) {
    // With saving locked there is nothing to ask: the answer is No.
    if (!p.classroom.can_save) return ANSWER_NO;
    clear_command_text(p);
    show_line1(p, tr(p, "Would you like to save this picture?"));
    const int answer = ask_yes_no(p);
    if (answer == ANSWER_YES) {
        const int r = save_picture(p);
        if (save_result) *save_result = r;
    }
    return answer;
}

int quit_command(Program& p) {
    if (p.scene.picture_saved == 1) return LEAVE_MENU;
    int saved = 0;
    const int answer = ask_save_picture(p, &saved);
    if (answer == LEAVE_MENU) return COMMAND_DONE;
    // A save that failed or was escaped keeps the picture: the child's
    // work is not thrown away after asking for it to be kept.
    if (answer == ANSWER_YES && saved != SAVE_DONE) return COMMAND_DONE;
    empty_caption(p);
    free_all_objects(p);
    p.scene.picture_saved = 1;
    return LEAVE_MENU;
}

int clear_command(Program& p) {
    if (quit_command(p) == LEAVE_MENU) {
        clear_scene(p);
        clear_screen(p);
        count_objects(p);
        reset_object_names(p);
    }
    return COMMAND_DONE;
}

int start_new_picture(Program& p, int first_call) {
    if (first_call == 1) {
        clear_scene(p);
        clear_screen(p);
        count_objects(p);
        reset_object_names(p);
        empty_caption(p);
        start_history(p);
    }
    return editor_round(p);
}

int editor_round(Program& p) {
    draw_separator(p);
    reset_object_names(p);
    clear_command_text(p);
    const int r = menu_bar(p, editor_commands, 9, history_key, HISTORY_TILES);
    if (r == MENU_ESCAPED || r == LEAVE_MENU) return quit_command(p);
    if (r < 0 || r >= 9) return ROW_DONE;
    scene_step before = current_step(p);
    if (editor_commands[r].handler(p, 0) == LEAVE_MENU) return LEAVE_MENU;
    note_change(p, std::move(before));
    return ROW_DONE;
}

}  // namespace qm
