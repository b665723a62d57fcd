// SPDX-License-Identifier: GPL-3.0-or-later
// The check of a class drive's server against a folder held in memory that
// answers as a WebDAV server would, well or in one of the ways a server
// loses saves: the verdict, its sentences (in English and, from the program
// disk's catalogue, in other languages), and that the check leaves the
// folder as it found it.
#include "app/drive_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using qm::http_request;
using qm::http_response;

// How the folder's server behaves.
enum class serving {
    WELL,                // each condition checked against what is there
    IGNORES_CONDITIONS,  // every PUT taken
    RACES,               // saves sent together are each checked against what was there before any
    NO_ETAGS,            // the listing gives no ETags
    ANSWERS_NOTHING,     // no answer at all
};

// Stands in for the network: single requests come in through exchange, batches through
// exchange_together, and both let holds judge the condition before apply reads or changes files.
// Everything stored lasts as long as the object, so a test can look at what was left behind.
struct MemoryFolder : qm::HttpTransport {
    serving how;
    // A sorted map, so the listing gives files in name order. The ETag is stored with its
    // quotation marks, just as it goes into the listing and is compared with If-Match.
    std::map<std::string, std::pair<std::string, std::vector<std::uint8_t>>> files;  // name: ETag, bytes
    // One counter for all names, never set back: a name removed and saved again gets a new ETag,
    // so a condition on the old version cannot match by chance.
    int versions = 0;
    // Counts batches, not the requests in them.
    int together_calls = 0;
    explicit MemoryFolder(serving h) : how(h) {}

    // Matches the header name exactly, capitals included, and returns the first hit. A missing
    // header gives an empty string, which holds reads as no condition sent.
    static std::string header(const http_request& r, const std::string& name) {
        for (const auto& [k, v] : r.headers)
            if (k == name) return v;
        return {};
    }
    static std::string name_of(const std::string& url) { return url.substr(url.rfind('/') + 1); }

    // Whether the request's condition holds on files.
    bool holds(const http_request& r, const decltype(files)& on) const {
        if (how == serving::IGNORES_CONDITIONS) return true;
        // Looks in the map passed in rather than in files, so that a batch can be judged against
        // an earlier state of the folder.
        const auto at = on.find(name_of(r.url));
        // This condition holds only while the name is free.
        if (header(r, "If-None-Match") == "*") return at == on.end();
        const std::string match = header(r, "If-Match");
        // With neither header the result is false, so a plain PUT or DELETE is refused unless
        // conditions are ignored. A name that is not there fails If-Match too.
        return !match.empty() && at != on.end() && at->second.first == match;
    }
    // The caller decides the condition beforehand. PROPFIND and GET are answered before it is
    // looked at, so reading works whatever its value.
    http_response apply(const http_request& r, bool condition_holds) {
        http_response a;
        const std::string name = name_of(r.url);
        if (r.method == "PROPFIND") {
            // The listing opens with the folder itself, marked as a collection and without an
            // ETag; the files follow as entries with an empty resourcetype.
            std::string xml =
                "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/dav/</D:href><D:propstat><D:prop>"
                "<D:resourcetype><D:collection/></D:resourcetype></D:prop></D:propstat></D:response>";
            for (const auto& [file, held] : files) {
                xml += "<D:response><D:href>/dav/" + file + "</D:href><D:propstat><D:prop><D:resourcetype/>";
                // The whole element is left out, not sent empty.
                if (how != serving::NO_ETAGS) xml += "<D:getetag>" + held.first + "</D:getetag>";
                xml += "<D:getcontentlength>" + std::to_string(held.second.size()) +
                       "</D:getcontentlength></D:prop></D:propstat></D:response>";
            }
            xml += "</D:multistatus>";
            a.status = 207;
            a.body.assign(xml.begin(), xml.end());
        } else if (r.method == "GET") {
            const auto at = files.find(name);
            a.status = at == files.end() ? 404 : 200;
            if (at != files.end()) a.body = at->second.second;
        } else if (!condition_holds) {
            // Refusing here, ahead of the PUT and DELETE branches, leaves files and the version
            // counter untouched.
            a.status = 412;
        } else if (r.method == "PUT") {
            // The counter goes up before use, so the first save is "v1". An overwrite also gets a
            // new version, and the same 201 as a new file.
            files[name] = {"\"v" + std::to_string(++versions) + "\"", r.body};
            a.status = 201;
        } else if (r.method == "DELETE") {
            files.erase(name);
            a.status = 204;
        }
        return a;
    }
    http_response exchange(const http_request& r) override {
        // Returns before files is touched, with a response nobody filled in.
        if (how == serving::ANSWERS_NOTHING) return {};
        return apply(r, holds(r, files));
    }
    std::vector<http_response> exchange_together(std::span<const http_request> requests) override {
        ++together_calls;
        if (how != serving::RACES) return HttpTransport::exchange_together(requests);
        // Copied once, before the loop. If four requests each ask for the same free name with
        // If-None-Match: *, all four find it free here and get 201, while files ends up with the
        // last one's bytes as "v4" if none were saved before.
        const auto before = files;
        std::vector<http_response> answers;
        // Judged on the copy but applied to the real files; answers keep the order of the
        // requests.
        for (const http_request& r : requests) answers.push_back(apply(r, holds(r, before)));
        return answers;
    }
};

// The expected texts spell out 20 rounds and 4 machines, so they must change along with those
// numbers.
TEST(DriveCheck, SavesKeptApartPassAndEveryWayOfLosingOneIsFlagged) {
    const struct {
        serving how;
        qm::drive_check verdict;
        std::vector<const char*> said;
    } cases[] = {
        {serving::WELL,
         qm::drive_check::KEEPS_SAVES_APART,
         {"Simultaneous saves: kept apart (20 rounds of 4 machines saving one new name at once).\n"
          "ETags in the listing: given.\n"
          "An overwrite of a changed file: refused, as it must be.\n"
          "This server keeps simultaneous saves apart: it is safe for a class's drives.\n"}},
        {serving::IGNORES_CONDITIONS,
         qm::drive_check::LOSES_SAVES,
         {"Simultaneous saves: FAILED. In 20 of 20 rounds", "took a save held to a version no longer there",
          "This server does NOT keep simultaneous saves apart"}},
        // Only saves that really arrive together show this server's fault.
        {serving::RACES,
         qm::drive_check::LOSES_SAVES,
         {"Simultaneous saves: FAILED. In 20 of 20 rounds", "An overwrite of a changed file: refused",
          "This server does NOT keep simultaneous saves apart"}},
        {serving::NO_ETAGS,
         qm::drive_check::LOSES_SAVES,
         {"Simultaneous saves: kept apart", "ETags in the listing: MISSING.", "does NOT keep"}},
        {serving::ANSWERS_NOTHING,
         qm::drive_check::UNREACHABLE,
         {"No WebDAV folder answered at http://127.0.0.1:1/dav/ (no answer).\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how));
        // A new folder for each case, so no files, versions or batch counts carry over.
        MemoryFolder folder(c.how);
        std::string said;
        int paused = 0;
        const qm::Catalogue english;
        const qm::drive_check verdict =
            qm::check_drive("http://127.0.0.1:1/dav/", folder,
                            {[&](std::string_view text) { said += text; }, [&](unsigned) { ++paused; }, english});
        EXPECT_EQ(verdict, c.verdict) << said;
        // Each fragment must occur somewhere in the report; their order is not checked.
        for (const char* part : c.said) EXPECT_NE(said.find(part), std::string::npos) << part << "\n" << said;
        // This case's single entry is the entire report, its literals joined into one string, so
        // an extra or missing sentence fails as well.
        if (c.how == serving::WELL) {
            EXPECT_EQ(said, c.said[0]);
        }
        // Strong ETags need no wait; the check's files are gone again (but
        // for those it cannot hold a removal to a version of).
        EXPECT_EQ(paused, 0);
        // Without ETags in the listing files are expected to remain; in the unanswered case none
        // were ever stored.
        EXPECT_EQ(folder.files.empty(), c.how != serving::NO_ETAGS) << folder.files.size();
        // One batch for each round, and none when the folder never answered.
        EXPECT_EQ(folder.together_calls, c.how == serving::ANSWERS_NOTHING ? 0 : qm::DRIVE_CHECK_ROUNDS);
    }
}

// Reports are compared whole, so sentence order and line breaks count too.
TEST(DriveCheck, TheReportIsInTheCataloguesLanguageEachSentenceWhole) {
    const std::string bytes =
        qm::test::slurp(std::filesystem::path(QUILLMERE_SOURCE_DIR) / "data" / qm::CATALOGUE_FILE);
    const struct {
        const char* language;
        serving how;
        const char* said;
    } cases[] = {
        // English breaks its long sentences where it always has.
        {"en", serving::IGNORES_CONDITIONS,
         "Simultaneous saves: FAILED. In 20 of 20 rounds of 4 machines saving one new name at once,\n"
         "more than one was told its save was kept, or what the server kept was none of them.\n"
         "ETags in the listing: given.\n"
         "An overwrite of a changed file: FAILED. The server took a save held to a version no longer there.\n"
         "This server does NOT keep simultaneous saves apart: two children saving the same name at once\n"
         "can lose one picture. Use another server for the class's drives.\n"},
        {"de", serving::WELL,
         "Gleichzeitiges Speichern: sauber getrennt (20 Runden, in denen 4 Rechner gleichzeitig unter einem neuen "
         "Namen speicherten).\n"
         "ETags in der Ordnerliste: vorhanden.\n"
         "Überschreiben einer geänderten Datei: abgewiesen, wie es sein muss.\n"
         "Dieser Server hält gleichzeitiges Speichern sauber getrennt: Er eignet sich für die Laufwerke einer "
         "Klasse.\n"},
        {"uk", serving::IGNORES_CONDITIONS,
         "Одночасні збереження: ПОМИЛКА. У 20 з 20 раундів одночасного збереження під одним новим ім'ям (кількість "
         "комп'ютерів: 4) більш ніж одному повідомили, що його збереження прийнято, або сервер зберіг те, що не "
         "належало жодному з них.\n"
         "ETag у списку: є.\n"
         "Перезапис зміненого файлу: ПОМИЛКА. Сервер прийняв збереження, прив'язане до версії, якої вже немає.\n"
         "Цей сервер НЕ розділяє одночасні збереження: якщо двоє дітей одночасно збережуть малюнок під тим самим "
         "ім'ям, один малюнок може загубитися. Для дисководів класу використайте інший сервер.\n"},
        {"uk", serving::ANSWERS_NOTHING,
         "За адресою http://127.0.0.1:1/dav/ не відповіла жодна тека WebDAV (немає відповіді).\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The same bytes are parsed anew for each case, picking out that case's language.
        const qm::Catalogue words = qm::parse_catalogue(bytes, c.language).catalogue;
        MemoryFolder folder(c.how);
        std::string said;
        // The verdict is dropped and pauses do nothing, since only the text matters here.
        qm::check_drive("http://127.0.0.1:1/dav/", folder,
                        {[&](std::string_view text) { said += text; }, [](unsigned) {}, words});
        EXPECT_EQ(said, c.said);
    }
}

TEST(DriveCheck, ItsWordsAreTheProgramDisksCatalogueOrEnglish) {
    const qm::test::TempDir dir("drive-check-words");
    const std::string bytes =
        qm::test::slurp(std::filesystem::path(QUILLMERE_SOURCE_DIR) / "data" / qm::CATALOGUE_FILE);
    dir.file(qm::CATALOGUE_FILE, bytes);
    // The English sentence, without its line break, is what the translation is looked up by; the
    // line returned ends with one.
    const char* english = "ETags in the listing: given.";
    EXPECT_EQ(qm::drive_check_line(qm::drive_check_words(dir.path.string(), "de"), english),
              "ETags in der Ordnerliste: vorhanden.\n");
    // A language the catalogue lacks, or no catalogue at all: English.
    EXPECT_EQ(qm::drive_check_line(qm::drive_check_words(dir.path.string(), "xx"), english),
              std::string(english) + "\n");
    // The folder "none" is never created, so there is no catalogue to read there.
    EXPECT_EQ(qm::drive_check_line(qm::drive_check_words((dir.path / "none").string(), "de"), english),
              std::string(english) + "\n");
}

}  // namespace
