/*
 * Checks the order in which picture records are sorted and what a record holds after being filled
 * from disk. Record makes one from a path alone, which is enough for CompareImgFileInf, while
 * ReadInfo needs a CBQEffect and a file in a TempDir. The failing cases fix which fields a record
 * keeps when a file cannot be decoded or opened.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "imaging/cbqeffect.h"
#include "picturefixtures.h"
#include "select/cimgfileinf.h"
#include "select/eexception.h"
#include "tempdir.h"

namespace {

CImgFileInf Record(const std::string& path)
{
    CImgFileInf record;
    record.SetPath(path);
    return record;
}

struct OrderCase {
    const char* before;
    const char* after;
};

}  // namespace

TEST(CompareImgFileInf, OrdersByFoldedBytesThenByCp932Characters)
{
    // The '_' row tells which way case is folded: 0x5F comes before 'a' (0x61) but would come
    // after 'A' (0x41). The pairs are tried in both directions below, so two records that compare
    // as equal fail as well.
    const OrderCase cases[] = {
        {"/Pics/b.jpg", "/Pics/C.jpg"},      // case ignored first
        {"/Pics/A.jpg", "/Pics/a.jpg"},      // then 'A' (0x41) before 'a' (0x61)
        {"/Pics/a.jpg", "/Pics/a.jpgx"},     // a path ending first is smaller
        {"/写真/IMG.JPG", "/写真/img.jpg"},  // equal but for case beside double-byte text
        {"/Pics/_x.jpg", "/Pics/a.jpg"},     // '_' (0x5F) against folded 'a' (0x61)
        {"/Pics/Z.jpg", "/Pics/写.jpg"},     // bytes compared unsigned
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " < " + c.after);
        EXPECT_TRUE(CompareImgFileInf(Record(c.before), Record(c.after)));
        EXPECT_FALSE(CompareImgFileInf(Record(c.after), Record(c.before)));
    }
}

TEST(CompareImgFileInf, NeverOrdersARecordBeforeItselfAndKeepsDuplicates)
{
    const CImgFileInf record = Record("/Pics/a.jpg");
    // std::sort needs a strict order; a comparison that put a record before itself would make the
    // sort below undefined.
    EXPECT_FALSE(CompareImgFileInf(record, record));
    std::vector<CImgFileInf> records = {Record("/Pics/b.jpg"), record, Record("/Pics/A.jpg"),
                                        record};
    std::sort(records.begin(), records.end(), CompareImgFileInf);
    std::vector<std::string> paths;
    for (const CImgFileInf& r : records)
        paths.push_back(r.GetPath());
    EXPECT_EQ(paths, (std::vector<std::string>{"/Pics/A.jpg", "/Pics/a.jpg", "/Pics/a.jpg",
                                               "/Pics/b.jpg"}));
}

TEST(CImgFileInf, SetPathAloneKeepsTheNumbersZero)
{
    const CImgFileInf record = Record("/a.jpg");
    EXPECT_EQ(record.width(), 0);
    EXPECT_EQ(record.height(), 0);
    EXPECT_EQ(record.bitCount(), 0u);
    EXPECT_EQ(record.fileSize(), 0u);
    EXPECT_EQ(record.IsHidden(), 0);
}

TEST(CImgFileInf, ReadInfoTakesSizeDepthAndFileLength)
{
    TempDir dir;
    const std::string jpeg = MakeJpeg(GradientDib(40, 30));
    WriteFile(dir.file("a.jpg"), jpeg);
    CBQEffect engine;
    CImgFileInf record;
    EXPECT_EQ(record.ReadInfo(engine, dir.file("a.jpg")), 1);
    EXPECT_EQ(record.width(), 40);
    EXPECT_EQ(record.height(), 30);
    EXPECT_EQ(record.bitCount(), 24u);
    EXPECT_EQ(record.fileSize(), jpeg.size());
    EXPECT_EQ(record.GetPath(), dir.file("a.jpg"));
}

TEST(CImgFileInf, ReadInfoOnAnUndecodableFileKeepsSizeAndPath)
{
    TempDir dir;
    WriteFile(dir.file("broken.jpg"), "not a picture");
    CBQEffect engine;
    CImgFileInf record;
    // A failed decode still counts as success: the length is known, 13 bytes for "not a picture",
    // and the picture's numbers stay zero.
    EXPECT_EQ(record.ReadInfo(engine, dir.file("broken.jpg")), 1);
    EXPECT_EQ(record.width(), 0);
    EXPECT_EQ(record.height(), 0);
    EXPECT_EQ(record.bitCount(), 0u);
    EXPECT_EQ(record.fileSize(), 13u);
    EXPECT_EQ(record.GetPath(), dir.file("broken.jpg"));
}

TEST(CImgFileInf, ReadInfoThrowsForAMissingFileOrAPipeAndKeepsThePath)
{
    TempDir dir;
    // Opening a pipe for reading normally blocks until a writer comes, so a ReadInfo that simply
    // opened the path would hang here.
    ASSERT_EQ(mkfifo(dir.file("pipe.jpg").c_str(), 0600), 0);
    CBQEffect engine;
    for (const std::string& path : {dir.file("missing.jpg"), dir.file("pipe.jpg")}) {
        SCOPED_TRACE(path);
        // The record starts with another path to show that a throwing ReadInfo leaves the old one
        // in place.
        CImgFileInf record = Record("/kept.jpg");
        EXPECT_THROW(record.ReadInfo(engine, path), EFileError);
        EXPECT_EQ(record.GetPath(), "/kept.jpg");
    }
}
