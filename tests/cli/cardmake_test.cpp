// quillane-cli make onto memory cards as Linux mounts them: the computer's
// own disk refused, the code page of a FAT card, a note on exFAT, and the
// card taken out afterwards.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "cardimage.h"
#include "clirun.h"
#include "imaging/jpegcodec.h"
#include "tempdir.h"

namespace fs = std::filesystem;

namespace {

// The mount line the kernel writes for a card the desktop's automounter
// mounted on point, with the code page given.
std::string VfatLine(const std::string& point, const std::string& codepage)
{
    // Fields of the mount table are separated by spaces, so a space in the path is written as
    // \040: "/a b" becomes "/a\040b". Other special characters are not handled here.
    std::string escaped;
    for (const char c : point)
        escaped += c == ' ' ? std::string("\\040") : std::string(1, c);
    // The options after vfat and the device are those of the file system. The remount command
    // expected further down is built from them, so a change here must be matched there.
    return "40 28 8:17 / " + escaped +
           " rw,nosuid,nodev,relatime shared:300 - vfat /dev/sdz1 "
           "rw,uid=1000,gid=1000,fmask=0022,dmask=0022,codepage=" +
           codepage + ",iocharset=ascii,shortname=mixed,showexec,utf8,flush,errors=remount-ro\n";
}

// Photos with a Japanese and an ASCII name, a card folder, a mount table
// standing in for the system's, and a udisksctl standing in for the real
// one (it logs its arguments and answers as FAKE_UDISKS says).
class CardMakeTest : public ::testing::Test {
protected:
    // Leaves a FAT card with code page 437 in the mount table; a test that needs another one
    // overwrites the file mountinfo.
    CardMakeTest()
    {
        for (const char* folder : {"card", "tmp", "bin"})
            fs::create_directory(dir.file(folder));
        for (const char* name : {"夏休みの.jpg", "beach.jpg"})
            photo(name);
        // The arguments are logged before the answer is chosen, so a refused call is logged too.
        // With FAKE_UDISKS=busy only unmount fails; $3 is the device, because the call reads
        // "unmount --block-device /dev/sdz1". Otherwise the script succeeds.
        WriteFile(dir.file("bin/udisksctl"),
                  "#!/bin/sh\n"
                  "echo \"$@\" >> \"$FAKE_UDISKS_LOG\"\n"
                  "if [ \"$FAKE_UDISKS:$1\" = busy:unmount ]; then\n"
                  "  echo \"Error unmounting $3: GDBus.Error:org.freedesktop.UDisks2.Error."
                  "DeviceBusy: Error unmounting $3: target is busy\" >&2; exit 1\n"
                  "fi\n");
        // Without the execute bit the search along PATH would pass this script over.
        chmod(dir.file("bin/udisksctl").c_str(), 0755);
        WriteFile(dir.file("mountinfo"), VfatLine(dir.file("card"), "437"));
    }

    // Writes a small JPEG under dir. The assertion needs a function returning void, so it could
    // not stand in the constructor itself; if it fails, it leaves this method alone.
    void photo(const std::string& name)
    {
        Dib dib(320, 240, 24);
        // The ramp wraps at 256, since the cast keeps the low eight bits: x = 300 gives 44.
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                dib.setPixel(x, y, RgbQuad{static_cast<std::uint8_t>(x), 90, 160, 0});
        ByteBuffer bytes;
        ASSERT_EQ(EncodeJpeg(dib, 90, bytes), 0);
        WriteFile(dir.file(name), std::string(bytes.begin(), bytes.end()));
    }

    // make with the folder card as the one memory card and the test's
    // mount table; environment adds or replaces variables.
    CliResult make(const std::string& arguments, const std::string& card,
                   const std::string& environment = "")
    {
        // The caller's environment comes last, so its PATH replaces the one set here. The fake's
        // folder stands ahead of the system's, which makes it the udisksctl that is found. The
        // card is quoted because some tests use a path with a space; an empty one means no memory
        // card at all.
        return RunCli("make " + arguments, true,
                      "TMPDIR=" + dir.file("tmp") + " QUILLANE_TEST_VOLUMES='" + card +
                          "' FAKE_UDISKS_LOG=" + dir.file("log") + " PATH=" + dir.file("bin") +
                          ":/usr/bin:/bin " + environment,
                      "quillane-cli-foldervolumes");
    }
    // Makes both photos on dir's card and points the program to the mount table written by the
    // test. Tests that call make() directly do not set that variable.
    CliResult makeOnTheCard(const std::string& arguments, const std::string& environment = "")
    {
        return make(arguments + " --card " + dir.file("card") + " " + dir.file("夏休みの.jpg") +
                        " " + dir.file("beach.jpg"),
                    dir.file("card"),
                    "QUILLANE_TEST_MOUNTINFO=" + dir.file("mountinfo") + " " + environment);
    }

    TempDir dir;
};

TEST_F(CardMakeTest, TheComputersOwnDiskIsNeverACard)
{
    // Two spellings of the root folder: comparing the text with "/" would miss the second. The
    // message repeats the path as the user typed it.
    for (const std::string& card : {std::string("/"), std::string("//")}) {
        const CliResult result = make("--card " + card + " " + dir.file("beach.jpg"), "");
        EXPECT_EQ(result.exitCode, 2) << result.out;
        EXPECT_NE(result.out.find("quillane-cli make: --card " + card +
                                  ": the file system that holds / or the home folder is the "
                                  "computer's own disk, never a memory card"),
                  std::string::npos)
            << result.out;
        EXPECT_EQ(result.out.find("/DCIM/HDD_NAVI/beach.bmp"), std::string::npos) << "not written";
    }

    // Here the fault is in the options: --out names an ordinary folder, which cannot be ejected,
    // so the status is again 2.
    const CliResult pc =
        make("--eject --out " + dir.file("card") + " " + dir.file("beach.jpg"), "");
    EXPECT_EQ(pc.exitCode, 2);
    EXPECT_NE(pc.out.find("--eject goes with --card"), std::string::npos) << pc.out;
}

TEST_F(CardMakeTest, ACardWithoutCodePage932GetsAsciiNamesAndSaysWhatTheUnitWouldShow)
{
    const CliResult result = makeOnTheCard("");
    EXPECT_EQ(result.exitCode, 0) << result.out;
    // Four Japanese characters become four underscores. The run still counts as a success, because
    // both pictures were saved.
    EXPECT_EQ(FolderEntries(dir.file("card/DCIM/HDD_NAVI")),
              (std::vector<std::string>{"____.bmp", "beach.bmp"}));
    // The command repeats the card's own mount options from VfatLine, without iocharset=ascii and
    // with code page 437 replaced by 932. ____~1.BMP is the short name the original name would
    // have had, not the name that was saved.
    const std::string note =
        "quillane-cli make: the card keeps no Japanese characters in the short names the unit "
        "reads; it would show\n  夏休みの.bmp as ____~1.BMP\nquillane-cli make: saving with names "
        "of ASCII characters; to keep the names, mount the card with code page 932 and run "
        "again:\n  sudo umount '" +
        dir.file("card") +
        "' && sudo mount -t vfat -o rw,uid=1000,gid=1000,fmask=0022,dmask=0022,shortname=mixed,"
        "showexec,flush,errors=remount-ro,codepage=932,utf8 '/dev/sdz1' '" +
        dir.file("card") + "'\n";
    EXPECT_NE(result.out.find(note), std::string::npos) << result.out;

    // The same card mounted with code page 932 keeps the name as it is.
    fs::remove_all(dir.file("card/DCIM"));
    // Nothing but the code page differs from the first run, so the kept name and the missing note
    // are both due to it.
    WriteFile(dir.file("mountinfo"), VfatLine(dir.file("card"), "932"));
    const CliResult kept = makeOnTheCard("");
    EXPECT_EQ(kept.exitCode, 0) << kept.out;
    EXPECT_EQ(FolderEntries(dir.file("card/DCIM/HDD_NAVI")),
              (std::vector<std::string>{"beach.bmp", "夏休みの.bmp"}));
    EXPECT_EQ(kept.out.find("short names"), std::string::npos) << kept.out;
}

TEST_F(CardMakeTest, EjectTakesTheCardOutAfterTheSaveAndSaysWhenItCannot)
{
    const CliResult result = makeOnTheCard("--eject");
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("quillane-cli make: the card can be removed\n"), std::string::npos)
        << result.out;
    // The order matters: power is cut only after the unmount. The device is the one the mount
    // table gives for the card's folder.
    EXPECT_EQ(ReadFile(dir.file("log")),
              "unmount --block-device /dev/sdz1\npower-off --block-device /dev/sdz1\n");
    // The card is a plain folder and the unmount is faked, so the saved file can still be looked
    // at afterwards.
    EXPECT_TRUE(fs::exists(dir.file("card/DCIM/HDD_NAVI/beach.bmp")));

    // A variable that makes the ejection fail, and the message the user should then see.
    struct Case {
        std::string environment;
        std::string said;
    };
    // In the first case udisksctl runs and refuses, and its own error text is passed on. In the
    // second, PATH leads nowhere, so it cannot be started.
    const Case cases[] = {
        {"FAKE_UDISKS=busy",
         "quillane-cli make: the card is in use and stays mounted (close what has its files "
         "open, then eject it): Error unmounting /dev/sdz1: GDBus.Error:org.freedesktop.UDisks2."
         "Error.DeviceBusy: Error unmounting /dev/sdz1: target is busy\n"},
        {"PATH=/nonexistent",
         "quillane-cli make: the card cannot be taken out from here (no udisks, or not a device "
         "of its own); eject it from the desktop: udisksctl cannot be started\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        fs::remove(dir.file("log"));
        // The earlier save left files of the same names on the card, so this one has to be allowed
        // to replace them.
        const CliResult failed = makeOnTheCard("--eject --overwrite all", c.environment);
        // Status 4 separates a card that could not be taken out from a usage error, which gives 2.
        EXPECT_EQ(failed.exitCode, 4) << failed.out;
        EXPECT_NE(failed.out.find(c.said), std::string::npos) << failed.out;
    }
    EXPECT_EQ(ReadFile(dir.file("log")), "") << "nothing is powered off after a refusal";
}

// The real thing: cards in user-space FAT and exFAT file systems.
TEST_F(CardMakeTest, RealFatAndExfatCardsAreToldApart)
{
    fs::create_directory(dir.file("exfat card"));
    // Both formats are checked before either card is mounted, so the test is skipped as a whole
    // instead of stopping halfway.
    for (const CardFormat format : {CardFormat::Fat, CardFormat::ExFat}) {
        if (const std::optional<std::string> why = CardImageUnavailable(format))
            GTEST_SKIP() << *why;
    }
    const CardImage exfat(CardFormat::ExFat, dir.file("ex.img"), dir.file("exfat card"));
    ASSERT_TRUE(exfat.mounted()) << exfat.error();
    // The space in the folder's name puts the quoting and the \040 escape of a real mount table to
    // use.
    const CliResult onExfat = make(
        "--card '" + dir.file("exfat card") + "' " + dir.file("beach.jpg"), dir.file("exfat card"));
    EXPECT_NE(onExfat.out.find("quillane-cli make: このカードは exFAT 形式です。HDDナビによっては "
                               "FAT 形式のカードしか読めず、壁紙が表示されないことがあります。\n"),
              std::string::npos)
        << onExfat.out;
    EXPECT_EQ(onExfat.out.find("short names"), std::string::npos) << "exFAT has none";

    fs::create_directory(dir.file("fat card"));
    const CardImage fat(CardFormat::Fat, dir.file("fat.img"), dir.file("fat card"));
    ASSERT_TRUE(fat.mounted()) << fat.error();
    const CliResult onFat = make(
        "--card '" + dir.file("fat card") + "' " + dir.file("夏休みの.jpg"), dir.file("fat card"));
    // This piece of the exFAT note is enough to show that the note is absent, whatever else is
    // printed.
    EXPECT_EQ(onFat.out.find("形式です"), std::string::npos) << onFat.out;
    // The line break right after "characters" is part of the check: no remount command follows
    // here, unlike for the card in the faked mount table.
    EXPECT_NE(onFat.out.find("reads; it would show\n  夏休みの.bmp as ____~1.BMP\n"
                             "quillane-cli make: saving with names of ASCII characters\n"),
              std::string::npos)
        << onFat.out;
}

}  // namespace
