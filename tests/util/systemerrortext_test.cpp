#include "util/systemerrortext.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// The reasons a person meets when saving onto a card or into a folder read
// in Japanese; the rest keep the system's own text.
TEST(SystemErrorText, CommonReasonsReadInJapanese)
{
    const std::pair<int, const char*> cases[] = {
        {EACCES, "アクセスする権限がありません。"},
        {EPERM, "アクセスする権限がありません。"},
        {EROFS, "書き込みが禁止されています（読み取り専用）。"},
        {ENOSPC, "ディスクの空き容量が足りません。"},
        {ENAMETOOLONG, "ファイル名またはパスが長すぎます。"},
        {ENOENT, "ファイルまたはフォルダが見つかりません。"},
        {EIO, "ディスクの読み書き中にエラーが発生しました（入出力エラー）。"},
        {ENOTSUP, "このドライブではこの操作ができません。"},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(SystemErrorText(error), text) << std::strerror(error);
    EXPECT_EQ(SystemErrorText(EBADF), std::strerror(EBADF));
}

}  // namespace
