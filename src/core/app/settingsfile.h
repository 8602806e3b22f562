#pragma once

// The program's settings file, Quillane.ini: three sections of key=value
// lines, UTF-8, readable by any INI reader. There is no cache: every write
// goes to the file at once and every read fetches the value from the file,
// because the file is also how the wizard, its pages, the editors and the
// thumbnail worker hand each other their current choices.
//
// A write rewrites the whole file beside it and renames it into place, so a
// reader in another thread or process sees the old file or the new one,
// never a partial one. Keys and sections match without regard to case.
// Write failures are not reported; a missing file or key reads as the
// caller's default.
//
// A value reads back exactly as it was written: one that begins or ends
// with a blank, stands between double quotes itself, or holds a line end is
// written between double quotes, which the reader removes; between them a
// line end stands as \n or \r, so that no value ever adds a line.

#include <string>
#include <string_view>

#include "app/settingkeys.h"

class SettingsFile {
public:
    explicit SettingsFile(std::string path);

    const std::string& path() const { return m_path; }

    // The leading decimal number of the value (0 when it has none), or
    // defaultValue when the key is missing.
    int readInt(std::string_view section, std::string_view key, int defaultValue) const;
    void writeInt(std::string_view section, std::string_view key, int value) const;
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue = {}) const;
    void writeString(std::string_view section, std::string_view key, std::string_view value) const;

    // The same for a key of the table, read with the table's default.
    int readInt(const IntSetting& setting) const
    {
        return readInt(setting.section, setting.key, setting.defaultValue);
    }
    void writeInt(const IntSetting& setting, int value) const
    {
        writeInt(setting.section, setting.key, value);
    }
    std::string readString(const StringSetting& setting) const
    {
        return readString(setting.section, setting.key, setting.defaultValue);
    }
    void writeString(const StringSetting& setting, std::string_view value) const
    {
        writeString(setting.section, setting.key, value);
    }

    // Makes room for a fresh file when what stands at the path cannot be
    // read as one: a folder, a named pipe or anything but a regular file,
    // a file over 16 MiB, or one this user cannot read. That is renamed to
    // the first free name of path.aside, path.aside-2, ..., so that nothing
    // is lost; a link is moved as it is, never followed, and a link to
    // nothing is left in place (writes go through it). Returns the new
    // name; empty when nothing had to move or it could not be moved.
    std::string setAsideUnusable() const;

    // The settings file of this run, fixed once at start-up.
    static const SettingsFile& program();
    static void setProgramPath(std::string path);

private:
    std::string m_path;
};
