#pragma once

// The system's reason for a failed file operation, as the program's users
// read it: in Japanese for the reasons a person meets and can act on, the
// system's own one-line text for the rest.

#include <string>

// The reason for the errno value error, one line ("書き込みが禁止されてい
// ます（読み取り専用）。" for EROFS).
std::string SystemErrorText(int error);
