/*
 * Hands CQLProgressDlg the caption, animation file and numbers of this dialog.
 */
#include "app/cql_previewdlg.h"

CQL_PreviewDlg::CQL_PreviewDlg(const std::string& programFolder, QWidget* parent)
    : CQLProgressDlg(
          {177, " プレビューを作成しています ", "QL_FilePreview.avi", 1078, 1079, 0, 1080},
          programFolder, parent)
{
}
