// The mail store. A message is one file in the working directory, named by its number: a header and then the text.
// It counts as stored once its number is in an index, and by then both files are on the disk. Until then it is a draft
// under a name of its own, which the next start removes if a kill left it.
#pragma once

#include "mailbox/index.h"
#include "os/clock.h"
#include "os/file.h"

namespace kelo {

// What must stay free on the disk beside a message or an upload.
constexpr std::uint32_t disk_margin = 512;

// The file keeps 8, 29 and 10 characters of these, and pads the title with blanks.
struct msg_header {
    std::string from;
    std::string title;
    std::string to;
};

// Loads the mailbox's settings, settles the drafts that a kill left, and puts the counter below every number in use.
void mbx_init();

// Steps the counter down and returns it.
std::uint32_t mbx_next_msgno();

// The number that was handed out last.
std::uint32_t mbx_counter();

// Whether the disk has room for that many bytes more.
bool disk_space_ok(std::uint32_t bytes);

// "0FFFFFFE.BOX".
std::string message_file_name(std::uint32_t number);

// The numbers of all message files, the newest first.
std::vector<std::uint32_t> message_numbers();

struct StoredMessage {
    msg_header header;
    UnixTime date = 0;
    std::uint32_t length = 0; // of the text
    File text;                // open at the start of the text, whose lines end in CR
};

// Nothing when the file is missing or too short for a header.
std::optional<StoredMessage> message_open(std::uint32_t number);

// Removes the file. Its index entry stays, and is passed over, until `index_compact`.
bool message_remove(std::uint32_t number);

// Drops the entries whose messages are gone, without a process switch, so that no new mail is missed. False when the
// index cannot be read or replaced; it is unchanged then.
bool index_compact(std::string_view index_name);

enum class StoreResult { stored, disk_full, bad_name, index_not_opened, not_written };

// A message on its way into the store. Unless `commit` succeeds, it leaves nothing behind.
class NewMessage {
public:
    // Takes the next free number. Tests false when the file could not be created.
    explicit NewMessage(const msg_header& header);
    NewMessage(const NewMessage&) = delete;
    NewMessage& operator=(const NewMessage&) = delete;
    ~NewMessage();

    explicit operator bool() const { return pending_; }
    std::uint32_t number() const { return number_; }

    // Adds to the text. A failure shows at `commit`.
    void write(std::string_view text);

    // Completes the message and enters it into the index file. May switch processes.
    StoreResult commit(std::string_view index_name);

private:
    std::uint32_t number_;
    File file_;
    bool pending_; // the file is ours to remove
    bool intact_ = true;
};

} // namespace kelo
