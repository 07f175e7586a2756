// The extractor's command line and its response files.
#pragma once

#include "kernel/portable/code_page.h"
#include "wrapzo/result.h"

#include <optional>
#include <string>
#include <vector>

namespace wrapzo {

struct ExtractorOptions {
    std::optional<std::string> run_folder; // start the setup program from here, without unpacking
    bool no_setup = false;
};

// What the command line needs of the program around it.
class CommandLineHost {
public:
    virtual const CodePage& code_page() = 0;
    virtual std::optional<std::string> read_file(const std::string& path) = 0;
    virtual void show_help() = 0;
    virtual void show_invalid_argument(const std::string& word) = 0;

protected:
    ~CommandLineHost() = default;
};

// Splits at white space outside double quotes. Within them, two double quotes stand for one.
std::vector<std::string> split_command_line(const CodePage& code_page, const char* text);

// Applies the arguments that follow the program's name. BV_E_HELP_SHOWN after the help; E_INVALIDARG for a bare word,
// a faulty option or response files nested too deeply; BV_E_FILE_OPEN for a response file that cannot be read.
HRESULT apply_command_line(const char* arguments, CommandLineHost& host, ExtractorOptions& options);

} // namespace wrapzo
