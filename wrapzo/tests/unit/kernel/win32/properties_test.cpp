#include "tests/support/kernel/win32/kernel_fixture.h"

#include "kernel/properties/description.h"
#include "tests/support/kernel/win32/fake_component.h"

namespace wrapzo {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

class Properties : public KernelTest {
protected:
    ~Properties() override { EXPECT_EQ(FakeObject::references, 0); }

    // The sheet's text with "|" for each run of line ends, and without tabs.
    std::string described(const std::string& path, IBvFileIOManager* manager)
    {
        describe_file(edit_.get(), {0, 0, path.c_str(), "", nullptr, manager});
        std::string text;
        for (const char character : text_of(edit_.get())) {
            if (character >= ' ' || (character == '\n' && !text.ends_with('|')))
                text += character == '\n' ? '|' : character;
        }
        return text;
    }

    std::string described() { return described("a.med", media.manager.as_manager()); }

    FakeMedia media;

private:
    Owned<HWND, DestroyWindow> edit_{CreateWindowA("Edit", "old", ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL, 0, 0,
                                                   400, 400, nullptr, nullptr, nullptr, nullptr)};
};

TEST_F(Properties, WithoutTheComponentTheFileSystemSpeaks)
{
    CreateDirectoryA("folder", nullptr);
    make_file(R"(folder\$d.txt)");
    SetFileAttributesA(R"(folder\$d.txt)", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_THAT(
        described(R"(folder\$d.txt)", nullptr),
        testing::MatchesRegex(
            R"(Name:\$d.txt\|Type:.+\|Location:folder\|Size:7\|Created:.+\|Modified:.+\|Accessed:.+\|Attributes:Read-onlyArchive\|)"));
    EXPECT_THAT(described("folder", nullptr),
                testing::AllOf(HasSubstr("Created:"), EndsWith("Attributes:Subdirectory|"), Not(HasSubstr("Size:")),
                               Not(HasSubstr("Modified:"))));
    SetFileAttributesA(R"(folder\$d.txt)", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Properties, StreamsSummaryChainAndPlugIn)
{
    media.streams = {{1, 88'200, 44'100}, {2, 75, 30}, {2, 1, 25, 23}, {8, 0, 0}, {3, 0, 0}, {1, 88'200, 44'100, 7}};
    media.add_summary_item(L"No terminator", 26);
    media.add_summary_item(L"Cut", 5000);
    media.next_file = {{L"a.med", L"b.med"}, {L"b.med", L"c.med"}, {L"c.med", L"B.MED"}};
    EXPECT_EQ(described(), "Name:a.med|Type:Test media|Streams:6|"
                           "Stream 1:Audio|00:00:02 at unknown BPM|Codec|"
                           "Stream 2:Video|30.000 fps|00:00:02.500|Codec|"
                           "Stream 3:Still|Codec|Codec|"
                           "Stream 5:Unknown or corrupt stream|Codec|"
                           "Stream 6:Audio|00:00:00 at unknown BPM|Codec|"
                           "Summary:No terminator|Cut|File Chain:b.med|c.med|Plug-In:reader2.dll|");
    media.in_catalogue = false;
    EXPECT_THAT(described(), EndsWith("Plug-In:Own name|"));
}

TEST_F(Properties, TempoDataClassifiesMusic)
{
    struct Case {
        DWORD kind, flags, note, beats;
        const char* lines;
    };
    const Case cases[] = {
        {1, 0x04, 60, 0, "Audio: Beatmapped|00:00:02 at 120.0 BPM|Root note: None"},
        {1, 0x13, 61, 0, "Audio: Beatmapped|00:00:02 at 120.0 BPM|Root note: C#4"},
        {1, 0x08, 0, 4, "Audio: One-Shot|00:00:02 at unknown BPM"},
        {1, 0x02, 71, 3, "Audio: Loop|3 beats at 90.0 BPM|Root note: H4"},
        {4, 0x01, 0, 4, "MIDI: One-Shot|00:00:07 at unknown BPM"},
        {4, 0x08, 0, 0, "MIDI|00:00:07 at unknown BPM"},
        {4, 0x0E, 200, 0, "MIDI: Beatmapped|00:00:02 at 120.0 BPM|Root note: Error"},
        {4, 0x04, 0, 0, "MIDI: Loop|0 beats at 0.0 BPM|Root note: None"},
    };
    BvSetLangID("DEU");
    for (const Case& each : cases) {
        media.streams = {{each.kind, 2000, 1000}};
        media.tempo = {each.flags, each.note, 0, each.beats, 0, std::bit_cast<DWORD>(120.0F)};
        EXPECT_THAT(described(), HasSubstr(std::string("Stream 1:") + each.lines + "|Codec"));
    }
}

TEST_F(Properties, TheInstallWizardRunsOnlyWhenAllowed)
{
    constexpr HRESULT ran = 42;
    HRESULT identified = S_OK;
    FakeObject object;
    FakeObject wizard;
    media.manager.on<10>([&](HANDLE, const wchar_t*, DWORD* id) { return *id = 7, identified; });
    media.manager.on<11>([](const wchar_t*, DWORD* id) { return *id = 7, S_OK; });
    media.manager.on<12>([&](void** result, DWORD id) { return id == 7 ? object.hand_out(result) : E_FAIL; });
    media.manager.on<13>([](void**, DWORD) { return E_FAIL; });
    object.interfaces[0x1B5F37E1] = &wizard;
    wizard.on<3>([]() -> HRESULT { return FALSE; });
    wizard.on<4>([]() -> HRESULT { return TRUE; });
    wizard.on<5>([]() -> HRESULT { return TRUE; });
    wizard.on<6>([](HWND, BOOL flag) -> HRESULT { return flag; });

    IBvFileIOManager* const manager = media.manager.as_manager();
    for (const auto& [context, result] : {std::pair(0, ran), {1, ran}, {2, ran}, {3, S_FALSE}, {4, S_FALSE}})
        EXPECT_EQ(BvShowFioInstallWizardById(nullptr, manager, 7, 1, context, ran), result);
    EXPECT_EQ(BvShowFioInstallWizardById(nullptr, manager, 7, 0, 0, ran), S_FALSE);
    EXPECT_EQ(BvShowFioInstallWizard(nullptr, manager, "missing", 0, ran), S_FALSE);
    make_file("media");
    for (const HRESULT code : {BV_E_PLUGIN_NOT_INITIALIZED, E_FAIL, BV_E_UNSUPPORTED_FILE_TYPE}) {
        identified = code;
        EXPECT_EQ(BvShowFioInstallWizard(nullptr, manager, "media", 0, ran),
                  code == BV_E_UNSUPPORTED_FILE_TYPE ? S_FALSE : ran);
    }
}

TEST_F(Properties, TheLockedReaderIsAskedForByName)
{
    IBvReadFileClass* reader = nullptr;
    EXPECT_EQ(BvFioFindLockedReader("a.med", media.manager.as_manager(), &reader), E_NOINTERFACE);
    FakeObject finder;
    finder.on<4>([&](const wchar_t* name, void** result) { return *result = this, HRESULT{lstrlenW(name)}; });
    media.manager.interfaces[0x2829E516] = &finder;
    EXPECT_EQ(BvFioFindLockedReader("a.med", media.manager.as_manager(), &reader), 5);
    EXPECT_EQ(static_cast<void*>(reader), this);
}

} // namespace
} // namespace wrapzo
