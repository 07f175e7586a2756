// The object through which the archive engine reports, asks, and is paused or cancelled. Derive from it to show
// progress; the base class only counts, and its silence at a question means "replace".
#pragma once

#include "wrapzo/api.h"

#include <atomic>
#include <cstddef>

#ifndef _WIN32
typedef struct HWND__* HWND;
#endif

// What OnNotify receives. The current name is the subject.
enum : unsigned long {
    BV_NOTIFY_ENTRY_DONE = 0,
    BV_NOTIFY_EXTRACTING = 0x0AAAAAA0,
    BV_NOTIFY_ADDING = 0x0AAAAAA1,
    BV_NOTIFY_DELETED = 0x0AAAAAA3,
    BV_NOTIFY_ASK_REPLACE = 0x0AAAAAA4, // a question: the entry or file exists
    BV_NOTIFY_SKIPPED = 0x0AAAAAA5,
    BV_NOTIFY_REPLACED = 0x0AAAAAA6,
    BV_NOTIFY_PHASE = 0x0AAAAAA7, // the copy of an extractor, of entries or of a volume begins
    BV_NOTIFY_VALIDATING = 0x0AAAAAA8,
    BV_NOTIFY_ASK_READ_ONLY = 0x0AAAAAA9, // a question: the file exists and is read-only
    BV_NOTIFY_SUBJECT = 0x0AAAAAAE,       // from SetEntry
    BV_NOTIFY_FINISHED = 0x0AAAAAAF       // the operation or phase
};

// What OnError receives. The current name is the engine's step, and may go on with "|" and a path or a number.
enum : unsigned long {
    BV_ERROR_ARGUMENT = 0xAAAAAAA0,
    BV_ERROR_MODE = 0xAAAAAAA1,
    BV_ERROR_CREATE = 0xAAAAAAA2,
    BV_ERROR_MEMORY = 0xAAAAAAA3,
    BV_ERROR_OPEN = 0xAAAAAAA4,
    BV_ERROR_SIGNATURE = 0xAAAAAAA5,
    BV_ERROR_BLOCK = 0xAAAAAAA6,
    BV_ERROR_BUFFER = 0xAAAAAAA7,
    BV_ERROR_SPACE = 0xAAAAAAA8,
    BV_ERROR_WRITE = 0xAAAAAAA9,
    BV_ERROR_READ = 0xAAAAAAAA,
    BV_ERROR_FILE_TIME = 0xAAAAAAAB,
    BV_ERROR_NO_MATCH = 0xAAAAAAAC,
    BV_ERROR_VOLUME = 0xAAAAAAAD,
    BV_ERROR_MISSING = 0xAAAAAAAE,
    BV_ERROR_CRC = 0xAAAAAAAF,
    BV_ERROR_NOT_OPEN = 0xAAAAAAB0 // or not split into volumes
};

// The answers to a question; BV_E_CANCELLED is one too.
enum : HRESULT { BV_ANSWER_YES = 1, BV_ANSWER_NO, BV_ANSWER_YES_TO_ALL, BV_ANSWER_NO_TO_ALL };

// Objects made with `new` are zero-filled blocks of the global heap, whichever module makes or deletes them.
class CBvHeapObject {
public:
    static void* operator new(std::size_t bytes) noexcept;
    static void operator delete(void* block) noexcept;
};

// The engine calls it on the thread that does the work. SetState and Resume may be called from any thread.
class CBvArchiveProgress : public CBvHeapObject {
public:
    CBvArchiveProgress();
    explicit CBvArchiveProgress(HWND owner);
    CBvArchiveProgress(const CBvArchiveProgress&) = delete;
    CBvArchiveProgress& operator=(const CBvArchiveProgress&) = delete;
    virtual ~CBvArchiveProgress();

    // A new subject and its size; the running count is lowered to that size. Answers as OnNotify(BV_NOTIFY_SUBJECT).
    virtual int WINAPI SetEntry(const wchar_t* name, unsigned long size_low, long size_high);

    virtual int WINAPI OnError(unsigned long code);

    // At a question, give the answer to SetState before returning; or set BV_E_PAUSED and give it to Resume later.
    virtual int WINAPI OnNotify(unsigned long code);

    // Adds to the running count. A negative answer ends the operation with that result.
    virtual int WINAPI AddProgress(unsigned long bytes_low, long bytes_high);

    // Waits while the state is BV_E_PAUSED, then returns the state and clears it.
    HRESULT WINAPI Check();

    // Leaves an answer, BV_E_CANCELLED or BV_E_PAUSED for the engine's next Check.
    void WINAPI SetState(HRESULT state);

    // Ends a pause: 0 goes on, BV_E_CANCELLED stops the operation.
    void WINAPI Resume(HRESULT state);

    // Sets the current name; 259 characters are kept.
    void WINAPI SetName(const wchar_t* name);

protected:
    HWND owner_;
    long long entry_size_ = 0;
    long long running_count_ = 0;
    long long counters_[4] = {}; // for derived classes
    char name_[260] = "";

private:
    void* semaphore_;
    std::atomic<HRESULT> state_{0};
};
