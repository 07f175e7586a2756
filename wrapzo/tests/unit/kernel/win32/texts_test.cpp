#include "tests/support/kernel/win32/kernel_fixture.h"

#include "kernel/startup.h"

namespace wrapzo {
namespace {

using Texts = KernelTest;

TEST_F(Texts, TokensAreFoundInAnyCaseReplacedAndDeleted)
{
    BvPrintF_AddToken("APPNAME", "New");
    BvPrintF_AddToken("Empty", nullptr);
    EXPECT_EQ(BvPrintF(out, "$(appname)$(empty) $(SMPTE.Label.Drop) $(MusicTime.Label.Full)"), 36);
    EXPECT_STREQ(out, "New hr:mn:sc,fr measures.beats.ticks");
    EXPECT_TRUE(BvPrintF_DeleteToken("AppName"));
    EXPECT_FALSE(BvPrintF_DeleteToken("AppName"));
}

TEST_F(Texts, NumbersGoThroughTheSystemsFormatting)
{
    BvPrintF(out, "[$-8d] $(1,234) $.2f $.12f %ls", -1234, 1234.5, 0.5, L"wide");
    EXPECT_STREQ(out, "[-1,234   ] 1,234 1,234.50 0.500000000000 wide");
    EXPECT_EQ(BvLongLongToText(INT64_MIN, out, TRUE), 26);
    BvDoubleToText(out, -1234.567, 2, TRUE);
    EXPECT_STREQ(out, "-1,234.57");
    EXPECT_EQ(BvFormatGroupDecimalNumber("x 12345.678", out, 9, 1), 8);
    EXPECT_STREQ(out, "x 12,345");
    EXPECT_STREQ(BvGetLabeledStringFixed(-12345, 1, 0, " dB"), "-1,234.5 dB");
    EXPECT_STREQ(BvGetLabeledStringFixed(-600, 1, -600, " dB"), "-Inf.");
    EXPECT_STREQ(BvGetLabeledStringFloat(2.9, 0, -1, "%"), "2%");
}

TEST_F(Texts, ParsersApplyDefaultsAndLimits)
{
    LPCSTR end = nullptr;
    EXPECT_EQ(BvTextToDWordTokenEx("abc", 7, 0, 100, &end), 7U);
    EXPECT_EQ(BvTextToDWordTokenEx("0", 7, 0, 100, &end), 0U);
    EXPECT_EQ(BvHexToDWordTokenEx("0xFFF", 7, 0, 100, &end), 100U);
    EXPECT_EQ(BvTextToDWordToken("4,294,967,297", nullptr), 1U);
    EXPECT_EQ(BvTextToLongTokenEx("x", -7, -5, 5, &end), -5);
    EXPECT_EQ(BvTextToLongToken("(12)x y", &end), -12);
    EXPECT_STREQ(end, " y");
    EXPECT_EQ(BvTextToLongLongTokenEx("5000000000", 0, 0, INT64_MAX, &end), 5'000'000'000);
    const _bvposfmt clock = {BV_POS_CLOCK};
    EXPECT_EQ(BvTextToNanoTimeTokenEx("soon", &clock, FALSE, 7, 0, 100, &end), 7);
    const _bvposfmt rates = {BV_POS_MEASURES, 0, 16, 240, 0, 0, 4, 480};
    EXPECT_EQ(BvTextToMusicTimeToken("1,001.1.000", &rates, 0, &end), 10'000'000'000);
    EXPECT_EQ(BvTextToFeetAndFramesToken("1,000+0", &rates, FALSE), 10'000'000'000);

    EXPECT_STREQ(BvPrepareName("  a b  c", out, 6), "a b");
    EXPECT_EQ(BvPrepareName(" \t", out, 6), nullptr);
    BvFourCCToString(0x0146'4952, out);
    EXPECT_EQ(BvStringReplaceChars(out, 'F', 'P'), 4);
    EXPECT_STREQ(out, "RIP.");
}

TEST_F(Texts, TheLocaleRecordIsCopiedAsFarAsAsked)
{
    BVINTERNATIONALS record = {};
    BvLang_GetInternationals(&record, 12);
    EXPECT_EQ(std::tuple(record.size, record.language, record.language_name.length), std::tuple(12U, 0x409U, 0));
    EXPECT_EQ(BvSetLangID("deutsch"), 3);
    BvLang_GetInternationals(&record, sizeof record);
    EXPECT_STREQ(record.abbreviation, "deu");
    EXPECT_EQ(BvGetInat(BV_INAT_ENGLISH_LANGUAGE_NAME, out), 7);
    EXPECT_STREQ(out, "English");
}

TEST_F(Texts, ScratchSlicesStayWithinTheBuffer)
{
    HBVLANG small = nullptr;
    BvLang_Open(&small, program, 0, 100);
    const char* const start = BvGetStringBuffer(small, 8);
    EXPECT_EQ(BvGetStringBuffer(small, 1012), start + 12);
    EXPECT_EQ(BvGetStringBuffer(small, 1), start);
    EXPECT_EQ(BvGetStringBuffer(small, 2048), start);
    EXPECT_EQ(BvGetStringBuffer(small, 2049), nullptr);
    EXPECT_EQ(BvGetWideFromPrintString(small, std::string(5000, 'x').c_str()), std::wstring(1023, 'x'));
    EXPECT_EQ(BvGetPrintFromWideString(small, std::wstring(5000, 0xE4).c_str()), std::string(2047, '\xE4'));
    EXPECT_EQ(BvGetString2(small, 1), nullptr);
    BvLang_Close(small);
}

TEST_F(Texts, BuiltInTables)
{
    static const char* const texts[10] = {"Built in", nullptr, ""};
    EXPECT_EQ(BvLang_AddStringTable(language, texts, 5, 5000), S_OK);
    for (const auto& [first, count] : {std::pair(4990, 10), {4998, 10}, {5004, 1}})
        EXPECT_EQ(BvLang_AddStringTable(language, texts, count, first), E_INVALIDARG) << first;
    EXPECT_EQ(BvLang_AddStringTable(language, texts, 10, 5005), S_OK);
    EXPECT_EQ(BvGetString2(language, 5000), texts[0]);
    EXPECT_STREQ(BvGetString2(language, 5001), "Resource for an empty entry");
    EXPECT_EQ(BvGetString2(language, 5002), nullptr);
    EXPECT_STREQ(BvGetString2(language, 77), "BvGetString2(uId=77, ERROR)");
    EXPECT_EQ(BvLoadString2(language, 5000, out, 6), 6);
    EXPECT_STREQ(out, "Built");
    EXPECT_STREQ(BvGetString2(kernel_state().language, 4237), "Desktop\\");
}

TEST_F(Texts, TheSatelliteIsUsedOnlyOnceEnabledAndNeverRun)
{
    static const char* const texts[] = {"Built in"};
    BvLang_AddStringTable(language, texts, 1, 5000);
    EXPECT_STREQ(BvGetString(language, 1), "Hello, %s");
    EXPECT_EQ(BvEnumResourceLanguages(language, 1, out, sizeof out), 0);

    BvLang_UpdateKernelLCID(language, german, 0);
    EXPECT_STREQ(BvGetString(language, 1), "Hallo, %s");
    EXPECT_STREQ(BvGetString(language, 2), "Only in the program");
    EXPECT_STREQ(BvGetString2(language, 5000), "Eingebaut");
    EXPECT_STREQ(BvErrorHandler_GetHresultString(BV_E_CANCELLED), "\n\nVom Benutzer abgebrochen.");
    BvEnumResourceLanguages(language, 1, out, sizeof out);
    EXPECT_STREQ(out, "DEU");
    EXPECT_EQ(GetEnvironmentVariableA("SATELLITE_RAN", nullptr, 0), 0U);

    BvLang_UpdateKernelLCID(language, 0, 0);
    EXPECT_EQ(BvLang_GetLCID(language), 1033U);
    EXPECT_EQ(BvLang_InstFromLang(language), program);
}

TEST_F(Texts, AModuleGivenToTwoHandlesIsFreedOnce)
{
    ASSERT_EQ(GetModuleHandleA("lz32.dll"), nullptr);
    const OwnedModule own_use(LoadLibraryA("lz32.dll"));
    BvLang_ChangeLangInst(language, LoadLibraryA("lz32.dll"));
    BvLang_Close(std::exchange(language, nullptr));
    BvKernel_Terminate(program);
    EXPECT_EQ(GetModuleHandleA("lz32.dll"), own_use.get());
}

} // namespace
} // namespace wrapzo
