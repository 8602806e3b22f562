/*
 * Maps an errno value to one line of text; values that mean the same to the user share a sentence.
 */
#include "util/systemerrortext.h"

#include <cerrno>
#include <cstring>

std::string SystemErrorText(int error)
{
    switch (error) {
        case EACCES:
        case EPERM:
            return "アクセスする権限がありません。";
        case EROFS:
            return "書き込みが禁止されています（読み取り専用）。";
        case ENOSPC:
        case EDQUOT:
            return "ディスクの空き容量が足りません。";
        case ENAMETOOLONG:
            return "ファイル名またはパスが長すぎます。";
        case ENOENT:
            return "ファイルまたはフォルダが見つかりません。";
        case ENODEV:
        case ENXIO:
        case ENOMEDIUM:
            return "ドライブが見つかりません。カードが取り出されていないか確認してください。";
        case EIO:
            return "ディスクの読み書き中にエラーが発生しました（入出力エラー）。";
        // On Linux EOPNOTSUPP has the same value as ENOTSUP, so it is covered here and a case of
        // its own would not compile.
        case ENOTSUP:
        case ENOSYS:
            return "このドライブではこの操作ができません。";
        default:
            return std::strerror(error);
    }
}
