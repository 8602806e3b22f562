#pragma once

// Turns every selected picture into its four work pictures: fitted and
// stretched at 444 x 240, and a 144 x 80 preview of each, named after the
// source file with ".bmp" appended (photo.jpg → photo.jpg.bmp), in the work
// folders the settings name. Work names are unique within a run (a second
// photo x.jpg gives x(2).jpg.bmp) and never longer than 200 bytes (a long
// stem is cut), so that any photo name converts. Files the engine does not take as pictures are
// skipped; Cancel ends the run after the current picture.

#include <optional>
#include <string>
#include <vector>

class CBQEffect;
class ProgressSink;
class SettingsFile;

struct ConversionResult {
    // How many pictures were converted.
    int converted = 0;
    // The folder the pictures came from, for the wizard to keep as
    // InportDirName; set once a picture was converted.
    std::optional<std::string> inportDirName;
    // The work name of each selected path, in order; empty where the picture
    // was not converted (or the run was cancelled before it).
    std::vector<std::string> workNames;
    // The selected paths the run came to but could not convert (not a
    // picture, damaged, gone), in order.
    std::vector<std::string> leftOut;
};

// How the method page changed a picture: an edited picture is fitted like
// the source was, a composed one is stretched everywhere.
enum class EditKind { Edit, Compose };

class ConversionRun {
public:
    // threads: the threads the pictures convert on, each with an engine of
    // its own; 0 for one per core.
    ConversionRun(CBQEffect& engine, const SettingsFile& settings, int threads = 0);

    // Converts the selected pictures, in order, several at once, into work
    // folders emptied first: they hold this run's pictures and nothing else,
    // the same on any number of threads. The first converted picture's work
    // name is written as ThumbFileName; afterwards the process's current
    // folder is the documents folder.
    ConversionResult run(const std::vector<std::string>& selectedPaths,
                         ProgressSink& progress) const;

    // Makes the four work pictures of an edited picture again, each straight
    // from source (the edit folder's copy, named with the work name), in two
    // parts so that the method page shows the change at once: the first
    // makes the preview of the method SizeType names, the second the other
    // preview and both 444 x 240 pictures. False when source is missing or
    // a picture was not made.
    bool reconvertShownPreview(const std::string& source, EditKind kind) const;
    bool reconvertTheRest(const std::string& source, EditKind kind) const;

private:
    struct Target;
    std::vector<Target> reconversionTargets(EditKind kind) const;
    bool reconvert(const std::string& source, const std::vector<Target>& targets) const;

    CBQEffect& m_engine;
    const SettingsFile& m_settings;
    int m_threads;
};
