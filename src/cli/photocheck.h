#pragma once

// Why a file given on the command line cannot be used, in words for the
// person who gave it.

#include <string>

class CBQEffect;

// What keeps the picture at path from being read: it is missing, a folder,
// not a regular file, unreadable (the system's reason), not a picture the
// wizard takes, or damaged. Empty when it reads as a picture.
std::string ReadProblem(CBQEffect& engine, const std::string& path);

// What keeps a file from being written at path, as far as can be seen
// before writing: a folder there, or a missing folder to hold it. Empty
// when nothing is seen.
std::string WriteProblem(const std::string& path);

// "FILE: reason" for a file-to-file conversion that failed with the engine
// status (-1: the source did not load): the destination when it could not
// be written, else the source.
std::string ConversionFailure(CBQEffect& engine, const std::string& source,
                              const std::string& destination, int status);
