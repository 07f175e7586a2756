// What the tests of the archive engine share: a fresh disk with a small tree, and an owner that takes notes.
#pragma once

#include "tests/support/archive/memory_disk.h"
#include "wrapzo/archive.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace wrapzo::test {

using Tree = std::map<std::string, std::string>;
using Names = std::vector<std::string>;
using Notes = std::vector<std::pair<unsigned long, std::string>>;

class Owner : public CBvArchiveProgress {
public:
    int WINAPI OnError(unsigned long code) override
    {
        errors.emplace_back(code, name_);
        return 0;
    }

    int WINAPI OnNotify(unsigned long code) override
    {
        notes.emplace_back(code, name_);
        if (code != BV_NOTIFY_ASK_REPLACE && code != BV_NOTIFY_ASK_READ_ONLY)
            return 0;
        questions.push_back(notes.back());
        if (!answers.empty()) {
            SetState(answers.front());
            answers.pop_front();
        }
        return 0;
    }

    int WINAPI AddProgress(unsigned long low, long high) override
    {
        if (blocks_before_cancel-- == 0)
            SetState(BV_E_CANCELLED);
        return CBvArchiveProgress::AddProgress(low, high);
    }

    long long total() const { return entry_size_; }
    long long done() const { return running_count_; }
    unsigned long last_error() const { return errors.empty() ? 0 : errors.back().first; }

    Notes notes, questions, errors;
    std::deque<HRESULT> answers;
    long blocks_before_cancel = -1;
};

// Bytes that do not compress.
inline std::string noise(std::size_t size, std::uint32_t seed = 1)
{
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>((seed = seed * 1664525 + 1013904223) >> 24);
    return bytes;
}

class ArchiveTest : public testing::Test {
protected:
    static constexpr const char* path = "C:\\pack.ach";

    ArchiveTest()
    {
        disk = {};
        disk.put("data\\a.txt", std::string(3000, 'a'));
        disk.put("data\\b.bin", noise(5000));
        disk.put("data\\sub\\a.txt", "below");
        disk.put("data\\z.nil");
        disk.put("stub.exe", noise(700, 2));
        disk.put_folder("out");
    }

    // Opens an archive, lets `work` at it and closes it; the first failure, or else the result of Close.
    HRESULT with_archive(unsigned long mode, const std::function<HRESULT()>& work, const char* file = path)
    {
        HRESULT result = archive.Open(file, mode, &owner);
        if (SUCCEEDED(result))
            result = work();
        const HRESULT closed = archive.Close();
        return FAILED(result) ? result : closed;
    }

    HRESULT add(const char* what, unsigned long flags = 0, unsigned long compression = BV_COMPRESSION_DEFLATE)
    {
        return archive.AddEntryToArchive(what, compression, 6, flags, nullptr);
    }

    void pack(const char* what = "data", unsigned long compression = BV_COMPRESSION_DEFLATE)
    {
        ASSERT_EQ(with_archive(BV_ARCHIVE_CREATE, [&] { return add(what, 0, compression); }), S_OK);
    }

    HRESULT split(long long bytes, const char* file = path)
    {
        return with_archive(BV_ARCHIVE_VOLUMES, [&] { return archive.SplitArchive(bytes, 0); }, file);
    }

    HRESULT join(const char* package, const char* file = path)
    {
        return with_archive(BV_ARCHIVE_PACKAGE, [&] { return archive.CreateSEA(package, "stub.exe", 0); }, file);
    }

    HRESULT extract(const char* file = path, unsigned long flags = 0)
    {
        return with_archive(BV_ARCHIVE_READ, [&] { return archive.ExtractAll("out", flags); }, file);
    }

    // What an archive holds, by way of a folder of its own.
    Tree unpacked(const char* file = path)
    {
        const std::string folder = disk.put_folder("unpacked").path;
        CArchive2 reader;
        EXPECT_EQ(reader.Open(file, BV_ARCHIVE_READ, nullptr), S_OK);
        EXPECT_EQ(reader.ExtractAll(folder.c_str(), 0), S_OK);
        const Tree tree = disk.tree(folder);
        std::erase_if(disk.nodes, [&](const auto& node) { return node.second.path.starts_with(folder); });
        return tree;
    }

    static Tree data_tree()
    {
        Tree tree{{"data\\", ""}};
        for (const auto& [name, content] : disk.tree("data"))
            tree["data\\" + name] = content;
        return tree;
    }

    static Names names(const char* file = path)
    {
        CArchive2 reader;
        reader.Open(file, BV_ARCHIVE_READ, nullptr);
        Names found;
        for (char name[260]; reader.GetEntryName(found.size(), name, sizeof name);)
            found.push_back(name);
        return found;
    }

    Owner owner;
    CArchive2 archive;
};

} // namespace wrapzo::test
