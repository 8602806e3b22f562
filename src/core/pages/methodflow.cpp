#include "pages/methodflow.h"

#include <algorithm>
#include <filesystem>

#include "app/settingsfile.h"
#include "app/workfolders.h"
#include "imaging/cbqeffect.h"
#include "select/cql_browsefolder.h"
#include "util/fileutil.h"
#include "util/pathutil.h"

namespace {

// The editors show a picture one screen pixel a picture pixel and keep
// several copies of it; a photo larger than this (a phone's 108 or 200
// megapixels) is edited reduced to it. Its work pictures are 444 x 240
// either way.
constexpr std::int64_t kEditCopyMaxPixels = 24'000'000;

// The photo's extensions tried, in order, when the photo of a work picture
// is not found under its own name.
constexpr const char* kSourceExtensions[] = {"bmp",  "jpg",  "jpeg", "jpe",  "jfif", "png",
                                             "heic", "heif", "hif",  "avif", "webp"};

bool IsRegularFile(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool IsOpeningFile(const std::string& path)
{
    return CompareNoCase(path.substr(PathExtension(path)), ".opg") == 0;
}

}  // namespace

MethodFlow::MethodFlow(CBQEffect& engine, const SettingsFile& settings, MessageSink& sink)
    : m_engine(engine),
      m_settings(settings),
      m_sink(sink),
      m_method(settings.readInt(Setting::SizeType) == kSizeStretch ? kSizeStretch : kSizeFit),
      m_selectFileName(settings.readString(Setting::SelectFileName))
{
    writeSettings();
}

bool MethodFlow::choose(int method)
{
    if (method == m_method || (method != kSizeFit && method != kSizeStretch))
        return false;
    finishReconversion();
    m_method = method;
    writeSettings();
    return true;
}

std::string MethodFlow::previewFolder() const
{
    return m_settings.readString(m_method == kSizeStretch ? Setting::ViewFullSizeDirName
                                                          : Setting::ViewReSizeDirName);
}

std::vector<CImgFileInf> MethodFlow::previewRecords() const
{
    std::vector<CImgFileInf> records;
    const std::string folder = previewFolder();
    if (folder.empty())
        return records;
    ListPictureFiles(m_engine, folder, records);
    std::sort(records.begin(), records.end(), CompareImgFileInf);
    return records;
}

bool MethodFlow::prepareEditSource(const std::string& workName)
{
    finishReconversion();
    const std::string editFolder = m_settings.readString(Setting::EditDirName);
    if (workName.empty() || editFolder.empty())
        return false;
    m_selectFileName = JoinPath(editFolder, workName);
    writeSettings();
    if (IsRegularFile(m_selectFileName))
        return true;
    // The cache folder may have been cleaned since the conversion.
    MakeWorkFolders(m_settings);
    const std::optional<std::string> source = findSource(workName);
    return source && makeEditCopy(*source);
}

// The file the edit copy of workName is made from: the photo it was
// converted from, or for an opening file the copy of its stretched work
// picture in the edit folder.
std::optional<std::string> MethodFlow::findSource(const std::string& workName) const
{
    std::string stem = workName;
    PathRemoveExtension(stem);
    const std::string inportFolder = m_settings.readString(Setting::InportDirName);
    if (inportFolder.empty())
        return std::nullopt;
    std::string candidate = JoinPath(inportFolder, stem);
    if (IsOpeningFile(candidate)) {
        const std::string stretched =
            JoinPath(m_settings.readString(Setting::FullSizeDirName), stem + ".bmp");
        const std::string copy =
            JoinPath(m_settings.readString(Setting::EditDirName), stem + ".bmp");
        if (CopyFileReport(stretched, copy, stem + ".bmp", false, m_sink))
            candidate = copy;
    }
    if (IsRegularFile(candidate))
        return candidate;
    for (const char* extension : kSourceExtensions) {
        const std::string other = ReplaceExtension(candidate, extension);
        if (IsRegularFile(other))
            return other;
    }
    return std::nullopt;
}

// A copy that failed to be written opens no editor on a missing file.
bool MethodFlow::makeEditCopy(const std::string& source) const
{
    if (source == m_selectFileName)
        return true;
    return m_engine.ConvertFile(source, m_selectFileName, QL_FORMAT_BMP, kEditCopyMaxPixels) == 0 &&
           IsRegularFile(m_selectFileName);
}

void MethodFlow::reconvertShownPreview(EditKind kind)
{
    finishReconversion();
    if (!IsRegularFile(m_selectFileName))
        return;
    ConversionRun(m_engine, m_settings).reconvertShownPreview(m_selectFileName, kind);
    m_pending = PendingReconversion{m_selectFileName, kind};
}

void MethodFlow::finishReconversion()
{
    if (!m_pending)
        return;
    const PendingReconversion pending = *m_pending;
    m_pending.reset();
    ConversionRun(m_engine, m_settings).reconvertTheRest(pending.source, pending.kind);
}

void MethodFlow::writeSettings() const
{
    m_settings.writeInt(Setting::FormerNo, 1);
    m_settings.writeString(Setting::SelectFileName, m_selectFileName);
    m_settings.writeInt(Setting::SizeType, m_method);
}
