// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/web_page.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/settings.h"

namespace qm {

namespace {

// The functions in this block have JavaScript bodies and run against Module.qmPage, which must be
// set before the first call. Numbers cross as they are; texts and arrays cross as addresses in the
// program's memory, which the body has to read or fill.
EM_JS(int, js_scene_set, (), { return Module.qmPage.sceneSet(); });
EM_JS(int, js_letter_paper, (), { return Module.qmPage.letterPaper() ? 1 : 0; });
// canSpeak may be absent from the page's object, and then the answer is 0; say and speechLanguage
// below are treated the same way.
EM_JS(int, js_can_speak, (), { return Module.qmPage.canSpeak && Module.qmPage.canSpeak() ? 1 : 0; });
EM_JS(int, js_virtual_clock, (), { return Module.qmPage.virtualClock() ? 1 : 0; });
// The test's key script: its length in bytes, or -1 when there is none.
EM_JS(int, js_key_script_length, (), {
    var s = Module.qmPage.keyScript();
    return s == null ? -1 : lengthBytesUTF8(s);
});
// size counts the closing NUL, so the caller passes the byte length plus one. stringToUTF8 writes
// no more than size bytes.
EM_JS(void, js_key_script, (char* out, int size), { stringToUTF8(Module.qmPage.keyScript(), out, size); });
EM_JS(void, js_program_ended, (int status, const char* text),
      { Module.qmPage.programEnded(status, UTF8ToString(text)); });
// The settings of one source as settings-file text; its length in bytes first.
EM_JS(int, js_settings_length, (int source), { return lengthBytesUTF8(Module.qmPage.settingsText(source)); });
// The names arrive as one text split at each blank, so a name cannot hold a blank itself.
EM_JS(void, js_object_names, (const char* names), { Module.qmPage.objectNames = UTF8ToString(names).split(' '); });
EM_JS(void, js_settings, (int source, char* out, int size),
      { stringToUTF8(Module.qmPage.settingsText(source), out, size); });

// The page is handed the address and the byte count, not a copy.
EM_JS(void, js_set_video, (const std::uint8_t* video, int bytes), { Module.qmPage.setVideo(video, bytes); });
EM_JS(void, js_present, (const std::uint8_t* rgba, int border, int x, int y, int w, int h),
      { Module.qmPage.present(rgba, border, x, y, w, h); });
// HEAP32 is indexed in 4-byte steps, hence the shift by 2 of a byte address. slice copies, so the
// page's arrays stay as they are when the vectors behind them change or go.
EM_JS(void, js_panel,
      (const std::int32_t* numbers, int count, const std::uint8_t* pixels, int bytes, const char* names, int length), {
          Module.qmPage.panel(HEAP32.slice(numbers >> 2, (numbers >> 2) + count), HEAPU8.slice(pixels, pixels + bytes),
                              UTF8ToString(names, length));
      });
// The C++ side is suspended here until the promise settles, and the browser handles its events in
// the meantime. Callers therefore have to be able to be resumed.
EM_ASYNC_JS(void, js_wait_keys, (int timeout_ms), { await Module.qmPage.waitKeys(timeout_ms); });
EM_JS(int, js_take_key, (), { return Module.qmPage.takeKey(); });
EM_JS(int, js_take_keep, (), { return Module.qmPage.takeKeep(); });
EM_JS(int, js_reading_drives, (), { return Module.qmPage.readingDrives() ? 1 : 0; });
EM_JS(void, js_set_num_lock, (int on), { Module.qmPage.numLock = !!on; });
EM_JS(double, js_now_ms, (), { return performance.now(); });
EM_JS(int, js_origin_length, (), { return lengthBytesUTF8(location.origin); });
EM_JS(void, js_origin, (char* out, int size), { stringToUTF8(location.origin, out, size); });
// Local time of day: 01:02:03.004 gives ((1 * 60 + 2) * 60 + 3) * 1000 + 4 = 3723004.
EM_JS(double, js_ms_since_midnight, (), {
    var d = new Date();
    return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
});
// Days since 1 January 1970 by the local calendar. The local date is fed to Date.UTC, so the
// result is a whole number of days whatever the time zone or summer time: a local date of 2
// January 1970 gives 1.
EM_JS(double, js_day, (), {
    var d = new Date();
    return Math.floor(Date.UTC(d.getFullYear(), d.getMonth(), d.getDate()) / 86400000);
});
EM_JS(void, js_speaker, (int hz), { Module.qmPage.speaker(hz); });
EM_JS(void, js_tone, (int hz, int ms), { Module.qmPage.tone(hz, ms); });
EM_JS(void, js_say, (const char* text), {
    if (Module.qmPage.say) Module.qmPage.say(UTF8ToString(text));
});
EM_JS(void, js_speech_language, (const char* tag), {
    if (Module.qmPage.speechLanguage) Module.qmPage.speechLanguage(UTF8ToString(tag));
});
EM_JS(int, js_languages_length, (), { return lengthBytesUTF8(Module.qmPage.languages()); });
EM_JS(void, js_languages, (char* out, int size), { stringToUTF8(Module.qmPage.languages(), out, size); });
EM_JS(void, js_script_done, (const char* sounds), { Module.qmPage.scriptDone(UTF8ToString(sounds)); });
// The length is passed along because the text need not end in a NUL.
EM_JS(void, js_stdout, (const char* text, int length), { Module.qmPage.stdout(UTF8ToString(text, length)); });
// 1 when done.
EM_ASYNC_JS(int, js_commit, (const char* paths, int fresh), {
    var list = UTF8ToString(paths).split("\n");
    return await Module.qmPage.commit(list, fresh ? [list[0]] : []);
});

// The exchange: its status, with the answer's ETag and body lengths in
// sizes[0] and sizes[1] for js_drive_answer to copy out.
EM_ASYNC_JS(int, js_drive_exchange,
            (const char* method, const char* url, const char* headers, const std::uint8_t* body, int length, int limit,
             int* sizes),
            {
                var answer =
                    await Module.qmPage.driveExchange(UTF8ToString(method), UTF8ToString(url), UTF8ToString(headers),
                                                      HEAPU8.slice(body, body + length), limit);
                HEAP32[sizes >> 2] = lengthBytesUTF8(answer.etag);
                HEAP32[(sizes >> 2) + 1] = answer.body.length;
                return answer.status;
            });
// Copies out the answer to the exchange just made. Neither buffer's size is checked against the
// body here, so body must have room for the sizes[1] bytes the exchange reported.
EM_JS(void, js_drive_answer, (char* etag, int etag_size, std::uint8_t* body), {
    var answer = Module.qmPage.driveAnswer();
    stringToUTF8(answer.etag, etag, etag_size);
    HEAPU8.set(answer.body, body);
});

// The exchanges together: each one's status in statuses, its answer's ETag
// and body lengths in sizes[2i] and sizes[2i + 1] for js_drive_answer_at.
EM_ASYNC_JS(void, js_drive_exchange_together,
            (int count, const char* const* methods, const char* const* urls, const char* const* headers,
             const std::uint8_t* const* bodies, const int* lengths, const int* limits, int* statuses, int* sizes),
            {
                var list = [];
                for (var i = 0; i < count; ++i) {
                    // Pointers take 4 bytes here, so entry i of an array of pointers is at
                    // (address >> 2) + i of HEAPU32. The body's bytes are then copied into the
                    // list before the wait begins.
                    var body = HEAPU32[(bodies >> 2) + i];
                    list.push({
                        method : UTF8ToString(HEAPU32[(methods >> 2) + i]),
                        url : UTF8ToString(HEAPU32[(urls >> 2) + i]),
                        headers : UTF8ToString(HEAPU32[(headers >> 2) + i]),
                        body : HEAPU8.slice(body, body + HEAP32[(lengths >> 2) + i]),
                        limit : HEAP32[(limits >> 2) + i]
                    });
                }
                var answers = await Module.qmPage.driveExchangeTogether(list);
                for (var i = 0; i < count; ++i) {
                    var a = answers[i] || {status : 0, etag : "", body : new Uint8Array(0)};
                    // These are written after the wait, so statuses and sizes must still exist
                    // then; the caller keeps them in an object that outlives the call.
                    HEAP32[(statuses >> 2) + i] = a.status;
                    HEAP32[(sizes >> 2) + 2 * i] = lengthBytesUTF8(a.etag);
                    HEAP32[(sizes >> 2) + 2 * i + 1] = a.body.length;
                }
            });
// i is the place of the request in the list given to js_drive_exchange_together; the buffers
// follow the same rule as in js_drive_answer.
EM_JS(void, js_drive_answer_at, (int i, char* etag, int etag_size, std::uint8_t* body), {
    var answer = Module.qmPage.driveAnswers()[i];
    stringToUTF8(answer.etag, etag, etag_size);
    HEAPU8.set(answer.body, body);
});

EM_JS(void, js_print_begin, (), { Module.qmPage.printBegin(); });
EM_JS(void, js_print_sheet, (const std::uint8_t* grey, int width, int height, double inches_wide, double inches_long),
      { Module.qmPage.printSheet(grey, width, height, inches_wide, inches_long); });
EM_JS(void, js_print_end, (int sheets), { Module.qmPage.printEnd(sheets); });

}  // namespace

int page_scene_set() { return js_scene_set(); }

bool page_letter_paper() { return js_letter_paper() != 0; }

bool page_can_speak() { return js_can_speak() != 0; }

bool page_virtual_clock() { return js_virtual_clock() != 0; }

// No script and an empty script differ: a length of -1 gives nothing, a length of 0 gives an empty
// text.
std::optional<std::string> page_key_script() {
    const int length = js_key_script_length();
    if (length < 0) return std::nullopt;
    // One byte more than the text, for the NUL that stringToUTF8 adds; the resize below takes it
    // off again. The other functions that fetch a text by its length do the same.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    js_key_script(text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Cuts the text to fit and always closes it when there is room for a byte: a size of 5 takes 4
// bytes of text and the NUL. With a size of 0 or less out is left untouched.
void put_page_text(const std::string& text, char* out, int size) {
    if (size <= 0) return;
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

std::string page_settings_text(page_settings_source source) {
    const int length = js_settings_length(source);
    // A text beyond the limit is refused whole, not cut, so that no half of a setting is read. The
    // test for a negative length comes first because the cast would turn it into a huge number.
    if (length <= 0 || static_cast<std::size_t>(length) > SETTINGS_FILE_LIMIT) return "";
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    js_settings(source, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void page_object_names(const std::string& names) { js_object_names(names.c_str()); }

void page_program_ended(int status, const std::string& text) { js_program_ended(status, text.c_str()); }

void page_set_video(const std::uint8_t* video, int bytes) { js_set_video(video, bytes); }

void page_present(const std::uint8_t* rgba, std::uint32_t border, int x, int y, int w, int h) {
    // The cast keeps the 32 bits, but the page sees a signed number: 0xFF000000 arrives as
    // -16777216.
    js_present(rgba, static_cast<int>(border), x, y, w, h);
}

void page_panel(const std::vector<std::int32_t>& numbers, const std::vector<std::uint8_t>& pixels,
                const std::string& names) {
    // The sizes go along because a bare address does not tell the page where each array ends.
    js_panel(numbers.data(), static_cast<int>(numbers.size()), pixels.data(), static_cast<int>(pixels.size()),
             names.c_str(), static_cast<int>(names.size()));
}

// The program is suspended in this call, so keys can reach the page while it waits.
void page_wait_keys(int timeout_ms) { js_wait_keys(timeout_ms); }

// Any negative number from the page means that no key is waiting; 0 is passed on as a code.
std::optional<int> page_take_key() {
    const int code = js_take_key();
    if (code < 0) return std::nullopt;
    return code;
}

bool page_take_keep() { return js_take_keep() != 0; }

bool page_reading_drives() { return js_reading_drives() != 0; }

void page_set_num_lock(bool on) { js_set_num_lock(on ? 1 : 0); }

double page_now_ms() { return js_now_ms(); }

std::string page_origin() {
    const int length = js_origin_length();
    // An origin longer than the limit gives an empty text, the same as no origin at all.
    if (length <= 0 || length > PAGE_ORIGIN_LIMIT) return "";
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    js_origin(text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

double page_ms_since_midnight() { return js_ms_since_midnight(); }

double page_day() { return js_day(); }

// Unlike a busy loop, this hands control back to the browser until the time is up.
void page_sleep_ms(unsigned ms) { emscripten_sleep(ms); }

void page_speaker(int hz) { js_speaker(hz); }

void page_tone(int hz, int ms) { js_tone(hz, ms); }

void page_say(const std::string& text) { js_say(text.c_str()); }

void page_speech_language(const std::string& tag) { js_speech_language(tag.c_str()); }

std::vector<std::string> page_languages() {
    // A few tags are enough to choose by; a longer list is not read.
    const int length = js_languages_length();
    if (length <= 0 || length > 1024) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    js_languages(text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    std::vector<std::string> tags;
    for (std::size_t at = 0; at < text.size();) {
        // find gives npos for the last tag, which min turns into the end of the text. Two blanks
        // in a row give an empty piece that is passed over: "uk  en-GB" gives "uk" and "en-GB".
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) tags.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return tags;
}

void page_script_done(const std::string& sounds) { js_script_done(sounds.c_str()); }

void page_stdout(std::string_view text) { js_stdout(text.data(), static_cast<int>(text.size())); }

// The paths cross as one text with a line break between them, so a path must not hold one. With
// fresh set, the first path is also handed over in a list of its own, so the order of paths
// matters then. Only an answer of 1 counts as done.
bool page_commit(const std::vector<std::string>& paths, bool fresh) {
    std::string lines;
    for (const std::string& path : paths) lines += (lines.empty() ? "" : "\n") + path;
    return js_commit(lines.c_str(), fresh ? 1 : 0) == 1;
}

namespace {

// Headers one a line, "Name: value"; a line break in either would make two
// of one, so such a header is not sent.
std::string header_lines(const http_request& request) {
    std::string headers;
    for (const auto& [name, value] : request.headers)
        if ((name + value).find_first_of("\r\n") == std::string::npos) headers += name + ": " + value + "\n";
    return headers;
}

// A limit of 0 means that the request sets none of its own. Both that and a larger limit than the
// page allows come out as PAGE_ANSWER_LIMIT.
int answer_limit(const http_request& request) {
    return request.answer_limit == 0 || request.answer_limit > PAGE_ANSWER_LIMIT
               ? PAGE_ANSWER_LIMIT
               : static_cast<int>(request.answer_limit);
}

// The answer of status whose ETag and body are etag_size and body_size
// bytes long, copied out by copy(etag, etag_size + 1, body); no answer
// when the sizes are beyond limit.
template <typename Copy>
http_response answer_of(int status, int etag_size, int body_size, int limit, const Copy& copy) {
    http_response response;
    // The sizes come from the page, so they are tested before they are used to make buffers. A
    // refused answer leaves response as it was first made, without the status that the page gave.
    if (etag_size < 0 || body_size < 0 || body_size > limit) return response;
    response.status = status;
    std::string etag(static_cast<std::size_t>(etag_size) + 1, '\0');
    response.body.resize(static_cast<std::size_t>(body_size));
    // The buffers are made to the reported sizes first, since copy writes straight into them. The
    // ETag has one byte more for its NUL, which is cut off afterwards.
    copy(etag.data(), etag_size + 1, response.body.data());
    etag.resize(static_cast<std::size_t>(etag_size));
    response.etag = std::move(etag);
    return response;
}

}  // namespace

// The exchange runs in two steps: the first call waits and reports the status and sizes, the
// second copies the answer the page has kept. No other exchange may come between them, or the
// sizes would belong to a different answer.
http_response page_exchange(const http_request& request) {
    const std::string headers = header_lines(request);
    const int limit = answer_limit(request);
    int sizes[2] = {0, 0};
    const int status = js_drive_exchange(request.method.c_str(), request.url.c_str(), headers.c_str(),
                                         request.body.data(), static_cast<int>(request.body.size()), limit, sizes);
    return answer_of(status, sizes[0], sizes[1], limit, js_drive_answer);
}

namespace {

// The requests as the page's call takes them, and their answers' sizes.
// Made and read in functions of their own that never wait, so that only
// the call itself is resumable.
struct together_call {
    // These own the header texts, and header_texts points into them, so this vector must not
    // change once those pointers are taken.
    std::vector<std::string> headers;
    // methods, urls and bodies point into the caller's requests, which have to stay unchanged
    // until the call is over.
    std::vector<const char*> methods, urls, header_texts;
    std::vector<const std::uint8_t*> bodies;
    // statuses has one entry for each request, and sizes has two: the ETag's length, then the
    // body's.
    std::vector<int> lengths, limits, statuses, sizes;
};

[[gnu::noinline]] void prepare(std::span<const http_request> requests, together_call& call) {
    const std::size_t n = requests.size();
    call.headers.reserve(n);
    for (const http_request& request : requests) {
        call.headers.push_back(header_lines(request));
        call.methods.push_back(request.method.c_str());
        call.urls.push_back(request.url.c_str());
        call.bodies.push_back(request.body.data());
        call.lengths.push_back(static_cast<int>(request.body.size()));
        call.limits.push_back(answer_limit(request));
    }
    // The pointers are taken only when every text is in its final place. A short string keeps its
    // characters inside the string object, so a move of the vector would leave earlier pointers
    // dangling.
    for (const std::string& text : call.headers) call.header_texts.push_back(text.c_str());
    // The page writes into these through bare addresses, so they need their full length
    // beforehand: three requests take 3 statuses and 6 sizes.
    call.statuses.assign(n, 0);
    call.sizes.assign(2 * n, 0);
}

[[gnu::noinline]] std::vector<http_response> answers_of(const together_call& call) {
    std::vector<http_response> answers;
    answers.reserve(call.statuses.size());
    // Answers come in the order of the requests, the third reading sizes[4] and sizes[5]. Each is
    // held to its own request's limit, so one that is too long does not affect the others.
    for (std::size_t i = 0; i < call.statuses.size(); ++i)
        answers.push_back(answer_of(call.statuses[i], call.sizes[2 * i], call.sizes[2 * i + 1], call.limits[i],
                                    [i](char* etag, int etag_size, std::uint8_t* body) {
                                        // The lambda adds the index, so that answer_of can use the
                                        // same three-argument copy as for a single exchange.
                                        js_drive_answer_at(static_cast<int>(i), etag, etag_size, body);
                                    }));
    return answers;
}

}  // namespace

std::vector<http_response> page_exchange_together(std::span<const http_request> requests) {
    // An empty list returns at once, without a call to the page or a wait.
    if (requests.empty()) return {};
    together_call call;
    // call stays in this function over the wait, which keeps the arrays and header texts alive
    // while the page works; answers_of may read it only after the exchange has returned.
    prepare(requests, call);
    js_drive_exchange_together(static_cast<int>(requests.size()), call.methods.data(), call.urls.data(),
                               call.header_texts.data(), call.bodies.data(), call.lengths.data(), call.limits.data(),
                               call.statuses.data(), call.sizes.data());
    return answers_of(call);
}

void page_print_begin() { js_print_begin(); }

void page_print_sheet(const std::uint8_t* grey, int width, int height, double inches_wide, double inches_long) {
    js_print_sheet(grey, width, height, inches_wide, inches_long);
}

void page_print_end(int sheets) { js_print_end(sheets); }

}  // namespace qm
