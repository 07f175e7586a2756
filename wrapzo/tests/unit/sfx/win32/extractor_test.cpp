#include "sfx/extractor.h"

#include "sfx/resource_ids.h"
#include "wrapzo/format.h"
#include "wrapzo/kernel.h"

#include <gtest/gtest.h>

namespace wrapzo {
namespace {

class ExtractorTexts : public testing::Test {
protected:
    ExtractorTexts()
    {
        EXPECT_TRUE(BvKernel_Initialize(program));
        EXPECT_EQ(BvLang_Open(&extractor.language, program, 0, 0), S_OK);
        BvPrintF_AddToken("AppName.Title", "Demo");
    }

    ~ExtractorTexts() override
    {
        BvLang_Close(extractor.language);
        BvKernel_Terminate(program);
    }

    const HINSTANCE program = GetModuleHandleA(nullptr);
    Extractor extractor;
};

TEST_F(ExtractorTexts, ATranslationThatSuitsItsArgumentsIsFilledIn)
{
    const DWORD error = 1234;
    EXPECT_EQ(extractor.text(IDS_EXTRACTING_FILE, "a.txt"), "Entpacke: a.txt");
    EXPECT_EQ(extractor.text(IDS_LAUNCH_FAILED, "C:\\x\\setup.exe", "Zugriff verweigert."),
              "Fehler beim Start von C:\\x\\setup.exe:\n\nZugriff verweigert.");
    EXPECT_EQ(extractor.text(IDS_UNKNOWN_REASON, error), "Unbekannter Fehler: 1234");
    EXPECT_EQ(extractor.text(IDS_HELP_CAPTION), "Demo - Hilfe");
}

// A translator need not know what each caller gives: a conversion beyond the arguments, or of another kind than the
// next one, takes none and is copied.
TEST_F(ExtractorTexts, ATranslationReadsNothingBeyondItsArguments)
{
    const DWORD error = ERROR_ACCESS_DENIED;
    EXPECT_EQ(extractor.text(IDS_ERROR_SPACE, "C:\\"), "C:\\%s%s%s%s%s");
    EXPECT_EQ(extractor.text(IDS_ERROR_VOLUME, "disk 2"), "%I64ddisk 2");
    EXPECT_EQ(extractor.text(IDS_FILE_EXISTS, "a.txt"), "%d: a.txt");
    EXPECT_EQ(extractor.text(IDS_ACCESS_DENIED, error), "Zugriff verweigert: %s");
    EXPECT_EQ(extractor.text(IDS_WIZARD_CAPTION), "%s - Assistent");
}

} // namespace
} // namespace wrapzo
