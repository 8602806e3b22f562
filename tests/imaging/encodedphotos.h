#pragma once

// Photos in the formats of phones and the web, made at test time from a
// real photograph (a JPEG that tools/fetch-corpora.sh unpacks from Debian's
// mate-backgrounds) with the Debian tools heif-enc, avifenc and cwebp, and
// with libheif's own encoder where those cannot write what a phone does.
// Each file is made once for the test program, in a folder of its own.
// Where the photograph or a tool is missing, the file comes with the
// reason, for the test to skip with.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "imaging/dib.h"

class TempDir;

struct EncodedPhoto {
    std::string path;     // empty when the file could not be made
    std::string missing;  // why not
};

class EncodedPhotos {
public:
    // Stands for the input file in an encoder's arguments.
    static constexpr const char* kIn = "{in}";
    // Stands for the output file.
    static constexpr const char* kOut = "{out}";

    // The set of the test program.
    static EncodedPhotos& Shared();

    EncodedPhotos();
    ~EncodedPhotos();
    EncodedPhotos(const EncodedPhotos&) = delete;
    EncodedPhotos& operator=(const EncodedPhotos&) = delete;

    // The real photograph reduced to 640 x 400, as a JPEG of quality 95:
    // the file every other one is made from.
    const EncodedPhoto& source();
    // The source's pixels as the program decodes them.
    const Dib& sourcePixels();

    // The file `name` made by running command (a program and its arguments,
    // with kIn and kOut in them) on the source, or on input when given.
    const EncodedPhoto& encoded(const std::string& name, const std::vector<std::string>& command,
                                const std::string& input = {});
    // A HEIC of the source's pixels as they are, shown turned by the
    // EXIF-numbered orientation (libheif writes its rotation and mirror
    // transforms), with a thumbnail image made of the given picture unless
    // it is null. libheif's encoder writes it, as heif-enc cannot.
    const EncodedPhoto& heicByLibheif(const std::string& name, int orientation,
                                      const Dib& thumbnail = Dib());
    // Any bytes written into the set's folder, under name.
    std::string written(const std::string& name, const std::string& bytes);

private:
    // The file of that name, made the first time it is asked for.
    const EncodedPhoto& once(const std::string& name, const std::function<EncodedPhoto()>& make);

    std::unique_ptr<TempDir> m_dir;
    std::map<std::string, EncodedPhoto> m_made;
    Dib m_sourcePixels;
};
