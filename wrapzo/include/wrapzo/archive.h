// The archive engine: archives, self-extracting packages and volumes. It needs no BvKernel_Initialize.
//
// The classes are exported under the names that GCC gives them. An object serves one thread and one archive at a time.
// Failures are reported to the progress object and returned; an operation in the wrong mode gives E_FAIL.
//
// A pattern is "*.*", "*suffix", "prefix*" or an exact name, of two characters or more (else BV_E_BUFFER_TOO_SMALL).
// It is compared, ignoring case, with an entry's whole name and with its file-name part. An exact name selects only its
// first match. The forms with `first` and `count` select consecutive entries; a null count or one below 1 means one.
#pragma once

#include "wrapzo/archive_progress.h"

#ifndef _WIN32
typedef struct {
    uint32_t dwLowDateTime, dwHighDateTime;
} FILETIME;
#endif

// The modes of Open. Those that rewrite the archive do so in a file beside it, which replaces it at Close.
enum : unsigned long {
    BV_ARCHIVE_CREATE,
    BV_ARCHIVE_READ,
    BV_ARCHIVE_APPEND,
    BV_ARCHIVE_DELETE,
    BV_ARCHIVE_PACKAGE,
    BV_ARCHIVE_VOLUMES
};

enum : unsigned long { BV_COMPRESSION_STORED, BV_COMPRESSION_DEFLATE };

enum : unsigned long {
    BV_ADD_SUBFOLDERS = 1, // a pattern also takes the sub-folders that match, each with its whole tree
    BV_ADD_NO_TOTAL = 2,   // announce the name without a size
    BV_ADD_REPLACE = 4,    // replace entries of the same name without asking
    BV_ADD_WRITABLE = 8    // store files without the read-only attribute
};

enum : unsigned long {
    BV_EXTRACT_FLAT = 1,      // put all files directly into the destination
    BV_EXTRACT_OVERWRITE = 4, // without asking; SplitSEA takes it too
    BV_EXTRACT_NO_TOTAL = 8   // announce a pattern without a size
};

// A flag of SplitArchive, MergeArchive and DeleteEntryFromArchive: report progress without sizes.
enum : unsigned long { BV_REWRITE_NO_TOTAL = 1 };

namespace wrapzo {
struct ArchiveState;
}

class CArchive2 : public CBvHeapObject {
public:
    CArchive2();
    CArchive2(const CArchive2&) = delete;
    CArchive2& operator=(const CArchive2&) = delete;

    // Writes nothing: what was not closed is given up.
    virtual ~CArchive2();

    // `progress` may be null, and must last until Close. BV_E_NOT_AN_ARCHIVE when the end record or the directory is
    // missing or damaged, and for appending to or deleting from an archive in volumes.
    HRESULT WINAPI Open(const char* path, unsigned long mode, CBvArchiveProgress* progress);

    // Finishes the mode's work. 1 when a rewrite had nothing to change. A rewrite that fails leaves the old archive.
    HRESULT WINAPI Close();

    // Adds a file, a folder with its tree, or what matches a pattern in a folder, named from the path's last component
    // on. `store_as`, which may be null, is a folder name for a single file. 1 when the path names nothing.
    // After a failure or cancel the entries added before it still count at Close, and the entry that was being replaced
    // stays as it was. To give up an append as a whole, destroy the object without Close.
    HRESULT WINAPI AddEntryToArchive(const char* path, unsigned long compression, unsigned long level,
                                     unsigned long flags, const char* store_as);

    // The bytes that such an add would read, and the entries that it would make.
    HRESULT WINAPI GetSizeAddEntry(const char* path, long long& size, unsigned long flags);
    HRESULT WINAPI GetCountAddEntry(const char* path, long& count, unsigned long flags);

    // All the IsSpaceFor functions answer 0 when there is enough space, and 1 when there is not.
    HRESULT WINAPI IsSpaceForAddEntry(const char* path, unsigned long flags);

    // The comment, of at most 1023 characters, for the next end record that is written. Ignored when reading.
    HRESULT WINAPI AddVolumeComment(const char* comment);

    // BV_E_BUFFER_TOO_SMALL when the comment does not fit.
    HRESULT WINAPI GetVolumeComment(char* out, unsigned out_chars);

    // Replaces the comment of an archive file in place, without Open.
    HRESULT WINAPI Annotate(const char* archive_path, const char* comment);

    // The number of entries; -1 when nothing is open or the archive is being created.
    int WINAPI GetArchiveCount();

    // The size of the file and its volumes; -1 when nothing is open.
    long long WINAPI GetArchiveSize();

    // The times of the archive file; untouched when nothing is open.
    HRESULT WINAPI GetCreateTime(FILETIME& time);
    HRESULT WINAPI GetModifyTime(FILETIME& time);

    // The number of files that make up the archive; 0 when nothing is open.
    int WINAPI GetMultiVolumeStatus();

    // Not 0 when the archive stands behind an extractor.
    int WINAPI GetArchiveSEAStatus();

    // Whether an entry has this whole name, ignoring case.
    int WINAPI IsEntryInArchive(const char* name);

    // By index these answer 1, or 0 when there is no such entry. The CRC is that of the stored bytes.
    int WINAPI GetEntryName(int index, char* out, unsigned out_chars);
    int WINAPI GetEntryUncompressedSize(int index, long long& size);
    int WINAPI GetEntryCompressedSize(int index, long long& size);
    int WINAPI GetEntryCompressionType(int index, int& compression);
    int WINAPI GetEntryCRC32(int index, int& crc);
    int WINAPI GetEntryFileAttributes(int index, int& attributes);
    int WINAPI GetEntryFileTime(int index, FILETIME& time);

    // By name they answer 0, or 1 when there is no such entry.
    HRESULT WINAPI GetEntryUncompressedSize(const char* name, long long& size);
    HRESULT WINAPI GetEntryCompressedSize(const char* name, long long& size);
    HRESULT WINAPI GetEntryCompressionType(const char* name, int& compression);
    HRESULT WINAPI GetEntryCRC32(const char* name, int& crc);
    HRESULT WINAPI GetEntryFileAttributes(const char* name, int& attributes);
    HRESULT WINAPI GetEntryFileTime(const char* name, FILETIME& time);

    // The uncompressed size of entries. By index, 1 when none of them exists.
    HRESULT WINAPI GetSizeExtractAll(long long& size);
    HRESULT WINAPI GetSizeExtractEntry(const char* pattern, long long& size, unsigned long flags);
    HRESULT WINAPI GetSizeExtractEntry(int first, int* count, long long& size, unsigned long flags);

    // The destination must be an existing folder.
    HRESULT WINAPI IsSpaceForExtractAll(const char* destination, unsigned long flags);
    HRESULT WINAPI IsSpaceForExtractEntry(const char* pattern, const char* destination, unsigned long flags);
    HRESULT WINAPI IsSpaceForExtractEntry(int first, int* count, const char* destination, unsigned long flags);

    // Extraction ends at the first failure and leaves what it has written. An entry whose name could lead out of the
    // destination gives BV_E_FILE_NAME. Success is 0, but 1 for a pattern that matched nothing and always 1 by index.
    HRESULT WINAPI ExtractAll(const char* destination, unsigned long flags);
    HRESULT WINAPI ExtractEntry(const char* pattern, const char* destination, unsigned long flags);
    HRESULT WINAPI ExtractEntry(int first, int* count, const char* destination, unsigned long flags);

    // Checks stored bytes in the first file against their CRC: BV_E_FILE_CORRUPT when they differ, 0 for one entry that
    // is intact, and 1 when a search came to the end of the directory.
    HRESULT WINAPI ValidateEntry(const char* pattern);
    HRESULT WINAPI ValidateEntry(int index);

    // BV_ARCHIVE_DELETE: marks entries, which Close leaves out; asks for the marks; drops them all.
    HRESULT WINAPI DeleteEntryFromArchive(const char* pattern, unsigned long flags);
    int WINAPI GetEntryDeleteStatus(int index);
    int WINAPI IsDeleteRequested();
    HRESULT WINAPI AbortDeletionProcess();

    // BV_ARCHIVE_PACKAGE: joins an extractor (the stub) and a plain archive. Close copies its volumes, if it has any.
    HRESULT WINAPI GetSizeCreateSEA(const char* stub_path, long long& size);
    HRESULT WINAPI IsSpaceForCreateSEA(const char* package_path, const char* stub_path);
    HRESULT WINAPI CreateSEA(const char* package_path, const char* stub_path, unsigned long flags);

    // Takes a package apart into "Seastub.exe" and the archive under its old name.
    HRESULT WINAPI SplitSEA(const char* destination, unsigned long flags);

    // BV_ARCHIVE_VOLUMES, once for each Open: pack.ach becomes pack.ach, pack2.ach, ... of at most `max_bytes` each,
    // unless extractor and directory alone take more; or they become one file again.
    HRESULT WINAPI SplitArchive(long long max_bytes, unsigned long flags);
    HRESULT WINAPI GetSizeMerge(long long& size);
    HRESULT WINAPI IsSpaceForMerge();
    HRESULT WINAPI MergeArchive(unsigned long flags);

private:
    wrapzo::ArchiveState* state_ = nullptr;
};
