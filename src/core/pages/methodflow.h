#pragma once

// The method page's rules, without its window: which of the two methods is
// chosen (fitted or stretched, SizeType), which previews the page lists, where
// the editors' copy of a picture comes from, and how an edited picture's
// four work pictures are made again.
//
// Choosing, and preparing a picture for an editor, write the page's three
// settings at once: FormerNo 1 (the list then reselects the item it showed),
// SelectFileName and SizeType.

#include <optional>
#include <string>
#include <vector>

#include "app/conversionrun.h"
#include "select/cimgfileinf.h"

class CBQEffect;
class MessageSink;
class SettingsFile;

class MethodFlow {
public:
    // Takes the stored method: stretched when SizeType is 2, else fitted,
    // and writes the settings.
    MethodFlow(CBQEffect& engine, const SettingsFile& settings, MessageSink& sink);

    // kSizeFit or kSizeStretch.
    int method() const { return m_method; }
    // Chooses a method and writes the settings; false when it was chosen
    // already, so the list need not be filled again. A re-conversion still
    // waiting for its second part is finished first, under the method it
    // began with.
    bool choose(int method);

    // The folder of the previews of the method chosen.
    std::string previewFolder() const;
    // The pictures of that folder, in the order of picture lists.
    std::vector<CImgFileInf> previewRecords() const;

    // Makes SelectFileName, the edit folder's copy of the work picture
    // named workName, ready for an editor; false when no editor may open.
    // A re-conversion still waiting is finished first.
    // A copy left by an earlier edit is continued as it is. Otherwise the
    // copy is made from the photo in InportDirName whose name is the work
    // name without ".bmp", or from the photo of the same stem with the
    // first of the extensions bmp, jpg, jpeg, jpe, jfif, png, heic, heif,
    // hif, avif, webp that is there;
    // an opening file is edited from its stretched work picture, since its
    // container is no picture the editors read.
    bool prepareEditSource(const std::string& workName);
    const std::string& selectFileName() const { return m_selectFileName; }

    // Makes the preview shown now of the edited picture again, straight
    // from its edit copy, and leaves the other three work pictures for
    // finishReconversion. A copy that is not there makes nothing.
    void reconvertShownPreview(EditKind kind);
    // Makes the other preview and both 444 x 240 pictures of the picture
    // of the last reconvertShownPreview; nothing when none waits.
    void finishReconversion();
    bool reconversionPending() const { return m_pending.has_value(); }

private:
    struct PendingReconversion {
        std::string source;
        EditKind kind;
    };

    void writeSettings() const;
    bool makeEditCopy(const std::string& source) const;
    std::optional<std::string> findSource(const std::string& workName) const;

    CBQEffect& m_engine;
    const SettingsFile& m_settings;
    MessageSink& m_sink;
    int m_method;
    std::string m_selectFileName;
    std::optional<PendingReconversion> m_pending;
};
