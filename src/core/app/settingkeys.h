#pragma once

// Every key of Quillane.ini: its section, its name and the value a reader
// takes when the key is missing. Where one reader has a default of its own,
// the key has a second entry named after that reader. Code names a key only
// through this table, so that each name is spelt once.
//
// The values of the three choices the pages hand each other through the file
// (SaveType, SizeType, ChooseType) are named here too.

#include <string_view>

inline constexpr std::string_view kProgramData = "ProgramData";
inline constexpr std::string_view kDocumentsData = "DocumentsData";
inline constexpr std::string_view kHistoryData = "HistoryData";

struct IntSetting {
    std::string_view section;
    std::string_view key;
    int defaultValue = 0;
};

struct StringSetting {
    std::string_view section;
    std::string_view key;
    std::string_view defaultValue = {};
};

// SaveType: where the wallpapers go. A memory card takes the first or the
// second card layout.
inline constexpr int kSaveToNone = 0;
inline constexpr int kSaveToMemoryStick = 1;
inline constexpr int kSaveToPcFolder = 2;
inline constexpr int kSaveToSdCard = 3;

// SizeType: which work pictures are used. Any value but 2 means fitted.
inline constexpr int kSizeFit = 1;
inline constexpr int kSizeStretch = 2;

// ChooseType: the wallpaper kind. Any value but 2 means user wallpaper.
inline constexpr int kChooseNone = 0;
inline constexpr int kChooseUserWallpaper = 1;
inline constexpr int kChooseOpeningWallpaper = 2;

namespace Setting {

// ProgramData: the program's folders and the wizard's state.
inline constexpr StringSetting CurDrive{kProgramData, "CurDrive", "C:\\"};
inline constexpr StringSetting CurDriveInFolderModel{kProgramData, "CurDrive"};
inline constexpr StringSetting CurDirName{kProgramData, "CurDirName"};
inline constexpr StringSetting TmpDirName{kProgramData, "TmpDirName"};
inline constexpr StringSetting PDFFileName{kProgramData, "PDFFileName"};
inline constexpr IntSetting PDFCheck{kProgramData, "PDFCheck", 0};
inline constexpr IntSetting FrameCheck{kProgramData, "FrameCheck", 0};
inline constexpr IntSetting ButtonCheck{kProgramData, "ButtonCheck", 0};
inline constexpr IntSetting MenuNo{kProgramData, "MenuNo", 0};
inline constexpr IntSetting FormerNo{kProgramData, "FormerNo", 0};

// DocumentsData: the work folders and the thumbnails.
inline constexpr StringSetting MyDocDirName{kDocumentsData, "MyDocDirName"};
inline constexpr StringSetting EditDirName{kDocumentsData, "EditDirName"};
inline constexpr StringSetting ReSizeDirName{kDocumentsData, "ReSizeDirName"};
inline constexpr StringSetting FullSizeDirName{kDocumentsData, "FullSizeDirName"};
inline constexpr StringSetting ViewReSizeDirName{kDocumentsData, "ViewReSizeDirName"};
inline constexpr StringSetting ViewFullSizeDirName{kDocumentsData, "ViewFullSizeDirName"};
inline constexpr StringSetting ThumbFileName{kDocumentsData, "ThumbFileName"};
inline constexpr IntSetting ThumbType{kDocumentsData, "ThumbType", 1};
// Written for other programs, read by none.
inline constexpr IntSetting ThumbnailColor{kDocumentsData, "ThumbnailColor"};
inline constexpr IntSetting ThumbnailType{kDocumentsData, "ThumbnailType"};

// HistoryData: the user's choices and the folders last used.
inline constexpr StringSetting LatestOpenDirectory{kHistoryData, "LatestOpenDirectory"};
inline constexpr StringSetting LatestOpenFolderName{kHistoryData, "LatestOpenFolderName"};
inline constexpr IntSetting LatestOpenDirAttr{kHistoryData, "LatestOpenDirAttr", 0};
inline constexpr StringSetting InportDirName{kHistoryData, "InportDirName"};
inline constexpr StringSetting ExportPcDirName{kHistoryData, "ExportPcDirName"};
inline constexpr StringSetting ExportMsDirName{kHistoryData, "ExportMsDirName"};
inline constexpr StringSetting ExportDrive{kHistoryData, "ExportDrive"};
inline constexpr StringSetting ExportingFileName{kHistoryData, "ExportingFileName"};
inline constexpr IntSetting SaveType{kHistoryData, "SaveType", kSaveToNone};
// The card layout last chosen; written, read by none.
inline constexpr IntSetting SaveTypeMC{kHistoryData, "SaveTypeMC"};
inline constexpr IntSetting SizeType{kHistoryData, "SizeType", 0};
inline constexpr IntSetting ChooseType{kHistoryData, "ChooseType", kChooseUserWallpaper};
// The destination page takes a missing wallpaper kind as none.
inline constexpr IntSetting ChooseTypeOnDestinationPage{kHistoryData, "ChooseType", kChooseNone};
inline constexpr IntSetting ReNameType{kHistoryData, "ReNameType", 0};
inline constexpr IntSetting ConvertCount{kHistoryData, "ConvertCount", 0};
inline constexpr IntSetting PreviewCount{kHistoryData, "PreviewCount", 1};
inline constexpr StringSetting SelectFileName{kHistoryData, "SelectFileName"};
inline constexpr IntSetting SelectedImage{kHistoryData, "SelectedImage", 0};
inline constexpr IntSetting CompImageCombo{kHistoryData, "CompImageCombo", 0};
inline constexpr IntSetting CompImageFColor{kHistoryData, "CompImageFColor", 0};
inline constexpr IntSetting CompImageBColor{kHistoryData, "CompImageBColor", 0};
inline constexpr IntSetting FontHeight{kHistoryData, "FontHeight", 200};
inline constexpr IntSetting FontWidth{kHistoryData, "FontWidth", 0};
inline constexpr IntSetting FontWeight{kHistoryData, "FontWeight", 400};
inline constexpr IntSetting FontItalic{kHistoryData, "FontItalic", 0};
inline constexpr IntSetting FontCharSet{kHistoryData, "FontCharSet", 128};
inline constexpr StringSetting FontName{kHistoryData, "FontName", "ＭＳ Ｐゴシック"};
inline constexpr StringSetting FontStyleName{kHistoryData, "FontStyleName", "標準"};
inline constexpr IntSetting PaintCombo{kHistoryData, "PaintCombo", 0};
inline constexpr IntSetting PaintColor{kHistoryData, "PaintColor", 0};

}  // namespace Setting
