// Calls the archive engine of wrapzo.dll for the tests. Each line of its input is a verb and its arguments, with tabs
// between them, and is answered by the result in hexadecimal.
#include "wrapzo/archive.h"

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace {

HRESULT carry_out(CArchive2& archive, CBvArchiveProgress& progress, const std::string (&fields)[5])
{
    const std::string& verb = fields[0];
    const char* const text = fields[1].c_str();
    const auto number = [&](int index) { return std::stoll(fields[index]); };
    if (verb == "open")
        return archive.Open(text, number(2), &progress);
    if (verb == "close")
        return archive.Close();
    if (verb == "add")
        return archive.AddEntryToArchive(text, number(2), number(3), number(4), nullptr);
    if (verb == "comment")
        return archive.AddVolumeComment(text);
    if (verb == "annotate")
        return archive.Annotate(text, fields[2].c_str());
    if (verb == "delete")
        return archive.DeleteEntryFromArchive(text, 0);
    if (verb == "validate")
        return archive.ValidateEntry(text);
    if (verb == "extract")
        return archive.ExtractAll(text, 0);
    if (verb == "join")
        return archive.CreateSEA(text, fields[2].c_str(), 0);
    if (verb == "unjoin")
        return archive.SplitSEA(text, 0);
    if (verb == "split")
        return archive.SplitArchive(number(1), 0);
    return verb == "merge" ? archive.MergeArchive(0) : E_UNEXPECTED;
}

} // namespace

int main()
{
    const auto progress = std::make_unique<CBvArchiveProgress>();
    const auto archive = std::make_unique<CArchive2>();
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream stream(line);
        std::string fields[5];
        for (std::string& field : fields)
            std::getline(stream, field, '\t');
        std::cout << std::hex << carry_out(*archive, *progress, fields) << std::endl;
    }
}
