// quillane-cli opg, run as a user runs it: exit statuses and files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "clirun.h"
#include "imaging/copgjpeg.h"
#include "imaging/jpegcodec.h"
#include "tempdir.h"

namespace fs = std::filesystem;

namespace {

// The macro must expand to a string literal, since the compiler joins it to the file name beside
// it.
const std::string kSmallJpeg = QUILLANE_TEST_DATA_DIR "/gradient-16x8.jpg";

// A JPEG as production writes it (baseline, 496 x 240, YCbCr), or of
// another size.
std::string WriteJpeg(const TempDir& dir, const std::string& name, int width = 496,
                      int height = 240)
{
    Dib dib(width, height, 24);
    // The casts keep the low eight bits, so the gradient starts over at 256: column 300 is stored
    // as 44.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dib.setPixel(
                x, y, RgbQuad{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90, 0});
    ByteBuffer bytes;
    EncodeJpeg(dib, 80, bytes);
    WriteFile(dir.file(name), std::string(bytes.begin(), bytes.end()));
    return dir.file(name);
}

TEST(OpgCommand, PacksChecksAndExtracts)
{
    TempDir dir;
    const std::string kJpeg = WriteJpeg(dir, "in.jpg");
    const std::string opg = dir.file("PHOTO.OPG");
    // check and extract read the file this call writes, so the three commands must run in this
    // order.
    EXPECT_EQ(RunCli("opg pack " + kJpeg + " " + opg).exitCode, 0);
    EXPECT_EQ(RunCli("opg check " + opg).exitCode, 0);
    EXPECT_EQ(RunCli("opg extract " + opg + " " + dir.file("out.jpg")).exitCode, 0);
    const std::string jpeg = ReadFile(kJpeg);
    const std::size_t padded = COpgJpeg::PaddedLength(static_cast<std::uint32_t>(jpeg.size()));
    // The container holds the JPEG at its padded length, and extract does not trim it. The
    // extracted file is therefore the input followed by zero bytes, and the subtraction needs
    // PaddedLength never to be below the JPEG's size.
    EXPECT_EQ(ReadFile(dir.file("out.jpg")), jpeg + std::string(padded - jpeg.size(), '\0'));

    // Renamed, the container's name field no longer matches.
    fs::rename(opg, dir.file("OTHER.OPG"));
    // Only the path has changed since the passing check above, so status 1 comes from the name and
    // not from the contents.
    EXPECT_EQ(RunCli("opg check " + dir.file("OTHER.OPG")).exitCode, 1);
}

// pack takes only what check accepts, and check says which rule fails.
TEST(OpgCommand, PackRefusesWhatCheckWouldRefuse)
{
    TempDir dir;
    const std::string wrongSize = WriteJpeg(dir, "wide.jpg", 451, 300);
    const CliResult packed = RunCli("opg pack " + wrongSize + " " + dir.file("WIDE.OPG"));
    EXPECT_EQ(packed.exitCode, 1);
    EXPECT_EQ(packed.out, "quillane-cli opg: " + wrongSize +
                              ": the picture is 451 x 300 pixels, not 496 x 240\n");
    // A refused pack must leave no output behind. The container made by hand further down also
    // uses this path.
    EXPECT_FALSE(fs::exists(dir.file("WIDE.OPG")));

    const CliResult small = RunCli("opg pack " + kSmallJpeg + " " + dir.file("SMALL.OPG"));
    EXPECT_EQ(small.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir.file("SMALL.OPG")));

    // A container made by hand around a JPEG of another size.
    ASSERT_EQ(TheOpgJpeg().MakeContainer(wrongSize, dir.file("WIDE.OPG")), 1);
    // MakeContainer was called directly, without pack's size check, so here check has to find the
    // wrong size itself.
    const CliResult checked = RunCli("opg check " + dir.file("WIDE.OPG"));
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_EQ(checked.out,
              dir.file("WIDE.OPG") + ": the picture is 451 x 300 pixels, not 496 x 240\n");
}

TEST(OpgCommand, RefusesWhatItCannotDo)
{
    TempDir dir;
    const std::string kJpeg = WriteJpeg(dir, "in.jpg");
    WriteFile(dir.file("big.jpg"), std::string(63488, 'x'));
    WriteFile(dir.file("not.opg"), "not a container");
    // Status 2 stands for arguments that form no command, such as a missing operand or an unknown
    // verb. Status 1 stands for a well-formed command that failed on its files or names.
    struct Case {
        std::string arguments;
        int status;
    };
    const Case cases[] = {
        {"opg", 2},
        {"opg pack " + kJpeg, 2},
        {"opg unpack a b", 2},
        {"opg pack " + dir.file("missing.jpg") + " " + dir.file("a.opg"), 1},
        {"opg pack " + dir.file("big.jpg") + " " + dir.file("a.opg"), 1},
        {"opg pack " + kJpeg + " " + dir.file("TOO_LONG_NAME.OPG"), 1},
        {"opg extract " + dir.file("not.opg") + " " + dir.file("a.jpg"), 1},
        {"opg check " + dir.file("not.opg"), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunCli(c.arguments).exitCode, c.status) << c.arguments;
    }
    // Refused commands above named these outputs, so a half-done run would show up here.
    EXPECT_FALSE(fs::exists(dir.file("a.opg")));
    EXPECT_FALSE(fs::exists(dir.file("a.jpg")));
}

}  // namespace
