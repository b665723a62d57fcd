// SPDX-License-Identifier: GPL-3.0-or-later
// Part files: what stands at a name is replaced only when asked and only
// when it is a file or a link (never what a link points to), a part file
// that does not take its name leaves nothing, stale ones are cleaned, and
// the one rule for a file name made from a title.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/safe_write.h"
#include "test_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// The names in a folder, the hidden ones too.
std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::unique_ptr<PartFile> part_with(const fs::path& dir, const std::string& text) {
    std::unique_ptr<PartFile> part = PartFile::create(dir.string());
    if (part) std::fputs(text.c_str(), part->stream());
    return part;
}

TEST(SafeWrite, WhatStandsAtTheNameDecidesTheCommit) {
    test::TempDir dir("safe-write");
    const fs::path d = dir.path;
    dir.file("victim", "the user's");
    const struct {
        const char* what;
        std::function<void()> make;  // what stands at "out" first
        commit_mode mode;
        commit_result result;
        fs::file_type after;  // what stands at "out" afterwards
    } cases[] = {
        {"nothing, never replacing", [] {}, commit_mode::never_replace, commit_result::done, fs::file_type::regular},
        {"a file, never replacing", [&] { dir.file("out", "old"); }, commit_mode::never_replace,
         commit_result::name_taken, fs::file_type::regular},
        {"a link, never replacing", [&] { fs::create_symlink(d / "victim", d / "out"); }, commit_mode::never_replace,
         commit_result::name_taken, fs::file_type::symlink},
        {"a file, replacing", [&] { dir.file("out", "old"); }, commit_mode::replace, commit_result::done,
         fs::file_type::regular},
        {"a link, replacing", [&] { fs::create_symlink(d / "victim", d / "out"); }, commit_mode::replace,
         commit_result::done, fs::file_type::regular},
        {"a dangling link, replacing", [&] { fs::create_symlink(d / "gone", d / "out"); }, commit_mode::replace,
         commit_result::done, fs::file_type::regular},
        {"a folder, replacing", [&] { fs::create_directory(d / "out"); }, commit_mode::replace, commit_result::failed,
         fs::file_type::directory},
        {"a pipe, replacing", [&] { ::mkfifo((d / "out").c_str(), 0600); }, commit_mode::replace, commit_result::failed,
         fs::file_type::fifo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(d / "out");
        c.make();
        {
            std::unique_ptr<PartFile> part = part_with(d, "new");
            ASSERT_TRUE(part);
            EXPECT_EQ(part->commit("out", c.mode), c.result);
        }
        EXPECT_EQ(fs::symlink_status(d / "out").type(), c.after);
        if (c.result == commit_result::done) {
            EXPECT_EQ(test::slurp(d / "out"), "new");
        }
        if (c.result == commit_result::name_taken && c.after == fs::file_type::regular) {
            EXPECT_EQ(test::slurp(d / "out"), "old");
        }
        // Never what a link points to; and no part file is left either way.
        EXPECT_EQ(test::slurp(d / "victim"), "the user's");
        EXPECT_EQ(entries(d), (std::vector<std::string>{"out", "victim"}));
    }
    fs::remove_all(d / "out");
    EXPECT_EQ(write_whole((d / "victim").string(), {'x'}, commit_mode::never_replace), commit_result::name_taken);
    EXPECT_EQ(test::slurp(d / "victim"), "the user's");
}

TEST(SafeWrite, AFreeNameIsTakenWithoutReplacingAnything) {
    test::TempDir dir("free-name");
    dir.file("Tax return.pdf", "the user's");
    fs::create_symlink(dir.path / "elsewhere", dir.path / "Tax return-2.pdf");
    std::unique_ptr<PartFile> part = part_with(dir.path, "book");
    const auto name = [](int n) {
        std::string file = "Tax return";
        if (n > 1) file.append("-").append(std::to_string(n));
        return file.append(".pdf");
    };
    EXPECT_EQ(part->commit_free_name(name, 9999), "Tax return-3.pdf");
    EXPECT_EQ(test::slurp(dir.path / "Tax return.pdf"), "the user's");
    EXPECT_EQ(test::slurp(dir.path / "Tax return-3.pdf"), "book");
    EXPECT_FALSE(fs::exists(dir.path / "elsewhere"));
    // Every name taken: nothing is named and the part file goes.
    part = part_with(dir.path, "more");
    EXPECT_EQ(part->commit_free_name(name, 2), std::nullopt);
    part.reset();
    EXPECT_EQ(entries(dir.path).size(), 3u);
}

TEST(SafeWrite, APartFileCutShortOrCutOffLeavesNothingBehind) {
    test::TempDir dir("part-cut");
    dir.file("out", "old");
    {
        // Written, then given up: the part file goes, the old file stays.
        std::unique_ptr<PartFile> part = part_with(dir.path, "half");
        ASSERT_TRUE(part);
        EXPECT_TRUE(fs::exists(part->path()));
        EXPECT_TRUE(is_part_name(fs::path(part->path()).filename().string()));
    }
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"out"});
    EXPECT_EQ(test::slurp(dir.path / "out"), "old");
    // Cut to the length asked for (a PDF's page taken back).
    std::unique_ptr<PartFile> part = part_with(dir.path, "whole and more");
    ASSERT_TRUE(part->finish(5));
    EXPECT_EQ(part->commit("out", commit_mode::replace), commit_result::done);
    EXPECT_EQ(test::slurp(dir.path / "out"), "whole");
    // No folder to write into.
    EXPECT_FALSE(PartFile::create((dir.path / "missing").string()));
}

TEST(SafeWrite, StalePartFilesOfTheProgramsOwnPatternAreRemoved) {
    test::TempDir dir("stale");
    const auto age = [&](const std::string& name, std::chrono::hours hours) {
        dir.file(name, "left");
        fs::last_write_time(dir.path / name, fs::file_time_type::clock::now() - hours);
    };
    age(".qm-save-0123456789abcdef.tmp", std::chrono::hours(2));  // a run cut off long ago
    age(".qm-save-fedcba9876543210.tmp", std::chrono::hours(0));  // another run, writing now
    age(".qm-save-notmine.tmp", std::chrono::hours(2));           // not the pattern
    age("picture.png", std::chrono::hours(2));
    std::unique_ptr<PartFile> part = PartFile::create(dir.path.string());
    ASSERT_TRUE(part);
    const std::string own = fs::path(part->path()).filename().string();
    std::vector<std::string> expected{".qm-save-fedcba9876543210.tmp", ".qm-save-notmine.tmp", own, "picture.png"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(dir.path), expected);
}

TEST(SafeWrite, OneRuleMakesAFileNameFromATitle) {
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"Tax return", "Tax return"},
        {"Our Farm (1)", "Our Farm _1_"},
        {"../../etc/passwd", "______etc_passwd"},
        {".hidden", "_hidden"},
        {"zoo - Farm - A", "zoo - Farm - A"},
        {"trailing   ", "trailing"},
        {"", "fallback"},
        {"   ", "fallback"},
        {"caf\xc3\xa9", "cafe"},
        {"\xc5\xbb\xc3\xb3\xc5\x82w \xc2\xbb"
         "x",
         "Zolw _x"},
        {"\xd0\xba\xd1\x96\xd1\x82", "fallback"},
        {"tab\there", "tab_here"},
    };
    for (const auto& c : cases) EXPECT_EQ(file_name_from(c.text, "fallback"), c.name) << c.text;
}

}  // namespace
}  // namespace qm
