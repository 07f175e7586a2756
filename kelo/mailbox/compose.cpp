#include "mailbox/compose.h"

#include "mailbox/bin_transfer.h"
#include "mailbox/boards.h"
#include "mailbox/raw_input.h"
#include "mailbox/store.h"
#include "runtime/log.h"
#include "runtime/text.h"
#include "session/user_table.h"

#include <functional>

namespace kelo {
namespace {

constexpr std::uint32_t room_for_a_mail = 1024;

struct MailBody {
    std::optional<std::uint16_t> crc; // of an upload
};

// Where the text of a mail goes: into its file, or nowhere when the mail was refused.
using TextSink = std::function<void(std::string_view)>;

std::optional<std::string> ask_for_title(std::string title)
{
    while (title.empty()) {
        user_printf("Pse enter title of mail\r");
        const auto line = read_raw_line();
        if (!line)
            return std::nullopt;
        title = blanknorm(*line);
    }
    return title;
}

std::optional<MailBody> receive_upload(const TextSink& keep, const BinHeader& header)
{
    user_printf("#OK#\r");
    const auto crc = bin_read_data(header.length, [&](std::string_view data, std::string_view surplus) {
        keep(data);
        keep(surplus);
    });
    return crc ? std::optional(MailBody{crc}) : std::nullopt;
}

// Reads on when the disk is full, or the rest of the text would be taken for commands.
std::optional<MailBody> receive_body(const TextSink& keep)
{
    TypedText text(TypedText::MarkerCase::upper_or_lower);
    while (const auto piece = text.next()) {
        keep(piece->text);
        if (piece->is_last)
            return MailBody{};
        const auto header = piece->is_line ? parse_bin_header(piece->text) : std::nullopt;
        if (!header)
            continue;
        if (bin_fits(*header))
            return receive_upload(keep, *header);
        user_printf("#ABORT#\rNo more memory for new mails\r");
    }
    return std::nullopt;
}

// The sender is told last, after the whole text, and the node's log keeps it too.
void report_unstored(std::string_view index_name, const MailBody& body)
{
    if (body.crc)
        user_printf("#ABORT#\r");
    user_printf("%s Mail can't be stored\r", index_name);
    netlog("!%s Mail can't be stored", index_name);
}

void report_failure(StoreResult reason, std::string_view index_name, const MailBody& body)
{
    if (reason == StoreResult::disk_full)
        user_printf("No more memory\n");
    else if (reason == StoreResult::bad_name)
        user_printf("%s No Filename\n", index_name);
    else if (reason == StoreResult::index_not_opened)
        user_printf("%s not opened\n", index_name);
    report_unstored(index_name, body);
}

// A mail that is refused before its text is read to its end all the same: a sender cannot know in advance, and
// whatever he sends next would otherwise be taken for commands.
void refuse_mail(std::string_view index_name)
{
    const auto body = receive_body([](std::string_view) {});
    if (!body)
        return quit_on_lost_input();
    report_unstored(index_name, *body);
}

void store_mail(const user_session& sender, const std::string& target, const std::string& title)
{
    NewMessage message({sender.calltext, title, formatted("%-1.8s", target)});
    if (!message)
        return refuse_mail(mbx_index_for(target));

    user_printf("PSE type mail for %s. End with ^Z or ***END\r", target);
    const auto body = receive_body([&](std::string_view text) { message.write(text); });
    if (!body)
        return quit_on_lost_input();

    // Chosen only now, since the addressee may have logged in for the first time meanwhile.
    const std::string index_name = mbx_index_for(target);
    if (const StoreResult result = message.commit(index_name); result != StoreResult::stored)
        return report_failure(result, index_name, *body);

    if (body->crc)
        user_printf("#OK#%u\r", *body->crc);
    user_printf("\rMail for %s stored\r", target);
    user_message(sender.calltext, sender.usr.name, target, "You have mail...");
}

} // namespace

void mbx_store(std::string_view arguments)
{
    const std::string target = strupr(nexttok(arguments));
    if (!disk_space_ok(room_for_a_mail)) {
        user_printf("No more memory for new mails\r");
        if (!target.empty())
            refuse_mail(mbx_index_for(target));
        return;
    }
    if (target.empty()) {
        user_printf("Pse enter 'send <call/board>'\r");
        return;
    }
    const auto title = ask_for_title(std::string(skipwhite(arguments)));
    if (!title)
        return quit_on_lost_input();

    mbx_select_board(target);
    store_mail(*proc_session(), target, *title);
}

void mbx_reply(std::string_view)
{
    const std::uint32_t number = proc_session()->lastread;
    auto original = number != 0 ? message_open(number) : std::nullopt;
    if (!original) {
        user_printf("please read a mail first\r");
        return;
    }
    original->text.close();
    mbx_store(formatted("%-8.8s RE:%s", original->header.from, original->header.title));
}

} // namespace kelo
