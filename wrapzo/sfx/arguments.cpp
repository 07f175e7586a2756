#include "sfx/arguments.h"

#include "archive/platform.h"
#include "kernel/messages.h"
#include "sfx/resource_ids.h"

namespace wrapzo {
namespace {

class Desktop final : public CommandLineHost {
public:
    explicit Desktop(const Extractor& extractor) : extractor_(extractor) {}

    const CodePage& code_page() override { return platform::code_page(); }

    std::optional<std::string> read_file(const std::string& path) override
    {
        const platform::File file(path, platform::Access::read);
        if (!file || file.size() > PTRDIFF_MAX)
            return std::nullopt;
        const std::size_t size = file.size();
        const Block<std::uint8_t> bytes = allocate<std::uint8_t>(size + 1);
        if (!bytes || !file.read(0, {bytes.get(), size}))
            return std::nullopt;
        return reinterpret_cast<const char*>(bytes.get());
    }

    void show_help() override
    {
        BvMessageBox(BV_NO_OWNER, extractor_.text(IDS_HELP).c_str(), extractor_.text(IDS_HELP_CAPTION).c_str(), MB_OK);
    }

    void show_invalid_argument(const std::string& word) override
    {
        BvMsgBox(BV_NO_OWNER, MB_ICONEXCLAMATION, "Invalid Argument: %s\n", word.c_str());
    }

private:
    const Extractor& extractor_;
};

void show_error(HRESULT error)
{
    char text[message_chars] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
    BvMsgBox(BV_NO_OWNER, MB_ICONEXCLAMATION, "Error 0x%x: %s \r\n", error, text);
}

} // namespace

Outcome read_arguments(const Extractor& extractor, const char* arguments, ExtractorOptions& options)
{
    Desktop desktop(extractor);
    const HRESULT result = apply_command_line(arguments, desktop, options);
    if (SUCCEEDED(result))
        return Outcome::done;
    if (result == BV_E_HELP_SHOWN)
        return Outcome::cancelled;
    if (result != E_INVALIDARG)
        show_error(result);
    return Outcome::failed;
}

} // namespace wrapzo
