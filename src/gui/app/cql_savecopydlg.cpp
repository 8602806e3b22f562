/*
 * Supplies the shared progress dialog with the save's title, animation and control numbers.
 */
#include "app/cql_savecopydlg.h"

CQL_SaveCopyDlg::CQL_SaveCopyDlg(const std::string& programFolder, QWidget* parent)
    : CQLProgressDlg({171, " 画像を保存しています ", "FileCopy.avi", 1061, 1062, 1063, 1064},
                     programFolder, parent)
{
}
