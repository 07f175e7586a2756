#include "port/drivers/download.h"
#include "tests/support/files.h"
#include "tests/unit/port/port_fixture.h"

#include <filesystem>
#include <sys/stat.h>

namespace kelo::test {
namespace {

namespace fs = std::filesystem;

class Download : public PortTest {
protected:
    Bytes serve(const Bytes& request)
    {
        const ByteView reply = service.serve(request);
        return {reply.begin(), reply.end()};
    }

    DownloadService service;
};

TEST_F(Download, AFileIsReadInPiecesThatFitAReply)
{
    fs::create_directory("tnc");
    write_file("tnc/v2.bin", std::string(400, 'x'));
    EXPECT_EQ(serve(join({ascii("0tnc/v2.bin"), hex("00 55")})), hex("33 00 00 00 01 00 00 01 90"));
    EXPECT_EQ(serve(hex("31 00 00 00 01 FF FF FF FF")), join({ascii("4"), Bytes(347, 'x')}));
    EXPECT_EQ(serve(hex("31 00 00 00 01 00 00 01 00")), join({ascii("4"), Bytes(53, 'x')}));
    EXPECT_EQ(serve(hex("32 00 00 00 01")), hex("35 00 00 00 00"));
    EXPECT_EQ(log(), "Download of tnc/v2.bin = 1\nDownload of tnc/v2.bin (400 bytes)\nDownload complete\n");

    for (const std::string handle : {"00 00 00 01", "00 00 00 00", "7F FF FF FF", "00"}) {
        EXPECT_EQ(serve(hex("31 " + handle + " 00 00 00 10")), hex("34"));
        EXPECT_EQ(serve(hex("32 " + handle)), hex("35 FF FF FF FF"));
    }
}

TEST_F(Download, OnlyHarmlessFilesOfTheWorkingDirectoryAreServed)
{
    fs::create_directories("node/sub");
    for (const char* name : {"node-secret", "node/teluser.net", "node/box.cfg", "node/logins"})
        write_file(name, "secret");
    fs::current_path("node");
    fs::create_symlink("../node-secret", "outward");
    fs::create_symlink("teluser.net", "alias");
    fs::create_symlink("logins", "ftpuser.net");
    mkfifo("pipe", S_IRWXU);

    for (const std::string name :
         {"missing", "", "../node-secret", "sub/../../node-secret", "/etc/passwd", "outward", "teluser.net",
          "./teluser.net", "alias", "ftpuser.net", "logins", "box.cfg", "sub", "pipe"})
        EXPECT_EQ(serve(ascii("0" + name)), hex("33 00 00 00 00 00 00 00 00")) << name;
}

TEST_F(Download, ADeviceThatNeverClosesItsFilesIsStillServed)
{
    write_file("a", "x");
    for (int count = 0; count < 100; ++count)
        serve(ascii("0a"));
    EXPECT_EQ(serve(hex("31 00 00 00 64 00 00 00 01")), ascii("4x"));
    EXPECT_EQ(serve(hex("31 00 00 00 01 00 00 00 01")), ascii("4"));
}

TEST_F(Download, ADevicesTextIsLoggedAsData)
{
    EXPECT_EQ(serve(ascii("6!100%s")), Bytes());
    EXPECT_EQ(serve(ascii("Z")), Bytes());
    EXPECT_EQ(log(), "!100%s\nUnknown FI 5A\n");
    EXPECT_EQ(logged(), "");
}

} // namespace
} // namespace kelo::test
